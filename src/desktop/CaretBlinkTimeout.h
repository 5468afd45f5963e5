// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>

class QApplication;

namespace desktop {

// The text caret blinks while the user works with the window and stops blinking, shown steadily,
// once no key or mouse button has been pressed for a while (GNOME's cursor-blink-timeout, 10 s by
// default): a blinking caret wakes the program twice a second for as long as it sits idle. The
// next key press or click starts the blinking again at the desktop's own rate.
class CaretBlinkTimeout final : public QObject {
public:
    static constexpr std::chrono::milliseconds kDefaultTimeout{10'000};

    explicit CaretBlinkTimeout(QApplication& application,
                               std::chrono::milliseconds timeout = kDefaultTimeout);
    ~CaretBlinkTimeout() override;
    CaretBlinkTimeout(const CaretBlinkTimeout&) = delete;
    CaretBlinkTimeout& operator=(const CaretBlinkTimeout&) = delete;

    bool blinking() const { return !m_stopped; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void stop();

    QApplication& m_application;
    QTimer m_timeout;
    int m_flashTime;
    bool m_stopped = false;
};

} // namespace desktop
