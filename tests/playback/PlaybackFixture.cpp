#include "PlaybackFixture.h"

#include "support/SongListText.h"

namespace playback_test {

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
    ASSERT_TRUE(harness.mci.lastCallback()) << "no play with notify was sent";
    harness.mci.lastCallback()->post({ui::MM_MCINOTIFY, code, device});
    host.processPending();
}

void PlaybackTest::createMediaFiles(const std::vector<std::string>& names) {
    for (const auto& name : names)
        m_directory.write(name, "media");
}

void PlaybackTest::loadSongs(CPlayerDialog& dialog, const std::vector<Song>& songs) {
    std::string list;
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
