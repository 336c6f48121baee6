// The game's own content: both tables load with every cell of the right kind, and every picture and sound the
// game can ask for exists.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "data/Monster.h"
#include "data/Tables.h"
#include "features/Feature.h"
#include "frontends/headless/headless_frontend.h"
#include "presentation/SoundManager.h"
#include "scene/GameScene.h"

namespace {

namespace fs = std::filesystem;

// Runs the headless frontend over the game's real assets directory. GoogleTest builds a new
// fixture for each test, so a scene built in one test is not seen by another.
class GameContentTest : public ::testing::Test {
  protected:
    // The lambda is called on the spot because the resources must be in the options before the
    // frontend is constructed from them.
    frontends::HeadlessFrontend frontend{[] {
        frontends::HeadlessFrontend::Options options;
        options.resources = std::make_unique<platform::FileResources>(GRIDFIGHTER_ASSETS_DIR);
        return options;
    }()};
    platform::Resources& resources() { return frontend.engine().resources(); }

    // `who` only tells the failure message where the path came from. A missing file does not stop
    // the test, so one run reports them all.
    void ExpectPicture(const std::string& path, const std::string& who) {
        EXPECT_TRUE(resources().Exists(path, platform::ResourceKind::Picture)) << path << " (" << who << ")";
    }
    void ExpectSound(const std::string& path, const std::string& who) {
        EXPECT_TRUE(resources().Exists(path, platform::ResourceKind::Sound)) << path << " (" << who << ")";
    }
};

TEST_F(GameContentTest, BothTablesLoadWithEveryCellOfTheRightKind) {
    EXPECT_NO_THROW(data::LoadTable("Monster"));
    EXPECT_NO_THROW(data::LoadTable("Feature"));
    auto features = data::LoadTable("Feature");
    // Only the presence of the names below is tested; further rows in the table are allowed.
    std::set<std::string> names;
    for (auto& row : features) names.insert(row.at("TypeName").AsText());
    for (const char* name : {"Attack", "AbsorbBlood", "DisasterEcho", "ExtraAttack", "Frenzy", "Haste",
                             "ManaShield", "Punishment", "SecondWind", "Slow", "SurvivalInstinct", "Health",
                             "AttackDamage", "Poison", "SpikeArmor", "Shift"})
        EXPECT_TRUE(names.contains(name)) << name;
}

TEST_F(GameContentTest, EveryPictureNamedByTheTablesExists) {
    for (auto& row : data::LoadTable("Monster"))
        ExpectPicture("Image/Monster/" + row.at("TypeName").AsText(), "monster table");
    for (auto& row : data::LoadTable("Feature")) {
        // Feature icons are also the spells' icons.
        ExpectPicture("Image/FeatureIcon/" + row.at("TypeName").AsText(), "feature table");
        // ToText also accepts a number cell, while AsText, used for the type names, throws on
        // anything but text.
        ExpectSound("Sound/Effect/" + row.at("CauseSound").ToText(), "feature table's CauseSound");
    }
}

// Walks the node and everything below it. The set keeps a picture used by many nodes once, and
// components with an empty picture name are left out since they ask for no file.
void CollectPictures(const platform::Node& node, std::set<std::string>& out) {
    for (auto& c : node.components()) {
        if (auto* image = dynamic_cast<const platform::Image*>(c.get()); image && !image->picture.empty())
            out.insert(image->picture);
        if (auto* sprite = dynamic_cast<const platform::Sprite*>(c.get()); sprite && !sprite->picture.empty())
            out.insert(sprite->picture);
    }
    for (auto& child : node.children()) CollectPictures(*child, out);
}

TEST_F(GameContentTest, EveryPictureOfTheSceneAndItsTemplatesExists) {
    scene::BuildGameScene(frontend.engine());
    std::set<std::string> pictures;
    CollectPictures(frontend.engine().scene().root(), pictures);
    // Templates are not part of the scene's tree, so each one is built just for this walk; only
    // the picture names are kept.
    for (const std::string& path : frontend.engine().templates().Paths())
        CollectPictures(*frontend.engine().templates().Build(path), pictures);
    // Guards against a walk that finds nothing, which would let the loop below pass without
    // testing a single file.
    EXPECT_GT(pictures.size(), 10u);
    for (const std::string& picture : pictures) ExpectPicture(picture, "scene or template");
}

// The names the code plays: every SoundManager::PlayOneShot("...") and SoundManager::Play("...") in the
// game's sources.
TEST_F(GameContentTest, EverySoundTheCodePlaysExists) {
    // Group 1 is the method and group 2 the sound's name. Only a call whose sole argument is a
    // string literal matches, so names worked out at run time have to be added separately. The raw
    // string needs its own delimiter because the pattern itself contains a closing parenthesis
    // followed by a quote.
    const std::regex call(R"re(SoundManager::(PlayOneShot|Play)\("([^"]+)"\))re");
    std::set<std::string> effects, music;
    for (auto& entry :
         fs::recursive_directory_iterator(fs::path(GRIDFIGHTER_ASSETS_DIR).parent_path() / "src")) {
        if (!entry.is_regular_file() || entry.path().extension() != ".cpp") continue;
        if (entry.path().string().find("frontends") != std::string::npos) continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        // The text needs a named string that outlives the loop, because the regex iterator keeps
        // pointing into it.
        std::string source = text.str();
        for (std::sregex_iterator it(source.begin(), source.end(), call), end; it != end; ++it)
            ((*it)[1] == "Play" ? music : effects).insert((*it)[2]);
    }
    // And the sound of every feature's result.
    for (const TableRow& row : data::LoadTable("Feature")) {
        const std::string& type = row.at("TypeName").AsText();
        // Both answers are asked for because the sound may depend on whether there is a target; an
        // empty name means that no sound is played.
        for (bool hasTarget : {true, false})
            if (std::string sound = SoundManager::ResultSound(type, hasTarget); !sound.empty())
                effects.insert(sound);
    }
    // These known names prove that the pattern still matches the sources; a scan with no matches
    // would otherwise pass unnoticed.
    EXPECT_TRUE(effects.contains("Hit") && effects.contains("Heal") && effects.contains("UI/Click"))
        << "the scan found the game's calls";
    EXPECT_TRUE(music.contains("Combat") && music.contains("Victory"));
    // The two sets have separate folders, so "UI/Click" is looked up as "Sound/Effect/UI/Click"
    // and "Combat" as "Sound/Music/Combat".
    for (auto& name : effects) ExpectSound("Sound/Effect/" + name, "played by the code");
    for (auto& name : music) ExpectSound("Sound/Music/" + name, "played by the code");
}

}  // namespace
