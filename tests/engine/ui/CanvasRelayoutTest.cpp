// A canvas lays out again only when something its layout reads changed, and then it comes out as a
// full pass would. Each case changes one thing somewhere in a small tree (deep down, on a parent, on
// a group, on the screen) and compares what the canvas's own check decided with a pass forced in
// full.
#include "UITestWorld.h"

#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

using namespace Engine;
using namespace Engine::Testing;

namespace {

// The fixture's tree and its world are public here because the changes in the table below are free
// functions that reach them from outside.
class CanvasRelayoutTest : public UITestWorld {
public:
    using UITestWorld::canvas;
    using UITestWorld::world;

    // Panel fills the canvas and carries the group. Below it are Row, which lays out A, B and C,
    // then Frame with Inner, Leaf and Dim nested in each other, then Hidden. A change can thus be
    // made at several depths and in separate branches.
    CanvasRelayoutTest() {
        panel = &AddRect("Panel", nullptr, {0, 0, 0, 0});
        panel->Stretch();
        group = &panel->GetGameObject().AddComponent<UI::CanvasGroup>();
        row = &AddRect("Row", &panel->GetTransform(), {100, 1500, 800, 120});
        layout = &row->GetGameObject().AddComponent<UI::LayoutGroup>();
        layout->Spacing = 10;
        for (const char* name : {"A", "B", "C"})
            items.push_back(&AddImage(name, &row->GetTransform(), {0, 0, 120, 100}));
        frame = &AddRect("Frame", &panel->GetTransform(), {0, 0, 0, 0});
        // Frame and Inner are stretched, so their sizes follow their parents'. A resize of Frame
        // must reach Inner although nothing in Inner itself was written.
        frame->Stretch();
        frame->SetOffsetMin({40, 40});
        frame->SetOffsetMax({-40, -800});
        inner = &AddRect("Inner", &frame->GetTransform(), {0, 0, 0, 0});
        inner->Stretch();
        inner->SetOffsetMin({10, 10});
        inner->SetOffsetMax({-10, -10});
        leaf = &AddImage("Leaf", &inner->GetTransform(), {20, 30, 200, 150});
        dim = &AddImage("Dim", &leaf->GetTransform(), {5, 5, 40, 40});
        // Dim is active with its image off and Hidden is inactive with its image on, so that cases
        // can switch on either kind.
        dim->GetGameObject().GetComponent<UI::Image>()->SetEnabled(false);
        hidden = &AddImage("Hidden", &panel->GetTransform(), {500, 500, 100, 100});
        hidden->GetGameObject().SetActive(false);
        // Leaves the canvas laid out and settled, so the pass counts in the tests start from a
        // tree with no pending change.
        canvas->Rebuild();
    }

    // Returns the rectangle, since that is what the tests move; the image is fetched from its
    // object when a test needs it.
    UI::RectTransform& AddImage(const char* name, Transform* parent, Engine::Rect local) {
        UI::RectTransform& rt = AddRect(name, parent, local);
        rt.GetGameObject().AddComponent<UI::Image>();
        return rt;
    }

    // Everything a pass leaves behind: every rectangle's placement and groups' record, and the
    // drawing list.
    std::vector<double> Result() const {
        // Everything is flattened into one list of numbers, so a single comparison covers the
        // whole layout and a difference anywhere in it shows.
        std::vector<double> out;
        std::vector<UI::RectTransform*> rects;
        canvas->GetGameObject().GetComponentsInChildren(rects, true);
        for (const UI::RectTransform* r : rects) {
            const Engine::Rect s = r->ScreenRect(), l = r->LocalRect();
            // Both the local and the screen rectangle are kept, so a parent's move or scale shows
            // in its children even where their own values stay the same.
            out.insert(out.end(), {s.x, s.y, s.width, s.height, l.x, l.y, l.width, l.height, r->Position().x,
                                   r->Position().y, r->PixelScale().x, r->PixelScale().y, r->GroupAlpha(),
                                   double(r->BlocksRaycasts()), double(r->Interactable())});
        }
        for (const UI::Canvas::Entry& e : canvas->Graphics()) {
            // The address stands for the identity of the graphic, so lists compare only within one
            // run. The order of the entries counts too, which is how a change of sibling order
            // shows.
            out.insert(out.end(), {double(reinterpret_cast<uintptr_t>(e.Target)), e.Alpha, double(e.BlocksRaycasts)});
            // Only clipped graphics add these four numbers, so gaining or losing a mask changes
            // the length of the list as well.
            if (e.Clip)
                out.insert(out.end(), {e.Clip->x, e.Clip->y, e.Clip->width, e.Clip->height});
        }
        return out;
    }

