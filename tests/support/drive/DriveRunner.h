// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace testing_support {

struct DriveRun {
    int exitCode = -1;
    std::string output;           // standard output as printed
    std::vector<std::string> out; // the same, one entry a line
    std::string errors;
};

// Runs sorvanti-drive on a script (written to a temporary file) with extra arguments, in the
// given working directory, without a shell. Each entry of the environment is "NAME=value", which
// sets the variable for the run, or a bare "NAME", which removes it.
DriveRun runDrive(const std::string& script, const std::vector<std::string>& arguments = {},
                  const std::vector<std::string>& environment = {},
                  const std::string& workingDirectory = {});

} // namespace testing_support
