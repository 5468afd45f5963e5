// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/drive/DriveRunner.h"

#include "support/BackgroundProcess.h"
#include "support/TempDirectory.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#ifndef SORVANTI_DRIVE
#error "the test programs are built with the path of sorvanti-drive"
#endif

namespace testing_support {

// Runs the program in a forked child whose output streams go to files in a scratch folder, then
// waits for it and reads those files back. Files rather than pipes mean that the child never
// blocks on a full pipe while the parent waits. The scratch folder lives until the function
// returns, after both files have been read.
DriveRun runDrive(const std::string& script, const std::vector<std::string>& arguments,
                  const std::vector<std::string>& environment,
                  const std::string& workingDirectory) {
    TempDirectory scratch;
    auto scriptPath = scratch.write("script", script);
    auto outPath = scratch.file("out");
    auto errPath = scratch.file("err");

    DriveRun run;
    pid_t child = ::fork();
    if (child == -1) {
        ADD_FAILURE() << "cannot start sorvanti-drive";
        return run;
    }
    if (child == 0) {
        // Done before chdir, so the working directory of the run has no say in where these files
        // are opened. The child leaves through _exit, which skips the exit handlers and stdio
        // buffers inherited from the test program; 125, 126 and 127 tell a failed redirect, chdir
        // and exec apart.
        if (!std::freopen(outPath.c_str(), "w", stdout) ||
            !std::freopen(errPath.c_str(), "w", stderr))
            ::_exit(125);
        if (!workingDirectory.empty() && ::chdir(workingDirectory.c_str()) != 0)
            ::_exit(126);
        applyEnvironment(environment);
        std::vector<std::string> argumentStrings{SORVANTI_DRIVE};
        argumentStrings.insert(argumentStrings.end(), arguments.begin(), arguments.end());
        argumentStrings.push_back(scriptPath);
        std::vector<char*> argv;
        // The pointers lead into argumentStrings, which must therefore be complete by now: another
        // push_back could move the strings.
        for (auto& argument : argumentStrings)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal has no exit code and gives -1, as does a failed fork.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.output = readFile(outPath);
    std::istringstream out(run.output);
    for (std::string line; std::getline(out, line);)
        run.out.push_back(line);
    run.errors = readFile(errPath);
    return run;
}

} // namespace testing_support
