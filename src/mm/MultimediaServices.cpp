// SPDX-License-Identifier: GPL-3.0-or-later
#include "mm/MultimediaServices.h"

#include "text/Log.h"

namespace mm {
namespace {

// Holds the two installed services and passes the free functions' calls on to them. The pointers
// are not owned, so a service has to outlive its installation here.
MciService* g_mci = nullptr;
WaveOutVolume* g_volume = nullptr;

} // namespace

// Replaces both at once: a nullptr for one removes it even when only the other was meant to
// change.
void setMultimediaServices(MciService* mci, WaveOutVolume* volume) {
    g_mci = mci;
    g_volume = volume;
}

MciError mciSendString(std::string_view command, const ui::MessagePortRef& callback) {
    if (!g_mci)
        text::abortForMissingService("MCI");
    return g_mci->sendString(command, callback);
}

void mciExpectSongs(const std::vector<std::string>& names) {
    if (g_mci)
        g_mci->expectSongs(names);
}

// Only device 0 exists.
MmResult waveOutGetVolume(unsigned device, std::uint32_t* packed) {
    if (!g_volume)
        text::abortForMissingService("wave-out volume");
    // Tested before the pointer, so device 1 with a null packed gives MMSYSERR_BADDEVICEID.
    if (device != 0)
        return MMSYSERR_BADDEVICEID;
    if (!packed)
        return MMSYSERR_NOTSUPPORTED;
    return g_volume->getVolume(*packed);
}

MmResult waveOutSetVolume(unsigned device, std::uint32_t packed) {
    if (!g_volume)
        text::abortForMissingService("wave-out volume");
    // Turned away before the service is called, so device 0 keeps its volume.
    if (device != 0)
        return MMSYSERR_BADDEVICEID;
    return g_volume->setVolume(packed);
}

} // namespace mm
