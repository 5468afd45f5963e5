// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/PrivatePulseServer.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>

namespace testing_support {
namespace {

using namespace std::chrono_literals;

} // namespace

PrivatePulseServer::PrivatePulseServer() {
    auto folder = runtime_.path().string();
    // HOME and the configuration folder too: the server writes its cookie and state under them.
    std::vector<std::string> serverEnvironment = environment();
    serverEnvironment.push_back("HOME=" + folder);
    serverEnvironment.push_back("XDG_CONFIG_HOME=" + folder + "/config");
    serverEnvironment.push_back("PULSE_STATE_PATH=" + folder + "/state");
    serverEnvironment.push_back("DBUS_SESSION_BUS_ADDRESS");
    serverEnvironment.push_back("PULSE_SERVER");
    server_.emplace(
        std::vector<std::string>{"pulseaudio", "--daemonize=no", "--exit-idle-time=-1", "-n",
                                 "--log-level=error",
                                 "--load=module-null-sink sink_name=" + std::string(kSink),
                                 "--load=module-native-protocol-unix"},
        serverEnvironment);
    // The socket appears once the server accepts clients; asking before that would only have
    // pactl complain on stderr.
    auto socket = runtime_.path() / "native";
    ready_ =
        waitUntil(10s, [&] { return !server_->running() || std::filesystem::exists(socket); }) &&
        server_->running() && pactl({"info"});
    if (!ready_)
        ADD_FAILURE() << "the private PulseAudio server did not start (are the packages "
                         "pulseaudio and pulseaudio-utils installed?)";
}

std::vector<std::string> PrivatePulseServer::environment() const {
    auto folder = runtime_.path().string();
    return {"XDG_RUNTIME_DIR=" + folder, "PULSE_RUNTIME_PATH=" + folder,
            "PULSE_SERVER=unix:" + folder + "/native",
            // A client writes a cookie of its own where none is found: here, not in $HOME.
            "PULSE_COOKIE=" + folder + "/cookie"};
}

std::optional<std::string>
PrivatePulseServer::pactl(const std::vector<std::string>& arguments) const {
    std::vector<std::string> argv{"pactl"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    auto clientEnvironment = environment();
    clientEnvironment.push_back("LC_ALL=C"); // pactl's words and numbers, not the locale's
    BackgroundProcess client(argv, clientEnvironment);
    std::string output;
    while (auto line = client.readLine(5s))
        output += *line + "\n";
    int status = client.stop();
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return output;
}

} // namespace testing_support
