// SPDX-License-Identifier: GPL-3.0-or-later
#include "os/EditorCommand.h"

#include "os/FileDescriptor.h"
#include "os/RegularFile.h"
#include "text/Utf8.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace os {
namespace {

// Desktop editors in order of preference, each with the flag that keeps the started process alive
// until the user closes the file (a plain start would hand the file to a running instance and
// return at once). xed and pluma have no such flag: they wait only when no window of theirs is
// open already, so they come last.
struct DesktopEditor {
    const char* program;
    const char* waitFlag; // nullptr: none
};
constexpr std::array kDesktopEditors{
    DesktopEditor{"gnome-text-editor", "--standalone"},
    DesktopEditor{"gedit", "--wait"},
    DesktopEditor{"kate", "--block"},
    DesktopEditor{"mousepad", "--disable-server"},
    DesktopEditor{"xed", nullptr},
    DesktopEditor{"pluma", nullptr},
};

// Terminal editors tried when no desktop editor is installed; "editor" is the system's choice.
constexpr std::array kTerminalFallbacks{"editor", "nano", "vi"};

// Editors that draw in a terminal and so need one.
constexpr std::array kTerminalEditors{
    "editor", "sensible-editor",
    "vi",     "vim",
    "nvim",   "nvi",
    "elvis",  "view",
    "nano",   "pico",
    "micro",  "joe",
    "jed",    "ne",
    "mg",     "kak",
    "hx",     "helix",
    "ed",     "ex",
    "vis",    "jove",
    "mcedit",
};

// Editors that can be told a file's encoding on their command line, as their Debian 12 versions
// take it: gedit 44 and pluma 1.26 (--encoding, with CP932 among their encodings), kate 22.12
// (--encoding NAME, Qt's codec names), vim 9 (a command run once the file is loaded, reading it
// again as CP932; it is then written back in CP932). mousepad 0.5, gnome-text-editor 43, nano 7
// and emacs take no such option and start as they are.
struct EncodingOption {
    const char* program;
    std::array<const char*, 2> options; // nullptr: no second word
};
constexpr std::array kEncodingOptions{
    EncodingOption{"gedit", {"--encoding=CP932", nullptr}},
    EncodingOption{"pluma", {"--encoding=CP932", nullptr}},
    EncodingOption{"kate", {"--encoding", "CP932"}},
    EncodingOption{"vim", {"+e ++enc=cp932", nullptr}},
};

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string baseName(const std::string& program) {
    auto slash = program.rfind('/');
    return slash == std::string::npos ? program : program.substr(slash + 1);
}

bool needsTerminal(const std::vector<std::string>& command) {
    auto name = baseName(command.front());
    if (std::find(kTerminalEditors.begin(), kTerminalEditors.end(), name) != kTerminalEditors.end())
        return true;
    if (name == "emacs" || name == "emacsclient") {
        return std::any_of(command.begin() + 1, command.end(), [](const std::string& argument) {
            return argument == "-nw" || argument == "-t" || argument == "--tty" ||
                   argument == "--no-window-system";
        });
    }
    return false;
}

// The command with a terminal around it where it needs one; empty when it needs one and there is
// none to be had.
std::vector<std::string> withTerminalIfNeeded(std::vector<std::string> command,
                                              const EditorEnvironment& environment) {
    if (environment.stdinIsTerminal || !needsTerminal(command))
        return command;
    for (const char* terminal : {"x-terminal-emulator", "xterm"}) {
        if (environment.isOnPath(terminal)) {
            command.insert(command.begin(), {terminal, "-e"});
            return command;
        }
    }
    return {};
}

std::optional<std::vector<std::string>> fromVariable(const EditorEnvironment& environment,
                                                     const char* name) {
    auto value = environment.variable(name);
    if (!value)
        return std::nullopt;
    auto command = splitOnBlanks(*value);
    if (command.empty())
        return std::nullopt;
    return command;
}

} // namespace

