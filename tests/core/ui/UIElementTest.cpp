/*
 * UI elements and frames are shown and hidden, at once or through animations, while the world is
 * stepped, and the tests check state, touch blocking and the order of notifications. Probe classes
 * write those notifications into one shared log, so the order between several elements can be
 * compared. Later fixtures build on the basic one: one adds a frame manager with a hand-made frame
 * list, another adds real clips to see what an interrupted animation leaves behind. The animations
 * last a second, so the runs stop just before or just after that.
 */
#include "core/ui/FrameUIManager.h"
#include "core/ui/UIElement.h"
#include "core/ui/UIFrame.h"

#include "engine/animation/AnimationLibrary.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/animation/Animator.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/log/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UITypes.h"
#include "engine/world/World.h"
#include "tests/support/Probe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Tovarin::Core;

namespace {

// Counts its notifications and its OnInit.
class ProbeElement : public UIElement {
public:
    // May stay null: a test that builds its element by hand does not set it, and Note then records
    // nothing.
    std::vector<std::string>* Log = nullptr;
    int Inits = 0;
    // Called while the object is inactive, so the settings are in place when it starts. With self
    // false the element does not initialise itself and waits for a call to Init.
    void Configure(bool shownOnStart, bool isAnimated, bool self = true) {
        isShownOnStart = shownOnStart;
        animated = isAnimated;
        selfInit = self;
    }
    void Listen() {
        OnShow.AddListener(Listener<>::Bind<&ProbeElement::Shown>(this));
        OnHide.AddListener(Listener<>::Bind<&ProbeElement::Hidden>(this));
    }
    void Shown() { Note("show"); }
    void Hidden() { Note("hide"); }
    void Note(const char* what) {
        if (Log)
            Log->push_back(Name() + ":" + what);
    }

protected:
    void OnInit() override { ++Inits; }
};

class ProbeFrame : public UIFrame {
public:
    // Unlike in ProbeElement there is no null check behind this, so it must be set before the
    // frame is listened to and shown.
    std::vector<std::string>* Log = nullptr;
    void Configure(bool shownOnStart, bool isAnimated) {
        isShownOnStart = shownOnStart;
        animated = isAnimated;
    }
    // Replaces the whole list of children that follow this frame's notifications.
    void SetChildren(std::vector<Engine::Handle<UIElement>> list) { childElements = std::move(list); }
    void Listen() {
        OnShow.AddListener(Listener<>::Bind<&ProbeFrame::Shown>(this));
        OnHide.AddListener(Listener<>::Bind<&ProbeFrame::Hidden>(this));
    }
    void Shown() { Log->push_back(Name() + ":show"); }
    void Hidden() { Log->push_back(Name() + ":hide"); }
};

class UIElementTest : public testing::Test {
protected:
    // The animators have no controller: their "unknown state" errors are kept out of the output.
    Engine::LogCapture quiet;

    // The group, the animator and the settings are added while the object is inactive, so
    // activation finds them complete. Listen comes after activation, which puts the probe's
    // listeners behind those the element registered while starting; the frame test depends on that
    // order. An animator is added only for animated elements.
    template <class T = ProbeElement>
    T& Make(const char* name, bool shownOnStart, bool animated, Engine::Transform* parent = nullptr) {
        Engine::GameObject& go = world.CreateGameObject(name, parent);
        go.SetActive(false);
        go.AddComponent<Engine::UI::CanvasGroup>();
        if (animated)
            go.AddComponent<Engine::Animator>();
        T& e = go.template AddComponent<T>();
        e.Configure(shownOnStart, animated);
        e.Log = &log;
        go.SetActive(true);
        e.Listen();
        return e;
    }
    // The small margin absorbs the rounding in the summed float, which could otherwise add a step:
    // Run(0.9f) makes 18 steps of 0.05 s and Run(0.2f) makes 4.
    void Run(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += 0.05f)
            world.Step(0.05f);
    }

    Engine::World world;
    std::vector<std::string> log;
};

