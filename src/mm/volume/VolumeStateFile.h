// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// The file that keeps the software volume between runs: one line, the packed volume as
// "0xRRRRLLLL" (right word high, left word low), in the user's state directory.
namespace mm::volume {

// $XDG_STATE_HOME/sorvanti/volume, else $HOME/.local/state/sorvanti/volume. A relative
// XDG_STATE_HOME is not a state directory and is passed over. None when neither gives one.
std::optional<std::filesystem::path> volumeStateFile(const char* xdgStateHome, const char* home);
std::optional<std::filesystem::path> volumeStateFileFromEnvironment();

std::string formatVolumeState(std::uint32_t packed);
// Only what formatVolumeState writes (trailing blanks and line ends allowed); anything else is
// not understood.
std::optional<std::uint32_t> parseVolumeState(std::string_view text);

enum class StateRead { Read, Missing, NotUnderstood, Unreadable };
// When the file is unreadable, `reason` (if given) gets why: the system's words, or "not a regular
// file".
StateRead readVolumeState(const std::filesystem::path& file, std::uint32_t& packed,
                          std::string* reason = nullptr);

// Creates the directory if needed and replaces the file in one step (a hidden temporary file in
// the same directory renamed over it), so a reader sees the old value or the new one, never a part.
// After a save, temporaries that a killed save left behind are removed. False with the reason in
// error.
bool writeVolumeState(const std::filesystem::path& file, std::uint32_t packed, std::string& error);

// A save holds its temporary for microseconds, so one untouched for this long belongs to a save
// that was killed, never to a save of another instance still running. Age is the rule rather than
// asking whether a live process holds the file: no portable call answers that, and a walk of
// /proc on every step of a trackbar drag would cost more than the save.
inline constexpr std::chrono::minutes kStaleTemporaryAge{10};

// Removes the state file's own temporaries last written at least minimumAge ago: regular files of
// this user named as a save names them, a dot, the state file's name, a dot and the six letters or
// digits of mkstemp (".volume.Ab3xZ9"). Nothing else in the folder is touched: not a link, not
// another user's file, and not "volume.Ab3xZ9", the name older versions gave their temporaries,
// which a user may just as well have chosen (such a leftover holds a dozen bytes and harms
// nothing).
void removeStaleTemporaries(const std::filesystem::path& file,
                            std::filesystem::file_time_type::duration minimumAge);

} // namespace mm::volume
