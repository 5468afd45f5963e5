// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Dialog.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

struct EditCase {
    std::string text;
    std::optional<std::int32_t> expected;
};

// The text in quotes, its tabs written out so that the test's name stays on one line.
void PrintTo(const EditCase& row, std::ostream* out) {
    *out << '"';
    for (char c : row.text)
        *out << (c == '\t' ? std::string("\\t") : std::string(1, c));
    *out << '"';
}

class IntegerEdit : public testing::TestWithParam<EditCase> {};

TEST_P(IntegerEdit, ParsesLikeTheSavingExchange) {
    EXPECT_EQ(ui::parseIntegerEdit(GetParam().text), GetParam().expected) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IntegerEdit,
    testing::Values(EditCase{"0", 0}, EditCase{"197254", 197254}, EditCase{"-12", -12},
                    EditCase{" \t42\t ", 42}, EditCase{"  -7  ", -7}, EditCase{"", std::nullopt},
                    EditCase{"   ", std::nullopt}, EditCase{"-", std::nullopt},
                    EditCase{"abc", std::nullopt}, EditCase{"12a", std::nullopt},
                    EditCase{"1 2", std::nullopt}, EditCase{"- 5", std::nullopt},
                    EditCase{"+5", std::nullopt}, EditCase{"0x10", std::nullopt},
                    EditCase{"１２", std::nullopt}, EditCase{"2147483647", 2147483647},
                    EditCase{"-2147483648", INT32_MIN},
                    // Beyond 32 bits the value is held at the end of the range.
                    EditCase{"99999999999", INT32_MAX}, EditCase{"-99999999999", INT32_MIN},
                    // Only the first 31 bytes are read: the letter after them goes unseen.
                    EditCase{std::string(30, ' ') + "7x", 7},
                    EditCase{std::string(31, ' ') + "7", std::nullopt}));

} // namespace
