// SPDX-License-Identifier: GPL-3.0-or-later
#include "mm/volume/SoftwareVolume.h"

#include "mm/OutputVolume.h"
#include "mm/volume/VolumeStateFile.h"
#include "mm/volume/WaveOutVolumeFactory.h"
#include "support/Fifo.h"
#include "support/ScopedProcessState.h"
#include "support/TempDirectory.h"

#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using mm::volume::SoftwareVolume;

// Gives each test its own folder, state file path and message stream. The folder that holds the
// state file isn't created here, so a test starts as on a first run unless it writes the file
// itself.
class SoftwareVolumeTest : public testing::Test {
    // First, as the state file lies in it.
    testing_support::TempDirectory m_directory;

protected:
    void writeStateFile(const std::string& bytes) {
        fs::create_directories(stateFile.parent_path());
        testing_support::writeFile(stateFile, bytes);
    }
    std::string stateFileText() const { return testing_support::readFile(stateFile); }
    static std::uint32_t get(mm::WaveOutVolume& volume) {
        std::uint32_t packed = 0xDEADBEEF;
        EXPECT_EQ(volume.getVolume(packed), mm::MMSYSERR_NOERROR);
        return packed;
    }

    fs::path directory() const { return m_directory.path(); }

    // The same tail that volumeStateFile adds to XDG_STATE_HOME, so a test that points the
    // variable at the temporary directory finds its file here.
    fs::path stateFile = m_directory.path() / "sorvanti" / "volume";
    std::ostringstream diagnostics;
};

// A missing file is the normal first run, so it gives no message, and the output is set to full
// volume along with the object.
TEST_F(SoftwareVolumeTest, MissingFileStartsAtFullVolumeQuietly) {
    SoftwareVolume volume(stateFile, diagnostics);
    EXPECT_EQ(get(volume), 0xFFFFFFFFu);
    EXPECT_EQ(mm::outputVolume(), 0xFFFFFFFFu);
    EXPECT_EQ(diagnostics.str(), "");
}

TEST_F(SoftwareVolumeTest, VolumeOutlivesTheObjectAndReachesTheOutput) {
    {
        SoftwareVolume volume(stateFile, diagnostics);
        EXPECT_EQ(volume.setVolume(0x12345678), mm::MMSYSERR_NOERROR);
        EXPECT_EQ(get(volume), 0x12345678u);
        EXPECT_EQ(mm::outputVolume(), 0x12345678u);
    }
    // The output volume belongs to the process, not the object: destroying the SoftwareVolume puts
    // it back to full, while the file keeps the value for the next one.
    EXPECT_EQ(mm::outputVolume(), 0xFFFFFFFFu);
    EXPECT_EQ(stateFileText(), "0x12345678\n");
    SoftwareVolume again(stateFile, diagnostics);
    EXPECT_EQ(get(again), 0x12345678u);
    EXPECT_EQ(mm::outputVolume(), 0x12345678u);
    // Replaced in one step: nothing but the state file is left in its directory.
    again.setVolume(0x0000FFFF);
    std::size_t entries = 0;
    for (const auto& entry : fs::directory_iterator(stateFile.parent_path())) {
        EXPECT_EQ(entry.path(), stateFile);
        ++entries;
    }
    EXPECT_EQ(entries, 1u);
    EXPECT_EQ(stateFileText(), "0x0000FFFF\n");
    EXPECT_EQ(diagnostics.str(), "");
}

// The backend is forced to software so that a mixer on this machine isn't chosen and changed. The
// first object is destroyed before the second opens, so the value can only come through the file.
TEST_F(SoftwareVolumeTest, RestartOfTheProgramFindsTheVolumeInXdgStateHome) {
    testing_support::ScopedEnvironmentVariable stateHome("XDG_STATE_HOME", directory().string());
    testing_support::ScopedEnvironmentVariable backend("SORVANTI_VOLUME", "software");
    {
        auto first = mm::volume::openWaveOutVolume();
        first->setVolume(0xABCD0123);
    }
    auto second = mm::volume::openWaveOutVolume();
    EXPECT_EQ(get(*second), 0xABCD0123u);
    EXPECT_EQ(stateFileText(), "0xABCD0123\n");
}

