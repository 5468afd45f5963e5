// SPDX-License-Identifier: GPL-3.0-or-later
#include "os/EditorCommand.h"

#include "os/PosixProcessLauncher.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace {

using os::EditorSearch;
using Words = std::vector<std::string>;

// Checks how a Notepad-style command line becomes the argument vector of a local editor, from
// splitting the text up to what the launcher would run. The tests describe an environment as a row
// of data, environmentOf turns the row into the callbacks that os::resolveEditor and argumentsFor
// are given, and the resulting words are compared whole. The variables and programs are made up in
// the rows, so an expectation does not rest on what is installed, and the launcher is asked for
// arguments without being told to launch.
TEST(SplitCommandLine, TheRestAfterTheProgramIsOneFileArgument) {
    struct Row {
        std::string commandLine;
        std::string program;
        std::optional<std::string> file;
    };
    // One blank at the end is dropped and no more, so "ends with blank  " keeps the first of its
    // two. When nothing but blanks follows the program the file is nullopt, not an empty string.
    const std::vector<Row> rows = {
        {"notepad.exe uta.uta ", "notepad.exe", "uta.uta"},
        {"notepad.exe うた.txt ", "notepad.exe", "うた.txt"},
        {"notepad.exe /home/u/my list; rm -rf x.uta ", "notepad.exe",
         "/home/u/my list; rm -rf x.uta"},
        {"notepad.exe \"quoted\" $(name) `x`.uta ", "notepad.exe", "\"quoted\" $(name) `x`.uta"},
        {"notepad.exe ends with blank  ", "notepad.exe", "ends with blank "},
        {"notepad.exe no-trailing-blank", "notepad.exe", "no-trailing-blank"},
        {"notepad.exe  ", "notepad.exe", std::nullopt},
        {"notepad.exe ", "notepad.exe", std::nullopt},
        {"notepad.exe", "notepad.exe", std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.commandLine);
        auto split = os::splitCommandLine(row.commandLine);
        EXPECT_EQ(split.program, row.program);
        EXPECT_EQ(split.file, row.file);
    }
}

// An editor setting is cut at every run of blanks, unlike the file part above. Quote marks are
// ordinary characters, so a quoted "a b" gives two words with one mark each, and a blank setting
// gives no words.
TEST(SplitOnBlanks, SplitsOnRunsOfBlanksAndTabsWithoutQuoting) {
    EXPECT_EQ(os::splitOnBlanks("  code\t--wait  -n "), (Words{"code", "--wait", "-n"}));
    EXPECT_EQ(os::splitOnBlanks("ed \"a b\""), (Words{"ed", "\"a", "b\""}));
    EXPECT_TRUE(os::splitOnBlanks(" \t ").empty());
}

// One case for the editor search. A variable missing from the map is unset, which differs from one
// set to blanks, and an empty expected list means that no editor can be had.
struct EnvironmentRow {
    const char* name;
    std::map<std::string, std::string> variables;
    std::set<std::string> onPath;
    bool stdinIsTerminal;
    EditorSearch search;
    Words expected;
};

// Both callbacks hold a reference to the row, so the row must outlive the returned environment.
// The CP932 check is left as constructed; a test that needs it sets it afterwards.
os::EditorEnvironment environmentOf(const EnvironmentRow& row) {
    os::EditorEnvironment environment;
    environment.variable = [&row](const char* name) -> std::optional<std::string> {
        auto found = row.variables.find(name);
        if (found == row.variables.end())
            return std::nullopt;
        return found->second;
    };
    environment.isOnPath = [&row](const std::string& program) {
        return row.onPath.count(program) > 0;
    };
    environment.stdinIsTerminal = row.stdinIsTerminal;
    return environment;
}

constexpr auto kFull = EditorSearch::UserSettingsAndPath;
// With this search VISUAL, EDITOR and the editors on the path are passed over, so only
// SORVANTI_EDITOR can give a result.
constexpr auto kOwnOnly = EditorSearch::SorvantiEditorOnly;

