// The engine's scene: activation of hidden components, deferred and delayed removal, references to removed
// objects, lookups in hierarchy order, templates and delayed calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine.h"

namespace {

using platform::Node;
using platform::Ref;

// Records its steps into a shared journal.
class Probe : public platform::Component {
  public:
    // The journal is borrowed, not owned, and several probes may share one; that is how a test
    // sees the order of steps across components.
    explicit Probe(std::vector<std::string>* journal, std::string tag)
        : journal_(journal), tag_(std::move(tag)) {
        // Registers the call under a name, which is what Invoke("Ping", delay) looks up later. The
        // lambda holds this, so it must not run once the component is gone.
        DefineCall("Ping", [this] { journal_->push_back(tag_ + ":ping"); });
    }
    // Counts frame steps separately from the journal, so the count survives a journal that is
    // cleared.
    int frames = 0;

  protected:
    void OnCreated() override { journal_->push_back(tag_ + ":created"); }
    void OnFirstFrame() override { journal_->push_back(tag_ + ":first"); }
    void OnFrame() override {
        ++frames;
        journal_->push_back(tag_ + ":frame");
    }

  private:
    std::vector<std::string>* journal_;
    std::string tag_;
};

// Carries no behaviour: the lookup tests compare only the addresses of its instances.
class Marker : public platform::Component {};

class SceneTest : public ::testing::Test {
  protected:
    platform::Engine engine;
    // Declared after the engine, so it is destroyed first. A probe hook that ran during the
    // engine's teardown must therefore not write here; the present hooks cover creation and frames
    // only.
    std::vector<std::string> journal;
    platform::Scene& scene() { return engine.scene(); }
};

TEST_F(SceneTest, CreatedStepsAllRunBeforeAnyFirstFrameStep) {
    Node& a = scene().CreateNode("a");
    a.AddComponent<Probe>(&journal, "a");
    Node& b = scene().CreateNode("b");
    b.AddComponent<Probe>(&journal, "b");
    EXPECT_TRUE(journal.empty()) << "nothing is created before the scene is loaded";
    scene().Load();
    engine.Frame(0.1f);
    // The steps go through all components phase by phase, not component by component: both created
    // steps, then both first steps, then both frame steps. The journal is read only after the
    // frame, so this does not fix how the work is split between Load and Frame.
    EXPECT_EQ(journal, (std::vector<std::string>{"a:created", "b:created", "a:first", "b:first", "a:frame",
                                                 "b:frame"}));
}

TEST_F(SceneTest, ComponentUnderHiddenObjectWaitsUntilFirstShown) {
    Node& panel = scene().CreateNode("panel");
    panel.SetActive(false);
    Node& button = panel.AddChild("button");
    auto& probe = button.AddComponent<Probe>(&journal, "p");
    scene().Load();
    engine.Frame(0.1f);
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(probe.created());

    panel.SetActive(true);
    // In a loaded scene the created step runs inside SetActive itself, before it returns; the
    // first and frame steps wait for the next Frame.
    EXPECT_EQ(journal, std::vector<std::string>{"p:created"});
    engine.Frame(0.1f);
    EXPECT_EQ(journal, (std::vector<std::string>{"p:created", "p:first", "p:frame"}));

    // Hiding stops the per-frame step; showing again does not repeat the first steps.
    panel.SetActive(false);
    engine.Frame(0.1f);
    panel.SetActive(true);
    engine.Frame(0.1f);
    // Two of the frames since the panel was first shown count: the one right after showing it and
    // the last one. The frame run while it was hidden adds nothing.
    EXPECT_EQ(probe.frames, 2);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "p:created"), 1);
}

TEST_F(SceneTest, ShowingAChildOfAHiddenObjectWaitsForTheObject) {
    Node& panel = scene().CreateNode("panel");
    panel.SetActive(false);
    Node& icon = panel.AddChild("icon");
    // Both levels are hidden on their own, so a node is active only when it and its parent are
    // shown. Showing the icon alone changes its own flag and creates nothing.
    icon.SetActive(false);
    auto& probe = icon.AddComponent<Probe>(&journal, "i");
    scene().Load();
    icon.SetActive(true);
    EXPECT_FALSE(probe.created()) << "its parent is still hidden";
    engine.Frame(0.1f);
    EXPECT_TRUE(journal.empty());
    panel.SetActive(true);
    EXPECT_EQ(journal, std::vector<std::string>{"i:created"});
}

