// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace ui::qt::scripted {

// Handles what is queued on this thread's event loop (posted messages, paints, their follow-ups)
// until nothing is left; gives up after a bounded number of rounds so that a window that keeps
// asking for paints cannot hang the caller. Returns whether the queue ran empty.
bool processPendingEvents();

} // namespace ui::qt::scripted
