// SPDX-License-Identifier: GPL-3.0-or-later
#include "soak/SoakRun.h"

#include "mm/MultimediaNumbers.h"
#include "mm/audio/FastSink.h"
#include "mm/mci/MciInterpreter.h"
#include "res/Resources.h"
#include "soak/ObservedMci.h"
#include "soak/SoakMedia.h"
#include "support/ScopedProcessState.h"
#include "support/TempDirectory.h"
#include "support/headless/DialogHarness.h"
#include "support/sound/SoundFixture.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <set>

namespace soak {
namespace {

using testing_support::Host;

constexpr int kRate = 44100;
constexpr const char* kCannotOpen = "Waveファイルが開けません。ENSO 関数より";

// The user and the account: acts on the dialog, and after each act checks that the player
// started the song that the act means, at the right place, with the timeline set to it.
class SoakDriver {
public:
    SoakDriver(const SoakOptions& options, const std::filesystem::path& folder,
               testing_support::DialogHarness& harness, mm::mci::MciInterpreter& mci,
               mm::audio::FastSink& sink, ObservedMci& observed)
        : m_options(options), m_folder(folder), m_harness(harness), m_mci(mci), m_sink(sink),
          m_observed(observed), m_random(options.seed) {
        m_lists[0] = makeSoakSongs(folder);
        m_lists[1] = reordered(m_lists[0]);
        writeSoakList(folder / "uta.uta", m_lists[0]);
        writeSoakList(folder / "utb.uta", m_lists[1]);
    }

    void run(Host& host, CPlayerDialog& dialog);
    const SoakFigures& figures() const { return m_figures; }

private:
    const SoakList& list() const { return m_lists[m_listIndex]; }
    int songs() const { return static_cast<int>(list().size()); }
    std::int32_t secondsBefore(int song) const;
    std::int32_t total() const { return secondsBefore(songs() + 1); }
    bool stopped() const { return ::testing::Test::HasFailure(); }

    void playRound();
    void playFor(std::size_t frames);
    void act();
    void seek();
    void pauseAndResume();
    void doubleClick();
    void skip();
    void reload();

    // The song a completion (or PLAY) starts next, if any is left.
    void expectNextSong();
    // Song `song` opened at `offset` seconds, the timeline at one of `elapsed`, and the song
    // shown. After a double-click the seek thumb's repaint (if it moves) shows the song under
    // the thumb, whose range starts at 1: for the first song that is second 1.
    enum class Shown { Started, UnderThumb };
    void expectStart(int song, std::int32_t offset, std::set<std::int32_t> elapsed,
                     Shown shown = Shown::Started);
    // The song that holds the second on the timeline.
    int songAt(std::int32_t second) const;
    void expectNoStart();
    // The play running before an act that ends it was told it was aborted.
    std::optional<std::size_t> cutCurrent();
    void expectCut(std::optional<std::size_t> cut);
    void expectNoDeviceOpen();
    void handle(const std::vector<ObservedMci::Completion>& completions);

    const SoakOptions& m_options;
    std::filesystem::path m_folder;
    testing_support::DialogHarness& m_harness;
    mm::mci::MciInterpreter& m_mci;
    mm::audio::FastSink& m_sink;
    ObservedMci& m_observed;
    std::mt19937 m_random;
    Host* m_host = nullptr;
    CPlayerDialog* m_dialog = nullptr;