TEST_F(SceneTest, RemovalTakesEffectAtTheEndOfTheFrame) {
    scene().Load();
    Node& n = scene().CreateNode("n");
    auto& probe = n.AddComponent<Probe>(&journal, "n");
    // The Refs are taken while the objects are alive. After the frame the plain references n,
    // probe and child no longer name live objects, so only the Refs may be asked.
    Ref<Node> node_ref(&n);
    Ref<Probe> probe_ref(&probe);
    Node& child = n.AddChild("child");
    Ref<Node> child_ref(&child);

    n.Destroy();
    EXPECT_TRUE(node_ref) << "still present until the frame ends";
    engine.Frame(0.1f);
    EXPECT_FALSE(node_ref);
    EXPECT_FALSE(probe_ref);
    EXPECT_FALSE(child_ref) << "children go with their parent";
    EXPECT_EQ(probe_ref.get(), nullptr);
}

TEST_F(SceneTest, DelayedRemovalCountsFrameTime) {
    scene().Load();
    Ref<Node> n(&scene().CreateNode("effect"));
    n->Destroy(2.0f);
    // Nineteen frames of 0.1 add up to about 1.9 s, short of 2.0. The next frame of 0.11 brings
    // the sum to about 2.01, and the extra hundredth keeps float rounding from deciding the
    // result.
    for (int i = 0; i < 19; ++i) engine.Frame(0.1f);
    EXPECT_TRUE(n);
    engine.Frame(0.11f);
    EXPECT_FALSE(n);
}

TEST_F(SceneTest, LookupsFollowHierarchyOrderAndSkipHiddenNodes) {
    Node& root = scene().CreateNode("root");
    Node& first = root.AddChild("first");
    Node& hidden = root.AddChild("hidden");
    Node& deep = first.AddChild("deep");
    // The markers are added in the order deep, hidden, root, which differs from the tree order, so
    // the results below can only come from walking the hierarchy.
    auto& m_deep = deep.AddComponent<Marker>();
    auto& m_hidden = hidden.AddComponent<Marker>();
    auto& m_root = root.AddComponent<Marker>();
    hidden.SetActive(false);

    EXPECT_EQ(root.GetComponentInChildren<Marker>(), &m_root);
    // The search starts with the node itself and then goes down: root finds its own marker, while
    // first has none and finds the one on deep.
    EXPECT_EQ(first.GetComponentInChildren<Marker>(), &m_deep);
    EXPECT_EQ(root.GetComponentsInChildren<Marker>(), (std::vector<Marker*>{&m_root, &m_deep}));
    // Passing true takes in hidden nodes too, still in tree order: deep lies under the first
    // child, so it comes before the second child.
    EXPECT_EQ(root.GetComponentsInChildren<Marker>(true),
              (std::vector<Marker*>{&m_root, &m_deep, &m_hidden}));
    EXPECT_EQ(deep.GetComponentInParent<Marker>(), &m_deep);
    // The upward search also starts with the node itself; first has no marker and goes on to root.
    EXPECT_EQ(first.GetComponentInParent<Marker>(), &m_root);
}

TEST_F(SceneTest, WorldPositionFollowsTheParentChain) {
    Node& parent = scene().CreateNode("parent");
    parent.set_local_position({10, 20, 0});
    parent.set_local_scale({2, 2, 1});
    Node& child = parent.AddChild("child");
    child.set_local_position({1, 1, 0});
    // The parent's scale applies to the child's offset before its position is added: 10 + 2 * 1 =
    // 12 and 20 + 2 * 1 = 22.
    EXPECT_EQ(child.world_position(), (platform::Vec3{12, 22, 0}));
    child.set_world_position({0, 0, 0});
    // Setting a world position solves backwards for the local one: (0 - 10) / 2 = -5 and (0 - 20)
    // / 2 = -10.
    EXPECT_EQ(child.local_position(), (platform::Vec3{-5, -10, 0}));

    Node& other = scene().CreateNode("other");
    // With true the world position is kept and the local one worked out anew; with false the local
    // position is kept, so the child jumps to wherever the new parent puts it.
    child.SetParent(&other, true);
    EXPECT_EQ(child.world_position(), (platform::Vec3{0, 0, 0}));
    child.SetParent(&parent, false);
    EXPECT_EQ(child.local_position(), (platform::Vec3{0, 0, 0}));
    EXPECT_EQ(child.world_position(), (platform::Vec3{10, 20, 0}));
}

