// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/DesktopProgram.h"
#include "dialog/app/PlayerApp.h"
#include "mm/MultimediaServices.h"
#include "mm/volume/VolumeStateFile.h"
#include "res/Resources.h"
#include "support/SongListText.h"
#include "support/TempDirectory.h"
#include "ui/Dialog.h"
#include "ui/Message.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// The desktop program, as main() runs it, offscreen, in a process of its own, kept from going on
// by the list's editor or by a box while a quit signal comes; and under a file size limit. Each
// run is watched from outside under a deadline, so a program that holds the signal off fails the
// test instead of hanging it.
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::uint32_t kStartupVolume = 0x4000'8000;
constexpr std::uint32_t kChangedVolume = 0x1000'1000;
// Long enough for a loaded machine; the program is asked to close within a second.
constexpr auto kDeadline = std::chrono::seconds(20);
constexpr auto kPromptEnough = std::chrono::seconds(3);

const std::string kList =
    testing_support::record(1, "haru.wav", 10) + testing_support::record(2, "natsu.wav", 20);

// What the program does once its dialog is up: a step at each tick of a timer of the window's
// thread, which also ticks while a box is open.
using Steps = std::function<void(int tick)>;

struct Ended {
    int status = -1;                            // as waitpid gives it; -1: killed at the deadline
    std::string diagnostics;                    // the program's standard error
    std::optional<Clock::duration> afterSignal; // from the signal to the end of the process
};

// Runs the desktop program in `folder` (its working directory and state folder) in a child
// process with the given file size limit, its standard error on a pipe. Whoever sends the quit
// signal first creates the file "signalled" in the folder; the time to the end counts from then.
Ended runProgram(const fs::path& folder, const std::string& editor, const Steps& steps,
                 std::optional<rlim_t> fileSizeLimit = std::nullopt) {
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0)
        return {};
    pid_t child = ::fork();
    if (child == 0) {
        ::dup2(pipe[1], 2);
        if (::chdir(folder.c_str()) != 0)
            std::_Exit(120);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::setenv("SORVANTI_AUDIO_SINK", "silent", 1);
        ::setenv("SORVANTI_VOLUME", "software", 1);
        ::setenv("XDG_STATE_HOME", folder.c_str(), 1);
        ::setenv("SORVANTI_EDITOR", editor.c_str(), 1);
        if (fileSizeLimit) {
            rlimit limit{*fileSizeLimit, *fileSizeLimit};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                std::_Exit(121);
        }
        desktop::RunOptions options;
        options.applicationReady = [&](QApplication& application) {
            auto* poll = new QTimer(&application);
            auto tick = std::make_shared<int>(0);
            QObject::connect(poll, &QTimer::timeout, [tick, &steps] {
                if (theApp.m_pMainWnd)
                    steps((*tick)++);
            });
            poll->start(50);
        };
        char name[] = "sorvanti";
        char* argv[] = {name, nullptr};
        std::_Exit(desktop::runDesktopProgram(1, argv, options));
    }
    ::close(pipe[1]);
    ::fcntl(pipe[0], F_SETFL, O_NONBLOCK);
    Ended ended;
    const auto until = Clock::now() + kDeadline;
    auto drain = [&] {
        char buffer[4096];
        ssize_t got = 0;
        while ((got = ::read(pipe[0], buffer, sizeof buffer)) > 0)
            ended.diagnostics.append(buffer, static_cast<std::size_t>(got));
    };
    int status = 0;
    std::optional<Clock::time_point> signalled;
    std::error_code missing;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        drain();
        if (!signalled && fs::exists(folder / "signalled", missing))
            signalled = Clock::now();
        if (Clock::now() > until) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            status = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const auto endedAt = Clock::now();
    drain();
    ::close(pipe[0]);
    ended.status = status;
    if (signalled)
        ended.afterSignal = endedAt - *signalled;
    else if (fs::exists(folder / "signalled", missing))
        ended.afterSignal = Clock::duration::zero(); // ended before the next look, 5 ms on
    return ended;
}

