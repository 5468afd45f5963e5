// SPDX-License-Identifier: GPL-3.0-or-later
#include "mm/mci/MciInterpreter.h"

#include "mm/MultimediaNumbers.h"
#include "mm/decode/MediaProbe.h"
#include "mm/decode/MidiDecoder.h"
#include "mm/decode/SynthPool.h"
#include "mm/mci/MciParser.h"
#include "mm/mci/MciVerbTable.h"
#include "mm/mci/SongOpenFailure.h"
#include "os/FileDescriptor.h"
#include "os/FileNameResolution.h"
#include "os/RegularFile.h"
#include "text/Ascii.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace mm::mci {
namespace {

// Why no file was found for a song's name: something else of that name is there (looked at
// without opening it, so a FIFO is not waited on), or it cannot be looked at, or nothing is there.
std::string unresolvedReason(const std::string& name) {
    struct stat status {};
    if (::stat(name.c_str(), &status) == 0)
        return S_ISREG(status.st_mode) ? "unreadable" : "not a regular file";
    if (errno == ENOENT || errno == ENOTDIR || name.empty())
        return "not found";
    return "unreadable (" + os::fileErrorText(errno) + ")";
}

// The folder relative song names resolve in, absolute so that the places tried read as paths.
std::string workingFolder() {
    std::error_code error;
    auto folder = std::filesystem::current_path(error);
    return error ? std::string(".") : folder.string();
}

// Whether the song opens as MIDI: the player names the device by the name's last three bytes
// ("mid", any case); a name with none of the three endings gets the device its content asks for.
// The song's file, opened once (a regular file only, never blocking), serves both the content's
// question and the reading of its programs; it is not open where it could not be. Pool thread.
bool opensAsMidi(const std::string& name, os::FileDescriptor& file) {
    auto ends = [&name](std::string_view ending) {
        return name.size() >= 3 && text::equalsIgnoringAsciiCase(
                                       std::string_view(name).substr(name.size() - 3), ending);
    };
    if (ends("wav") || ends("mp3"))
        return false;
    if (auto path = os::resolveFileName(name))
        file.reset(os::openRegularFileForReading(*path));
    if (ends("mid"))
        return true;
    return file.isOpen() && decode::probeMedia(file.get()) == decode::MediaKind::Midi;
}

// The programs a list's MIDI songs choose, none when it holds no MIDI song. Pool thread.
decode::Programs programsAhead(const std::vector<std::string>& names) {
    decode::Programs programs;
    for (const auto& name : names) {
        os::FileDescriptor file;
        if (!opensAsMidi(name, file))
            continue;
        // A song that is no MIDI file after all fails at its open; program 0 still marks a
        // MIDI song ahead.
        programs.set(0);
        if (file.isOpen())
            programs |= decode::MidiDecoder::programsOf(file.release());
    }
    return programs;
}

} // namespace

MciInterpreter::MciInterpreter(std::unique_ptr<audio::AudioSink> sink, const SoundHost& host)
    : m_host(host), m_engine(std::make_unique<audio::AudioEngine>(std::move(sink), host)) {
    // A missing SoundFont is known before any MIDI song is tried: the about box can say so.
    if (auto missing = decode::SynthPool::missingSoundFont())
        reportSoundFont(*missing);
}

void MciInterpreter::reportSoundFont(const std::string& problem) const {
    if (!problem.empty())
        m_host.setSoundFontStatus(("MIDI: " + problem).c_str());
}

void MciInterpreter::expectSongs(const std::vector<std::string>& names) {
    // The SoundFont takes tens of milliseconds and megabytes to load: never for a list without
    // MIDI, and for one with MIDI in the background as soon as the list is there, so that its
    // MIDI songs start without a gap.
    decode::SynthPool::instance().expect(m_engine->rate(),
                                         [names] { return programsAhead(names); });
}

MciInterpreter::~MciInterpreter() {
    m_devices.clear(); // before the engine goes
}

MciError MciInterpreter::sendString(std::string_view command, const ui::MessagePortRef& callback) {
    std::string ignored;
    return sendString(command, ignored, callback);
}

MciError MciInterpreter::sendString(std::string_view text, std::string& returned,
                                    const ui::MessagePortRef& callback) {
    returned.clear();
    ParsedCommand parsed;
    if (auto error = parseCommand(text, parsed))
        return error;
    return (this->*parsed.rule->handler)(parsed.command, returned, callback);
}

MciDevice* MciInterpreter::find(std::string_view name) {
    auto found = std::find_if(m_devices.begin(), m_devices.end(), [&](const auto& device) {
        return text::equalsIgnoringAsciiCase(device->name(), name);
    });
    return found == m_devices.end() ? nullptr : found->get();
}

unsigned MciInterpreter::freeId() const {
    for (unsigned id = 1;; ++id)
        if (std::none_of(m_devices.begin(), m_devices.end(),
                         [id](const auto& device) { return device->id() == id; }))
            return id;
}

void MciInterpreter::notifyDone(const MciCommand& command, const ui::MessagePortRef& callback,
                                unsigned deviceId) {
    if (command.notify && callback)
        audio::Completion{callback, static_cast<long>(deviceId)}.post(mm::MCI_NOTIFY_SUCCESSFUL);
}

