// The desktop program exactly as `sorvanti` starts it, with the first-paint probe added. After the
// first paint it also waits until the sound output is ready (the first command waits for it).
#include "FirstPaintProbe.h"
#include "desktop/DesktopProgram.h"
#include "mm/MultimediaServices.h"

int main(int argc, char** argv) {
    desktop::RunOptions options;
    options.applicationReady = [](QApplication& application) {
        bench::installFirstPaintProbe(application, [] { mm::mciSendString("close all"); });
    };
    return desktop::runDesktopProgram(argc, argv, options);
}
