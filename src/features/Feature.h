// A feature: one skill of a creature (the basic attack, a passive bonus, or an active effect). Everything a
// feature does at a level is driven by one whole number, the value in the feature table's column named by
// the level ("0", "1", ...). A feature lives on a scene object of its own under its creature's `features`
// node, named after its type name.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "data/Tables.h"
#include "platform/component.h"
#include "platform/object.h"

class Creature;

class Feature : public platform::Component {
  public:
    // The rows of the feature table ("Feature"), read on first use. A row's position is a feature's index
    // and the number in its saved key "featureLevel[" index "]".
    static ::data::LazyTable data;
    // Type name to row position; empty until InitClass runs.
    static std::map<std::string, std::int32_t, std::less<>> typeIndex;

    // Fills typeIndex from the rows, first row first. It adds and never overwrites.
    static void InitClass();
    // Forgets the rows and the index, so the next use reads the table again (tests and the designer's tool,
    // which run many scenes over different tables in one process).
    static void ResetClass();

    ~Feature() override = default;

    // The value at the current level: the integer cell of this feature's row under the column named by the
    // level in decimal. A missing column or a cell of another kind throws data::TableError.
    std::int32_t GetPropertyValue() const;

    virtual std::int32_t Level() const { return level; }
    virtual void Level(std::int32_t value) { level = value; }
    // The effect of one action of this feature on `target`. Passive features do nothing here.
    virtual void Result() {}

    void SetIndex(std::int32_t value) { index = value; }
    std::int32_t GetIndex() const { return index; }
    void SetOwner(Creature* value);
    void SetTarget(Creature* value);
    Creature* GetOwner() const { return owner.get(); }
    Creature* GetTarget() const { return target.get(); }

    // The type name: the name of the feature's scene object.
    const std::string& TypeName() const;
    // The row of this feature in the table.
    const TableRow& Row() const { return data[static_cast<std::size_t>(index)]; }

  protected:
    std::int32_t index = 0;

  public:
    std::int32_t level = 0;

  protected:
    platform::Ref<Creature> owner;
    platform::Ref<Creature> target;
};

// Builds the component of the class named `featureName` on `node`: one of the eleven active classes, or a
// plain (passive) Feature for any other name.
Feature& AttachFeatureComponent(platform::Node& node, std::string_view featureName);
