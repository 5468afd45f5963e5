#include "mm/MultimediaServices.h"

namespace mm {
namespace {

MciService* g_mci = nullptr;
WaveOutVolume* g_volume = nullptr;

} // namespace

ScopedServices::ScopedServices(MciService& mci, WaveOutVolume& volume)
    : m_previousMci(g_mci), m_previousVolume(g_volume) {
    g_mci = &mci;
    g_volume = &volume;
}

ScopedServices::~ScopedServices() {
    g_mci = m_previousMci;
    g_volume = m_previousVolume;
}

MciError mciSendString(std::string_view command, const ui::WindowRef& callback) {
    if (!g_mci)
        return MCIERR_UNRECOGNIZED_COMMAND;
    return g_mci->sendString(command, callback);
}

// Only device 0 exists.
MmResult waveOutGetVolume(unsigned device, std::uint32_t* packed) {
    if (device != 0)
        return MMSYSERR_BADDEVICEID;
    if (!g_volume || !packed)
        return MMSYSERR_NOTSUPPORTED;
    return g_volume->getVolume(*packed);
}

MmResult waveOutSetVolume(unsigned device, std::uint32_t packed) {
    if (device != 0)
        return MMSYSERR_BADDEVICEID;
    if (!g_volume)
        return MMSYSERR_NOTSUPPORTED;
    return g_volume->setVolume(packed);
}

} // namespace mm