TEST_F(SceneTest, TemplatesMakeCopiesNamedClone) {
    // The builder runs for each copy and hands over a new node, so copies share nothing through
    // it.
    engine.templates().Register("Prefab/Thing", [] {
        auto n = std::make_unique<Node>("Thing");
        n->set_local_position({1, 2, 0});
        n->AddComponent<Marker>();
        return n;
    });
    scene().Load();
    Node& holder = scene().CreateNode("holder");
    holder.set_local_position({5, 5, 0});
    // The three forms place the copy differently. With false the template's (1, 2) is an offset
    // from the holder, giving (6, 7); with true it is taken as a world position and stays (1, 2);
    // an explicit position is a world position too, whatever the holder's place.
    Node& a = engine.templates().Instantiate("Prefab/Thing", &holder, false);
    Node& b = engine.templates().Instantiate("Prefab/Thing", &holder, true);
    Node& c = engine.templates().Instantiate("Prefab/Thing", platform::Vec3{7, 8, 0}, &holder);
    EXPECT_EQ(a.name(), "Thing(Clone)");
    EXPECT_NE(a.GetComponent<Marker>(), nullptr);
    EXPECT_EQ(a.world_position(), (platform::Vec3{6, 7, 0}));
    EXPECT_EQ(b.world_position(), (platform::Vec3{1, 2, 0}));
    EXPECT_EQ(c.world_position(), (platform::Vec3{7, 8, 0}));
    EXPECT_THROW(engine.templates().Instantiate("Prefab/Missing"), std::runtime_error);
}

TEST_F(SceneTest, DelayedCallsRunByNameAndAreDroppedWithTheirComponent) {
    scene().Load();
    Node& a = scene().CreateNode("a");
    auto& pa = a.AddComponent<Probe>(&journal, "a");
    Node& b = scene().CreateNode("b");
    auto& pb = b.AddComponent<Probe>(&journal, "b");
    // Both calls fall due at 0.25 s. The first frame reaches 0.2 and also removes b at its end;
    // the second reaches 0.3, when a's call runs and b's has gone with its component.
    pa.Invoke("Ping", 0.25f);
    pb.Invoke("Ping", 0.25f);
    b.Destroy();
    journal.clear();
    engine.Frame(0.2f);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "a:ping"), 0);
    engine.Frame(0.1f);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "a:ping"), 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "b:ping"), 0);
}

TEST(RandomTest, MatchesTheReferenceSequence) {
    struct Case {
        int seed;
        std::vector<std::uint32_t> first;
    };
    // Fixed outputs pin the generator down: a change to its seeding or stepping shows up here.
    // Zero and negative seeds are covered as well as a positive one.
    for (const Case& c :
         {Case{0, {1203932051u, 3113183783u, 2101201694u}}, Case{42, {2707161783u, 2068313097u, 3122475824u}},
          Case{-7, {2645380917u, 4047879310u, 4220715125u}}}) {
        platform::Random r;
        r.Seed(c.seed);
        for (auto expected : c.first) EXPECT_EQ(r.Next(), expected) << "seed " << c.seed;
    }
    platform::Random r;
    r.Seed(2026);
    std::vector<int> rolls;
    // Roll draws on the same seeded state, so this pins how raw numbers are turned into rolls as
    // well as the generator itself.
    for (int i = 0; i < 8; ++i) rolls.push_back(r.Roll());
    EXPECT_EQ(rolls, (std::vector<int>{75, 37, 26, 50, 17, 68, 88, 90}));
}

// The limit is 737424 days of 864000000000 ticks each, a tick being 100 nanoseconds. A count that
// started in 1970 would be far smaller and fail.
TEST(ClockTest, LocalTicksCountFromYearOne) {
    // 2020-01-01 is 637134336000000000 ticks; any machine clock of today lies well after it.
    EXPECT_GT(platform::Clock::SystemLocalTicks(), 637134336000000000LL);
}

}  // namespace
