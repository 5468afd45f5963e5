#pragma once

#include "mm/MultimediaServices.h"

// The error numbers the command interpreter returns, in the numbering MCI programs know.
namespace mm::mci {

inline constexpr MciError MCIERR_UNRECOGNIZED_KEYWORD = 259;
inline constexpr MciError MCIERR_INVALID_DEVICE_NAME = 263; // no device open by that name
inline constexpr MciError MCIERR_DEVICE_OPEN = 265;         // the name is already open
inline constexpr MciError MCIERR_CANNOT_LOAD_DRIVER = 266;  // unknown type, or no synthesizer
inline constexpr MciError MCIERR_MISSING_COMMAND_STRING = 267;
inline constexpr MciError MCIERR_BAD_INTEGER = 270;
inline constexpr MciError MCIERR_MISSING_PARAMETER = 273;
inline constexpr MciError MCIERR_OUTOFRANGE = 282;
inline constexpr MciError MCIERR_FLAGS_NOT_COMPATIBLE = 284;
inline constexpr MciError MCIERR_DUPLICATE_ALIAS = 289;
inline constexpr MciError MCIERR_MISSING_DEVICE_NAME = 292;
inline constexpr MciError MCIERR_BAD_TIME_FORMAT = 293;
inline constexpr MciError MCIERR_NO_CLOSING_QUOTE = 294;
inline constexpr MciError MCIERR_DUPLICATE_FLAGS = 295;
inline constexpr MciError MCIERR_INVALID_FILE = 296; // the file is not media we can play

// The codes of MM_MCINOTIFY besides MCI_NOTIFY_SUCCESSFUL (1).
inline constexpr unsigned MCI_NOTIFY_SUPERSEDED = 2; // a new play with notify took its place
inline constexpr unsigned MCI_NOTIFY_ABORTED = 4;    // stop, close, seek or a plain play cut it

} // namespace mm::mci