std::vector<std::string> withCp932Options(std::vector<std::string> command) {
    // The editor is the first word, or the word after "-e" of a terminal started around it.
    std::size_t editor = 0;
    if (command.size() > 2 && (command[0] == "x-terminal-emulator" || command[0] == "xterm") &&
        command[1] == "-e")
        editor = 2;
    if (editor >= command.size())
        return command;
    const auto name = baseName(command[editor]);
    for (const auto& known : kEncodingOptions) {
        if (name != known.program)
            continue;
        auto at = command.begin() + static_cast<long>(editor) + 1;
        for (const char* option : known.options)
            if (option)
                at = command.insert(at, option) + 1;
        break;
    }
    return command;
}

bool isCp932Text(std::string_view bytes) {
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF"))
        return false;
    return !text::isValidUtf8(bytes);
}

CommandLine splitCommandLine(std::string_view commandLine) {
    auto blank = commandLine.find(' ');
    if (blank == std::string_view::npos)
        return {std::string(commandLine), std::nullopt};
    auto rest = commandLine.substr(blank + 1);
    if (!rest.empty() && rest.back() == ' ')
        rest.remove_suffix(1);
    CommandLine result{std::string(commandLine.substr(0, blank)), std::nullopt};
    if (!rest.empty())
        result.file = std::string(rest);
    return result;
}

std::vector<std::string> splitOnBlanks(std::string_view text) {
    std::vector<std::string> words;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && isBlank(text[at]))
            ++at;
        auto start = at;
        while (at < text.size() && !isBlank(text[at]))
            ++at;
        if (at > start)
            words.emplace_back(text.substr(start, at - start));
    }
    return words;
}

std::vector<std::string> resolveEditor(const EditorEnvironment& environment, EditorSearch search) {
    // A setting the user made is taken as it stands, even when it does not run: silently trying
    // another editor would hide the mistake.
    if (auto command = fromVariable(environment, "SORVANTI_EDITOR"))
        return withTerminalIfNeeded(std::move(*command), environment);
    if (search == EditorSearch::SorvantiEditorOnly)
        return {};
    for (const char* name : {"VISUAL", "EDITOR"}) {
        if (auto command = fromVariable(environment, name))
            return withTerminalIfNeeded(std::move(*command), environment);
    }
    for (const auto& editor : kDesktopEditors) {
        if (!environment.isOnPath(editor.program))
            continue;
        std::vector<std::string> command{editor.program};
        if (editor.waitFlag)
            command.emplace_back(editor.waitFlag);
        return command;
    }
    for (const char* editor : kTerminalFallbacks) {
        if (environment.isOnPath(editor))
            return withTerminalIfNeeded({editor}, environment);
    }
    return {};
}

EditorEnvironment systemEditorEnvironment() {
    EditorEnvironment environment;
    environment.variable = [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        if (!value)
            return std::nullopt;
        return std::string(value);
    };
    environment.isOnPath = [](const std::string& program) {
        const char* path = std::getenv("PATH");
        std::string_view directories = path ? path : "/usr/local/bin:/usr/bin:/bin";
        while (true) {
            auto colon = directories.find(':');
            auto directory = directories.substr(0, colon);
            std::filesystem::path candidate(directory.empty() ? "." : std::string(directory));
            candidate /= program;
            std::error_code error;
            if (std::filesystem::is_regular_file(candidate, error) &&
                ::access(candidate.c_str(), X_OK) == 0)
                return true;
            if (colon == std::string_view::npos)
                return false;
            directories.remove_prefix(colon + 1);
        }
    };
    environment.stdinIsTerminal = ::isatty(STDIN_FILENO) == 1;
    environment.isCp932Text = [](const std::string& file) {
        // A regular file only: a FIFO named like the list must not block the player.
        const FileDescriptor owned(openRegularFileForReading(file));
        if (!owned.isOpen())
            return false;
        const int fd = owned.get();
        std::string bytes;
        std::array<char, 65536> buffer{};
        constexpr std::size_t kEnough = std::size_t{4} << 20;
        ssize_t got = 0;
        while (bytes.size() < kEnough && (got = ::read(fd, buffer.data(), buffer.size())) > 0)
            bytes.append(buffer.data(), static_cast<std::size_t>(got));
        // A file too big to be a list or lyrics is left to the editor.
        return got >= 0 && bytes.size() < kEnough && isCp932Text(bytes);
    };
    return environment;
}

} // namespace os
