// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "transcript/EventLog.h"
#include "ui/MainLoop.h"
#include "ui/WindowSystem.h"

#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace ui::headless {

class HeadlessDialogHost;

// The next user action inside a modal loop. Returns false when there is no more input; the loop
// then ends with -1.
class InputSource {
public:
    virtual ~InputSource() = default;
    virtual bool next(HeadlessDialogHost& host) = 0;
};

enum class BoxAnswer { Ok, Yes, No };

struct MessageBoxRecord {
    MessageBoxRequest request;
    int answer = 0;
};

// The window system of tests and the scripted driver: windows in memory, a virtual clock for
// timers, scripted answers for boxes and file dialogs, and an account of everything shown.
class HeadlessWindowSystem : public WindowSystem {
public:
    explicit HeadlessWindowSystem(transcript::EventLog& log) : m_log(log) {}

    std::unique_ptr<DialogHost> createDialog(Dialog& dialog, const DialogTemplate& tmpl,
                                             DialogHost* owner) override;

    transcript::EventLog& log() { return m_log; }
    void setInput(InputSource* input) { m_input = input; }
    InputSource* input() const { return m_input; }

    // Answers are taken in order; a box with none answers OK (a Yes/No box: No), a file dialog
    // with none is cancelled.
    void queueBoxAnswer(BoxAnswer answer) { m_boxAnswers.push_back(answer); }
    void queueFileAnswer(std::optional<std::string> path) { m_fileAnswers.push_back(path); }
    int answerBox(const MessageBoxRequest& request);
    std::optional<std::string> answerFileDialog(const FileDialogRequest& request);
    // Nested dialogs (the about box) are closed like boxes: OK unless a box answer says No.
    int answerDialog(const DialogTemplate& tmpl);

    const std::vector<MessageBoxRecord>& boxes() const { return m_boxes; }
    const std::vector<FileDialogRequest>& fileDialogs() const { return m_fileDialogs; }
    // Forgets the boxes and file dialogs shown so far (the log keeps its own account).
    void clearRecords() {
        std::vector<MessageBoxRecord>().swap(m_boxes);
        std::vector<FileDialogRequest>().swap(m_fileDialogs);
    }

    // The clock the windows' timers run on: it moves only when the script lets time pass.
    ScriptClock& clock() { return m_clock; }
    std::chrono::milliseconds now() const { return m_clock.now(); }

    // The top-level dialog's host while it exists.
    HeadlessDialogHost* mainHost() const { return m_mainHost; }
    void forget(HeadlessDialogHost* host);

private:
    transcript::EventLog& m_log;
    InputSource* m_input = nullptr;
    std::deque<BoxAnswer> m_boxAnswers;
    std::deque<std::optional<std::string>> m_fileAnswers;
    std::vector<MessageBoxRecord> m_boxes;
    std::vector<FileDialogRequest> m_fileDialogs;
    ScriptClock m_clock;
    HeadlessDialogHost* m_mainHost = nullptr;
    std::intptr_t m_nextHandle = 0x30286;
};

} // namespace ui::headless
