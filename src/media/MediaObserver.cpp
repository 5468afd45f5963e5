// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/MediaObserver.h"

namespace media {
namespace {

// Keeps one observer pointer for the program, neither owned nor locked; installing another
// replaces it.
MediaObserver* g_observer = nullptr;

} // namespace

void setMediaObserver(MediaObserver* observer) {
    g_observer = observer;
}

MediaObserver* mediaObserver() {
    return g_observer;
}

} // namespace media
