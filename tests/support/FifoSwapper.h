// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

namespace testing_support {

// Gives a name, over and over, to a regular file holding `contents` and to a FIFO, as someone
// racing the player would: each swap is atomic (a hard link renamed over the name), so the name
// always names one or the other. The FIFO also stays at fifo(), where a reader blocked on it can
// be released. Swaps from construction until destruction.
class FifoSwapper {
public:
    FifoSwapper(std::filesystem::path name, const std::string& contents);
    ~FifoSwapper();
    FifoSwapper(const FifoSwapper&) = delete;
    FifoSwapper& operator=(const FifoSwapper&) = delete;

    const std::filesystem::path& fifo() const { return m_fifo; }
    long swaps() const { return m_swaps.load(); }

private:
    void swapUntilStopped();

    std::filesystem::path m_name;
    std::filesystem::path m_regular;
    std::filesystem::path m_fifo;
    std::filesystem::path m_staged;
    std::atomic<bool> m_stop{false};
    std::atomic<long> m_swaps{0};
    std::thread m_thread;
};

// Runs `round` over and over for `duration` while the swapper swaps, and returns whether every
// round returned: false when one blocked on the FIFO for `deadline` (it is then released, so the
// test fails instead of hanging). `rounds` gets the number of rounds run.
bool roundsReturnWhileSwapping(const FifoSwapper& swapper, std::chrono::milliseconds duration,
                               std::chrono::milliseconds deadline, long& rounds,
                               const std::function<void()>& round);

} // namespace testing_support