// The settings are tried in the order SORVANTI_EDITOR, VISUAL, EDITOR, and a named editor is taken
// even if it is not on the path. Only then are known editors looked up, each with the flag that
// keeps it waiting where it has one. A terminal editor without a terminal is wrapped: nano becomes
// x-terminal-emulator -e nano, or xterm -e nano if only xterm is there, and with neither the
// result is empty.
const std::vector<EnvironmentRow> kEnvironmentRows = {
    {"own setting with arguments wins",
     {{"SORVANTI_EDITOR", "my-editor --flag x"}, {"VISUAL", "gvim"}},
     {"gedit"},
     false,
     kFull,
     {"my-editor", "--flag", "x"}},
    {"own setting that does not exist is still taken",
     {{"SORVANTI_EDITOR", "/nonexistent/my-editor"}},
     {"gedit"},
     false,
     kFull,
     {"/nonexistent/my-editor"}},
    {"blank own setting falls through to VISUAL",
     {{"SORVANTI_EDITOR", "  "}, {"VISUAL", "gvim -f"}, {"EDITOR", "nano"}},
     {},
     false,
     kFull,
     {"gvim", "-f"}},
    {"EDITOR after VISUAL", {{"EDITOR", "kwrite"}}, {}, false, kFull, {"kwrite"}},
    {"terminal editor without a terminal gets one",
     {{"EDITOR", "nano"}},
     {"x-terminal-emulator", "xterm"},
     false,
     kFull,
     {"x-terminal-emulator", "-e", "nano"}},
    {"terminal editor by full path, only xterm",
     {{"VISUAL", "/usr/bin/vim -p"}},
     {"xterm"},
     false,
     kFull,
     {"xterm", "-e", "/usr/bin/vim", "-p"}},
    {"terminal editor on a terminal runs there",
     {{"EDITOR", "vi"}},
     {"x-terminal-emulator"},
     true,
     kFull,
     {"vi"}},
    {"terminal editor with no terminal to be had", {{"EDITOR", "vi"}}, {}, false, kFull, {}},
    {"emacs without a window gets a terminal",
     {{"EDITOR", "emacs -nw"}},
     {"x-terminal-emulator"},
     false,
     kFull,
     {"x-terminal-emulator", "-e", "emacs", "-nw"}},
    {"emacs with its own window does not",
     {{"EDITOR", "emacs"}},
     {"x-terminal-emulator"},
     false,
     kFull,
     {"emacs"}},
    {"gnome-text-editor first, as a new instance",
     {},
     {"gedit", "gnome-text-editor", "kate"},
     false,
     kFull,
     {"gnome-text-editor", "--standalone"}},
    {"gedit waits", {}, {"gedit", "kate", "mousepad"}, false, kFull, {"gedit", "--wait"}},
    {"kate blocks", {}, {"kate", "mousepad"}, false, kFull, {"kate", "--block"}},
    {"mousepad without its server",
     {},
     {"mousepad", "xed"},
     false,
     kFull,
     {"mousepad", "--disable-server"}},
    {"xed has no wait flag", {}, {"xed", "pluma", "nano"}, false, kFull, {"xed"}},
    {"the system's terminal editor last",
     {},
     {"editor", "nano", "x-terminal-emulator"},
     false,
     kFull,
     {"x-terminal-emulator", "-e", "editor"}},
    {"no editor at all", {}, {"x-terminal-emulator"}, false, kFull, {}},
    {"scripted runs ignore everything but the own setting",
     {{"VISUAL", "gvim"}, {"EDITOR", "nano"}},
     {"gedit"},
     true,
     kOwnOnly,
     {}},
    {"scripted runs take the own setting",
     {{"SORVANTI_EDITOR", "/tmp/ed.sh"}},
     {"gedit"},
     false,
     kOwnOnly,
     {"/tmp/ed.sh"}},
};

TEST(ResolveEditor, FollowsTheSettingsThenKnownEditors) {
    for (const auto& row : kEnvironmentRows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(os::resolveEditor(environmentOf(row), row.search), row.expected);
    }
}

