// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <alsa/asoundlib.h>

namespace mm::volume {

// ALSA reports a missing card or server on stderr by itself; our callers say it in one line
// instead. The handler is the library's global one, swapped only while the volume opens at
// start-up.
class QuietAlsaErrors {
public:
    QuietAlsaErrors() : m_previous(snd_lib_error) { snd_lib_error_set_handler(ignore); }
    ~QuietAlsaErrors() { snd_lib_error_set_handler(m_previous); }
    QuietAlsaErrors(const QuietAlsaErrors&) = delete;
    QuietAlsaErrors& operator=(const QuietAlsaErrors&) = delete;

private:
    static void ignore(const char*, int, const char*, int, const char*, ...) {}

    snd_lib_error_handler_t m_previous;
};

} // namespace mm::volume