TEST_F(SoftwareVolumeTest, FileNotUnderstoodStartsAtFullVolumeAndIsReplacedOnChange) {
    // The form is strict: 0x, exactly eight hexadecimal digits, then at most a line end. The
    // signed rows are ones a lenient number parser would take. The NUL row needs its explicit
    // length, as a plain literal would end at the first byte. The last row starts like a valid
    // file, so its far end has to be noticed too.
    const std::string corrupt[] = {
        "",
        "garbage\n",
        "0x1234567\n",
        "0x123456789\n",
        "0xGGGGGGGG",
        "12345678\n",
        "0x12345678 trailing\n",
        std::string("\0\1\2\3", 4),
        "-0x1234567",
        "0x+2345678\n",
        "0x12345678\n" + std::string(100, ' ') + "x",
    };
    for (const auto& bytes : corrupt) {
        writeStateFile(bytes);
        std::ostringstream told;
        SoftwareVolume volume(stateFile, told);
        EXPECT_EQ(get(volume), 0xFFFFFFFFu) << bytes;
        EXPECT_NE(told.str().find("does not hold a volume"), std::string::npos) << bytes;
        EXPECT_EQ(stateFileText(), bytes) << "left alone until the volume changes";
        // This equals the volume already in force, so a save skipped as "no change" would leave
        // the corrupt file in place.
        volume.setVolume(0xFFFFFFFF);
        EXPECT_EQ(stateFileText(), "0xFFFFFFFF\n") << bytes;
    }
}

TEST_F(SoftwareVolumeTest, UnreadableFileStartsAtFullVolume) {
    // A folder at the file's path makes the read fail even for root, which removed permissions
    // would not.
    fs::create_directories(stateFile);
    SoftwareVolume volume(stateFile, diagnostics);
    EXPECT_EQ(get(volume), 0xFFFFFFFFu);
    EXPECT_NE(diagnostics.str().find("cannot read " + stateFile.string() + " (Is a directory)"),
              std::string::npos)
        << diagnostics.str();
}

// Opening a FIFO for reading normally blocks until a writer comes, which would hang the program at
// startup. The link case shows that the check applies to what the path leads to, while the message
// still names the state file.
TEST_F(SoftwareVolumeTest, AFifoAtTheStateFileIsUnreadableAndNeverWaitedOn) {
    fs::create_directories(stateFile.parent_path());
    fs::path fifo = directory() / "fifo";
    testing_support::makeFifo(fifo);
    for (bool throughLink : {false, true}) {
        SCOPED_TRACE(throughLink ? "symbolic link to a FIFO" : "FIFO");
        // Removes nothing in the first round and the FIFO of that round in the second, so the link
        // can take its place.
        fs::remove(stateFile);
        if (throughLink)
            fs::create_symlink(fifo, stateFile);
        else
            testing_support::makeFifo(stateFile);
        std::ostringstream told;
        // Starts at 0, not full volume, so the check below can't pass unless the read really
        // finished.
        std::uint32_t packed = 0;
        // The object is built inside the timed call because its constructor is what reads the
        // file.
        EXPECT_TRUE(testing_support::returnsWithin(std::chrono::seconds(5), stateFile, [&] {
            SoftwareVolume volume(stateFile, told);
            packed = get(volume);
        }));
        EXPECT_EQ(packed, 0xFFFFFFFFu);
        EXPECT_NE(told.str().find("cannot read " + stateFile.string() + " (not a regular file)"),
                  std::string::npos)
            << told.str();
    }
}

