// SPDX-License-Identifier: GPL-3.0-or-later
#include "mpris/FileUri.h"

#include <QByteArray>
#include <QUrl>

namespace mpris {

// Both directions go through percent escapes, which are plain ASCII, so the Latin-1 steps lose
// nothing: byte 0x83 leaves as "%83" and comes back as 0x83 without passing through a UTF-8
// decoder. The way back checks scheme, host, query and fragment on the parsed URL before it
// decodes.
QString fileUri(std::string_view absolutePath) {
    QByteArray bytes(absolutePath.data(), static_cast<qsizetype>(absolutePath.size()));
    return QStringLiteral("file://") + QString::fromLatin1(bytes.toPercentEncoding("/"));
}

std::optional<std::string> pathOfFileUri(const QString& uri, QString& why) {
    QUrl url(uri, QUrl::TolerantMode);
    if (url.scheme() != QStringLiteral("file")) {
        why = QStringLiteral("only file:// URIs are opened, not \"") + uri + QStringLiteral("\"");
        return std::nullopt;
    }
    if (!url.isValid()) {
        why = QStringLiteral("not a valid URI: ") + url.errorString();
        return std::nullopt;
    }
    if (!url.host().isEmpty() && url.host() != QStringLiteral("localhost")) {
        why = QStringLiteral("the file is on another host: ") + url.host();
        return std::nullopt;
    }
    if (url.hasQuery() || url.hasFragment()) {
        why = QStringLiteral("a file:// URI has no query or fragment");
        return std::nullopt;
    }
    // The encoded path keeps every byte that is not UTF-8 as its percent escape.
    QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    // An empty path fails here as well.
    if (!bytes.startsWith('/')) {
        why = QStringLiteral("the URI names no absolute path");
        return std::nullopt;
    }
    // "%00" decodes to a NUL, where a C string made from the path would end.
    if (bytes.contains('\0')) {
        why = QStringLiteral("the path holds a NUL byte");
        return std::nullopt;
    }
    return bytes.toStdString();
}

} // namespace mpris
