// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialog/songlist/SongInfoReader.h"

#include "support/Fifo.h"
#include "support/FifoSwapper.h"
#include "support/SongListText.h"
#include "support/TempDirectory.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <tuple>
#include <unistd.h>
#include <vector>

using testing_support::record;
using testing_support::TempDirectory;

namespace {

using namespace std::string_literals;

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

template <class Row>
std::string caseName(const testing::TestParamInfo<Row>& row) {
    return row.param.name;
}

std::string withPrice(std::string_view value) {
    return "No: 1\nTITLE: a.wav\nPRICE: " + std::string(value) + "\n";
}

// The records a list yields when read the way the player loads it: the end-of-file test before
// each pair, every third pair completing a record.
std::vector<std::string> recordsOf(const std::string& path) {
    CSongInfoReader reader;
    reader.open(path);
    std::vector<std::string> records;
    if (reader.failed())
        return records;
    for (int pair = 1; pair <= 147 && !reader.eof(); ++pair) {
        reader.ReadPair();
        if (pair % 3 == 0)
            records.push_back(reader.recordText());
    }
    return records;
}

struct RecordCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> records;
};

void PrintTo(const RecordCase& row, std::ostream* out) {
    *out << row.name;
}

class ReaderRecords : public testing::TestWithParam<RecordCase> {};

TEST_P(ReaderRecords, YieldsTheRecordsOfTheFile) {
    TempDirectory directory;
    auto path = directory.write("list.uta", GetParam().bytes);
    EXPECT_EQ(recordsOf(path), GetParam().records);
}

const std::string kExample = record(1, "haru.wav", 215) + record(2, "C:\\ongaku\\yoru.mid", 180);
const std::vector<std::string> kExampleRecords = {"1 haru.wav 215", "2 C:\\ongaku\\yoru.mid 180"};
const std::string kFirst = record(1, "a.wav", 5);
const std::string kLongToken(300, 't');

INSTANTIATE_TEST_SUITE_P(
    Layout, ReaderRecords,
    testing::Values(
        RecordCase{"example_lf", kExample, kExampleRecords},
        RecordCase{"example_crlf",
                   record(1, "haru.wav", 215, "\r\n") +
                       record(2, "C:\\ongaku\\yoru.mid", 180, "\r\n"),
                   kExampleRecords},
        RecordCase{"last_value_without_line_end", "No: 1\nTITLE: a.wav\nPRICE: 5", {"1 a.wav 5"}},
        RecordCase{"last_value_with_crlf", "No: 1\r\nTITLE: a.wav\r\nPRICE: 5\r\n", {"1 a.wav 5"}},
        RecordCase{"records_on_one_line",
                   "No: 1 TITLE: a.wav PRICE: 5 No: 2 TITLE: b.mid PRICE: 6\n",
                   {"1 a.wav 5", "2 b.mid 6"}},
        RecordCase{"keys_and_values_on_separate_lines",
                   "No:\n1\nTITLE:\r\n\ta.wav\v\fPRICE:\n\n5\n",
                   {"1 a.wav 5"}},
        RecordCase{"empty_file", "", {}}, RecordCase{"whitespace_only", " \t\r\n\v\f \n", {}},
        RecordCase{"cut_after_one_pair_with_line_end", kFirst + "No: 2\n", {"1 a.wav 5"}},
        RecordCase{"cut_after_one_pair_at_end", kFirst + "No: 2", {"1 a.wav 5"}},
        // The failing third read still completes the record, from the record before it.
        RecordCase{"cut_after_two_pairs_with_line_end",
                   kFirst + "No: 2\nTITLE: b.wav\n",
                   {"1 a.wav 5", "2 b.wav 5"}},
        RecordCase{"cut_after_two_pairs_at_end", kFirst + "No: 2\nTITLE: b.wav", {"1 a.wav 5"}},
        RecordCase{"key_without_value_at_end",
                   kFirst + "No: 2\nTITLE: b.wav\nPRICE:",
                   {"1 a.wav 5", "2 b.wav 5"}}),
    caseName<RecordCase>);

