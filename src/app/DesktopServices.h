#pragma once

#include <memory>

namespace desktop {

// The multimedia services of the desktop program (MCI command strings and the wave-out volume),
// installed for as long as the returned object lives.
class DesktopServices {
public:
    virtual ~DesktopServices() = default;
};

std::unique_ptr<DesktopServices> installDesktopServices();

} // namespace desktop
