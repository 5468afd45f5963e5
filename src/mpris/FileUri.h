// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <optional>
#include <string>
#include <string_view>

// Lists named by file:// URIs on the session bus. File names are bytes on this system, and a name
// that is not UTF-8 (a CP932 name from a Windows disk) must survive the trip: every byte outside
// the URI's unreserved characters and '/' travels percent-encoded, and is decoded back to the
// very byte.
namespace mpris {

// The file:// URI of an absolute path given as bytes.
QString fileUri(std::string_view absolutePath);

// The absolute path (bytes) a file:// URI names on this machine, or nothing with why: another
// scheme or host, a relative or empty path, a query or fragment, a NUL byte.
std::optional<std::string> pathOfFileUri(const QString& uri, QString& why);

} // namespace mpris
