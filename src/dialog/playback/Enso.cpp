// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialog/PlayerDialog.h"
#include "dialog/playback/PlaybackConstants.h"
#include "dialog/playback/TypeClause.h"
#include "mm/MultimediaServices.h"
#include "text/Ascii.h"

#include <array>
#include <string_view>

namespace {

struct DeviceType {
    std::string_view extension;
    std::string_view clause;
};

// Tried in this order; a three-byte extension can match one of them at most.
constexpr std::array<DeviceType, 3> kDeviceTypes{{
    {"wav", " type waveaudio alias WaveFile"},
    {"mp3", " type mpegvideo alias WaveFile"},
    {"mid", " type sequencer alias WaveFile"},
}};

} // namespace

namespace playback {

// The device type follows from the last three bytes of the name alone; the dot is not looked at.
// A name of fewer than three bytes has no such bytes and gets no clause, like any name whose end
// matches none of the types: MCI then picks the device itself and no alias is defined.
std::string_view typeClause(std::string_view name) {
    if (name.size() < 3)
        return {};
    auto extension = name.substr(name.size() - 3);
    for (const auto& type : kDeviceTypes)
        // Only ASCII letters fold: the bytes of a double-byte character must match exactly.
        if (text::equalsIgnoringAsciiCase(extension, type.extension))
            return type.clause;
    return {};
}

std::string_view deviceTypeOf(std::string_view name) {
    constexpr std::string_view kType = " type ";
    auto clause = typeClause(name);
    if (clause.empty())
        return {};
    clause.remove_prefix(kType.size());
    return clause.substr(0, clause.find(' '));
}

} // namespace playback

void CPlayerDialog::ENSO(std::string name) {
    m_btnPause.setEnabled(true);
    // The name goes in unquoted: a name with a blank opens only its first word, and fails.
    std::string open = "open " + name + std::string(playback::typeClause(name));
    if (mm::mciSendString(open) != 0) {
        killTimer(playback::kTimelineTimer);
        m_nElapsedSec = 0;
        invalidate(m_rcTick, ui::Erase::Yes);
        messageBox("Waveファイルが開けません。ENSO 関数より", "エラー");
        // As a click on PAUSE: pauses when playing, resumes when paused.
        OnPause();
        return;
    }
    // Results not examined: a play that fails never completes and the sequence waits.
    mm::mciSendString("seek WaveFile to " + std::to_string(m_nStartMs));
    mm::mciSendString("play WaveFile notify", messagePort());
}
