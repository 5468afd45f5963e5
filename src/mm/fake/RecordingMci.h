// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mm/MultimediaServices.h"
#include "transcript/EventLog.h"

#include <string>
#include <vector>

namespace mm::fake {

// Records every command string and answers 0, except an open naming a file that does not exist
// (relative to the working directory), which fails as MCI would. Completions come only from
// whoever drives the test. Given a real service to forward to, it records that service's answers
// instead (the scripted driver with real sound).
class RecordingMci : public MciService {
public:
    explicit RecordingMci(transcript::EventLog* log = nullptr, MciService* forward = nullptr)
        : m_log(log), m_forward(forward) {}

    MciError sendString(std::string_view command, const ui::MessagePortRef& callback) override;
    // Kept (and forwarded), not logged: the list's songs told by the last load.
    void expectSongs(const std::vector<std::string>& names) override;
    const std::vector<std::string>& expectedSongs() const { return m_expected; }

    struct Call {
        std::string command;
        bool hasCallback;
        MciError result;
    };
    const std::vector<Call>& calls() const { return m_calls; }
    std::vector<std::string> commands() const;
    void clear() { m_calls.clear(); }
    // The window of the last play with notify.
    const ui::MessagePortRef& lastCallback() const { return m_lastCallback; }

private:
    transcript::EventLog* m_log;
    MciService* m_forward;
    std::vector<Call> m_calls;
    ui::MessagePortRef m_lastCallback;
    std::vector<std::string> m_expected;
};

} // namespace mm::fake
