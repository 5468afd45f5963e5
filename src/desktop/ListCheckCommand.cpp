// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/ListCheckCommand.h"

#include "dialog/songlist/ListCheck.h"
#include "mm/SoundModule.h"
#include "text/Log.h"

#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace desktop {

// Parses the command line for a list check, resolves the list's full name, moves the working
// directory to its folder, loads a song prober and passes the checker's result on as the exit
// status. Without --check it returns nothing before touching anything; each failure of its own
// steps logs a line and returns 2.
std::optional<int> runListCheckCommand(int argc, char** argv) {
    bool asked = false;
    bool optionsEnded = false;
    std::vector<std::string> lists;
    for (int index = 1; index < argc; ++index) {
        std::string_view argument(argv[index]);
        // The first "--" ends the options, so in "--check -- -a.uta" the last word is a list. A
        // lone "-" also counts as one, and other dash words are skipped.
        if (!optionsEnded && argument == "--")
            optionsEnded = true;
        else if (!optionsEnded && argument == "--check")
            asked = true;
        else if (optionsEnded || argument.size() < 2 || argument.front() != '-')
            lists.emplace_back(argument);
    }
    if (!asked)
        return std::nullopt;
    if (lists.size() > 1) {
        text::programLog("--check takes one list\nUsage: sorvanti --check [LIST.uta]");
        return 2;
    }
    // As when the list plays: relative song names resolve in the list's folder.
    std::filesystem::path list = lists.empty() ? "uta.uta" : lists.front();
    std::error_code error;
    // Made absolute before the directory changes; a relative name would afterwards resolve against
    // the wrong folder.
    auto full = std::filesystem::absolute(list, error);
    if (!error && full.has_parent_path())
        std::filesystem::current_path(full.parent_path(), error);
    if (error) {
        text::programLog(list.string(), ": ", error.message());
        return 2;
    }
    std::string problem;
    auto probe = mm::loadProgramSongProber(problem);
    if (!probe) {
        text::programLog("cannot check the songs: ", problem);
        return 2;
    }
    text::LogStream errors;
    return static_cast<int>(songlist::checkSongList(full.string(), probe, std::cout, errors));
}

} // namespace desktop
