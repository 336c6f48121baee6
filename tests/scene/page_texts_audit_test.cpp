// The screen audit's checks of the texts a page shows beside the frame: a notice over the game and the
// page's own elements. A small frame of one title; each case one page text.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/widgets.h"
#include "scene/ScreenAudit.h"

namespace {

namespace audit = scene::audit;

std::vector<std::string> Checks(const audit::PageText& text, bool phone = true) {
    static platform::Text title;
    title.text = "레벨을 고르세요";
    platform::DrawItem item;
    item.kind = platform::DrawItem::Label;
    item.text = &title;
    item.label = &title.text;
    item.rect = {300, 480, 360, 40};
    item.color = {0, 0, 0, 1};
    audit::SeenText seen;
    seen.item = 0;
    seen.ink = {330, 486, 300, 28};
    seen.contrast = 12;
    std::vector<std::string> checks;
    for (const auto& f : audit::CheckPage({item}, {seen}, {text}, {0.72f, phone})) checks.push_back(f.check);
    return checks;
}

// A notice at the bottom: on its plate, far from the title.
audit::PageText Notice() {
    audit::PageText t;
    t.text = "다른 곳에서 열려 있어 저장되지 않습니다";
    t.ink = {300, 30, 360, 22};
    t.box = {280, 16, 400, 44};
    t.css_size = 17.3f;
    t.contrast = 11;
    return t;
}

TEST(PageTextsAudit, EachRuleFallsShortOnItsOwn) {
    struct Case {
        const char* what;
        void (*change)(audit::PageText&);
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"a notice that reads well", [](audit::PageText&) {}, {}},
        {"too faint", [](audit::PageText& t) { t.contrast = 3.1f; }, {"contrast"}},
        {"past its plate", [](audit::PageText& t) { t.ink.w = 420; }, {"inside"}},
        {"too small on a phone", [](audit::PageText& t) { t.css_size = 13; }, {"size"}},
        {"over the title", [](audit::PageText& t) { t.box.y = 470, t.ink.y = 484; }, {"covered"}},
        {"over the title on a plate over the whole screen",
         [](audit::PageText& t) { t.box.y = 470, t.ink.y = 484, t.cover = true; },
         {}},
    };
    for (const Case& c : cases) {
        audit::PageText t = Notice();
        c.change(t);
        EXPECT_EQ(Checks(t), c.expected) << c.what;
    }
    audit::PageText small = Notice();
    small.css_size = 13;
    EXPECT_TRUE(Checks(small, false).empty()) << "the size rule holds on a phone only";
}

TEST(PageTextsAudit, ContrastIsWhatAllButTheLeastTenthOfTheColoursBehindReach) {
    // Yellow letters on black, with a twentieth of the pixels behind them as yellow as the letters.
    std::vector<std::uint8_t> behind;
    for (int i = 0; i < 100; ++i) {
        bool yellow = i % 20 == 0;
        behind.insert(behind.end(), {std::uint8_t(yellow ? 255 : 0), std::uint8_t(yellow ? 216 : 0),
                                     std::uint8_t(yellow ? 107 : 0)});
    }
    const platform::Color ink{1.0f, 216 / 255.0f, 107 / 255.0f, 1};
    EXPECT_GT(audit::ContrastOverColours(ink, behind.data(), 100), 10.0f);
    // A fifth of them as yellow: the least tenth read at 1 : 1.
    for (std::size_t i = 0; i < 100; i += 5) {
        behind[i * 3] = 255;
        behind[i * 3 + 1] = 216;
        behind[i * 3 + 2] = 107;
    }
    EXPECT_LT(audit::ContrastOverColours(ink, behind.data(), 100), 1.5f);
    EXPECT_EQ(audit::ContrastOverColours(ink, nullptr, 0), 0.0f);
}

}  // namespace
