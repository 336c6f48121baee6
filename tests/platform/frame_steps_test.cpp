// Which components get which steps in a frame in which an earlier component shows, hides, removes, adds or
// moves others: the steps of a frame are those of the components that were active when it began, in hierarchy
// order, and a change made during the frame counts from the next one.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine.h"

namespace {

using platform::Node;

using Journal = std::vector<std::string>;

// Writes its steps into a journal.
class Step : public platform::Component {
  public:
    Step(Journal* journal, std::string tag) : journal_(journal), tag_(std::move(tag)) {}

  protected:
    void OnCreated() override { journal_->push_back(tag_ + ":created"); }
    void OnFirstFrame() override { journal_->push_back(tag_ + ":first"); }
    void OnFrame() override { journal_->push_back(tag_ + ":frame"); }
    void OnRemoved() override { journal_->push_back(tag_ + ":removed"); }

  private:
    Journal* journal_;
    std::string tag_;
};

// A component with no frame step of its own, whose first-frame step does something.
class FirstOnly : public platform::Component {
  public:
    explicit FirstOnly(std::function<void()> first) : first_(std::move(first)) {}

  protected:
    void OnFirstFrame() override { first_(); }

  private:
    std::function<void()> first_;
};

// Runs `change` in its frame step of the frame numbered `at` (counting from 1).
class Changer : public platform::Component {
  public:
    Changer(int at, std::function<void()> change) : at_(at), change_(std::move(change)) {}

  protected:
    void OnFrame() override {
        if (++frames_ == at_) change_();
    }

