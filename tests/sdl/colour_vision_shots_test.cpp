// What tells things apart on the combat screen still tells them apart for players with one of the three kinds
// of colour blindness, read off real screenshots: a combat is drawn by the desktop's painter into memory (1x,
// 960 x 540, the game's own scene and pictures), every pixel is seen through the full-severity simulation of
// protanopia, deuteranopia and tritanopia (colour_vision.h), and the pairs that matter are measured there:
//
// - the three bars of a gauge: their colours (CIEDE2000 of each bar's mean colour), their heights (the tall
//   hit-point bar against the thin ones) and the stamina bar's notches, which the attack bar below it has not
//   (CIEDE2000 of a notch against its bar's fill); and the attack, hit-recovery and death bars that share
//   the lowest row (CIEDE2000), each shown with a mark of its own;
// - each pair of spell icons: their silhouettes, the pixels that stand out from what lies behind them (a
//   CIEDE2000 of more than kStandsOut against the same frame drawn without the icons), with what they
//   enclose; two silhouettes differ by the share of their union that only one of them covers;
// - a damage number beside a healing number: the height of the sign ("-12" against "+12") and the colours;
// - a manual target's frame, the keyboard's focus ring and the plain square: the shapes of the pixels that
//   each adds to the square (the share of their union that only one covers).
//
// The screenshot, and the same seen with each deficiency, are kept in colour-vision/ beside the test.
//
// A pair differs when its colours lie at least kColoursApart apart, or its shapes at least kShapesApart (a
// bar's height three times another's, a sign three times as tall). The figures are printed, one line for each
// kind of sight.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "colour_vision.h"
#include "combat/CombatManager.h"
#include "combat/Creature.h"
#include "combat/Fighter.h"
#include "frame/UI.h"
#include "frontends/sdl/font_finder.h"
#include "frontends/sdl/letterbox.h"
#include "frontends/sdl/painter.h"
#include "frontends/sdl/text_cache.h"
#include "grid/PathManager.h"
#include "platform/engine.h"
#include "platform/focus.h"
#include "platform/resources.h"
#include "platform/view.h"
#include "platform/widgets.h"
#include "presentation/CombatUI.h"
#include "presentation/CreatureUI.h"
#include "presentation/FloatingNumbers.h"
#include "presentation/SpellIcon.h"
#include "scene/GameScene.h"

namespace {

constexpr int kWidth = 960, kHeight = 540;
constexpr double kColoursApart = 10.0;  // CIEDE2000: plainly different colours side by side
constexpr double kShapesApart = 0.2;    // a fifth of the two shapes' union
constexpr double kStandsOut = 6.0;      // CIEDE2000 of a pixel against the same pixel without the thing drawn
constexpr const char* kSpells[] = {"Haste", "Slow", "Frenzy", "ManaShield", "Poison"};

// One drawn frame, pixel by pixel, as sRGB.
struct Picture {
    std::vector<cvd::Rgb> pixels;
    const cvd::Rgb& at(int x, int y) const { return pixels[static_cast<std::size_t>(y * kWidth + x)]; }
};

// A pixel rectangle of the window (origin top left).
struct Box {
    int x, y, w, h;
};

// A reference point (y up) as the window pixel that holds it.
void ToPixel(platform::Vec3 p, int& x, int& y) {
    const auto w = frontends::Letterbox::For(kWidth, kHeight).ToWindow(platform::Vec2{p.x, p.y});
    x = static_cast<int>(std::floor(w.x));
    y = static_cast<int>(std::floor(w.y));
}

Box Around(platform::Vec3 centre, int half) {
    int x, y;
    ToPixel(centre, x, y);
    return {x - half, y - half, 2 * half, 2 * half};
}

// A combat of the real game, drawn on demand. Combat time stands still (nothing acts or counts down), so
// the scene holds what the test put there.
class CombatShots : public ::testing::Test {
  protected:
    void SetUp() override {
        surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ABGR8888);
        renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
        ASSERT_TRUE(renderer) << SDL_GetError();
        ASSERT_EQ(TTF_WasInit() ? 0 : TTF_Init(), 0) << TTF_GetError();
        texts = std::make_unique<frontends::TextCache>(renderer);
        const std::string fontError = texts->OpenFonts(frontends::FindHangulFont());
        ASSERT_TRUE(fontError.empty()) << fontError;

