#pragma once

#include <memory>

namespace desktop {

// The multimedia services of the desktop program (MCI command strings and the wave-out volume),
// installed for as long as the returned object lives. The volume is ready at once; the sound
// output is loaded in the background from startSound() on, and an open sent before it is ready
// waits for it, a few seconds at most (see mm::DeferredMciService).
class DesktopServices {
public:
    virtual ~DesktopServices() = default;
    // UI thread. Starts loading the sound output; the first open starts it otherwise.
    virtual void startSound() = 0;
};

std::unique_ptr<DesktopServices> installDesktopServices();

} // namespace desktop
