// SPDX-License-Identifier: GPL-3.0-or-later
#include "mm/fake/RecordingMci.h"

#include <filesystem>
#include <system_error>

namespace mm::fake {
namespace {

// The element of an open: the word after the verb (runs of blanks separate words).
std::string openedElement(std::string_view command) {
    // Index 4 is the blank after the verb. In "open  a.wav alias x" the word starts at 6 and the
    // next blank is at 11, which gives "a.wav".
    auto start = command.find_first_not_of(' ', 4);
    if (start == std::string_view::npos)
        return {};
    auto end = command.find(' ', start);
    return std::string(command.substr(start, end == std::string_view::npos ? end : end - start));
}

// The trailing blank is part of the match, so a longer verb that begins with "open" does not
// count, nor does a bare "open".
bool isOpen(std::string_view command) {
    return command.size() >= 5 && command.substr(0, 5) == "open ";
}

} // namespace

MciError RecordingMci::sendString(std::string_view command, const ui::MessagePortRef& callback) {
    MciError result = 0;
    if (m_forward) {
        result = m_forward->sendString(command, callback);
    } else if (isOpen(command)) {
        // With an error_code the check does not throw: a path that cannot be examined yields false
        // and is answered as not found, as is a directory.
        std::error_code error;
        auto element = openedElement(command);
        if (element.empty() || !std::filesystem::is_regular_file(element, error))
            result = MCIERR_FILE_NOT_FOUND;
    }
    // A command without a callback leaves the earlier one in place.
    if (callback)
        m_lastCallback = callback;
    // Recorded only once the answer is known, so failed commands are listed too, with their error.
    m_calls.push_back({std::string(command), callback != nullptr, result});
    if (m_log)
        m_log->add("mci " + transcript::quoted(command) + (callback ? " notify" : "") + " -> " +
                   std::to_string(result));
    return result;
}

std::vector<std::string> RecordingMci::commands() const {
    std::vector<std::string> out;
    for (const auto& call : m_calls)
        out.push_back(call.command);
    return out;
}

void RecordingMci::expectSongs(const std::vector<std::string>& names) {
    m_expected = names;
    if (m_forward)
        m_forward->expectSongs(names);
}

} // namespace mm::fake