    UI::RectTransform* panel = nullptr;
    UI::CanvasGroup* group = nullptr;
    UI::RectTransform* row = nullptr;
    UI::LayoutGroup* layout = nullptr;
    // A, B and C in the order they were made. A change that destroys one must not leave its old
    // pointer to be used later.
    std::vector<UI::RectTransform*> items;
    UI::RectTransform* frame = nullptr;
    UI::RectTransform* inner = nullptr;
    UI::RectTransform* leaf = nullptr;
    UI::RectTransform* dim = nullptr; // below the leaf, its image disabled
    UI::RectTransform* hidden = nullptr;
};

struct Change {
    const char* Name;
    // A plain function pointer, so the lambdas in the table capture nothing and reach everything
    // through the fixture they are given.
    void (*Apply)(CanvasRelayoutTest&);
};

// Found by googletest through the namespace of Change, so that a failure prints the case's name
// instead of the bytes of its two pointers.
void PrintTo(const Change& c, std::ostream* os) { *os << c.Name; }

// Adds the parameter on a class of its own, so the tests below that use the plain fixture are not
// run once per change.
class CanvasChangeTest : public CanvasRelayoutTest, public testing::WithParamInterface<Change> {
public:
    static void Apply(CanvasRelayoutTest& t, const Change& c) { c.Apply(t); }
};

// Runs in three stages: a rebuild with nothing changed, a rebuild after the change, and a rebuild
// forced in full. The second must equal the third, which catches a check that notices a change but
// updates only part of what depends on it.
TEST_P(CanvasChangeTest, LaysOutAgainAsAFullPassWould) {
    const std::vector<double> before = Result();
    const uint64_t passes = canvas->LayoutPasses();
    canvas->Rebuild();
    EXPECT_EQ(canvas->LayoutPasses(), passes) << "nothing changed, yet it laid out again";
    EXPECT_EQ(Result(), before);

    Apply(*this, GetParam());
    canvas->Rebuild();
    // Exactly one pass, also for the cases that change several things at once.
    EXPECT_EQ(canvas->LayoutPasses(), passes + 1);
    const std::vector<double> checked = Result();
    // Guards the comparison below: a change without effect would match a full pass whatever the
    // canvas did.
    EXPECT_NE(checked, before) << "the change should show in the layout";
    // Invalidate makes the next rebuild a full one, whatever the canvas's own check would say.
    canvas->Invalidate();
    canvas->Rebuild();
    EXPECT_EQ(checked, Result()) << "differs from a full pass";
    // And it settles: the next check finds nothing new.
    const uint64_t settled = canvas->LayoutPasses();
    // The forced pass raised the count, so quiet is measured from a fresh reading.
    canvas->Rebuild();
    EXPECT_EQ(canvas->LayoutPasses(), settled);
}

// Each entry runs on a newly built tree, so entries cannot affect each other. A new one must alter
// something that Result records, and needs a unique name of letters, digits or underscores because
// it becomes part of the test's name.
const Change Changes[] = {
    {"DeepSize", [](CanvasRelayoutTest& t) { t.leaf->SizeDelta = {260, 150}; }},
    {"DeepPosition", [](CanvasRelayoutTest& t) { t.leaf->AnchoredPosition = {25, 30}; }},
    {"DeepAnchors", [](CanvasRelayoutTest& t) { t.leaf->AnchorMax = {1, 1}; }},
    {"DeepPivot", [](CanvasRelayoutTest& t) { t.leaf->Pivot = {1, 0}; }},
    {"ParentResizedStretchedChildrenFollow", [](CanvasRelayoutTest& t) { t.frame->SetOffsetMax({-40, -700}); }},
    {"ParentScale", [](CanvasRelayoutTest& t) { t.inner->Scale = {0.5f, 0.5f}; }},
    {"MovedBySetPosition", [](CanvasRelayoutTest& t) { t.leaf->SetPosition({300, 300}); }},
    {"ParentDeactivated", [](CanvasRelayoutTest& t) { t.inner->GetGameObject().SetActive(false); }},
    {"ObjectActivated", [](CanvasRelayoutTest& t) { t.hidden->GetGameObject().SetActive(true); }},
    {"GraphicDisabled", [](CanvasRelayoutTest& t) { t.leaf->GetGameObject().GetComponent<UI::Image>()->SetEnabled(false); }},
    {"GroupAlpha", [](CanvasRelayoutTest& t) { t.group->Alpha = 0.25f; }},
    {"GroupStopsBlocking", [](CanvasRelayoutTest& t) { t.group->BlocksRaycasts = false; }},
    {"GroupUninteractable", [](CanvasRelayoutTest& t) { t.group->Interactable = false; }},
    {"LayoutSpacing", [](CanvasRelayoutTest& t) { t.layout->Spacing = 30; }},
    {"LayoutVertical", [](CanvasRelayoutTest& t) { t.layout->Vertical = true; }},
    {"LaidOutChildResized", [](CanvasRelayoutTest& t) { t.items[1]->SizeDelta = {200, 100}; }},
    {"LaidOutChildDeactivated", [](CanvasRelayoutTest& t) { t.items[0]->GetGameObject().SetActive(false); }},
    {"ScreenResized", [](CanvasRelayoutTest&) { Screen::SetResolution(600, 960); }},
    {"ReferenceResolution", [](CanvasRelayoutTest& t) { t.canvas->ReferenceResolution = {2160, 1920}; }},
    {"GroupAddedToTheCanvas", [](CanvasRelayoutTest& t) { t.canvas->GetGameObject().AddComponent<UI::CanvasGroup>().Alpha = 0.5f; }},
    {"NewObjectDeepDown", [](CanvasRelayoutTest& t) { t.AddImage("New", &t.leaf->GetTransform(), {5, 5, 10, 10}); }},
    {"GraphicAddedToAPlainRectangle", [](CanvasRelayoutTest& t) { t.inner->GetGameObject().AddComponent<UI::Image>(); }},
    {"MaskAdded", [](CanvasRelayoutTest& t) { t.inner->GetGameObject().AddComponent<UI::RectMask>(); }},
    {"ObjectDestroyed", [](CanvasRelayoutTest& t) { t.world.DestroyImmediate(t.items[2]->GetGameObject()); }},
    {"MovedToAnotherParent", [](CanvasRelayoutTest& t) { t.leaf->GetTransform().SetParent(&t.row->GetTransform(), false); }},
    {"SiblingOrder", [](CanvasRelayoutTest& t) { t.items[0]->GetTransform().SetAsLastSibling(); }},
    {"DrawingOrderBySiblingIndex", [](CanvasRelayoutTest& t) { t.frame->GetTransform().SetSiblingIndex(0); }},
    {"GraphicEnabledDeepDown", [](CanvasRelayoutTest& t) { t.dim->GetGameObject().GetComponent<UI::Image>()->SetEnabled(true); }},
    {"DestroyedAndReplacedAtOnce",
     [](CanvasRelayoutTest& t) {
         // Row has as many children as before and the new one has the old name, so neither a count
         // nor a name gives the swap away. The new width of 140 instead of 120 shows it in the
         // result.
         t.world.DestroyImmediate(t.items[2]->GetGameObject());
         // Replaces the pointer to the object just destroyed.
         t.items[2] = &t.AddImage("C", &t.row->GetTransform(), {0, 0, 140, 100});
     }},
    {"ImageReplacedByAnotherOnTheSameObject",
     [](CanvasRelayoutTest& t) {
         t.world.DestroyImmediate(*t.leaf->GetGameObject().GetComponent<UI::Image>());
         // Leaf has one image before and after. The new one is disabled so that the drawing list
         // is sure to differ, even if the new image were given the address of the old one.
         t.leaf->GetGameObject().AddComponent<UI::Image>().SetEnabled(false);
     }},
    {"TwoChangesApart",
     [](CanvasRelayoutTest& t) {
         // Three changes in separate places, on a leaf, on a laid out child and on the group above
         // both, to be covered by one pass.
         t.leaf->SizeDelta = {240, 150};
         t.items[0]->SizeDelta = {150, 100};
         t.group->Alpha = 0.5f;
     }},
    {"LaidOutChildAndARectangleFarBelowIt",
     [](CanvasRelayoutTest& t) {
         t.items[2]->SizeDelta = {90, 100};
         // Dim lies in another branch and several levels deeper than C. Its image is off, so this
         // part shows only in its rectangle and not in the drawing list.
         t.dim->AnchoredPosition = {8, 9};
     }},
    {"ARowAndItsLayoutAtOnce",
     [](CanvasRelayoutTest& t) {
         // The row, the rule it lays out by and one of its children change together, so placing
         // the children needs all three new values.
         t.row->SizeDelta = {700, 140};
         t.layout->Spacing = 4;
         t.items[0]->SizeDelta = {60, 100};
     }},
    {"AParentAndItsChildAtOnce",
     [](CanvasRelayoutTest& t) {
         // The child is written before its parent, so the order of writing does not match the
         // order from parent to child in which scales are passed down.
         t.leaf->SizeDelta = {210, 150};
         t.inner->Scale = {0.75f, 0.75f};
     }},
    {"TheGroupAndEveryRectangleBelowIt",
     [](CanvasRelayoutTest& t) {
         // Changes at several depths in both branches, with the group on Panel above them all.
         t.dim->SizeDelta = {50, 50};
         t.items[1]->AnchoredPosition = {1, 1};
         t.frame->SetOffsetMin({50, 40});
         t.group->Interactable = false;
     }},
    {"GraphicDestroyedDeepDown",
     [](CanvasRelayoutTest& t) { t.world.DestroyImmediate(*t.leaf->GetGameObject().GetComponent<UI::Image>()); }},
    {"MovedInFromAnotherTree",
     [](CanvasRelayoutTest& t) {
         // The object is complete before it comes under the canvas, so nothing is left to be
         // written afterwards: the move itself has to be noticed.
         GameObject& go = t.world.CreateGameObject("Stray");
         auto& rt = go.AddComponent<UI::RectTransform>();
         rt.SizeDelta = {30, 30};
         go.AddComponent<UI::Image>();
         go.GetTransform().SetParent(&t.inner->GetTransform(), false);
     }},
    {"MovedOutToTheSceneRoot", [](CanvasRelayoutTest& t) { t.leaf->GetTransform().SetParent(nullptr, false); }},
    {"DeepChildDeactivatedAndAnotherActivated",
     [](CanvasRelayoutTest& t) {
         // One object goes and another comes, so the number of active objects stays the same.
         t.dim->GetGameObject().SetActive(false);
         t.hidden->GetGameObject().SetActive(true);
     }},
};

// Names each test after its change instead of its index, so a failing case can be found and run by
// name.
INSTANTIATE_TEST_SUITE_P(EachChange, CanvasChangeTest, testing::ValuesIn(Changes),
                         [](const testing::TestParamInfo<Change>& info) { return std::string(info.param.Name); });

// Objects made, destroyed, moved, activated or changed in another tree, as a fight makes and
// destroys bullets and effects every frame: the canvas neither lays out again nor walks its tree
// to find out.
TEST_F(CanvasRelayoutTest, ChangesInAnotherTreeNeitherLayOutAgainNorWalkTheTree) {
    GameObject& elsewhere = world.CreateGameObject("Elsewhere");
    GameObject& child = world.CreateGameObject("Child", &elsewhere.GetTransform());
    auto& image = child.AddComponent<UI::Image>();
    // A sibling, so that moving the child to the last place really reorders something.
    world.CreateGameObject("Second", &elsewhere.GetTransform());
    struct Case {
        const char* Name;
        // These need the objects made above, so they are functions that capture, unlike the plain
        // pointers in Change.
        std::function<void()> Apply;
    };
    // The cases run in this order on the same objects and build on each other: the child is
    // deactivated before it is activated, and its group is added before it is destroyed. It is
    // moved to the root before its old tree goes, so it outlives that tree.
    const Case cases[] = {
        {"a root object made", [&] { world.CreateGameObject("Bullet"); }},
        {"a root object destroyed", [&] { world.DestroyImmediate(world.CreateGameObject("Spark")); }},
        {"a child made elsewhere", [&] { world.CreateGameObject("Effect", &child.GetTransform()); }},
        {"a child deactivated elsewhere", [&] { child.SetActive(false); }},
        {"a child activated elsewhere", [&] { child.SetActive(true); }},
        {"a behaviour disabled elsewhere", [&] { image.SetEnabled(false); }},
        {"a component added elsewhere", [&] { child.AddComponent<UI::CanvasGroup>(); }},
        {"a component destroyed elsewhere", [&] { world.DestroyImmediate(*child.GetComponent<UI::CanvasGroup>()); }},
        {"children reordered elsewhere", [&] { child.GetTransform().SetAsLastSibling(); }},
        {"moved between other trees", [&] { child.GetTransform().SetParent(nullptr); }},
        {"a tree destroyed elsewhere", [&] { world.DestroyImmediate(elsewhere); }},
    };
    // Passes count layouts and walks count searches of the tree. Both are held to this one reading
    // throughout, as no case may add to either.
    const uint64_t passes = canvas->LayoutPasses(), walks = canvas->TreeWalks();
    const std::vector<double> before = Result();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        c.Apply();
        // Rebuilding after each case ties a rise in either count to the case named in the trace.
        canvas->Rebuild();
        EXPECT_EQ(canvas->LayoutPasses(), passes);
        EXPECT_EQ(canvas->TreeWalks(), walks);
    }
    EXPECT_EQ(Result(), before);
    // And a value below it still counts, as does a change of shape there.
    leaf->SizeDelta.x += 10;
    // Proves that the canvas has not simply stopped checking: a changed value below it still
    // brings a pass.
    canvas->Rebuild();
    EXPECT_EQ(canvas->LayoutPasses(), passes + 1);
    world.CreateGameObject("Marker", &leaf->GetTransform());
    canvas->Rebuild();
    // One walk for both changes together, so the resized leaf was found without walking and only
    // the new object required it.
    EXPECT_EQ(canvas->TreeWalks(), walks + 1);
}

