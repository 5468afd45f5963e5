// SPDX-License-Identifier: GPL-3.0-or-later
#include "mm/decode/SynthPool.h"

#include "mm/decode/FluidSynthLibrary.h"
#include "os/FileDescriptor.h"
#include "os/RegularFile.h"
#include "text/Log.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <map>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace mm::decode {
namespace {

// Whether the SoundFont could be loaded, for what the about box says: looked at without opening
// it (errno says why not), so that a program playing no MIDI never opens the file at all.
bool readable(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return false;
    if (!S_ISREG(status.st_mode)) {
        errno = S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
        return false;
    }
    return ::access(path.c_str(), R_OK) == 0;
}

// Where the system's General MIDI SoundFont may lie, in the order they are tried: the name the
// Debian packages providing sf2-soundfont-gm agree on, then the files of the usual packages.
constexpr std::array<const char*, 4> kSystemSoundFonts{
    "/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/soundfonts/default.sf2"};

std::string notReadable(const std::string& configured, int reason) {
    return "cannot read the SoundFont " + configured +
           " named by SORVANTI_SOUNDFONT: " + std::strerror(reason);
}

std::string noSystemSoundFont() {
    std::string looked;
    for (const char* candidate : kSystemSoundFonts)
        looked += (looked.empty() ? "" : ", ") + std::string(candidate);
    return "no General MIDI SoundFont found (looked for " + looked +
           "; install timgm6mb-soundfont or set SORVANTI_SOUNDFONT)";
}

// Why no SoundFont is there: the one the user named and why it cannot be read, or where the
// system's was looked for and the packages that bring one.
std::string noSoundFontReason() {
    const char* configured = std::getenv("SORVANTI_SOUNDFONT");
    if (configured && *configured && !readable(configured))
        return notReadable(configured, errno);
    return noSystemSoundFont();
}

// Opens the SoundFont once, as a regular file only; -1 with the reason in `error` when there is
// none to read. `path` names it for messages.
int openSoundFont(std::string& path, std::string& error) {
    if (const char* configured = std::getenv("SORVANTI_SOUNDFONT"); configured && *configured) {
        path = configured;
        int fd = os::openRegularFileForReading(path);
        if (fd < 0)
            error = notReadable(path, errno);
        return fd;
    }
    for (const char* candidate : kSystemSoundFonts) {
        int fd = os::openRegularFileForReading(candidate);
        if (fd >= 0) {
            path = candidate;
            return fd;
        }
    }
    error = noSystemSoundFont();
    return -1;
}

// FluidSynth reads the SoundFont through these, from the descriptor opened and checked above: the
// name it is given only carries the descriptor's number, in the form of the path that leads to
// the same open file, so that its sample cache tells SoundFonts apart by their file's time.
constexpr std::string_view kDescriptorPrefix = "/proc/self/fd/";

// What FluidSynth is shown of each SoundFont descriptor: the file with the presets of the
// synthesizer's programs only, or the whole file where it cannot be cut (no entry).
std::mutex g_viewsMutex;
std::map<int, std::shared_ptr<const SoundFontSubset>> g_views;

std::shared_ptr<const SoundFontSubset> viewOf(int fd) {
    std::lock_guard lock(g_viewsMutex);
    auto found = g_views.find(fd);
    return found == g_views.end() ? nullptr : found->second;
}

void forgetView(int fd) {
    std::lock_guard lock(g_viewsMutex);
    g_views.erase(fd);
}

struct Reading {
    int fd;
    off_t at;
    std::shared_ptr<const SoundFontSubset> view;
};

void* openDescriptor(const char* name) {
    std::string_view text(name);
    if (!text.starts_with(kDescriptorPrefix))
        return nullptr;
    text.remove_prefix(kDescriptorPrefix.size());
    int fd = -1;
    auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), fd);
    if (failure != std::errc() || end != text.data() + text.size() || fd < 0)
        return nullptr;
    return new Reading{fd, 0, viewOf(fd)};
}

