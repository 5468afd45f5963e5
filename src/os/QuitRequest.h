// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A request to end the player, made from a signal handler. What blocks the window's thread (the
// wait for the list's editor) watches for it and ends early, so that the window can close. Once
// made, the request stays: the player is on its way out.
namespace os {

// Makes the descriptor ready; called once before any handler may call requestQuit().
void prepareQuitRequests();

// Async-signal-safe.
void requestQuit() noexcept;
bool quitRequested() noexcept;

// Becomes readable, and stays so, once the request is made; -1 before prepareQuitRequests().
int quitRequestDescriptor() noexcept;

} // namespace os
