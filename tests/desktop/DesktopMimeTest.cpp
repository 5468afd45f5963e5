// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/TempDirectory.h"

#include <array>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>

namespace {

using testing_support::TempDirectory;

struct Outcome {
    int status;
    std::string output;
};

Outcome run(const std::string& command) {
    Outcome outcome{-1, {}};
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return outcome;
    std::array<char, 256> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe))
        outcome.output += buffer.data();
    int status = ::pclose(pipe);
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

std::string shellQuoted(const std::string& text) {
    return "'" + text + "'";
}

// Installed into a prefix of its own, the program teaches the desktop its list type: a ".uta" is
// an application/x-sorvanti-uta, still a kind of text, and sorvanti.desktop opens it with the
// file's name on its command line.
TEST(DesktopMime, AnInstalledPrefixMakesListsOpenWithTheProgram) {
    TempDirectory prefix;
    auto install =
        run(std::string(SORVANTI_CMAKE) + " --install " + shellQuoted(SORVANTI_BUILD_DIR) +
            " --prefix " + shellQuoted(prefix.path().string()));
    ASSERT_EQ(install.status, 0) << install.output;
    auto share = prefix.path() / "share";
    // What the package's triggers run on an installed system.
    auto update = run("update-mime-database " + shellQuoted((share / "mime").string()));
    ASSERT_EQ(update.status, 0) << update.output;
    auto applications =
        run("update-desktop-database " + shellQuoted((share / "applications").string()));
    ASSERT_EQ(applications.status, 0) << applications.output;
    auto validate = run("desktop-file-validate " +
                        shellQuoted((share / "applications" / "sorvanti.desktop").string()));
    EXPECT_EQ(validate.status, 0) << validate.output;
    EXPECT_EQ(validate.output, "");

    auto list = prefix.write("songs.uta", "No: 1\nTITLE: haru.wav\nPRICE: 5\n");
    // Only the prefix and the system's own types; nothing of the user's. The program is on the
    // PATH: the desktop offers no entry whose program it cannot find.
    std::string environment = "env -i PATH=" + shellQuoted((prefix.path() / "bin").string()) +
                              ":/usr/bin:/bin HOME=" + shellQuoted(prefix.path().string()) +
                              " XDG_DATA_HOME=" + shellQuoted((prefix.path() / "none").string()) +
                              " XDG_DATA_DIRS=" + shellQuoted(share.string() + ":/usr/share") + " ";
    auto type = run(environment + "gio info -a standard::content-type " + shellQuoted(list));
    EXPECT_EQ(type.status, 0) << type.output;
    EXPECT_NE(type.output.find("standard::content-type: application/x-sorvanti-uta\n"),
              std::string::npos)
        << type.output;
    auto handlers = run(environment + "gio mime application/x-sorvanti-uta");
    EXPECT_EQ(handlers.status, 0) << handlers.output;
    EXPECT_NE(handlers.output.find(": sorvanti.desktop\n"), std::string::npos) << handlers.output;
    // File managers show it with the text icon of the desktop's theme.
    auto icons = testing_support::readFile(share / "mime" / "generic-icons");
    EXPECT_NE(icons.find("application/x-sorvanti-uta:text-x-generic\n"), std::string::npos)
        << icons;
    auto icon = run(environment + "gio info -a standard::icon " + shellQuoted(list));
    EXPECT_EQ(icon.status, 0) << icon.output;
    EXPECT_NE(icon.output.find("text-x-generic"), std::string::npos) << icon.output;
    // Text editors stay among the ways to open it.
    auto subclasses = testing_support::readFile(share / "mime" / "subclasses");
    EXPECT_NE(subclasses.find("application/x-sorvanti-uta text/plain\n"), std::string::npos)
        << subclasses;

    // The entry hands over the file it is opened with.
    auto entry = testing_support::readFile(share / "applications" / "sorvanti.desktop");
    EXPECT_NE(entry.find("\nExec=sorvanti %f\n"), std::string::npos) << entry;
}

} // namespace
