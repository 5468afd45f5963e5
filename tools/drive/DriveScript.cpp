#include "DriveScript.h"

#include "Account.h"
#include "app/PlayerApp.h"
#include "dialog/PlayerDialog.h"
#include "ui/headless/HeadlessDialogHost.h"

#include <charconv>
#include <filesystem>
#include <optional>
#include <sstream>
#include <system_error>

namespace drive {
namespace {

using ui::headless::HeadlessDialogHost;

std::optional<long> parseNumber(const std::string& word) {
    long value = 0;
    auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size())
        return std::nullopt;
    return value;
}

// The rest of the line after the first `words` words, blanks included.
std::string restOfLine(const std::string& line, int words) {
    std::size_t at = 0;
    for (int word = 0; word < words; ++word) {
        at = line.find_first_not_of(' ', at);
        at = line.find(' ', at);
        if (at == std::string::npos)
            return {};
    }
    return line.substr(at + 1);
}

} // namespace

DriveScript::DriveScript(std::istream& script, std::ostream& out, std::ostream& errors,
                         ui::headless::HeadlessWindowSystem& system)
    : m_script(script), m_out(out), m_errorStream(errors), m_system(system) {}

bool DriveScript::next(HeadlessDialogHost& host) {
    std::string line;
    while (std::getline(m_script, line)) {
        ++m_lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        auto first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#')
            continue;
        line = line.substr(first);
        run(line, host);
        auto* dialog = static_cast<CPlayerDialog*>(theApp.m_pMainWnd);
        m_lastState = renderState(host, *dialog);
        return true;
    }
    return false;
}

void DriveScript::complain(const std::string& message) {
    ++m_errors;
    m_errorStream << "sorvanti-drive: line " << m_lineNumber << ": " << message << "\n";
}

void DriveScript::printAccount(const std::vector<std::string>& state) {
    for (const auto& line : state)
        m_out << line << "\n";
    for (const auto& line : m_system.log().take())
        m_out << line << "\n";
    m_out.flush();
}

void DriveScript::printFinalAccount() {
    printAccount(m_lastState);
}

bool DriveScript::run(const std::string& line, HeadlessDialogHost& host) {
    std::istringstream words(line);
    std::string verb;
    words >> verb;
    std::vector<std::string> args;
    for (std::string word; words >> word;)
        args.push_back(word);

    auto number = [&](std::size_t index) -> std::optional<long> {
        if (index >= args.size())
            return std::nullopt;
        return parseNumber(args[index]);
    };
    auto controlArgument = [&](std::size_t index) -> std::optional<int> {
        auto id = number(index);
        if (!id || !host.dialogTemplate().control(static_cast<int>(*id))) {
            complain("no control " + (index < args.size() ? args[index] : std::string("given")));
            return std::nullopt;
        }
        return static_cast<int>(*id);
    };

    try {
        if (verb == "show") {
            printAccount(renderState(host, *static_cast<CPlayerDialog*>(theApp.m_pMainWnd)));
        } else if (verb == "cd") {
            std::error_code error;
            std::filesystem::current_path(restOfLine(line, 1), error);
            if (error)
                complain("cannot change to " + restOfLine(line, 1) + ": " + error.message());
        } else if (verb == "click") {
            if (auto id = controlArgument(0))
                host.click(*id);
        } else if (verb == "select" || verb == "dblclick") {
            auto id = controlArgument(0);
            auto index = number(1);
            if (id && index) {
                if (verb == "select")
                    host.select(*id, static_cast<int>(*index));
                else
                    host.doubleClick(*id, static_cast<int>(*index));
            } else if (id) {
                complain(verb + " needs a line index");
            }
        } else if (verb == "drag") {
            auto id = controlArgument(0);
            auto position = number(1);
            if (id && position)
                host.drag(*id, static_cast<int>(*position));
            else if (id)
                complain("drag needs a position");
        } else if (verb == "release") {
            if (auto id = controlArgument(0))
                host.release(*id);
        } else if (verb == "type") {
            if (auto id = controlArgument(0))
                host.type(*id, restOfLine(line, 2));
        } else if (verb == "key") {
            std::optional<int> focus;
            if (args.size() > 1) {
                focus = controlArgument(1);
                if (!focus)
                    return false;
            }
            if (!args.empty() && args[0] == "enter")
                host.press(ui::headless::Key::Enter, focus);
            else if (!args.empty() && args[0] == "escape")
                host.press(ui::headless::Key::Escape, focus);
            else
                complain("key takes enter or escape");
        } else if (verb == "close") {
            host.clickCloseBox();
        } else if (verb == "syscommand") {
            if (auto command = number(0))
                host.sysCommand(static_cast<unsigned>(*command));
            else
                complain("syscommand needs a number");
        } else if (verb == "bgclick") {
            auto x = number(0);
            auto y = number(1);
            if (x && y)
                host.backgroundClick({static_cast<int>(*x), static_cast<int>(*y)});
            else
                complain("bgclick needs X and Y");
        } else if (verb == "paint") {
            host.paintAll();
        } else if (verb == "tick") {
            long times = args.empty() ? 1 : number(0).value_or(-1);
            if (times < 0)
                complain("tick takes a count");
            for (long fired = 0; fired < times && !host.hasEnded(); ++fired)
                if (!host.tick(1))
                    break;
        } else if (verb == "notify") {
            auto code = number(0);
            long device = args.size() > 1 ? number(1).value_or(0) : 0;
            if (code)
                host.port()->post({ui::MM_MCINOTIFY, static_cast<ui::WParam>(*code), device});
            else
                complain("notify needs a code");
            host.processPending();
        } else if (verb == "answer") {
            std::string kind = args.empty() ? "" : args[0];
            if (kind == "ok")
                m_system.queueBoxAnswer(ui::headless::BoxAnswer::Ok);
            else if (kind == "yes")
                m_system.queueBoxAnswer(ui::headless::BoxAnswer::Yes);
            else if (kind == "no")
                m_system.queueBoxAnswer(ui::headless::BoxAnswer::No);
            else if (kind == "cancel")
                m_system.queueFileAnswer(std::nullopt);
            else if (kind == "file")
                m_system.queueFileAnswer(restOfLine(line, 2));
            else
                complain("answer takes ok, yes, no, cancel or file PATH");
        } else if (verb == "wait") {
            auto milliseconds = number(0);
            if (milliseconds && *milliseconds >= 0 && m_wait)
                m_wait(std::chrono::milliseconds(*milliseconds), host);
            else if (milliseconds && *milliseconds >= 0)
                host.advanceClock(std::chrono::milliseconds(*milliseconds));
            else
                complain("wait needs milliseconds");
        } else {
            complain("unknown command " + verb);
        }
    } catch (const std::exception& error) {
        complain(error.what());
    }
    return true;
}

} // namespace drive