int readDescriptor(void* buffer, fluid_long_long_t count, void* handle) {
    auto* reading = static_cast<Reading*>(handle);
    if (count < 0)
        return FLUID_FAILED;
    const auto bytes = static_cast<std::size_t>(count);
    const std::size_t read = reading->view
                                 ? reading->view->read(reading->fd, buffer, bytes, reading->at)
                                 : os::readAt(reading->fd, buffer, bytes, reading->at);
    if (read != bytes)
        return FLUID_FAILED;
    reading->at += static_cast<off_t>(bytes);
    return FLUID_OK;
}

int seekDescriptor(void* handle, fluid_long_long_t offset, int origin) {
    auto* reading = static_cast<Reading*>(handle);
    off_t base = 0;
    if (origin == SEEK_CUR) {
        base = reading->at;
    } else if (origin == SEEK_END && reading->view) {
        base = reading->view->size();
    } else if (origin == SEEK_END) {
        struct stat status {};
        if (::fstat(reading->fd, &status) != 0)
            return FLUID_FAILED;
        base = status.st_size;
    } else if (origin != SEEK_SET) {
        return FLUID_FAILED;
    }
    const off_t target = base + static_cast<off_t>(offset);
    if (target < 0)
        return FLUID_FAILED;
    reading->at = target;
    return FLUID_OK;
}

fluid_long_long_t tellDescriptor(void* handle) {
    return static_cast<Reading*>(handle)->at;
}

// The descriptor itself stays open with the synthesizer.
int closeDescriptor(void* handle) {
    delete static_cast<Reading*>(handle);
    return FLUID_OK;
}

} // namespace

void resetSynthesizer(fluid_synth_t* synth) {
    const FluidSynthLibrary& fluid = openedFluidSynth();
    fluid.systemReset(synth);
    // The reset leaves the notes that sound sounding on; a held one would never end.
    fluid.allSoundsOff(synth, -1);
    // The reverb and chorus give out what they hold of the notes just stopped with the next
    // block: one block is rendered and dropped, and the effects are emptied once more.
    const int block = fluid.blockFrames(synth);
    std::vector<float> dropped(2 * static_cast<std::size_t>(block));
    fluid.writeFloat(synth, block, dropped.data(), 0, 2, dropped.data(), 1, 2);
    fluid.systemReset(synth);
}

SynthPool& SynthPool::instance() {
    static SynthPool pool;
    return pool;
}

SynthPool::~SynthPool() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_worker.joinable())
        m_worker.join();
    for (auto& idle : m_idle)
        destroy(idle);
    // Synthesizers still lent out belong to devices that outlive the pool only at process exit.
}

std::optional<std::string> SynthPool::soundFontPath() {
    if (const char* configured = std::getenv("SORVANTI_SOUNDFONT"); configured && *configured)
        return readable(configured) ? std::optional<std::string>(configured) : std::nullopt;
    for (const char* candidate : kSystemSoundFonts)
        if (readable(candidate))
            return candidate;
    return std::nullopt;
}

std::optional<std::string> SynthPool::missingSoundFont() {
    if (soundFontPath())
        return std::nullopt;
    return noSoundFontReason();
}

std::string SynthPool::problem() {
    std::lock_guard lock(m_mutex);
    return m_problem;
}

