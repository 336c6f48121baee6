// Sound: the volume keys and their place in the save, which music loops, and what a missing clip does.
#include <gtest/gtest.h>

#include "frontends/sdl/sdl_sound.h"
#include "platform/sqlite_settings_store.h"
#include "sdl_test_support.h"

namespace {

using frontends::AudioLevels;

// Every row works on its own copy of the levels, so no row builds on the one before. An empty {}
// stands for the defaults: music 70, effects 100, not muted. The brackets move the music by 10 and
// - and = move the effects by 10.
TEST(AudioLevelsTest, KeysChangeTheVolumesInSteps) {
    struct Case {
        SDL_Keycode key;
        AudioLevels before;
        int music, effects;
        bool muted;
        // True for a key that belongs to the sound controls even when it moves nothing, as = at
        // 100 or [ at 0. False for any other key, which must also leave the levels as they were.
        bool handled;
    };
    const Case cases[] = {
        {SDLK_LEFTBRACKET, {}, 60, 100, false, true},
        {SDLK_RIGHTBRACKET, {}, 80, 100, false, true},
        {SDLK_MINUS, {}, 70, 90, false, true},
        {SDLK_EQUALS, {}, 70, 100, false, true},  // already at the top
        {SDLK_LEFTBRACKET, {0, 100, false}, 0, 100, false, true},
        {SDLK_m, {}, 70, 100, true, true},
        {SDLK_m, {70, 100, true}, 70, 100, false, true},
        {SDLK_RIGHTBRACKET, {70, 100, true}, 80, 100, false, true},  // a volume key unmutes
        {SDLK_a, {}, 70, 100, false, false},
    };
    for (const Case& c : cases) {
        AudioLevels levels = c.before;
        EXPECT_EQ(levels.ApplyKey(c.key), c.handled) << SDL_GetKeyName(c.key);
        EXPECT_EQ(levels.music, c.music) << SDL_GetKeyName(c.key);
        EXPECT_EQ(levels.effects, c.effects) << SDL_GetKeyName(c.key);
        EXPECT_EQ(levels.muted, c.muted) << SDL_GetKeyName(c.key);
    }
}

TEST(AudioLevelsTest, VolumesAreKeptInTheSaveAcrossLaunches) {
    sdltest::TempDir dir;
    {
        // The first store lives in a block of its own, so it is gone before the same file is
        // opened again and the values checked below come from the file.
        auto opened = platform::SqliteSettingsStore::Open(dir / "progress.db");
        ASSERT_TRUE(opened.store);
        AudioLevels levels = AudioLevels::Load(*opened.store);
        EXPECT_EQ(levels.music, 70);  // defaults on a first launch
        EXPECT_EQ(levels.effects, 100);
        // One step takes the music from 70 to 60 and two take the effects from 100 to 80. The mute
        // goes last, since a volume key pressed after it would unmute.
        levels.ApplyKey(SDLK_LEFTBRACKET);
        levels.ApplyKey(SDLK_MINUS);
        levels.ApplyKey(SDLK_MINUS);
        levels.ApplyKey(SDLK_m);
        levels.Save(*opened.store);
    }
    auto reopened = platform::SqliteSettingsStore::Open(dir / "progress.db");
    ASSERT_TRUE(reopened.store);
    // The fallback of -1 is no valid level, so a key that was never written cannot pass for a
    // saved one. Muting is stored as 1 beside the volume, which stays 60 underneath it.
    EXPECT_EQ(reopened.store->GetInt(AudioLevels::kMusicVolume, -1), 60);
    EXPECT_EQ(reopened.store->GetInt(AudioLevels::kEffectVolume, -1), 80);
    EXPECT_EQ(reopened.store->GetInt(AudioLevels::kMuted, -1), 1);
    AudioLevels loaded = AudioLevels::Load(*reopened.store);
    EXPECT_EQ(loaded.music, 60);
    EXPECT_TRUE(loaded.muted);
    // Values out of range (an edited file) are held to 0..100.
    reopened.store->SetInt(AudioLevels::kMusicVolume, 400);
    EXPECT_EQ(AudioLevels::Load(*reopened.store).music, 100);
}

TEST(SoundPlayerTest, CombatMusicLoopsOthersPlayOnceAndAMissingClipStopsTheMusic) {
    EXPECT_TRUE(frontends::MusicLoops("Sound/Music/Combat"));
    EXPECT_FALSE(frontends::MusicLoops("Sound/Music/Victory"));
    // A name that merely begins like the looping one must still play once.
    EXPECT_FALSE(frontends::MusicLoops("Sound/Music/CombatIntro"));

    sdltest::TempDir dir;
    sdltest::MakeDemoAssets(dir.path());
    sdltest::WriteWav(dir / "Sound/Music/Victory.wav", 0.3);
    platform::FileResources resources(dir.path());
    frontends::SdlSoundPlayer player(resources);  // SDL_AUDIODRIVER=dummy: a device without a sound card
    ASSERT_TRUE(player.available()) << player.error();
    player.PlayMusic("Sound/Music/Combat");
    EXPECT_EQ(player.music(), "Sound/Music/Combat");
    EXPECT_TRUE(player.music_loops());
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    player.PlayOneShot("Sound/Effect/Click");
    player.PlayOneShot("Sound/Effect/Click");  // effects sound over each other and over the music
    // Asked about channel -1, the mixer counts all the busy channels. A count of 2 means the
    // second click got a channel of its own instead of cutting off the first.
    EXPECT_EQ(Mix_Playing(-1), 2);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    player.PlayMusic("Sound/Music/Victory");
    EXPECT_FALSE(player.music_loops());
    player.PlayOneShot("Sound/Effect/Nothing");  // plays nothing, fails nothing
    // Asking for music without a clip still ends the current piece, and both the player's name for
    // it and the mixer's state must show that.
    player.PlayMusic("Sound/Music/Nothing");
    EXPECT_EQ(player.music(), "");
    EXPECT_EQ(Mix_PlayingMusic(), 0);
}

}  // namespace
