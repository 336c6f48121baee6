// A feature that is not the game's: its class, its row in the registry and its row in the feature table, all
// made here. Given to the Fighter, it acts at its moment with its row's icon and sound, and no rules file
// knows its name.
#include <string>
#include <vector>

#include "../combat/combat_fixture.h"
#include "features/FeatureRegistry.h"
#include "frame/SavedProgress.h"
#include "presentation/CreatureUI.h"
#include "presentation/SoundManager.h"

namespace combat_test {
namespace {

// At the start of its owner's turn it heals the owner by its value.
class Rally : public Feature {
  public:
    void OnTurnStart() override {
        if (Creature* self = owner.get()) self->CreateLogic(this, self);
    }
    void Result() override {
        if (Creature* t = target.get()) t->Heal(GetPropertyValue());
    }
};

// Its row in the registry.
FeatureKind RallyRow(std::string name = "Rally") {
    FeatureKind row;
    row.name = std::move(name);
    row.attach = &AttachFeature<Rally>;
    return row;
}

// Its row in the feature table, after the fixture's rows: the values 5 to 9 by level.
void AddTableRow(const std::string& typeName) {
    Table rows = Feature::data.rows();
    TableRow row = rows.front();
    row["TypeName"] = TableCell(typeName);
    for (std::int32_t level = 0; level < 5; ++level) row[std::to_string(level)] = TableCell(5 + level);
    rows.push_back(row);
    Feature::data.Set(std::move(rows));
    Feature::InitClass();
}

TEST(OwnFeature, ARegisteredFeatureActsAtItsMomentWithItsRowsIconAndSound) {
    // Outlives the game, so no feature of the game outlives its row.
    FeatureKind row = RallyRow();
    row.resultSound = "Heal";
    row.icon = "Image/Test/Rally";
    FeatureRegistry::Registration registration = FeatureRegistry::Register(row);
    Game game;
    AddTableRow("Rally");
    Fighter& f = game.fighter();
    f.SetStaminaSpeed(0);
    Creature& m = game.AddMonster(3, 4, 1);
    m.SetStaminaSpeed(0);
    f.GainFeature("Rally");
    ASSERT_NE(dynamic_cast<Rally*>(f.GetFeature("Rally")), nullptr) << "its row's class";
    EXPECT_EQ(game.settings->GetInt(SavedProgress::FeatureLevelKey(Feature::typeIndex.at("Rally")), -1), 0);
    game.Open();
    game.PlayQueue();

    f.SetHp(3);
    ActionLog log;
    f.FillStamina();
    game.Step();
    ASSERT_FALSE(game.manager().logic.empty()) << "queued at the turn's start";
    Logic* queued = game.manager().logic.front().get();
    EXPECT_EQ(queued->feature->TypeName(), "Rally");
    EXPECT_EQ(queued->target.get(), &f);
    game.PlayQueue();
    EXPECT_EQ(f.GetHp(), 8) << "healed by its value at level 0";
    EXPECT_EQ(log.started, std::vector<std::string>{"Rally"});
    EXPECT_EQ(CreatureUI::Of(f)->featureIcon->picture, "Image/Test/Rally");
    EXPECT_EQ(SoundManager::ResultSound("Rally", true), "Heal");
}

TEST(OwnFeature, ARowIsRefusedForANameTakenAndGoesWithItsRegistration) {
    EXPECT_THROW((void)FeatureRegistry::Register(RallyRow("Attack")), std::invalid_argument);
    FeatureKind classless = RallyRow();
    classless.attach = nullptr;
    EXPECT_THROW((void)FeatureRegistry::Register(classless), std::invalid_argument) << "no class";
    const std::size_t rows = FeatureRegistry::Kinds().size();
    {
        auto registration = FeatureRegistry::Register(RallyRow());
        ASSERT_NE(FeatureRegistry::Find("Rally"), nullptr);
        EXPECT_EQ(FeatureRegistry::Rank("Rally"), rows) << "after the game's rows: it acts after them";
        EXPECT_EQ(FeatureRegistry::IconOf("Rally"), "Image/FeatureIcon/Rally");
    }
    EXPECT_EQ(FeatureRegistry::Find("Rally"), nullptr);
    EXPECT_EQ(FeatureRegistry::Kinds().size(), rows);
}

}  // namespace
}  // namespace combat_test
