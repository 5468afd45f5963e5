// SPDX-License-Identifier: GPL-3.0-or-later
// Any text as MCI command strings, one a line, against a table of devices that already holds a
// WAV, a resampled WAV, an MP3 and a MIDI song under aliases. A line "~N" renders N frames (at
// most two seconds). At the end every device is closed, and each command that asked for notify
// must have been answered exactly once.

#include "FuzzSound.h"
#include "SmallMedia.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

constexpr std::size_t kMaxLines = 48;
constexpr std::size_t kMaxRender = 2 * fuzzing::FuzzSound::kRate;

std::size_t framesOf(std::string_view digits) {
    std::size_t frames = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            break;
        frames = frames * 10 + static_cast<std::size_t>(c - '0');
        if (frames > kMaxRender)
            return kMaxRender;
    }
    return frames;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::enterScratchDirectory("mci");
    if (!fuzzing::writeSongs("."))
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::FuzzSound sound;
    for (const char* open :
         {"open haru.wav type waveaudio alias w", "open low.wav type waveaudio alias WaveFile",
          "open natsu.mp3 type mpegvideo alias m", "open yoru.mid type sequencer alias s"})
        if (sound.send(open) != 0)
            std::abort();

    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string returned;
    for (std::size_t line = 0; line < kMaxLines && !text.empty(); ++line) {
        auto end = text.find('\n');
        auto command = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (command.starts_with('~'))
            sound.render(framesOf(command.substr(1)));
        else
            sound.send(command, returned);
    }
    sound.closeAllAndCheck();
    return 0;
}