TEST_F(UIElementTest, AnimatedShowNotifiesAtOnceAndTakesTouchesAfterItsDuration) {
    ProbeElement& e = Make("E", false, true);
    EXPECT_TRUE(log.empty()) << "hidden on start raises nothing";
    e.Show();
    EXPECT_TRUE(e.IsShown());
    EXPECT_TRUE(e.IsShowing());
    EXPECT_EQ(log, (std::vector<std::string>{"E:show"}));
    // The group is fully opaque from the first moment; touches alone wait for the end of the show.
    EXPECT_FLOAT_EQ(e.Group()->Alpha, 1);
    EXPECT_FALSE(e.BlockRaycasts());
    // 0.9 s falls short of the one-second show, and the further 0.2 s below takes it past the end.
    Run(0.9f);
    EXPECT_FALSE(e.BlockRaycasts());
    Run(0.2f);
    EXPECT_TRUE(e.BlockRaycasts());
    EXPECT_FALSE(e.IsShowing());
}

TEST_F(UIElementTest, AnimatedHideNotifiesOnlyAtItsEnd) {
    ProbeElement& e = Make("E", true, true);
    log.clear();
    e.Hide();
    // A hiding element still counts as shown until its animation ends; IsHiding is what tells the
    // two states apart.
    EXPECT_TRUE(e.IsShown());
    EXPECT_TRUE(e.IsHiding());
    Run(0.9f);
    EXPECT_TRUE(log.empty());
    Run(0.2f);
    EXPECT_EQ(log, (std::vector<std::string>{"E:hide"}));
    EXPECT_FALSE(e.IsShown());
    EXPECT_FLOAT_EQ(e.Group()->Alpha, 0);
}

TEST_F(UIElementTest, InterruptionsFollowFromStoppingTheRunningAnimation) {
    ProbeElement& e = Make("E", true, true);
    log.clear();
    // Show half-way through a hide: neither notification, ever.
    e.Hide();
    Run(0.5f);
    e.Show();
    // Long enough for the interrupted hide to have ended, so a hide that was not really stopped
    // would show up as "E:hide".
    Run(2);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(e.IsShown());

    // Hide half-way through a show: the show was told at its start, the hide at its end.
    e.HideImmidiate();
    // Drops the notification of the immediate hide, leaving the log to the show and hide that
    // follow.
    log.clear();
    e.Show();
    Run(0.5f);
    e.Hide();
    EXPECT_EQ(log, (std::vector<std::string>{"E:show"}));
    // The hide runs for its own full second from the moment it was called; the half second of show
    // before it does not shorten it.
    Run(1.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"E:show", "E:hide"}));
}

TEST_F(UIElementTest, SetShownAgainReappliesTheGroupAndRaisesNothing) {
    ProbeElement& e = Make("E", false, false);
    // The group is disturbed by hand while the element is hidden. SetShown(false) changes no
    // state, so nothing is raised, yet it has to write the hidden values again.
    e.Group()->Alpha = 0.5f;
    e.Group()->BlocksRaycasts = true;
    e.SetShown(false);
    EXPECT_FLOAT_EQ(e.Group()->Alpha, 0);
    EXPECT_FALSE(e.Group()->BlocksRaycasts);
    EXPECT_TRUE(log.empty());
    // Not animated: showing twice changes nothing the second time.
    e.Show();
    e.Show();
    EXPECT_EQ(log, (std::vector<std::string>{"E:show"}));
}

TEST_F(UIElementTest, InitRunsOnInitOnce) {
    // Built by hand because Make leaves self-initialisation on, and here the element has to wait
    // for Init.
    Engine::GameObject& go = world.CreateGameObject("E");
    go.SetActive(false);
    ProbeElement& e = go.AddComponent<ProbeElement>();
    e.Configure(true, false, false);
    go.SetActive(true);
    EXPECT_EQ(e.Inits, 0) << "waits for its owner";
    e.Init();
    e.Init();
    EXPECT_EQ(e.Inits, 1);
}

TEST_F(UIElementTest, AFramesChildrenFollowItsNotifications) {
    ProbeFrame& frame = Make<ProbeFrame>("F", false, true);
    ProbeElement& child = Make("C", false, false, &frame.GetTransform());
    // The child follows the frame because it is in this list.
    frame.SetChildren({Engine::Handle<UIElement>(&child)});
    frame.Show();
    // The frame's own listener (registered at its creation) shows the children first.
    EXPECT_EQ(log, (std::vector<std::string>{"C:show", "F:show"})) << "children show at the start of the show";
    Run(1.1f);
    log.clear();
    frame.Hide();
    Run(0.5f);
    EXPECT_TRUE(log.empty()) << "children wait for the end of the frame's hide";
    // Together with the 0.5 s above this makes 1.1 s, past the end of the frame's hide. The child
    // is not animated, so it hides within that same notification, before the probe's listener
    // writes "F:hide".
    Run(0.6f);
    EXPECT_EQ(log, (std::vector<std::string>{"C:hide", "F:hide"}));
}

