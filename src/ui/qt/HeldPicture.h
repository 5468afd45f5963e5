// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

class QWidget;

namespace ui::qt {

// While it lives, the window system itself shows a top-level window's last painted picture
// wherever the window is uncovered, without the program painting anything: the thread may be
// blocked meanwhile. Under X11 the picture becomes the window's background, which the server
// paints into every exposed part; elsewhere (a compositor keeps the picture anyway, or nobody
// sees the window) nothing is needed and nothing is done.
class HeldPicture {
public:
    explicit HeldPicture(QWidget& window);
    ~HeldPicture();
    HeldPicture(const HeldPicture&) = delete;
    HeldPicture& operator=(const HeldPicture&) = delete;

    // Whether the picture is held by the window system.
    bool held() const { return m_window != 0; }

private:
    std::uint32_t m_window = 0; // the X11 window whose background is the picture
};

} // namespace ui::qt