bool SynthPool::create(int rate, const Programs& programs, Idle& made, std::string& error) {
    const FluidSynthLibrary* fluid = fluidSynth(error);
    if (!fluid)
        return false;
    std::string path;
    os::FileDescriptor soundFont(openSoundFont(path, error));
    if (!soundFont.isOpen())
        return false;
    const int fd = soundFont.get();
    fluid_settings_t* settings = fluid->newSettings();
    if (!settings) {
        error = "FluidSynth could not start";
        return false;
    }
    if (auto subset = SoundFontSubset::make(fd, programs)) {
        std::lock_guard lock(g_viewsMutex);
        g_views[fd] = std::make_shared<const SoundFontSubset>(std::move(*subset));
    } else {
        forgetView(fd);
    }
    fluid->settingsSetNumber(settings, "synth.sample-rate", rate);
    fluid->settingsSetNumber(settings, "synth.gain", 0.5);
    // Only one thread uses a synthesizer at a time: the engine hands it over.
    fluid->settingsSetInteger(settings, "synth.threadsafe-api", 0);
    // The samples of the instruments a song plays, not of the whole SoundFont: loaded when a
    // channel takes the instrument, let go when none holds it any more.
    fluid->settingsSetInteger(settings, "synth.dynamic-sample-loading", 1);
    fluid_synth_t* synth = fluid->newSynth(settings);
    bool loaded = false;
    if (synth) {
        // Tried before FluidSynth's own loader, which would open the name itself.
        fluid_sfloader_t* loader = fluid->newSoundFontLoader(settings);
        if (loader &&
            fluid->setLoaderCallbacks(loader, openDescriptor, readDescriptor, seekDescriptor,
                                      tellDescriptor, closeDescriptor) == FLUID_OK) {
            fluid->addSoundFontLoader(synth, loader);
            const std::string name = std::string(kDescriptorPrefix) + std::to_string(fd);
            loaded = fluid->loadSoundFont(synth, name.c_str(), 1) != FLUID_FAILED;
        } else if (loader) {
            fluid->deleteSoundFontLoader(loader);
        }
    }
    if (!loaded) {
        if (synth)
            fluid->deleteSynth(synth);
        fluid->deleteSettings(settings);
        forgetView(fd);
        error = "cannot load the SoundFont " + path + ": FluidSynth does not understand it";
        return false;
    }
    made = {settings, synth, rate, soundFont.release(), programs};
    return true;
}

void SynthPool::destroy(const Idle& idle) {
    const FluidSynthLibrary& fluid = openedFluidSynth();
    fluid.deleteSynth(idle.synth);
    fluid.deleteSettings(idle.settings);
    forgetView(idle.fd);
    ::close(idle.fd);
}

void SynthPool::startWorker() {
    if (!m_worker.joinable())
        m_worker = std::thread([this] { work(); });
}

namespace {

// Program 0 is every channel's at the start and after a reset, and FluidSynth's fall-back.
Programs withProgramZero(Programs programs) {
    return programs.set(0);
}

bool covers(const Programs& held, const Programs& wanted) {
    return (wanted & ~held).none();
}

} // namespace

bool SynthPool::ready(int rate, const Programs& programs) const {
    auto fits = [&](const Idle& idle) {
        return idle.rate == rate && covers(idle.programs, programs);
    };
    return std::any_of(m_idle.begin(), m_idle.end(), fits) ||
           std::any_of(m_lent.begin(), m_lent.end(), fits);
}

void SynthPool::work() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || !m_requests.empty(); });
        if (m_stopping)
            return;
        Request request = std::move(m_requests.front());
        m_requests.pop_front();
        m_working = true;
        lock.unlock();
        const Programs wanted = request.survey ? request.survey() : request.programs;
        std::vector<Idle> freed;
        lock.lock();
        if (wanted.any()) {
            m_keep = true;
            const Programs programs = withProgramZero(wanted);
            // A survey keeps one synthesizer for the songs ahead at hand; a load for acquire
            // makes one to lend, with the songs ahead's programs too.
            Programs load = programs;
            bool needed;
            if (request.survey) {
                m_expected = programs;
                needed = !ready(request.rate, programs);
            } else {
                load |= m_expected;
                needed = std::none_of(m_idle.begin(), m_idle.end(), [&](const Idle& idle) {
                    return idle.rate == request.rate && covers(idle.programs, programs);
                });
            }
            if (needed) {
                // Idle synthesizers at the rate that the new one stands in for go first.
                auto superseded = [&](const Idle& idle) {
                    return idle.rate == request.rate &&
                           (covers(load, idle.programs) ||
                            (request.survey && !covers(idle.programs, programs)));
                };
                for (auto it = m_idle.begin(); it != m_idle.end();) {
                    if (superseded(*it)) {
                        freed.push_back(*it);
                        it = m_idle.erase(it);
                    } else {
                        ++it;
                    }
                }
                lock.unlock();
                for (const Idle& idle : freed)
                    destroy(idle);
                freed.clear();
                Idle made{};
                std::string error;
                const bool ok = create(request.rate, load, made, error);
                // What the SoundFont's parse left free goes back to the system.
                malloc_trim(0);
                lock.lock();
                if (ok)
                    m_idle.push_back(made);
                else
                    m_lastError = error;
            }
        } else {
            m_keep = false;
            m_expected.reset();
            freed.swap(m_idle);
        }
        if (!freed.empty()) {
            lock.unlock();
            for (const Idle& idle : freed)
                destroy(idle);
            // The samples' memory goes back to the system, not only to the allocator.
            malloc_trim(0);
            lock.lock();
        }
        m_working = false;
        if (m_requests.empty())
            m_done.notify_all();
    }
}

