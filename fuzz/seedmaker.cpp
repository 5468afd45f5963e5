// SPDX-License-Identifier: GPL-3.0-or-later
// seedmaker KIND DIRECTORY: writes the seed corpus of one sound fuzzer (wav, mp3, midi or mci).

#include "SmallMedia.h"

#include <cstring>
#include <iostream>

// Picks the writer whose kind name equals the first argument and turns its result into the exit
// status: 0 when every file was written, 1 when not, 2 for a wrong argument count. An unknown kind
// calls no writer, so it also ends with 1, after its own message.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: seedmaker wav|mp3|midi|mci DIRECTORY\n";
        return 2;
    }
    const char* kind = argv[1];
    const std::string directory = argv[2];
    bool written = false;
    if (std::strcmp(kind, "wav") == 0)
        written = fuzzing::writeWavSeeds(directory);
    else if (std::strcmp(kind, "mp3") == 0)
        written = fuzzing::writeMp3Seeds(directory);
    else if (std::strcmp(kind, "midi") == 0)
        written = fuzzing::writeMidiSeeds(directory);
    else if (std::strcmp(kind, "mci") == 0)
        written = fuzzing::writeCommandSeeds(directory);
    else
        std::cerr << "seedmaker: no seeds of kind " << kind << "\n";
    if (!written)
        std::cerr << "seedmaker: cannot write the " << kind << " seeds into " << directory << "\n";
    return written ? 0 : 1;
}
