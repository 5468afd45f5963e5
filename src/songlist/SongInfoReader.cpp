// SPDX-License-Identifier: GPL-3.0-or-later
#include "songlist/SongInfoReader.h"

#include "os/RegularFile.h"
#include "text/Utf16.h"

#include <cerrno>
#include <cstring>
#include <limits>
#include <unistd.h>

namespace {

bool isWhitespaceByte(int byte) {
    return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\v' || byte == '\f' ||
           byte == '\r';
}

// The key is a C string; a key shorter than the keyword stops the comparison at its NUL.
bool startsWithKeyword(const char* key, const char* keyword) {
    return std::strncmp(key, keyword, std::strlen(keyword)) == 0;
}

} // namespace

std::int32_t readSongListInteger(const char* token) {
    constexpr std::int64_t kMinimum = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t kMaximum = std::numeric_limits<std::int32_t>::max();
    bool negative = false;
    if (*token == '+' || *token == '-') {
        negative = *token == '-';
        ++token;
    }
    // Accumulated as a magnitude no larger than one past the 32-bit range, so any number of
    // digits is safe.
    std::int64_t magnitude = 0;
    for (; *token >= '0' && *token <= '9'; ++token) {
        magnitude = magnitude * 10 + (*token - '0');
        if (magnitude > kMaximum + 1)
            magnitude = kMaximum + 1;
    }
    std::int64_t value = negative ? -magnitude : magnitude;
    if (value < kMinimum)
        value = kMinimum;
    if (value > kMaximum)
        value = kMaximum;
    return static_cast<std::int32_t>(value);
}

CSongInfoReader::CSongInfoReader() : m_nNumber(0), m_nSeconds(0) {}

CSongInfoReader::~CSongInfoReader() = default; // the stream closes its file

void CSongInfoReader::open(const std::string& path) {
    // Checked without blocking first: opening a FIFO named like the list would wait for a writer.
    int fd = os::openRegularFileForReading(path);
    if (fd < 0) {
        m_systemError = errno;
        m_stream.setstate(std::ios::failbit);
        return;
    }
    // The mark is looked at through the descriptor, so that a file whose reads fail still shows
    // its read error on the first ReadPair() as it always has.
    char head[3] = {};
    auto got = ::pread(fd, head, sizeof head, 0);
    auto starts = [&](const char* mark, ssize_t length) {
        return got >= length && std::memcmp(head, mark, static_cast<std::size_t>(length)) == 0;
    };
    if (starts("\xFF\xFE", 2) || starts("\xFE\xFF", 2)) {
        ReadUtf16(fd, head[0] == '\xFE');
        ::close(fd);
        return;
    }
    ::close(fd);
    // Binary: the bytes are read as they are; CR counts as whitespace like any line end.
    if (!m_file.open(path, std::ios::in | std::ios::binary)) {
        m_systemError = errno;
        m_stream.setstate(std::ios::failbit);
    } else if (starts("\xEF\xBB\xBF", 3))
        m_stream.seekg(3);
}

void CSongInfoReader::ReadUtf16(int fd, bool bigEndian) {
    std::string bytes;
    char buffer[4096];
    for (off_t offset = 2;;) {
        auto got = ::pread(fd, buffer, sizeof buffer, offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            m_systemError = errno;
            m_stream.setstate(std::ios::failbit);
            return;
        }
        if (got == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(got));
        offset += got;
    }
    auto converted = text::utf16ToUtf8(bytes, bigEndian ? text::ByteOrder::BigEndian
                                                        : text::ByteOrder::LittleEndian);
    if (!converted) {
        m_systemError = EILSEQ; // not UTF-16 after all
        m_stream.setstate(std::ios::failbit);
        return;
    }
    m_converted.str(std::move(*converted));
    m_stream.rdbuf(&m_converted);
}

void CSongInfoReader::close() {
    if (m_file.is_open())
        m_file.close();
    m_converted.str({});
}

// Reads up to the next whitespace byte, which stays unread. The stream's own calls turn a read
// error into the bad state; the end of the file after a token leaves the token good.
std::string CSongInfoReader::recordText() const {
    return std::to_string(m_nNumber) + " " + m_strTitle + " " + std::to_string(m_nSeconds);
}

void CSongInfoReader::ReadToken(Token& token) {
    token[0] = '\0';
    if (!m_stream.good()) {
        m_stream.setstate(std::ios::failbit);
        return;
    }
    int byte = m_stream.peek();
    while (byte != std::ifstream::traits_type::eof() && isWhitespaceByte(byte)) {
        m_stream.ignore();
        byte = m_stream.peek();
    }
    if (byte == std::ifstream::traits_type::eof()) {
        // Nothing but whitespace before the end (or a read error): no token.
        m_stream.setstate(std::ios::failbit);
        return;
    }
    std::size_t length = 0;
    while (byte != std::ifstream::traits_type::eof() && !isWhitespaceByte(byte)) {
        m_stream.ignore();
        if (length < kTokenBytes - 1)
            token[length++] = static_cast<char>(byte);
        byte = m_stream.peek();
    }
    token[length] = '\0';
}

void CSongInfoReader::ReadPair() {
    Token key;
    Token value;
    ReadToken(key);
    ReadToken(value);
    if (m_stream.fail())
        return;
    if (startsWithKeyword(key.data(), "TITLE:"))
        m_strTitle = value.data();
    if (startsWithKeyword(key.data(), "No:"))
        m_nNumber = readSongListInteger(value.data());
    if (startsWithKeyword(key.data(), "PRICE:"))
        m_nSeconds = readSongListInteger(value.data());
}
