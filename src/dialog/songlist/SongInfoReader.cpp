// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialog/songlist/SongInfoReader.h"

#include "os/RegularFile.h"
#include "text/Utf16.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The size of a block read from the file at once.
constexpr std::size_t kBlockBytes = 64 * 1024;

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

CSongInfoReader::~CSongInfoReader() {
    close();
}

void CSongInfoReader::Fail(int error) {
    m_systemError = error;
    m_failed = true;
}

void CSongInfoReader::open(const std::string& path) {
    // Opened once without blocking, checked to be a regular file, and read from this very
    // descriptor: a FIFO named like the list, even one put there after the check, is never
    // waited on.
    m_fd.reset(os::openRegularFileForReading(path));
    if (!m_fd.isOpen()) {
        const int error = errno;
        if (error == EINVAL)
            m_refusal = Refusal::NotRegularFile;
        Fail(error);
        return;
    }
    struct stat status {};
    if (::fstat(m_fd.get(), &status) != 0) {
        Fail(errno);
        return;
    }
    if (status.st_size > kMaxListBytes) {
        m_refusal = Refusal::TooLarge;
        Fail(EFBIG);
        return;
    }
    // A file whose reads fail shows its read error on the first ReadPair(), as any other read
    // error does: the mark is looked for without taking the failure here.
    char head[3] = {};
    const std::size_t got = os::readAt(m_fd.get(), head, sizeof head, 0);
    auto starts = [&](const char* mark, std::size_t length) {
        return got >= length && std::memcmp(head, mark, length) == 0;
    };
    off_t start = 0;
    if (starts("\xFF\xFE", 2) || starts("\xFE\xFF", 2)) {
        start = 2;
        const auto order =
            head[0] == '\xFE' ? text::ByteOrder::BigEndian : text::ByteOrder::LittleEndian;
        m_utf16 = std::make_unique<text::Utf16Converter>(order);
        if (!CheckUtf16(start))
            return;
        m_utf16 = std::make_unique<text::Utf16Converter>(order);
    } else if (starts("\xEF\xBB\xBF", 3))
        start = 3;
    if (start != 0 && ::lseek(m_fd.get(), start, SEEK_SET) != start) {
        Fail(errno);
        return;
    }
    m_bytesRead = start;
}

bool CSongInfoReader::CheckUtf16(off_t offset) {
    std::vector<char> bytes(kBlockBytes);
    std::string converted;
    while (true) {
        const auto got = ::pread(m_fd.get(), bytes.data(), bytes.size(), offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            Fail(errno);
            return false;
        }
        if (got == 0)
            break;
        offset += got;
        if (offset > kMaxListBytes) {
            m_refusal = Refusal::TooLarge;
            Fail(EFBIG);
            return false;
        }
        converted.clear();
        if (!m_utf16->convert({bytes.data(), static_cast<std::size_t>(got)}, converted))
            break;
    }
    if (!m_utf16->finish()) {
        Fail(EILSEQ); // not UTF-16 after all
        return false;
    }
    return true;
}

bool CSongInfoReader::Refill() {
    m_block.clear();
    m_blockAt = 0;
    while (m_block.empty()) {
        if (!m_fd.isOpen()) {
            m_eof = true;
            return false;
        }
        // UTF-8 is read straight into the block, UTF-16 first beside it for its conversion.
        char* into = nullptr;
        if (m_utf16) {
            m_raw.resize(kBlockBytes);
            into = m_raw.data();
        } else {
            m_block.resize(kBlockBytes);
            into = m_block.data();
        }
        const auto got = ::read(m_fd.get(), into, kBlockBytes);
        const int error = errno;
        m_block.resize(m_utf16 || got < 0 ? 0 : static_cast<std::size_t>(got));
        if (got < 0 && error == EINTR)
            continue;
        if (got < 0) {
            m_systemError = error;
            m_bad = true;
            return false;
        }
        if (got == 0) {
            if (m_utf16 && !m_utf16->finish()) {
                // The file changed since it was checked.
                m_systemError = EILSEQ;
                m_bad = true;
                return false;
            }
            m_eof = true;
            return false;
        }
        m_bytesRead += got;
        if (m_bytesRead > kMaxListBytes) {
            // The file grew past the limit while it was read.
            m_block.clear();
            m_refusal = Refusal::TooLarge;
            m_systemError = EFBIG;
            m_bad = true;
            return false;
        }
        if (m_utf16 && !m_utf16->convert({m_raw.data(), static_cast<std::size_t>(got)}, m_block)) {
            m_block.clear();
            m_systemError = EILSEQ;
            m_bad = true;
            return false;
        }
    }
    return true;
}

int CSongInfoReader::PeekByte() {
    if (m_blockAt == m_block.size() && !Refill())
        return -1;
    return static_cast<unsigned char>(m_block[m_blockAt]);
}

void CSongInfoReader::close() {
    m_fd.reset();
    m_utf16.reset();
    m_block.clear();
    m_block.shrink_to_fit();
    m_raw.clear();
    m_raw.shrink_to_fit();
    m_blockAt = 0;
}

std::string CSongInfoReader::failureReason() const {
    switch (m_refusal) {
    case Refusal::NotRegularFile:
        return os::fileErrorText(EINVAL);
    case Refusal::TooLarge:
        return "larger than " + std::to_string(kMaxListBytes / (1024 * 1024)) +
               " MiB, too large for a song list";
    case Refusal::None:
        break;
    }
    return std::strerror(systemError());
}

// Reads up to the next whitespace byte, which stays unread. The stream's own calls turn a read
// error into the bad state; the end of the file after a token leaves the token good.
std::string CSongInfoReader::recordText() const {
    return std::to_string(m_nNumber) + " " + m_strTitle + " " + std::to_string(m_nSeconds);
}

void CSongInfoReader::ReadToken(Token& token) {
    token[0] = '\0';
    if (m_eof || m_failed || m_bad) {
        m_failed = true;
        return;
    }
    int byte = PeekByte();
    while (byte >= 0 && isWhitespaceByte(byte)) {
        ++m_blockAt;
        byte = PeekByte();
    }
    if (byte < 0) {
        // Nothing but whitespace before the end (or a read error): no token.
        m_failed = true;
        return;
    }
    std::size_t length = 0;
    while (byte >= 0) {
        // The rest of the token in this block at once: its bytes up to the next whitespace.
        const char* const from = m_block.data() + m_blockAt;
        const char* const end = m_block.data() + m_block.size();
        const char* at = from;
        while (at != end && !isWhitespaceByte(static_cast<unsigned char>(*at)))
            ++at;
        const std::size_t kept =
            std::min<std::size_t>(static_cast<std::size_t>(at - from), kTokenBytes - 1 - length);
        std::memcpy(token.data() + length, from, kept);
        length += kept;
        m_blockAt += static_cast<std::size_t>(at - from);
        if (at != end)
            break; // the whitespace after the token stays unread
        byte = PeekByte();
        if (byte >= 0 && isWhitespaceByte(byte))
            break;
    }
    token[length] = '\0';
}

void CSongInfoReader::ReadPair() {
    Token key;
    Token value;
    ReadToken(key);
    ReadToken(value);
    if (failed())
        return;
    if (startsWithKeyword(key.data(), "TITLE:"))
        m_strTitle = value.data();
    if (startsWithKeyword(key.data(), "No:"))
        m_nNumber = readSongListInteger(value.data());
    if (startsWithKeyword(key.data(), "PRICE:"))
        m_nSeconds = readSongListInteger(value.data());
}
