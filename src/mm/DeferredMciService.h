// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mm/MultimediaServices.h"

#include <chrono>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <thread>

namespace mm {

// An MCI service whose real implementation is made on a background thread, so that the program
// can show its window first. The window's thread never waits for it without a limit:
// - an open starts the load if nobody has and waits for it up to the open deadline. When the
//   deadline passes, the open fails with MCIERR_CANNOT_LOAD_DRIVER and one line on diagnostics
//   says so; every later open fails the same way at once, without waiting, for as long as the
//   load is still under way (a stuck load would otherwise freeze the window once per song).
//   Once the load ends, opens reach the service again (or fail as below).
// - any other command needs no service while nothing is loaded, since no device can be open yet:
//   it is answered at once as the command interpreter answers a command for a device that is not
//   open, and does not start the load.
// - when the service cannot be made, every command fails with MCIERR_CANNOT_LOAD_DRIVER, one line
//   on diagnostics says why and the sound status tells the user.
// - the destructor does not wait for a load under way: the loader is left to finish on its own
//   and then throws away what it made, without touching this object or the diagnostics stream.
class DeferredMciService final : public MciService {
public:
    // Background thread. Makes the real service, or returns nothing with the reason in `error`.
    using Factory = std::function<std::unique_ptr<MciService>(std::string& error)>;

    // The loads measured by the start-up benchmark take well under half a second; three seconds
    // is many times that, which leaves room for a cold disk and a slow sound server, and stays
    // below the five seconds after which GNOME offers to end a window that does not answer.
    static constexpr std::chrono::milliseconds kOpenDeadline{3000};

    DeferredMciService(Factory factory, std::ostream& diagnostics,
                       std::chrono::milliseconds openDeadline = kOpenDeadline);
    // Destroys a service that was made; a load still under way is abandoned, not waited for.
    ~DeferredMciService() override;
    DeferredMciService(const DeferredMciService&) = delete;
    DeferredMciService& operator=(const DeferredMciService&) = delete;

    // UI thread. Starts making the service in the background; later calls do nothing.
    void startLoading();
    // UI thread. Forwards the command once the service is made; before that, see above.
    MciError sendString(std::string_view command, const ui::MessagePortRef& callback) override;
    // UI thread. Forwarded at once when the service is made; before that, kept (the latest only)
    // and handed to the service by the loader as soon as it is made. Does not start the load.
    void expectSongs(const std::vector<std::string>& names) override;

private:
    struct Shared;

    MciError open(std::string_view command, const ui::MessagePortRef& callback);

    std::shared_ptr<Shared> m_shared; // also held by the loader thread while it runs
    std::chrono::milliseconds m_openDeadline;
    bool m_gaveUpWaiting = false; // an open has waited out the deadline for the current load
    std::thread m_loader;
};

} // namespace mm
