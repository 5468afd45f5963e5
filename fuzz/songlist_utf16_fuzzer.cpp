// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as the text of a UTF-16 song list: the first byte chooses the byte order and how the
// conversion is cut into pieces, the rest follows the byte-order mark. Checks that the list reads
// exactly as its UTF-8 text does (the same pairs, states and records), that a list that is not
// UTF-16 fails at its open, and that the piece-by-piece conversion gives the whole text's UTF-8.

#include "dialog/songlist/SongInfoReader.h"
#include "text/Utf16.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

void writeFile(const char* name, std::string_view bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// What a reader gives pair by pair, to the end or to a failure.
std::string readAll(const char* name) {
    CSongInfoReader reader;
    reader.open(name);
    std::string seen = reader.failed() ? "failed at the open\n" : "";
    for (int pair = 0; pair < 100'000 && !reader.eof() && !reader.failed(); ++pair) {
        reader.ReadPair();
        seen += reader.recordText() + (reader.eof() ? " eof" : "") + (reader.bad() ? " bad" : "") +
                "\n";
    }
    return seen;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    auto directory = std::filesystem::temp_directory_path() /
                     ("sorvanti-fuzz-songlist-utf16-" + std::to_string(::getpid()));
    std::filesystem::create_directories(directory);
    std::filesystem::current_path(directory);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const bool bigEndian = (data[0] & 1) != 0;
    const std::size_t piece = 1 + (data[0] >> 1); // 1 to 128 bytes
    // A blank in front keeps a U+FEFF at the start of the text from reading as the UTF-8 mark.
    const std::string text = std::string(bigEndian ? "\0 " : " \0", 2) +
                             std::string(reinterpret_cast<const char*>(data + 1), size - 1);
    const auto order = bigEndian ? text::ByteOrder::BigEndian : text::ByteOrder::LittleEndian;

    const auto whole = text::utf16ToUtf8(text, order);
    text::Utf16Converter converter(order);
    std::string pieces;
    bool converted = true;
    for (std::size_t at = 0; at < text.size() && converted; at += piece)
        converted = converter.convert(std::string_view(text).substr(at, piece), pieces);
    if ((converted && converter.finish()) != whole.has_value())
        std::abort(); // the pieces and the whole disagree on whether it is UTF-16
    if (whole && pieces != *whole)
        std::abort(); // or on its UTF-8

    writeFile("wide.uta", (bigEndian ? std::string("\xFE\xFF") : std::string("\xFF\xFE")) + text);
    const std::string wide = readAll("wide.uta");
    if (!whole) {
        if (wide != "failed at the open\n")
            std::abort(); // a list that is not UTF-16 must fail at once
        return 0;
    }
    writeFile("narrow.uta", *whole);
    if (wide != readAll("narrow.uta"))
        std::abort(); // the UTF-16 list must read as its UTF-8 text
    return 0;
}
