// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mm/MultimediaServices.h"
#include "transcript/EventLog.h"

#include <vector>

namespace mm::fake {

// A wave-out device in memory: it starts at a given volume, keeps what is written and records
// every write; it can be told to refuse reads or writes.
class RecordingVolume : public WaveOutVolume {
public:
    explicit RecordingVolume(std::uint32_t startup = 0xFFFFFFFFu,
                             transcript::EventLog* log = nullptr)
        : m_value(startup), m_log(log) {}

    MmResult getVolume(std::uint32_t& packed) override;
    MmResult setVolume(std::uint32_t packed) override;

    void setFailReads(bool fail) { m_failReads = fail; }
    void setFailWrites(bool fail) { m_failWrites = fail; }
    std::uint32_t value() const { return m_value; }
    const std::vector<std::uint32_t>& writes() const { return m_writes; }

private:
    std::uint32_t m_value;
    transcript::EventLog* m_log;
    bool m_failReads = false;
    bool m_failWrites = false;
    std::vector<std::uint32_t> m_writes;
};

} // namespace mm::fake
