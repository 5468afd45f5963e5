// SPDX-License-Identifier: GPL-3.0-or-later
#include "mpris/MprisService.h"

#include "media/MediaObserver.h"
#include "mpris/FileUri.h"
#include "mpris/MprisProperties.h"
#include "res/Resources.h"
#include "support/BackgroundProcess.h"
#include "support/ScopedProcessState.h"
#include "support/SongListText.h"
#include "support/TempDirectory.h"
#include "support/headless/DialogHarness.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing_support::Host;

// The two spaces are part of the command. ElementsAre compares whole strings, so a tidied constant
// would no longer match.
const std::string kStop = "stop  WaveFile";
const std::string kClose = "close WaveFile";
const std::string kPlay = "play WaveFile notify";
// The device type in the command follows the song's extension: waveaudio for wav, mpegvideo for
// mp3, sequencer for mid. The file name stays relative, so the working directory decides which
// file is meant.
const std::string kOpenA = "open a.wav type waveaudio alias WaveFile";
const std::string kOpenB = "open b.mp3 type mpegvideo alias WaveFile";
const std::string kOpenC = "open c.mid type sequencer alias WaveFile";

// What a client of the bus hears from the player.
class SignalRecorder : public QObject {
    Q_OBJECT
public:
    // One map for each recorded PropertiesChanged signal, in order of arrival, holding just the
    // properties that signal carried. Tests clear it before a step and then look at the last
    // entry.
    std::vector<QVariantMap> changes;
    std::vector<qlonglong> seeks;

public slots:
    // The signal is shared by the object's interfaces and names the one it speaks for in its first
    // argument, so changes of the root interface are filtered out here. The unnamed list holds the
    // properties that were invalidated without a value.
    void propertiesChanged(const QString& interface, const QVariantMap& changed,
                           const QStringList&) {
        if (interface == mpris::kPlayerInterface)
            changes.push_back(changed);
    }
    // Positions are in microseconds, as elsewhere in MPRIS, so 5 seconds arrive as 5000000.
    void seeked(qlonglong position) { seeks.push_back(position); }
};

