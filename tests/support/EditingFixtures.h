// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/ScopedProcessState.h"
#include "support/SongListText.h"
#include "support/TempDirectory.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace editing_test {

namespace fs = std::filesystem;

using testing_support::readFile;
using testing_support::ScopedEnvironmentVariable;
using testing_support::ScopedWorkingDirectory;
using testing_support::TempDirectory;
using testing_support::writeFile;

// An executable shell script; the editor gets the file to edit as "$1".
inline fs::path writeScript(const fs::path& path, const std::string& body) {
    writeFile(path, "#!/bin/sh\n" + body + "\n");
    ::chmod(path.c_str(), 0755);
    return path;
}

// A script that records its arguments, one per line after their count, into the given file.
inline std::string recordArgumentsBody(const fs::path& record) {
    return "{ echo \"$#\"; for argument in \"$@\"; do printf '%s\\n' \"$argument\"; done; } > '" +
           record.string() + "'";
}

// Polls until the condition holds; false when the deadline passes first.
inline bool eventually(const std::function<bool()>& condition,
                       std::chrono::seconds deadline = std::chrono::seconds(20)) {
    auto until = std::chrono::steady_clock::now() + deadline;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// The state letter of /proc/PID/stat ('Z' for a zombie), or nothing when the process is gone.
inline std::optional<char> processState(pid_t processId) {
    std::ifstream stat("/proc/" + std::to_string(processId) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return std::nullopt;
    auto close = line.rfind(')');
    if (close == std::string::npos || close + 2 >= line.size())
        return std::nullopt;
    return line[close + 2];
}

// A list of numbered records "No: n / TITLE: songN.wav / PRICE: 10n".
inline std::string songList(int records) {
    std::string text;
    for (int number = 1; number <= records; ++number)
        text +=
            testing_support::record(number, "song" + std::to_string(number) + ".wav", number * 10);
    return text;
}

} // namespace editing_test
