// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/DesktopProgram.h"

// Passes the command line to the desktop program with default options.
int main(int argc, char** argv) {
    return desktop::runDesktopProgram(argc, argv);
}
