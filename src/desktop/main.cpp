#include "desktop/DesktopProgram.h"

int main(int argc, char** argv) {
    return desktop::runDesktopProgram(argc, argv);
}