        platform::EngineServices services;
        services.resources = std::make_unique<platform::FileResources>(GRIDFIGHTER_ASSETS_DIR);
        engine = std::make_unique<platform::Engine>(std::move(services));
        engine->clock().set_now_ticks([] { return 7; });
        engine->log().set_recording(false);
        engine->random().Seed(12);
        pictures = std::make_unique<frontends::PictureCache>(renderer, engine->resources());
        painter = std::make_unique<frontends::Painter>(renderer, *pictures, *texts);
        scene::BuildGameScene(*engine);
        Frames(1);
        UI::i->title->SetActive(false);

        CombatManager& manager = *CombatManager::i;
        auto square = [](int x, int y) { return PathManager::i->square[x][y]; };
        fighter = manager.fighter;
        fighter->InitHp(12);
        fighter->SetPosition(square(0, 1));
        carrier = manager.CreateMonster(0, square(2, 1));
        target = manager.CreateMonster(1, square(1, 0));
        focused = manager.CreateMonster(2, square(3, 2));
        plain = manager.CreateMonster(3, square(3, 0));
        for (Creature* c : {carrier, target, focused, plain}) c->InitHp(12);
        manager.OpenCombat();
        Frames(2);
        manager.timeFlowing = false;
        // Spells on several combatants, as a fight shows them; the carrier holds one of each kind.
        for (const char* name : {"Haste", "ManaShield", "Frenzy"}) fighter->AddSpell(name);
        for (const char* name : {"Slow", "Poison"}) target->AddSpell(name);
        for (const char* name : kSpells) carrier->AddSpell(name);
        // A hit on the carrier and a heal on the Fighter, given time to settle after their pop.
        auto* numbers = UI::i->combat->node().GetComponentInChildren<FloatingNumbers>();
        ASSERT_NE(numbers, nullptr);
        numbers->Show(*carrier, FloatingNumbers::Kind::Damage, 12);
        numbers->Show(*fighter, FloatingNumbers::Kind::Heal, 12);
        Frames(20);
        // Manual combat's pick: two touchable targets, one of them under the keyboard's focus.
        Gauge(*target).ShowTargetMark(true);
        Gauge(*focused).ShowTargetMark(true);
        focused->node().GetComponent<platform::TouchArea>()->wants_focus = [] { return true; };
        focus.Move(engine->scene(), engine->camera(), platform::FocusDirection::Right);
        ASSERT_EQ(focus.current(), &focused->node());
    }

    void TearDown() override {
        painter.reset();
        pictures.reset();
        texts.reset();
        engine.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->Frame(1.0f / 60.0f);
    }

    static CreatureUI& Gauge(const Creature& c) { return *CreatureUI::Of(c); }

    // The frame as it stands, with the carrier's stamina and attack bars full (the bars are redrawn every
    // frame, so they are set after the last one), and with the focus ring unless told.
    Picture Draw(bool ring = true) {
        CreatureUI& gauge = Gauge(*carrier);
        gauge.SetAttackUiActive(attackShown);
        CreatureUI::SetBar(gauge.staminaBar, 1, 1);
        CreatureUI::SetBar(gauge.attackBar, 1, 1);
        platform::BuildDrawList(engine->scene(), engine->camera(), items);
        if (ring) focus.AppendRing(engine->camera(), items);
        painter->Draw(items, frontends::Letterbox::For(kWidth, kHeight));
        SDL_RenderFlush(renderer);
        Picture p;
        p.pixels.resize(static_cast<std::size_t>(kWidth * kHeight));
        SDL_LockSurface(surface);
        for (int y = 0; y < kHeight; ++y) {
            const auto* row = static_cast<const std::uint32_t*>(surface->pixels) + y * surface->pitch / 4;
            for (int x = 0; x < kWidth; ++x) {
                Uint8 r, g, b;
                SDL_GetRGB(row[x], surface->format, &r, &g, &b);
                p.pixels[static_cast<std::size_t>(y * kWidth + x)] = {r / 255.0, g / 255.0, b / 255.0};
            }
        }
        SDL_UnlockSurface(surface);
        painter->EndFrame();
        return p;
    }

