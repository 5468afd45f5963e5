// SPDX-License-Identifier: GPL-3.0-or-later
#include "mm/NothingOpenAnswer.h"

#include "mm/MultimediaNumbers.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace mm {
namespace {

struct Word {
    std::string_view text;
    bool quoted = false;
};

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return lower(x) == lower(y); });
}

bool isKeyword(const Word& word, std::string_view keyword) {
    return !word.quoted && equalsIgnoringCase(word.text, keyword);
}

// The interpreter's words: runs of blanks separate them, and a word that begins with a double
// quote runs to the next one. Nothing when a quote is not closed.
std::optional<std::vector<Word>> split(std::string_view text) {
    std::vector<Word> words;
    std::size_t at = 0;
    while (true) {
        while (at < text.size() && isBlank(text[at]))
            ++at;
        if (at >= text.size())
            return words;
        if (text[at] == '"') {
            auto close = text.find('"', at + 1);
            if (close == std::string_view::npos)
                return std::nullopt;
            words.push_back({text.substr(at + 1, close - at - 1), true});
            at = close + 1;
            continue;
        }
        auto end = at;
        while (end < text.size() && !isBlank(text[end]))
            ++end;
        words.push_back({text.substr(at, end - at), false});
        at = end;
    }
}

constexpr std::array<std::string_view, 9> kVerbs{"open",   "close", "play",   "stop", "pause",
                                                 "resume", "seek",  "status", "set"};

} // namespace

bool isOpenCommand(std::string_view command) {
    auto words = split(command);
    return words && !words->empty() && isKeyword(words->front(), "open");
}

MciError answerWithNothingOpen(std::string_view command, const ui::MessagePortRef& callback) {
    auto words = split(command);
    if (!words)
        return MCIERR_NO_CLOSING_QUOTE;
    if (words->empty())
        return MCIERR_MISSING_COMMAND_STRING;
    const Word& verb = words->front();
    if (std::none_of(kVerbs.begin(), kVerbs.end(),
                     [&](std::string_view known) { return isKeyword(verb, known); }))
        return MCIERR_UNRECOGNIZED_COMMAND;
    if (words->size() < 2 || (*words)[1].text.empty())
        return MCIERR_MISSING_DEVICE_NAME;
    // "all" is not a device: closing or stopping every open device succeeds with none open.
    if ((isKeyword(verb, "close") || isKeyword(verb, "stop")) &&
        equalsIgnoringCase((*words)[1].text, "all")) {
        bool notify = std::any_of(words->begin() + 2, words->end(),
                                  [](const Word& word) { return isKeyword(word, "notify"); });
        if (notify && callback)
            callback->post({MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, 0});
        return 0;
    }
    return MCIERR_INVALID_DEVICE_NAME;
}

} // namespace mm
