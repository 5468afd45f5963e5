// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mm/audio/FastSink.h"
#include "mm/mci/MciInterpreter.h"
#include "support/TempDirectory.h"
#include "ui/MessagePort.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace testing_support {

// A window that only collects what other threads post to it.
class PostedMessages {
public:
    PostedMessages();
    const ui::MessagePortRef& window() const { return m_window; }
    std::vector<ui::Message> take();
    // For posts from a sink's own thread: what arrives within the deadline (empty when nothing).
    std::vector<ui::Message> waitFor(std::chrono::milliseconds deadline);

private:
    std::mutex m_mutex;
    std::deque<ui::Message> m_messages;
    ui::MessagePortRef m_window;
};

// The real MCI service on a fast sink that keeps what it renders, with media made in a
// temporary folder that is the working directory while the fixture lives.
class SoundFixture {
public:
    static constexpr int kRate = 44100;

    SoundFixture();
    ~SoundFixture();

    // A WAV of the self-indexing signal (see mediagen::writeIndexWav).
    std::string indexWav(const std::string& name, double seconds);
    std::string toneWav(const std::string& name, double seconds, int rate = kRate);
    std::string toneMp3(const std::string& name, double seconds, bool variable = false);
    // A tune of `eighths` eighth notes at 120 quarter notes a minute (a quarter second each).
    std::string tuneMidi(const std::string& name, int eighths);

    mm::MciError send(const std::string& command);
    std::string status(const std::string& command);
    // Renders up to `frames` frames; stops early when a song ends (see FastSink::advance).
    std::size_t advance(std::size_t frames) { return sink->advance(frames); }
    // Renders until a completion has been posted or `limit` frames have passed.
    std::vector<ui::Message> runUntilPosted(std::size_t limit);

    std::vector<std::int64_t> capturedIndices() const;

    TempDirectory folder;
    PostedMessages posted;
    mm::audio::FastSink* sink = nullptr;
    mm::mci::MciInterpreter mci;

private:
    std::filesystem::path m_previousDirectory;
};

} // namespace testing_support