    // The frame drawn again with one thing changed, and changed back.
    Picture DrawWithout(const std::function<void(bool)>& show, bool ring = true) {
        show(false);
        Picture p = Draw(ring);
        show(true);
        return p;
    }

    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<frontends::TextCache> texts;
    std::unique_ptr<platform::Engine> engine;
    std::unique_ptr<frontends::PictureCache> pictures;
    std::unique_ptr<frontends::Painter> painter;
    std::vector<platform::DrawItem> items;
    platform::Focus focus;
    bool attackShown = true;  // the carrier's attack under way, with its bar and badge
    Creature* fighter = nullptr;
    Creature* carrier = nullptr;  // a monster with one spell of each kind
    Creature* target = nullptr;   // a target of the pick
    Creature* focused = nullptr;  // a target of the pick under the focus ring
    Creature* plain = nullptr;    // a monster that is not a target
};

double ToSrgb(double c) {
    return c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
}

// Keeps a screenshot as `v` sees it in colour-vision/ beside the test, for a look.
void Keep(const Picture& p, const cvd::Vision& v) {
    std::filesystem::create_directories("colour-vision");
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ABGR8888);
    ASSERT_NE(out, nullptr);
    for (int y = 0; y < kHeight; ++y) {
        auto* row = static_cast<std::uint32_t*>(out->pixels) + y * out->pitch / 4;
        for (int x = 0; x < kWidth; ++x) {
            const cvd::Rgb seen = cvd::SeenLinear(cvd::Linear(p.at(x, y)), v);
            auto byte = [](double c) { return static_cast<Uint8>(std::lround(255 * ToSrgb(c))); };
            row[x] = SDL_MapRGB(out->format, byte(seen[0]), byte(seen[1]), byte(seen[2]));
        }
    }
    const std::string file = std::string("colour-vision/combat-") + v.name + ".png";
    EXPECT_EQ(IMG_SavePNG(out, file.c_str()), 0) << file << ": " << IMG_GetError();
    SDL_FreeSurface(out);
}

// The mean colour of a box, as `v` sees it.
cvd::Lab MeanSeen(const Picture& p, Box b, const cvd::Vision& v) {
    cvd::Rgb sum{};
    for (int y = b.y; y < b.y + b.h; ++y)
        for (int x = b.x; x < b.x + b.w; ++x) {
            const cvd::Rgb lin = cvd::Linear(p.at(x, y));
            for (int i = 0; i < 3; ++i) sum[i] += lin[i];
        }
    const double n = b.w * b.h;
    return cvd::ToLab(cvd::SeenLinear({sum[0] / n, sum[1] / n, sum[2] / n}, v));
}

// The pixels of a box where `with` stands out from `without` for `v` (row by row).
std::vector<bool> StandsOut(const Picture& with, const Picture& without, Box b, const cvd::Vision& v) {
    std::vector<bool> mask(static_cast<std::size_t>(b.w * b.h));
    for (int y = 0; y < b.h; ++y)
        for (int x = 0; x < b.w; ++x)
            mask[static_cast<std::size_t>(y * b.w + x)] =
                cvd::DeltaE2000(cvd::Seen(with.at(b.x + x, b.y + y), v),
                                cvd::Seen(without.at(b.x + x, b.y + y), v)) > kStandsOut;
    return mask;
}

