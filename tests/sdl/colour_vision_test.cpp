// The colours that tell things apart on the combat screen still differ for players with one of the three
// kinds of colour blindness: each pair is seen through the standard full-severity simulation of protanopia,
// deuteranopia and tritanopia (colour_vision.h), and the two colours must stay well apart in CIELAB (the 1976
// difference). The same pairs as the screenshots draw them: colour_vision_shots_test.cpp.
#include "colour_vision.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "presentation/FloatingNumbers.h"
#include "sdl_test_support.h"

namespace {

using cvd::Rgb;

double Difference(const Rgb& a, const Rgb& b, const cvd::Vision& v) {
    return cvd::DeltaE76(cvd::Seen(a, v), cvd::Seen(b, v));
}

Rgb OfPicture(const std::string& resource) {
    sdltest::AssetPicture picture(resource);
    EXPECT_TRUE(picture.loaded()) << resource;
    const SDL_Color c =
        picture.Mean(picture.width() / 4, picture.height() / 4, picture.width() / 2, picture.height() / 2);
    return {c.r / 255.0, c.g / 255.0, c.b / 255.0};
}

Rgb OfColour(platform::Color c) {
    return {c.r, c.g, c.b};
}

// Not among the pairs: the hit-point bar and the stamina bar, which are told apart by place and build (the
// hit points are the tall bar in a dark frame with their numbers on it, the stamina the thin one below), and
// damage beside healing is also told by its sign ("-12", "+5").
TEST(ColourVisionTest, ThePairsThatTellThingsApartStillDifferForEveryKindOfColourBlindness) {
    const Rgb back = OfPicture("Image/Gauge/BarBack");
    struct Pair {
        const char* what;
        Rgb a, b;
    };
    const Pair pairs[] = {
        {"hit points against the bar's back", OfPicture("Image/Gauge/HpBar"), back},
        {"stamina against the bar's back", OfPicture("Image/Gauge/StaminaBar"), back},
        {"attack against the bar's back", OfPicture("Image/Gauge/AttackBar"), back},
        {"hit recovery against the bar's back", OfPicture("Image/Gauge/HittedBar"), back},
        {"death against the bar's back", OfPicture("Image/Gauge/DeadBar"), back},
        {"damage beside healing", OfColour(FloatingNumbers::kDamageColour),
         OfColour(FloatingNumbers::kHealColour)},
        {"damage beside poison", OfColour(FloatingNumbers::kDamageColour),
         OfColour(FloatingNumbers::kPoisonColour)},
        {"damage beside a shield's share", OfColour(FloatingNumbers::kDamageColour),
         OfColour(FloatingNumbers::kAbsorbedColour)},
        {"healing beside a shield's share", OfColour(FloatingNumbers::kHealColour),
         OfColour(FloatingNumbers::kAbsorbedColour)},
    };
    for (const Pair& p : pairs) {
        std::string line = p.what;
        for (const cvd::Vision& v : cvd::kVisions) {
            const double d = Difference(p.a, p.b, v);
            char figure[48];
            std::snprintf(figure, sizeof figure, "  %s %.1f", v.name, d);
            line += figure;
            EXPECT_GE(d, 15.0) << p.what << " for " << v.name;
        }
        std::printf("%s\n", line.c_str());
    }
}

}  // namespace
