// SPDX-License-Identifier: GPL-3.0-or-later
#include "mpris/MprisProperties.h"

#include <QDBusObjectPath>
#include <QStringList>

namespace mpris {
namespace {

// Builds the variant maps that the bus service sends, and turns song numbers into object paths and
// back. The functions keep no state and work from their arguments and constants, so the bus thread
// and the window's thread can both call them. The C++ type put into each variant decides the type
// on the wire: qlonglong goes out as a 64-bit integer, QDBusObjectPath as an object path rather
// than a string.
const QString kTrackPrefix = QStringLiteral("/org/example/Sorvanti/Song/");
const QString kNoTrack = QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack");

// Stopped shares the last return with a value outside the enumeration.
QString statusName(media::PlaybackStatus status) {
    switch (status) {
    case media::PlaybackStatus::Playing:
        return QStringLiteral("Playing");
    case media::PlaybackStatus::Paused:
        return QStringLiteral("Paused");
    case media::PlaybackStatus::Stopped:
        break;
    }
    return QStringLiteral("Stopped");
}

// Without a track the map holds the NoTrack id alone. The length widens to 64 bits before it is
// multiplied: 180 seconds give 180000000, and an int would overflow from 2148 seconds on.
QVariantMap metadata(const std::optional<media::Track>& track) {
    QVariantMap data;
    if (!track) {
        data.insert(QStringLiteral("mpris:trackid"),
                    QVariant::fromValue(QDBusObjectPath(kNoTrack)));
        return data;
    }
    data.insert(QStringLiteral("mpris:trackid"),
                QVariant::fromValue(QDBusObjectPath(trackId(track->song))));
    data.insert(QStringLiteral("xesam:title"), QString::fromStdString(track->title));
    // A length below 0 in a list plays as none.
    data.insert(QStringLiteral("mpris:length"),
                QVariant::fromValue(qlonglong{std::max(track->seconds, 0)} * 1'000'000));
    return data;
}

} // namespace

QString trackId(int song) {
    return kTrackPrefix + QString::number(song);
}

std::optional<int> songOfTrackId(const QString& path) {
    if (!path.startsWith(kTrackPrefix))
        return std::nullopt;
    bool number = false;
    auto digits = path.mid(kTrackPrefix.size());
    int song = digits.toInt(&number);
    // The last test lets through just the spelling trackId writes: "07" and "+7" both parse as 7
    // but differ from "7". Since 0 is refused, callers can use it for "no song".
    if (!number || song < 1 || song > media::kMaxSongs || digits != QString::number(song))
        return std::nullopt;
    return song;
}

QVariantMap rootProperties() {
    return {
        {QStringLiteral("CanQuit"), false},
        {QStringLiteral("CanRaise"), true},
        {QStringLiteral("HasTrackList"), false},
        {QStringLiteral("Identity"), QStringLiteral("Sorvanti")},
        {QStringLiteral("DesktopEntry"), QStringLiteral("sorvanti")},
        // OpenUri takes song lists given as files.
        {QStringLiteral("SupportedUriSchemes"), QStringList{QStringLiteral("file")}},
        {QStringLiteral("SupportedMimeTypes"),
         QStringList{QStringLiteral("application/x-sorvanti-uta")}},
    };
}

// Position is part of the map; the service takes it out before it looks for changes to announce.
QVariantMap playerProperties(const media::PlayerState& state) {
    return {
        {QStringLiteral("PlaybackStatus"), statusName(state.status)},
        {QStringLiteral("Rate"), 1.0},
        {QStringLiteral("MinimumRate"), 1.0},
        {QStringLiteral("MaximumRate"), 1.0},
        {QStringLiteral("Metadata"), metadata(state.track)},
        {QStringLiteral("Position"), QVariant::fromValue(qlonglong{state.positionMicroseconds})},
        {QStringLiteral("CanGoNext"), state.canGoNext},
        {QStringLiteral("CanGoPrevious"), state.canGoPrevious},
        {QStringLiteral("CanPlay"), state.canPlay},
        {QStringLiteral("CanPause"), state.canPause},
        {QStringLiteral("CanSeek"), state.canSeek},
        {QStringLiteral("CanControl"), true},
    };
}

} // namespace mpris
