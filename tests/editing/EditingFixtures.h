#pragma once

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace editing_test {

namespace fs = std::filesystem;

inline std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// A fresh directory that is removed again, made the working directory while the object lives.
class TemporaryWorkingDirectory {
public:
    TemporaryWorkingDirectory() : m_previous(fs::current_path()) {
        std::string pattern = (fs::temp_directory_path() / "sorvanti-edit-XXXXXX").string();
        m_path = ::mkdtemp(pattern.data());
        fs::current_path(m_path);
    }
    ~TemporaryWorkingDirectory() {
        std::error_code error;
        fs::current_path(m_previous, error);
        fs::remove_all(m_path, error);
    }
    TemporaryWorkingDirectory(const TemporaryWorkingDirectory&) = delete;
    TemporaryWorkingDirectory& operator=(const TemporaryWorkingDirectory&) = delete;

    const fs::path& path() const { return m_path; }

private:
    fs::path m_previous;
    fs::path m_path;
};

// Sets an environment variable (or removes it) and puts the old value back afterwards.
class ScopedEnvironmentVariable {
public:
    ScopedEnvironmentVariable(const char* name, const std::optional<std::string>& value)
        : m_name(name) {
        if (const char* old = std::getenv(name))
            m_previous = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnvironmentVariable() {
        if (m_previous)
            ::setenv(m_name, m_previous->c_str(), 1);
        else
            ::unsetenv(m_name);
    }
    ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
    ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_previous;
};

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
    std::ostringstream out;
    for (int record = 1; record <= records; ++record)
        out << "No: " << record << "\nTITLE: song" << record << ".wav\nPRICE: " << record * 10
            << "\n";
    return out.str();
}

} // namespace editing_test