// A canvas below another is laid out by itself; what changes below it is still below the outer
// one, which checks again (and finds its own part as it was).
TEST_F(CanvasRelayoutTest, AChangeBelowANestedCanvasReachesBothCanvases) {
    UI::RectTransform& sub = AddRect("Sub", &frame->GetTransform(), {0, 0, 200, 200});
    auto& nested = sub.GetGameObject().AddComponent<UI::Canvas>();
    UI::RectTransform& deep = AddImage("Deep", &sub.GetTransform(), {0, 0, 50, 50});
    // Both canvases take in the new objects before the counts are read, so that what follows is
    // due to the deactivation alone.
    canvas->Rebuild();
    nested.Rebuild();
    const uint64_t outerPasses = canvas->LayoutPasses(), outerWalks = canvas->TreeWalks();
    const uint64_t innerPasses = nested.LayoutPasses();
    // A change of shape below both canvases, made to the only graphic the nested one draws.
    deep.GetGameObject().SetActive(false);
    canvas->Rebuild();
    nested.Rebuild();
    // The outer canvas walks because something below it changed, but ends without a pass since
    // nothing it lays out itself is different.
    EXPECT_EQ(canvas->TreeWalks(), outerWalks + 1);
    EXPECT_EQ(canvas->LayoutPasses(), outerPasses) << "the outer canvas stops at the nested one";
    EXPECT_EQ(nested.LayoutPasses(), innerPasses + 1);
    EXPECT_TRUE(nested.Graphics().empty());
}

