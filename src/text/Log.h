// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ostream>
#include <sstream>
#include <string>
#include <string_view>

// The program's lines on standard error. Each begins with the name of the part that writes it
// ("sorvanti: ", "sound: ") and reaches the sink whole, in one write, however many threads write
// at once. A message of several lines (an error with the usage after it) is one write too; only its
// first line carries the name.
namespace text {

class LogChannel {
public:
    constexpr explicit LogChannel(std::string_view name) : m_name(name) {}

    // Writes the name, ": ", the parts as an ostream shows them, and a newline.
    template <typename... Parts>
    void operator()(const Parts&... parts) const {
        std::ostringstream message;
        (message << ... << parts);
        write(message.str());
    }

    void write(std::string_view message) const;

private:
    std::string_view m_name;
};

inline constexpr LogChannel programLog{"sorvanti"}; // what the user is told
inline constexpr LogChannel soundLog{"sound"};      // the sound output and the decoders
inline constexpr LogChannel volumeLog{"volume"};    // the device volume
inline constexpr LogChannel osLog{"os"};            // processes the program starts

// Writes text that is already whole lines, named by whoever made them, as one write.
void writeLogLines(std::string_view lines);

// For code that writes its lines to a stream it is given: what is written here reaches the log a
// line at a time, each line in one write (the text after the last newline waits for its end, or
// for flush()). Like any stream, one thread writes to it at a time.
class LogStream : public std::ostream {
public:
    LogStream();
    ~LogStream() override;

private:
    class Buffer : public std::streambuf {
    public:
        ~Buffer() override;
        int_type overflow(int_type c) override;
        std::streamsize xsputn(const char* text, std::streamsize count) override;
        int sync() override;

    private:
        void writeCompleteLines();
        std::string m_pending;
    };
    Buffer m_buffer;
};

// While one lives, the lines go to `sink` instead of standard error (for tests). Not nested
// across threads: make it before the threads that log start, end it after they stop.
class ScopedLogSink {
public:
    explicit ScopedLogSink(std::ostream& sink);
    ~ScopedLogSink();
    ScopedLogSink(const ScopedLogSink&) = delete;
    ScopedLogSink& operator=(const ScopedLogSink&) = delete;

private:
    std::ostream* m_previous;
};

// A service that nobody installed is a fault of start-up or of a test: says which, and stops the
// program.
[[noreturn]] void abortForMissingService(std::string_view service);

} // namespace text
