// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// The numbers of the multimedia services as programs written against MCI and wave-out know them:
// error numbers, the completion message and its codes. Every layer takes them from here (the
// player's dialog, the sound library, the fakes, the driver); the header needs nothing else.
namespace mm {

using MciError = std::uint32_t; // 0 is success
using MmResult = std::uint32_t; // 0 is success

// What an MCI command string can fail with.
inline constexpr MciError MCIERR_UNRECOGNIZED_KEYWORD = 259;
inline constexpr MciError MCIERR_UNRECOGNIZED_COMMAND = 261;
inline constexpr MciError MCIERR_INVALID_DEVICE_NAME = 263; // no device open by that name
inline constexpr MciError MCIERR_DEVICE_OPEN = 265;         // the name is already open
inline constexpr MciError MCIERR_CANNOT_LOAD_DRIVER = 266;  // unknown type, or no synthesizer
inline constexpr MciError MCIERR_MISSING_COMMAND_STRING = 267;
inline constexpr MciError MCIERR_BAD_INTEGER = 270;
inline constexpr MciError MCIERR_MISSING_PARAMETER = 273;
inline constexpr MciError MCIERR_FILE_NOT_FOUND = 275;
inline constexpr MciError MCIERR_OUTOFRANGE = 282;
inline constexpr MciError MCIERR_FLAGS_NOT_COMPATIBLE = 284;
inline constexpr MciError MCIERR_DUPLICATE_ALIAS = 289;
inline constexpr MciError MCIERR_MISSING_DEVICE_NAME = 292;
inline constexpr MciError MCIERR_BAD_TIME_FORMAT = 293;
inline constexpr MciError MCIERR_NO_CLOSING_QUOTE = 294;
inline constexpr MciError MCIERR_DUPLICATE_FLAGS = 295;
inline constexpr MciError MCIERR_INVALID_FILE = 296; // the file is not media we can play

// What the wave-out volume calls return.
inline constexpr MmResult MMSYSERR_NOERROR = 0;
inline constexpr MmResult MMSYSERR_ERROR = 1;
inline constexpr MmResult MMSYSERR_BADDEVICEID = 2;
inline constexpr MmResult MMSYSERR_NOTSUPPORTED = 8;

// The window message a play with notify posts when it ends or is cut short: the code in wParam,
// the device id in lParam.
inline constexpr unsigned MM_MCINOTIFY = 0x03B9;

// The codes of MM_MCINOTIFY.
inline constexpr unsigned MCI_NOTIFY_SUCCESSFUL = 1; // the play reached its end
inline constexpr unsigned MCI_NOTIFY_SUPERSEDED = 2; // a new play with notify took its place
inline constexpr unsigned MCI_NOTIFY_ABORTED = 4;    // stop, close, seek or a plain play cut it

} // namespace mm