TEST_F(UIElementTest, AFrameInitialisesItsActiveElementsOnce) {
    Engine::GameObject& root = world.CreateGameObject("Frame");
    root.SetActive(false);
    Engine::GameObject& a = world.CreateGameObject("A", &root.GetTransform());
    ProbeElement& waiting = a.AddComponent<ProbeElement>();
    waiting.Configure(true, false, false);
    Engine::GameObject& b = world.CreateGameObject("B", &root.GetTransform());
    // B is inactive in its own right, while A is inactive only through its parent. Activating the
    // root therefore wakes A and leaves B asleep.
    b.SetActive(false);
    ProbeElement& inactive = b.AddComponent<ProbeElement>();
    inactive.Configure(true, false, false);
    // Added last and under an inactive root, so the children are in place when the frame starts.
    // No child list is set here: the frame finds the elements to initialise in its hierarchy.
    root.AddComponent<UIFrame>();
    root.SetActive(true);
    EXPECT_EQ(waiting.Inits, 1);
    EXPECT_EQ(inactive.Inits, 0) << "inactive children are not initialised";
}

// Three frames: two of one class and one of another, built by hand as the manager's list.
class FrameManagerTest : public UIElementTest {
protected:
    // The frame list is static, and it is assigned after the manager exists, so it replaces
    // whatever the manager put there on starting. Clearing the log afterwards leaves only what the
    // test itself causes.
    FrameManagerTest() {
        managerObject = &world.CreateGameObject("Manager");
        manager = &managerObject->AddComponent<FrameUIManager>();
        a = &Make<ProbeFrame>("A", true, false);
        b = &Make<OtherFrame>("B", false, false);
        auto& frames = FrameUIManager::SpawnedFrames();
        frames = {Engine::Handle<UIFrame>(a), Engine::Handle<UIFrame>(b)};
        log.clear();
    }
    // The static list would carry its handles into the next test. This runs before the base
    // fixture destroys the world, so the frames still exist while the list is cleared.
    ~FrameManagerTest() override { FrameUIManager::SpawnedFrames().clear(); }
    // Adds nothing to ProbeFrame; it exists to be a different type, since the manager looks frames
    // up by class.
    class OtherFrame : public ProbeFrame {};

    Engine::GameObject* managerObject = nullptr;
    FrameUIManager* manager = nullptr;
    ProbeFrame* a = nullptr;
    ProbeFrame* b = nullptr;
};

TEST_F(FrameManagerTest, ShowFrameHidesAndBlocksTheOthersUntilItIsHidden) {
    // Called without arguments, ShowFrame hides the other shown frames and then shows the
    // requested one. Neither frame is animated, so both notifications arrive inside the call, in
    // that order.
    EXPECT_EQ(manager->ShowFrame<OtherFrame>(), b);
    EXPECT_EQ(log, (std::vector<std::string>{"A:hide", "B:show"}));
    // A second frame shown without hiding: blocked until B hides.
    a->ShowImmidiate();
    manager->BlockAll();
    EXPECT_FALSE(a->BlockRaycasts());
    manager->HideFrame<OtherFrame>();
    EXPECT_TRUE(a->BlockRaycasts()) << "B's hide gave touch back to every shown frame";
    EXPECT_EQ(manager->HideFrame<OtherFrame>(), b) << "hiding a hidden frame still returns it";
}

TEST_F(FrameManagerTest, WithoutFlagsOnlyTheRequestedFrameChanges) {
    // With both flags false the other frame is neither hidden nor blocked, so two frames are shown
    // and A keeps taking touches.
    manager->ShowFrame<OtherFrame>(false, false);
    EXPECT_TRUE(a->IsShown());
    EXPECT_TRUE(a->BlockRaycasts());
    EXPECT_TRUE(b->IsShown());
}