TEST_F(CanvasRelayoutTest, ACanvasLaidOutWhileItsObjectIsInactiveStillFollowsChanges) {
    canvas->GetGameObject().SetActive(false);
    // A rebuild is asked for directly while the object is inactive. It must not leave the canvas
    // believing that later changes have been seen.
    canvas->Rebuild();
    const float was = leaf->ScreenRect().width;
    leaf->SizeDelta.x *= 2;
    canvas->Rebuild();
    // Leaf is not stretched, so doubling its size from 200 to 400 doubles its width on the screen
    // too.
    EXPECT_FLOAT_EQ(leaf->ScreenRect().width, 2 * was);
}

// Counts the notices that its rectangle changed size.
class SizeWatcher : public UI::UIBehaviour {
public:
    // Counts the calls only; the tests look at differences, not at the total.
    int Notices = 0;
    void OnRectTransformDimensionsChange() override { ++Notices; }
};

TEST_F(CanvasRelayoutTest, ANestedRectangleHearsOfItsParentsResizeOnceAndOfQuietFramesNever) {
    auto& watcher = inner->GetGameObject().AddComponent<SizeWatcher>();
    canvas->Rebuild();
    // Joining the tree may bring notices of its own, so the count after the first rebuild is the
    // base for the rest.
    const int first = watcher.Notices;
    for (int i = 0; i < 3; ++i)
        canvas->Rebuild();
    EXPECT_EQ(watcher.Notices, first);
    // Moves only Frame's edge, from 40 to 60. Inner is stretched inside it and becomes 20 narrower
    // without being written to.
    frame->SetOffsetMin({60, 40});
    canvas->Rebuild();
    // The second rebuild finds nothing new and must not repeat the notice, so the total rises by
    // exactly one.
    canvas->Rebuild();
    EXPECT_EQ(watcher.Notices, first + 1);
}

