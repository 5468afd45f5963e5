// SPDX-License-Identifier: GPL-3.0-or-later
// The real program on a real X desktop (a private Xvfb with openbox), worked with the mouse as a
// user works it (xdotool): the L slider dragged to its left end, then a quit button clicked. The
// button that puts the start-up volume back must have the last word every time, whatever paint
// of the slider the click leaves queued; the one that keeps the balance keeps the dragged value.

#include "mm/volume/VolumeStateFile.h"
#include "res/Resources.h"
#include "support/BackgroundProcess.h"
#include "support/PrivatePulseServer.h"
#include "support/TempDirectory.h"
#include "ui/DialogUnits.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::BackgroundProcess;
using testing_support::TempDirectory;

// Full right, half left: the L thumb stands in the middle of its slider.
constexpr std::uint32_t kStartupVolume = 0xFFFF8000u;
// The L thumb dragged past its left end.
constexpr std::uint32_t kDraggedVolume = 0xFFFF0000u;

std::optional<std::string> output(const std::string& command) {
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return std::nullopt;
    std::string text;
    std::array<char, 256> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe))
        text += buffer.data();
    int status = ::pclose(pipe);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return text;
}

// A private X server with a window manager, for the whole suite.
struct Desktop {
    testing_support::PrivateXServer server;
    std::unique_ptr<testing_support::PrivateWindowManager> manager;

    Desktop() {
        if (!server.display().empty())
            manager = std::make_unique<testing_support::PrivateWindowManager>(
                std::vector<std::string>{"DISPLAY=" + server.display()});
    }
    bool ready() const { return manager && manager->ready(); }
    std::string xdotool(const std::string& arguments) const {
        return "env DISPLAY=" + server.display() + " timeout 20 xdotool " + arguments;
    }
};

// Where a control's middle lies in the window, and the pixels of its rectangle.
struct Layout {
    ui::BaseUnits units;
    ui::Rect rect(int controlId) const {
        return ui::controlRect(*res::playerDialogTemplate().control(controlId), units);
    }
};

// The window's size gives the dialog units the program measured its font in: the one pair of base
// units that makes the template that size.
std::optional<Layout> layoutOf(int width, int height) {
    const auto& tmpl = res::playerDialogTemplate();
    for (int x = 1; x < 64; ++x)
        for (int y = 1; y < 128; ++y) {
            ui::Size size = ui::dialogSize(tmpl, {x, y});
            if (size.width == width && size.height == height)
                return Layout{{x, y}};
        }
    return std::nullopt;
}

enum class Press { Thumb, Channel };

struct Outcome {
    std::optional<std::uint32_t> afterQuit;
    std::string failure;
};

class QuitVolumeOnTheDesktop : public testing::Test {
protected:
    static void SetUpTestSuite() {
        for (const char* program : {"Xvfb", "openbox", "xdotool"})
            if (!testing_support::onPath(program))
                return;
        s_desktop = new Desktop;
    }
    static void TearDownTestSuite() {
        delete s_desktop;
        s_desktop = nullptr;
    }

    void SetUp() override {
        ASSERT_NE(s_desktop, nullptr) << "Xvfb, openbox and xdotool are needed (scripts/lib.sh)";
        ASSERT_TRUE(s_desktop->ready());
        fs::create_directories(m_state.path() / "sorvanti");
        fs::create_directories(m_runtime);
        fs::permissions(m_runtime, fs::perms::owner_all, fs::perm_options::replace);
    }

    fs::path stateFile() const { return m_state.path() / "sorvanti" / "volume"; }

    std::optional<std::uint32_t> keptVolume() const {
        std::uint32_t packed = 0;
        if (mm::volume::readVolumeState(stateFile(), packed) != mm::volume::StateRead::Read)
            return std::nullopt;
        return packed;
    }

