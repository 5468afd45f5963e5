// SPDX-License-Identifier: GPL-3.0-or-later
#include "mm/audio/StreamIdentity.h"

#include "support/ScopedProcessState.h"
#include "support/TempDirectory.h"

#include <SDL2/SDL.h>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

using mm::audio::streamRole;

// Checks how the program describes its sound to the system by two routes: the PULSE_PROP
// environment variable, written by presentToSoundServer, and SDL's audio hints, set by
// announceStreamIdentity. The two meet in streamRole, which takes the role from the user's
// property string and falls back to "music". Both routes depend on process-wide state, so each
// test that touches PULSE_PROP holds a scoped guard around the call and its checks.
TEST(StreamIdentity, PulsePropertiesNameTheRoleAndTheInstalledIcon) {
    EXPECT_STREQ(mm::kPulseProperties, "media.role=music application.icon_name=sorvanti");
    // The icon is the one the package installs and the desktop entry names.
    auto entry = testing_support::readFile(SORVANTI_SOURCE_DIR "/src/res/sorvanti.desktop");
    // The newlines on both sides make this match a whole line, so a longer icon name or a key
    // merely ending in "Icon" does not pass.
    EXPECT_NE(entry.find(std::string("\nIcon=") + mm::kSoundIconName + "\n"), std::string::npos);
}

// SDL puts its role on the stream over the client's: the user's own media.role must reach it.
TEST(StreamIdentity, TheStreamsRoleIsTheUsersWhenTheirPropertiesNameOne) {
    struct Row {
        const char* userProperties;
        const char* role;
    };
    // The quoted 'a b' row has a space inside a value, which must not hide the role after it. A
    // role with an empty value counts as none.
    for (const Row& row :
         {Row{nullptr, "music"}, Row{"", "music"}, Row{"media.role=game", "game"},
          Row{"application.name=x media.role=video", "video"},
          Row{"application.name='a b' media.role='phone'", "phone"},
          Row{"media.role=\"a11y\" x=y", "a11y"}, Row{"application.icon_name=other", "music"},
          Row{"media.role=", "music"}, Row{"garbage", "music"}}) {
        SCOPED_TRACE(row.userProperties ? row.userProperties : "(unset)");
        EXPECT_EQ(streamRole(row.userProperties), row.role);
    }
}

TEST(StreamIdentity, AnnouncingSetsSdlsHintsAndNeverTheEnvironment) {
    // Unset and empty both lead to the role "music", so the same hints are expected in both
    // passes.
    for (std::optional<std::string> user :
         {std::optional<std::string>(), std::optional<std::string>("")}) {
        testing_support::ScopedEnvironmentVariable set("PULSE_PROP", user);
        mm::audio::announceStreamIdentity();
        // The sound output may start beside other threads: only the program's start sets it.
        EXPECT_EQ(std::getenv("PULSE_PROP") == nullptr, !user.has_value());
        EXPECT_STREQ(SDL_GetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME), "Sorvanti");
        EXPECT_STREQ(SDL_GetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME), "Sorvanti");
        EXPECT_STREQ(SDL_GetHint(SDL_HINT_AUDIO_DEVICE_STREAM_ROLE), "music");
    }
}

TEST(StreamIdentity, TheProgramsPropertiesGoWhereTheUserSetNone) {
    {
        testing_support::ScopedEnvironmentVariable unset("PULSE_PROP", std::nullopt);
        mm::presentToSoundServer();
        EXPECT_STREQ(std::getenv("PULSE_PROP"), "media.role=music application.icon_name=sorvanti");
    }
    // An empty value still counts as set: getenv gives "" rather than null, and it must stay.
    for (const char* user : {"media.role=game", ""}) {
        testing_support::ScopedEnvironmentVariable set("PULSE_PROP", std::string(user));
        mm::presentToSoundServer();
        EXPECT_STREQ(std::getenv("PULSE_PROP"), user);
    }
}

} // namespace
