// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/DesktopProgram.h"

#include "desktop/CaretBlinkTimeout.h"
#include "desktop/DesktopServices.h"
#include "desktop/ListCheckCommand.h"
#include "desktop/MediaKeys.h"
#include "desktop/QuitSignals.h"
#include "desktop/RunningPlayer.h"
#include "dialog/app/PlayerApp.h"
#include "mm/SoundStreamIdentity.h"
#include "res/Resources.h"
#include "text/Log.h"
#include "ui/WindowSystem.h"
#include "ui/qt/QtWindowSystem.h"

#include <QApplication>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QEvent>
#include <QStringList>
#include <QTimer>
#include <algorithm>
#include <array>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace desktop {
namespace {

constexpr std::string_view kUsage =
    "Usage: sorvanti [--version | --help] [--new-instance] [LIST.uta]\n"
    "       sorvanti --check [LIST.uta]\n"
    "Plays the song list uta.uta of the working directory, or another list chosen in the window.\n"
    "With LIST.uta, opens that list at once and plays it from its first song, as if it had been\n"
    "chosen in the window; the working directory becomes the list's folder.\n"
    "While a player already runs in this session, LIST.uta goes to that one instead, and this\n"
    "program ends; --new-instance starts a window of its own all the same.\n"
    "With --check, says for each song of the list (default uta.uta) where it is found, what\n"
    "plays it and how long it really is, without a window; exits 0 when every song plays, 1\n"
    "when one does not, 2 when the list cannot be read.\n";

// Qt's own options, which QApplication takes off the command line (with one dash or two): those
// that take a value, as the next argument or after '=', and those that stand alone.
constexpr std::string_view kQtOptionsWithValue =
    " platform platformpluginpath platformtheme plugin qwindowgeometry qwindowicon qwindowtitle"
    " session display geometry title icon name style stylesheet qmljsdebugger ";
constexpr std::string_view kQtOptionsAlone = " reverse widgetcount testability nograb dograb ";
// The player's own options.
constexpr std::array<std::string_view, 5> kOwnOptions{"--version", "--help", "-h", "--check",
                                                      "--new-instance"};

bool listed(std::string_view names, std::string_view name) {
    return !name.empty() && names.find(" " + std::string(name) + " ") != std::string_view::npos;
}

// The first argument that is an option neither the player nor Qt knows; nothing when all are
// known. After "--" every argument is a list name; "-" alone is a name too.
std::optional<std::string> unknownOption(int argc, char** argv) {
    for (int index = 1; index < argc; ++index) {
        std::string_view argument(argv[index]);
        if (argument == "--")
            return std::nullopt;
        if (argument.size() < 2 || argument.front() != '-')
            continue;
        if (std::find(kOwnOptions.begin(), kOwnOptions.end(), argument) != kOwnOptions.end())
            continue;
        std::string_view name = argument.substr(argument.starts_with("--") ? 2 : 1);
        auto equals = name.find('=');
        bool valueAttached = equals != std::string_view::npos;
        name = name.substr(0, equals);
        if (listed(kQtOptionsWithValue, name)) {
            if (!valueAttached)
                ++index; // its value
            continue;
        }
        if (!valueAttached && listed(kQtOptionsAlone, name))
            continue;
        return std::string(argument);
    }
    return std::nullopt;
}

// What the command line asks for. Qt's own options (-platform ...) are the application's; the
// first parse, made before there is one, does not look at anything but --version and --help.
struct Arguments {
    bool version = false;
    bool help = false;
    bool newInstance = false;
};

Arguments parseArguments(const QStringList& arguments) {
    QCommandLineParser parser;
    QCommandLineOption version(QStringLiteral("version"));
    QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    QCommandLineOption check(QStringLiteral("check"));
    parser.addOption(version);
    parser.addOption(help);
    parser.addOption(check);
    QCommandLineOption newInstance(QStringLiteral("new-instance"));
    parser.addOption(newInstance);
    parser.addPositionalArgument(QStringLiteral("list"), QStringLiteral("a song list to play"));
    Arguments parsed;
    parser.parse(arguments); // what it does not know was refused already
    parsed.version = parser.isSet(version);
    parsed.help = parser.isSet(help);
    parsed.newInstance = parser.isSet(newInstance);
    return parsed;
}

// The list names as the command line gave them: file names are bytes, and a name that is not
// valid in the locale's encoding (a CP932 name from a Windows disk) would not survive a round trip
// through QString. The same rule as the parser's: after "--" every argument is a name, before it
// an argument that starts with '-' (but is not "-" alone) is an option.
std::vector<std::string> listArguments(int argc, char** argv) {
    std::vector<std::string> lists;
    bool optionsEnded = false;
    for (int index = 1; index < argc; ++index) {
        std::string_view argument(argv[index]);
        if (!optionsEnded && argument == "--")
            optionsEnded = true;
        else if (optionsEnded || argument.size() < 2 || argument.front() != '-')
            lists.emplace_back(argument);
    }
    return lists;
}

QStringList argumentList(int argc, char** argv) {
    QStringList arguments;
    for (int index = 0; index < argc; ++index)
        arguments.append(QString::fromLocal8Bit(argv[index]));
    return arguments;
}

bool isSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// Starts what the window need not wait for (the sound output, the media keys' service on the
// session bus) once its first frame has been painted.
class StartAfterFirstPaint final : public QObject {
public:
    StartAfterFirstPaint(QApplication& application, std::function<void()> start)
        : m_application(application), m_start(std::move(start)) {
        m_application.installEventFilter(this);
    }
    ~StartAfterFirstPaint() override { m_application.removeEventFilter(this); }
    StartAfterFirstPaint(const StartAfterFirstPaint&) = delete;
    StartAfterFirstPaint& operator=(const StartAfterFirstPaint&) = delete;

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            // After the rest of this paint pass, which paints the controls.
            QTimer::singleShot(0, this, [this] {
                m_application.removeEventFilter(this);
                m_start();
            });
        }
        return false;
    }