TEST_F(CanvasRelayoutTest, QuietFramesLayNothingOutAndAMovedButtonTakesTheTapWhereItIsNow) {
    int clicks = 0;
    UI::Button& button = AddButton("Button", {20, 20, 100, 80}, &inner->GetTransform());
    button.OnClick.AddListener([&clicks] { ++clicks; });
    // Lets the new button be laid out before the count of passes is read.
    Frame();
    const uint64_t passes = canvas->LayoutPasses();
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_EQ(canvas->LayoutPasses(), passes);
    UI::RectTransform& rt = *button.Rect();
    // The old centre, taken before the move. The button is 100 wide and moves by 300, so this
    // point ends up outside it.
    const Vector2 was = rt.ScreenRect().center();
    rt.AnchoredPosition += Vector2(300, 0);
    // No rebuild or frame is asked for between the move and the tap, so the tap itself has to meet
    // the button's new place.
    Tap(was);
    EXPECT_EQ(clicks, 0);
    // Reads the rectangle again after the first tap, so that it aims at the place laid out since
    // the move.
    Tap(rt.ScreenRect().center());
    EXPECT_EQ(clicks, 1);
    // Makes sure the rectangle really moved, so that the two taps were at different points.
    EXPECT_GT(rt.ScreenRect().center().x, was.x);
}

} // namespace