TEST_F(FrameManagerTest, AMissingClassIsLoggedAndNothingChanges) {
    FrameUIManager::SpawnedFrames().clear();
    EXPECT_EQ(manager->ShowFrame<ProbeFrame>(), nullptr);
    // The message is checked in two parts, which leaves open how the class name is qualified
    // between them.
    EXPECT_TRUE(quiet.Contains(Engine::LogLevel::Error, "No frame of type: "));
    EXPECT_TRUE(quiet.Contains(Engine::LogLevel::Error, "ProbeFrame"));
    EXPECT_TRUE(a->IsShown());
}

} // namespace

namespace {

// A second class for the lookup by type. It is also a ProbeFrame through its base, and it stands
// after Start in the list below.
class SecondFrame : public ProbeFrame {};

TEST_F(UIElementTest, AnimatedFramesUnderTheManagerHideUnseenAndTakeTouchBackAtTheEnd) {
    FrameUIManager& manager = world.CreateGameObject("Manager").AddComponent<FrameUIManager>();
    // This also relies on earlier tests having cleared the static list.
    EXPECT_TRUE(FrameUIManager::SpawnedFrames().empty()) << "no templates, no frames";
    EXPECT_EQ(manager.GetFrame<ProbeFrame>(), nullptr);
    EXPECT_TRUE(quiet.Contains(Engine::LogLevel::Error, "No frame of type: "));

    ProbeFrame& start = Make<ProbeFrame>("Start", true, true);
    SecondFrame& next = Make<SecondFrame>("Next", false, true);
    FrameUIManager::SpawnedFrames() = {Engine::Handle<UIFrame>(&start), Engine::Handle<UIFrame>(&next)};
    log.clear();
    // The frame being left begins its hide and stops taking touches at once; the one asked for
    // shows, told at the start of its show.
    EXPECT_EQ(manager.ShowFrame<SecondFrame>(true, true), &next);
    EXPECT_TRUE(start.IsHiding());
    EXPECT_FALSE(start.BlockRaycasts());
    EXPECT_TRUE(next.IsShowing());
    // Start was asked to hide first, but its animated hide is told at its end, so Next's show
    // comes first in the log. Without animation the order is the other way round.
    EXPECT_EQ(log, (std::vector<std::string>{"Next:show"}));
    Run(1.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"Next:show", "Start:hide"}));
    EXPECT_TRUE(next.BlockRaycasts());

    // Hiding all: the hidden frame plays its hide again and tells nothing.
    manager.HideAll();
    EXPECT_TRUE(start.IsHiding());
    // Both hides have ended by now, but Start was hidden already, so only Next adds an entry.
    Run(1.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"Next:show", "Start:hide", "Next:hide"}));
    EXPECT_FALSE(start.IsShown());
    // HideFrame differs from HideAll here: it does not play the hide of a hidden frame again, as
    // the next check confirms.
    EXPECT_EQ(manager.HideFrame<ProbeFrame>(), &start) << "a hidden frame is left alone and returned";
    EXPECT_FALSE(start.IsHiding());
    // This test uses the plain fixture, whose destructor does not touch the static list, so it
    // clears the list itself.
    FrameUIManager::SpawnedFrames().clear();
}

