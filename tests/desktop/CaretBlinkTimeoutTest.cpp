// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/CaretBlinkTimeout.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <chrono>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

QApplication& application() {
    static int argc = 1;
    static char name[] = "test_desktop";
    static char* argv[] = {name, nullptr};
    static QApplication* instance = [] {
        if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance()))
            return existing;
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *instance;
}

// Counts the timer events an object gets: a blinking caret is one every half flash time.
class TimerEvents final : public QObject {
public:
    // The edit's own timers and its children's (the caret's timer belongs to the text it holds).
    explicit TimerEvents(QObject& watched) {
        watched.installEventFilter(this);
        for (QObject* child : watched.findChildren<QObject*>())
            child->installEventFilter(this);
    }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Timer)
            ++count;
        return false;
    }
};

// An empty, focused edit in an active window: the only dark pixels in its caret's rectangle are
// the caret's.
class FocusedEdit {
public:
    FocusedEdit() {
        application();
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(edit);
        window.resize(200, 60);
        window.show();
        window.activateWindow();
        edit->setFocus();
    }

    bool ready() {
        return QTest::qWaitForWindowActive(&window, 5000) &&
               QTest::qWaitFor([this] { return edit->hasFocus(); });
    }

    bool caretShown() const {
        const QImage image = edit->grab().toImage();
        const QRect caret =
            edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().intersected(image.rect());
        for (int y = caret.top(); y <= caret.bottom(); ++y)
            for (int x = caret.left(); x <= caret.right(); ++x)
                if (qGray(image.pixel(x, y)) < 40)
                    return true;
        return false;
    }

    // What the caret looked like, sampled every 50 ms for `span`.
    struct Seen {
        int shown = 0;
        int hidden = 0;
    };
    Seen watchCaret(std::chrono::milliseconds span) const {
        Seen seen;
        for (auto waited = 0ms; waited < span; waited += 50ms) {
            QTest::qWait(50);
            ++(caretShown() ? seen.shown : seen.hidden);
        }
        return seen;
    }

    QWidget window;
    QLineEdit* edit = new QLineEdit(&window);
};

// While the user works the caret blinks; once nothing has been pressed for the timeout it stays
// shown and nothing wakes the program for it; a key press (typing) starts the blinking again.
TEST(CaretBlinkTimeout, TheCaretStopsBlinkingShownWhenIdleAndBlinksAgainOnAKey) {
    application();
    ASSERT_GE(QApplication::cursorFlashTime(), 200) << "the platform's caret does not blink";
    const int flashTime = QApplication::cursorFlashTime();
    FocusedEdit focused;
    desktop::CaretBlinkTimeout timeout(application(), 3000ms);
    ASSERT_TRUE(focused.ready()) << "the window never became active with the edit focused";
    TimerEvents ticks(*focused.edit);

    // Blinking: the caret is seen both ways (which also shows the test can see it hidden).
    auto seen = focused.watchCaret(1200ms);
    EXPECT_GT(seen.shown, 0);
    EXPECT_GT(seen.hidden, 0);
    EXPECT_GT(ticks.count, 0);
    EXPECT_TRUE(timeout.blinking());

    ASSERT_TRUE(QTest::qWaitFor([&] { return !timeout.blinking(); }, 10'000))
        << "the blinking never stopped";
    ticks.count = 0;
    seen = focused.watchCaret(1200ms);
    EXPECT_EQ(seen.hidden, 0) << "the caret must stay shown once it stops blinking";
    EXPECT_EQ(ticks.count, 0) << "the caret still wakes the program";

    // Typing: the caret shows at once where the text ends and blinks again.
    // (A space: no glyph beside the caret to be taken for it.)
    QTest::keyClick(focused.edit, Qt::Key_Space);
    EXPECT_EQ(focused.edit->text(), QStringLiteral(" "));
    EXPECT_TRUE(timeout.blinking());
    EXPECT_EQ(QApplication::cursorFlashTime(), flashTime);
    EXPECT_TRUE(focused.caretShown());
    seen = focused.watchCaret(1200ms);
    EXPECT_GT(seen.hidden, 0) << "the caret does not blink again after a key";
}

// The program's flash time is given back when the timeout goes (a later window blinks as usual).
TEST(CaretBlinkTimeout, GivesTheFlashTimeBack) {
    application();
    const int flashTime = QApplication::cursorFlashTime();
    {
        desktop::CaretBlinkTimeout timeout(application(), 50ms);
        QTest::qWait(300);
        ASSERT_FALSE(timeout.blinking());
        EXPECT_EQ(QApplication::cursorFlashTime(), 0);
    }
    EXPECT_EQ(QApplication::cursorFlashTime(), flashTime);
}

} // namespace
