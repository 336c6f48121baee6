// Copies of a template kept ready: handed out without building, built again only by Refill, each one a fresh
// object whose references read as empty once it is removed.
#include <gtest/gtest.h>

#include "platform/engine.h"

namespace {

using platform::Node;

struct Fades : platform::Component {
    float alpha = 1.0f;
};

class KeptCopies : public ::testing::Test {
  protected:
    KeptCopies() {
        engine.templates().Register("Prefab/Effect", [this] {
            ++built;
            auto node = std::make_unique<Node>("Effect");
            node->AddComponent<Fades>();
            return node;
        });
        engine.scene().Load();
    }
    Node& Make() { return engine.templates().Instantiate("Prefab/Effect", platform::Vec3{1, 2, 0}, nullptr); }
    platform::Engine engine;
    int built = 0;
};

TEST_F(KeptCopies, AreHandedOutWithoutBuildingAndBuiltAgainOnlyByRefill) {
    engine.templates().Keep("Prefab/Effect", 2);
    EXPECT_EQ(built, 2);
    Node& a = Make();
    Node& b = Make();
    EXPECT_EQ(built, 2) << "two copies handed out, none built";
    EXPECT_EQ(a.name(), "Effect(Clone)");
    EXPECT_EQ(a.world_position(), (platform::Vec3{1, 2, 0}));
    EXPECT_NE(&a, &b);
    EXPECT_EQ(engine.templates().built_short(), 0u);
    Make();
    EXPECT_EQ(built, 3) << "with none left one is built";
    EXPECT_EQ(engine.templates().built_short(), 1u);
    engine.templates().Refill();
    EXPECT_EQ(built, 5) << "back to two";
    engine.templates().Refill();
    EXPECT_EQ(built, 5);
}

TEST_F(KeptCopies, EachIsAFreshObjectAndGoneOnceRemoved) {
    engine.templates().Keep("Prefab/Effect", 4);
    Node& first = Make();
    first.GetComponent<Fades>()->alpha = 0.0f;
    platform::Ref<Node> firstRef(&first);
    platform::Ref<Fades> fadesRef(first.GetComponent<Fades>());
    first.Destroy();
    engine.Frame(0.1f);
    EXPECT_FALSE(firstRef);
    EXPECT_FALSE(fadesRef);
    engine.templates().Refill();
    for (int k = 0; k < 4; ++k) {
        Node& next = Make();
        EXPECT_EQ(next.GetComponent<Fades>()->alpha, 1.0f) << "a copy as its template builds it";
        EXPECT_NE(platform::Ref<Node>(&next), firstRef);
    }
}

}  // namespace
