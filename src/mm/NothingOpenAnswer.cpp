// SPDX-License-Identifier: GPL-3.0-or-later
#include "mm/NothingOpenAnswer.h"

#include "mm/MciWords.h"
#include "mm/MultimediaNumbers.h"
#include "text/Ascii.h"

#include <algorithm>
#include <vector>

namespace mm {

// Sorts and answers MCI commands from their words alone, without any device state. A command with
// an unclosed quote, or with no words, does not count as an open here; answerWithNothingOpen then
// returns the error that fits it.
bool isOpenCommand(std::string_view command) {
    std::vector<MciWord> words;
    return splitMciWords(command, words) == 0 && !words.empty() &&
           findMciVerb(words.front()) == MciVerb::Open;
}

MciError answerWithNothingOpen(std::string_view command, const ui::MessagePortRef& callback) {
    std::vector<MciWord> words;
    if (auto error = splitMciWords(command, words))
        return error;
    if (words.empty())
        return MCIERR_MISSING_COMMAND_STRING;
    auto verb = findMciVerb(words.front());
    if (!verb)
        return MCIERR_UNRECOGNIZED_COMMAND;
    // A quoted empty name, as in close "", is a word with no text and counts as missing.
    if (words.size() < 2 || words[1].text.empty())
        return MCIERR_MISSING_DEVICE_NAME;
    // "all" is not a device: closing or stopping every open device succeeds with none open.
    if ((verb == MciVerb::Close || verb == MciVerb::Stop) &&
        text::equalsIgnoringAsciiCase(words[1].text, "all")) {
        // The size check above makes begin() + 2 valid; for a bare "close all" the range is empty.
        bool notify = std::any_of(words.begin() + 2, words.end(),
                                  [](const MciWord& word) { return isMciKeyword(word, "notify"); });
        // Without a callback the command still succeeds; the device id is 0, as no device is
        // involved.
        if (notify && callback)
            callback->post({MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, 0});
        return 0;
    }
    return MCIERR_INVALID_DEVICE_NAME;
}

} // namespace mm
