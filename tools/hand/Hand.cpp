// SPDX-License-Identifier: GPL-3.0-or-later
// The hand of the package check: loaded into the installed desktop program with LD_PRELOAD, it
// plays the demo list as a user would, on the program's own window through the window system's
// input: it clicks "uta.utaファイル", then PLAY, waits until the first song has played to its end
// (the list moves on to the second song), and presses Escape. It writes what it sees to standard
// error, one "hand: " line each, and ends the process with status 3 when a step does not come in
// time or a message box shows (an open that failed, say).
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

constexpr int kPollMs = 50;
// Long enough for a loaded machine; the first song is eight seconds.
constexpr qint64 kStepDeadlineMs = 30000;

void say(const QString& line) {
    std::fprintf(stderr, "hand: %s\n", qPrintable(line));
}

[[noreturn]] void fail(const QString& why) {
    say("FAILED: " + why);
    std::fflush(stderr);
    std::_Exit(3);
}

QWidget* playerWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->findChild<QListWidget*>())
            return widget;
    return nullptr;
}

QPushButton* buttonCaptioned(QWidget* window, const QString& caption) {
    for (auto* button : window->findChildren<QPushButton*>())
        if (button->text().remove('&') == caption)
            return button;
    return nullptr;
}

// A click where the button shows, delivered to the window as the window system delivers it.
void click(QWidget* window, const QString& caption) {
    QPushButton* button = buttonCaptioned(window, caption);
    if (!button)
        fail("no button " + caption);
    say("click " + caption);
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      button->mapTo(window, button->rect().center()));
}

bool anyEditShows(QWidget* window, const QString& text) {
    for (auto* edit : window->findChildren<QLineEdit*>())
        if (edit->text() == text)
            return true;
    return false;
}

QString soundModuleMapping() {
    QFile maps("/proc/self/maps");
    if (!maps.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray& line : maps.readAll().split('\n'))
        if (line.contains("sorvanti-sound"))
            return QString::fromLocal8Bit(line.mid(line.indexOf('/')));
    return {};
}

// Each step waits for its condition, then acts; the next step starts when it has.
struct Step {
    QString awaited;
    std::function<bool(QWidget*)> ready;
    std::function<void(QWidget*)> act;
};

class Hand : public QObject {
public:
    Hand() {
        m_steps = {
            {"the player window", [](QWidget*) { return true; },
             [](QWidget* window) { click(window, "uta.utaファイル"); }},
            {"the list's songs", [](QWidget* window) { return list(window)->count() >= 3; },
             [](QWidget* window) {
                 for (int row = 0; row < list(window)->count(); ++row)
                     say("list: " + list(window)->item(row)->text());
                 click(window, "PLAY");
             }},
            {"the first song",
             [](QWidget* window) {
                 return list(window)->currentRow() == 0 && anyEditShows(window, "haru.wav");
             },
             [this](QWidget*) {
                 say("playing haru.wav");
                 m_songClock.start();
             }},
            {"the first song's end",
             [](QWidget* window) { return list(window)->currentRow() == 1; },
             [this](QWidget*) {
                 say(QString("haru.wav played to its end after %1 s; now natsu.mp3")
                         .arg(m_songClock.elapsed() / 1000.0, 0, 'f', 1));
                 QString module = soundModuleMapping();
                 if (module.isEmpty())
                     fail("no sound module is loaded");
                 say("sound module: " + module);
             }},
            {"the window", [](QWidget*) { return true; },
             [](QWidget* window) {
                 say("press Escape");
                 QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
             }},
        };
        m_timer.callOnTimeout(this, [this] { poll(); });
        m_timer.start(kPollMs);
        m_stepClock.start();
    }

private:
    static QListWidget* list(QWidget* window) { return window->findChild<QListWidget*>(); }

    void poll() {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            fail("a message box shows: " + box->text());
        QWidget* window = playerWindow();
        if (m_step >= m_steps.size())
            return;
        const Step& step = m_steps[m_step];
        if (!window || !window->windowHandle() || !step.ready(window)) {
            if (m_stepClock.elapsed() > kStepDeadlineMs)
                fail("waited in vain for " + step.awaited);
            return;
        }
        ++m_step;
        m_stepClock.restart();
        // Apart from the poll: an act may open a modal loop (a message box), in which the poll
        // must go on to see it.
        QTimer::singleShot(0, this, [act = step.act, window = QPointer<QWidget>(window)] {
            if (window)
                act(window);
        });
    }

    std::vector<Step> m_steps;
    std::size_t m_step = 0;
    QTimer m_timer;
    QElapsedTimer m_stepClock;
    QElapsedTimer m_songClock;
};

void startHand() {
    // Owned by the application, so that it goes when the program ends.
    auto* hand = new Hand;
    hand->setParent(QCoreApplication::instance());
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startHand)
