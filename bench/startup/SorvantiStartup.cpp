// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop program exactly as `sorvanti` starts it, with the first-paint probe added. After the
// first paint it also waits until the sound output is ready (an open waits for it; the file does
// not exist, so the open fails at once after that).
#include "FirstPaintProbe.h"
#include "desktop/DesktopProgram.h"
#include "mm/MultimediaServices.h"

int main(int argc, char** argv) {
    desktop::RunOptions options;
    options.applicationReady = [](QApplication& application) {
        bench::installFirstPaintProbe(application, [] {
            mm::mciSendString("open sorvanti-bench-no-such-file.wav alias Ready");
        });
    };
    return desktop::runDesktopProgram(argc, argv, options);
}
