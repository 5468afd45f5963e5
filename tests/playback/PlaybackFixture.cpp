/*
 * Helpers that put a player dialog into a known state and turn what it shows into text that tests
 * can compare. loadSongs fills the dialog's song slots and controls directly, with no list file
 * involved. viewOf then reads both the host's controls and the dialog's own counters, while
 * takeCommands hands over the MCI commands recorded so far. postCompletion plays the part of the
 * device reporting the end of a play command, so it works only after such a command was sent.
 */
#include "PlaybackFixture.h"

#include "mm/MultimediaNumbers.h"

#include <algorithm>

namespace playback_test {

void loadSongs(CPlayerDialog& dialog, const std::vector<Song>& songs) {
    // A length of zero clears the slots of an earlier, longer list; their names are left as they
    // were.
    for (auto& slot : dialog.m_songs)
        slot.nSeconds = 0;
    dialog.m_listSongs.resetContent();
    std::int32_t total = 0;
    for (std::size_t index = 0; index < songs.size(); ++index) {
        // Songs are stored from slot 1 on and slot 0 keeps its zero length, so the list must be
        // shorter than m_songs.
        auto& slot = dialog.m_songs[index + 1];
        std::fill(std::begin(slot.szName), std::end(slot.szName), '\0');
        // std::string::copy adds no terminator. The fill above and the byte held back here keep
        // the name terminated, and a longer name is cut.
        songs[index].name.copy(slot.szName, sizeof slot.szName - 1);
        slot.nSeconds = songs[index].seconds;
        total += songs[index].seconds;
        dialog.m_listSongs.insertString(-1, std::to_string(index + 1) + " " + songs[index].name +
                                                " " + std::to_string(songs[index].seconds));
    }
    dialog.m_nTotalSec = total;
    // Songs of 30 and 45 seconds give a range of 1 to 75.
    dialog.m_sliderSeek.setRange(1, total, ui::Redraw::No);
    dialog.m_btnPlay.setEnabled(true);
    dialog.m_btnEditList.setEnabled(true);
    dialog.m_btnDefaultList.setEnabled(false);
}

// The order of the lines is fixed: 24 controls, then selection, seek bar, timer and counters, 28
// in all. A change here alters every expected view.
std::vector<std::string> viewOf(const Host& host, const CPlayerDialog& dialog) {
    std::vector<std::string> lines;
    for (int id = 1000; id <= 1023; ++id) {
        const auto& control = host.control(id);
        lines.push_back(std::to_string(id) + " \"" + control.text + "\" " +
                        (control.enabled ? "enabled" : "disabled"));
    }
    const auto& list = host.control(1009);
    lines.push_back("selection " + std::to_string(list.selection));
    const auto& seek = host.control(1012).trackbar;
    lines.push_back("seek " + std::to_string(seek.minimum) + ".." + std::to_string(seek.maximum) +
                    " at " + std::to_string(seek.position));
    auto period = host.timerPeriod(1);
    lines.push_back(period ? "timer on " + std::to_string(*period) : "timer off");
    lines.push_back("elapsed " + std::to_string(dialog.m_nElapsedSec) + " total " +
                    std::to_string(dialog.m_nTotalSec) + " next " +
                    std::to_string(dialog.m_nNextSong) + " paused " +
                    std::to_string(dialog.m_bPaused) + " startms " +
                    std::to_string(dialog.m_nStartMs));
    return lines;
}

void postCompletion(testing_support::DialogHarness& harness, Host& host, ui::WParam code,
                    ui::LParam device) {
    // This assertion leaves only this function, so the caller goes on after a failure. It also
    // guards the dereference below.
    ASSERT_TRUE(harness.mci.lastCallback()) << "no play with notify was sent";
    harness.mci.lastCallback()->post({mm::MM_MCINOTIFY, code, device});
    // Posting only queues the message; the dialog handles it here.
    host.processPending();
}

void PlaybackTest::createMediaFiles(const std::vector<std::string>& names) {
    for (const auto& name : names)
        m_directory.write(name, "media");
}

std::vector<std::string> PlaybackTest::takeCommands() {
    // Copied before the record is cleared, so each call returns just the commands sent since the
    // one before.
    auto commands = harness.mci.commands();
    harness.mci.clear();
    return commands;
}

} // namespace playback_test
