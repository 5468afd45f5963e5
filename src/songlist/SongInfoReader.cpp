#include "songlist/SongInfoReader.h"

#include <cstring>
#include <filesystem>
#include <limits>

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
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        m_stream.setstate(std::ios::failbit);
        return;
    }
    // Binary: the bytes are read as they are; CR counts as whitespace like any line end.
    m_stream.open(path, std::ios::in | std::ios::binary);
}

void CSongInfoReader::close() {
    if (m_stream.is_open())
        m_stream.close();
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
