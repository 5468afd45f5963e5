// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/DialogTemplate.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

// The driver's script language as data: each verb is a row of words, typed arguments and the
// action that acts it out. A line is parsed into a command first, so that every mistake is found
// and worded in one place before anything happens to the dialog.
namespace drive {

struct ScriptContext;
struct ScriptCommand;

enum class ArgumentKind {
    Control, // the id of one of the dialog's controls
    Integer, // a decimal number, negative or not
    Count,   // a decimal number from 0
    Text,    // the rest of the line, blanks included; always the last argument
};

struct ArgumentRule {
    ArgumentKind kind;
    std::string_view name;        // as the command table writes it: ID, INDEX, PATH
    std::string_view description; // what a mistake says is needed: "a line index"
    bool optional = false;
    long fallback = 0; // the number of an optional argument the line leaves out
};

using Action = void (*)(ScriptContext& context, const ScriptCommand& command);

struct VerbRule {
    std::string_view words; // the verb, or the verb and the word that chooses: "key enter"
    std::span<const ArgumentRule> arguments;
    Action action;
};

struct ArgumentValue {
    bool given = false;
    long number = 0;  // Control, Integer and Count
    std::string text; // Text
};

struct ScriptCommand {
    const VerbRule* rule = nullptr;
    std::vector<ArgumentValue> arguments; // one for each of the rule's arguments

    bool given(std::size_t index) const { return arguments[index].given; }
    long number(std::size_t index) const { return arguments[index].number; }
    int integer(std::size_t index) const { return static_cast<int>(arguments[index].number); }
    const std::string& text(std::size_t index) const { return arguments[index].text; }
};

// A script line (trimmed, not blank, not a comment) read against the verbs: the command, or with
// no rule what is wrong with the line.
struct ParsedLine {
    ScriptCommand command;
    std::string mistake;
};
ParsedLine parseLine(const std::string& line, std::span<const VerbRule> verbs,
                     const ui::DialogTemplate& dialog);

// The verb as the command table writes it: "select ID INDEX", "tick [N]".
std::string synopsis(const VerbRule& rule);

} // namespace drive
