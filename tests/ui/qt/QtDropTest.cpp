// SPDX-License-Identifier: GPL-3.0-or-later
#include "res/Resources.h"
#include "support/ScopedProcessState.h"
#include "support/SongListText.h"
#include "support/TempDirectory.h"
#include "support/qt/QtHarness.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

using namespace qt_testing;

namespace {

namespace fs = std::filesystem;
using testing_support::record;
using testing_support::ScopedWorkingDirectory;
using testing_support::TempDirectory;

// Drags one local file over the dialog's window as the desktop does (synthesized events sent to
// the window; no real drag can be driven on the offscreen platform). Returns whether the window
// took the drag; when it did and `drop` is set, drops it there.
bool dragOnto(QtHarness::Host& host, const QMimeData& data, bool drop) {
    QPoint at = host.window().rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    enter.setAccepted(false);
    QCoreApplication::sendEvent(&host.window(), &enter);
    if (!enter.isAccepted())
        return false;
    if (drop) {
        QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        dropped.setAccepted(false);
        QCoreApplication::sendEvent(&host.window(), &dropped);
        return dropped.isAccepted();
    }
    return true;
}

bool dragOnto(QtHarness::Host& host, const fs::path& file, bool drop) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QFile::decodeName(file.c_str()))});
    return dragOnto(host, data, drop);
}

void click(QtHarness::Host& host, int button) {
    qobject_cast<QPushButton*>(host.controlWidget(button))->click();
}

bool opened(const QtHarness& harness, const std::string& command) {
    auto calls = harness.mci.calls();
    return std::any_of(calls.begin(), calls.end(),
                       [&](const auto& call) { return call.command == command; });
}

// Started elsewhere, a list dropped on the window loads and plays from its folder, as one chosen
// with "他の utaファイル" would; a file of another kind is refused.
TEST(QtDrop, AListDroppedOnTheWindowPlaysFromItsFolder) {
    TempDirectory lists;
    TempDirectory start;
    ScopedWorkingDirectory inStart(start.path());
    lists.write("haru.wav", "");
    auto list = lists.write("list.uta", record(1, "haru.wav", 5));
    auto notes = lists.write("notes.txt", "");
    QtHarness harness;
    bool notesTaken = true, listTaken = false, playing = false;
    harness.runPlayer({
        [&](QtHarness::Host& host, ObservedPlayer&) {
            notesTaken = dragOnto(host, notes, true);
            listTaken = dragOnto(host, list, true);
        },
        [&](QtHarness::Host&, ObservedPlayer&) {
            playing = waitUntil(
                [&] { return opened(harness, "open haru.wav type waveaudio alias WaveFile"); });
        },
    });
    EXPECT_FALSE(harness.timedOut);
    EXPECT_FALSE(notesTaken);
    EXPECT_TRUE(listTaken);
    EXPECT_TRUE(playing);
    EXPECT_TRUE(harness.boxes.empty());
    EXPECT_EQ(fs::canonical(fs::current_path()), fs::canonical(lists.path()));
}

// A file manager's drag carries the name's bytes percent-encoded in its URI list. A list whose
// folder and name are not UTF-8 (CP932, copied from a Windows disk) opens from a drop as it does
// from the command line, by those very bytes.
TEST(QtDrop, AListNamedInCp932OpensByItsBytes) {
    TempDirectory lists;
    TempDirectory start;
    ScopedWorkingDirectory inStart(start.path());
    const std::string folder = "\x8b\xc8";                   // 曲
    const std::string name = "\x83\x8a\x83\x58\x83\x67.uta"; // リスト.uta
    fs::create_directory(lists.path() / folder);
    lists.write(folder + "/haru.wav", "");
    fs::path list = lists.write(folder + "/" + name, record(1, "haru.wav", 5));
    QByteArray encoded = QByteArray::fromStdString(list.string()).toPercentEncoding("/");
    QMimeData data;
    data.setData(QStringLiteral("text/uri-list"), "file://" + encoded + "\r\n");
    ASSERT_EQ(data.urls().size(), 1);
    // The same path on another host is not this file.
    QMimeData remote;
    remote.setData(QStringLiteral("text/uri-list"), "file://elsewhere" + encoded + "\r\n");
    QtHarness harness;
    bool taken = false, remoteTaken = true, playing = false;
    harness.runPlayer({
        [&](QtHarness::Host& host, ObservedPlayer&) {
            remoteTaken = dragOnto(host, remote, true);
            taken = dragOnto(host, data, true);
        },
        [&](QtHarness::Host&, ObservedPlayer&) {
            playing = waitUntil(
                [&] { return opened(harness, "open haru.wav type waveaudio alias WaveFile"); });
        },
    });
    EXPECT_FALSE(harness.timedOut);
    EXPECT_FALSE(remoteTaken);
    EXPECT_TRUE(taken);
    EXPECT_TRUE(playing);
    EXPECT_TRUE(harness.boxes.empty()) << "the list was not found by its name";
    EXPECT_EQ(fs::canonical(fs::current_path()), fs::canonical(lists.path() / folder));
}

// While the song is paused, "他の utaファイル" is disabled, and the window refuses a list dragged
// over it; once playing again it takes one.
TEST(QtDrop, WhilePausedADraggedListIsRefused) {
    TempDirectory lists;
    ScopedWorkingDirectory inLists(lists.path());
    lists.write("haru.wav", "");
    lists.write("uta.uta", record(1, "haru.wav", 5));
    auto other = lists.write("other.uta", record(1, "haru.wav", 5));
    QtHarness harness;
    bool takenWhilePaused = true, takenWhilePlaying = false;
    harness.runPlayer({
        [&](QtHarness::Host& host, ObservedPlayer&) {
            click(host, res::IDC_DEFAULT_LIST);
            click(host, res::IDC_PLAY);
        },
        [&](QtHarness::Host& host, ObservedPlayer&) { click(host, res::IDC_PAUSE); },
        [&](QtHarness::Host& host, ObservedPlayer&) {
            ASSERT_FALSE(host.isEnabled(res::IDC_OTHER_LIST));
            takenWhilePaused = dragOnto(host, other, false);
            click(host, res::IDC_PAUSE);
        },
        [&](QtHarness::Host& host, ObservedPlayer&) {
            takenWhilePlaying = dragOnto(host, other, false);
        },
    });
    EXPECT_FALSE(harness.timedOut);
    EXPECT_FALSE(takenWhilePaused);
    EXPECT_TRUE(takenWhilePlaying);
}

} // namespace
