// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/sound/SoundFixture.h"

#include "MediaGenerator.h"

#include <cmath>
#include <thread>

namespace testing_support {
namespace {

// Plays generated media through the MCI interpreter into a capturing sink, with no sound device.
// The sink is handed over as a unique_ptr while a plain pointer stays behind, through which the
// fixture advances rendering and reads the captured frames. Completions arrive in PostedMessages,
// whose window goes along with every command the fixture sends.
std::unique_ptr<mm::audio::FastSink> makeSink(mm::audio::FastSink*& keep) {
    mm::audio::FastSink::Options options;
    options.rate = SoundFixture::kRate;
    options.capture = true;
    auto sink = std::make_unique<mm::audio::FastSink>(options);
    keep = sink.get();
    return sink;
}

} // namespace

// The callback may run on a thread other than the test's, so it touches the queue only under the
// mutex.
PostedMessages::PostedMessages()
    : m_window(std::make_shared<ui::MessagePort>([this](const ui::Message& message) {
          std::lock_guard lock(m_mutex);
          m_messages.push_back(message);
      })) {}

std::vector<ui::Message> PostedMessages::take() {
    std::lock_guard lock(m_mutex);
    // Copying and clearing under one lock means that no message is lost or taken twice.
    std::vector<ui::Message> taken(m_messages.begin(), m_messages.end());
    m_messages.clear();
    return taken;
}

std::vector<ui::Message> PostedMessages::waitFor(std::chrono::milliseconds deadline) {
    // Polls through take(), so the lock is free during each sleep and a poster can get in. The
    // queue is looked at once even with a deadline of zero.
    auto until = std::chrono::steady_clock::now() + deadline;
    auto messages = take();
    while (messages.empty() && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        messages = take();
    }
    return messages;
}

// makeSink sets the member sink while mci is being built. That works because sink is declared
// before mci; declared after it, its nullptr initializer would wipe the pointer.
SoundFixture::SoundFixture()
    : mci(makeSink(sink)), m_previousDirectory(std::filesystem::current_path()) {
    std::filesystem::current_path(folder.path());
}

// The body runs before the members are destroyed, so the process has left the folder by the time
// it is removed.
SoundFixture::~SoundFixture() {
    std::error_code ignored;
    std::filesystem::current_path(m_previousDirectory, ignored);
}

// Returns the bare name, which resolves because the folder is the working directory. The length is
// rounded to whole frames: 0.5 seconds gives 22050.
std::string SoundFixture::indexWav(const std::string& name, double seconds) {
    mediagen::writeIndexWav(folder.file(name), std::llround(seconds * kRate), kRate);
    return name;
}

std::string SoundFixture::toneWav(const std::string& name, double seconds, int rate) {
    mediagen::writeWav(folder.file(name), mediagen::sweep(seconds, rate, 300, 600), rate);
    return name;
}

std::string SoundFixture::toneMp3(const std::string& name, double seconds, bool variable) {
    mediagen::writeMp3(folder.file(name), mediagen::sweep(seconds, kRate, 200, 2000), kRate,
                       variable ? mediagen::Bitrate::Variable : mediagen::Bitrate::Constant);
    return name;
}

std::string SoundFixture::tuneMidi(const std::string& name, int eighths) {
    std::vector<mediagen::Note> tune;
    // The first value climbs from 60 to 71 and starts over, so index 12 gives 60 again and
    // neighbouring notes differ.
    for (int index = 0; index < eighths; ++index)
        tune.push_back({60 + index % 12, 1});
    mediagen::writeMidi(folder.file(name), tune, 0, 120);
    return name;
}

mm::MciError SoundFixture::send(const std::string& command) {
    return mci.sendString(command, posted.window());
}

std::string SoundFixture::status(const std::string& command) {
    std::string returned;
    auto error = mci.sendString(command, returned, posted.window());
    // A non-zero error replaces the answer, so a test can compare one string for both outcomes.
    return error ? "error " + std::to_string(error) : returned;
}

std::vector<ui::Message> SoundFixture::runUntilPosted(std::size_t limit) {
    std::size_t done = 0;
    while (done < limit) {
        auto messages = posted.take();
        if (!messages.empty())
            return messages;
        // Asks only for what is left of the limit, as advance may stop short. A step of zero ends
        // the loop only when the engine is no longer playing.
        auto step = advance(limit - done);
        done += step;
        if (step == 0 && !mci.engine().isPlaying())
            break;
    }
    // Picks up what the last advance posted, as the loop ends without another look at the queue.
    return posted.take();
}

std::vector<std::int64_t> SoundFixture::capturedIndices() const {
    const auto& frames = sink->captured();
    // Samples are interleaved in pairs, so 6 captured values give 3 indices.
    std::vector<std::int64_t> indices(frames.size() / 2);
    for (std::size_t index = 0; index < indices.size(); ++index)
        indices[index] = mediagen::frameIndexOf(frames[2 * index], frames[2 * index + 1]);
    return indices;
}

} // namespace testing_support
