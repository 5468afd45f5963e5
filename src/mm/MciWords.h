// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mm/MultimediaNumbers.h"
#include "text/Ascii.h"

#include <array>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

// How an MCI command string reads: its words and its verbs. The command interpreter parses with
// these, and the stand-in that answers before the interpreter is there checks with the same ones.
// Written here in full: the sound module, which does not link this layer, uses them too.
namespace mm {

enum class MciVerb { Open, Close, Play, Stop, Pause, Resume, Seek, Status, Set };

struct MciWord {
    std::string_view text; // without the quotes of a quoted word
    bool quoted = false;
};

// Appends the command's words to `words`: runs of blanks (spaces or tabs) separate them, and a
// word that begins with a double quote runs to the next double quote, blanks included. Returns 0,
// or MCIERR_NO_CLOSING_QUOTE when a quote is not closed. The words view `command`.
inline MciError splitMciWords(std::string_view command, std::vector<MciWord>& words) {
    auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    std::size_t at = 0;
    while (true) {
        while (at < command.size() && isBlank(command[at]))
            ++at;
        if (at >= command.size())
            return 0;
        if (command[at] == '"') {
            auto close = command.find('"', at + 1);
            if (close == std::string_view::npos)
                return MCIERR_NO_CLOSING_QUOTE;
            words.push_back({command.substr(at + 1, close - at - 1), true});
            at = close + 1;
            continue;
        }
        auto end = at;
        while (end < command.size() && !isBlank(command[end]))
            ++end;
        words.push_back({command.substr(at, end - at), false});
        at = end;
    }
}

// Whether the word is the keyword: unquoted, and equal but for the case of ASCII letters.
inline bool isMciKeyword(const MciWord& word, std::string_view keyword) {
    return !word.quoted && text::equalsIgnoringAsciiCase(word.text, keyword);
}

// The verb the word names, or nothing; a quoted word names none.
inline std::optional<MciVerb> findMciVerb(const MciWord& word) {
    constexpr std::array<std::pair<std::string_view, MciVerb>, 9> kVerbs{{
        {"open", MciVerb::Open},
        {"close", MciVerb::Close},
        {"play", MciVerb::Play},
        {"stop", MciVerb::Stop},
        {"pause", MciVerb::Pause},
        {"resume", MciVerb::Resume},
        {"seek", MciVerb::Seek},
        {"status", MciVerb::Status},
        {"set", MciVerb::Set},
    }};
    for (const auto& [name, verb] : kVerbs)
        if (isMciKeyword(word, name))
            return verb;
    return std::nullopt;
}

} // namespace mm
