// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/Services.h"

#include "mm/MultimediaServices.h"
#include "mm/fake/RecordingMci.h"
#include "mm/fake/RecordingVolume.h"
#include "os/OsServices.h"
#include "transcript/EventLog.h"
#include "ui/WindowSystem.h"
#include "ui/headless/HeadlessWindowSystem.h"

#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;

// Files and processes that only write down what was asked of them.
struct NotedFiles final : os::FileOperations {
    bool copyFileNoOverwrite(std::string_view source, std::string_view target) override {
        // The views may refer to text that ends with the call, so the note is built from copies.
        calls.push_back("copy " + std::string(source) + " " + std::string(target));
        return true;
    }
    bool deleteFile(std::string_view path) override {
        calls.push_back("delete " + std::string(path));
        return true;
    }
    std::vector<std::string> calls;
};

struct NotedProcesses final : os::ProcessLauncher {
    std::optional<os::ProcessInfo> createProcess(std::string_view commandLine, os::Wait) override {
        calls.emplace_back(commandLine);
        // A fixed value with no process behind it; callers only see that the start succeeded. The
        // wait mode is not recorded.
        return os::ProcessInfo{42};
    }
    std::vector<std::string> calls;
};

// One of each service, none of which reaches the real system.
struct Fakes {
    // Must stay above windows, which is constructed from it.
    transcript::EventLog log;
    ui::headless::HeadlessWindowSystem windows{log};
    mm::fake::RecordingMci mci;
    mm::fake::RecordingVolume volume{0x11112222u};
    NotedFiles files;
    NotedProcesses processes;

    // The set holds plain pointers to the members, so the Fakes object has to outlive every
    // installer that is given it. The tests ensure this by declaring it first.
    services::Services all() {
        return {.windows = &windows,
                .mci = &mci,
                .volume = &volume,
                .files = &files,
                .processes = &processes};
    }
};

TEST(Services, EachFreeFunctionReachesTheInstalledService) {
    Fakes fakes;
    services::ScopedServices installed(fakes.all());

    // Addresses are compared, so the installed object itself must come back and not an equal one.
    EXPECT_EQ(&ui::windowSystem(), &fakes.windows);
    EXPECT_EQ(mm::mciSendString("close all"), 0u);
    EXPECT_THAT(fakes.mci.commands(), ElementsAre("close all"));
    // Starts at zero, so the value found below can only have come from the fake, which was created
    // with 0x11112222.
    std::uint32_t packed = 0;
    EXPECT_EQ(mm::waveOutGetVolume(0, &packed), mm::MMSYSERR_NOERROR);
    EXPECT_EQ(packed, 0x11112222u);
    // Setting and then reading back shows that both volume functions reach the same fake.
    EXPECT_EQ(mm::waveOutSetVolume(0, 0x33334444u), mm::MMSYSERR_NOERROR);
    EXPECT_EQ(mm::waveOutGetVolume(0, &packed), mm::MMSYSERR_NOERROR);
    EXPECT_EQ(packed, 0x33334444u);
    EXPECT_TRUE(os::copyFileNoOverwrite("uta.uta", "temp.uta"));
    EXPECT_TRUE(os::deleteFile("temp.uta"));
    EXPECT_THAT(fakes.files.calls, ElementsAre("copy uta.uta temp.uta", "delete temp.uta"));
    ASSERT_TRUE(os::createProcess("notepad.exe uta.uta ", os::Wait::UntilExit).has_value());
    EXPECT_THAT(fakes.processes.calls, ElementsAre("notepad.exe uta.uta "));
}