// The mask with what it encloses: every pixel that the box's border cannot reach without crossing it.
std::vector<bool> Filled(const std::vector<bool>& mask, int w, int h) {
    std::vector<bool> outside(mask.size());
    std::vector<int> todo;
    auto visit = [&](int x, int y) {
        const auto i = static_cast<std::size_t>(y * w + x);
        if (x < 0 || y < 0 || x >= w || y >= h || mask[i] || outside[i]) return;
        outside[i] = true;
        todo.push_back(static_cast<int>(i));
    };
    for (int x = 0; x < w; ++x) visit(x, 0), visit(x, h - 1);
    for (int y = 0; y < h; ++y) visit(0, y), visit(w - 1, y);
    while (!todo.empty()) {
        const int i = todo.back();
        todo.pop_back();
        visit(i % w - 1, i / w), visit(i % w + 1, i / w), visit(i % w, i / w - 1), visit(i % w, i / w + 1);
    }
    std::vector<bool> filled(mask.size());
    for (std::size_t i = 0; i < mask.size(); ++i) filled[i] = !outside[i];
    return filled;
}

// The share of the union of two shapes that only one of them covers (0 alike, 1 apart).
double ShapeDifference(const std::vector<bool>& a, const std::vector<bool>& b) {
    int both = 0, either = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        both += a[i] && b[i];
        either += a[i] || b[i];
    }
    return either == 0 ? 0.0 : 1.0 - static_cast<double>(both) / either;
}

int Count(const std::vector<bool>& mask) {
    return static_cast<int>(std::count(mask.begin(), mask.end(), true));
}

TEST_F(CombatShots, TheThreeBarsOfAGaugeDifferInColourOrBuildAndTheStaminaBarAloneIsNotched) {
    CreatureUI& gauge = Gauge(*carrier);
    const Picture shot = Draw();
    int x0, y0;
    ToPixel(gauge.node().world_position(), x0, y0);
    // The fill of each bar left of the hit points' numbers and of the stamina's first notch (a quarter of
    // the way along the bar, 28 pixels from its left end at -48): rows of the gauge's layout.
    const Box hp{x0 - 46, y0 + 48, 20, 6}, stamina{x0 - 44, y0 + 63, 18, 2}, attack{x0 - 44, y0 + 68, 18, 1};
    const Box staminaNotch{x0 - 20, y0 + 63, 1, 2}, attackThere{x0 - 20, y0 + 68, 1, 1};
    // A bar's build: how tall it stands, in the pixels of one column that it adds to its back.
    const Box column{x0 - 40, y0 + 36, 1, 38};
    auto without = [&](platform::Image* bar) {
        return DrawWithout([bar](bool shown) { bar->color.a = shown ? 1.0f : 0.0f; });
    };
    const Picture noHp = without(gauge.hpBar), noStamina = without(gauge.staminaBar),
                  noAttack = without(gauge.attackBar);
    for (const cvd::Vision& v : {cvd::kNormal, cvd::kVisions[0], cvd::kVisions[1], cvd::kVisions[2]}) {
        const cvd::Lab h = MeanSeen(shot, hp, v), s = MeanSeen(shot, stamina, v),
                       a = MeanSeen(shot, attack, v);
        const double hs = cvd::DeltaE2000(h, s), ha = cvd::DeltaE2000(h, a), sa = cvd::DeltaE2000(s, a);
        const int hpTall = Count(StandsOut(shot, noHp, column, v));
        const int staminaTall = Count(StandsOut(shot, noStamina, column, v));
        const int attackTall = Count(StandsOut(shot, noAttack, column, v));
        const double notch = cvd::DeltaE2000(MeanSeen(shot, staminaNotch, v), s);
        const double noNotch = cvd::DeltaE2000(MeanSeen(shot, attackThere, v), a);
        std::printf(
            "bars, %-12s  colours: hit points/stamina %.1f  hit points/attack %.1f  stamina/attack %.1f"
            "  heights: %d, %d, %d px  stamina's notch %.1f, attack bar there %.1f\n",
            v.name, hs, ha, sa, hpTall, staminaTall, attackTall, notch, noNotch);
        // The hit points are the tall bar with their numbers on it: where their colour comes near the
        // stamina's or the attack's (green beside yellow or orange without red-green sight), their build
        // tells them apart.
        EXPECT_TRUE(hs >= kColoursApart || hpTall >= 3 * staminaTall) << v.name;
        EXPECT_TRUE(ha >= kColoursApart || hpTall >= 3 * attackTall) << v.name;
        // The stamina lies above the attack, and is notched where the attack bar is plain.
        EXPECT_GE(sa, kColoursApart) << v.name;
        EXPECT_GE(notch, kColoursApart) << v.name;
        EXPECT_LT(noNotch, kStandsOut) << v.name;
        EXPECT_GE(hpTall, 16) << v.name;
        EXPECT_GE(staminaTall, 2) << v.name;
        EXPECT_GE(attackTall, 2) << v.name;
    }
}