// Leaves the mark runProgram times the end from, then sends the signal to this process.
void noteAndRaise(int signal) {
    testing_support::writeFile("signalled", "");
    std::raise(signal);
}

fs::path writeEditor(const fs::path& folder, const std::string& body) {
    auto script = folder / "editor.sh";
    testing_support::writeFile(script, "#!/bin/sh\n" + body + "\n");
    fs::permissions(script, fs::perms::owner_all);
    return script;
}

// The list of the folder (button 1008) opened in the editor (1010), after a change of volume.
void openTheListInTheEditor(int tick) {
    if (tick != 6)
        return;
    mm::waveOutSetVolume(0, kChangedVolume);
    theApp.m_pMainWnd->postMessage(ui::commandMessage(res::IDC_DEFAULT_LIST, ui::BN_CLICKED));
    theApp.m_pMainWnd->postMessage(ui::commandMessage(res::IDC_EDIT_LIST, ui::BN_CLICKED));
}

bool isBoxOpen() {
    return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr;
}

std::uint32_t storedVolume(const fs::path& folder) {
    std::uint32_t packed = 0;
    if (mm::volume::readVolumeState(folder / "sorvanti" / "volume", packed) !=
        mm::volume::StateRead::Read)
        return 0;
    return packed;
}

std::string describe(const Ended& ended) {
    if (ended.status == -1)
        return "still running at the deadline; its errors:\n" + ended.diagnostics;
    if (WIFSIGNALED(ended.status))
        return "killed by signal " + std::to_string(WTERMSIG(ended.status)) + "; its errors:\n" +
               ended.diagnostics;
    return "exit " + std::to_string(WEXITSTATUS(ended.status)) + "; its errors:\n" +
           ended.diagnostics;
}

bool endedNormally(const Ended& ended) {
    return ended.status != -1 && WIFEXITED(ended.status) && WEXITSTATUS(ended.status) == 0;
}

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

std::string milliseconds(Clock::duration duration) {
    return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(duration).count()) +
           " ms";
}

bool processAlive(pid_t pid) {
    return pid > 0 && ::kill(pid, 0) == 0;
}

// Everything runs in a child of the test's own death-test process: a process of its own with no
// Qt application yet, whatever tests ran before in the test program.
template <typename Body>
void inOwnProcess(Body body) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            testing_support::TempDirectory folder;
            std::string problem = body(folder.path());
            std::fprintf(stderr, "%s\n", problem.empty() ? "held" : problem.c_str());
            std::_Exit(problem.empty() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "held");
}

void prepareFolder(const fs::path& folder) {
    testing_support::writeFile(folder / "uta.uta", kList);
    fs::create_directories(folder / "sorvanti");
    std::string error;
    mm::volume::writeVolumeState(folder / "sorvanti" / "volume", kStartupVolume, error);
}

class QuitDuringTheEditorWait : public testing::TestWithParam<int> {};

