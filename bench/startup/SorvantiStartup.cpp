// The desktop program exactly as `sorvanti` starts it, with the first-paint probe added.
#include "FirstPaintProbe.h"
#include "app/DesktopProgram.h"

int main(int argc, char** argv) {
    desktop::RunOptions options;
    options.applicationReady = [](QApplication& application) {
        bench::installFirstPaintProbe(application);
    };
    return desktop::runDesktopProgram(argc, argv, options);
}