private:
    QApplication& m_application;
    std::function<void()> m_start;
    bool m_painted = false;
};

} // namespace

std::string versionText() {
    const auto& block = res::versionBlock();
    std::string text = "sorvanti " + std::string(block.fileVersion) + "\n";
    auto line = [&text](std::string_view key, std::string_view value) {
        text.append(key).append(": ").append(value).append("\n");
    };
    line("CompanyName", block.companyName);
    line("FileDescription", block.fileDescription);
    line("FileVersion", block.fileVersionString);
    line("InternalName", block.internalName);
    line("LegalTrademarks", block.legalTrademarks);
    line("OriginalFilename", block.originalFilename);
    line("ProductName", block.productName);
    line("ProductVersion", block.productVersionString);
    return text;
}

std::optional<std::string> missingDisplayReason() {
    if (isSet("QT_QPA_PLATFORM") || isSet("DISPLAY") || isSet("WAYLAND_DISPLAY"))
        return std::nullopt;
    return "sorvanti: no display to show the window on (DISPLAY and WAYLAND_DISPLAY are not set).\n"
           "Start it from a desktop session, or without a screen:\n"
           "  xvfb-run -a sorvanti                    (a virtual X display)\n"
           "  QT_QPA_PLATFORM=offscreen sorvanti      (a window nobody sees)\n";
}

int runDesktopProgram(int argc, char** argv, const RunOptions& options) {
    // Refused before anything else happens: no window, no sound, no display needed.
    if (auto option = unknownOption(argc, argv)) {
        text::programLog("unknown option ", *option, "\n", kUsage.substr(0, kUsage.find('\n')),
                         "\nTry 'sorvanti --help' for more information.");
        return 2;
    }
    // A check of a list, for the terminal: no window.
    if (auto status = runListCheckCommand(argc, argv))
        return *status;
    // Answered without a display.
    auto early = parseArguments(argumentList(argc, argv));
    if (early.version) {
        std::cout << versionText();
        return 0;
    }
    if (early.help) {
        std::cout << kUsage;
        return 0;
    }
    bool platformGiven = false;
    for (int index = 1; index < argc; ++index)
        platformGiven = platformGiven || std::string_view(argv[index]) == "-platform";
    if (auto reason = missingDisplayReason(); reason && !platformGiven) {
        text::writeLogLines(*reason);
        return 1;
    }

    // A file size limit makes a write fail with EFBIG, which every write path reports and cleans
    // up after, rather than ending the program with the volume not given back.
    std::signal(SIGXFSZ, SIG_IGN);
    // Before any thread runs: the sound server takes the role and icon from the environment when
    // the sound output connects.
    mm::presentToSoundServer();
    QApplication application(argc, argv);
    // The desktop entry the package installs (sorvanti.desktop): Wayland compositors and the
    // desktop's sound and media controls find the program's name and icon through it.
    QGuiApplication::setDesktopFileName(QStringLiteral("sorvanti"));
    // Qt has taken the arguments meant for it; the rest are the player's.
    const auto lists = listArguments(argc, argv);
    for (std::size_t index = 1; index < lists.size(); ++index)
        text::programLog("ignoring argument ", lists[index]);
    ui::setApplicationName(std::filesystem::path(argv[0]).filename().string());
    // One player per session: a list goes to the one already running.
    if (!lists.empty() && !early.newInstance) {
        std::string why;
        switch (handToRunningPlayer(lists.front(), why)) {
        case HandOver::NoPlayer:
            break;
        case HandOver::Taken:
            return 0;
        case HandOver::Refused:
            text::programLog(lists.front(), ": the running player did not take it: ", why,
                             "\n(sorvanti --new-instance ", lists.front(),
                             " plays it in a window of its own)");
            return 1;
        }
    }

    ui::qt::QtWindowSystem windows;
    // File names are bytes on this system: the dialog gets the very bytes of the command line.
    if (!lists.empty())
        windows.openOnStart(lists.front());
    // The real services, all of them, until the dialog has ended (on every way out).
    auto services = installDesktopServices(windows);
    MediaKeys mediaKeys(windows);
    StartAfterFirstPaint starter(application, [&services, &mediaKeys] {
        services->startSound();
        mediaKeys.publish();
    });
    QuitSignals quitSignals(windows);
    CaretBlinkTimeout caretBlinkTimeout(application);
    if (options.applicationReady)
        options.applicationReady(application);
    theApp.InitInstance(); // always false: the program ends with its dialog
    return 0;
}

} // namespace desktop
