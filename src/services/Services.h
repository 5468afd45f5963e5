// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace ui {
class WindowSystem;
}
namespace mm {
class MciService;
class WaveOutVolume;
} // namespace mm
namespace os {
class FileOperations;
class ProcessLauncher;
} // namespace os

// Every service that dialog code reaches through a free function of its layer: the window system
// (ui::windowSystem), MCI command strings and the wave-out volume (mm::mciSendString,
// mm::waveOutGetVolume, mm::waveOutSetVolume), and files and processes (os::copyFileNoOverwrite,
// os::deleteFile, os::createProcess). Start-up, each test and each tool installs the whole set
// with one ScopedServices. A service left out is missing, and so is everything while nothing is
// installed: the first call that needs it writes a line naming it on stderr and aborts, so that a
// test that forgets a fake stops there instead of reaching the real system.
namespace services {

struct Services {
    ui::WindowSystem* windows = nullptr;
    mm::MciService* mci = nullptr;
    mm::WaveOutVolume* volume = nullptr;
    os::FileOperations* files = nullptr;
    os::ProcessLauncher* processes = nullptr;
};

// The set installed now; every member is null while nothing is installed.
Services installed();

// Installs `services` in place of the whole set installed before, for as long as the object
// lives; the set before comes back after. Installers nest and end in the reverse order. To
// replace one service, install a copy of installed() with that member changed.
class ScopedServices {
public:
    explicit ScopedServices(const Services& services);
    ~ScopedServices();
    ScopedServices(const ScopedServices&) = delete;
    ScopedServices& operator=(const ScopedServices&) = delete;

private:
    Services m_previous;
};

} // namespace services
