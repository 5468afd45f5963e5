// SPDX-License-Identifier: GPL-3.0-or-later
#include "mm/mci/MciVerbTable.h"

#include "mm/mci/MciInterpreter.h"

#include <array>

namespace mm::mci {
namespace {

// Holds the command grammar as constant data: each verb's row joins the keywords it takes, the
// field each one fills and the interpreter method that runs it. findVerb turns a word into a verb
// and hands back its row, so a caller gets the keyword list and the handler together.
constexpr KeywordRule kNotify{"notify", Argument::None, Field::Notify};
constexpr KeywordRule kWait{"wait", Argument::None, Field::Wait};

constexpr std::array kOpen{
    kNotify,
    kWait,
    KeywordRule{"type", Argument::Word, Field::Type},
    KeywordRule{"alias", Argument::Word, Field::Alias},
    KeywordRule{"shareable", Argument::None, Field::Shareable},
};
constexpr std::array kPlain{kNotify, kWait};
constexpr std::array kPlay{
    kNotify,
    kWait,
    KeywordRule{"from", Argument::Milliseconds, Field::From},
    KeywordRule{"to", Argument::Milliseconds, Field::To},
};
// Here "to" is a Position, so it takes "start" or "end" as well as a number; for play it takes
// milliseconds only.
constexpr std::array kSeek{kNotify, kWait, KeywordRule{"to", Argument::Position, Field::To}};
// The three items fill the same Field::Item, and the fourth value tells them apart.
constexpr std::array kStatus{
    kNotify,
    kWait,
    KeywordRule{"position", Argument::None, Field::Item, StatusItem::Position},
    KeywordRule{"length", Argument::None, Field::Item, StatusItem::Length},
    KeywordRule{"mode", Argument::None, Field::Item, StatusItem::Mode},
};
constexpr std::array kSet{kNotify, kWait,
                          KeywordRule{"time format", Argument::Word, Field::TimeFormat}};

const std::array kVerbs{
    VerbRule{Verb::Open, kOpen, &MciInterpreter::open},
    VerbRule{Verb::Close, kPlain, &MciInterpreter::close},
    VerbRule{Verb::Play, kPlay, &MciInterpreter::play},
    VerbRule{Verb::Stop, kPlain, &MciInterpreter::stop},
    VerbRule{Verb::Pause, kPlain, &MciInterpreter::pause},
    VerbRule{Verb::Resume, kPlain, &MciInterpreter::resume},
    VerbRule{Verb::Seek, kSeek, &MciInterpreter::seek},
    VerbRule{Verb::Status, kStatus, &MciInterpreter::status},
    VerbRule{Verb::Set, kSet, &MciInterpreter::set},
};

} // namespace

const VerbRule* findVerb(const MciWord& word) {
    auto verb = findMciVerb(word);
    if (!verb)
        return nullptr;
    for (const auto& rule : kVerbs)
        if (rule.verb == *verb)
            return &rule;
    // A verb that findMciVerb knows but that has no row gives the same null as an unknown word.
    return nullptr;
}

} // namespace mm::mci
