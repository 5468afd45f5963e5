// SPDX-License-Identifier: GPL-3.0-or-later
#include "mm/mci/SongOpenFailure.h"

#include "text/Log.h"

#include <ostream>

namespace mm::mci {

// Builds the one-line report that both report functions send out, leaving out the parts that are
// empty. For "a.mid" with files "x/a.mid" and "y/a.mid" and reason "not found" it gives "sorvanti:
// song a.mid: not found (tried x/a.mid, y/a.mid)".
std::string songOpenFailureLine(const SongOpenFailure& failure) {
    std::string line = "sorvanti: song " + failure.given + ": " + failure.reason;
    if (!failure.tried.empty()) {
        line += " (tried ";
        for (std::size_t at = 0; at < failure.tried.size(); ++at)
            line += (at == 0 ? "" : ", ") + failure.tried[at];
        line += ")";
    }
    if (!failure.advice.empty())
        line += "; " + failure.advice;
    return line + "\n";
}

void reportSongOpenFailure(const SongOpenFailure& failure) {
    text::writeLogLines(songOpenFailureLine(failure));
}

void reportSongOpenFailure(const SongOpenFailure& failure, std::ostream& out) {
    // The flush gets the line out before the caller goes on.
    out << songOpenFailureLine(failure) << std::flush;
}

} // namespace mm::mci
