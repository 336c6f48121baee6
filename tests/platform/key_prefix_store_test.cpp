// A store inside another: the keys it keeps apart take its prefix, the others are the other store's own; its
// steps commit as the other store's, without the other store's own additions; a write the other store could
// not make is counted by the view too.
#include "platform/key_prefix_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "platform/sqlite_settings_store.h"
#include "support/faulty_vfs.h"

namespace {

bool Apart(std::string_view key) {
    return key.starts_with("level") || key == "hp";
}

int hookCalls = 0;
void CountHook(platform::SettingsStore&) {
    ++hookCalls;
}

TEST(KeyPrefixStoreTest, KeysKeptApartTakeThePrefixAndTheOthersAreShared) {
    platform::MemorySettingsStore base;
    base.SetInt("hp", 40);
    base.SetString("volume", "loud");
    platform::KeyPrefixStore view(base, "second.", &Apart);
    EXPECT_EQ(view.GetInt("hp", -1), -1) << "the other run's value is not read";
    EXPECT_EQ(view.GetString("volume", ""), "loud") << "a shared key is the other store's";
    view.SetInt("hp", 7);
    view.SetString("levelState[3]", "cleared");
    view.SetString("volume", "soft");
    std::string read;
    EXPECT_TRUE(view.ReadString("levelState[3]", read));
    EXPECT_EQ(read, "cleared");
    EXPECT_TRUE(view.HasKey("hp"));
    EXPECT_EQ(base.GetInt("hp", 0), 40);
    EXPECT_EQ(base.GetInt("second.hp", 0), 7);
    EXPECT_EQ(base.GetString("second.levelState[3]", ""), "cleared");
    EXPECT_FALSE(base.HasKey("levelState[3]"));
    EXPECT_EQ(base.GetString("volume", ""), "soft");
    view.DeleteAll();
    EXPECT_EQ(base.values().size(), 4u) << "the view clears nothing of the other store";
}

TEST(KeyPrefixStoreTest, AStepIsOneQuietStepOfTheOtherStore) {
    platform::MemorySettingsStore base;
    base.SetBeforeCommit(&CountHook);
    platform::KeyPrefixStore view(base, "second.", &Apart);
    hookCalls = 0;
    {
        platform::SettingsBatch step(view);
        view.SetInt("hp", 3);
        EXPECT_TRUE(base.in_batch());
    }
    EXPECT_FALSE(base.in_batch());
    EXPECT_EQ(hookCalls, 0) << "the other store's own step work is not run for the view's";
    { platform::SettingsBatch own(base); }
    EXPECT_EQ(hookCalls, 1) << "and is run again for its own steps";
}

TEST(KeyPrefixStoreTest, AWriteTheOtherStoreCouldNotMakeIsCountedByTheView) {
    const auto file =
        std::filesystem::temp_directory_path() /
        ("gridfighter-prefix-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".db");
    std::filesystem::remove(file);
    testing_tools::FaultyVfs::Install();
    {
        auto opened = platform::SqliteSettingsStore::Open(file, testing_tools::FaultyVfs::kName);
        ASSERT_TRUE(opened.store) << opened.notice;
        platform::KeyPrefixStore view(*opened.store, "second.", &Apart);
        testing_tools::FaultyVfs::write_error = SQLITE_FULL;
        testing_tools::FaultyVfs::writes_left = 0;
        {
            platform::SettingsBatch step(view);
            view.SetInt("hp", 3);
        }
        EXPECT_GE(view.failed_writes(), 1u);
        EXPECT_FALSE(view.last_write_error().empty());
        testing_tools::FaultyVfs::Reset();
    }
    std::filesystem::remove(file);
    std::filesystem::remove(file.string() + "-wal");
    std::filesystem::remove(file.string() + "-shm");
}

}  // namespace
