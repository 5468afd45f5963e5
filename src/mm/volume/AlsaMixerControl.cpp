// SPDX-License-Identifier: GPL-3.0-or-later
#include "mm/volume/AlsaMixerControl.h"

#include "mm/volume/MixerElementChoice.h"
#include "mm/volume/QuietAlsaErrors.h"

#include <alsa/asoundlib.h>
#include <vector>

namespace mm::volume {
namespace {

// Opens the default card's simple mixer, picks one playback element and wraps it as a
// MixerControl. openAlsaOutputControl goes through open, attach, register and load in that order,
// because elements exist only after the load. The wrapper then owns the mixer handle, reads the
// element's range and channel layout once, and uses them for every later read and write.
constexpr const char* kMixerDevice = "default";

struct MixerCloser {
    void operator()(snd_mixer_t* mixer) const { snd_mixer_close(mixer); }
};
using MixerHandle = std::unique_ptr<snd_mixer_t, MixerCloser>;

class AlsaMixerControl : public MixerControl {
public:
    AlsaMixerControl(MixerHandle mixer, snd_mixer_elem_t* element)
        : m_mixer(std::move(mixer)), m_element(element) {
        long minimum = 0;
        long maximum = 0;
        snd_mixer_selem_get_playback_volume_range(m_element, &minimum, &maximum);
        m_range = {minimum, maximum};
        // Stereo needs a right channel that can be set apart from the left. A joined volume has
        // one level for all channels, so it counts as mono even if the element has a right
        // channel.
        bool stereo = !snd_mixer_selem_is_playback_mono(m_element) &&
                      !snd_mixer_selem_has_playback_volume_joined(m_element) &&
                      snd_mixer_selem_has_playback_channel(m_element, SND_MIXER_SCHN_FRONT_RIGHT);
        m_channels = stereo ? MixerChannels::Stereo : MixerChannels::Mono;
    }

    std::string name() const override { return snd_mixer_selem_get_name(m_element); }
    MixerRange range() const override { return m_range; }
    MixerChannels channels() const override { return m_channels; }

    bool read(MixerLevels& levels) override {
        // Takes in what other programs changed since the last call.
        if (snd_mixer_handle_events(m_mixer.get()) < 0)
            return false;
        long left = 0;
        if (snd_mixer_selem_get_playback_volume(m_element, SND_MIXER_SCHN_FRONT_LEFT, &left) < 0)
            return false;
        // A mono control reports its one level on both sides.
        long right = left;
        if (m_channels == MixerChannels::Stereo &&
            snd_mixer_selem_get_playback_volume(m_element, SND_MIXER_SCHN_FRONT_RIGHT, &right) < 0)
            return false;
        levels = {left, right};
        return true;
    }

    bool write(const MixerLevels& levels) override {
        // Sets all channels of the element, so none stays at an old level.
        if (m_channels == MixerChannels::Mono)
            return snd_mixer_selem_set_playback_volume_all(m_element, levels.left) >= 0;
        // The left channel goes first and a failure there skips the right. If only the right one
        // fails, the left has already changed although the result is false.
        return snd_mixer_selem_set_playback_volume(m_element, SND_MIXER_SCHN_FRONT_LEFT,
                                                   levels.left) >= 0 &&
               snd_mixer_selem_set_playback_volume(m_element, SND_MIXER_SCHN_FRONT_RIGHT,
                                                   levels.right) >= 0;
    }

private:
    MixerHandle m_mixer;
    // Owned by the mixer in m_mixer and valid only while that stays open.
    snd_mixer_elem_t* m_element;
    MixerRange m_range{};
    MixerChannels m_channels = MixerChannels::Stereo;
};

std::string describe(const char* step, int code) {
    return std::string(step) + ": " + snd_strerror(code);
}

} // namespace

std::unique_ptr<MixerControl> openAlsaOutputControl(std::string& error) {
    // Silences ALSA's own messages until this function returns; the reason goes to the caller in
    // error instead.
    QuietAlsaErrors quiet;
    snd_mixer_t* raw = nullptr;
    if (int code = snd_mixer_open(&raw, 0); code < 0) {
        error = describe("cannot open a mixer", code);
        return nullptr;
    }
    // Takes ownership as soon as the open succeeds, so each early return below closes the mixer.
    MixerHandle mixer(raw);
    if (int code = snd_mixer_attach(mixer.get(), kMixerDevice); code < 0) {
        error = describe("no mixer on the default card", code);
        return nullptr;
    }
    if (int code = snd_mixer_selem_register(mixer.get(), nullptr, nullptr); code < 0) {
        error = describe("cannot register the simple mixer", code);
        return nullptr;
    }
    if (int code = snd_mixer_load(mixer.get()); code < 0) {
        error = describe("cannot load the mixer", code);
        return nullptr;
    }

    // The two lists run in parallel: entry n of infos describes entry n of elements. Inactive
    // elements are skipped in both, so the chosen index fits either list.
    std::vector<snd_mixer_elem_t*> elements;
    std::vector<MixerElementInfo> infos;
    for (auto* element = snd_mixer_first_elem(mixer.get()); element;
         element = snd_mixer_elem_next(element)) {
        if (!snd_mixer_selem_is_active(element))
            continue;
        elements.push_back(element);
        infos.push_back({snd_mixer_selem_get_name(element), snd_mixer_selem_get_index(element),
                         snd_mixer_selem_has_playback_volume(element) != 0});
    }
    auto chosen = chooseOutputElement(infos);
    if (!chosen) {
        error = "the default card's mixer has no playback volume";
        return nullptr;
    }
    // Moving the handle does not move the mixer itself, so the element pointer stays valid.
    return std::make_unique<AlsaMixerControl>(std::move(mixer), elements[*chosen]);
}

} // namespace mm::volume
