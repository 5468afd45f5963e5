/*
 * Runs the sorvanti-drive program once in a child process and collects its exit code, output lines
 * and error text. Script and captured streams pass through files in a scratch folder, so the
 * parent can simply wait for the child and read them afterwards. The folder is removed once
 * everything has been read into the result.
 */
#include "support/DriveRunner.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#ifndef SORVANTI_DRIVE
#error "the test programs are built with the path of sorvanti-drive"
#endif

namespace testing_support {
namespace {

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

DriveRun runDrive(const std::string& script, const std::vector<std::string>& arguments,
                  const std::vector<std::string>& environment,
                  const std::string& workingDirectory) {
    namespace fs = std::filesystem;
    auto scratch =
        fs::temp_directory_path() /
        ("sorvanti-drive-test-" + std::to_string(::getpid()) + "-" + std::to_string(std::rand()));
    fs::create_directories(scratch);
    auto scriptPath = scratch / "script";
    // The unnamed stream closes at the end of this statement, so the script is fully written
    // before the child starts.
    std::ofstream(scriptPath, std::ios::binary) << script;

    DriveRun run;
    pid_t child = ::fork();
    if (child == 0) {
        std::freopen((scratch / "out").c_str(), "w", stdout);
        std::freopen((scratch / "err").c_str(), "w", stderr);
        // Exit code 126 marks a working directory that could not be entered, 127 a program that
        // could not be executed.
        if (!workingDirectory.empty() && ::chdir(workingDirectory.c_str()) != 0)
            ::_exit(126);
        // putenv keeps the pointer instead of copying, which holds here because the strings live
        // until exec replaces the process.
        for (const auto& assignment : environment)
            ::putenv(const_cast<char*>(assignment.c_str()));
        std::vector<std::string> argumentStrings{SORVANTI_DRIVE};
        argumentStrings.insert(argumentStrings.end(), arguments.begin(), arguments.end());
        argumentStrings.push_back(scriptPath.string());
        std::vector<char*> argv;
        for (auto& argument : argumentStrings)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal has no exit code and is reported as -1.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream out(readFile(scratch / "out"));
    for (std::string line; std::getline(out, line);)
        run.out.push_back(line);
    run.errors = readFile(scratch / "err");
    fs::remove_all(scratch);
    return run;
}

} // namespace testing_support