MciError MciInterpreter::open(const MciCommand& command, std::string&,
                              const ui::MessagePortRef& callback) {
    const std::string& name = command.alias ? *command.alias : command.device;
    if (find(name))
        return command.alias ? MCIERR_DUPLICATE_ALIAS : MCIERR_DEVICE_OPEN;
    std::optional<DeviceType> type;
    if (command.type) {
        type = deviceTypeNamed(*command.type);
        if (!type)
            return MCIERR_INVALID_DEVICE_NAME;
    }
    auto resolution = os::resolveSongName(command.device, workingFolder());
    const auto& path = resolution.path;
    if (!path) {
        SongOpenFailure failure{
            command.device, {command.device}, unresolvedReason(command.device), {}};
        // A drive or a network share found nowhere: the user can map it.
        if (resolution.windowsName) {
            failure.tried.insert(failure.tried.end(), resolution.tried.begin(),
                                 resolution.tried.end());
            failure.advice = "map the drive in " + resolution.driveMapFile;
        }
        reportSongOpenFailure(failure);
        return MCIERR_FILE_NOT_FOUND;
    }
    auto opened = openMedia(type, *path, m_engine->rate());
    // Without a synthesizer the SoundFont's problem is told once for every MIDI song, where the
    // SoundFont is looked for.
    if (opened.error != decode::OpenError::None && opened.error != decode::OpenError::NoSynthesizer)
        reportSongOpenFailure({command.device,
                               {*path},
                               opened.detail.empty() ? "unknown format" : opened.detail,
                               {}});
    switch (opened.error) {
    case decode::OpenError::None:
        break;
    case decode::OpenError::NotFound:
        return MCIERR_FILE_NOT_FOUND;
    case decode::OpenError::NoSynthesizer:
        reportSoundFont(decode::SynthPool::instance().problem());
        return MCIERR_CANNOT_LOAD_DRIVER;
    case decode::OpenError::Unreadable:
        return MCIERR_INVALID_FILE;
    }
    unsigned id = freeId();
    m_devices.push_back(
        std::make_unique<MciDevice>(id, name, *type, std::move(opened.decoder), *m_engine));
    notifyDone(command, callback, id);
    return 0;
}

MciError MciInterpreter::close(const MciCommand& command, std::string&,
                               const ui::MessagePortRef& callback) {
    if (text::equalsIgnoringAsciiCase(command.device, "all")) {
        m_devices.clear();
        notifyDone(command, callback, 0);
        return 0;
    }
    auto* device = find(command.device);
    if (!device)
        return MCIERR_INVALID_DEVICE_NAME;
    unsigned id = device->id();
    std::erase_if(m_devices, [device](const auto& open) { return open.get() == device; });
    notifyDone(command, callback, id);
    return 0;
}

MciError MciInterpreter::play(const MciCommand& command, std::string&,
                              const ui::MessagePortRef& callback) {
    auto* device = find(command.device);
    if (!device)
        return MCIERR_INVALID_DEVICE_NAME;
    std::optional<audio::Completion> completion;
    if (command.notify && callback)
        completion = audio::Completion{callback, static_cast<long>(device->id())};
    if (auto error = device->play(command.from, command.to, std::move(completion)))
        return error;
    if (command.wait)
        device->waitUntilStopped();
    return 0;
}

MciError MciInterpreter::stop(const MciCommand& command, std::string&,
                              const ui::MessagePortRef& callback) {
    if (text::equalsIgnoringAsciiCase(command.device, "all")) {
        for (auto& device : m_devices)
            device->stop();
        notifyDone(command, callback, 0);
        return 0;
    }
    return onDevice(command, callback, [](MciDevice& device) {
        device.stop();
        return MciError{0};
    });
}

MciError MciInterpreter::pause(const MciCommand& command, std::string&,
                               const ui::MessagePortRef& callback) {
    return onDevice(command, callback, [](MciDevice& device) {
        device.pause();
        return MciError{0};
    });
}

MciError MciInterpreter::resume(const MciCommand& command, std::string&,
                                const ui::MessagePortRef& callback) {
    return onDevice(command, callback, [](MciDevice& device) {
        device.resume();
        return MciError{0};
    });
}

MciError MciInterpreter::seek(const MciCommand& command, std::string&,
                              const ui::MessagePortRef& callback) {
    return onDevice(command, callback, [&](MciDevice& device) {
        return command.to ? device.seek(*command.to) : MCIERR_MISSING_PARAMETER;
    });
}

namespace {

std::string modeText(MciDevice::Mode mode) {
    switch (mode) {
    case MciDevice::Mode::Playing:
        return "playing";
    case MciDevice::Mode::Paused:
        return "paused";
    case MciDevice::Mode::Stopped:
        break;
    }
    return "stopped";
}

} // namespace

MciError MciInterpreter::status(const MciCommand& command, std::string& returned,
                                const ui::MessagePortRef& callback) {
    return onDevice(command, callback, [&](MciDevice& device) {
        if (!command.item)
            return MCIERR_MISSING_PARAMETER;
        switch (*command.item) {
        case StatusItem::Position:
            returned = std::to_string(device.positionMs());
            break;
        case StatusItem::Length:
            returned = std::to_string(device.lengthMs());
            break;
        case StatusItem::Mode:
            returned = modeText(device.mode());
            break;
        }
        return MciError{0};
    });
}

MciError MciInterpreter::set(const MciCommand& command, std::string&,
                             const ui::MessagePortRef& callback) {
    return onDevice(command, callback, [&](MciDevice&) {
        if (!command.timeFormat)
            return MCIERR_MISSING_PARAMETER;
        // Milliseconds is the only time format; it is also the default.
        if (!text::equalsIgnoringAsciiCase(*command.timeFormat, "milliseconds") &&
            !text::equalsIgnoringAsciiCase(*command.timeFormat, "ms"))
            return MCIERR_BAD_TIME_FORMAT;
        return MciError{0};
    });
}

} // namespace mm::mci
