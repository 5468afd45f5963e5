// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/headless/HeadlessWindowSystem.h"

#include "ui/Message.h"
#include "ui/headless/HeadlessDialogHost.h"

#include <filesystem>

namespace ui::headless {

// Creates in-memory dialog hosts and answers their prompts without a user. Message boxes and
// nested dialogs draw on one shared answer queue, file dialogs on another, so a script must queue
// answers in the order the prompts appear. Each answer is written to the log as it is given.
std::unique_ptr<DialogHost>
HeadlessWindowSystem::createDialog(Dialog& dialog, const DialogTemplate& tmpl, DialogHost* owner) {
    auto host = std::make_unique<HeadlessDialogHost>(*this, dialog, tmpl, owner, m_nextHandle);
    m_nextHandle += 0x10;
    // Only a dialog without an owner becomes the main host. The pointer does not own it, so
    // forget() has to clear it before the host is gone.
    if (!owner)
        m_mainHost = host.get();
    return host;
}

// The comparison keeps a nested dialog's host from clearing the main one.
void HeadlessWindowSystem::forget(HeadlessDialogHost* host) {
    if (m_mainHost == host)
        m_mainHost = nullptr;
}

int HeadlessWindowSystem::answerBox(const MessageBoxRequest& request) {
    int answer = request.buttons == MessageBoxButtons::YesNo ? IDNO : IDOK;
    if (!m_boxAnswers.empty()) {
        // An OK box uses up a queued answer too, though its result stays IDOK; for a Yes/No box a
        // queued Ok counts as No.
        auto queued = m_boxAnswers.front();
        m_boxAnswers.pop_front();
        if (request.buttons == MessageBoxButtons::YesNo)
            answer = queued == BoxAnswer::Yes ? IDYES : IDNO;
    }
    const char* word = answer == IDYES ? "yes" : answer == IDNO ? "no" : "ok";
    m_log.add("box " + transcript::quoted(request.caption) + " " +
              transcript::quoted(request.text) + " " + word);
    m_boxes.push_back({request, answer});
    return answer;
}

std::optional<std::string>
HeadlessWindowSystem::answerFileDialog(const FileDialogRequest& request) {
    m_fileDialogs.push_back(request);
    std::optional<std::string> answer;
    if (!m_fileAnswers.empty()) {
        // A queued nullopt cancels the dialog, just as an empty queue does.
        answer = m_fileAnswers.front();
        m_fileAnswers.pop_front();
    }
    // The account shows the name as the user typed it.
    std::string entry = "filedialog " + transcript::quoted(request.title) + " " +
                        transcript::quoted(request.filterDescription + "|" + request.filterPattern);
    std::optional<std::string> chosen;
    if (answer) {
        // The real dialog gives a full path: a name relative to the folder it opened in.
        std::error_code error;
        auto full = std::filesystem::absolute(*answer, error);
        chosen = error ? *answer : full.string();
        // It refuses a name that is not an existing file, and the user can only cancel then.
        if (request.fileMustExist && !std::filesystem::is_regular_file(*chosen, error)) {
            entry += " refused " + transcript::quoted(*answer);
            // Clearing both makes a refused name log "refused", the name, then "cancel", and
            // return nothing.
            answer.reset();
            chosen.reset();
        }
    }
    m_log.add(entry + " " + (answer ? transcript::quoted(*answer) : std::string("cancel")));
    return chosen;
}

int HeadlessWindowSystem::answerDialog(const DialogTemplate& tmpl) {
    int answer = IDOK;
    if (!m_boxAnswers.empty()) {
        // Only No cancels; Yes and Ok both give IDOK.
        if (m_boxAnswers.front() == BoxAnswer::No)
            answer = IDCANCEL;
        m_boxAnswers.pop_front();
    }
    m_log.add("dialog " + std::to_string(tmpl.id) + " " + transcript::quoted(tmpl.caption) + " " +
              (answer == IDOK ? "ok" : "cancel"));
    return answer;
}

} // namespace ui::headless
