#pragma once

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
StateRead readVolumeState(const std::filesystem::path& file, std::uint32_t& packed);

// Creates the directory if needed and replaces the file in one step (a temporary file in the
// same directory renamed over it), so a reader sees the old value or the new one, never a part.
// False with the reason in error.
bool writeVolumeState(const std::filesystem::path& file, std::uint32_t packed, std::string& error);

} // namespace mm::volume
