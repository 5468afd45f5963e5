// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace mm::volume {

// The raw units of one mixer control, both ends included. The minimum may be negative.
struct MixerRange {
    long minimum;
    long maximum;
};

// Raw levels of the left and right channel; a mono control has the same level in both.
struct MixerLevels {
    long left;
    long right;
    friend bool operator==(const MixerLevels&, const MixerLevels&) = default;
};

enum class MixerChannels { Stereo, Mono };

// One playback volume control of a mixer, in its own raw units. Called on the UI thread only;
// calls may block briefly on the sound system.
class MixerControl {
public:
    virtual ~MixerControl() = default;
    virtual std::string name() const = 0;
    virtual MixerRange range() const = 0;
    // Mono when the control has one level for all its channels.
    virtual MixerChannels channels() const = 0;
    // The current levels, as other programs may have changed them. False when the mixer cannot
    // be read (the card has gone, for example).
    virtual bool read(MixerLevels& levels) = 0;
    // Sets the levels (a mono control takes the left one). False when the mixer refused.
    virtual bool write(const MixerLevels& levels) = 0;
};

} // namespace mm::volume
