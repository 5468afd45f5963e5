#include "desktop/DesktopProgram.h"

#include "app/PlayerApp.h"
#include "desktop/DesktopServices.h"
#include "desktop/QuitSignals.h"
#include "res/Resources.h"
#include "ui/WindowSystem.h"
#include "ui/qt/QtWindowSystem.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string_view>

namespace desktop {
namespace {

constexpr std::string_view kUsage = "Usage: sorvanti [--version | --help]\n"
                                    "Plays the song list uta.uta of the working directory, or "
                                    "another list chosen in the window.\n";

bool isSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// Starts the sound output once the window's first frame has been painted: the window shows without
// waiting for the sound libraries, and sound is ready moments later.
class StartSoundAfterFirstPaint final : public QObject {
public:
    StartSoundAfterFirstPaint(QApplication& application, DesktopServices& services)
        : m_application(application), m_services(services) {
        m_application.installEventFilter(this);
    }
    ~StartSoundAfterFirstPaint() override { m_application.removeEventFilter(this); }
    StartSoundAfterFirstPaint(const StartSoundAfterFirstPaint&) = delete;
    StartSoundAfterFirstPaint& operator=(const StartSoundAfterFirstPaint&) = delete;

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            // After the rest of this paint pass, which paints the controls.
            QTimer::singleShot(0, this, [this] {
                m_application.removeEventFilter(this);
                m_services.startSound();
            });
        }
        return false;
    }

private:
    QApplication& m_application;
    DesktopServices& m_services;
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
    for (int index = 1; index < argc; ++index) {
        std::string_view argument = argv[index];
        if (argument == "--version") {
            std::cout << versionText();
            return 0;
        }
        if (argument == "--help" || argument == "-h") {
            std::cout << kUsage;
            return 0;
        }
    }
    bool platformGiven = false;
    for (int index = 1; index < argc; ++index)
        platformGiven = platformGiven || std::string_view(argv[index]) == "-platform";
    if (auto reason = missingDisplayReason(); reason && !platformGiven) {
        std::cerr << *reason;
        return 1;
    }

    QApplication application(argc, argv);
    // The player reads no arguments of its own; Qt has taken those meant for it.
    for (int index = 1; index < argc; ++index)
        std::cerr << "sorvanti: ignoring argument " << argv[index] << "\n";
    ui::setApplicationName(std::filesystem::path(argv[0]).filename().string());

    ui::qt::QtWindowSystem windows;
    // The real services, all of them, until the dialog has ended (on every way out).
    auto services = installDesktopServices(windows);
    StartSoundAfterFirstPaint soundStarter(application, *services);
    QuitSignals quitSignals;
    if (options.applicationReady)
        options.applicationReady(application);
    theApp.InitInstance(); // always false: the program ends with its dialog
    return 0;
}

} // namespace desktop
