// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dialog/SongSlot.h"

#include <cstddef>
#include <string_view>

// A song's slot holds at most 59 bytes of its name. A longer title is cut, on a character
// boundary so that the stored name never ends in half a character: a title that is valid UTF-8 is
// cut between UTF-8 characters, any other between CP932 characters. The bytes kept are unchanged.
std::size_t songNameLength(std::string_view title);

// Copies the title, cut as above, into the slot's name and terminates it.
void storeSongName(SongSlot& slot, std::string_view title);
