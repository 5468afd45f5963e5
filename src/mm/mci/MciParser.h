// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mm/MultimediaServices.h"
#include "mm/mci/MciCommand.h"
#include "mm/mci/MciVerbTable.h"

#include <string>
#include <string_view>
#include <vector>

namespace mm::mci {

struct ParsedCommand {
    MciCommand command;
    const VerbRule* rule = nullptr;
};

// Parses one command string against the verb table; returns 0 or the error number.
MciError parseCommand(std::string_view text, ParsedCommand& parsed);

} // namespace mm::mci
