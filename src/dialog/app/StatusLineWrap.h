// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Breaks a status text (the about box's sound line) into lines that fit a static control of a
// given width in dialog units, so that a long path or reason shows whole instead of running past
// the control's edge. The dialog code does not measure the font: widths are estimated from the
// characters, rounded up from the template font's, so a line may end early, never late.
namespace app {

// The estimated width of one character (one UTF-8 sequence) in horizontal dialog units, where the
// font's average character is 4.
int estimatedWidth(std::string_view character);

// The lines, in order; joined again they give the text back but for the blanks at the breaks.
// Breaks fall after a blank, a slash (not one that starts a path), a comma or a semicolon where
// one fits, else anywhere between characters. Empty text gives no line.
std::vector<std::string> wrapStatusLine(std::string_view text, int widthUnits);

} // namespace app