    SoakList m_lists[2];
    int m_listIndex = 0;
    // The model of the player: the song that comes next, the play running, pause.
    int m_next = 1;
    std::optional<std::size_t> m_current;
    bool m_paused = false;
    bool m_roundOver = false;
    std::size_t m_boxes = 0;
    int m_acts = 0;
    std::string m_lastAct; // for the messages of failures
    SoakFigures m_figures;
};

std::int32_t SoakDriver::secondsBefore(int song) const {
    std::int32_t sum = 0;
    for (int index = 1; index < song && index <= songs(); ++index)
        sum += list()[static_cast<std::size_t>(index - 1)].seconds;
    return sum;
}

int SoakDriver::songAt(std::int32_t second) const {
    int song = 1;
    while (song < songs() && second >= secondsBefore(song + 1))
        ++song;
    return song;
}

void SoakDriver::run(Host& host, CPlayerDialog& dialog) {
    m_host = &host;
    m_dialog = &dialog;
    const double target = m_options.audioHours * 3600;
    // The first round: the default list, then PLAY.
    host.click(res::IDC_DEFAULT_LIST);
    host.click(res::IDC_PLAY);
    expectNextSong();
    while (!stopped() &&
           (m_figures.audioSeconds < target || m_figures.rounds < m_options.minRounds)) {
        playRound();
        if (stopped())
            return;
        ++m_figures.rounds;
        expectNoDeviceOpen();
        // The headless window system's account of what was shown would grow round by round;
        // what is measured is the player's memory.
        m_harness.log.clear();
        m_harness.windows.clearRecords();
        m_boxes = 0;
        if (m_figures.rounds == m_options.warmupRounds)
            m_figures.afterWarmup = memoryUse();
        // The next round: the other list, through the file dialog.
        if (m_figures.audioSeconds < target || m_figures.rounds < m_options.minRounds)
            reload();
    }
    m_figures.atEnd = memoryUse();
}

void SoakDriver::playRound() {
    m_roundOver = false;
    std::uniform_int_distribution<std::size_t> stretch(kRate / 5, kRate);
    std::uniform_int_distribution<int> percent(0, 99);
    while (!m_roundOver && !stopped()) {
        if (m_current && percent(m_random) < m_options.actionPercent)
            act();
        else
            playFor(stretch(m_random));
    }
}

void SoakDriver::playFor(std::size_t frames) {
    auto rendered = m_sink.advance(frames);
    m_figures.audioSeconds += static_cast<double>(rendered) / kRate;
    auto completions = m_observed.takeCompletions();
    m_host->processPending();
    handle(completions);
    m_host->advanceClock(std::chrono::milliseconds(rendered * 1000 / kRate));
    if (!m_current && !m_roundOver)
        ADD_FAILURE() << "nothing plays, yet the list has not ended (next song " << m_next << ")";
}

void SoakDriver::handle(const std::vector<ObservedMci::Completion>& completions) {
    ASSERT_LE(completions.size(), 1u) << "several completions from one stretch of playback";
    if (completions.empty()) {
        expectNoStart();
        return;
    }
    const auto& done = completions.front();
    ASSERT_EQ(done.code, mm::MCI_NOTIFY_SUCCESSFUL);
    ASSERT_EQ(std::optional<std::size_t>(done.play), m_current) << "a play ended that was not on";
    ++m_figures.completed;
    m_lastAct = "end of a song";
    m_current.reset();
    expectNextSong();
}

void SoakDriver::act() {
    // The first five acts are one of each kind, whatever the seed; then chance decides.
    static constexpr int kFirstActs[] = {10, 50, 70, 90, 99};
    std::uniform_int_distribution<int> choice(0, 99);
    int chosen = m_acts < 5 ? kFirstActs[m_acts] : choice(m_random);
    ++m_acts;
    if (chosen < 40)
        seek();
    else if (chosen < 60)
        pauseAndResume();
    else if (chosen < 80)
        doubleClick();
    else if (chosen < 93)
        skip();
    else
        reload();
}

void SoakDriver::seek() {
    // Somewhere within half a minute of where the timeline is, so that each round still plays
    // most of the list.
    int thumb = m_host->control(res::IDC_SEEK).trackbar.position;
    std::uniform_int_distribution<std::int32_t> second(
        std::max(1, m_dialog->m_nElapsedSec - 30),
        std::min(total() - 1, m_dialog->m_nElapsedSec + 30));
    std::int32_t to = second(m_random);
    if (to == thumb)
        to = to == 1 ? 2 : to - 1; // a drag moves the thumb
    auto cut = cutCurrent();
    m_lastAct = "seek to " + std::to_string(to);
    m_host->drag(res::IDC_SEEK, to);
    m_host->release(res::IDC_SEEK);
    ++m_figures.seeks;
    expectCut(cut);
    int song = songAt(to);
    m_next = song + 1;
    expectStart(song, to - secondsBefore(song), {to});
}

void SoakDriver::pauseAndResume() {
    // Once the timeline's count has reached the total, PAUSE is disabled until the next start.
    if (!m_host->control(res::IDC_PAUSE).enabled) {
        playFor(kRate / 10);
        return;
    }
    std::string mode;
    m_host->click(res::IDC_PAUSE);
    m_mci.sendString("status WaveFile mode", mode, nullptr);
    EXPECT_EQ(mode, "paused");
    std::uniform_int_distribution<std::size_t> stretch(kRate / 20, kRate / 2);
    m_sink.advance(stretch(m_random)); // silence: nothing may end while paused
    EXPECT_TRUE(m_observed.takeCompletions().empty()) << "a paused song ended";
    m_host->click(res::IDC_PAUSE);
    m_mci.sendString("status WaveFile mode", mode, nullptr);
    EXPECT_EQ(mode, "playing");
    expectNoStart();
    ++m_figures.pauses;
}

void SoakDriver::doubleClick() {
    // A line near the one selected, so that each round still plays most of the list.
    int selected = m_dialog->m_listSongs.currentSelection();
    std::uniform_int_distribution<int> line(std::max(0, selected - 4),
                                            std::min(songs() - 1, selected + 4));
    int index = line(m_random);
    auto cut = cutCurrent();
    m_lastAct = "double-click on line " + std::to_string(index);
    m_host->doubleClick(res::IDC_SONG_LIST, index);
    ++m_figures.doubleClicks;
    expectCut(cut);
    int song = index + 1;
    m_next = song + 1;
    // The repaint of the seek thumb, whose range starts at 1, may move the count off 0.
    std::set<std::int32_t> elapsed{secondsBefore(song)};
    if (secondsBefore(song) == 0)
        elapsed.insert(1);
    expectStart(song, 0, elapsed, Shown::UnderThumb);
}

void SoakDriver::skip() {
    auto cut = cutCurrent();
    m_lastAct = "PLAY";
    m_host->click(res::IDC_PLAY);
    ++m_figures.skips;
    expectCut(cut);
    expectNextSong();
}

void SoakDriver::reload() {
    auto cut = cutCurrent();
    m_lastAct = "reload";
    m_listIndex = 1 - m_listIndex;
    m_harness.windows.queueFileAnswer((m_folder / (m_listIndex ? "utb.uta" : "uta.uta")).string());
    m_host->click(res::IDC_OTHER_LIST);
    ++m_figures.reloads;
    expectCut(cut);
    m_roundOver = false;
    m_next = 1;
    expectNextSong();
}

std::optional<std::size_t> SoakDriver::cutCurrent() {
    return std::exchange(m_current, std::nullopt);
}

void SoakDriver::expectCut(std::optional<std::size_t> cut) {
    auto completions = m_observed.takeCompletions();
    if (!cut) {
        EXPECT_TRUE(completions.empty());
        return;
    }
    ASSERT_EQ(completions.size(), 1u) << "the play cut short was not told exactly once";
    EXPECT_EQ(completions.front().play, *cut);
    EXPECT_EQ(completions.front().code, mm::MCI_NOTIFY_ABORTED);
    ++m_figures.aborted;
}

void SoakDriver::expectNextSong() {
    int song = m_next;
    if (song > songs()) {
        expectNoStart();
        m_roundOver = true;
        return;
    }
    m_next = song + 1;
    expectStart(song, 0, {secondsBefore(song)});
}

void SoakDriver::expectNoStart() {
    auto starts = m_observed.takeStarts();
    EXPECT_TRUE(starts.empty()) << "the player opened " << starts.front().name << " unasked";
}

void SoakDriver::expectStart(int song, std::int32_t offset, std::set<std::int32_t> elapsed,
                             Shown shown) {
    const SoakSong& expected = list()[static_cast<std::size_t>(song - 1)];
    SCOPED_TRACE("after " + m_lastAct);
    auto starts = m_observed.takeStarts();
    ASSERT_EQ(starts.size(), 1u) << "song " << song << " (" << expected.name << ")";
    const auto& start = starts.front();
    ASSERT_EQ(start.name, expected.name) << "song " << song;
    if (expected.fails) {
        ASSERT_FALSE(start.opened) << expected.name << " opened";
        ++m_figures.failedOpens;
        const auto& boxes = m_harness.windows.boxes();
        ASSERT_EQ(boxes.size(), m_boxes + 1) << "no box for " << expected.name;
        EXPECT_EQ(boxes.back().request.text, kCannotOpen);
        m_boxes = boxes.size();
        // The failed open paused the player (or, when it was paused, resumed it): the user
        // presses REPLAY if need be, then PLAY for the next song. The seek thumb's repaint as it
        // is disabled has set the displays back to the second it shows, so they are not checked.
        m_paused = !m_paused;
        if (m_paused) {
            m_host->click(res::IDC_PAUSE);
            m_paused = false;
        }
        m_host->click(res::IDC_PLAY);
        m_lastAct = "PLAY after " + expected.name + " failed";
        EXPECT_TRUE(m_observed.takeCompletions().empty());
        expectNextSong();
        return;
    }
    ASSERT_TRUE(start.opened) << expected.name << " did not open";
    if (shown == Shown::Started) {
        EXPECT_EQ(m_dialog->m_listSongs.currentSelection(), song - 1);
        EXPECT_EQ(m_host->control(res::IDC_SONG_NAME).text, expected.name);
    } else {
        EXPECT_EQ(m_dialog->m_listSongs.currentSelection(), songAt(m_dialog->m_nElapsedSec) - 1);
    }
    EXPECT_EQ(start.seekMs, std::int64_t{offset} * 1000) << expected.name;
    EXPECT_TRUE(elapsed.count(m_dialog->m_nElapsedSec))
        << expected.name << ": the timeline is at " << m_dialog->m_nElapsedSec << ", not at "
        << *elapsed.begin();
    m_current = start.play;
    ++m_figures.songsStarted;
}

void SoakDriver::expectNoDeviceOpen() {
    EXPECT_EQ(m_mci.openDevices(), 0u);
    std::string mode;
    EXPECT_EQ(m_mci.sendString("status WaveFile mode", mode, nullptr),
              mm::MCIERR_INVALID_DEVICE_NAME);
    EXPECT_EQ(m_observed.playsWaiting(), 0u);
}

std::unique_ptr<mm::audio::FastSink> makeSink(mm::audio::FastSink*& keep) {
    auto sink = std::make_unique<mm::audio::FastSink>(mm::audio::FastSink::Options{});
    keep = sink.get();
    return sink;
}

} // namespace

SoakFigures runSoak(const SoakOptions& options) {
    auto began = std::chrono::steady_clock::now();
    testing_support::TempDirectory folder;
    testing_support::ScopedWorkingDirectory inFolder(folder.path());
    mm::audio::FastSink* sink = nullptr;
    mm::mci::MciInterpreter mci(makeSink(sink));
    ObservedMci observed(mci);
    SoakFigures figures;
    {
        testing_support::DialogHarness harness;
        services::ScopedServices installed(harness.servicesWithMci(observed));
        SoakDriver driver(options, folder.path(), harness, mci, *sink, observed);
        harness.runPlayer({[&](Host& host, CPlayerDialog& dialog) { driver.run(host, dialog); }});
        figures = driver.figures();
    }
    // The dialog has gone: it closed its device, and the last play was told it was aborted.
    EXPECT_EQ(mci.openDevices(), 0u);
    EXPECT_EQ(observed.playsWaiting(), 0u);
    EXPECT_EQ(observed.repeated(), 0u) << "plays told more than once that they ended";
    for (const auto& completion : observed.takeCompletions()) {
        EXPECT_EQ(completion.code, mm::MCI_NOTIFY_ABORTED);
        ++figures.aborted;
    }
    EXPECT_EQ(figures.completed + figures.aborted, observed.playsStarted());
    figures.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    return figures;
}

std::string describe(const SoakFigures& figures) {
    char text[512];
    std::snprintf(text, sizeof text,
                  "%.2f hours of audio in %d rounds, %.0f s of wall time; %zu songs started, %zu "
                  "played to the end, %zu cut short, %zu failed to open; %d seeks, %d pauses, %d "
                  "double-clicks, %d PLAY skips, %d reloads; heap %.3f MB after warm-up, %.3f MB "
                  "at the end; resident %.1f MB after warm-up, %.1f MB at the end, peak %.1f MB",
                  figures.audioSeconds / 3600, figures.rounds, figures.wallSeconds,
                  figures.songsStarted, figures.completed, figures.aborted, figures.failedOpens,
                  figures.seeks, figures.pauses, figures.doubleClicks, figures.skips,
                  figures.reloads, static_cast<double>(figures.afterWarmup.heapBytes) / 1e6,
                  static_cast<double>(figures.atEnd.heapBytes) / 1e6,
                  static_cast<double>(figures.afterWarmup.residentKb) / 1024,
                  static_cast<double>(figures.atEnd.residentKb) / 1024,
                  static_cast<double>(figures.atEnd.peakResidentKb) / 1024);
    return text;
}

} // namespace soak
