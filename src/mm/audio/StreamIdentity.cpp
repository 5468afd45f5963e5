// SPDX-License-Identifier: GPL-3.0-or-later
#include "mm/audio/StreamIdentity.h"

#include <SDL.h>
#include <cstdlib>
#include <optional>

namespace mm::audio {
namespace {

// The value of `key` in PulseAudio's "key=value key='quoted value' ..." form, if it is there.
std::optional<std::string> propertyValue(std::string_view properties, std::string_view key) {
    // The cursor sits at the start of a pair or on the spaces before it, and each turn reads one
    // whole pair even if its key is not the wanted one, so text inside another key's quotes cannot
    // pass for a key.
    std::size_t at = 0;
    while (at < properties.size()) {
        while (at < properties.size() && properties[at] == ' ')
            ++at;
        auto equals = properties.find('=', at);
        if (equals == std::string_view::npos)
            return std::nullopt;
        auto name = properties.substr(at, equals - at);
        std::string value;
        at = equals + 1;
        // In "a='b c' media.role=music" the quotes keep "b c" whole. Cut at the space, the next
        // key would read as "c' media.role" and the role would be missed.
        if (at < properties.size() && (properties[at] == '\'' || properties[at] == '"')) {
            char quote = properties[at];
            auto end = properties.find(quote, at + 1);
            // An unclosed quote takes the rest of the text. The cursor then lands one past the
            // size, which the loop condition also takes as the end.
            if (end == std::string_view::npos)
                end = properties.size();
            value = properties.substr(at + 1, end - at - 1);
            at = end + 1;
        } else {
            auto end = properties.find(' ', at);
            if (end == std::string_view::npos)
                end = properties.size();
            value = properties.substr(at, end - at);
            at = end;
        }
        if (name == key)
            return value;
    }
    return std::nullopt;
}

} // namespace

std::string streamRole(const char* userProperties) {
    if (userProperties)
        if (auto role = propertyValue(userProperties, "media.role"); role && !role->empty())
            return *role;
    return kSoundStreamRole;
}

void announceStreamIdentity() {
    const char* userProperties = std::getenv("PULSE_PROP");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, kSoundApplicationName);
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, kSoundStreamName);
    // SDL_SetHint copies the value, so the temporary string need only live until the call returns.
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_ROLE, streamRole(userProperties).c_str());
}

} // namespace mm::audio