  private:
    int at_;
    int frames_ = 0;
    std::function<void()> change_;
};

class FrameSteps : public ::testing::Test {
  protected:
    // The journal of one frame.
    Journal Frame() {
        journal.clear();
        engine.Frame(0.1f);
        return journal;
    }
    Node& Add(Node& parent, const std::string& tag) {
        Node& n = parent.AddChild(tag);
        n.AddComponent<Step>(&journal, tag);
        return n;
    }
    platform::Engine engine;
    Journal journal;
    Node& root() { return engine.scene().root(); }
};

TEST_F(FrameSteps, ChangesMadeInAFrameCountFromTheNextOne) {
    // The changer comes first in hierarchy order, so everything it changes is still ahead of it in its frame.
    Node& changer = root().AddChild("changer");
    Node& shown = Add(root(), "shown");
    shown.SetActive(false);
    Node& hidden = Add(root(), "hidden");
    Node& removed = Add(root(), "removed");
    Node& moved = Add(root(), "moved");  // goes under `changer`, before everything else
    Node& late = Add(root(), "late");    // goes last, under `end`
    Node& end = Add(root(), "end");
    Node* added = nullptr;
    changer.AddComponent<Changer>(2, [&] {
        shown.SetActive(true);
        hidden.SetActive(false);
        removed.Destroy();
        moved.SetParent(&changer, false);
        late.SetParent(&end, false);
        added = &Add(root(), "added");
        end.AddComponent<Step>(&journal, "end2");
    });
    engine.scene().Load();
    EXPECT_EQ(Frame(), (Journal{"hidden:first", "removed:first", "moved:first", "late:first", "end:first",
                                "hidden:frame", "removed:frame", "moved:frame", "late:frame", "end:frame"}));
    // The changer's frame: the shown and added ones are created at once and step from the next frame; the
    // hidden one misses this frame; the removed one still steps and goes at the frame's end; the moved ones
    // step at their old places.
    EXPECT_EQ(Frame(), (Journal{"shown:created", "added:created", "end2:created", "removed:frame",
                                "moved:frame", "late:frame", "end:frame", "removed:removed"}));
    EXPECT_EQ(Frame(), (Journal{"shown:first", "end2:first", "added:first", "moved:frame", "shown:frame",
                                "end:frame", "end2:frame", "late:frame", "added:frame"}))
        << "new ones start in hierarchy order, and the moved ones step at their new places";
    ASSERT_NE(added, nullptr);
}

TEST_F(FrameSteps, AHiddenAndShownAgainComponentStepsAsBeforeWithoutStartingAgain) {
    Node& a = Add(root(), "a");
    Node& b = Add(root(), "b");
    Node& c = Add(root(), "c");
    root().AddChild("changer").AddComponent<Changer>(2, [&] {
        b.SetActive(false);  // after its step in this frame
        b.SetActive(true);
        a.SetActive(false);  // before
        a.SetActive(true);
    });
    engine.scene().Load();
    Frame();
    EXPECT_EQ(Frame(), (Journal{"a:frame", "b:frame", "c:frame"}))
        << "hidden and shown before their steps came";
    EXPECT_EQ(Frame(), (Journal{"a:frame", "b:frame", "c:frame"}));
    c.SetActive(false);
    EXPECT_EQ(Frame(), (Journal{"a:frame", "b:frame"}));
    c.SetActive(true);
    EXPECT_EQ(Frame(), (Journal{"a:frame", "b:frame", "c:frame"}));
}

TEST_F(FrameSteps, AComponentMadeInAFirstFrameStepStartsInTheNextFrame) {
    Node& maker = root().AddChild("maker");
    Add(root(), "old");
    maker.AddComponent<FirstOnly>([&] { Add(maker, "child"); });
    engine.scene().Load();
    EXPECT_EQ(Frame(), (Journal{"child:created", "old:first", "old:frame"}));
    EXPECT_EQ(Frame(), (Journal{"child:first", "child:frame", "old:frame"}));
}

// Many components shown at once in the reverse of their order (a screen of buttons, each with several
// components, opened by a touch between two frames) take their first-frame steps in hierarchy order; sorting
// them must never compare one with itself as coming first.
TEST_F(FrameSteps, ManyComponentsShownAtOnceStartInHierarchyOrder) {
    engine.scene().Load();
    constexpr int kButtons = 120;
    std::vector<Node*> buttons;
    for (int i = 0; i < kButtons; ++i) {
        Node& b = Add(root(), "b" + std::to_string(i));
        b.AddComponent<Step>(&journal, "b" + std::to_string(i) + "'");
        b.SetActive(false);
        buttons.push_back(&b);
    }
    Frame();
    for (int i = kButtons - 1; i >= 0; --i) buttons[static_cast<std::size_t>(i)]->SetActive(true);
    Journal expected;
    for (int i = 0; i < kButtons; ++i) {
        expected.push_back("b" + std::to_string(i) + ":first");
        expected.push_back("b" + std::to_string(i) + "':first");
    }
    Journal firsts;
    for (const std::string& line : Frame())
        if (line.ends_with(":first")) firsts.push_back(line);
    EXPECT_EQ(firsts, expected);
}

TEST_F(FrameSteps, AnInterfaceStepGoesOnlyToTheShownComponentsThatAskForIt) {
    struct Taker : platform::Component {
        explicit Taker(Journal* j, std::string t) : journal(j), tag(std::move(t)) {}
        Journal* journal;
        std::string tag;
        void OnCreated() override { TakeInterfaceFrames(); }
        void OnInterfaceFrame() override { journal->push_back(tag + ":interface"); }
    };
    Node& a = root().AddChild("a");
    a.AddComponent<Taker>(&journal, "a");
    Node& b = root().AddChild("b");
    b.AddComponent<Taker>(&journal, "b");
    engine.scene().Load();
    engine.scene().InterfaceFrame(true);
    a.SetActive(false);
    journal.clear();
    engine.scene().InterfaceFrame(false);
    EXPECT_EQ(journal, Journal{"b:interface"});
    a.SetActive(true);
    b.Destroy();
    engine.Frame(0.1f);
    journal.clear();
    engine.scene().InterfaceFrame(false);
    EXPECT_EQ(journal, Journal{"a:interface"});
}

TEST_F(FrameSteps, TheActiveFlagAndTheWorldPlaceFollowEveryAncestor) {
    Node& a = root().AddChild("a");
    Node& b = a.AddChild("b");
    Node& c = b.AddChild("c");
    Node& other = root().AddChild("other");
    c.set_local_position({1, 0, 0});
    EXPECT_EQ(c.world_position(), (platform::Vec3{1, 0, 0}));
    struct Case {
        const char* change;
        std::function<void()> make;
        bool active;
        platform::Vec3 world;
        float scale;
    };
    const Case cases[] = {
        {"a moves",
         [&] {
             a.set_local_position({10, 0, 0});
         },
         true,
         {11, 0, 0},
         1},
        {"b grows",
         [&] {
             b.set_local_scale({2, 2, 1});
         },
         true,
         {12, 0, 0},
         2},
        {"a hides", [&] { a.SetActive(false); }, false, {12, 0, 0}, 2},
        {"b hides too", [&] { b.SetActive(false); }, false, {12, 0, 0}, 2},
        {"a shows, b still hidden", [&] { a.SetActive(true); }, false, {12, 0, 0}, 2},
        {"c goes under a hidden parent",
         [&] { other.SetActive(false), c.SetParent(&other, false); },
         false,
         {1, 0, 0},
         1},
        {"the new parent moves and shows",
         [&] {
             other.set_local_position({0, 5, 0}), other.SetActive(true);
         },
         true,
         {1, 5, 0},
         1},
        {"c is placed in the world",
         [&] {
             c.set_world_position({3, 3, 0});
         },
         true,
         {3, 3, 0},
         1},
        {"back under b, keeping its place",
         [&] { b.SetActive(true), c.SetParent(&b, true); },
         true,
         {3, 3, 0},
         2},
        {"a moves again",
         [&] {
             a.set_local_position({0, 0, 0});
         },
         true,
         {-7, 3, 0},
         2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.change);
        k.make();
        EXPECT_EQ(c.active_in_hierarchy(), k.active);
        EXPECT_EQ(c.world_position(), k.world);
        EXPECT_EQ(c.world_scale(), (platform::Vec3{k.scale, k.scale, 1}));
    }
}

TEST_F(FrameSteps, ALookupByClassFindsTheClassAndItsDescendantsOnly) {
    struct Base : platform::Component {};
    struct Derived : Base {};
    struct Other : platform::Component {};
    Node& n = root().AddChild("n");
    Node& m = root().AddChild("m");
    Other& other = n.AddComponent<Other>();
    Derived& derived = n.AddComponent<Derived>();
    Base& base = m.AddComponent<Base>();
    for (int asked = 0; asked < 2; ++asked) {  // the second time from what the first one found
        EXPECT_EQ(n.GetComponent<Base>(), &derived);
        EXPECT_EQ(n.GetComponent<Derived>(), &derived);
        EXPECT_EQ(n.GetComponent<Other>(), &other);
        EXPECT_EQ(m.GetComponent<Base>(), &base);
        EXPECT_EQ(m.GetComponent<Derived>(), nullptr);
        EXPECT_EQ(m.GetComponent<Other>(), nullptr);
        EXPECT_EQ(root().GetComponentsInChildren<Base>(), (std::vector<Base*>{&derived, &base}));
    }
}

}  // namespace
