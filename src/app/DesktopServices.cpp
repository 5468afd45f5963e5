#include "app/DesktopServices.h"

#include <cstdio>

namespace desktop {
namespace {

class InstalledServices final : public DesktopServices {
public:
    InstalledServices() {
        // FIXME: own the real MCI service here (the command-string interpreter on the audio
        // engine) and the real wave-out volume (the ALSA mixer, else the software volume), and
        // install both with an mm::ScopedServices member declared after them.
        std::fputs("sorvanti: this build has no sound service yet: nothing will play and the "
                   "volume cannot be set\n",
                   stderr);
    }
};

} // namespace

std::unique_ptr<DesktopServices> installDesktopServices() {
    return std::make_unique<InstalledServices>();
}

} // namespace desktop
