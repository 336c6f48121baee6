// The colours that tell things apart on the combat screen still differ for players with one of the three
// kinds of colour blindness: each pair is seen through the standard full-severity simulation of protanopia,
// deuteranopia and tritanopia (the matrices of Machado, Oliveira and Fernandes, 2009, on linear RGB), and the
// two colours must stay well apart in CIELAB (the 1976 difference).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "presentation/FloatingNumbers.h"
#include "sdl_test_support.h"

namespace {

using Rgb = std::array<double, 3>;  // 0 to 1, as drawn (sRGB)
using Matrix = std::array<std::array<double, 3>, 3>;

struct Vision {
    const char* name;
    Matrix m;
};

const Vision kVisions[] = {
    {"protanopia",
     {{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}}},
    {"deuteranopia",
     {{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}}},
    {"tritanopia",
     {{{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}}},
};

double ToLinear(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

Rgb Simulate(const Rgb& srgb, const Matrix& m) {
    Rgb lin{ToLinear(srgb[0]), ToLinear(srgb[1]), ToLinear(srgb[2])};
    Rgb out{};
    for (int i = 0; i < 3; ++i) {
        const double v = m[i][0] * lin[0] + m[i][1] * lin[1] + m[i][2] * lin[2];
        out[i] = std::clamp(v, 0.0, 1.0);  // kept linear: Lab takes it from here
    }
    return out;
}

// CIELAB (D65) of a linear RGB colour.
Rgb Lab(const Rgb& lin) {
    const double x = (0.4124 * lin[0] + 0.3576 * lin[1] + 0.1805 * lin[2]) / 0.95047;
    const double y = 0.2126 * lin[0] + 0.7152 * lin[1] + 0.0722 * lin[2];
    const double z = (0.0193 * lin[0] + 0.1192 * lin[1] + 0.9505 * lin[2]) / 1.08883;
    auto f = [](double t) {
        return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0;
    };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

double Difference(const Rgb& a, const Rgb& b, const Matrix& m) {
    const Rgb la = Lab(Simulate(a, m)), lb = Lab(Simulate(b, m));
    return std::hypot(la[0] - lb[0], la[1] - lb[1], la[2] - lb[2]);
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
        for (const Vision& v : kVisions) {
            const double d = Difference(p.a, p.b, v.m);
            char figure[48];
            std::snprintf(figure, sizeof figure, "  %s %.1f", v.name, d);
            line += figure;
            EXPECT_GE(d, 15.0) << p.what << " for " << v.name;
        }
        std::printf("%s\n", line.c_str());
    }
}

}  // namespace
