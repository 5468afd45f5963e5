// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/FifoSwapper.h"

#include "support/Fifo.h"
#include "support/TempDirectory.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace testing_support {

// The helper names are siblings of the target: "/t/list" gives "/t/list.regular", "/t/list.fifo"
// and "/t/list.staged". Hard links and renames work only within one file system.
FifoSwapper::FifoSwapper(std::filesystem::path name, const std::string& contents)
    : m_name(std::move(name)), m_regular(m_name.string() + ".regular"),
      m_fifo(m_name.string() + ".fifo"), m_staged(m_name.string() + ".staged") {
    writeFile(m_regular, contents);
    makeFifo(m_fifo);
    std::filesystem::copy_file(m_regular, m_name,
                               std::filesystem::copy_options::overwrite_existing);
    // Started last, when both sources and the name itself exist.
    m_thread = std::thread([this] { swapUntilStopped(); });
}

FifoSwapper::~FifoSwapper() {
    m_stop = true;
    m_thread.join();
}

void FifoSwapper::swapUntilStopped() {
    while (!m_stop) {
        // A link cannot replace an existing file, so each source is linked to the staging name,
        // cleared first, and then renamed over the target in one step.
        for (const auto* source : {&m_fifo, &m_regular}) {
            ::unlink(m_staged.c_str());
            if (::link(source->c_str(), m_staged.c_str()) == 0)
                ::rename(m_staged.c_str(), m_name.c_str());
            // Each kind holds the name for a moment, so that opens meet both.
            std::this_thread::yield();
        }
        // One count covers a full pass, the FIFO and then the regular file.
        ++m_swaps;
    }
}

bool roundsReturnWhileSwapping(const FifoSwapper& swapper, std::chrono::milliseconds duration,
                               std::chrono::milliseconds deadline, long& rounds,
                               const std::function<void()>& round) {
    rounds = 0;
    // The deadline covers the whole loop, not a single round, so it has to be longer than the
    // duration.
    return returnsWithin(deadline, swapper.fifo(), [&] {
        const auto end = std::chrono::steady_clock::now() + duration;
        while (std::chrono::steady_clock::now() < end) {
            round();
            ++rounds;
        }
    });
}

} // namespace testing_support
