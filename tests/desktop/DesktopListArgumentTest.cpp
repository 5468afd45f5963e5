// SPDX-License-Identifier: GPL-3.0-or-later
#include "MediaGenerator.h"
#include "support/SongListText.h"
#include "support/TempDirectory.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using testing_support::TempDirectory;

// The real program, started in a folder of its own with the given list as its argument,
// offscreen on the silent sink, which plays in real time. Killed when the test is done with it.
class RunningProgram {
public:
    RunningProgram(const fs::path& startFolder, const fs::path& stateFolder,
                   const std::string& list) {
        auto log = (stateFolder / "program.log").string();
        m_pid = ::fork();
        if (m_pid == 0) {
            if (::chdir(startFolder.c_str()) != 0)
                ::_exit(127);
            int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(out, 1);
            ::dup2(out, 2);
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
            ::setenv("SORVANTI_AUDIO_SINK", "silent", 1);
            ::setenv("SORVANTI_VOLUME", "software", 1);
            ::setenv("XDG_STATE_HOME", stateFolder.c_str(), 1);
            ::execl(SORVANTI_PROGRAM, "sorvanti", list.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }
    ~RunningProgram() {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    bool running() const { return m_pid > 0 && ::waitpid(m_pid, nullptr, WNOHANG) == 0; }

    fs::path workingDirectory() const {
        std::error_code error;
        return fs::read_symlink("/proc/" + std::to_string(m_pid) + "/cwd", error);
    }

    // Whether the program holds the file open (the decoder does while its song is open).
    bool holdsOpen(const fs::path& file) const {
        std::error_code error;
        for (const auto& entry :
             fs::directory_iterator("/proc/" + std::to_string(m_pid) + "/fd", error)) {
            std::error_code gone;
            if (fs::read_symlink(entry.path(), gone) == file)
                return true;
        }
        return false;
    }

private:
    pid_t m_pid = -1;
};

bool eventually(const std::function<bool()>& condition) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// List file names as the command line hands them over: bytes, whether or not they are valid in
// the locale's encoding.
struct ListName {
    const char* label;
    const char* bytes;
};

void PrintTo(const ListName& name, std::ostream* out) {
    *out << name.label;
}

const ListName kListNames[] = {
    {"Ascii", "list.uta"},
    // "うた.uta" in CP932, as copied from a Windows disk: not UTF-8.
    {"Cp932", "\x82\xa4\x82\xbd.uta"},
};

class DesktopListArgument : public testing::TestWithParam<ListName> {};

// Started from another folder with a list as its argument, the program plays the list's first
// song, found beside the list (its name in the list is relative).
TEST_P(DesktopListArgument, StartedElsewhereItPlaysTheListsFirstSong) {
    TempDirectory lists;
    TempDirectory start;
    TempDirectory state;
    constexpr int kRate = 8000;
    ASSERT_TRUE(
        mediagen::writeWav(lists.file("haru.wav"), mediagen::sweep(60.0, kRate, 300, 600), kRate));
    auto list = lists.write(GetParam().bytes, testing_support::record(1, "haru.wav", 60));

    RunningProgram program(start.path(), state.path(), list);
    auto song = fs::canonical(lists.path() / "haru.wav");
    EXPECT_TRUE(eventually([&] { return program.holdsOpen(song); }))
        << testing_support::readFile(state.path() / "program.log");
    EXPECT_EQ(program.workingDirectory(), fs::canonical(lists.path()));
    EXPECT_TRUE(program.running());
    EXPECT_TRUE(fs::is_empty(start.path()));
}

INSTANTIATE_TEST_SUITE_P(Names, DesktopListArgument, testing::ValuesIn(kListNames),
                         [](const auto& name) { return std::string(name.param.label); });

// A list that cannot be opened gets the program's box, not an end: the program stays up.
TEST(DesktopListArgumentMissing, AMissingListLeavesTheProgramRunning) {
    TempDirectory start;
    TempDirectory state;
    RunningProgram program(start.path(), state.path(), (start.path() / "gone.uta").string());
    // Long enough for the list to have been tried (the window shows within this, too).
    std::this_thread::sleep_for(std::chrono::seconds(3));
    EXPECT_TRUE(program.running()) << testing_support::readFile(state.path() / "program.log");
}

} // namespace
