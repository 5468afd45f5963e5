// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlaybackFixture.h"

#include "mm/MultimediaNumbers.h"
#include "support/SongListText.h"

#include <algorithm>

namespace playback_test {

// Drives the player from outside: writes media files and song lists, posts MCI notifications and
// collects the commands sent in answer. A completion goes to the callback that the last play with
// notify registered, so a play has to come before it.
void postCompletion(testing_support::DialogHarness& harness, Host& host, ui::WParam code,
                    ui::LParam device) {
    // A failed assertion leaves only this function; the calling test runs on.
    ASSERT_TRUE(harness.mci.lastCallback()) << "no play with notify was sent";
    harness.mci.lastCallback()->post({mm::MM_MCINOTIFY, code, device});
    host.processPending();
}

void PlaybackTest::createMediaFiles(const std::vector<std::string>& names) {
    for (const auto& name : names)
        m_directory.write(name, "media");
}

void PlaybackTest::loadSongs(CPlayerDialog& dialog, const std::vector<Song>& songs) {
    std::string list;
    // Records count songs from 1.
    for (std::size_t index = 0; index < songs.size(); ++index)
        list += testing_support::record(static_cast<int>(index + 1), songs[index].name,
                                        songs[index].seconds);
    m_directory.write("uta.uta", list);
    dialog.m_listSongs.resetContent();
    dialog.OnDefaultList();
}

std::vector<std::string> PlaybackTest::takeCommands() {
    auto commands = harness.mci.commands();
    harness.mci.clear();
    return commands;
}

} // namespace playback_test
