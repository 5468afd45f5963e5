// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mm/MultimediaServices.h"
#include "mm/mci/MciCommand.h"

#include <span>
#include <string>
#include <string_view>

namespace mm::mci {

class MciInterpreter;

// What follows a keyword.
enum class Argument {
    None,         // a flag
    Word,         // one word (quotes allowed)
    Milliseconds, // an unsigned decimal number
    Position,     // an unsigned decimal number, "start" or "end"
};

// Which member of MciCommand a keyword fills.
enum class Field { Notify, Wait, Type, Alias, Shareable, From, To, Item, TimeFormat };

struct KeywordRule {
    std::string_view words; // one word, or several separated by one blank ("time format")
    Argument argument;
    Field field;
    StatusItem item = StatusItem::Position; // for Field::Item
};

using Handler = MciError (MciInterpreter::*)(const MciCommand& command, std::string& returned,
                                             const ui::MessagePortRef& callback);

// What the interpreter does with each verb: the keywords it takes and the handler that runs it.
struct VerbRule {
    Verb verb;
    std::span<const KeywordRule> keywords;
    Handler handler;
};

// The rule of the verb the word names, or nullptr (see findMciVerb).
const VerbRule* findVerb(const MciWord& word);

} // namespace mm::mci
