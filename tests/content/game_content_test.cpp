// The game's own content: both tables load with every cell of the right kind, and every picture and sound the
// game can ask for exists.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "combat/CombatManager.h"
#include "data/Monster.h"
#include "data/Tables.h"
#include "features/Feature.h"
#include "features/FeatureRegistry.h"
#include "features/SpellRegistry.h"
#include "frontends/headless/headless_frontend.h"
#include "presentation/SoundManager.h"
#include "scene/GameScene.h"

namespace {

namespace fs = std::filesystem;

// A fresh frontend is built for each test, with the real asset directory as its resources, so
// paths handed to the helpers are relative to that directory. The helpers use EXPECT, so one run
// reports every missing file rather than stopping at the first.
class GameContentTest : public ::testing::Test {
  protected:
    // The lambda is called on the spot because Options needs its resources member assigned before
    // the frontend is constructed from it.
    frontends::HeadlessFrontend frontend{[] {
        frontends::HeadlessFrontend::Options options;
        options.resources = std::make_unique<platform::FileResources>(GRIDFIGHTER_ASSETS_DIR);
        return options;
    }()};
    platform::Resources& resources() { return frontend.engine().resources(); }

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
    std::set<std::string> names;
    // A set is enough here: this test asks only that the names are present. Their order is checked
    // by the test of the saved rows.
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
        ExpectPicture(FeatureRegistry::IconOf(row.at("TypeName").AsText()), "feature table");
        // ToText also accepts a number cell, where AsText throws, so a sound whose name reads as a
        // number is still looked up. An empty cell is not skipped: its path would be just
        // "Sound/Effect/".
        ExpectSound("Sound/Effect/" + row.at("CauseSound").ToText(), "feature table's CauseSound");
    }
    for (const SpellKind& spell : SpellRegistry::Kinds()) ExpectPicture(spell.icon, "spell registry");
}

// Walks the node and its children depth first and copies picture names into the caller's set, so
// one set can gather several trees and a picture used twice is checked once. A component with an
// empty picture name is passed over, since it asks for no file.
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
    // The built template is a temporary that is needed only during the call; the collected names
    // are copies and outlast it.
    for (const std::string& path : frontend.engine().templates().Paths())
        CollectPictures(*frontend.engine().templates().Build(path), pictures);
    // Guards against an empty pass: if the walk found no pictures, the loop below would check
    // nothing and succeed.
    EXPECT_GT(pictures.size(), 10u);
    for (const std::string& picture : pictures) ExpectPicture(picture, "scene or template");
}