// Lets Qt's loop run (it hands the service the bus's calls) until the condition holds; false
// when the deadline passed first.
bool pumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds deadline = 10s) {
    auto end = std::chrono::steady_clock::now() + deadline;
    // The condition is tested before the clock, so one that already holds succeeds without an
    // event being processed, even with a deadline of zero.
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        // Without WaitForMoreEvents this returns as soon as nothing is pending; the 20
        // milliseconds only cap a busy round, so that the deadline is looked at again.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// The player dialog on the headless backend, published by the service on a private session bus,
// and a client of its own on that bus that calls it as playerctl or the desktop shell would.
class MprisServiceTest : public ::testing::Test {
protected:
    // QCoreApplication keeps references to argc and argv for its whole life, so they are static
    // and not locals of this function.
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "test_mpris";
        static char* argv[] = {name, nullptr};
        s_application = std::make_unique<QCoreApplication>(argc, argv);
    }
    // Qt allows one application object at a time, and the last test in this file creates its own,
    // so this one has to be gone when the suite ends.
    static void TearDownTestSuite() { s_application.reset(); }

    // The order matters: the service is published first, because busName() is what the client then
    // subscribes to, and the observer is set before a test can start the player.
    void SetUp() override {
        ASSERT_FALSE(bus.address().empty());
        auto address = QString::fromStdString(bus.address());
        // Player and client get separate named connections, so that calls and signals between them
        // really travel over the bus.
        playerConnection = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(address, QStringLiteral("player")));
        clientConnection = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(address, QStringLiteral("client")));
        ASSERT_TRUE(clientConnection->isConnected());
        QString error;
        ASSERT_TRUE(service.publish(*playerConnection, error)) << error.toStdString();
        media::setMediaObserver(&service);
        auto name = service.busName();
        ASSERT_TRUE(clientConnection->connect(
            name, mpris::kObjectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
            QStringLiteral("PropertiesChanged"), &recorder,
            SLOT(propertiesChanged(QString, QVariantMap, QStringList))));
        ASSERT_TRUE(clientConnection->connect(name, mpris::kObjectPath, mpris::kPlayerInterface,
                                              QStringLiteral("Seeked"), &recorder,
                                              SLOT(seeked(qlonglong))));
        // Lengths of 10, 20 and 30 seconds put song 2 at seconds 10 to 30 of the list and its end
        // at 60, which the position checks below rely on. The songs are empty files, since the
        // tests compare commands and not sound.
        std::string list = testing_support::record(1, "a.wav", 10) +
                           testing_support::record(2, "b.mp3", 20) +
                           testing_support::record(3, "c.mid", 30);
        directory.write("uta.uta", list);
        for (const char* song : {"a.wav", "b.mp3", "c.mid"})
            directory.write(song, "");
    }

    // The observer is a plain pointer to a member of this fixture, so it is cleared before the
    // fixture goes away. The connection names are freed as well: connectToBus returns an existing
    // connection of the same name, and the next test would otherwise stay on this test's bus.
    void TearDown() override {
        media::setMediaObserver(nullptr);
        playerConnection.reset();
        clientConnection.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("player"));
        QDBusConnection::disconnectFromBus(QStringLiteral("client"));
    }

    // Calls a method of the player's interface and waits for the answer; then lets the window
    // take what was posted to it, as its idle loop would.
    QDBusMessage call(Host& host, const QString& member, const QVariantList& arguments = {},
                      const QString& interface = mpris::kPlayerInterface) {
        auto message = QDBusMessage::createMethodCall(service.busName(), mpris::kObjectPath,
                                                      interface, member);
        message.setArguments(arguments);
        // The 5 second limit is shorter than the 10 seconds of pumpUntil, so a call nobody answers
        // ends as an error reply that the test can report.
        QDBusPendingCall pending = clientConnection->asyncCall(message, 5000);
        EXPECT_TRUE(pumpUntil([&] { return pending.isFinished(); }))
            << member.toStdString() << " got no answer";
        // The service queued the request for the window's thread before it answered.
        QCoreApplication::processEvents();
        host.processPending();
        // Signals sent while the window acted reach the client through the bus.
        settle();
        // Error replies are returned like any other, so that tests can check their names; only a
        // missing answer fails here.
        return pending.reply();
    }

    QVariant property(Host& host, const QString& name,
                      const QString& interface = mpris::kPlayerInterface) {
        // This goes through call(), so reading a property also lets the window work off its
        // messages and delivers signals under way.
        auto reply = call(host, QStringLiteral("Get"), {interface, name},
                          QStringLiteral("org.freedesktop.DBus.Properties"));
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        // An error reply can come without arguments, and constFirst() on an empty list is
        // undefined. The caller gets an invalid QVariant, which then fails its comparison.
        if (reply.arguments().isEmpty())
            return {};
        // Get answers with a variant, which Qt wraps in QDBusVariant, so the value has to be
        // unwrapped once more.
        return reply.arguments().constFirst().value<QDBusVariant>().variant();
    }

    QVariantMap metadata(Host& host) {
        // A nested dictionary arrives as a QDBusArgument that is still to be read, and a plain
        // toMap() would yield an empty map.
        return qdbus_cast<QVariantMap>(property(host, QStringLiteral("Metadata")));
    }

    // A ping through the bus and back: everything the service sent before it has arrived.
    void settle() {
        auto ping = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId"));
        // The order of the two pings matters. The bus keeps one sender's messages in order, so
        // once the player's ping is answered its earlier signals have been routed; the client's
        // ping then comes back behind those signals on the client's own connection.
        QDBusPendingCall player = playerConnection->asyncCall(ping, 5000);
        EXPECT_TRUE(pumpUntil([&] { return player.isFinished(); }));
        QDBusPendingCall client = clientConnection->asyncCall(ping, 5000);
        EXPECT_TRUE(pumpUntil([&] { return client.isFinished(); }));
        // The signals may have been received but not yet handed to the recorder's slots, which run
        // from the event loop.
        QCoreApplication::processEvents();
    }

    // Taking the commands also clears them, so each check sees only what happened since the last
    // one. Tests also call this just to drop the commands of their preparation.
    std::vector<std::string> takeCommands() {
        auto commands = harness.mci.commands();
        harness.mci.clear();
        return commands;
    }

    static inline std::unique_ptr<QCoreApplication> s_application;

    // Members are built in this order and destroyed in reverse. The directory has to precede
    // inDirectory, which takes its path, and the counters and openList have to precede the
    // service, whose callbacks use them.
    testing_support::PrivateSessionBus bus;
    testing_support::TempDirectory directory;
    testing_support::ScopedWorkingDirectory inDirectory{directory.path()};
    testing_support::DialogHarness harness;
    int raised = 0;
    std::thread::id raisedOn;
    // What the window does with a list given by OpenUri; unset, it takes none.
    std::function<bool(const std::string&)> openList;
    // The first callback notes the thread it runs on, so that a test can show that Raise arrives
    // on the window's thread. The second tests openList before calling it, since calling an empty
    // std::function throws; false tells the service that the list was not taken.
    mpris::MprisService service{
        [this] {
            ++raised;
            raisedOn = std::this_thread::get_id();
        },
        [this](const std::string& path) { return openList && openList(path); }};
    SignalRecorder recorder;
    std::unique_ptr<QDBusConnection> playerConnection;
    std::unique_ptr<QDBusConnection> clientConnection;
};

