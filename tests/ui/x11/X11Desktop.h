// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QRect>
#include <chrono>
#include <string>
#include <vector>

class QWidget;

// The desktop the tests of this folder run on: a private X server with the openbox window
// manager, and this program's QApplication on it (Qt's xcb platform). Made once for the whole
// program before its first test and ended after the last one; a missing program fails every test
// with the name of its package.
namespace x11_testing {

// Whether the desktop came up; when it did not, the reason was reported as a failure.
bool desktopReady();

// Runs a program on the private display and waits for it, at most until the deadline (then it
// is killed); returns whether it ended with status 0.
bool runOnDisplay(std::vector<std::string> argv,
                  std::chrono::milliseconds deadline = std::chrono::seconds(10));

// The X window's picture as the X server shows it now (ImageMagick's import).
QImage screenshot(unsigned long windowId, const std::string& file);

// Waits until the server has handled every request this program sent it.
void syncWithServer();

// Whether a window of that class is mapped now.
bool windowOfClassShows(const std::string& windowClass);

// How many pixels differ between two pictures of one size, outside the area left out.
int differingPixels(const QImage& one, const QImage& other, const QRect& leftOut = {});

} // namespace x11_testing