    // One run of the program: started at kStartupVolume, the L thumb dragged to the left end,
    // the quit button clicked; what the state file held after the drag and after the program.
    // `volumeAfterDrag` says when the drag has reached the volume, `extraEnvironment` where the
    // sound goes.
    Outcome quitAfterDragging(int quitButton, const std::vector<std::string>& extraEnvironment,
                              const std::function<bool()>& dragReachedTheVolume,
                              Press press = Press::Thumb) {
        Outcome outcome;
        std::string error;
        if (!mm::volume::writeVolumeState(stateFile(), kStartupVolume, error)) {
            outcome.failure = "cannot write the state file: " + error;
            return outcome;
        }
        // No session bus, at an address where none answers: with none set, libdbus (under SDL)
        // would fork to launch one, and a forked child of a program built with AddressSanitizer
        // can spin for ever on an allocator lock another thread held at the fork, long after the
        // program has ended.
        std::vector<std::string> environment{"DISPLAY=" + s_desktop->server.display(),
                                             "QT_QPA_PLATFORM=xcb",
                                             "WAYLAND_DISPLAY",
                                             "XDG_STATE_HOME=" + m_state.path().string(),
                                             "XDG_RUNTIME_DIR=" + m_runtime.string(),
                                             "DBUS_SESSION_BUS_ADDRESS=unix:path=" +
                                                 (m_runtime / "no-bus").string(),
                                             "SORVANTI_AUDIO_SINK=silent",
                                             "SORVANTI_VOLUME=software"};
        environment.insert(environment.end(), extraEnvironment.begin(), extraEnvironment.end());
        BackgroundProcess program({SORVANTI_PROGRAM}, environment);
        auto window = output(s_desktop->xdotool("search --sync --onlyvisible --pid " +
                                                std::to_string(program.pid())));
        if (!window || window->empty()) {
            outcome.failure = "the window did not show";
            return outcome;
        }
        std::string id = window->substr(0, window->find('\n'));
        if (!m_layout) {
            auto geometry = output(s_desktop->xdotool("getwindowgeometry --shell " + id));
            int width = 0, height = 0;
            std::istringstream lines(geometry.value_or(""));
            for (std::string line; std::getline(lines, line);) {
                if (line.starts_with("WIDTH="))
                    width = std::stoi(line.substr(6));
                if (line.starts_with("HEIGHT="))
                    height = std::stoi(line.substr(7));
            }
            m_layout = layoutOf(width, height);
            if (!m_layout) {
                outcome.failure = "no dialog units make the window " + std::to_string(width) + "x" +
                                  std::to_string(height);
                return outcome;
            }
        }
        // Press on the thumb (the middle of the slider), drag it past the left end, let go. Or
        // press on the channel left of a thumb at the right end: it pages left.
        ui::Rect slider = m_layout->rect(res::IDC_LEFT_VOLUME);
        int y = (slider.top + slider.bottom) / 2;
        int middle = press == Press::Thumb ? (slider.left + slider.right) / 2 : slider.left + 8;
        auto at = [&](int x, int atY) {
            return "mousemove --window " + id + " " + std::to_string(x) + " " +
                   std::to_string(atY) + " ";
        };
        std::string drag = at(middle, y) + "mousedown 1 " + at(middle - 10, y) +
                           at(slider.left - 20, y) + "mouseup 1";
        if (!output(s_desktop->xdotool(drag))) {
            outcome.failure = "xdotool could not drag";
            return outcome;
        }
        if (!testing_support::waitUntil(10s, dragReachedTheVolume)) {
            outcome.failure = "the drag never reached the volume";
            return outcome;
        }
        // The click takes the focus from the slider, which repaints for it.
        ui::Rect button = m_layout->rect(quitButton);
        if (!output(s_desktop->xdotool(
                at((button.left + button.right) / 2, (button.top + button.bottom) / 2) +
                "click 1"))) {
            outcome.failure = "xdotool could not click";
            return outcome;
        }
        if (!testing_support::waitUntil(15s, [&] { return !program.running(); })) {
            outcome.failure = "the program did not end";
            return outcome;
        }
        int status = program.stop();
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            outcome.failure = "the program ended with status " + std::to_string(status);
        outcome.afterQuit = keptVolume();
        return outcome;
    }

    bool draggedIsKept() const { return keptVolume() == kDraggedVolume; }

    static inline Desktop* s_desktop = nullptr;
    TempDirectory m_state;
    fs::path m_runtime = m_state.path() / "runtime";
    std::optional<Layout> m_layout;
};

