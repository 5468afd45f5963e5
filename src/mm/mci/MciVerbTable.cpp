// SPDX-License-Identifier: GPL-3.0-or-later
#include "mm/mci/MciVerbTable.h"

#include "mm/mci/MciInterpreter.h"

#include <algorithm>
#include <array>

namespace mm::mci {
namespace {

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
constexpr std::array kSeek{kNotify, kWait, KeywordRule{"to", Argument::Position, Field::To}};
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
    VerbRule{"open", Verb::Open, kOpen, &MciInterpreter::open},
    VerbRule{"close", Verb::Close, kPlain, &MciInterpreter::close},
    VerbRule{"play", Verb::Play, kPlay, &MciInterpreter::play},
    VerbRule{"stop", Verb::Stop, kPlain, &MciInterpreter::stop},
    VerbRule{"pause", Verb::Pause, kPlain, &MciInterpreter::pause},
    VerbRule{"resume", Verb::Resume, kPlain, &MciInterpreter::resume},
    VerbRule{"seek", Verb::Seek, kSeek, &MciInterpreter::seek},
    VerbRule{"status", Verb::Status, kStatus, &MciInterpreter::status},
    VerbRule{"set", Verb::Set, kSet, &MciInterpreter::set},
};

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return lower(x) == lower(y); });
}

const VerbRule* findVerb(std::string_view name) {
    for (const auto& rule : kVerbs)
        if (equalsIgnoringCase(rule.name, name))
            return &rule;
    return nullptr;
}

} // namespace mm::mci
