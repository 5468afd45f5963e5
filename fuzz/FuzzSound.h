// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mm/audio/FastSink.h"
#include "mm/mci/MciInterpreter.h"
#include "ui/MessagePort.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// What the sound fuzzers share: a scratch working directory, and the MCI command interpreter on a
// fast sink that the fuzzer drives, with the completions it posts counted.
namespace fuzzing {

// A fresh directory of this process under the temporary directory, made the working directory.
void enterScratchDirectory(const std::string& name);

void writeFile(const std::string& path, std::span<const std::uint8_t> bytes);

// Whether the command string asks to be told when it is done (parsed as the interpreter does).
bool asksForNotify(std::string_view command);

class FuzzSound {
public:
    static constexpr int kRate = 44100;

    FuzzSound();
    ~FuzzSound();
    FuzzSound(const FuzzSound&) = delete;
    FuzzSound& operator=(const FuzzSound&) = delete;

    // Sends the command; a successful one with notify is counted as one completion owed.
    mm::MciError send(std::string_view command, std::string& returned);
    mm::MciError send(std::string_view command);
    // Renders up to `frames` frames, in the sink's blocks.
    void render(std::size_t frames);
    // Closes every device and checks the account: nothing left open, and each command that asked
    // for notify was answered exactly once. Aborts (a finding) when not.
    void closeAllAndCheck();

    std::size_t openDevices() const { return m_mci.openDevices(); }
    const std::vector<ui::Message>& posted() const { return m_posted; }

private:
    std::vector<ui::Message> m_posted;
    std::size_t m_owed = 0;
    ui::MessagePortRef m_window;
    mm::audio::FastSink* m_sink = nullptr;
    mm::mci::MciInterpreter m_mci;
};

} // namespace fuzzing