// The editor sends the signal to the player waiting for it and stays open. The player ends at
// once as its close box ends it: the copy goes, the start-up volume is back, the editor is left
// with the user's work.
TEST_P(QuitDuringTheEditorWait, EndsLikeTheCloseBoxAndLeavesTheEditorRunning) {
    const int signal = GetParam();
    inOwnProcess([signal](const fs::path& folder) -> std::string {
        prepareFolder(folder);
        const std::string name = signal == SIGTERM ? "TERM" : signal == SIGINT ? "INT" : "HUP";
        auto editor = writeEditor(folder, "echo $$ > editor.pid\n"
                                          "sleep 0.5\n"
                                          ": > signalled\n"
                                          "kill -s " +
                                              name +
                                              " $PPID\n"
                                              "exec sleep 60");
        auto ended = runProgram(folder, editor.string(), openTheListInTheEditor);
        if (!endedNormally(ended))
            return describe(ended);
        pid_t editorPid = 0;
        if (fs::exists(folder / "editor.pid"))
            editorPid = std::stoi(testing_support::readFile(folder / "editor.pid"));
        const bool editorRunning = processAlive(editorPid);
        if (editorPid > 0)
            ::kill(editorPid, SIGKILL);
        if (editorPid == 0)
            return "the editor never ran";
        if (!editorRunning)
            return "the editor was ended with the player";
        if (!ended.afterSignal)
            return "the editor never sent the signal";
        if (*ended.afterSignal > kPromptEnough)
            return "the program took " + milliseconds(*ended.afterSignal) + " to end";
        std::printf("ended %s after the signal\n", milliseconds(*ended.afterSignal).c_str());
        std::fflush(stdout);
        if (fs::exists(folder / "temp.uta"))
            return "temp.uta was left behind";
        if (storedVolume(folder) != kStartupVolume)
            return "the start-up volume was not given back";
        if (testing_support::readFile(folder / "uta.uta") != kList)
            return "the list was changed";
        return {};
    });
}

INSTANTIATE_TEST_SUITE_P(Signals, QuitDuringTheEditorWait, testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto& testCase) {
                             return testCase.param == SIGTERM  ? "Term"
                                    : testCase.param == SIGINT ? "Interrupt"
                                                               : "HangUp";
                         });

// The editor changed the list and the question box is open when the signal comes: the box goes
// as its No would, nothing is reloaded, the copy goes and the program ends with the start-up
// volume given back. The list keeps the user's change.
TEST(QuitWhileABoxIsOpen, TheBoxEndsAsItsCancelWouldAndTheProgramEnds) {
    inOwnProcess([](const fs::path& folder) -> std::string {
        prepareFolder(folder);
        const std::string added = testing_support::record(3, "aki.wav", 30);
        auto editor = writeEditor(folder, "printf '" + added + "' >> \"$1\"");
        auto raised = std::make_shared<bool>(false);
        auto ended = runProgram(folder, editor.string(), [raised](int tick) {
            openTheListInTheEditor(tick);
            if (tick > 6 && !*raised && isBoxOpen()) {
                *raised = true;
                noteAndRaise(SIGTERM);
            }
        });
        if (!endedNormally(ended))
            return describe(ended);
        if (!ended.afterSignal)
            return "the question box never opened";
        if (*ended.afterSignal > kPromptEnough)
            return "the program took " + milliseconds(*ended.afterSignal) + " to end";
        std::printf("ended %s after the signal\n", milliseconds(*ended.afterSignal).c_str());
        std::fflush(stdout);
        if (fs::exists(folder / "temp.uta"))
            return "temp.uta was left behind";
        if (storedVolume(folder) != kStartupVolume)
            return "the start-up volume was not given back";
        if (testing_support::readFile(folder / "uta.uta") != kList + added)
            return "the user's change to the list was lost";
        return {};
    });
}