TEST_F(CombatShots, TheAttackHitRecoveryAndDeathBarsOfOneRowDifferInColourAndComeWithTheirOwnMarks) {
    CreatureUI& gauge = Gauge(*carrier);
    int x0, y0;
    ToPixel(gauge.node().world_position(), x0, y0);
    const Box row{x0 - 44, y0 + 68, 18, 1};
    // Each bar drawn alone in the row, full, with the mark that shows with it (the attack's sword badge,
    // the star of a hit, the skull).
    struct State {
        const char* what;
        Picture shot;
    };
    std::vector<State> states;
    states.push_back({"attack", Draw()});
    attackShown = false;
    gauge.ShowHitRecovery(true);
    gauge.hittedMark->SetActive(true);
    CreatureUI::SetBar(gauge.hittedBar, 1, 1);
    states.push_back({"hit recovery", Draw()});
    gauge.ShowHitRecovery(false);
    gauge.hittedMark->SetActive(false);
    gauge.ShowDeath(true);
    gauge.deadMark->SetActive(true);
    CreatureUI::SetBar(gauge.deadBar, 1, 1);
    states.push_back({"death", Draw()});
    for (const cvd::Vision& v : {cvd::kNormal, cvd::kVisions[0], cvd::kVisions[1], cvd::kVisions[2]}) {
        std::string line = std::string("action row, ") + v.name + ":";
        for (std::size_t i = 0; i < states.size(); ++i)
            for (std::size_t j = i + 1; j < states.size(); ++j) {
                const double d =
                    cvd::DeltaE2000(MeanSeen(states[i].shot, row, v), MeanSeen(states[j].shot, row, v));
                char figure[64];
                std::snprintf(figure, sizeof figure, "  %s/%s %.1f", states[i].what, states[j].what, d);
                line += figure;
                EXPECT_GE(d, kColoursApart)
                    << states[i].what << " and " << states[j].what << " for " << v.name;
            }
        std::printf("%s\n", line.c_str());
    }
}

