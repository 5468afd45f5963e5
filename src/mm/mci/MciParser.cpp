// SPDX-License-Identifier: GPL-3.0-or-later
#include "mm/mci/MciParser.h"

#include "mm/MultimediaNumbers.h"

#include <limits>
#include <set>

namespace mm::mci {
namespace {

// How many tokens from `at` spell the keyword, or 0.
std::size_t matchKeyword(const std::vector<MciWord>& tokens, std::size_t at,
                         std::string_view words) {
    std::size_t used = 0;
    while (!words.empty()) {
        auto blank = words.find(' ');
        auto word = words.substr(0, blank);
        // One wrong word, or running out of tokens, rejects the whole keyword, so a partly typed
        // one counts as no match.
        if (at + used >= tokens.size() || !isMciKeyword(tokens[at + used], word))
            return 0;
        ++used;
        // The last word has no blank after it; without this test npos + 1 would wrap to 0 and the
        // same word would be matched again.
        words = blank == std::string_view::npos ? std::string_view() : words.substr(blank + 1);
    }
    return used;
}

// MCI numbers are unsigned 32-bit.
MciError parseMilliseconds(const MciWord& token, std::int64_t& value) {
    // The loop below would let an empty token through as 0.
    if (token.text.empty())
        return MCIERR_BAD_INTEGER;
    value = 0;
    for (char c : token.text) {
        if (c < '0' || c > '9')
            return MCIERR_BAD_INTEGER;
        value = value * 10 + (c - '0');
        // Checked after each digit, so the 64-bit value cannot overflow however long the token is:
        // 4294967295 passes, 4294967296 is refused.
        if (value > std::numeric_limits<std::uint32_t>::max())
            return MCIERR_BAD_INTEGER;
    }
    return 0;
}

MciError parseArgument(const KeywordRule& rule, const MciWord& token, MciCommand& command) {
    Position position;
    // The two words stand only where a position is expected; a plain milliseconds argument spelled
    // that way fails as a bad integer.
    if (rule.argument == Argument::Position &&
        (isMciKeyword(token, "start") || isMciKeyword(token, "end"))) {
        position.kind = isMciKeyword(token, "start") ? Position::Kind::Start : Position::Kind::End;
    } else if (rule.argument == Argument::Position || rule.argument == Argument::Milliseconds) {
        if (auto error = parseMilliseconds(token, position.milliseconds))
            return error;
    }
    switch (rule.field) {
    case Field::Type:
        command.type = token.text;
        break;
    case Field::Alias:
        command.alias = token.text;
        break;
    case Field::TimeFormat:
        command.timeFormat = token.text;
        break;
    case Field::From:
        command.from = position;
        break;
    case Field::To:
        command.to = position;
        break;
    // For other fields the value is dropped, though a malformed number has already been refused
    // above.
    default:
        break;
    }
    return 0;
}

} // namespace

// Fills `parsed` as it goes and stops at the first problem, so after an error it may be half
// filled. Flags are only ever set, never cleared: pass a fresh one for each command.
MciError parseCommand(std::string_view text, ParsedCommand& parsed) {
    std::vector<MciWord> tokens;
    if (auto error = splitMciWords(text, tokens))
        return error;
    if (tokens.empty())
        return MCIERR_MISSING_COMMAND_STRING;
    parsed.rule = findVerb(tokens[0]);
    if (!parsed.rule)
        return MCIERR_UNRECOGNIZED_COMMAND;
    if (tokens.size() < 2 || tokens[1].text.empty())
        return MCIERR_MISSING_DEVICE_NAME;
    MciCommand& command = parsed.command;
    command.verb = parsed.rule->verb;
    command.device = tokens[1].text;

    std::set<Field> seen;
    for (std::size_t at = 2; at < tokens.size();) {
        const KeywordRule* matched = nullptr;
        std::size_t used = 0;
        // The keyword that covers the most tokens wins, whatever the table's order, so a short
        // keyword cannot hide a longer one that begins with it; on a tie the earlier rule stays.
        for (const auto& rule : parsed.rule->keywords) {
            auto length = matchKeyword(tokens, at, rule.words);
            if (length > used) {
                matched = &rule;
                used = length;
            }
        }
        if (!matched)
            return MCIERR_UNRECOGNIZED_KEYWORD;
        // Repeats are counted by field, not by spelling: all status items share one field, so a
        // second item is a conflict even when it differs from the first.
        if (!seen.insert(matched->field).second)
            return matched->field == Field::Item ? MCIERR_FLAGS_NOT_COMPATIBLE
                                                 : MCIERR_DUPLICATE_FLAGS;
        at += used;
        switch (matched->field) {
        case Field::Notify:
            command.notify = true;
            break;
        case Field::Wait:
            command.wait = true;
            break;
        case Field::Shareable:
            command.shareable = true;
            break;
        case Field::Item:
            command.item = matched->item;
            break;
        default:
            break;
        }
        if (matched->argument == Argument::None)
            continue;
        if (at >= tokens.size())
            return MCIERR_MISSING_PARAMETER;
        if (auto error = parseArgument(*matched, tokens[at], command))
            return error;
        // Steps over the argument: a one-word keyword at token 2 has its argument at 3, and the
        // next search starts at 4.
        ++at;
    }
    return 0;
}

} // namespace mm::mci
