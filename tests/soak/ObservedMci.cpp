// SPDX-License-Identifier: GPL-3.0-or-later
#include "soak/ObservedMci.h"

#include <utility>

namespace soak {
namespace {

// The word after the verb and its blanks: the file of an open.
std::string secondWord(std::string_view command) {
    // For "open a.wav alias x", start is 5 and end is 10, giving "a.wav". Without a blank both
    // searches yield npos and the result is empty.
    auto start = command.find_first_not_of(' ', command.find(' '));
    if (start == std::string_view::npos)
        return {};
    auto end = command.find(' ', start);
    return std::string(command.substr(start, end == std::string_view::npos ? end : end - start));
}

} // namespace

mm::MciError ObservedMci::sendString(std::string_view command, const ui::MessagePortRef& callback) {
    ++m_commands;
    if (command.starts_with("open ")) {
        auto result = m_real.sendString(command, callback);
        m_starts.push_back({secondWord(command), result == 0});
        return result;
    }
    // The prefix is 17 characters long, so "seek WaveFile to 5000" stores 5000 in the latest start
    // not yet taken.
    if (command.starts_with("seek WaveFile to ") && !m_starts.empty()) {
        m_starts.back().seekMs = std::stoll(std::string(command.substr(17)));
        return m_real.sendString(command, callback);
    }
    if (command == "play WaveFile notify" && callback) {
        // The count rises only when the play succeeds, so a failed play leaves its number to the
        // next one.
        std::size_t index = m_playsStarted;
        auto counting =
            std::make_shared<ui::MessagePort>([this, index, callback](const ui::Message& message) {
                completed(index, static_cast<unsigned>(message.wParam));
                callback->post(message);
            });
        // Registered before the command is sent: a completion arriving during the call would
        // otherwise count as repeated.
        m_waiting.insert(index);
        auto result = m_real.sendString(command, counting);
        if (result != 0) {
            m_waiting.erase(index); // a play that fails is never completed
            return result;
        }
        ++m_playsStarted;
        // If the starts were already taken, the play is still numbered and counted but tied to no
        // song.
        if (!m_starts.empty())
            m_starts.back().play = index;
        return result;
    }
    return m_real.sendString(command, callback);
}

std::vector<ObservedMci::Start> ObservedMci::takeStarts() {
    return std::exchange(m_starts, {});
}

void ObservedMci::completed(std::size_t play, unsigned code) {
    // Erasing the number on its first completion is what exposes a second one.
    if (m_waiting.erase(play) == 0) {
        ++m_repeated;
        return;
    }
    m_completions.push_back({play, code});
}

std::vector<ObservedMci::Completion> ObservedMci::takeCompletions() {
    return std::exchange(m_completions, {});
}

} // namespace soak
