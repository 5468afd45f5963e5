// SPDX-License-Identifier: GPL-3.0-or-later
#include "os/EditorCommand.h"

#include "os/PosixProcessLauncher.h"

#include <gtest/gtest.h>
#include <map>
#include <set>

namespace {

using os::EditorSearch;
using Words = std::vector<std::string>;

TEST(SplitCommandLine, TheRestAfterTheProgramIsOneFileArgument) {
    struct Row {
        std::string commandLine;
        std::string program;
        std::optional<std::string> file;
    };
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

TEST(SplitOnBlanks, SplitsOnRunsOfBlanksAndTabsWithoutQuoting) {
    EXPECT_EQ(os::splitOnBlanks("  code\t--wait  -n "), (Words{"code", "--wait", "-n"}));
    EXPECT_EQ(os::splitOnBlanks("ed \"a b\""), (Words{"ed", "\"a", "b\""}));
    EXPECT_TRUE(os::splitOnBlanks(" \t ").empty());
}

struct EnvironmentRow {
    const char* name;
    std::map<std::string, std::string> variables;
    std::set<std::string> onPath;
    bool stdinIsTerminal;
    EditorSearch search;
    Words expected;
};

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
constexpr auto kOwnOnly = EditorSearch::SorvantiEditorOnly;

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
    EXPECT_EQ(launcher.argumentsFor("other-program a b ", environmentOf(row)),
              (Words{"other-program", "a b"}));
    EnvironmentRow none{"", {}, {}, false, kFull, {}};
    EXPECT_TRUE(launcher.argumentsFor("notepad.exe uta.uta ", environmentOf(none)).empty());
}

} // namespace