TEST(ProcessLauncherArguments, NotepadBecomesTheEditorAndTheFileStaysWhole) {
    EnvironmentRow row{"", {{"SORVANTI_EDITOR", "ed.sh -w"}}, {}, false, kFull, {}};
    os::PosixProcessLauncher launcher;
    EXPECT_EQ(launcher.argumentsFor("notepad.exe my list; x.uta ", environmentOf(row)),
              (Words{"ed.sh", "-w", "my list; x.uta"}));
    // Only notepad.exe is replaced. Another program keeps its name, yet the rest of its line is
    // still a single argument, "a b".
    EXPECT_EQ(launcher.argumentsFor("other-program a b ", environmentOf(row)),
              (Words{"other-program", "a b"}));
    EnvironmentRow none{"", {}, {}, false, kFull, {}};
    EXPECT_TRUE(launcher.argumentsFor("notepad.exe uta.uta ", environmentOf(none)).empty());
}

// A list written on Windows opens in CP932 in each editor that can be told so, and as before in
// the others; a UTF-8 list is never given the option.
TEST(ProcessLauncherArguments, ACp932ListOpensInItsOwnEncodingWhereTheEditorTakesOne) {
    struct Row {
        std::string editor;
        Words expected;
    };
    // The encoding option comes directly after the editor's own name, before other flags and, for
    // vim, behind the terminal's -e. A full path is recognised too: /usr/bin/gedit gets the option
    // but no --wait, because its flags come from the setting.
    const std::vector<Row> rows = {
        {"gedit", {"gedit", "--encoding=CP932", "--wait", "uta.uta"}},
        {"kate", {"kate", "--encoding", "CP932", "--block", "uta.uta"}},
        {"pluma", {"pluma", "--encoding=CP932", "uta.uta"}},
        {"mousepad", {"mousepad", "--disable-server", "uta.uta"}},
        {"gnome-text-editor", {"gnome-text-editor", "--standalone", "uta.uta"}},
        {"xed", {"xed", "uta.uta"}},
        {"vim", {"x-terminal-emulator", "-e", "vim", "+e ++enc=cp932", "uta.uta"}},
        {"nano", {"x-terminal-emulator", "-e", "nano", "uta.uta"}},
        {"/usr/bin/gedit -s", {"/usr/bin/gedit", "--encoding=CP932", "-s", "uta.uta"}},
    };
    os::PosixProcessLauncher launcher;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.editor);
        // Desktop editors are found through the path, which brings their built-in flags. The
        // terminal editors and the row with a blank in it go through VISUAL, whose words are kept
        // as given.
        bool desktop = row.editor != "vim" && row.editor != "nano" &&
                       row.editor.find(' ') == std::string::npos;
        EnvironmentRow setting{"", {}, {"x-terminal-emulator"}, false, kFull, {}};
        if (desktop)
            setting.onPath.insert(row.editor);
        else
            setting.variables["VISUAL"] = row.editor;
        auto environment = environmentOf(setting);
        // The answer depends on the name alone and no file is read, so utf8.uta below counts as
        // UTF-8.
        environment.isCp932Text = [](const std::string& file) { return file == "uta.uta"; };
        EXPECT_EQ(launcher.argumentsFor("notepad.exe uta.uta ", environment), row.expected);
        // The same editor on a UTF-8 file: no option.
        auto plain = launcher.argumentsFor("notepad.exe utf8.uta ", environment);
        // The option has two shapes: one joined word for gedit and pluma, and a separate CP932
        // word for kate.
        EXPECT_EQ(std::count(plain.begin(), plain.end(), std::string("--encoding=CP932")), 0);
        EXPECT_EQ(std::count(plain.begin(), plain.end(), std::string("CP932")), 0);
    }
}

TEST(EditorEncoding, ATextIsCp932WhenItIsNeitherUtf8NorMarkedUtf16) {
    // 0x89 can't begin a UTF-8 character, so these bytes are not valid UTF-8.
    EXPECT_TRUE(os::isCp932Text("TITLE: \x89\xCC.wav"));                  // 歌 in CP932
    EXPECT_FALSE(os::isCp932Text("TITLE: 歌.wav"));                       // UTF-8
    EXPECT_FALSE(os::isCp932Text("TITLE: a.wav"));                        // ASCII is both
    // The length is given because the text holds zero bytes; read as a C string it would end after
    // the N.
    EXPECT_FALSE(os::isCp932Text(std::string_view("\xFF\xFEN\0o\0", 6))); // UTF-16 with its mark
    EXPECT_FALSE(os::isCp932Text(""));
}

} // namespace