// The real program with a list it cannot open: its error box is open when the signal comes.
TEST(QuitWhileABoxIsOpen, TheRealProgramEndsWithItsErrorBoxOpen) {
    testing_support::TempDirectory folder;
    fs::create_directories(folder.path() / "sorvanti");
    std::string error;
    ASSERT_TRUE(
        mm::volume::writeVolumeState(folder.path() / "sorvanti" / "volume", kStartupVolume, error))
        << error;
    const auto log = folder.path() / "program.log";
    pid_t child = ::fork();
    if (child == 0) {
        int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(out, 1);
        ::dup2(out, 2);
        if (::chdir(folder.path().c_str()) != 0)
            ::_exit(127);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::setenv("SORVANTI_AUDIO_SINK", "silent", 1);
        ::setenv("SORVANTI_VOLUME", "software", 1);
        ::setenv("XDG_STATE_HOME", folder.path().c_str(), 1);
        ::execl(SORVANTI_PROGRAM, "sorvanti", "missing.uta", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ASSERT_GT(child, 0);
    // The line on stderr comes just before the box; the box's loop takes the signal.
    auto until = Clock::now() + kDeadline;
    while (testing_support::readFile(log).find("missing.uta") == std::string::npos &&
           Clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_EQ(::waitpid(child, nullptr, WNOHANG), 0) << "the program ended by itself";
    ::kill(child, SIGTERM);
    const auto sent = Clock::now();
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0 && Clock::now() - sent < kDeadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const auto took = Clock::now() - sent;
    if (took >= kDeadline) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        FAIL() << "the box held the signal off; the program's output:\n"
               << testing_support::readFile(log);
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << testing_support::readFile(log);
    EXPECT_LT(took, kPromptEnough);
    EXPECT_EQ(storedVolume(folder.path()), kStartupVolume);
}

// A file size limit (a full quota would do the same) must not kill the program: each write path
// says once which file it could not write and why, removes what it began, and the program goes on
// and ends as it should.
TEST(FileSizeLimit, TheVolumeStateWriteFailsOnceAndTheProgramEndsNormally) {
    inOwnProcess([](const fs::path& folder) -> std::string {
        prepareFolder(folder);
        auto ended = runProgram(
            folder, "true",
            [](int tick) {
                if (tick == 6)
                    mm::waveOutSetVolume(0, kChangedVolume); // the save fails
                if (tick == 8)
                    noteAndRaise(SIGTERM); // the close gives back the start-up volume: fails too
            },
            4);
        if (!endedNormally(ended))
            return describe(ended);
        const std::string told =
            "cannot write " + (folder / "sorvanti" / "volume").string() + ": File too large";
        if (occurrences(ended.diagnostics, told) != 1)
            return "not told once that " + told + "; the program's errors:\n" + ended.diagnostics;
        for (const auto& entry : fs::directory_iterator(folder / "sorvanti"))
            if (entry.path().filename() != "volume")
                return "left behind: " + entry.path().string();
        if (storedVolume(folder) != kStartupVolume)
            return "the state file was damaged";
        return {};
    });
}

TEST(FileSizeLimit, TheEditCopyFailsOnceLeavesNothingAndTheProgramGoesOn) {
    inOwnProcess([](const fs::path& folder) -> std::string {
        prepareFolder(folder);
        // A list longer than the limit; the copy fails part way.
        std::string longList;
        for (int number = 1; number <= 40; ++number)
            longList += testing_support::record(number, "uta" + std::to_string(number) + ".wav", 5);
        testing_support::writeFile(folder / "uta.uta", longList);
        auto raised = std::make_shared<bool>(false);
        auto ended = runProgram(
            folder, writeEditor(folder, "exit 0").string(),
            [raised](int tick) {
                if (tick == 6) {
                    theApp.m_pMainWnd->postMessage(
                        ui::commandMessage(res::IDC_DEFAULT_LIST, ui::BN_CLICKED));
                    theApp.m_pMainWnd->postMessage(
                        ui::commandMessage(res::IDC_EDIT_LIST, ui::BN_CLICKED));
                }
                // The box that says the copy cannot be read: the edit went on to its end.
                if (tick > 6 && !*raised && isBoxOpen()) {
                    *raised = true;
                    noteAndRaise(SIGTERM);
                }
            },
            512);
        if (!endedNormally(ended))
            return describe(ended);
        if (!ended.afterSignal)
            return "the edit never reached its box";
        if (occurrences(ended.diagnostics, "temp.uta: File too large") != 1)
            return "not told once why temp.uta could not be written:\n" + ended.diagnostics;
        if (ended.diagnostics.find("is in the way") != std::string::npos)
            return "the failed copy was taken for a file in the way:\n" + ended.diagnostics;
        if (fs::exists(folder / "temp.uta"))
            return "the partial copy was left behind";
        if (testing_support::readFile(folder / "uta.uta") != longList)
            return "the list was changed";
        return {};
    });
}

} // namespace