// The text in UTF-16 of the given byte order after its byte-order mark, as Windows saves it.
std::string utf16(std::u16string_view text, bool bigEndian) {
    std::string bytes;
    for (char16_t unit : std::u16string(1, u'\xFEFF') + std::u16string(text)) {
        char high = static_cast<char>(unit >> 8);
        char low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

const std::u16string kWideList = u"No: 1\r\nTITLE: haru\u6625.wav\r\nPRICE: 215\r\n"
                                 u"No: 2\r\nTITLE: b.mid\r\nPRICE: 6";
const std::vector<std::string> kWideRecords = {"1 haru\u6625.wav 215", "2 b.mid 6"};

INSTANTIATE_TEST_SUITE_P(
    ByteOrderMark, ReaderRecords,
    testing::Values(
        RecordCase{"utf8_mark_skipped", "\xEF\xBB\xBF" + kExample, kExampleRecords},
        RecordCase{"utf8_mark_alone", "\xEF\xBB\xBF", {}},
        RecordCase{"utf8_mark_only_at_the_start", kFirst + "\xEF\xBB\xBFNo: 2\n", {"1 a.wav 5"}},
        RecordCase{"utf16_little_endian", utf16(kWideList, false), kWideRecords},
        RecordCase{"utf16_big_endian", utf16(kWideList, true), kWideRecords},
        RecordCase{"utf16_mark_alone", "\xFF\xFE", {}},
        // An odd byte at the end is no UTF-16: unreadable rather than half a list.
        RecordCase{"utf16_cut_inside_a_unit", utf16(kWideList, false) + "x", {}}),
    caseName<RecordCase>);

TEST(SongInfoReader, Utf16ThatIsNotUtf16FailsAtTheOpen) {
    TempDirectory directory;
    // A lone low surrogate; an odd byte at the end.
    for (const std::string& bytes : {"\xFF\xFEN\0o\0\x00\xDC"s, utf16(kWideList, true) + "x"}) {
        CSongInfoReader reader;
        reader.open(directory.write("list.uta", bytes));
        EXPECT_TRUE(reader.failed());
        reader.ReadPair();
        EXPECT_EQ(reader.m_nNumber, 0);
    }
}

TEST(SongInfoReader, AFifoAsListFailsWithoutWaitingForAWriter) {
    TempDirectory directory;
    auto fifo = directory.path() / "list.uta";
    testing_support::makeFifo(fifo);
    CSongInfoReader reader;
    EXPECT_TRUE(testing_support::returnsWithin(std::chrono::seconds(5), fifo,
                                               [&] { reader.open(fifo.string()); }));
    EXPECT_TRUE(reader.failed());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ReaderRecords,
    testing::Values(
        // "No:1" is one token: its value is the next key, and the pairing is off from there on.
        RecordCase{"keyword_without_blank", "No:1\nTITLE: a.wav\nPRICE: 5\n", {"0  0"}},
        RecordCase{"title_with_blank", record(1, "my song.wav", 10), {"1 my 0"}},
        RecordCase{"wrong_case_keys", "no: 1\nTitle: a.wav\nprice: 5\n", {"0  0"}},
        RecordCase{"bytes_after_keyword", "No:x 4\nTITLE:name b.wav\nPRICE:x 7\n", {"4 b.wav 7"}},
        RecordCase{"missing_number_in_first", "TITLE: a.wav\nPRICE: 5\nNOTE: x\n", {"0 a.wav 5"}},
        RecordCase{"missing_title_in_first", "No: 1\nPRICE: 5\nNOTE: x\n", {"1  5"}},
        RecordCase{"missing_length_in_first", "No: 1\nTITLE: a.wav\nNOTE: x\n", {"1 a.wav 0"}},
        RecordCase{"missing_length_later",
                   kFirst + "No: 2\nTITLE: b.wav\nNOTE: x\n",
                   {"1 a.wav 5", "2 b.wav 5"}},
        RecordCase{"missing_title_later",
                   kFirst + "No: 2\nNOTE: x\nPRICE: 6\n",
                   {"1 a.wav 5", "2 a.wav 6"}},
        RecordCase{"keyword_twice", "No: 1\nNo: 2\nPRICE: 5\n", {"2  5"}},
        RecordCase{"nul_inside_title", "No: 1\nTITLE: ab\0cd\nPRICE: 5\n"s, {"1 ab 5"}}),
    caseName<RecordCase>);

INSTANTIATE_TEST_SUITE_P(
    Titles, ReaderRecords,
    testing::Values(
        // 表 ends in 0x5C and the ideographic space is 0x81 0x40: both stay inside the token.
        RecordCase{"cp932_title",
                   record(1, "\x95\x5C\x81\x40\x89\xCC.mid", 7),
                   {"1 \x95\x5C\x81\x40\x89\xCC.mid 7"}},
        RecordCase{"utf8_title", record(2, "歌/春.wav", 8), {"2 歌/春.wav 8"}},
        // An overlong token keeps its first 255 bytes and the pairs stay in step.
        RecordCase{"title_of_300_bytes",
                   "No: 1\nTITLE: " + kLongToken + "\nPRICE: 5\n",
                   {"1 " + std::string(255, 't') + " 5"}},
        RecordCase{"key_of_300_bytes",
                   "No: 1\nTITLE: a.wav\nPRICE:" + std::string(294, 'x') + " 5\n",
                   {"1 a.wav 5"}},
        RecordCase{"unknown_key_of_300_bytes",
                   kLongToken + " v\nNOTE: x\nNOTE: y\n" + kFirst,
                   {"0  0", "1 a.wav 5"}}),
    caseName<RecordCase>);

INSTANTIATE_TEST_SUITE_P(
    Values, ReaderRecords,
    testing::Values(
        RecordCase{"minutes_and_seconds", withPrice("3m20"), {"1 a.wav 3"}},
        RecordCase{"letters", withPrice("abc"), {"1 a.wav 0"}},
        RecordCase{"negative", withPrice("-5"), {"1 a.wav -5"}},
        RecordCase{"plus_sign", withPrice("+7"), {"1 a.wav 7"}},
        RecordCase{"sign_only", withPrice("-"), {"1 a.wav 0"}},
        RecordCase{"largest", withPrice("2147483647"), {"1 a.wav 2147483647"}},
        RecordCase{"one_past_largest", withPrice("2147483648"), {"1 a.wav 2147483647"}},
        RecordCase{"beyond_32_bits", withPrice("4294967301"), {"1 a.wav 2147483647"}},
        RecordCase{"smallest", withPrice("-2147483648"), {"1 a.wav -2147483648"}},
        RecordCase{"below_smallest", withPrice("-99999999999"), {"1 a.wav -2147483648"}},
        RecordCase{
            "three_hundred_digits", withPrice(std::string(300, '9')), {"1 a.wav 2147483647"}},
        RecordCase{
            "huge_number", "No: 99999999999999999999\nTITLE: a\nPRICE: 1\n", {"2147483647 a 1"}}),
    caseName<RecordCase>);

// What the fields and the stream states are after each ReadPair().
struct Snapshot {
    std::int32_t number;
    std::string title;
    std::int32_t seconds;
    bool eof;
    bool failed;
    bool operator==(const Snapshot&) const = default;
};

void PrintTo(const Snapshot& s, std::ostream* out) {
    *out << s.number << " \"" << s.title << "\" " << s.seconds << (s.eof ? " eof" : "")
         << (s.failed ? " failed" : "");
}

struct EndCase {
    const char* name;
    std::string bytes;
    std::vector<Snapshot> afterEachPair;
};

void PrintTo(const EndCase& row, std::ostream* out) {
    *out << row.name;
}

class ReaderEndOfFile : public testing::TestWithParam<EndCase> {};

TEST_P(ReaderEndOfFile, SetsTheStatesPairByPair) {
    TempDirectory directory;
    CSongInfoReader reader;
    reader.open(directory.write("list.uta", GetParam().bytes));
    ASSERT_FALSE(reader.failed());
    std::vector<Snapshot> seen;
    for (std::size_t i = 0; i < GetParam().afterEachPair.size(); ++i) {
        reader.ReadPair();
        seen.push_back({reader.m_nNumber, reader.m_strTitle, reader.m_nSeconds, reader.eof(),
                        reader.failed()});
    }
    EXPECT_EQ(seen, GetParam().afterEachPair);
    EXPECT_FALSE(reader.bad());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReaderEndOfFile,
    testing::Values(
        EndCase{"value_up_to_the_end", "No: 7", {{7, "", 0, true, false}, {7, "", 0, true, true}}},
        EndCase{"value_then_line_end",
                "No: 7\n",
                {{7, "", 0, false, false}, {7, "", 0, true, true}, {7, "", 0, true, true}}},
        EndCase{"key_alone", "No:", {{0, "", 0, true, true}}},
        EndCase{"key_then_line_end",
                "TITLE: x\nNo:\n",
                {{0, "x", 0, false, false}, {0, "x", 0, true, true}}},
        EndCase{"empty", "", {{0, "", 0, true, true}, {0, "", 0, true, true}}},
        EndCase{"whitespace_only", "\r\n \t", {{0, "", 0, true, true}}}),
    caseName<EndCase>);

TEST(SongInfoReader, StartsEmptyAndOpensNothing) {
    CSongInfoReader reader;
    EXPECT_EQ(reader.m_nNumber, 0);
    EXPECT_EQ(reader.m_nSeconds, 0);
    EXPECT_EQ(reader.m_strTitle, "");
    EXPECT_FALSE(reader.failed());
}

TEST(SongInfoReader, UnopenablePathsFailAndChangeNothing) {
    TempDirectory directory;
    for (const auto& path : {directory.file("missing.uta"), directory.path().string()}) {
        SCOPED_TRACE(path);
        CSongInfoReader reader;
        reader.open(path);
        EXPECT_TRUE(reader.failed());
        reader.ReadPair();
        reader.ReadPair();
        EXPECT_TRUE(reader.failed());
        EXPECT_EQ(reader.m_nNumber, 0);
        EXPECT_EQ(reader.m_nSeconds, 0);
        EXPECT_EQ(reader.m_strTitle, "");
    }
}

TEST(SongInfoReader, ReadErrorLeavesTheBadStateAndChangesNothing) {
    // Reading this process's memory from offset 0 fails with an I/O error.
    CSongInfoReader reader;
    reader.open("/proc/self/mem");
    if (reader.failed())
        GTEST_SKIP() << "/proc/self/mem cannot be opened here";
    reader.ReadPair();
    EXPECT_TRUE(reader.bad());
    EXPECT_FALSE(reader.eof());
    EXPECT_EQ(reader.m_nNumber, 0);
    EXPECT_EQ(reader.m_strTitle, "");
}

TEST(SongInfoReader, CloseEndsTheReading) {
    TempDirectory directory;
    CSongInfoReader reader;
    reader.open(directory.write("list.uta", kFirst + record(2, "b.wav", 6)));
    for (int i = 0; i < 3; ++i)
        reader.ReadPair();
    reader.close();
    reader.ReadPair();
    EXPECT_TRUE(reader.failed());
    EXPECT_EQ(reader.recordText(), "1 a.wav 5");
}

// Every record of the list, read to its end.
std::vector<std::string> allRecordsOf(const std::string& path) {
    CSongInfoReader reader;
    reader.open(path);
    std::vector<std::string> records;
    for (int pair = 1; !reader.eof() && !reader.failed(); ++pair) {
        reader.ReadPair();
        if (pair % 3 == 0)
            records.push_back(reader.recordText());
    }
    EXPECT_FALSE(reader.bad()) << reader.failureReason();
    return records;
}

std::u16string toUtf16(const std::string& ascii) {
    return std::u16string(ascii.begin(), ascii.end());
}

// Lists far longer than one block of the reader, with tokens across every kind of block edge:
// read exactly as the same text in one piece would be.
TEST(SongInfoReader, ListsLongerThanABlockReadAsOneText) {
    TempDirectory directory;
    std::u16string wide;
    std::vector<std::string> expected;
    for (int number = 1; number <= 3000; ++number) {
        // A kanji and a character outside the basic plane (a surrogate pair in UTF-16), and
        // whitespace of varying length so that tokens fall across the edges of the blocks.
        wide += toUtf16("No: " + std::to_string(number) + std::string(number % 17, ' ') +
                        "\r\nTITLE: s" + std::to_string(number)) +
                u"\u6625\U0001F3B5.wav\r\nPRICE:\t" + toUtf16(std::to_string(number * 7) + "\n");
        expected.push_back(std::to_string(number) + " s" + std::to_string(number) +
                           "\u6625\U0001F3B5.wav " + std::to_string(number * 7));
    }
    // A surrogate pair across the first edge of the UTF-16 blocks (64 KiB of the file after
    // its mark), and a token of the UTF-8 list across the same edge.
    std::u16string edge = std::u16string(32760, u' ') + u"TITLE: \U0001F3B5.wav No: 1 PRICE: 2";
    std::string edgeUtf8 = std::string(65533, ' ') + "TITLE: a.wav No: 1 PRICE: 2";
    for (const auto& [name, bytes, records] :
         {std::tuple{"little", utf16(wide, false), expected},
          std::tuple{"big", utf16(wide, true), expected},
          std::tuple{"edge_utf16", utf16(edge, false),
                     std::vector<std::string>{"1 \U0001F3B5.wav 2"}},
          std::tuple{"edge_utf8", edgeUtf8, std::vector<std::string>{"1 a.wav 2"}}}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(allRecordsOf(directory.write("list.uta", bytes)), records);
    }
}

TEST(SongInfoReader, Utf16SpoiltAfterTheFirstBlockFailsAtTheOpen) {
    TempDirectory directory;
    // Valid for 100,000 units, then a lone low surrogate.
    std::string bytes = utf16(std::u16string(100000, u' ') + u"No: 1", false) + "\x00\xDC"s;
    CSongInfoReader reader;
    reader.open(directory.write("list.uta", bytes));
    EXPECT_TRUE(reader.failed());
    EXPECT_EQ(reader.systemError(), EILSEQ);
}

// A file of `bytes` bytes that begins with `start` and holds zeros after it, made without
// writing them (a sparse file).
std::string sparseFile(const TempDirectory& directory, const std::string& name,
                       const std::string& start, off_t bytes) {
    auto path = directory.write(name, start);
    EXPECT_EQ(::truncate(path.c_str(), bytes), 0);
    return path;
}

// A list of any size is refused at once with the reason, before a byte of it is read: the size
// alone says no list is like it.
TEST(SongInfoReader, ListsLargerThanTheLimitAreRefusedWithTheReason) {
    TempDirectory directory;
    constexpr off_t kTwoGigabytes = off_t{2} * 1024 * 1024 * 1024;
    for (const auto& [name, start, size] :
         {std::tuple{"zeros.uta", ""s, kTwoGigabytes},
          std::tuple{"utf16.uta", "\xFF\xFE"s, kTwoGigabytes},
          std::tuple{"records.uta", kFirst, kTwoGigabytes},
          std::tuple{"just_over.uta", kFirst, CSongInfoReader::kMaxListBytes + 1}}) {
        SCOPED_TRACE(name);
        CSongInfoReader reader;
        reader.open(sparseFile(directory, name, start, size));
        EXPECT_TRUE(reader.failed());
        EXPECT_FALSE(reader.eof());
        EXPECT_EQ(reader.systemError(), EFBIG);
        EXPECT_EQ(reader.failureReason(), "larger than 16 MiB, too large for a song list");
        reader.ReadPair();
        EXPECT_EQ(reader.recordText(), "0  0");
    }
}

// At the limit a list is read to its end, also through a token of 16 MiB of zeros, in blocks.
TEST(SongInfoReader, AListAtTheLimitIsReadToItsEnd) {
    TempDirectory directory;
    for (const auto& [name, start] :
         {std::tuple{"utf8.uta", kFirst}, std::tuple{"utf16.uta", utf16(toUtf16(kFirst), false)}}) {
        SCOPED_TRACE(name);
        CSongInfoReader reader;
        reader.open(sparseFile(directory, name, start, CSongInfoReader::kMaxListBytes));
        ASSERT_FALSE(reader.failed()) << reader.failureReason();
        for (int pair = 1; pair <= 3; ++pair)
            reader.ReadPair();
        EXPECT_EQ(reader.recordText(), "1 a.wav 5");
        reader.ReadPair(); // the zeros are one key without a value
        EXPECT_TRUE(reader.eof());
        EXPECT_FALSE(reader.bad());
        EXPECT_EQ(reader.recordText(), "1 a.wav 5");
    }
}

TEST(SongInfoReader, FailuresSayWhy) {
    TempDirectory directory;
    auto fifo = directory.path() / "fifo.uta";
    testing_support::makeFifo(fifo);
    for (const auto& [path, reason] :
         {std::pair{fifo.string(), "not a regular file"},
          std::pair{directory.file("missing.uta"), "No such file or directory"},
          std::pair{directory.path().string(), "Is a directory"}}) {
        SCOPED_TRACE(path);
        CSongInfoReader reader;
        reader.open(path);
        EXPECT_TRUE(reader.failed());
        EXPECT_EQ(reader.failureReason(), reason);
    }
}

// The name goes back and forth between a list and a FIFO while the player opens and reads it:
// every open either reads the list that was there or refuses the FIFO, none ever waits on it.
TEST(SongInfoReader, AListSwappedForAFifoIsNeverWaitedOn) {
    TempDirectory directory;
    auto list = directory.path() / "list.uta";
    testing_support::FifoSwapper swapper(list, kFirst);
    long read = 0;
    long refused = 0;
    long rounds = 0;
    EXPECT_TRUE(testing_support::roundsReturnWhileSwapping(
        swapper, std::chrono::milliseconds(1000), std::chrono::seconds(10), rounds, [&] {
            CSongInfoReader reader;
            reader.open(list.string());
            if (reader.failed()) {
                EXPECT_EQ(reader.failureReason(), "not a regular file");
                ++refused;
                return;
            }
            for (int pair = 1; pair <= 4; ++pair)
                reader.ReadPair();
            EXPECT_EQ(reader.recordText(), "1 a.wav 5");
            ++read;
        }));
    EXPECT_GT(read, 0) << rounds << " rounds";
    EXPECT_GT(refused, 0) << rounds << " rounds";
}

TEST(SongListInteger, ReadsSignAndDigitsAndSaturates) {
    struct Row {
        const char* text;
        std::int32_t value;
    };
    const Row rows[] = {
        {"0", 0},
        {"+12", 12},
        {"-0", 0},
        {"12abc", 12},
        {"", 0},
        {"+", 0},
        {"-x", 0},
        {"+-3", 0},
        {"2147483647", kMax},
        {"2147483648", kMax},
        {"-2147483648", kMin},
        {"-2147483649", kMin},
        {"00000000000000000000042", 42},
        {"18446744073709551617", kMax},
    };
    for (const auto& row : rows)
        EXPECT_EQ(readSongListInteger(row.text), row.value) << '"' << row.text << '"';
}

} // namespace
