// The one table of the game's features: for every type name, the class that does what the feature does, what
// its value adds to, the spell it casts, the sound of its result and its icon. The feature table
// (assets/Feature.csv) holds the rest of a feature: its texts, its cause sound and its values by level. A
// type name of the feature table without a row here is a plain Feature that does nothing of its own.
//
// A creature's features hear the moments of a combat (Feature.h: a combat's start, a turn's start and end,
// an attack, a hit, a kill, a death) in the order of the rows below, whatever the order in which the
// creature gained them: "Slow" acts before "Haste" at a turn's start, and so on. So a row is placed by when
// its feature acts, and the rows' order here is not the feature table's (which is the order of the saved
// levels). Adding a feature: its class (Features.h), its row here, its row in the feature table and its
// picture (docs/architecture.md).
#pragma once

#include <deque>
#include <string>
#include <string_view>

#include "platform/node.h"

class Feature;

struct FeatureKind {
    // What a feature's value adds to where the rules read it, for the passive features (a plain Feature)
    // and for "Attack", whose level adds to the damage of every attack.
    enum class Adds {
        Nothing,
        HpMax,           // the hit-point maximum
        AttackDamage,    // the damage of each attack
        AttackRate,      // the attack gauge's rate, in hundredths
        ReturnedDamage,  // damage dealt back to each attacker per hit
        PoisonOnHit,     // the total damage of the poison each hit leaves on a target that lives on
    };

    std::string name;
    // Builds the feature's component on its object.
    Feature& (*attach)(platform::Node&) = nullptr;
    Adds adds = Adds::Nothing;
    // The spell its result casts ("" for none).
    std::string spell;
    // The sound played when its result applies ("" for none); with soundNeedsTarget, only when the action
    // has a target.
    std::string resultSound;
    bool soundNeedsTarget = false;
    // The picture shown while its action plays, and on the reward and status buttons.
    std::string icon;
};

// Builds a component of class T for a row's `attach`.
template <class T>
Feature& AttachFeature(platform::Node& node) {
    return node.AddComponent<T>();
}

class FeatureRegistry {
  public:
    // The rows, the game's first, then any registered since.
    static const std::deque<FeatureKind>& Kinds();
    // The row of a type name, or nullptr.
    static const FeatureKind* Find(std::string_view name);
    // A row's position: the order in which features answer a moment. A name without a row comes after
    // every row.
    static std::size_t Rank(std::string_view name);
    // The feature's icon: its row's, or "Image/FeatureIcon/" + name for a name without a row (kept until the
    // next such call).
    static const std::string& IconOf(std::string_view name);
    // Builds the component for `name` on `node`: its row's class, or a plain Feature.
    static Feature& Attach(platform::Node& node, std::string_view name);

    // A row added after the game's (a test's own feature) for as long as the registration lives. The row's
    // icon defaults to "Image/FeatureIcon/" + name.
    class Registration {
      public:
        Registration() = default;
        Registration(Registration&& other) noexcept : name_(std::move(other.name_)) { other.name_.clear(); }
        Registration& operator=(Registration&&) = delete;
        Registration(const Registration&) = delete;
        ~Registration();

      private:
        friend class FeatureRegistry;
        explicit Registration(std::string name) : name_(std::move(name)) {}
        std::string name_;
    };
    // Refuses (std::invalid_argument) a name that has a row already, or a row without a class.
    [[nodiscard]] static Registration Register(FeatureKind kind);
};
