// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialog/songlist/SongNameFit.h"

#include "text/Cp932.h"
#include "text/Utf8.h"

#include <cstring>

namespace {

// Fits a title into a slot's fixed name array: songNameLength decides how many bytes to keep, and
// storeSongName copies them and adds the terminator, for which the array's last byte is held back.
constexpr std::size_t kMaxNameBytes = sizeof(SongSlot::szName) - 1;

} // namespace

std::size_t songNameLength(std::string_view title) {
    if (title.size() <= kMaxNameBytes)
        return title.size();
    // Judged on the whole title, since a prefix could end inside a character and fail the check.
    const bool utf8 = text::isValidUtf8(title);
    std::size_t length = 0;
    while (length < title.size()) {
        auto lead = static_cast<unsigned char>(title[length]);
        // In valid UTF-8 every character starts with a lead byte, so its length is known.
        std::size_t characterBytes =
            utf8 ? text::utf8SequenceLength(lead) : (text::isCp932LeadByte(lead) ? 2 : 1);
        std::size_t next = length + characterBytes;
        // With 58 bytes kept, a two-byte character would reach 60, past 59, so the name stays at
        // 58.
        if (next > kMaxNameBytes)
            break;
        length = next;
    }
    return length;
}

void storeSongName(SongSlot& slot, std::string_view title) {
    std::size_t length = songNameLength(title);
    std::memcpy(slot.szName, title.data(), length);
    slot.szName[length] = '\0';
}
