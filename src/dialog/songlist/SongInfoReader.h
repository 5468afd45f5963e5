// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "os/FileDescriptor.h"

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace text {
class Utf16Converter;
}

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
// is not UTF-16 after all (the whole file is checked when it is opened); the UTF-8 mark at the
// start of a list is skipped.
//
// Size: the file is read in blocks from the one descriptor that was checked to be a regular file,
// and UTF-16 is converted block by block, so memory stays small whatever the file holds. A list
// larger than kMaxListBytes is refused when it is opened (EFBIG), and a file that grows past it
// while being read fails there as a read error: no list comes near that size (the 49 songs the
// player loads fit in a few kilobytes), and the limit bounds the time a list can take.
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
    static constexpr off_t kMaxListBytes = 16 * 1024 * 1024;

    CSongInfoReader();
    virtual ~CSongInfoReader();
    CSongInfoReader(const CSongInfoReader&) = delete;
    CSongInfoReader& operator=(const CSongInfoReader&) = delete;

    // Opens the list for reading. A path that cannot be opened, that names anything but a
    // regular file (a directory, a device, a FIFO, never waited on), a list larger than
    // kMaxListBytes or UTF-16 that is not, leaves the stream failed from then on.
    void open(const std::string& path);
    void close();

    // Reads one pair and applies it; the stream states tell what happened.
    void ReadPair();

    bool eof() const { return m_eof; }
    // The failed or the bad state: the open failed, a read found nothing or a read error.
    bool failed() const { return m_failed || m_bad; }
    // A read error (not the end of the file).
    bool bad() const { return m_bad; }
    // The system's error number for why the open failed or a read went bad (EIO when the system
    // did not say), for the message that names the list; 0 while nothing failed that way.
    int systemError() const { return m_systemError != 0 || !bad() ? m_systemError : EIO; }
    // The same as words for that message: the system's text, "not a regular file", or the size
    // limit.
    std::string failureReason() const;

    // The record as one line, "%d %s %d": number, title and length with single blanks and the
    // whole title. The list box shows it; the change check after editing compares it.
    std::string recordText() const;

    std::int32_t m_nNumber;
    std::int32_t m_nSeconds;
    std::string m_strTitle;

private:
    using Token = std::array<char, kTokenBytes>;

    void ReadToken(Token& token);
    // Whether the rest of a UTF-16 list, from `offset` on, converts; sets the failure if not.
    bool CheckUtf16(off_t offset);
    // The next byte without taking it, or -1 at the end of the file or on a read error, which
    // set the end-of-file or the bad state.
    int PeekByte();
    // Fills the block with the next bytes of the file (converted, for UTF-16); false at the end
    // or on a read error.
    bool Refill();
    void Fail(int error);

    // Refusals that the system's error number does not tell apart.
    enum class Refusal { None, NotRegularFile, TooLarge };

    os::FileDescriptor m_fd;
    std::unique_ptr<text::Utf16Converter> m_utf16;
    std::string m_block;       // the bytes being tokenised
    std::size_t m_blockAt = 0; // the next byte of m_block
    std::vector<char> m_raw;   // the file's bytes before their conversion, for UTF-16
    off_t m_bytesRead = 0;     // of the file, for the size limit
    bool m_eof = false;
    bool m_failed = false;
    bool m_bad = false;
    int m_systemError = 0;
    Refusal m_refusal = Refusal::None;
};

// The value of an integer token: an optional sign and decimal digits, up to the first other
// byte; no leading digit reads as 0; saturated to the 32-bit signed range.
std::int32_t readSongListInteger(const char* token);
