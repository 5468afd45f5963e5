// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as a song list: read pair by pair as the change check does (150 pairs, no end-of-file
// test), then loaded into the player dialog through button 1008.

#include "dialog/PlayerDialog.h"
#include "dialog/songlist/SongInfoReader.h"
#include "mm/fake/RecordingMci.h"
#include "mm/fake/RecordingVolume.h"
#include "services/Services.h"
#include "ui/headless/HeadlessDialogHost.h"
#include "ui/headless/StepRunner.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// Clicks the default list's button once, then presses Escape until the dialog ends.
bool clickDefaultListThenQuit(ui::headless::HeadlessDialogHost& host, int& step) {
    if (step++ == 0)
        host.click(1008);
    else
        host.press(ui::headless::Key::Escape);
    return true;
}

void writeList(const std::uint8_t* data, std::size_t size) {
    std::ofstream out("uta.uta", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    auto directory = std::filesystem::temp_directory_path() /
                     ("sorvanti-fuzz-songlist-" + std::to_string(::getpid()));
    std::filesystem::create_directories(directory);
    std::filesystem::current_path(directory);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    writeList(data, size);

    CSongInfoReader reader;
    reader.open("uta.uta");
    for (int pair = 0; pair < 150; ++pair)
        reader.ReadPair();
    reader.close();

    transcript::EventLog log;
    ui::headless::HeadlessWindowSystem windows(log);
    mm::fake::RecordingMci mci;
    mm::fake::RecordingVolume volume;
    // Loading a list reaches no files or processes: none is installed, so a run that did would
    // stop loudly instead of copying files or starting an editor.
    services::ScopedServices installed({.windows = &windows, .mci = &mci, .volume = &volume});
    {
        CPlayerDialog dialog;
        ui::headless::runSteps(windows, dialog,
                               [step = 0](ui::headless::HeadlessDialogHost& host) mutable {
                                   return clickDefaultListThenQuit(host, step);
                               });
        std::int64_t sum = 0;
        for (int slot = 1; slot <= kMaxSongs; ++slot) {
            sum += dialog.m_songs[slot].nSeconds;
            if (dialog.m_songs[slot].szName[sizeof dialog.m_songs[slot].szName - 1] != '\0' &&
                dialog.m_songs[slot].nSeconds != 0)
                std::abort(); // a stored name must always be terminated
        }
        (void)sum;
    }
    return 0;
}
