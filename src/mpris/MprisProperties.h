// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "media/PlayerState.h"

#include <QString>
#include <QVariantMap>
#include <optional>

// The player's state as the properties of the desktop's media player interface on the session
// bus (org.mpris.MediaPlayer2 and org.mpris.MediaPlayer2.Player).
namespace mpris {

inline const QString kObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");
inline const QString kRootInterface = QStringLiteral("org.mpris.MediaPlayer2");
inline const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
inline const QString kBusName = QStringLiteral("org.mpris.MediaPlayer2.sorvanti");

// Song n's track id: /org/example/Sorvanti/Song/n.
QString trackId(int song);
// The song a track id names, or nothing for any other path.
std::optional<int> songOfTrackId(const QString& path);

QVariantMap rootProperties();
QVariantMap playerProperties(const media::PlayerState& state);

} // namespace mpris
