// The player's text size, chosen in the menu: it takes effect at once on what is drawn, body texts and
// buttons' labels only, is kept across a restart, and a stored value that is not a text size reads as 100 %
// and says so.
#include <gtest/gtest.h>

#include <functional>

#include "game_session.h"
#include "platform/view.h"
#include "scene/GameMenu.h"

namespace flow {
namespace {

// The text size key is left unset here, so a game on this store starts from the default. The
// concrete store type is returned so that a test can read keys back and copy the whole store.
std::unique_ptr<platform::MemorySettingsStore> OpeningSeen() {
    auto store = std::make_unique<platform::MemorySettingsStore>();
    store->SetString(SavedProgress::kOpeningShowed, "True");
    return store;
}

// The menu must be open: the lookup finds active nodes, and the chain dereferences each result
// without a check. The reference is to the text inside the live scene, so use it before the next
// touch or restart.
const std::string& TextSizeLabel(Session& game) {
    return game.fe()
        .FindActive("MenuTextSizeButton")
        ->FindChild("Label")
        ->GetComponent<platform::Text>()
        ->text;
}

// How much larger the label on `name` is asked to be drawn this frame.
float DrawnScaleOf(Session& game, const std::string& name) {
    // The size is taken from the draw list, not from the scene's text_scale(), because one
    // scene-wide scale could not show that a title stays at 1.0 while a body text grows.
    std::vector<platform::DrawItem> items;
    platform::BuildDrawList(game.fe().engine().scene(), game.fe().engine().camera(), items);
    const platform::Node* node = game.fe().FindActive(name);
    // The name may be that of the text itself, as with "MusicLabel", or of a button whose label is
    // its direct child. The first matching label wins.
    for (const platform::DrawItem& item : items)
        if (item.kind == platform::DrawItem::Label && item.node &&
            (item.node == node || item.node->parent() == node))
            return item.text_scale;
    // ASSERT macros need a void function, so the failure is recorded by hand. The 0 returned
    // equals none of the expected scales, so the caller's check fails as well.
    ADD_FAILURE() << "no label drawn on " << name;
    return 0;
}

TEST(TextSizeTest, TheMenuGoesThroughTheSizesAtOnceAndTheSizeIsKeptAcrossARestart) {
    auto owned = OpeningSeen();
    // Taken before the move, since the game owns the store afterwards. The pointer is good until
    // game.reset().
    platform::MemorySettingsStore* store = owned.get();
    auto game = std::make_unique<Session>(std::move(owned));
    ASSERT_TRUE(game->Touch("MenuButton"));
    EXPECT_EQ(TextSizeLabel(*game), "글자 크기: 100%");
    EXPECT_FLOAT_EQ(DrawnScaleOf(*game, "MenuResumeButton"), 1.0f);

    // The menu stands at 100 %, so the first touch gives 125 % and the third wraps round to 100 %.
    const struct {
        const char* label;
        float scale;
    } next[] = {{"글자 크기: 125%", 1.25f}, {"글자 크기: 150%", 1.5f}, {"글자 크기: 100%", 1.0f}};
    for (const auto& size : next) {
        ASSERT_TRUE(game->Touch("MenuTextSizeButton"));
        EXPECT_EQ(TextSizeLabel(*game), size.label);
        EXPECT_FLOAT_EQ(DrawnScaleOf(*game, "MenuResumeButton"), size.scale) << size.label;
        EXPECT_FLOAT_EQ(DrawnScaleOf(*game, "MusicLabel"), size.scale) << "a body text grows too";
        EXPECT_FLOAT_EQ(DrawnScaleOf(*game, "MenuTitle"), 1.0f) << "a title keeps its size";
    }
    // From 100 % two touches go through 125 to 150. Ending away from the default matters: a
    // restart that lost the size would show 100 % and be caught.
    ASSERT_TRUE(game->Touch("MenuTextSizeButton"));
    ASSERT_TRUE(game->Touch("MenuTextSizeButton"));
    EXPECT_EQ(store->GetInt(GameMenu::kTextSizeKey, 0), 150);

    // The copy has to come before the reset, which destroys the store along with the game that
    // owns it.
    auto copy = std::make_unique<platform::MemorySettingsStore>(*store);
    game.reset();
    Session again(std::move(copy));
    // Checked before any frame or menu touch, so the stored size must be applied while the game is
    // being built.
    EXPECT_FLOAT_EQ(again.fe().engine().scene().text_scale(), 1.5f);
    ASSERT_TRUE(again.Touch("MenuButton"));
    EXPECT_EQ(TextSizeLabel(again), "글자 크기: 150%");
}

TEST(TextSizeTest, AStoredValueThatIsNoTextSizeReadsAs100AndSaysSo) {
    struct Case {
        const char* what;
        std::function<void(platform::SettingsStore&)> store;
        const char* says;
    } cases[] = {
        {"between the sizes", [](auto& s) { s.SetInt(GameMenu::kTextSizeKey, 130); }, "= 130 is not"},
        {"naught", [](auto& s) { s.SetInt(GameMenu::kTextSizeKey, 0); }, "= 0 is not"},
        {"below naught", [](auto& s) { s.SetInt(GameMenu::kTextSizeKey, -150); }, "= -150 is not"},
        {"a text", [](auto& s) { s.SetString(GameMenu::kTextSizeKey, "150%"); }, "= \"150%\" is not"},
    };
    for (const Case& c : cases) {
        auto owned = OpeningSeen();
        c.store(*owned);
        platform::MemorySettingsStore* store = owned.get();
        ::testing::internal::CaptureStderr();
        // Just the construction is captured, so the message has to come from reading the save at
        // start. Each capture is ended before the next case begins one.
        Session game(std::move(owned));
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_FLOAT_EQ(game.fe().engine().scene().text_scale(), 1.0f) << c.what;
        EXPECT_NE(said.find("option.textSize"), std::string::npos) << c.what << ": " << said;
        EXPECT_NE(said.find(c.says), std::string::npos) << c.what << ": " << said;
        EXPECT_NE(said.find("read as 100"), std::string::npos) << c.what << ": " << said;
        // Nothing is lost: the stored value stays until the player chooses a size.
        EXPECT_TRUE(store->HasKey(GameMenu::kTextSizeKey)) << c.what;
        ASSERT_TRUE(game.Touch("MenuButton"));
        EXPECT_EQ(TextSizeLabel(game), "글자 크기: 100%") << c.what;
        // The step counts from the size in effect, not from the stored value: with 130 stored the
        // menu shows 100 %, and one touch stores 125. In the text case this also replaces a string
        // with an integer.
        ASSERT_TRUE(game.Touch("MenuTextSizeButton"));
        EXPECT_EQ(store->GetInt(GameMenu::kTextSizeKey, 0), 125) << c.what;
    }
}

}  // namespace
}  // namespace flow
