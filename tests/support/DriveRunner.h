#pragma once

#include <string>
#include <vector>

namespace testing_support {

struct DriveRun {
    int exitCode = -1;
    std::vector<std::string> out;
    std::string errors;
};

// Runs sorvanti-drive on a script (written to a temporary file) with extra arguments and
// environment assignments ("NAME=value"), in the given working directory.
DriveRun runDrive(const std::string& script, const std::vector<std::string>& arguments = {},
                  const std::vector<std::string>& environment = {},
                  const std::string& workingDirectory = {});

} // namespace testing_support
