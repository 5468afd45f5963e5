// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// How a command line of the player becomes an argument vector, and which program stands for
// "notepad.exe". Nothing here goes through a shell: blanks, quotes and semicolons in a file name
// stay bytes of that one argument.
namespace os {

inline constexpr std::string_view kNotepadProgram = "notepad.exe";

// "PROGRAM FILE " as the player builds it: the program name up to the first blank, then the
// rest without its one trailing blank as a single file argument (none when that rest is empty).
struct CommandLine {
    std::string program;
    std::optional<std::string> file;
};
CommandLine splitCommandLine(std::string_view commandLine);

// What editor resolution may look at; the system's view comes from systemEditorEnvironment().
struct EditorEnvironment {
    std::function<std::optional<std::string>(const char* name)> variable;
    std::function<bool(const std::string& program)> isOnPath;
    bool stdinIsTerminal = false;
    // Whether the file is text in CP932 rather than UTF-8 (not valid UTF-8, and not UTF-16 with
    // its byte-order mark): a list written on Windows. Missing: no file is.
    std::function<bool(const std::string& file)> isCp932Text;
};
EditorEnvironment systemEditorEnvironment();

enum class EditorSearch {
    // SORVANTI_EDITOR, else VISUAL, else EDITOR, else a known editor found on PATH.
    UserSettingsAndPath,
    // SORVANTI_EDITOR only, so that scripted runs never reach a desktop editor.
    SorvantiEditorOnly,
};

// The argument vector that runs the editor, without the file; empty when there is none. An editor
// that needs a terminal gets one (x-terminal-emulator -e, else xterm -e) when standard input is
// not a terminal.
std::vector<std::string> resolveEditor(const EditorEnvironment& environment, EditorSearch search);

// The command with the options that make its editor open a file as CP932, and save it back so,
// inserted after the editor's name (after a terminal's -e), for the editors that take such an
// option; unchanged for the others.
std::vector<std::string> withCp932Options(std::vector<std::string> command);

// Whether the bytes are CP932 text for an editor: not valid UTF-8 and not UTF-16 with its mark.
bool isCp932Text(std::string_view bytes);

// A setting like "code --wait" split on blanks and tabs, without quoting rules.
std::vector<std::string> splitOnBlanks(std::string_view text);

} // namespace os
