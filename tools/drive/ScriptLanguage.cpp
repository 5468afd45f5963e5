// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScriptLanguage.h"

#include <charconv>
#include <limits>
#include <optional>
#include <sstream>
#include <system_error>

namespace drive {
namespace {

// Splits at whitespace, so runs of blanks count as one and a blank text gives no words.
std::vector<std::string> wordsOf(std::string_view text) {
    std::istringstream stream{std::string(text)};
    std::vector<std::string> words;
    for (std::string word; stream >> word;)
        words.push_back(word);
    return words;
}

// The whole word must be a decimal number that fits a long: "-3" is read, while "12x", "+5" and an
// overflowing number give nothing.
std::optional<long> parseNumber(const std::string& word) {
    long value = 0;
    auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size())
        return std::nullopt;
    return value;
}

// The rest of the line after the first `words` words and the blank that ends the last of them.
std::string restOfLine(const std::string& line, std::size_t words) {
    // `at` ends on the blank after the last skipped word. For "type 5  a b" and two words it stops
    // at 4, then at 6, and the rest is " a b": one blank is dropped and further ones belong to the
    // text. A line that ends with the skipped words gives an empty string.
    std::size_t at = 0;
    for (std::size_t word = 0; word < words; ++word) {
        at = line.find_first_not_of(' ', at);
        at = line.find(' ', at);
        if (at == std::string::npos)
            return {};
    }
    return line.substr(at + 1);
}

// Compares whole words from the start, so the line "key" does not match the verb "key enter".
bool startsWith(const std::vector<std::string>& words, const std::vector<std::string>& verb) {
    if (words.size() < verb.size())
        return false;
    for (std::size_t index = 0; index < verb.size(); ++index)
        if (words[index] != verb[index])
            return false;
    return true;
}

// "key takes enter or escape": the words that may follow a verb that needs one, each with its
// required arguments.
std::string choicesOf(const std::string& verb, std::span<const VerbRule> verbs) {
    std::vector<std::string> choices;
    for (const auto& rule : verbs) {
        auto words = wordsOf(rule.words);
        if (words.size() < 2 || words[0] != verb)
            continue;
        std::string choice = words[1];
        for (const auto& argument : rule.arguments)
            if (!argument.optional)
                choice += " " + std::string(argument.name);
        choices.push_back(choice);
    }
    std::string text;
    for (std::size_t index = 0; index < choices.size(); ++index) {
        // Puts "or" before the last choice and commas between the others: "a", "a or b", "a, b or
        // c".
        if (index > 0)
            text += index + 1 == choices.size() ? " or " : ", ";
        text += choices[index];
    }
    return verb + " takes " + text;
}

// One argument from its word (none when the line has run out); a mistake when it does not fit.
std::string readArgument(const ArgumentRule& rule, const std::string& verb, const std::string* word,
                         const ui::DialogTemplate& dialog, ArgumentValue& value) {
    auto lacks = [&] {
        return verb + (rule.optional ? " takes " : " needs ") + std::string(rule.description);
    };
    // Set before the word is looked at, so an optional argument that is left out still has a
    // usable number while `given` stays false.
    value.number = rule.fallback;
    if (!word)
        return rule.optional ? std::string() : lacks();
    auto number = parseNumber(*word);
    switch (rule.kind) {
    case ArgumentKind::Control:
        // The range is checked before the cast to int; otherwise a large number could be narrowed
        // to the id of a real control.
        if (!number || *number < std::numeric_limits<int>::min() ||
            *number > std::numeric_limits<int>::max() || !dialog.control(static_cast<int>(*number)))
            return "no control " + *word;
        break;
    case ArgumentKind::Integer:
        if (!number)
            return lacks();
        break;
    case ArgumentKind::Count:
        if (!number || *number < 0)
            return lacks();
        break;
    case ArgumentKind::Text:
        break;
    }
    value.given = true;
    value.number = number.value_or(0);
    return {};
}

} // namespace

// The line must hold at least one word, as must each rule, because words[0] is read unchecked. The
// longest matching verb is picked first, then its arguments are read from left to right, stopping
// at the first mistake.
ParsedLine parseLine(const std::string& line, std::span<const VerbRule> verbs,
                     const ui::DialogTemplate& dialog) {
    ParsedLine parsed;
    auto words = wordsOf(line);
    const VerbRule* match = nullptr;
    std::size_t matchedWords = 0;
    bool knownVerb = false;
    for (const auto& rule : verbs) {
        auto verbWords = wordsOf(rule.words);
        knownVerb = knownVerb || verbWords[0] == words[0];
        // The strict comparison lets a two-word verb win over a one-word verb in either table
        // order; between equal rules the first one stays.
        if (startsWith(words, verbWords) && verbWords.size() > matchedWords) {
            match = &rule;
            matchedWords = verbWords.size();
        }
    }
    if (!match) {
        // A known first word without a match means that its second word is missing or wrong, so
        // the mistake lists the choices.
        parsed.mistake = knownVerb ? choicesOf(words[0], verbs) : "unknown command " + words[0];
        return parsed;
    }

    std::string verb(match->words);
    std::vector<ArgumentValue> values(match->arguments.size());
    std::size_t next = matchedWords;
    for (std::size_t index = 0; index < match->arguments.size(); ++index) {
        const auto& rule = match->arguments[index];
        auto& value = values[index];
        if (rule.kind == ArgumentKind::Text) {
            value.text = restOfLine(line, next);
            value.given = !value.text.empty();
            // A text uses up the line, so the check for extra words below finds nothing left.
            next = words.size();
            if (!value.given && !rule.optional) {
                parsed.mistake = verb + " needs " + std::string(rule.description);
                return parsed;
            }
            continue;
        }
        const std::string* word = next < words.size() ? &words[next] : nullptr;
        parsed.mistake = readArgument(rule, verb, word, dialog, value);
        if (!parsed.mistake.empty())
            return parsed;
        // An optional argument without a word leaves `next` where it is, at the end of the line.
        if (word)
            ++next;
    }
    if (next < words.size()) {
        parsed.mistake = "too many words for " + synopsis(*match) + ": " + words[next];
        return parsed;
    }
    // Set just on success, so a null rule marks a mistake. It points into the caller's verbs,
    // which must outlive the command.
    parsed.command.rule = match;
    parsed.command.arguments = std::move(values);
    return parsed;
}

std::string synopsis(const VerbRule& rule) {
    std::string text(rule.words);
    for (const auto& argument : rule.arguments) {
        std::string name(argument.name);
        text += argument.optional ? " [" + name + "]" : " " + name;
    }
    return text;
}

} // namespace drive
