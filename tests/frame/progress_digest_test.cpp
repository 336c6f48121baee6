// The digest of the saved progress: what changes it, what does not, and a save changed outside the game
// told once, kept aside as it was found, and played on from what it holds.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <functional>
#include <iterator>

#include "flow/game_session.h"
#include "frame/ProgressDigest.h"
#include "frame/SavedProgress.h"
#include "presentation/SaveNotice.h"

namespace {

using SavedProgress::CheckDigest;
using SavedProgress::DigestCheck;

// Builds a small save that holds both integers and strings, and writes the digest last, after the
// entries it has to cover. An entry set after this point is not in the digest, and the cases below
// rely on that. Each call returns a new store, so a case can alter its own without touching
// another's.
platform::MemorySettingsStore Sealed() {
    platform::MemorySettingsStore save;
    save.SetInt(SavedProgress::kFighterLevel, 3);
    save.SetInt(SavedProgress::kFighterHp, 15);
    save.SetInt(SavedProgress::FeatureLevelKey(0), 1);
    save.SetString(SavedProgress::LevelStateKey(2), SavedProgress::kPlayable);
    save.SetString(SavedProgress::kOpeningShowed, "True");
    SavedProgress::WriteDigest(save);
    return save;
}

TEST(ProgressDigestTest, EveryChangeToTheProgressIsNoticedAndNothingElseIs) {
    // A store with no digest at all is told apart from one whose digest disagrees: Missing here,
    // Changed in the cases below.
    EXPECT_EQ(CheckDigest(platform::MemorySettingsStore{}), DigestCheck::Missing);
    EXPECT_EQ(CheckDigest(Sealed()), DigestCheck::Matches);
    struct Case {
        const char* change;
        std::function<void(platform::MemorySettingsStore&)> apply;
        DigestCheck expected;
    };
    // The cases cover values, key names, value types, added entries and the digest itself. A
    // sealed save whose digest is gone counts as Changed, unlike the empty store above. The last
    // case sets the limit: a key outside the progress may change freely and the digest still
    // matches.
    const Case cases[] = {
        {"a value", [](auto& s) { s.SetInt(SavedProgress::kFighterHp, 1); }, DigestCheck::Changed},
        {"a renamed key",
         [](auto& s) {
             // The renamed entry goes into a second store, because writing to s while walking its
             // values would change the container under the loop. The other entries are carried
             // over as they are, so the key name is the only difference.
             platform::MemorySettingsStore copy;
             for (const auto& [key, value] : s.values()) {
                 const std::string renamed = key == SavedProgress::kFighterHp ? "fighterHq" : key;
                 // The setter follows the type held, so an integer stays an integer. Otherwise the
                 // case could pass because of a changed type instead of the changed name.
                 if (auto* n = std::get_if<std::int32_t>(&value))
                     copy.SetInt(renamed, *n);
                 else
                     copy.SetString(renamed, std::get<std::string>(value));
             }
             s = copy;
         },
         DigestCheck::Changed},
        {"a number turned text", [](auto& s) { s.SetString(SavedProgress::FeatureLevelKey(0), "1"); },
         DigestCheck::Changed},
        {"a level state's word", [](auto& s) { s.SetString(SavedProgress::LevelStateKey(2), "plaxable"); },
         DigestCheck::Changed},
        {"a key added", [](auto& s) { s.SetString(SavedProgress::LevelStateKey(20), "cleared"); },
         DigestCheck::Changed},
        {"the digest itself",
         [](auto& s) { s.SetString(SavedProgress::kProgressDigest, "0000000000000000"); },
         DigestCheck::Changed},
        {"the digest gone", [](auto& s) { s.SetString(SavedProgress::kProgressDigest, ""); },
         DigestCheck::Changed},
        {"a setting that is not progress", [](auto& s) { s.SetInt("option.battleSpeed", 3); },
         DigestCheck::Matches},
    };
    for (const Case& c : cases) {
        auto save = Sealed();
        c.apply(save);
        EXPECT_EQ(CheckDigest(save), c.expected) << c.change;
    }
}

// Reads in binary mode, so that no line ending is translated and two files can be compared byte
// for byte. A file that cannot be opened gives an empty string.
std::string Bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Gives an empty string both when no notice box is active and when the box has no text, so
// comparing with "" checks that nothing is told.
std::string NoticeText(flow::Session& game) {
    platform::Node* box = game.fe().FindActive("SaveNoticeBox");
    auto* text = box ? box->GetComponentInChildren<platform::Text>() : nullptr;
    return text ? text->text : "";
}

// Runs four sessions in turn on one database file. The first three stand in their own blocks, so
// that each is destroyed before the file is opened again or edited.
TEST(ProgressDigestTest, ASaveChangedOutsideTheGameIsToldOnceKeptAsFoundAndPlayedOn) {
    flow::TempDir dir;
    const auto file = dir.path / "progress.db";
    {
        // A save from before the game wrote digests: a strong Fighter and the opening seen.
        auto save = flow::OpenSqlite(file);
        const auto strong = flow::StrongSave();
        // Every entry goes in as an integer, and one that holds text becomes 0, because std::get
        // on the wrong type would throw. No digest is written here, which makes this a save
        // without one.
        for (const auto& [key, value] : strong->values())
            save->SetInt(key,
                         std::holds_alternative<std::int32_t>(value) ? std::get<std::int32_t>(value) : 0);
        save->SetString(SavedProgress::kOpeningShowed, "True");
        flow::Session game(std::move(save));
        game.fe().Step();
        EXPECT_EQ(NoticeText(game), "") << "a save without a digest has nothing to tell";
        game.PlayToMap();
        ASSERT_TRUE(game.FightLevel(0));
        ASSERT_TRUE(game.Touch("RewardButton0"));
    }
    {
        flow::Session game(flow::OpenSqlite(file));
        game.fe().Step();
        EXPECT_EQ(NoticeText(game), "") << "the game's own steps match their digest";
    }
    // A change from outside: the saved hit points become 1.
    sqlite3* db = nullptr;
    // The edit goes through SQLite directly, past the game's own code, so the stored digest still
    // describes the earlier hit points.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(db, "UPDATE settings SET value = 1 WHERE key = 'fighterHp';", nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);
    // Taken before the next session opens the file, since that session may write to it. The copy
    // kept aside is compared with these bytes.
    const std::string found = Bytes(file);

    ::testing::internal::CaptureStderr();
    {
        flow::Session game(flow::OpenSqlite(file));
        game.fe().Step();
        EXPECT_EQ(NoticeText(game), SaveNotice::kChangedText);
        EXPECT_EQ(game.fighter().GetHp(), 1) << "play goes on from what the save holds";
        // The player quits at the title.
        game.RunUntil([&] { return !game.Shown("SaveNoticeBox"); }, SaveNotice::kSeconds + 1);
        EXPECT_FALSE(game.Shown("SaveNoticeBox"));
    }
    // Read after the session's block has ended, so whatever it printed while closing is included
    // too.
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("the saved progress was changed outside the game"), std::string::npos) << said;

    std::vector<std::filesystem::path> kept;
    // The names are matched by their beginning only, because the part after "changed-" is not
    // fixed. Stopping unless there is exactly one match also guards the use of kept[0] below.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path))
        if (entry.path().filename().string().starts_with("progress.db.changed-"))
            kept.push_back(entry.path());
    ASSERT_EQ(kept.size(), 1u) << said;
    EXPECT_NE(said.find(kept[0].string()), std::string::npos) << "the terminal says where: " << said;
    EXPECT_EQ(Bytes(kept[0]), found) << "kept byte for byte";

    flow::Session again(flow::OpenSqlite(file));
    again.fe().Step();
    // The session before this one quit at the title without playing a step, so telling the change
    // must by itself be enough to keep it from being told again.
    EXPECT_EQ(NoticeText(again), "") << "told once";
    again.PlayToMap();
    // Level 1 was opened by the fight won in the first session, so this shows that the progress
    // survived the outside change.
    EXPECT_EQ(again.LevelState(1), SavedProgress::kPlayable);
    EXPECT_TRUE(again.Touch("LevelButton(Clone)", 1)) << "the game goes on";
    EXPECT_EQ(again.combat().GetState(), CombatManager::State::Playing);
}

}  // namespace
