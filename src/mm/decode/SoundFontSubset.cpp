// SPDX-License-Identifier: GPL-3.0-or-later
#include "mm/decode/SoundFontSubset.h"

#include "os/RegularFile.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <sys/stat.h>

namespace mm::decode {
namespace {

// Preset data larger than this is not a SoundFont's (the largest General MIDI ones hold a few
// megabytes of it).
constexpr std::uint32_t kMaxPresetData = 64u * 1024 * 1024;

// Put together byte by byte, so neither the host's byte order nor the alignment of the pointer
// matters.
std::uint32_t le32(const std::uint8_t* at) {
    return std::uint32_t(at[0]) | std::uint32_t(at[1]) << 8 | std::uint32_t(at[2]) << 16 |
           std::uint32_t(at[3]) << 24;
}

std::uint16_t le16(const std::uint8_t* at) {
    return static_cast<std::uint16_t>(at[0] | at[1] << 8);
}

void putLe32(std::uint8_t* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void putLe16(std::uint8_t* at, std::uint16_t value) {
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

// Compares exactly four bytes: the caller has to make sure that many are readable.
bool named(const std::uint8_t* at, std::string_view id) {
    return std::memcmp(at, id.data(), 4) == 0;
}

// One sub-chunk of the preset data: its records, and how many.
struct Records {
    // Points into the buffer given to split, which has to outlive the record views.
    const std::uint8_t* data = nullptr;
    std::size_t size = 0; // bytes per record
    std::size_t count = 0;
    const std::uint8_t* at(std::size_t index) const { return data + index * size; }
};

// The sub-chunks in the order the format gives them, with their record sizes.
constexpr std::array<std::pair<std::string_view, std::size_t>, 9> kPresetChunks{{{"phdr", 38},
                                                                                 {"pbag", 4},
                                                                                 {"pmod", 10},
                                                                                 {"pgen", 4},
                                                                                 {"inst", 22},
                                                                                 {"ibag", 4},
                                                                                 {"imod", 10},
                                                                                 {"igen", 4},
                                                                                 {"shdr", 46}}};
// Positions in kPresetChunks of the four lists that are rebuilt; the five after them are copied as
// they stand.
enum { kPhdr, kPbag, kPmod, kPgen };

// Splits the preset data (after its "pdta" type) into its sub-chunks; false when they are not
// all there, in order, each a whole number of records.
bool split(const std::vector<std::uint8_t>& data, std::array<Records, 9>& chunks,
           std::array<std::pair<std::size_t, std::size_t>, 9>& spans) {
    std::size_t at = 4;
    for (std::size_t i = 0; i < kPresetChunks.size(); ++i) {
        if (at > data.size() || data.size() - at < 8 || !named(&data[at], kPresetChunks[i].first))
            return false;
        const std::size_t size = le32(&data[at + 4]);
        // At least 8 bytes are known to remain here, so the subtraction cannot wrap. A phdr of 76
        // bytes passes as two records: one preset and the terminal one.
        if (size > data.size() - at - 8 || size % kPresetChunks[i].second != 0)
            return false;
        chunks[i] = {&data[at + 8], kPresetChunks[i].second, size / kPresetChunks[i].second};
        // The span takes in the chunk's 8-byte header, so that make can copy the whole chunk in
        // one piece.
        spans[i] = {at, 8 + size};
        at += 8 + size + (size & 1);
    }
    return true;
}

// Whether each record's index (at `field` bytes into it) is at or after the one before and the
// terminal record's is the last record of `target`, as FluidSynth wants them.
bool indicesHold(const Records& records, std::size_t field, const Records& target) {
    if (records.count == 0 || target.count == 0)
        return false;
    for (std::size_t i = 1; i < records.count; ++i)
        if (le16(records.at(i) + field) < le16(records.at(i - 1) + field))
            return false;
    // As the indices never fall, the last one bounds them all: with 5 target records it has to be
    // 4, and no earlier index can then point outside the target.
    return le16(records.at(records.count - 1) + field) == target.count - 1;
}

// Writes no padding byte, so the body has to be of even length; the record sizes of the four
// rebuilt lists (38, 4, 10 and 4) see to that.
void appendChunk(std::vector<std::uint8_t>& out, std::string_view id,
                 const std::vector<std::uint8_t>& body) {
    const std::size_t at = out.size();
    out.resize(at + 8);
    std::memcpy(&out[at], id.data(), 4);
    putLe32(&out[at + 4], static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
}

void appendRecord(std::vector<std::uint8_t>& out, const std::uint8_t* record, std::size_t size) {
    out.insert(out.end(), record, record + size);
}

} // namespace

// Walks the RIFF chunks to the preset data, checks it, and rebuilds it in memory with only the
// wanted programs. Everything before it, the samples included, stays in the file and is fetched
// later by read. A file whose layout differs from what is expected gives nullopt.
std::optional<SoundFontSubset> SoundFontSubset::make(int fd, const Programs& programs) {
    struct stat status {};
    if (::fstat(fd, &status) != 0 || status.st_size < 12)
        return std::nullopt;
    std::uint8_t header[12];
    if (os::readAt(fd, header, sizeof header, 0) != sizeof header || !named(header, "RIFF") ||
        !named(header + 8, "sfbk"))
        return std::nullopt;
    const off_t end = std::min<off_t>(status.st_size, off_t(8) + le32(header + 4));

    // The top-level chunks, up to the preset data, which must be the last.
    off_t at = 12;
    // Stays negative until the preset data is found; once it is set, another chunk makes the loop
    // give up.
    off_t presetAt = -1;
    std::uint32_t presetSize = 0;
    while (at + 8 <= end) {
        std::uint8_t chunk[12]{};
        const std::size_t got = os::readAt(fd, chunk, sizeof chunk, at);
        if (got < 8 || presetAt >= 0)
            return std::nullopt; // unreadable, or something after the preset data
        const std::uint32_t size = le32(chunk + 4);
        if (got == sizeof chunk && named(chunk, "LIST") && named(chunk + 8, "pdta")) {
            presetAt = at;
            presetSize = size;
        }
        // RIFF chunks start at even offsets: a chunk of 5 bytes takes 8 + 5 + 1 = 14.
        at += 8 + off_t(size) + (size & 1);
    }
    // The size is limited before the buffer is allocated, since it comes straight from the file; 4
    // bytes are the least that hold the "pdta" type which split skips.
    if (presetAt < 0 || presetSize < 4 || presetSize > kMaxPresetData ||
        presetAt + 8 + off_t(presetSize) > status.st_size)
        return std::nullopt;
    std::vector<std::uint8_t> data(presetSize);
    if (os::readAt(fd, data.data(), data.size(), presetAt + 8) != data.size())
        return std::nullopt;

    std::array<Records, 9> chunks;
    std::array<std::pair<std::size_t, std::size_t>, 9> spans;
    if (!split(data, chunks, spans))
        return std::nullopt;
    const Records& phdr = chunks[kPhdr];
    const Records& pbag = chunks[kPbag];
    const Records& pmod = chunks[kPmod];
    const Records& pgen = chunks[kPgen];
    // A preset header has its first bag at byte 24; a bag has its first generator at byte 0 and
    // its first modulator at byte 2. The loops below index without further checks and read the
    // record after the current one, which is in range only because these hold.
    if (!indicesHold(phdr, 24, pbag) || !indicesHold(pbag, 0, pgen) || !indicesHold(pbag, 2, pmod))
        return std::nullopt;

    // The presets kept, each with its zones and their generators and modulators, the indices
    // counted again from the start; the terminal records close each list as in the file.
    std::vector<std::uint8_t> headers, bags, modulators, generators;
    SoundFontSubset subset;
    // The terminal record is not a preset.
    subset.m_presetsInFile = phdr.count - 1;
    // Takes the lists' lengths in bytes and stores them as record numbers: 40 bytes of generators
    // make the next one number 10. The numbers fit 16 bits because the kept ranges never overlap
    // and so hold no more records than the file's own lists.
    auto appendBag = [&](std::size_t generator, std::size_t modulator) {
        std::uint8_t bag[4];
        putLe16(bag, static_cast<std::uint16_t>(generator / 4));
        putLe16(bag + 2, static_cast<std::uint16_t>(modulator / 10));
        appendRecord(bags, bag, 4);
    };
    for (std::size_t preset = 0; preset + 1 < phdr.count; ++preset) {
        const std::uint16_t program = le16(phdr.at(preset) + 20);
        // The program is a 16-bit number from the file, so its range is checked before the bit is
        // tested. The bank is not looked at: a wanted program is kept in every bank.
        if (program >= programs.size() || !programs.test(program))
            continue;
        ++subset.m_presets;
        appendRecord(headers, phdr.at(preset), phdr.size);
        // Set before the preset's own bags are appended, so that it names the first of them: after
        // a first kept preset with 3 bags, the second gets 3.
        putLe16(&headers[headers.size() - phdr.size + 24],
                static_cast<std::uint16_t>(bags.size() / 4));
        // A preset's bags end where the next one in the file begins, whether or not that one is
        // kept; equal indices mean a preset without bags.
        for (std::size_t bag = le16(phdr.at(preset) + 24); bag < le16(phdr.at(preset + 1) + 24);
             ++bag) {
            // Has to come before the copying below, as the bag records where its generators and
            // modulators are about to start.
            appendBag(generators.size(), modulators.size());
            for (std::size_t g = le16(pbag.at(bag)); g < le16(pbag.at(bag + 1)); ++g)
                appendRecord(generators, pgen.at(g), pgen.size);
            for (std::size_t m = le16(pbag.at(bag) + 2); m < le16(pbag.at(bag + 1) + 2); ++m)
                appendRecord(modulators, pmod.at(m), pmod.size);
        }
    }
    // The terminal header and bag point just past the kept records, at the terminal ones appended
    // next. When no preset matched, the lists hold these alone and the subset is still returned.
    appendRecord(headers, phdr.at(phdr.count - 1), phdr.size);
    putLe16(&headers[headers.size() - phdr.size + 24], static_cast<std::uint16_t>(bags.size() / 4));
    appendBag(generators.size(), modulators.size());
    appendRecord(generators, pgen.at(pgen.count - 1), pgen.size);
    appendRecord(modulators, pmod.at(pmod.count - 1), pmod.size);

    std::vector<std::uint8_t> list{'p', 'd', 't', 'a'};
    appendChunk(list, "phdr", headers);
    appendChunk(list, "pbag", bags);
    appendChunk(list, "pmod", modulators);
    appendChunk(list, "pgen", generators);
    // The instruments and sample headers keep their numbering, so the kept generators that refer
    // to instruments by index need no change.
    for (std::size_t i = kPgen + 1; i < spans.size(); ++i) {
        const auto [from, bytes] = spans[i];
        list.insert(list.end(), data.begin() + static_cast<std::ptrdiff_t>(from),
                    data.begin() + static_cast<std::ptrdiff_t>(from + bytes));
        if (bytes & 1)
            list.push_back(0);
    }
    subset.m_presetData.resize(8);
    std::memcpy(subset.m_presetData.data(), "LIST", 4);
    putLe32(&subset.m_presetData[4], static_cast<std::uint32_t>(list.size()));
    subset.m_presetData.insert(subset.m_presetData.end(), list.begin(), list.end());
    subset.m_kept = presetAt;
    // Done last, as the size has to count the rebuilt data; RIFF leaves its own first 8 bytes out
    // of it.
    putLe32(subset.m_riffSize, static_cast<std::uint32_t>(subset.size() - 8));
    return subset;
}

// Presents the subset as one continuous file: the bytes before m_kept come from the descriptor,
// except for the RIFF size at 4 to 7, and the rest from m_presetData. The descriptor has to be
// open on the same file that make read. Returns fewer bytes than asked at the subset's end or when
// the file reads short.
std::size_t SoundFontSubset::read(int fd, void* destination, std::size_t bytes,
                                  off_t offset) const {
    auto* out = static_cast<std::uint8_t*>(destination);
    std::size_t done = 0;
    while (done < bytes && offset < size()) {
        std::size_t got;
        const std::size_t wanted = bytes - done;
        // Each pass serves one region and stops at its border: 16 bytes from offset 0 come as 4
        // from the file, 4 from m_riffSize and 8 from the file again.
        if (offset >= 4 && offset < 8) {
            got = std::min<std::size_t>(wanted, std::size_t(8 - offset));
            std::memcpy(out + done, m_riffSize + (offset - 4), got);
        } else if (offset < m_kept) {
            const off_t until = offset < 4 ? 4 : m_kept;
            const std::size_t span = std::min<std::size_t>(wanted, std::size_t(until - offset));
            got = os::readAt(fd, out + done, span, offset);
            // Going on after a short read would put later bytes in the wrong place, so only the
            // unbroken part is reported.
            if (got != span)
                return done + got;
        } else {
            const auto from = static_cast<std::size_t>(offset - m_kept);
            got = std::min(wanted, m_presetData.size() - from);
            std::memcpy(out + done, m_presetData.data() + from, got);
        }
        done += got;
        offset += static_cast<off_t>(got);
    }
    return done;
}

} // namespace mm::decode
