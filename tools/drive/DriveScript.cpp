// SPDX-License-Identifier: GPL-3.0-or-later
#include "DriveScript.h"

#include "Account.h"
#include "ScriptLanguage.h"
#include "dialog/PlayerDialog.h"
#include "dialog/app/PlayerApp.h"
#include "media/MediaControl.h"
#include "mm/MultimediaNumbers.h"

#include <array>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

namespace drive {

// What an action may use: the dialog's window and the driver itself.
struct ScriptContext {
    DriveScript& script;
    Window& host;

    // The verbs' actions are free functions without access to DriveScript's private members; they
    // reach them through this struct, which is its friend.
    void complain(const std::string& message) { script.complain(message); }
    void show() { script.printAccount(host.renderState(*playerDialog())); }
    void wait(std::chrono::milliseconds duration) {
        if (script.m_wait)
            script.m_wait(duration, host);
        else
            host.advanceClock(duration);
    }
    // The cast is not checked at run time: m_pMainWnd must point to the CPlayerDialog whenever an
    // action or step() uses it.
    static CPlayerDialog* playerDialog() { return static_cast<CPlayerDialog*>(theApp.m_pMainWnd); }
};

namespace {

using Kind = ArgumentKind;

// The rules below state what each verb takes, in order; an action reads its arguments by the same
// positions. For kListLine, 0 is the ID and 1 the INDEX. Changing the order of a rule means
// changing the action too.
constexpr ArgumentRule kControl{Kind::Control, "ID", "a control id"};
constexpr std::array kOneControl{kControl};
constexpr std::array kListLine{kControl, ArgumentRule{Kind::Integer, "INDEX", "a line index"}};
constexpr std::array kThumb{kControl, ArgumentRule{Kind::Integer, "POS", "a position"}};
constexpr std::array kTyping{kControl, ArgumentRule{Kind::Text, "TEXT", "a text", true}};
// The trailing true marks an argument that may be left out; press() asks given(0) before it reads
// this one.
constexpr std::array kFocus{ArgumentRule{Kind::Control, "ID", "a control id", true}};
constexpr std::array kCommandNumber{ArgumentRule{Kind::Integer, "N", "a number"}};
constexpr std::array kPoint{ArgumentRule{Kind::Integer, "X", "X and Y"},
                            ArgumentRule{Kind::Integer, "Y", "X and Y"}};
constexpr std::array kTimes{ArgumentRule{Kind::Count, "N", "a count", true, 1}};
constexpr std::array kNotification{ArgumentRule{Kind::Integer, "CODE", "a code"},
                                   ArgumentRule{Kind::Integer, "DEVICE", "a device number", true}};
constexpr std::array kMilliseconds{ArgumentRule{Kind::Count, "MS", "milliseconds"}};
constexpr std::array kPath{ArgumentRule{Kind::Text, "PATH", "a path"}};
constexpr std::array kOffset{ArgumentRule{Kind::Integer, "US", "microseconds"}};
constexpr std::array kSongPosition{ArgumentRule{Kind::Integer, "SONG", "a song number"},
                                   ArgumentRule{Kind::Integer, "US", "microseconds"}};
// An empty span, for the verbs that take no arguments.
constexpr std::span<const ArgumentRule> kNothing;

// The actions, one for each verb.

void changeDirectory(ScriptContext& context, const ScriptCommand& command) {
    // With an error_code the call does not throw, so the complaint can name the path. The
    // directory changes for the whole process, so relative paths in later commands start from it.
    std::error_code error;
    std::filesystem::current_path(command.text(0), error);
    if (error)
        context.complain("cannot change to " + command.text(0) + ": " + error.message());
}

void click(ScriptContext& context, const ScriptCommand& command) {
    context.host.click(command.integer(0));
}

void drop(ScriptContext& context, const ScriptCommand& command) {
    context.host.dropFile(command.text(0));
}

void select(ScriptContext& context, const ScriptCommand& command) {
    context.host.select(command.integer(0), command.integer(1));
}

void doubleClick(ScriptContext& context, const ScriptCommand& command) {
    context.host.doubleClick(command.integer(0), command.integer(1));
}

void drag(ScriptContext& context, const ScriptCommand& command) {
    context.host.drag(command.integer(0), command.integer(1));
}

void release(ScriptContext& context, const ScriptCommand& command) {
    context.host.release(command.integer(0));
}

void type(ScriptContext& context, const ScriptCommand& command) {
    context.host.type(command.integer(0), command.text(1));
}

// The key is a template argument, so that Enter and Escape each get a function of the plain action
// signature for the verb table. Without an ID the host gets nullopt, not a made-up control number.
template <Key key>
void press(ScriptContext& context, const ScriptCommand& command) {
    context.host.press(key,
                       command.given(0) ? std::optional<int>(command.integer(0)) : std::nullopt);
}

void closeBox(ScriptContext& context, const ScriptCommand&) {
    context.host.clickCloseBox();
}

void sysCommand(ScriptContext& context, const ScriptCommand& command) {
    context.host.sysCommand(static_cast<unsigned>(command.number(0)));
}

void clickAtPoint(ScriptContext& context, const ScriptCommand& command) {
    context.host.clickAt({command.integer(0), command.integer(1)});
}

void paint(ScriptContext& context, const ScriptCommand&) {
    context.host.paintAll();
}

void tick(ScriptContext& context, const ScriptCommand& command) {
    // A tick can end the dialog, so hasEnded() is asked before each one. The loop also stops early
    // when the host's tick() returns false: if that happens on the second call of "tick 5", the
    // other three are not tried.
    for (long fired = 0; fired < command.number(0) && !context.host.hasEnded(); ++fired)
        if (!context.host.tick())
            break;
}

void notify(ScriptContext& context, const ScriptCommand& command) {
    // Only posts the message; unlike mediaRequest() it does not call processPending() afterwards.
    // CODE travels as the message's first parameter and DEVICE as its second.
    context.host.post(
        {mm::MM_MCINOTIFY, static_cast<ui::WParam>(command.number(0)), command.number(1)});
}

// The answer is put in the host's queue, not handed to a box at this point. One function is made
// for each of Ok, Yes and No.
template <BoxAnswer answer>
void answerBox(ScriptContext& context, const ScriptCommand&) {
    context.host.queueBoxAnswer(answer);
}

void answerCancel(ScriptContext& context, const ScriptCommand&) {
    // "answer cancel" goes to the queue of file answers, as nullopt, and not to the box answers
    // that the ok, yes and no verbs use.
    context.host.queueFileAnswer(std::nullopt);
}

void answerFile(ScriptContext& context, const ScriptCommand& command) {
    context.host.queueFileAnswer(command.text(0));
}

void wait(ScriptContext& context, const ScriptCommand& command) {
    // Goes through the context, so that a function given to setWait() takes the place of the plain
    // clock advance.
    context.wait(std::chrono::milliseconds(command.number(0)));
}

void show(ScriptContext& context, const ScriptCommand&) {
    context.show();
}

// The desktop's media controls: the request is posted to the window, which acts it out when its
// loop takes it, right after.
template <media::Request request>
void mediaRequest(ScriptContext& context, const ScriptCommand& command) {
    // Arguments are read only for the requests whose verbs have them, since the others are
    // declared with kNothing. "media position 2 5000000" gives song 2 and 5000000 microseconds,
    // "media seek 5000000" gives song 0 and the same time, and "media play" gives 0 for both.
    int song = request == media::Request::SetPosition ? command.integer(0) : 0;
    long microseconds = 0;
    if (request == media::Request::Seek)
        microseconds = command.number(0);
    else if (request == media::Request::SetPosition)
        microseconds = command.number(1);
    context.playerDialog()->m_media.request(request, song, microseconds);
    // Handles the posted request now, so that the state step() saves after this command is taken
    // once the loop has had it.
    context.host.processPending();
}

void mediaState(ScriptContext& context, const ScriptCommand&) {
    // The line goes into the event log and not straight to the output, so it is printed by the
    // next account, among the other events.
    context.host.log().add(describeMediaState(context.playerDialog()->m_media.state()));
}

// The verbs, in the order of the command table in README.md.
const std::array kVerbs{
    VerbRule{"cd", kPath, changeDirectory},
    VerbRule{"click", kOneControl, click},
    VerbRule{"select", kListLine, select},
    VerbRule{"dblclick", kListLine, doubleClick},
    VerbRule{"drag", kThumb, drag},
    VerbRule{"release", kOneControl, release},
    VerbRule{"type", kTyping, type},
    VerbRule{"key enter", kFocus, press<Key::Enter>},
    VerbRule{"key escape", kFocus, press<Key::Escape>},
    VerbRule{"close", kNothing, closeBox},
    VerbRule{"drop", kPath, drop},
    VerbRule{"syscommand", kCommandNumber, sysCommand},
    VerbRule{"bgclick", kPoint, clickAtPoint},
    VerbRule{"paint", kNothing, paint},
    VerbRule{"tick", kTimes, tick},
    VerbRule{"notify", kNotification, notify},
    VerbRule{"answer ok", kNothing, answerBox<BoxAnswer::Ok>},
    VerbRule{"answer yes", kNothing, answerBox<BoxAnswer::Yes>},
    VerbRule{"answer no", kNothing, answerBox<BoxAnswer::No>},
    VerbRule{"answer cancel", kNothing, answerCancel},
    VerbRule{"answer file", kPath, answerFile},
    VerbRule{"wait", kMilliseconds, wait},
    VerbRule{"show", kNothing, show},
    VerbRule{"media play", kNothing, mediaRequest<media::Request::Play>},
    VerbRule{"media pause", kNothing, mediaRequest<media::Request::Pause>},
    VerbRule{"media playpause", kNothing, mediaRequest<media::Request::PlayPause>},
    VerbRule{"media stop", kNothing, mediaRequest<media::Request::Stop>},
    VerbRule{"media next", kNothing, mediaRequest<media::Request::Next>},
    VerbRule{"media previous", kNothing, mediaRequest<media::Request::Previous>},
    VerbRule{"media seek", kOffset, mediaRequest<media::Request::Seek>},
    VerbRule{"media position", kSongPosition, mediaRequest<media::Request::SetPosition>},
    VerbRule{"media state", kNothing, mediaState},
};

} // namespace

// The streams and the log are kept as references and must outlive this object.
DriveScript::DriveScript(std::istream& script, std::ostream& out, std::ostream& errors,
                         transcript::EventLog& log)
    : m_script(script), m_out(out), m_errorStream(errors), m_log(log) {}

bool DriveScript::step(Window& host) {
    // The list argument takes a step of its own and reads no script line. It is emptied before
    // openArgument() runs, so it is opened only once.
    if (m_argument) {
        host.openArgument(*std::exchange(m_argument, std::nullopt));
        // Saved after every step, because printFinalAccount() runs when there is no dialog left to
        // render.
        m_lastState = host.renderState(*ScriptContext::playerDialog());
        return true;
    }
    std::string line;
    while (std::getline(m_script, line)) {
        // Blank lines and comments count too, so that the number in a complaint matches the line
        // in the script.
        ++m_lineNumber;
        // getline leaves the carriage return of a CRLF line ending, which would otherwise become
        // part of the last argument.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Skips lines that are blank or whose first visible character is "#". For "  click 5"
        // first is 2, and run() gets "click 5"; spaces at the end are left for parseLine().
        auto first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#')
            continue;
        run(line.substr(first), host);
        // Also reached when run() complained: a faulty line still counts as a step, and the script
        // goes on with the next one.
        m_lastState = host.renderState(*ScriptContext::playerDialog());
        return true;
    }
    return false;
}

// Counts the problem for hadErrors() and names the line read last, which is the one being acted
// out.
void DriveScript::complain(const std::string& message) {
    ++m_errors;
    m_errorStream << "sorvanti-drive: line " << m_lineNumber << ": " << message << "\n";
}

// Prints the state first and then the events taken from the log. The flush lets a program reading
// through a pipe see the whole account at once.
void DriveScript::printAccount(const std::vector<std::string>& state) {
    for (const auto& line : state)
        m_out << line << "\n";
    for (const auto& line : m_log.take())
        m_out << line << "\n";
    m_out.flush();
}

// If step() never acted anything out, the saved state is empty and only the events are printed.
void DriveScript::printFinalAccount() {
    printAccount(m_lastState);
}

void DriveScript::run(const std::string& line, Window& host) {
    auto parsed = parseLine(line, kVerbs, host.dialogTemplate());
    // A missing rule means that the line could not be parsed; the mistake then holds the reason,
    // and no action runs.
    if (!parsed.command.rule) {
        complain(parsed.mistake);
        return;
    }
    ScriptContext context{*this, host};
    // An exception from an action becomes a complaint about this line, so that one failing command
    // does not end the script. What the action did before it threw is not undone.
    try {
        parsed.command.rule->action(context, parsed.command);
    } catch (const std::exception& error) {
        complain(error.what());
    }
}

} // namespace drive