std::string hex(std::optional<std::uint32_t> value) {
    if (!value)
        return "nothing";
    auto text = mm::volume::formatVolumeState(*value);
    return text.substr(0, text.find('\n'));
}

// Thirty runs of the quit that puts the start-up volume back, each after a drag whose volume is
// on the device already; then a few of the quit that keeps the balance.
TEST_F(QuitVolumeOnTheDesktop, TheStartupVolumeIsBackAfterEveryQuitThatPutsItBack) {
    constexpr int kRounds = 30;
    int restored = 0;
    std::vector<std::string> lost;
    for (int round = 0; round < kRounds; ++round) {
        auto outcome = quitAfterDragging(res::IDC_QUIT_RESTORE_BALANCE, {},
                                         [this] { return draggedIsKept(); });
        ASSERT_EQ(outcome.failure, "") << "round " << round;
        if (outcome.afterQuit == kStartupVolume)
            ++restored;
        else
            lost.push_back("round " + std::to_string(round) + ": " + hex(outcome.afterQuit));
    }
    EXPECT_EQ(restored, kRounds) << testing::PrintToString(lost);

    for (int round = 0; round < 5; ++round) {
        auto outcome =
            quitAfterDragging(res::IDC_QUIT_KEEP_BALANCE, {}, [this] { return draggedIsKept(); });
        ASSERT_EQ(outcome.failure, "") << "round " << round;
        EXPECT_EQ(hex(outcome.afterQuit), hex(kDraggedVolume)) << "round " << round;
    }
}

// The same on a sound server (a private PulseAudio with a null sink), the sound going there
// through SDL as on a desktop.
TEST_F(QuitVolumeOnTheDesktop, OnASoundServerTheQuitPutsTheStartupVolumeBack) {
    testing_support::PrivatePulseServer pulse;
    ASSERT_TRUE(pulse.ready());
    std::vector<std::string> onTheServer{"SORVANTI_AUDIO_SINK=sdl", "SDL_AUDIODRIVER=pulseaudio",
                                         "SORVANTI_VOLUME", "PULSE_PROP"};
    auto serverEnvironment = pulse.environment();
    onTheServer.insert(onTheServer.end(), serverEnvironment.begin(), serverEnvironment.end());
    auto serverVolume = pulse.pactl({"get-sink-volume", pulse.kSink});
    ASSERT_TRUE(serverVolume);

    // The sliders move the program's own stream, which the state file keeps; the server's
    // volume stays as it is throughout.
    constexpr int kRounds = 10;
    for (int round = 0; round < kRounds; ++round) {
        int quit = round < kRounds - 2 ? res::IDC_QUIT_RESTORE_BALANCE : res::IDC_QUIT_KEEP_BALANCE;
        auto outcome = quitAfterDragging(quit, onTheServer, [this] { return draggedIsKept(); });
        ASSERT_EQ(outcome.failure, "") << "round " << round;
        EXPECT_EQ(hex(outcome.afterQuit),
                  hex(quit == res::IDC_QUIT_RESTORE_BALANCE ? kStartupVolume : kDraggedVolume))
            << "round " << round << ", quit with " << quit;
        EXPECT_EQ(pulse.pactl({"get-sink-volume", pulse.kSink}), serverVolume);
    }

    // Asked to move the default device's mixer, the sliders move the server's volume: the quit
    // that puts the start-up volume back puts the server's back.
    auto withTheMixer = onTheServer;
    withTheMixer.push_back("SORVANTI_VOLUME=alsa");
    for (int round = 0; round < 4; ++round) {
        int quit = round < 3 ? res::IDC_QUIT_RESTORE_BALANCE : res::IDC_QUIT_KEEP_BALANCE;
        auto outcome = quitAfterDragging(
            quit, withTheMixer,
            [&] {
                return pulse.pactl({"get-sink-volume", pulse.kSink}) != serverVolume;
            },
            Press::Channel);
        ASSERT_EQ(outcome.failure, "") << "round " << round;
        auto after = pulse.pactl({"get-sink-volume", pulse.kSink});
        if (quit == res::IDC_QUIT_RESTORE_BALANCE)
            EXPECT_EQ(after, serverVolume) << "round " << round;
        else
            EXPECT_NE(after, serverVolume) << "round " << round;
    }
}

} // namespace