// The names the code plays: every SoundManager::PlayOneShot("...") and SoundManager::Play("...") in the
// game's sources.
TEST_F(GameContentTest, EverySoundTheCodePlaysExists) {
    // Group 1 is the method, group 2 the name. Only a call whose sole argument is a string
    // literal, with no spaces inside the parentheses, matches; a name held in a variable is not
    // seen. The raw string needs its own delimiter because the pattern itself contains a
    // parenthesis followed by a quote.
    const std::regex call(R"re(SoundManager::(PlayOneShot|Play)\("([^"]+)"\))re");
    std::set<std::string> effects, music;
    // The sources are looked for in "src" beside the asset directory. This relies on the macro
    // having no trailing slash, since parent_path would then only strip the slash.
    for (auto& entry :
         fs::recursive_directory_iterator(fs::path(GRIDFIGHTER_ASSETS_DIR).parent_path() / "src")) {
        if (!entry.is_regular_file() || entry.path().extension() != ".cpp") continue;
        if (entry.path().string().find("frontends") != std::string::npos) continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        // The text needs a named string because the regex iterators point into it for the whole
        // loop.
        std::string source = text.str();
        for (std::sregex_iterator it(source.begin(), source.end(), call), end; it != end; ++it)
            ((*it)[1] == "Play" ? music : effects).insert((*it)[2]);
    }
    // And the sound of every feature's result.
    for (const TableRow& row : data::LoadTable("Feature")) {
        const std::string& type = row.at("TypeName").AsText();
        // The result sound is asked for with and without a target, as the two may differ; an empty
        // answer means there is no sound to check.
        for (bool hasTarget : {true, false})
            if (std::string sound = SoundManager::ResultSound(type, hasTarget); !sound.empty())
                effects.insert(sound);
    }
    EXPECT_TRUE(effects.contains("Hit") && effects.contains("Heal") && effects.contains("UI/Click"))
        << "the scan found the game's calls";
    // Music is filled by the scan alone, while effects also receives the result sounds above, so
    // this is the line that surely fails when no source was read.
    EXPECT_TRUE(music.contains("Combat") && music.contains("Victory"));
    for (auto& name : effects) ExpectSound("Sound/Effect/" + name, "played by the code");
    for (auto& name : music) ExpectSound("Sound/Music/" + name, "played by the code");
}

// --- The lists kept by hand beside the feature table ---

std::string ReadSource(const fs::path& relative) {
    // A file that cannot be opened gives an empty text, not an error. The callers notice it later,
    // when the names they expect are not found in it.
    std::ifstream in(fs::path(GRIDFIGHTER_ASSETS_DIR).parent_path() / relative);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The quoted names in the Python literal `variable = [...]` (or `{...}`: then its keys, whose values are not
// quoted) of a tool's source; empty when it has none.
std::vector<std::string> PythonNames(const std::string& source, const std::string& variable) {
    std::smatch found;
    // The name must start a line other than the first, and be followed by exactly " = " and the
    // bracket. It goes into the pattern unescaped, so it should be a plain identifier.
    if (!std::regex_search(source, found, std::regex("\\n" + variable + " = ([\\[{])"))) return {};
    const char close = found[1] == "[" ? ']' : '}';
    const auto begin = found[0].second;
    // The list ends at the first closing bracket of its kind, even one inside a nested value or a
    // comment.
    const auto end = std::find(begin, source.end(), close);
    const std::regex quoted("\"([A-Za-z]+)\"");
    std::vector<std::string> names;
    for (std::sregex_iterator it(begin, end, quoted), last; it != last; ++it) names.push_back((*it)[1]);
    return names;
}

// Drops order and repeats, so comparisons made through it do not notice a name listed twice.
std::set<std::string> Set(const std::vector<std::string>& names) {
    return {names.begin(), names.end()};
}

// What a list lacks and what it has too many, against the table; empty when they agree.
std::string OutOfStep(const std::set<std::string>& list, const std::set<std::string>& table) {
    // Both passes run in alphabetical order, what is lacking first. Callers compare the result
    // with "" so that a failure prints the differing names.
    std::string out;
    for (auto& name : table)
        if (!list.contains(name)) out += " lacks " + name + ";";
    for (auto& name : list)
        if (!table.contains(name)) out += " has " + name + ", which the table has not;";
    return out;
}

// Keeps the table's order and any repeats, because a row's position matters to the saved levels.
std::vector<std::string> TableNames() {
    std::vector<std::string> names;
    for (auto& row : data::LoadTable("Feature")) names.push_back(row.at("TypeName").AsText());
    return names;
}

std::set<std::string> RegistryNames() {
    std::set<std::string> names;
    for (const FeatureKind& kind : FeatureRegistry::Kinds()) names.insert(kind.name);
    return names;
}

TEST_F(GameContentTest, TheRegistriesNameTheFeaturesOfTheTableAndTheSpellsTheyCast) {
    EXPECT_EQ(OutOfStep(RegistryNames(), Set(TableNames())), "") << "the feature registry";
    std::set<std::string> cast, spells;
    for (const FeatureKind& kind : FeatureRegistry::Kinds())
        if (!kind.spell.empty()) cast.insert(kind.spell);
    for (const SpellKind& spell : SpellRegistry::Kinds()) spells.insert(spell.name);
    // The set of cast spells stands in for the table here, so "has X, which the table has not"
    // means a spell that no feature casts.
    EXPECT_EQ(OutOfStep(spells, cast), "") << "the spell registry against the spells the features cast";
    for (const char* name : CombatManager::kDebugFeatures)
        EXPECT_NE(FeatureRegistry::Find(name), nullptr) << name << ", a debugging feature";
}

// A row's position is the number its saved level is kept under ("featureLevel[" row "]"): the rows of the
// released game keep their places, and a new feature comes after them.
TEST_F(GameContentTest, TheFeatureRowsOfTheSaveKeepTheirPlaces) {
    const std::vector<std::string> saved{"Attack",       "AbsorbBlood", "DisasterEcho",     "ExtraAttack",
                                         "Frenzy",       "Haste",       "ManaShield",       "Punishment",
                                         "SecondWind",   "Slow",        "SurvivalInstinct", "Health",
                                         "AttackDamage", "Poison",      "SpikeArmor",       "Shift"};
    std::vector<std::string> table = TableNames();
    // Must stop the test when rows are missing: resize would otherwise pad the table with empty
    // names. Cutting it to the saved length lets new rows follow the old ones.
    ASSERT_GE(table.size(), saved.size());
    table.resize(saved.size());
    EXPECT_EQ(table, saved);
    const std::string tables = ReadSource("tools/assets/make_tables.py");
    EXPECT_EQ(PythonNames(tables, "FIGHTER_FEATURE_ORDER"), TableNames()) << "the table's writer";
}

TEST_F(GameContentTest, TheToolsListsOfFeaturesAndSpellsAgreeWithTheTables) {
    const std::set<std::string> table = Set(TableNames());
    EXPECT_EQ(
        OutOfStep(Set(PythonNames(ReadSource("tools/assets/make_pictures.py"), "FEATURE_ICONS")), table), "")
        << "the pictures' maker";
    const std::string estimator = ReadSource("tools/assets/estimate_balance.py");
    EXPECT_EQ(OutOfStep(Set(PythonNames(estimator, "GREEDY")), table), "") << "the balance estimator";
    // Its spells with their durations.
    std::smatch times;
    // The class [^}] also matches line breaks, so the entries may be spread over several lines.
    ASSERT_TRUE(std::regex_search(estimator, times, std::regex("\\nSPELL_TIME = \\{([^}]*)\\}")));
    const std::string pairs = times[1];
    const std::regex pair("\"([A-Za-z]+)\": *([0-9.]+)");
    std::set<std::string> timed;
    for (std::sregex_iterator it(pairs.begin(), pairs.end(), pair), end; it != end; ++it) {
        timed.insert((*it)[1]);
        const SpellKind* spell = SpellRegistry::Find((*it)[1].str());
        // An unknown spell ends the test here, before its duration is read through a null pointer.
        ASSERT_NE(spell, nullptr) << (*it)[1];
        EXPECT_FLOAT_EQ(spell->duration, std::stof((*it)[2])) << (*it)[1];
    }
    std::set<std::string> spells;
    for (const SpellKind& spell : SpellRegistry::Kinds()) spells.insert(spell.name);
    EXPECT_EQ(OutOfStep(timed, spells), "") << "the balance estimator's spell times";
}

// The check itself: a list that lacks a feature of the table, or names one it has not, is caught.
TEST(NameLists, AListOutOfStepWithTheTableIsCaught) {
    // GREEDY wraps onto a second line and is followed by another list, so the expected three names
    // show that reading crosses the line break yet stops at the bracket, leaving out Y's "Shift".
    const std::string source = "X = 1\nGREEDY = [\"Attack\", \"Hex\",\n    \"Health\"]\nY = [\"Shift\"]\n";
    EXPECT_EQ(PythonNames(source, "GREEDY"), (std::vector<std::string>{"Attack", "Hex", "Health"}));
    EXPECT_EQ(OutOfStep(Set(PythonNames(source, "GREEDY")), {"Attack", "Health", "Shift"}),
              " lacks Shift; has Hex, which the table has not;");
    EXPECT_EQ(PythonNames(source, "ICONS"), std::vector<std::string>{});
}

}  // namespace