// A file is removed only if all of these hold: its name is the state file's with a leading dot and
// a suffix of six characters mkstemp can produce, it is a regular file, it belongs to this user,
// and it is old. Apart from the first row, each row breaks at least one of these and must stay.
TEST_F(SoftwareVolumeTest, ASaveRemovesOnlyItsOwnStaleTemporaries) {
    const fs::path folder = stateFile.parent_path();
    fs::create_directories(folder);
    auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
    enum class Kind { File, Link, Folder, OtherUsersFile };
    struct Row {
        const char* name;
        bool old;
        bool removed;
        Kind kind = Kind::File;
    };
    const Row rows[] = {
        {".volume.Ab3xZ9", true, true},   // left by a killed save
        {".volume.Qw12er", false, false}, // maybe a save of another instance under way
        {"volume.backup", true, false},   // the user's own files beside the state file
        {"volume.notes1", true, false},
        {"volume.Ab3xZ9", true, false},   // as older versions named theirs: may be the user's
        {".volume.Ab3xZ", true, false},   // not the pattern: five letters
        {".volume.Ab3xZ9x", true, false}, // seven
        {".volume.Ab-xZ9", true, false},  // a character mkstemp never uses
        {".volumes.Ab3xZ9", true, false}, // another file's name
        {".other.Ab3xZ9", true, false},
        {".volume.Link01", true, false, Kind::Link},
        {".volume.Fold01", true, false, Kind::Folder},
        {".volume.Them01", true, false, Kind::OtherUsersFile},
    };
    // Lies outside the folder being cleaned, so its survival shows that the save didn't reach
    // through the link.
    testing_support::writeFile(directory() / "target", "0x12345678\n");
    for (const Row& row : rows) {
        const fs::path path = folder / row.name;
        if (row.kind == Kind::Link)
            fs::create_symlink(directory() / "target", path);
        else if (row.kind == Kind::Folder)
            fs::create_directory(path);
        else
            testing_support::writeFile(path, "0x12345678\n");
        if (row.kind == Kind::OtherUsersFile && ::lchown(path.c_str(), 4242, 4242) != 0)
            fs::remove(path); // only root can give a file away: the row is left out
        // symlink_status looks at the link itself, and reports nothing for a row left out above.
        // last_write_time follows links, so for the link row it ages the target, which is why the
        // link gets its own time below.
        if (row.old && fs::exists(fs::symlink_status(path)))
            fs::last_write_time(path, old);
    }
    // The link itself is old too, so only its kind keeps it.
    const timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 3600, 0}};
    // UTIME_OMIT leaves the access time as it is, and AT_SYMLINK_NOFOLLOW sets the time on the
    // link instead of its target.
    ASSERT_EQ(
        ::utimensat(AT_FDCWD, (folder / ".volume.Link01").c_str(), times, AT_SYMLINK_NOFOLLOW), 0);

    SoftwareVolume volume(stateFile, diagnostics);
    // The cleaning is part of a save, so a change of volume is needed to start it.
    volume.setVolume(0x00010002);

    for (const Row& row : rows) {
        // Without root the row was never set up, so there is nothing to check.
        if (row.kind == Kind::OtherUsersFile && ::geteuid() != 0)
            continue;
        EXPECT_EQ(fs::exists(fs::symlink_status(folder / row.name)), !row.removed) << row.name;
    }
    EXPECT_TRUE(fs::exists(directory() / "target"));
    EXPECT_EQ(stateFileText(), "0x00010002\n");
    // The save's own temporary is gone too: nothing but the rows and the state file remain.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder))
        ++entries;
    // Counted from the rows that still exist rather than written as a number, as one row is there
    // only for root. Any surplus entry is a leftover of the save.
    std::size_t kept = 1; // the state file
    for (const Row& row : rows)
        kept += fs::exists(fs::symlink_status(folder / row.name)) ? 1 : 0;
    EXPECT_EQ(entries, kept);
}

