// SPDX-License-Identifier: GPL-3.0-or-later
#include "FuzzSound.h"

#include "mm/MultimediaNumbers.h"
#include "mm/mci/MciParser.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fuzzing {
namespace {

// Lets a fuzzer send MCI commands, render sound by the block and then check that the completions
// add up. send counts each accepted notify command as owed, the window port collects what is
// posted, and closeAllAndCheck compares the totals once everything is closed. The interpreter
// receives the sink, while FuzzSound keeps a plain pointer to it for render. A broken rule prints
// a line and aborts.
std::unique_ptr<mm::audio::FastSink> makeSink(mm::audio::FastSink*& keep) {
    mm::audio::FastSink::Options options;
    options.rate = FuzzSound::kRate;
    options.period = 512;
    auto sink = std::make_unique<mm::audio::FastSink>(options);
    // Runs inside m_mci's initialiser. m_sink is declared before m_mci, so its nullptr default is
    // applied earlier and cannot overwrite this.
    keep = sink.get();
    return sink;
}

[[noreturn]] void finding(const char* what) {
    std::fprintf(stderr, "fuzz finding: %s\n", what);
    std::abort();
}

} // namespace

void enterScratchDirectory(const std::string& name) {
    auto directory = std::filesystem::temp_directory_path() /
                     ("sorvanti-fuzz-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(directory);
    std::filesystem::current_path(directory);
}

void writeFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

bool asksForNotify(std::string_view command) {
    mm::mci::ParsedCommand parsed;
    return mm::mci::parseCommand(command, parsed) == 0 && parsed.command.notify;
}

// The posts come on the fuzzer's own thread: the sink renders only inside render().
FuzzSound::FuzzSound()
    : m_window(std::make_shared<ui::MessagePort>(
          [this](const ui::Message& message) { m_posted.push_back(message); })),
      m_mci(makeSink(m_sink)) {}

// The port's handler captures `this`, so the port is closed before the members go.
FuzzSound::~FuzzSound() {
    m_window->close();
}

mm::MciError FuzzSound::send(std::string_view command, std::string& returned) {
    auto error = m_mci.sendString(command, returned, m_window);
    // A refused command owes no completion, even if it asked for one.
    if (error == 0 && asksForNotify(command))
        ++m_owed;
    return error;
}

mm::MciError FuzzSound::send(std::string_view command) {
    std::string ignored;
    return send(command, ignored);
}

void FuzzSound::render(std::size_t frames) {
    std::size_t done = 0;
    while (done < frames) {
        auto step = m_sink->advance(frames - done);
        // Without this a sink that advances by nothing would keep the loop running for ever.
        if (step == 0)
            break;
        done += step;
    }
}

void FuzzSound::closeAllAndCheck() {
    // Goes past send and passes no window, so the check adds nothing to the account.
    if (m_mci.sendString("close all", nullptr) != 0)
        finding("close all failed");
    if (m_mci.openDevices() != 0)
        finding("a device stayed open after close all");
    if (m_mci.engine().isPlaying())
        finding("the engine plays on with no device open");
    // Compared only after the close, when no device is left that could still owe an answer.
    if (m_posted.size() != m_owed)
        finding("a command with notify was answered other than once");
    for (const auto& message : m_posted)
        if (message.id != mm::MM_MCINOTIFY || (message.wParam != mm::MCI_NOTIFY_SUCCESSFUL &&
                                               message.wParam != mm::MCI_NOTIFY_SUPERSEDED &&
                                               message.wParam != mm::MCI_NOTIFY_ABORTED))
            finding("a completion with an unknown code");
}

} // namespace fuzzing
