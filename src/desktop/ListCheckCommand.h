// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

namespace desktop {

// `sorvanti --check [LIST.uta]`: checks the list (uta.uta of the working directory unless one is
// given) in the terminal, without a window, and returns the exit status: 0 when every song is
// found and opens, 1 when one is not, 2 when the list itself cannot be read. Nothing when the
// command line does not ask for a check.
std::optional<int> runListCheckCommand(int argc, char** argv);

} // namespace desktop
