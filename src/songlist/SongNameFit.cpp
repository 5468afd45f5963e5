/*
 * Cuts a song title to the bytes that fit a slot's fixed name field without splitting a character.
 * storeSongName asks songNameLength for the cut, copies that many bytes and ends them with a zero.
 */
#include "songlist/SongNameFit.h"

#include "account/EventLog.h"

#include <cstring>

namespace {

// One byte of the field is kept for the terminator.
constexpr std::size_t kMaxNameBytes = sizeof(SongSlot::szName) - 1;

std::size_t utf8CharacterBytes(unsigned char lead) {
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

std::size_t cp932CharacterBytes(unsigned char lead) {
    bool doubleByte = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC);
    return doubleByte ? 2 : 1;
}

} // namespace

std::size_t songNameLength(std::string_view title) {
    if (title.size() <= kMaxNameBytes)
        return title.size();
    // Judged on the whole title, since a cut could itself break a UTF-8 sequence.
    bool utf8 = account::isValidUtf8(title);
    std::size_t length = 0;
    while (length < title.size()) {
        auto lead = static_cast<unsigned char>(title[length]);
        std::size_t next = length + (utf8 ? utf8CharacterBytes(lead) : cp932CharacterBytes(lead));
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