void SynthPool::expect(int rate, std::function<Programs()> programsAhead) {
    {
        std::lock_guard lock(m_mutex);
        // Only the latest list counts; a load asked for by acquire stays.
        std::erase_if(m_requests, [](const Request& pending) { return bool(pending.survey); });
        m_requests.push_back({rate, {}, std::move(programsAhead)});
        startWorker();
    }
    m_wake.notify_all();
}

void SynthPool::settle() {
    std::unique_lock lock(m_mutex);
    m_done.wait(lock, [this] { return !m_working && m_requests.empty(); });
}

std::size_t SynthPool::loaded() {
    std::lock_guard lock(m_mutex);
    return m_idle.size() + m_lent.size();
}

SynthPool::Lease SynthPool::acquire(int rate, const Programs& programs, std::string& error) {
    const Programs wanted = withProgramZero(programs);
    std::unique_lock lock(m_mutex);
    bool asked = false;
    for (;;) {
        m_done.wait(lock, [this] { return !m_working && m_requests.empty(); });
        auto match = std::find_if(m_idle.begin(), m_idle.end(), [&](const Idle& idle) {
            return idle.rate == rate && covers(idle.programs, wanted);
        });
        if (match != m_idle.end()) {
            Idle chosen = *match;
            m_idle.erase(match);
            m_lent.push_back(chosen);
            m_keep = true;
            return Lease(chosen.synth, [this](fluid_synth_t* synth) { giveBack(synth); });
        }
        if (asked)
            break;
        // Loaded on the pool's thread, never on the caller's.
        m_lastError.clear();
        m_requests.push_back({rate, wanted, {}});
        startWorker();
        asked = true;
        m_wake.notify_all();
    }
    error = m_lastError.empty() ? "the SoundFont could not be loaded" : m_lastError;
    // Said once, at the first MIDI song: every later one fails the same way.
    if (m_problem.empty())
        text::soundLog(error, "; MIDI songs cannot play");
    m_problem = error;
    return nullptr;
}

void SynthPool::giveBack(fluid_synth_t* synth) {
    resetSynthesizer(synth);
    std::unique_lock lock(m_mutex);
    auto lent = std::find_if(m_lent.begin(), m_lent.end(),
                             [synth](const Idle& idle) { return idle.synth == synth; });
    if (lent == m_lent.end())
        return;
    Idle back = *lent;
    m_lent.erase(lent);
    // Kept while MIDI songs it can play are ahead and no idle one stands in for it.
    const bool spare = std::any_of(m_idle.begin(), m_idle.end(), [&](const Idle& idle) {
        return idle.rate == back.rate && covers(idle.programs, back.programs);
    });
    if (m_keep && covers(back.programs, m_expected) && !spare) {
        m_idle.push_back(back);
        return;
    }
    // No MIDI song it serves is ahead any more: the SoundFont goes with it.
    lock.unlock();
    destroy(back);
    malloc_trim(0);
}

} // namespace mm::decode
