// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Window.h"
#include "transcript/EventLog.h"

#include <chrono>
#include <functional>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace drive {

struct ScriptContext;

// Reads the script one command at a time and acts it out on the player dialog as a user would;
// `show` prints the account. Problems with the script itself go to the error stream, one line
// each, and the line that has one is not acted out.
class DriveScript {
public:
    DriveScript(std::istream& script, std::ostream& out, std::ostream& errors,
                transcript::EventLog& log);

    // Acts out the next command on the window (the list argument before the first); returns
    // false when the script has run out.
    bool step(Window& window);

    // How `wait` lets time pass; without one only the dialog's clock moves.
    using Wait = std::function<void(std::chrono::milliseconds, Window&)>;
    void setWait(Wait wait) { m_wait = std::move(wait); }
    // The list the program is started with: opened before the script's first command.
    void setArgument(std::string path) { m_argument = std::move(path); }

    // After the dialog has gone: the state as it was when it ended, and the events since.
    void printFinalAccount();
    bool hadErrors() const { return m_errors > 0; }

private:
    friend struct ScriptContext; // the verbs' actions

    void run(const std::string& line, Window& window);
    void printAccount(const std::vector<std::string>& state);
    void complain(const std::string& message);

    std::istream& m_script;
    std::ostream& m_out;
    std::ostream& m_errorStream;
    transcript::EventLog& m_log;
    Wait m_wait;
    std::vector<std::string> m_lastState;
    int m_lineNumber = 0;
    std::optional<std::string> m_argument;
    int m_errors = 0;
};

} // namespace drive
