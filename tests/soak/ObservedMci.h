// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mm/MultimediaServices.h"
#include "mm/mci/MciInterpreter.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace soak {

// Stands between the player and the real MCI service and keeps an account of what happened: each
// song the player started (opened, positioned and played with notify) or failed to open, and each
// completion of each play. The account holds only what the test has not taken yet, so that hours
// of playback do not make it grow. Completions reach the player as they would without it: each play
// with notify gets a port of its own that counts, then passes the message on to the player's
// window. The fast sink is driven by the test's thread, so everything happens on that thread.
class ObservedMci : public mm::MciService {
public:
    explicit ObservedMci(mm::mci::MciInterpreter& real) : m_real(real) {}

    mm::MciError sendString(std::string_view command, const ui::MessagePortRef& callback) override;

    // A song the player started, or tried to.
    struct Start {
        std::string name;
        bool opened = false;
        std::int64_t seekMs = -1; // the position asked for before the play
        std::size_t play = 0;     // the number of its play, when opened and played
    };
    // What happened since the last call.
    std::vector<Start> takeStarts();

    struct Completion {
        std::size_t play; // plays are numbered from 0 in the order they started
        unsigned code;
    };
    // Completions since the last call; a play's second completion is counted in repeated().
    std::vector<Completion> takeCompletions();

    std::size_t playsStarted() const { return m_playsStarted; }
    // Plays that have not had their completion yet.
    std::size_t playsWaiting() const { return m_waiting.size(); }
    std::size_t repeated() const { return m_repeated; }
    std::size_t commands() const { return m_commands; }

private:
    void completed(std::size_t play, unsigned code);

    mm::mci::MciInterpreter& m_real;
    std::vector<Start> m_starts;
    std::vector<Completion> m_completions;
    std::set<std::size_t> m_waiting;
    std::size_t m_playsStarted = 0;
    std::size_t m_repeated = 0;
    std::size_t m_commands = 0;
};

} // namespace soak
