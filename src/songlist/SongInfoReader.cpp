#include "songlist/SongInfoReader.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

constexpr std::size_t kMaxTokenBytes = 255;

bool isWhitespaceByte(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool startsWith(const std::string& token, const char* keyword) {
    return token.compare(0, std::strlen(keyword), keyword) == 0;
}

// Optional sign, then decimal digits up to the first other byte; no digits read as 0. Values
// beyond 32 bits stop at the nearest limit.
std::int32_t integerValue(const std::string& token) {
    std::size_t at = 0;
    bool negative = false;
    if (at < token.size() && (token[at] == '+' || token[at] == '-'))
        negative = token[at++] == '-';
    std::int64_t value = 0;
    constexpr std::int64_t limit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    for (; at < token.size() && token[at] >= '0' && token[at] <= '9'; ++at)
        value = std::min(value * 10 + (token[at] - '0'), limit);
    value = negative ? -value : std::min(value, limit - 1);
    return static_cast<std::int32_t>(value);
}

} // namespace

CSongInfoReader::CSongInfoReader() : m_nNumber(0), m_nSeconds(0) {}

CSongInfoReader::~CSongInfoReader() = default;

bool CSongInfoReader::open(const std::string& path) {
    m_stream.open(path, std::ios::in);
    return !failed();
}

void CSongInfoReader::close() {
    if (m_stream.is_open())
        m_stream.close();
}

bool CSongInfoReader::eof() const {
    return m_stream.eof();
}

bool CSongInfoReader::failed() const {
    return m_stream.fail();
}

// A token longer than 255 bytes keeps its first 255; the rest of it is skipped.
std::string CSongInfoReader::readToken() {
    std::string token;
    if (!m_stream.good()) {
        m_stream.setstate(std::ios::failbit);
        return token;
    }
    auto* buffer = m_stream.rdbuf();
    using Traits = std::ifstream::traits_type;
    auto c = buffer->sgetc();
    while (!Traits::eq_int_type(c, Traits::eof()) && isWhitespaceByte(c))
        c = buffer->snextc();
    if (Traits::eq_int_type(c, Traits::eof())) {
        m_stream.setstate(std::ios::eofbit | std::ios::failbit);
        return token;
    }
    while (!Traits::eq_int_type(c, Traits::eof()) && !isWhitespaceByte(c)) {
        if (token.size() < kMaxTokenBytes)
            token.push_back(Traits::to_char_type(c));
        c = buffer->snextc();
    }
    if (Traits::eq_int_type(c, Traits::eof()))
        m_stream.setstate(std::ios::eofbit);
    // A NUL byte ends the text as the fields hold it.
    token.resize(std::strlen(token.c_str()));
    return token;
}

void CSongInfoReader::ReadPair() {
    auto key = readToken();
    auto value = readToken();
    if (failed())
        return;
    if (startsWith(key, "TITLE:"))
        m_strTitle = value;
    if (startsWith(key, "No:"))
        m_nNumber = integerValue(value);
    if (startsWith(key, "PRICE:"))
        m_nSeconds = integerValue(value);
}
