// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/Fifo.h"

#include <fcntl.h>
#include <future>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace testing_support {

void makeFifo(const std::filesystem::path& path) {
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << path;
}

bool returnsWithin(std::chrono::milliseconds deadline, const std::filesystem::path& fifo,
                   const std::function<void()>& call) {
    std::packaged_task<void()> task(call);
    auto done = task.get_future();
    std::thread runner(std::move(task));
    bool inTime = done.wait_for(deadline) == std::future_status::ready;
    while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        // Opening for reading and writing never blocks on a FIFO, and unblocks a blocked reader.
        int fd = ::open(fifo.c_str(), O_RDWR | O_CLOEXEC);
        if (fd >= 0)
            ::close(fd);
    }
    runner.join();
    done.get();
    return inTime;
}

} // namespace testing_support