// An installer nested inside another replaces the whole set, and the outer set comes back when it
// ends; after the last one nothing is installed.
TEST(Services, InstallersNestAndPutBackTheSetBefore) {
    Fakes outer;
    mm::fake::RecordingMci inner;
    {
        services::ScopedServices installed(outer.all());
        {
            // Starts from a copy of the current set because an installer replaces all of it: a
            // pointer left null would be missing, not inherited from the outer set.
            auto replaced = services::installed();
            replaced.mci = &inner;
            services::ScopedServices nested(replaced);
            mm::mciSendString("stop all");
            EXPECT_EQ(services::installed().mci, &inner);
            EXPECT_EQ(services::installed().windows, &outer.windows);
            EXPECT_EQ(&ui::windowSystem(), &outer.windows);
        }
        // The nested installer has ended, so this command goes to the outer fake again.
        mm::mciSendString("close all");
        EXPECT_EQ(services::installed().mci, &outer.mci);
    }
    // Each recorder holds exactly one command, so neither saw the one meant for the other.
    EXPECT_THAT(inner.commands(), ElementsAre("stop all"));
    EXPECT_THAT(outer.mci.commands(), ElementsAre("close all"));
    auto none = services::installed();
    EXPECT_EQ(none.windows, nullptr);
    EXPECT_EQ(none.mci, nullptr);
    EXPECT_EQ(none.volume, nullptr);
    EXPECT_EQ(none.files, nullptr);
    EXPECT_EQ(none.processes, nullptr);
}

// A service left out is loud: the first call that needs it names it on stderr and ends the
// program, whatever else is installed, and so is every service while nothing is installed.
struct Missing {
    const char* function;
    const char* service;
    // Sets one pointer of an otherwise full set to null; call then uses the free function that
    // needs it.
    std::function<void(services::Services&)> leaveOut;
    std::function<void()> call;
};

// Lets GoogleTest print a failing parameter by its function name instead of as raw bytes. It is
// found by argument-dependent lookup, so it has to stay in the namespace of Missing.
void PrintTo(const Missing& missing, std::ostream* out) {
    *out << missing.function;
}

class AMissingService : public ::testing::TestWithParam<Missing> {
protected:
    // The child then starts the program again instead of going on from a bare fork, and runs only
    // the test concerned.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// EXPECT_DEATH takes this text as a regular expression to be found in stderr, so a service name
// with special characters would need escaping.
std::string messageFor(const char* service) {
    return std::string("sorvanti: the ") + service +
           " service is missing; install every service with services::ScopedServices";
}

TEST_P(AMissingService, EndsTheProgramWithALineNamingIt) {
    Fakes fakes;
    auto all = fakes.all();
    // Edits the copy before it is installed; the fakes themselves stay complete.
    GetParam().leaveOut(all);
    {
        services::ScopedServices installed(all);
        // The call runs in a child process, so the parent survives it and can go on to the second
        // check.
        EXPECT_DEATH(GetParam().call(), messageFor(GetParam().service));
    }
    // The installer has ended, so the same message must come when no service is installed at all.
    EXPECT_DEATH(GetParam().call(), messageFor(GetParam().service));
}

// At namespace scope because the lambda that uses it captures nothing.
std::uint32_t g_packed = 0;

// Functions that share a service have a row each, since each one has to notice the gap by itself.
// The last lambda names the tests after the function, so those names must be unique and valid in a
// test name.
INSTANTIATE_TEST_SUITE_P(
    Services, AMissingService,
    ::testing::Values(Missing{"windowSystem", "window system",
                              [](services::Services& set) { set.windows = nullptr; },
                              [] { ui::windowSystem(); }},
                      Missing{"mciSendString", "MCI",
                              [](services::Services& set) { set.mci = nullptr; },
                              [] { mm::mciSendString("close all"); }},
                      Missing{"waveOutGetVolume", "wave-out volume",
                              [](services::Services& set) { set.volume = nullptr; },
                              [] { mm::waveOutGetVolume(0, &g_packed); }},
                      Missing{"waveOutSetVolume", "wave-out volume",
                              [](services::Services& set) { set.volume = nullptr; },
                              [] { mm::waveOutSetVolume(0, 0); }},
                      Missing{"copyFileNoOverwrite", "file operations",
                              [](services::Services& set) { set.files = nullptr; },
                              [] { os::copyFileNoOverwrite("uta.uta", "temp.uta"); }},
                      Missing{"deleteFile", "file operations",
                              [](services::Services& set) { set.files = nullptr; },
                              [] { os::deleteFile("temp.uta"); }},
                      Missing{"createProcess", "process launcher",
                              [](services::Services& set) { set.processes = nullptr; },
                              [] { os::createProcess("notepad.exe uta.uta ", os::Wait::No); }}),
    [](const auto& test) { return std::string(test.param.function); });

} // namespace
