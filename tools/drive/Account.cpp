// SPDX-License-Identifier: GPL-3.0-or-later
#include "Account.h"

#include "media/PlayerState.h"
#include "transcript/EventLog.h"

namespace drive {

// Builds the line from the status, the track if there is one, and the abilities in a fixed order.
// The status value indexes kStatus directly, so the enum must run from 0 to 2 in the order of
// those names. A stopped player with no track and no abilities gives "media Stopped no song, can
// nothing".
std::string describeMediaState(const media::PlayerState& state) {
    static constexpr const char* kStatus[] = {"Stopped", "Playing", "Paused"};
    std::string line = "media ";
    line += kStatus[static_cast<int>(state.status)];
    if (state.track)
        line += " song " + std::to_string(state.track->song) + " " +
                transcript::quoted(state.track->title) + " " +
                std::to_string(state.track->seconds) + " s at " +
                std::to_string(state.positionMicroseconds) + " us";
    else
        line += " no song";
    line += ", can";
    const std::pair<bool, const char*> abilities[] = {
        {state.canPlay, " play"},   {state.canPause, " pause"},         {state.canSeek, " seek"},
        {state.canGoNext, " next"}, {state.canGoPrevious, " previous"},
    };
    bool any = false;
    for (const auto& [can, word] : abilities)
        if (can) {
            line += word;
            any = true;
        }
    if (!any)
        line += " nothing";
    return line;
}

} // namespace drive