TEST_F(CombatShots, EveryPairOfSpellIconsDiffersInShape) {
    CreatureUI& gauge = Gauge(*carrier);
    ASSERT_EQ(gauge.SpellIcons().size(), std::size(kSpells));
    const Picture with = Draw();
    const Picture without = DrawWithout([&](bool shown) { gauge.spellIcons->SetActive(shown); });
    for (const cvd::Vision& v : {cvd::kNormal, cvd::kVisions[0], cvd::kVisions[1], cvd::kVisions[2]})
        Keep(with, v);
    // An icon is 21 pixels wide, 24 from the next: a box of 24 holds it and nothing of its neighbours.
    std::vector<Box> boxes;
    for (const auto& icon : gauge.SpellIcons()) boxes.push_back(Around(icon->node().world_position(), 12));
    for (const cvd::Vision& v : {cvd::kNormal, cvd::kVisions[0], cvd::kVisions[1], cvd::kVisions[2]}) {
        std::vector<std::vector<bool>> shapes;
        for (const Box& b : boxes) {
            shapes.push_back(Filled(StandsOut(with, without, b, v), b.w, b.h));
            EXPECT_GT(Count(shapes.back()), 150) << "an icon hardly stands out for " << v.name;
        }
        std::string line = std::string("spell icons, ") + v.name + ":";
        for (std::size_t i = 0; i < shapes.size(); ++i)
            for (std::size_t j = i + 1; j < shapes.size(); ++j) {
                const double shape = ShapeDifference(shapes[i], shapes[j]);
                const double colour =
                    cvd::DeltaE2000(MeanSeen(with, boxes[i], v), MeanSeen(with, boxes[j], v));
                char figure[96];
                std::snprintf(figure, sizeof figure, "  %s/%s shape %.2f colour %.1f", kSpells[i], kSpells[j],
                              shape, colour);
                line += figure;
                EXPECT_GE(shape, kShapesApart) << kSpells[i] << " and " << kSpells[j] << " for " << v.name;
            }
        std::printf("%s\n", line.c_str());
    }
}

TEST_F(CombatShots, DamageAndHealingDifferBySignAndColour) {
    const Picture shot = Draw();
    auto* numbers = UI::i->combat->node().GetComponentInChildren<FloatingNumbers>();
    const FloatingNumbers::Slot* damage = nullptr;
    const FloatingNumbers::Slot* heal = nullptr;
    for (const auto& s : numbers->Slots()) {
        if (!s.shown) continue;
        if (s.kind == FloatingNumbers::Kind::Damage) damage = &s;
        if (s.kind == FloatingNumbers::Kind::Heal) heal = &s;
    }
    ASSERT_TRUE(damage && heal);
    EXPECT_EQ(damage->value->text, "-12");
    EXPECT_EQ(heal->value->text, "+12");
    // A number's text is what stands out from its dark plate; its sign is the first glyph from the left.
    auto plateBox = [](const FloatingNumbers::Slot& s) {
        Box b = Around(s.plate->node().world_position(), 0);
        const int w = static_cast<int>(s.plate->size.x) - 4, h = static_cast<int>(s.plate->size.y) - 4;
        return Box{b.x - w / 2, b.y - h / 2, w, h};
    };
    const cvd::Rgb plateColour{FloatingNumbers::kPlateColour.r, FloatingNumbers::kPlateColour.g,
                               FloatingNumbers::kPlateColour.b};
    for (const cvd::Vision& v : {cvd::kNormal, cvd::kVisions[0], cvd::kVisions[1], cvd::kVisions[2]}) {
        struct Reading {
            int signHeight = 0;
            cvd::Lab colour{};
        };
        auto read = [&](const FloatingNumbers::Slot& s) {
            const Box b = plateBox(s);
            const cvd::Lab plateSeen = cvd::Seen(plateColour, v);
            std::vector<bool> ink(static_cast<std::size_t>(b.w * b.h));
            for (int y = 0; y < b.h; ++y)
                for (int x = 0; x < b.w; ++x)
                    ink[static_cast<std::size_t>(y * b.w + x)] =
                        cvd::DeltaE2000(cvd::Seen(shot.at(b.x + x, b.y + y), v), plateSeen) > 40;
            auto column = [&](int x) {
                for (int y = 0; y < b.h; ++y)
                    if (ink[static_cast<std::size_t>(y * b.w + x)]) return true;
                return false;
            };
            int first = 0;
            while (first < b.w && !column(first)) ++first;
            int last = first;
            while (last < b.w && column(last)) ++last;
            int top = b.h, bottom = -1;
            cvd::Rgb sum{};
            int n = 0;
            for (int y = 0; y < b.h; ++y)
                for (int x = 0; x < b.w; ++x) {
                    if (!ink[static_cast<std::size_t>(y * b.w + x)]) continue;
                    if (x >= first && x < last) top = std::min(top, y), bottom = std::max(bottom, y);
                    const cvd::Rgb lin = cvd::Linear(shot.at(b.x + x, b.y + y));
                    for (int i = 0; i < 3; ++i) sum[i] += lin[i];
                    ++n;
                }
            Reading r;
            r.signHeight = bottom - top + 1;
            if (n > 0) r.colour = cvd::ToLab(cvd::SeenLinear({sum[0] / n, sum[1] / n, sum[2] / n}, v));
            return r;
        };
        const Reading d = read(*damage), h = read(*heal);
        const double colour = cvd::DeltaE2000(d.colour, h.colour);
        std::printf("numbers, %-12s  sign's height: \"-\" %d px, \"+\" %d px  colour %.1f\n", v.name,
                    d.signHeight, h.signHeight, colour);
        // The plus stands as tall as it is wide; the minus is a thin stroke.
        EXPECT_GE(h.signHeight, 3 * d.signHeight) << v.name;
        EXPECT_GE(colour, kColoursApart) << v.name;
    }
}