// An element whose show and hide clips fade and scale its body, as the game's panels do.
class ClipElementTest : public UIElementTest {
protected:
    // The types, clips and controller are registered before the panel is built, and the panel is
    // activated last. The clips animate the child Body, while the element sets the group on the
    // panel itself, so the two alphas can be checked apart.
    ClipElementTest() {
        Engine::UI::RegisterUITypes(); // the clips' UIScale and UIAlpha
        world.SetAssets(&assets);
        Engine::AnimationLibrary& library = Engine::AnimationLibrary::Of(assets);
        // The end values differ from the start values of the other clip: a finished show leaves
        // scale 1 and a finished hide 0.8, while a show starts at 0.5. The scale thus tells which
        // clip's end was applied.
        EXPECT_TRUE(library.AddClip("Pop", R"({"Length": 1, "Curves": [
            {"Path": "Body", "Property": "UIScale.x", "Keys": [[0, 0.5], [1, 1]]},
            {"Path": "Body", "Property": "UIAlpha.a", "Keys": [[0, 0], [1, 1]]}]})"));
        EXPECT_TRUE(library.AddClip("Fade", R"({"Length": 1, "Curves": [
            {"Path": "Body", "Property": "UIScale.x", "Keys": [[0, 1], [1, 0.8]]},
            {"Path": "Body", "Property": "UIAlpha.a", "Keys": [[0, 1], [1, 0]]}]})"));
        // The fixture never passes these state names to the element, so they must match the ones
        // it plays. Rest has no clip.
        EXPECT_TRUE(library.AddController("Panel", R"({"Layers": [{"Name": "Base", "DefaultState": "Rest",
            "States": [{"Name": "Rest"}, {"Name": "Showing", "Clip": "Pop"}, {"Name": "Hiding", "Clip": "Fade"}]}]})"));
        Engine::GameObject& go = world.CreateGameObject("Panel");
        go.SetActive(false);
        go.AddComponent<Engine::UI::RectTransform>();
        go.AddComponent<Engine::UI::CanvasGroup>();
        go.AddComponent<Engine::Animator>().Controller = "Panel";
        Engine::GameObject& body = world.CreateGameObject("Body", &go.GetTransform());
        bodyRect = &body.AddComponent<Engine::UI::RectTransform>();
        bodyGroup = &body.AddComponent<Engine::UI::CanvasGroup>();
        panel = &go.AddComponent<ProbeElement>();
        panel->Configure(true, true);
        panel->Log = &log;
        go.SetActive(true);
        panel->Listen();
    }

    Engine::AssetDatabase assets{Engine::Testing::EmptyAssetFolder()};
    Engine::AnimationSystem animation{world};
    ProbeElement* panel = nullptr;
    Engine::UI::RectTransform* bodyRect = nullptr;
    Engine::UI::CanvasGroup* bodyGroup = nullptr;
};

TEST_F(ClipElementTest, AnImmediateShowOrHideCutsTheRunningClipAndTakesItsFinalStateForGood) {
    // The clips and the element's waits last a second.
    using Log = std::vector<std::string>;
    // Each row cuts one clip at a given moment. At 0.95 s the hide has not ended, so showing again
    // tells nothing; at 1.2 s it has, so both the hide and the new show are told.
    const struct {
        const char* Name;
        bool StartShown; // the state before the clip
        bool IsShowClip; // the clip cut short
        float Played;    // seconds of it played
        bool Show;       // ShowImmidiate, else HideImmidiate
        Log Told;        // the notifications from the clip's start on
    } cases[] = {
        {"shown during a hide", true, false, 0.3f, true, {}},
        {"shown at the very end of a hide", true, false, 0.95f, true, {}},
        {"shown after a finished hide", true, false, 1.2f, true, {"Panel:hide", "Panel:show"}},
        {"hidden during a hide", true, false, 0.3f, false, {"Panel:hide"}},
        {"shown during a show", false, true, 0.3f, true, {"Panel:show"}},
        {"hidden during a show", false, true, 0.3f, false, {"Panel:show", "Panel:hide"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // One panel serves all rows, so each first forces its starting state, whatever the row
        // before left. The clear then drops the notification this may raise.
        c.StartShown ? panel->ShowImmidiate() : panel->HideImmidiate();
        log.clear();
        c.IsShowClip ? panel->Show() : panel->Hide();
        Run(c.Played);
        c.Show ? panel->ShowImmidiate() : panel->HideImmidiate();
        // The same checks run right after the cut and again after another second, when a clip or
        // wait that was merely hidden from view would have made itself known.
        for (const char* when : {"at once", "a second later"}) {
            SCOPED_TRACE(when);
            EXPECT_FALSE(panel->IsShowing());
            EXPECT_FALSE(panel->IsHiding());
            EXPECT_EQ(panel->IsShown(), c.Show);
            EXPECT_FLOAT_EQ(panel->Group()->Alpha, c.Show ? 1.0f : 0.0f);
            EXPECT_EQ(panel->BlockRaycasts(), c.Show);
            // What the player sees of it: the body as the clip of the state taken leaves it.
            EXPECT_FLOAT_EQ(bodyGroup->Alpha, c.Show ? 1.0f : 0.0f);
            // For a hide that cuts a show the scale must be 0.8, the last key of Fade, although
            // Fade never played. Just stopping Pop would leave a value from its own 0.5 to 1
            // range.
            EXPECT_FLOAT_EQ(bodyRect->Scale.x, c.Show ? 1.0f : 0.8f);
            Run(1.0f); // the clip cut short never comes back to change it
        }
        // Compared after the repeated checks, two seconds past the cut, so a late notification
        // from the interrupted clip would fail here.
        EXPECT_EQ(log, c.Told);
    }
}

} // namespace
