// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as a media file of one kind (SORVANTI_FUZZ_EXTENSION, opened as the player opens it:
// type SORVANTI_FUZZ_TYPE, alias WaveFile), then what the player does with it: position, play with
// notify, pause, resume, a plain play of a part that cuts the first one short, a play from the
// end, stop and close. The last byte of the input chooses where the first play starts, from the
// start to a little past the end. Every play renders a bounded number of frames.

#include "FuzzSound.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

const std::string kFile = "song." SORVANTI_FUZZ_EXTENSION;

std::int64_t numberOf(const std::string& text) {
    char* end = nullptr;
    long long value = std::strtoll(text.c_str(), &end, 10);
    return end && *end == '\0' && !text.empty() ? value : -1;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::enterScratchDirectory(SORVANTI_FUZZ_EXTENSION);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::writeFile(kFile, {data, size});
    fuzzing::FuzzSound sound;
    if (sound.send("open " + kFile + " type " SORVANTI_FUZZ_TYPE " alias WaveFile notify") != 0) {
        sound.closeAllAndCheck();
        return 0;
    }
    std::string returned;
    sound.send("status WaveFile length", returned);
    const std::int64_t length = numberOf(returned);
    if (length < 0)
        std::abort(); // an open device always tells its length
    const std::int64_t start =
        size == 0 ? 0
                  : static_cast<std::int64_t>(static_cast<__int128>(length) * data[size - 1] / 240);

    sound.send("set WaveFile time format milliseconds");
    sound.send("seek WaveFile to " + std::to_string(start));
    sound.send("play WaveFile notify");
    sound.render(4096);
    sound.send("status WaveFile position", returned);
    if (numberOf(returned) < 0 || numberOf(returned) > length)
        std::abort();
    sound.send("status WaveFile mode", returned);
    sound.send("pause WaveFile");
    sound.send("resume WaveFile");
    sound.render(1024);
    sound.send("play WaveFile from 0 to " + std::to_string(std::min<std::int64_t>(length, 40)));
    sound.render(2048);
    sound.send("seek WaveFile to end");
    sound.send("play WaveFile notify");
    sound.render(512);
    sound.send("stop WaveFile");
    sound.closeAllAndCheck();
    return 0;
}