TEST_F(CombatShots, ATargetsFrameTheFocusRingAndThePlainSquareDifferInShape) {
    const Picture shot = Draw();
    const Picture noFrame = DrawWithout([&](bool shown) { Gauge(*target).ShowTargetMark(shown); });
    const Picture noRing = Draw(false);
    // The frame and the ring around their combatant (the ring lies a little outside the touch area).
    const int half = 66;
    const Box targetBox = Around(Gauge(*target).node().world_position(), half);
    const Box focusedBox = Around(Gauge(*focused).node().world_position(), half);
    for (const cvd::Vision& v : {cvd::kNormal, cvd::kVisions[0], cvd::kVisions[1], cvd::kVisions[2]}) {
        // What each adds to the plain square: the plain square itself adds nothing, so a shape that stands
        // out from it at all differs from it wholly.
        const std::vector<bool> frame = StandsOut(shot, noFrame, targetBox, v);
        const std::vector<bool> ring = StandsOut(shot, noRing, focusedBox, v);
        const double frameRing = ShapeDifference(frame, ring);
        auto median = [&](const Picture& a, const Picture& b, Box box, const std::vector<bool>& mask) {
            std::vector<double> d;
            for (int y = 0; y < box.h; ++y)
                for (int x = 0; x < box.w; ++x)
                    if (mask[static_cast<std::size_t>(y * box.w + x)])
                        d.push_back(cvd::DeltaE2000(cvd::Seen(a.at(box.x + x, box.y + y), v),
                                                    cvd::Seen(b.at(box.x + x, box.y + y), v)));
            if (d.empty()) return 0.0;
            std::nth_element(d.begin(), d.begin() + static_cast<long>(d.size() / 2), d.end());
            return d[d.size() / 2];
        };
        const double frameOut = median(shot, noFrame, targetBox, frame);
        const double ringOut = median(shot, noRing, focusedBox, ring);
        std::printf(
            "pick, %-12s  frame/ring shape %.2f  frame/plain square %d px, median %.1f  "
            "ring/plain square %d px, median %.1f\n",
            v.name, frameRing, Count(frame), frameOut, Count(ring), ringOut);
        EXPECT_GE(frameRing, kShapesApart) << v.name;
        // Four whole sides of 104 x 5 pixels, and eight brackets of 22 x 4 on their dark shadows.
        EXPECT_GT(Count(frame), 1600) << v.name;
        EXPECT_GT(Count(ring), 600) << v.name;
        EXPECT_GE(frameOut, kColoursApart) << v.name;
        EXPECT_GE(ringOut, kColoursApart) << v.name;
    }
}

}  // namespace