// Seek and SetPosition take 64-bit integers. A plain int in the argument list would travel as a
// 32-bit one, with a different D-Bus signature.
QVariant qlong(qlonglong value) {
    return QVariant::fromValue(value);
}

// Track ids are object paths on the bus, a type of their own, so a string with the same text would
// not do.
QVariant track(int song) {
    return QVariant::fromValue(QDBusObjectPath(mpris::trackId(song)));
}

// One long session in which each step starts from the state the last one left, so a step cannot be
// moved or dropped without changing the numbers after it.
TEST_F(MprisServiceTest, MethodsActAsTheUserWouldAndThePropertiesFollow) {
    harness.runPlayer({[&](Host& host, CPlayerDialog&) {
        EXPECT_EQ(property(host, QStringLiteral("PlaybackStatus")), QStringLiteral("Stopped"));
        EXPECT_EQ(metadata(host).value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>(),
                  QDBusObjectPath(QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack")));
        // Nothing to play yet: PLAY is disabled, so PlayPause does nothing.
        call(host, QStringLiteral("PlayPause"));
        EXPECT_THAT(takeCommands(), IsEmpty());

        host.click(res::IDC_DEFAULT_LIST); // the default list, uta.uta
        // Drops whatever the click sent, so that the check after PlayPause starts from nothing.
        takeCommands();
        EXPECT_EQ(property(host, QStringLiteral("CanPlay")), true);
        EXPECT_EQ(property(host, QStringLiteral("CanPause")), false);

        // Stopped: PlayPause is PLAY, which starts song 1.
        recorder.changes.clear();
        call(host, QStringLiteral("PlayPause"));
        EXPECT_THAT(takeCommands(),
                    ElementsAre(kStop, kClose, kOpenA, "seek WaveFile to 0", kPlay));
        EXPECT_EQ(property(host, QStringLiteral("PlaybackStatus")), QStringLiteral("Playing"));
        ASSERT_FALSE(recorder.changes.empty());
        // Only the last signal is examined, since one action may be announced in more than one.
        EXPECT_EQ(recorder.changes.back().value(QStringLiteral("PlaybackStatus")),
                  QStringLiteral("Playing"));
        auto data = metadata(host);
        EXPECT_EQ(data.value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>(),
                  QDBusObjectPath(mpris::trackId(1)));
        EXPECT_EQ(data.value(QStringLiteral("xesam:title")), QStringLiteral("a.wav"));
        // The record says 10 seconds; the bus wants microseconds, hence 10000000.
        EXPECT_EQ(data.value(QStringLiteral("mpris:length")), qlong(10'000'000));

        // Each tick is one second of playback, so three of them make a position of 3000000
        // microseconds. No real time passes.
        host.tick();
        host.tick();
        host.tick();
        EXPECT_EQ(property(host, QStringLiteral("Position")), qlong(3'000'000));

        // Next: the list's double-click on song 2.
        recorder.changes.clear();
        call(host, QStringLiteral("Next"));
        EXPECT_THAT(takeCommands(),
                    ElementsAre(kStop, kClose, kOpenB, "seek WaveFile to 0", kPlay));
        // The position counts from the start of the current song, not of the list: it is 0 here
        // although song 2 begins at second 10.
        EXPECT_EQ(property(host, QStringLiteral("Position")), qlong(0));
        data = metadata(host);
        EXPECT_EQ(data.value(QStringLiteral("xesam:title")), QStringLiteral("b.mp3"));
        EXPECT_EQ(data.value(QStringLiteral("mpris:length")), qlong(20'000'000));
        ASSERT_FALSE(recorder.changes.empty());
        auto told =
            qdbus_cast<QVariantMap>(recorder.changes.back().value(QStringLiteral("Metadata")));
        EXPECT_EQ(told.value(QStringLiteral("xesam:title")), QStringLiteral("b.mp3"));

        // Seek: the seek trackbar dragged 5 seconds on and released.
        call(host, QStringLiteral("Seek"), {qlong(5'400'000)});
        // Seek is relative. From position 0, 5400000 microseconds is 5.4 seconds, and the player
        // moves in whole seconds, so the command says 5000 milliseconds.
        EXPECT_THAT(takeCommands(),
                    ElementsAre(kStop, kClose, kOpenB, "seek WaveFile to 5000", kPlay));
        EXPECT_EQ(property(host, QStringLiteral("Position")), qlong(5'000'000));
        // Seeked reports the place actually reached, 5 seconds, and not the 5.4 that were asked
        // for.
        EXPECT_THAT(recorder.seeks, ElementsAre(5'000'000));

        // SetPosition within the current song.
        call(host, QStringLiteral("SetPosition"), {track(2), qlong(12'000'000)});
        // SetPosition is absolute within the song: the result is 12 seconds, not 5 plus 12.
        EXPECT_THAT(takeCommands(),
                    ElementsAre(kStop, kClose, kOpenB, "seek WaveFile to 12000", kPlay));
        EXPECT_EQ(property(host, QStringLiteral("Position")), qlong(12'000'000));
        EXPECT_THAT(recorder.seeks, ElementsAre(5'000'000, 12'000'000));

        EXPECT_EQ(raised, 0);
        call(host, QStringLiteral("Raise"), {}, mpris::kRootInterface);
        EXPECT_EQ(raised, 1);
        EXPECT_EQ(raisedOn, std::this_thread::get_id()) << "the bus's calls come on the UI thread";
    }});
}

TEST_F(MprisServiceTest, WhatNoUserCouldDoDoesNothing) {
    harness.runPlayer({[&](Host& host, CPlayerDialog&) {
        host.click(res::IDC_DEFAULT_LIST);
        host.click(res::IDC_PLAY); // PLAY: song 1
        // The list's rows count from 0, so row 1 is song 2. That makes track(1) in the table below
        // the id of a song that is no longer current.
        host.doubleClick(res::IDC_SONG_LIST, 1);
        takeCommands();
        recorder.seeks.clear();
        struct Case {
            const char* what;
            QString member;
            QVariantList arguments;
        };
        // The rows share one session, which works because none of them may change anything: song 2
        // has to be playing still when the next row runs. The position past the song is 20 seconds
        // plus one microsecond, the smallest that has to be ignored.
        const Case cases[] = {
            {"a stale track id", QStringLiteral("SetPosition"), {track(1), qlong(3'000'000)}},
            {"a track id of no song",
             QStringLiteral("SetPosition"),
             {QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/example/Sorvanti/Song/99"))),
              qlong(3'000'000)}},
            {"a negative position", QStringLiteral("SetPosition"), {track(2), qlong(-1)}},
            {"a position past the song",
             QStringLiteral("SetPosition"),
             {track(2), qlong(20'000'001)}},
            {"Play while playing", QStringLiteral("Play"), {}},
            {"the wrong argument type", QStringLiteral("Seek"), {QStringLiteral("5")}},
        };
        for (const auto& row : cases) {
            call(host, row.member, row.arguments);
            EXPECT_THAT(takeCommands(), IsEmpty()) << row.what;
        }
        // An ignored request must not announce a jump either, or clients would move their own
        // position display.
        EXPECT_THAT(recorder.seeks, IsEmpty());
        EXPECT_EQ(property(host, QStringLiteral("PlaybackStatus")), QStringLiteral("Playing"));

        // Paused, the seek trackbar and PLAY are disabled: Seek, Play's PLAY and Pause do nothing.
        call(host, QStringLiteral("Pause"));
        EXPECT_THAT(takeCommands(), ElementsAre("pause WaveFile"));
        EXPECT_EQ(property(host, QStringLiteral("PlaybackStatus")), QStringLiteral("Paused"));
        EXPECT_EQ(property(host, QStringLiteral("CanSeek")), false);
        call(host, QStringLiteral("Seek"), {qlong(1'000'000)});
        call(host, QStringLiteral("Pause"));
        call(host, QStringLiteral("Stop"));
        // This covers the three calls above together: Seek, a second Pause, and Stop, which also
        // has no effect while paused.
        EXPECT_THAT(takeCommands(), IsEmpty());
        // Play while paused is REPLAY.
        call(host, QStringLiteral("Play"));
        // The single resume shows that the song goes on where it was; a fresh start would stop,
        // close, open and seek first.
        EXPECT_THAT(takeCommands(), ElementsAre("resume WaveFile"));
    }});
}

TEST_F(MprisServiceTest, SeeksBeforeTheStartAndPastTheEndStayInsideTheList) {
    harness.runPlayer({[&](Host& host, CPlayerDialog& dialog) {
        host.click(res::IDC_DEFAULT_LIST);
        host.click(res::IDC_PLAY);
        host.doubleClick(res::IDC_SONG_LIST, 1); // song 2, seconds 10 to 30 of the timeline
        takeCommands();
        // Before the song's start: its start.
        call(host, QStringLiteral("Seek"), {qlong(std::numeric_limits<qlonglong>::min())});
        // The offset is the lowest 64-bit value, and the next call uses the highest, so turning an
        // offset into a place in the list must not wrap round. The first has to land on the start
        // of song 2 and the second on the start of song 3.
        EXPECT_THAT(takeCommands(),
                    ElementsAre(kStop, kClose, kOpenB, "seek WaveFile to 0", kPlay));
        // Past its end: the next song from its start.
        call(host, QStringLiteral("Seek"), {qlong(std::numeric_limits<qlonglong>::max())});
        EXPECT_THAT(takeCommands(),
                    ElementsAre(kStop, kClose, kOpenC, "seek WaveFile to 0", kPlay));
        EXPECT_EQ(metadata(host).value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>(),
                  QDBusObjectPath(mpris::trackId(3)));
        EXPECT_EQ(property(host, QStringLiteral("CanGoNext")), false);
        // Past the last song's end: the end of the list, where playback stops.
        call(host, QStringLiteral("Seek"), {qlong(31'000'000)});
        // Only stop and close, with no open after them: song 3 is 30 seconds long, 31 lies past
        // its end, and no song follows.
        EXPECT_THAT(takeCommands(), ElementsAre(kStop, kClose));
        // The dialog counts seconds over the whole list, 10 + 20 + 30 = 60, while Seeked below
        // gives the place within song 3, 30 seconds.
        EXPECT_EQ(dialog.m_nElapsedSec, 60);
        EXPECT_EQ(property(host, QStringLiteral("PlaybackStatus")), QStringLiteral("Stopped"));
        EXPECT_EQ(recorder.seeks.back(), 30'000'000);
        // Back to song 2, and from song 1 there is no previous one.
        call(host, QStringLiteral("Previous"));
        // Playback had stopped at the end of song 3, and Previous still counts from there and
        // starts song 2.
        EXPECT_THAT(takeCommands(),
                    ElementsAre(kStop, kClose, kOpenB, "seek WaveFile to 0", kPlay));
        call(host, QStringLiteral("Previous"));
        takeCommands();
        EXPECT_EQ(property(host, QStringLiteral("CanGoPrevious")), false);
        call(host, QStringLiteral("Previous"));
        EXPECT_THAT(takeCommands(), IsEmpty());
    }});
}

// Methods the interfaces do not have are UnknownMethod; an interface the object does not have is
// UnknownInterface.
TEST_F(MprisServiceTest, UnknownMethodsAreNamedAsSuch) {
    harness.runPlayer({[&](Host& host, CPlayerDialog&) {
        struct Case {
            QString interface;
            QString member;
            QString error;
        };
        // The row with an empty interface also expects this error. D-Bus lets a caller leave the
        // interface out, and the member is then looked up by its name alone.
        const QString unknownMethod = QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod");
        const Case cases[] = {
            {mpris::kPlayerInterface, QStringLiteral("Rewind"), unknownMethod},
            {mpris::kRootInterface, QStringLiteral("Lower"), unknownMethod},
            {QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Delete"),
             unknownMethod},
            {QStringLiteral("org.freedesktop.DBus.Introspectable"), QStringLiteral("Explain"),
             unknownMethod},
            {QString(), QStringLiteral("Rewind"), unknownMethod},
            {QStringLiteral("org.example.Nothing"), QStringLiteral("Play"),
             QStringLiteral("org.freedesktop.DBus.Error.UnknownInterface")},
        };
        for (const auto& row : cases) {
            auto reply = call(host, row.member, {}, row.interface);
            EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage) << row.member.toStdString();
            EXPECT_EQ(reply.errorName(), row.error)
                << row.interface.toStdString() << " " << row.member.toStdString();
        }
        // The known ones still work, also without an interface named.
        EXPECT_EQ(call(host, QStringLiteral("Raise"), {}, QString()).type(),
                  QDBusMessage::ReplyMessage);
        // Exactly one: the Raise without an interface reached the window, and none of the refused
        // calls did.
        EXPECT_EQ(raised, 1);
    }});
}

TEST_F(MprisServiceTest, TheRootPropertiesOfferSongListFiles) {
    harness.runPlayer({[&](Host& host, CPlayerDialog&) {
        // A client reads these two lists to decide what it may pass to OpenUri, so they have to
        // agree with what OpenUri takes: it refuses http addresses and files that are not song
        // lists.
        EXPECT_EQ(property(host, QStringLiteral("SupportedUriSchemes"), mpris::kRootInterface),
                  QStringList{QStringLiteral("file")});
        EXPECT_EQ(property(host, QStringLiteral("SupportedMimeTypes"), mpris::kRootInterface),
                  QStringList{QStringLiteral("application/x-sorvanti-uta")});
    }});
}

// A plain TEST without the fixture, since the conversions need neither a bus nor a player.
TEST(MprisFileUri, NamesAreCarriedAsTheirBytes) {
    // "曲/リスト.uta" in CP932, which is not UTF-8, and a name with characters a URI reserves.
    const std::string cp932 = "/tmp/\x8b\xc8/\x83\x8a\x83\x58\x83\x67.uta";
    // Left unescaped, the # would begin a fragment, the ? a query, and the % would be read as the
    // start of an escape, so the path would not come back whole.
    const std::string reserved = "/tmp/a b#c?d%e;f.uta";
    for (const auto& path : {cp932, reserved, std::string("/tmp/\xe3\x81\x86\xe3\x81\x9f.uta")}) {
        QString uri = mpris::fileUri(path);
        EXPECT_TRUE(uri.startsWith(QStringLiteral("file:///tmp/"))) << uri.toStdString();
        QString why;
        EXPECT_EQ(mpris::pathOfFileUri(uri, why), path) << why.toStdString();
    }
    // Escaping works byte by byte. The second byte of some CP932 characters is a printable ASCII
    // letter, such as 0x58 and 0x67, and these stay as X and g between the escaped bytes.
    EXPECT_EQ(mpris::fileUri(cp932), QStringLiteral("file:///tmp/%8B%C8/%83%8A%83X%83g.uta"));
    // What other programs send: raw UTF-8, and localhost.
    QString why;
    // Characters that arrive unescaped are taken as their UTF-8 bytes, and localhost counts as
    // this machine, unlike another host name in the table below.
    EXPECT_EQ(mpris::pathOfFileUri(QStringLiteral("file://localhost/tmp/うた.uta"), why),
              "/tmp/\xe3\x81\x86\xe3\x81\x9f.uta");
    struct Refused {
        const char* uri;
        const char* why;
    };
    // Each row pairs a URI with a piece of the expected reason. Only that piece is looked for, so
    // the rest of the message can be reworded. The %00 row is refused because a path cannot
    // contain a NUL byte.
    for (const auto& [uri, reason] : {
             Refused{"http://example.org/a.uta", "http"},
             Refused{"file://elsewhere/tmp/a.uta", "another host"},
             Refused{"file:///tmp/a.uta?x=1", "query"},
             Refused{"file:///tmp/a.uta#top", "query or fragment"},
             Refused{"file:///tmp/a%00b.uta", "NUL"},
             Refused{"a.uta", "only file://"},
             Refused{"", "only file://"},
         }) {
        QString refused;
        EXPECT_EQ(mpris::pathOfFileUri(QString::fromUtf8(uri), refused), std::nullopt) << uri;
        EXPECT_TRUE(refused.contains(QString::fromUtf8(reason)))
            << uri << ": " << refused.toStdString();
    }
}

// OpenUri is the open button "他の utaファイル" with the file given: a song list, by its exact
// bytes, only while the button is enabled; anything else is refused with a D-Bus error.
TEST_F(MprisServiceTest, OpenUriOpensASongListAsTheOpenButtonWould) {
    // A folder and a list named in CP932, as copied from a Windows disk.
    const std::string folderName = "\x8b\xc8";                   // 曲
    const std::string listName = "\x83\x8a\x83\x58\x83\x67.uta"; // リスト.uta
    fs::create_directory(directory.path() / folderName);
    // The folder gets a c.mid of its own beside the one in the fixture's directory, so the working
    // directory decides which of the two is opened.
    directory.write(folderName + "/" + listName, testing_support::record(1, "c.mid", 30));
    directory.write(folderName + "/c.mid", "");
    const std::string list = (directory.path() / folderName / listName).string();
    std::vector<std::string> given;
    harness.runPlayer({[&](Host& host, CPlayerDialog&) {
        // Set in here because it needs the host. It notes the path before it looks at the button,
        // so that given shows whether the window was asked at all and not just whether it agreed.
        openList = [&](const std::string& path) {
            given.push_back(path);
            if (!host.isEnabled(res::IDC_OTHER_LIST))
                return false;
            host.openArgument(path);
            return true;
        };
        host.click(res::IDC_DEFAULT_LIST);
        host.click(res::IDC_PLAY); // playing song 1 of uta.uta
        takeCommands();

        auto reply = call(host, QStringLiteral("OpenUri"), {mpris::fileUri(list)});
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        EXPECT_THAT(given, ElementsAre(list));
        // Stop and close come twice before the new list's only song is opened, and playback starts
        // without a further press of PLAY.
        EXPECT_THAT(takeCommands(), ElementsAre(kStop, kClose, kStop, kClose,
                                                "open c.mid type sequencer alias WaveFile",
                                                "seek WaveFile to 0", kPlay));
        // The commands name songs by bare file name, so opening a list has to make its folder the
        // working directory.
        EXPECT_EQ(fs::current_path(), directory.path() / folderName);
        EXPECT_EQ(metadata(host).value(QStringLiteral("xesam:title")), QStringLiteral("c.mid"));

        struct Case {
            QString uri;
            QString error;
        };
        const QString notSupported = QStringLiteral("org.freedesktop.DBus.Error.NotSupported");
        // The three rows fail for different reasons: a scheme that is not file, an existing file
        // that is not a song list, and a name with no scheme at all.
        const Case cases[] = {
            {QStringLiteral("http://example.org/list.uta"), notSupported},
            {mpris::fileUri((directory.path() / "a.wav").string()), notSupported},
            {QStringLiteral("list.uta"), notSupported},
        };
        for (const auto& row : cases) {
            auto refused = call(host, QStringLiteral("OpenUri"), {row.uri});
            EXPECT_EQ(refused.errorName(), row.error) << row.uri.toStdString();
        }
        // A number where the URI should be is an error of its own kind, InvalidArgs, distinct from
        // a URI that is well formed but not accepted.
        auto wrongType = call(host, QStringLiteral("OpenUri"), {qlong(1)});
        EXPECT_EQ(wrongType.errorName(), QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"));

        // Paused, "他の utaファイル" is disabled: refused at once, the window never asked.
        call(host, QStringLiteral("Pause"));
        takeCommands();
        // It still holds the list opened above, which would hide whether the window is asked
        // again.
        given.clear();
        auto paused = call(host, QStringLiteral("OpenUri"),
                           {mpris::fileUri((directory.path() / "uta.uta").string())});
        // The URI is one that would otherwise be accepted, so the refusal concerns the player's
        // state: AccessDenied and not NotSupported.
        EXPECT_EQ(paused.errorName(), QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"));
        EXPECT_THAT(given, IsEmpty());
        EXPECT_THAT(takeCommands(), IsEmpty());
    }});
}

// While the window's thread cannot take calls (it waits for the list's editor), the calls are
// still answered at once: a few wait for the window, repeats of the same request count once, and
// the rest are refused. The window then gets only what waited.
TEST_F(MprisServiceTest, CallsTheWindowCannotTakeWaitInASmallQueue) {
    harness.runPlayer({[&](Host& host, CPlayerDialog&) {
        host.click(res::IDC_DEFAULT_LIST);
        host.click(res::IDC_PLAY);
        takeCommands();
        // From here on the test's thread, the window's, takes no events until the end. The calls
        // come from a thread of the test's own, one after another, each waiting for its answer.
        auto message = [&](const QString& member, const QVariantList& arguments = {},
                           const QString& interface = mpris::kPlayerInterface) {
            // Only builds the message. The caller thread sends it, because the fixture's call()
            // would run the event loop and so empty the very queue under test.
            auto made = QDBusMessage::createMethodCall(service.busName(), mpris::kObjectPath,
                                                       interface, member);
            made.setArguments(arguments);
            return made;
        };
        struct Tally {
            int answered = 0;
            int refusedAsFull = 0;
            int otherwise = 0;
        };
        auto callAll = [&](const std::vector<QDBusMessage>& messages) {
            Tally tally;
            std::thread caller([&] {
                for (const auto& made : messages) {
                    // This blocks the caller thread only. The limit of 20 seconds is generous, so
                    // that a slow machine is not taken for a service that does not answer.
                    auto reply = clientConnection->call(made, QDBus::Block, 20'000);
                    if (reply.type() == QDBusMessage::ReplyMessage)
                        ++tally.answered;
                    else if (reply.errorName() ==
                             QStringLiteral("org.freedesktop.DBus.Error.LimitsExceeded"))
                        ++tally.refusedAsFull;
                    else
                        ++tally.otherwise;
                }
            });
            // Joining holds up the window's thread until the last answer has come, so nothing is
            // taken from the queue meanwhile. It also makes the tally readable without a lock.
            caller.join();
            return tally;
        };

        std::vector<QDBusMessage> repeats;
        for (int i = 0; i < 200; ++i) {
            repeats.push_back(message(QStringLiteral("Pause")));
            repeats.push_back(message(QStringLiteral("Raise"), {}, mpris::kRootInterface));
        }
        auto repeated = callAll(repeats);
        // A repeat that adds nothing to the queue is still answered as a success: 200 rounds of
        // two calls give 400 answers.
        EXPECT_EQ(repeated.answered, 400);
        // Pause, Raise, Pause: a Pause right behind a Pause, and any second Raise, add nothing.
        EXPECT_EQ(service.waitingRequests(), 3u);

        // The Seeks are identical, yet each takes a place, as a relative move repeated is a
        // different request. The number has to stay above the room left, or nothing would be
        // refused and the counts below would lose their point.
        constexpr int kFlood = 3000;
        auto flooded = callAll(
            std::vector<QDBusMessage>(kFlood, message(QStringLiteral("Seek"), {qlong(1'000'000)})));
        // Three places are taken by the Pause, Raise and Pause from before, and the rest of the
        // limit is what the flood can fill.
        const int room = static_cast<int>(mpris::kWaitingRequestLimit) - 3;
        EXPECT_EQ(flooded.answered, room);
        EXPECT_EQ(flooded.refusedAsFull, kFlood - room);
        EXPECT_EQ(flooded.otherwise, 0);
        EXPECT_EQ(service.waitingRequests(), mpris::kWaitingRequestLimit);
        // Reading the properties never waits for the window.
        bool readPlaying = false;
        std::thread reader([&] {
            auto reply = clientConnection->call(
                message(QStringLiteral("Get"),
                        {mpris::kPlayerInterface, QStringLiteral("PlaybackStatus")},
                        QStringLiteral("org.freedesktop.DBus.Properties")),
                QDBus::Block, 20'000);
            // An error reply has no arguments; value(0) then gives an invalid QVariant, and the
            // comparison is false instead of reading past the list. The answer is still Playing
            // because the Pause is only waiting.
            readPlaying = reply.arguments().value(0).value<QDBusVariant>().variant() ==
                          QStringLiteral("Playing");
        });
        reader.join();
        EXPECT_TRUE(readPlaying);

        // The window is back: it takes what waited, in order, and has room again.
        QCoreApplication::processEvents();
        host.processPending();
        EXPECT_EQ(service.waitingRequests(), 0u);
        // 200 calls of Raise were answered, and the window came forward once.
        EXPECT_EQ(raised, 1);
        auto commands = takeCommands();
        ASSERT_FALSE(commands.empty());
        // The first Pause acts before the queued Seeks, which then find the seek trackbar
        // disabled. The resume below confirms that the player was still paused after all of them.
        EXPECT_EQ(commands.front(), "pause WaveFile");
        EXPECT_EQ(call(host, QStringLiteral("Play")).type(), QDBusMessage::ReplyMessage);
        EXPECT_THAT(takeCommands(), ElementsAre("resume WaveFile"));
    }});
}

TEST_F(MprisServiceTest, ASecondPlayerTakesANameOfItsOwn) {
    auto other = QDBusConnection::connectToBus(QString::fromStdString(bus.address()),
                                               QStringLiteral("other"));
    {
        // The inner block ends the second service before its connection is dropped below.
        mpris::MprisService second({});
        QString error;
        ASSERT_TRUE(second.publish(other, error)) << error.toStdString();
        EXPECT_EQ(service.busName(), mpris::kBusName);
        // The first player keeps the plain name, and the suffix is the process id: process 4711
        // would add .instance4711. Both services live in this process, so the test can work the
        // name out itself.
        EXPECT_EQ(second.busName(),
                  mpris::kBusName + QStringLiteral(".instance") + QString::number(::getpid()));
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("other"));
}

// Outside the fixture, whose SetUp insists on a working bus. argc and argv are declared before the
// application so that they outlive it.
TEST(MprisServiceWithoutBus, PublishingFailsWithAReason) {
    int argc = 1;
    char name[] = "test_mpris";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    // A failed connection is no exception in Qt: the object returned is simply not connected, and
    // publish() has to notice that.
    auto nowhere = QDBusConnection::connectToBus(
        QStringLiteral("unix:path=/nonexistent/sorvanti-bus"), QStringLiteral("nowhere"));
    mpris::MprisService service({});
    QString error;
    EXPECT_FALSE(service.publish(nowhere, error));
    EXPECT_FALSE(error.isEmpty());
    // After a failure the name stays empty, so busName() also tells whether the service is on the
    // bus.
    EXPECT_TRUE(service.busName().isEmpty());
    QDBusConnection::disconnectFromBus(QStringLiteral("nowhere"));
}

} // namespace

#include "MprisServiceTest.moc"