// Setting the volume succeeds even if it can't be saved, since the output has already changed. The
// warning comes once per object, not with each change, or moving a slider would flood the output.
TEST_F(SoftwareVolumeTest, UnwritableStateDirectoryStillSetsTheVolumeAndSaysSoOnce) {
    // A plain file where the directory should be.
    testing_support::writeFile(directory() / "sorvanti", "x");
    SoftwareVolume volume(stateFile, diagnostics);
    EXPECT_EQ(volume.setVolume(0x11112222), mm::MMSYSERR_NOERROR);
    EXPECT_EQ(volume.setVolume(0x33334444), mm::MMSYSERR_NOERROR);
    EXPECT_EQ(get(volume), 0x33334444u);
    EXPECT_EQ(mm::outputVolume(), 0x33334444u);
    auto told = diagnostics.str();
    EXPECT_NE(told.find("will not outlive this run"), std::string::npos);
    // The first line end is also the last character, so exactly one line was written, by the
    // constructor and both changes together.
    EXPECT_EQ(told.find('\n'), told.size() - 1) << told;
}

TEST_F(SoftwareVolumeTest, NoStateDirectoryKeepsTheVolumeForThisRun) {
    // Without a path there is nothing to read or save, so the volume lives in the object alone and
    // the user is told.
    SoftwareVolume volume(std::nullopt, diagnostics);
    volume.setVolume(0x00FF00FF);
    EXPECT_EQ(get(volume), 0x00FF00FFu);
    EXPECT_NE(diagnostics.str().find("for this run only"), std::string::npos);
}

// XDG_STATE_HOME counts only if it is an absolute path: unset, empty or relative, it gives way to
// .local/state under HOME. With HOME unset or empty as well there is no place, which is the case
// SoftwareVolume takes as std::nullopt.
TEST(VolumeStateFile, PlaceFollowsXdgStateHomeThenHome) {
    struct Row {
        const char* xdg;
        const char* home;
        std::optional<fs::path> expected;
    };
    const Row rows[] = {
        {"/state", "/home/u", fs::path("/state/sorvanti/volume")},
        {nullptr, "/home/u", fs::path("/home/u/.local/state/sorvanti/volume")},
        {"", "/home/u", fs::path("/home/u/.local/state/sorvanti/volume")},
        {"relative/state", "/home/u", fs::path("/home/u/.local/state/sorvanti/volume")},
        {"/state", nullptr, fs::path("/state/sorvanti/volume")},
        {nullptr, nullptr, std::nullopt},
        {nullptr, "", std::nullopt},
    };
    for (const auto& row : rows)
        EXPECT_EQ(mm::volume::volumeStateFile(row.xdg, row.home), row.expected)
            << (row.xdg ? row.xdg : "(unset)") << " " << (row.home ? row.home : "(unset)");
}

TEST(VolumeStateFile, FormatAndParseAgree) {
    for (std::uint32_t packed : {0u, 1u, 0x0000FFFFu, 0xFFFF0000u, 0x12345678u, 0xFFFFFFFFu})
        EXPECT_EQ(mm::volume::parseVolumeState(mm::volume::formatVolumeState(packed)), packed);
    // Reading is a little wider than writing: a capital X, lower-case digits and a CR LF line end
    // are taken, but not a leading space.
    EXPECT_EQ(mm::volume::parseVolumeState("0Xabcdef01\r\n"), 0xABCDEF01u);
    EXPECT_EQ(mm::volume::parseVolumeState(" 0x12345678"), std::nullopt);
}

// Each 16-bit half is divided by 65535, so 0xFFFF is exactly 1 and 0 is silence. For 0x80004000
// the left gain is about 0.25 and the right about 0.5; swapped halves would fail.
TEST(OutputVolume, GainsAreLinearPerChannel) {
    auto gains = mm::outputGains(0x0000FFFF);
    EXPECT_EQ(gains.left, 1.0f);
    EXPECT_EQ(gains.right, 0.0f);
    gains = mm::outputGains(0x80004000);
    EXPECT_NEAR(gains.left, 0x4000 / 65535.0, 1e-6);
    EXPECT_NEAR(gains.right, 0x8000 / 65535.0, 1e-6);
}

} // namespace
