// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// What a user would have seen happen, one line per event, in the order it happened: the
// recording fakes and the headless backend write here, the scripted driver and tests read it.
namespace transcript {

class EventLog {
public:
    void add(std::string line);
    // The events since the last take.
    std::vector<std::string> take();
    std::vector<std::string> all() const;
    // Forgets every event, for runs long enough that the account would grow without bound.
    void clear();
    bool contains(std::string_view line) const;
    std::size_t count(std::string_view line) const;

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
    std::size_t m_taken = 0;
};

// Text in double quotes, with \" and \\ escaped and bytes that are not valid UTF-8 as \xNN.
std::string quoted(std::string_view bytes);

} // namespace transcript
