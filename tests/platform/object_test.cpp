// Object ids and references: a removed object reads as empty, a reused slot does not bring an old reference
// back, none is the zero id, and a slot that has used up its generations is retired.
#include "platform/object.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

namespace platform {

// Reaches into the table to age a free slot, which would otherwise take four billion objects.
struct ObjectTableProbe {
    static void SetFreeGeneration(std::uint32_t index, std::uint32_t generation) {
        ASSERT_EQ(ObjectTable::slots_[index].object, nullptr);
        ObjectTable::slots_[index].generation = generation;
    }
};

}  // namespace platform

namespace {

using platform::Object;
using platform::ObjectId;
using platform::ObjectTable;
using platform::Ref;

struct Thing : Object {
    int value = 0;
};
struct Special : Thing {};

TEST(ObjectRef, NoneIsTheZeroIdAndReadsAsEmpty) {
    const Ref<Thing> none;
    const Ref<Thing> null = nullptr;
    for (const Ref<Thing>* ref : {&none, &null}) {
        EXPECT_EQ(ref->id(), ObjectId{});
        EXPECT_EQ(ref->id().index, 0u);
        EXPECT_FALSE(*ref);
        EXPECT_EQ(ref->get(), nullptr);
        EXPECT_TRUE(*ref == nullptr);
    }
    EXPECT_EQ(ObjectTable::Find(ObjectId{}), nullptr);
    Thing thing;
    EXPECT_NE(thing.id().index, 0u) << "no object has the zero id";
    EXPECT_NE(thing.id().generation, 0u);
    EXPECT_EQ(ObjectTable::Find(thing.id()), &thing);
}

TEST(ObjectRef, ARemovedObjectReadsAsEmpty) {
    auto thing = std::make_unique<Thing>();
    Ref<Thing> ref(thing.get());
    Ref<Thing> copy = ref;
    ASSERT_TRUE(ref);
    ref->value = 7;
    EXPECT_EQ(copy->value, 7) << "a copy reads the same object";
    const ObjectId id = thing->id();
    thing.reset();
    for (const Ref<Thing>* r : {&ref, &copy}) {
        EXPECT_FALSE(*r);
        EXPECT_EQ(r->get(), nullptr);
        EXPECT_TRUE(*r == nullptr);
    }
    EXPECT_EQ(ObjectTable::Find(id), nullptr);
}

TEST(ObjectRef, ANewObjectInAFreedSlotDoesNotReviveOldReferences) {
    auto old_thing = std::make_unique<Thing>();
    const ObjectId old_id = old_thing->id();
    Ref<Thing> old_ref(old_thing.get());
    old_thing.reset();

    Thing new_thing;  // the most recently freed slot is the first reused
    ASSERT_EQ(new_thing.id().index, old_id.index);
    EXPECT_NE(new_thing.id().generation, old_id.generation);
    Ref<Thing> new_ref(&new_thing);
    EXPECT_FALSE(old_ref) << "the slot is taken again, but by another object";
    EXPECT_EQ(old_ref.get(), nullptr);
    EXPECT_EQ(new_ref.get(), &new_thing);
    EXPECT_FALSE(old_ref == new_ref);
}

TEST(ObjectRef, CopiesConversionsAndComparisons) {
    Special special;
    Thing other;
    Ref<Special> derived(&special);
    Ref<Thing> base = derived;  // a reference to a base reads the same object
    EXPECT_EQ(base.get(), &special);
    EXPECT_EQ(base.id(), derived.id());
    EXPECT_TRUE(base == Ref<Thing>(&special));
    EXPECT_TRUE(base == &special);
    EXPECT_FALSE(base == Ref<Thing>(&other));
    EXPECT_FALSE(base == nullptr);

    Ref<const Thing> read_only = base;
    EXPECT_EQ(read_only.get(), &special);

    base.reset();
    EXPECT_FALSE(base);
    EXPECT_TRUE(base == Ref<Thing>()) << "an emptied reference equals none";
    EXPECT_TRUE(derived) << "resetting one reference leaves the others";

    // Two references to objects that have gone both read as none, and so equal each other.
    auto a = std::make_unique<Thing>();
    auto b = std::make_unique<Thing>();
    Ref<Thing> ra(a.get()), rb(b.get());
    a.reset();
    b.reset();
    EXPECT_TRUE(ra == rb);
    EXPECT_TRUE(ra == Ref<Thing>());
}

TEST(ObjectRef, ASlotThatHasUsedUpItsGenerationsIsRetired) {
    constexpr std::uint32_t kLast = std::numeric_limits<std::uint32_t>::max();
    const std::uint32_t index = std::make_unique<Thing>()->id().index;  // made and gone: its slot is free
    platform::ObjectTableProbe::SetFreeGeneration(index, kLast);
    auto thing = std::make_unique<Thing>();
    ASSERT_EQ(thing->id(), (ObjectId{index, kLast})) << "the freed slot is the first reused";
    Ref<Thing> ref(thing.get());
    const std::size_t free_before = ObjectTable::FreeCount();
    thing.reset();
    EXPECT_FALSE(ref);
    EXPECT_EQ(ObjectTable::Find(ObjectId{index, kLast}), nullptr);
    EXPECT_EQ(ObjectTable::FreeCount(), free_before) << "the slot is not handed out again";
    std::vector<std::unique_ptr<Thing>> later;
    for (int k = 0; k < 64; ++k) {
        later.push_back(std::make_unique<Thing>());
        EXPECT_NE(later.back()->id().index, index);
    }
    EXPECT_FALSE(ref);
}

TEST(ObjectRef, FreedSlotsAreReusedSoTheTableStaysAsLargeAsItsPeak) {
    // The way tests and the designer's tool make scene after scene: the table does not grow with them.
    std::vector<std::unique_ptr<Thing>> scene;
    for (int k = 0; k < 1000; ++k) scene.push_back(std::make_unique<Thing>());
    scene.clear();
    const std::size_t slots = ObjectTable::SlotCount();
    std::vector<Ref<Thing>> earlier;
    for (int round = 0; round < 20; ++round) {
        for (int k = 0; k < 1000; ++k) scene.push_back(std::make_unique<Thing>());
        earlier.emplace_back(scene.front().get());
        scene.clear();
    }
    EXPECT_EQ(ObjectTable::SlotCount(), slots);
    for (const Ref<Thing>& ref : earlier) EXPECT_FALSE(ref) << "no reference of an earlier round comes back";
}

}  // namespace
