// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <istream>
#include <sstream>
#include <string>

// Reads a song list one key-value pair at a time.
//
// A list is a sequence of tokens: runs of bytes without any of the six whitespace bytes (space,
// tab, LF, VT, FF, CR). Tokens pair up as key and value; a key starting with "No:", "TITLE:" or
// "PRICE:" sets the number, the title or the length, any other key is consumed and changes
// nothing. Bytes are taken as they are: no line-end translation (CR is whitespace anyway), no
// code page conversion. Three pairs make one record; the caller counts them.
//
// Byte-order marks: a list that starts with the UTF-16 mark (little- or big-endian, as Windows
// programs save "Unicode" text) is read as its UTF-8 conversion, and fails as unreadable when it
// is not UTF-16 after all; the UTF-8 mark at the start of a list is skipped.
//
// End of file works as the list loader relies on: a value that runs up to the very end of the
// file is applied and leaves eof() set; a value followed by whitespace is applied and leaves
// eof() clear, and the next ReadPair() then finds nothing, sets eof() and failed() and changes
// nothing. Once the stream is no longer good every ReadPair() fails at once and changes nothing,
// so the fields keep the values of the last pair applied.
//
// Limits, chosen so that nothing is ever written past a buffer:
// - A token keeps its first 255 bytes; the rest of an overlong token is read and dropped, so
//   keys and values stay in step for the rest of the file.
// - A token is a C string: a NUL byte inside it ends what the key comparison, the title and the
//   integer reading see.
// - An integer value outside the 32-bit signed range saturates to INT32_MIN or INT32_MAX, as the
//   C library's number conversions do; the sign and digits are read the same way otherwise.
class CSongInfoReader {
public:
    static constexpr std::size_t kTokenBytes = 256; // 255 bytes and the terminating NUL

    CSongInfoReader();
    virtual ~CSongInfoReader();
    CSongInfoReader(const CSongInfoReader&) = delete;
    CSongInfoReader& operator=(const CSongInfoReader&) = delete;

    // Opens the list for reading. A path that cannot be opened, or that names anything but a
    // regular file (a directory, a device, a FIFO, never waited on), leaves the stream failed
    // from then on.
    void open(const std::string& path);
    void close();

    // Reads one pair and applies it; the stream states tell what happened.
    void ReadPair();

    bool eof() const { return m_stream.eof(); }
    // The failed or the bad state: the open failed, a read found nothing or a read error.
    bool failed() const { return m_stream.fail(); }
    // A read error (not the end of the file).
    bool bad() const { return m_stream.bad(); }
    // The system's error number for why the open failed or a read went bad (EIO when the stream
    // does not say), for the message that names the list; 0 while nothing failed that way.
    int systemError() const { return m_systemError != 0 || !bad() ? m_systemError : EIO; }

    // The record as one line, "%d %s %d": number, title and length with single blanks and the
    // whole title. The list box shows it; the change check after editing compares it.
    std::string recordText() const;

    std::int32_t m_nNumber;
    std::int32_t m_nSeconds;
    std::string m_strTitle;

private:
    using Token = std::array<char, kTokenBytes>;

    void ReadToken(Token& token);
    // Reads the rest of a UTF-16 list and puts its UTF-8 text in place of the file.
    void ReadUtf16(int fd, bool bigEndian);

    std::filebuf m_file;
    std::stringbuf m_converted;
    std::istream m_stream{&m_file};
    int m_systemError = 0;
};

// The value of an integer token: an optional sign and decimal digits, up to the first other
// byte; no leading digit reads as 0; saturated to the 32-bit signed range.
std::int32_t readSongListInteger(const char* token);
