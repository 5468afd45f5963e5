// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/QuitSignals.h"

#include "dialog/app/PlayerApp.h"
#include "os/QuitRequest.h"
#include "ui/Dialog.h"
#include "ui/Message.h"
#include "ui/qt/QtWindowSystem.h"

#include <QSocketNotifier>
#include <QTimer>
#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace desktop {
namespace {

constexpr std::array kSignals = {SIGTERM, SIGINT, SIGHUP};

// The pipe's two ends; the write end is all the handler touches.
int g_pipe[2] = {-1, -1};

void onSignal(int) {
    os::requestQuit(); // ends the wait for an editor, which holds the event loop
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] auto written = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

} // namespace

QuitSignals::QuitSignals(ui::qt::QtWindowSystem& windows) : m_windows(windows) {
    os::prepareQuitRequests();
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_notifier = std::make_unique<QSocketNotifier>(g_pipe[0], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] { received(); });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // Once handled, the signal has its default action again: a second Ctrl-C ends a program whose
    // close hangs.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (int signal : kSignals)
        ::sigaction(signal, &action, nullptr);
}

QuitSignals::~QuitSignals() {
    if (g_pipe[0] < 0)
        return;
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int signal : kSignals)
        ::sigaction(signal, &action, nullptr);
    m_notifier.reset();
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

void QuitSignals::received() {
    char bytes[16];
    while (::read(g_pipe[0], bytes, sizeof bytes) > 0) {
    }
    // The boxes first: each one's caller goes on with its cancel answer, and the close posted
    // next is handled once they have returned.
    m_windows.endModalWindowsForQuit();
    closeDialog();
}

void QuitSignals::closeDialog() {
    if (theApp.m_pMainWnd) {
        theApp.m_pMainWnd->postMessage({ui::WM_CLOSE});
        return;
    }
    // Not up yet: close it as soon as it is.
    QTimer::singleShot(20, this, [this] { closeDialog(); });
}

} // namespace desktop
