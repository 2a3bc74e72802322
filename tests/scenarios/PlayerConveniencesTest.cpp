// The player's conveniences played the way a player plays them, headless, with taps at the places
// the UI layout gives: the first-run hint until the first win, the pause overlay (Escape, going to
// the background, a scripted pause) that stops game time until a tap, the settings screen's volumes
// that outlive the run, the reset of the progress that asks first, and the feel of a blow (a
// hit-stop and a camera shake when a part comes off, slow motion when the boss dies).
#include "ScenarioSupport.h"

#include "app/Application.h"
#include "app/CommandLine.h"
#include "app/ScriptedInput.h"
#include "engine/animation/Animator.h"
#include "engine/render/Camera.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/world/World.h"
#include "game/audio/GameAudioPlayer.h"
#include "game/boss/BossMain.h"
#include "game/boss/BossPartsHandler.h"
#include "game/flow/Level.h"
#include "game/flow/LevelManager.h"
#include "game/flow/SignalBus.h"
#include "game/player/StickmanMain.h"
#include "game/ui/UIFirstRunHint.h"
#include "game/ui/UIGameFrames.h"
#include "game/ui/UIPauseFrame.h"
#include "game/ui/UISettingsFrame.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Tovarin::Quellbrand;
using Engine::Vector2;

namespace {

// Steps an Application inside the test process, one frame per Step, and feeds it input through a
// script that the helpers extend as the test goes along. The save folder is fresh for each test
// but shared by the runs within it, so Quit followed by Start acts as a restart of the game on the
// same device.
class PlayerConveniencesTest : public testing::Test {
protected:
    void SetUp() override { dir = Scenario::FreshFolder("conveniences"); }
    // Call Quit before a second Start: the new application is built before the assignment would
    // destroy an old one, and both would use the same folder. Each run gets a numbered trace,
    // trace0.jsonl for the first, so a restart does not overwrite the earlier one.
    void Start(bool autoReady = false) {
        App::Options o;
        o.Headless = true;
        o.Seed = 1;
        o.AutoReady = autoReady;
        o.DataDir = dir.string();
        o.TraceFile = (dir / ("trace" + std::to_string(runs++) + ".jsonl")).string();
        app = std::make_unique<App::Application>(o);
        ASSERT_TRUE(app->Initialize());
        script = std::make_unique<App::ScriptedInput>();
        app->SetInputSource(script.get());
    }
    // Ends the run the way a player closing the game does.
    void Quit() {
        app->Quit();
        app.reset();
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i)
            app->Step();
    }
    Engine::World& World() { return app->World(); }
    int64_t Frame() { return World().GetClock().FrameCount; }
    double GameTime() { return World().GetClock().Now; }
    // Events are set for frames still to come, since the current one has been played. From frame
    // 20, the finger goes down at 21 and up at 22, and the third step ends at 23, leaving a frame
    // for the game to react before the test looks.
    void TapAt(Vector2 p) {
        script->Add({Frame() + 1, App::ScriptedInput::Kind::PointerDown, p, Engine::KeyCode::None});
        script->Add({Frame() + 2, App::ScriptedInput::Kind::PointerUp, p, Engine::KeyCode::None});
        Run(3);
    }
    void Tap(Engine::Component* c) { TapAt(CentreOf(c)); }
    // One step plays the key and one more lets its effect show, so a press moves the run on by two
    // frames.
    void Press(Engine::KeyCode key) {
        script->Add({Frame() + 1, App::ScriptedInput::Kind::Key, {0, 0}, key});
        Run(2);
    }
    // The layout is brought up to date first, because a screen that has just opened may not have
    // been laid out yet. A missing component or transform fails the test but gives an empty
    // rectangle, so the test goes on to its next check without a crash.
    Engine::Rect RectOf(Engine::Component* c) {
        Engine::UI::EventSystem::LayoutAll(World());
        Engine::UI::RectTransform* rt = c ? c->GetComponent<Engine::UI::RectTransform>() : nullptr;
        EXPECT_NE(rt, nullptr);
        return rt ? rt->ScreenRect() : Engine::Rect{};
    }
    Vector2 CentreOf(Engine::Component* c) { return RectOf(c).center(); }
    // A failed search is recorded but does not stop the test, as EXPECT does not return; a caller
    // that uses the pointer afterwards has to be ready for null.
    template <class T> T* Find() {
        T* found = World().FindObjectOfType<T>();
        EXPECT_NE(found, nullptr);
        return found;
    }
    UI::UISettingsFrame* Settings() { return Find<UI::UISettingsFrame>(); }
    UI::UIPauseFrame* Pause() { return Find<UI::UIPauseFrame>(); }
    // The settings button on a screen.
    template <class Screen> Engine::UI::Button* SettingsButtonOf() {
        Screen* screen = Find<Screen>();
        // The word template is needed here because the type of screen depends on the template
        // parameter; without it the compiler would read the angle bracket as a comparison.
        auto* opener = screen ? screen->GetGameObject().template GetComponentInChildren<UI::UISettingsButton>() : nullptr;
        EXPECT_NE(opener, nullptr);
        return opener ? opener->ClickButton.Get() : nullptr;
    }
    std::string LoadedLevel() {
        return SignalBus::CurrentLevel.Value() ? SignalBus::CurrentLevel.Value()->SceneName() : "";
    }
    // Opens the file afresh instead of asking the running game, so it shows what has reached the
    // disk by now, even before a quit.
    std::string Stored(const std::string& key) {
        Engine::KeyValueStore store(dir / "prefs.json");
        return store.GetString(key);
    }
    // A loaded level is not enough to tell a fight, since the level start screen already has one;
    // being pausable is what sets the two apart.
    bool IsInFight() { return SignalBus::Player.Value().Get() && LoadedLevel() != "" && Pause()->IsPausable(); }

    std::filesystem::path dir;
    int runs = 0;
    // The application keeps a plain pointer to this script. Members are destroyed in reverse
    // order, so declaring the script before the application keeps it alive until the application
    // has gone.
    std::unique_ptr<App::ScriptedInput> script;
    std::unique_ptr<App::Application> app;
};

// The same hint object is followed through a loss and a win, across the level loads between them.
// After the restart it has to be looked up again, because the old world went with the old
// application.
TEST_F(PlayerConveniencesTest, TheHintShowsUntilTheFirstWinAndStaysAwayAfterARestart) {
    Start(true);
    Run(30);
    UI::UIFirstRunHint* hint = Find<UI::UIFirstRunHint>();
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->IsShown());
    EXPECT_EQ(hint->GetComponent<Engine::UI::Text>()->Value, "Drag to run, release to shoot");
    // A lost fight leaves it.
    Run(70);
    ASSERT_TRUE(IsInFight());
    Press(Engine::KeyCode::L);
    // Long enough for the lost fight to play out and the level to be set up again; the 40 frames
    // further down then let auto-ready begin the next fight.
    Run(300);
    EXPECT_EQ(LoadedLevel(), "Level1");
    EXPECT_TRUE(hint->IsShown()) << "a loss is no win";
    // The first win takes it away for good.
    Run(40);
    ASSERT_TRUE(IsInFight());
    Press(Engine::KeyCode::W);
    Run(300);
    EXPECT_EQ(LoadedLevel(), "Level2");
    EXPECT_FALSE(hint->IsShown());
    Quit();
    EXPECT_EQ(Stored("FirstWin"), "true");

    // No auto-ready this time, so the run stays at the level start screen, where the hint would
    // show if the win had been forgotten.
    Start();
    Run(30);
    hint = Find<UI::UIFirstRunHint>();
    ASSERT_NE(hint, nullptr);
    EXPECT_FALSE(hint->IsShown()) << "after a restart too";
}

TEST_F(PlayerConveniencesTest, EscapeOrGoingToTheBackgroundPausesTheFightUntilATap) {
    Start(true);
    Run(20);
    Press(Engine::KeyCode::Escape);
    EXPECT_FALSE(Pause()->IsShown()) << "the level start screen has nothing to pause";
    Run(80);
    ASSERT_TRUE(IsInFight());

    struct Way {
        const char* Name;
        std::function<void()> Pause;
    };
    // Frame ranges in which the overlay was up, gathered here and checked against the trace once
    // the run has ended.
    std::vector<std::pair<int64_t, int64_t>> stillSpans;
    const Way ways[] = {
        {"Escape", [&] { Press(Engine::KeyCode::Escape); }},
        {"focus lost and back", [&] {
             // Each change of focus gets a frame of its own. Getting the focus back must not
             // resume the fight: the overlay has to be still up afterwards, waiting for the tap.
             app->Pause(true);
             Run(1);
             app->Pause(false);
             Run(1);
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.Name);
        way.Pause();
        ASSERT_TRUE(Pause()->IsShown());
        EXPECT_TRUE(Pause()->IsPaused());
        // Compared exactly further down, without a tolerance: two seconds' worth of frames must
        // not add even a rounding error to the game time.
        const double stoppedAt = GameTime();
        const int64_t from = Frame();
        Engine::Animator* stickman = SignalBus::Player.Value()->GetComponentInChildren<Engine::Animator>();
        ASSERT_NE(stickman, nullptr);
        const float pose = stickman->GetCurrentNormalizedTime();
        Run(120);
        EXPECT_EQ(GameTime(), stoppedAt) << "game time stands still";
        EXPECT_EQ(stickman->GetCurrentNormalizedTime(), pose) << "and so does the animation";
        // A tap on the overlay (away from its settings button) resumes.
        TapAt({270, 700});
        EXPECT_FALSE(Pause()->IsShown());
        EXPECT_FALSE(Pause()->IsPaused());
        const int64_t to = Frame();
        Run(30);
        // Thirty frames are half a second. The tolerance of three frames leaves room for the end
        // of the tap, where the game may already be running again.
        EXPECT_NEAR(GameTime() - stoppedAt, 30.0 / 60.0, 0.05) << "it runs again, from where it stopped";
        // Both ends are left out of the check on the trace, as the game may still run in the first
        // and run again in the last. With from at F, the 120 steps and the tap's 3 put to at F +
        // 123, so F + 1 to F + 122 must be silent.
        stillSpans.push_back({from, to});
    }
    // Escape again resumes too.
    Press(Engine::KeyCode::Escape);
    EXPECT_TRUE(Pause()->IsPaused());
    Press(Engine::KeyCode::Escape);
    EXPECT_FALSE(Pause()->IsPaused());
    EXPECT_FALSE(Pause()->IsShown());
    // The trace is read after the application has been destroyed, so the run has finished writing
    // it.
    Quit();
    // Nothing of the fight happened while the overlay was up: no signal, no state, no phase.
    for (const auto& line : Scenario::ReadLines(dir / "trace0.jsonl"))
        for (auto [from, to] : stillSpans)
            EXPECT_FALSE(line["frame"].get<int64_t>() > from && line["frame"].get<int64_t>() < to) << line.dump();
}

TEST_F(PlayerConveniencesTest, TheVolumesSetOnTheSettingsScreenAreSavedAndComeBackAfterARestart) {
    Start(true);
    Run(20);
    Tap(SettingsButtonOf<UI::UILevelStartFrame>());
    UI::UISettingsFrame* settings = Settings();
    ASSERT_TRUE(settings->IsShown());
    // Elsewhere auto-ready has the fight going by frame 100. Here the run passes frame 140 with
    // the settings open, so a tap that got through would have started it.
    Run(120);
    EXPECT_EQ(LoadedLevel(), "Level1");
    EXPECT_FALSE(IsInFight()) << "the level start screen under the settings takes no taps, even auto-ready's";
    const Engine::Rect music = RectOf(settings->MusicSlider.Get());
    // The volume follows the place of the tap along the bar: a fifth of the width from its left
    // edge gives 0.2.
    TapAt({music.xMin() + music.width * 0.2f, music.center().y});
    EXPECT_NEAR(GameManagement::GameAudioPlayer::Instance().MusicVolume(), 0.2f, 0.02f);
    Tap(settings->CloseButton.Get());
    EXPECT_FALSE(settings->IsShown());
    Run(80);
    ASSERT_TRUE(IsInFight());

    // From the pause overlay, while game time stands still.
    Press(Engine::KeyCode::Escape);
    Tap(SettingsButtonOf<UI::UIPauseFrame>());
    ASSERT_TRUE(settings->IsShown());
    EXPECT_TRUE(Pause()->IsPaused());
    const Engine::Rect sound = RectOf(settings->SoundSlider.Get());
    TapAt({sound.xMin() + sound.width * 0.7f, sound.center().y});
    EXPECT_NEAR(GameManagement::GameAudioPlayer::Instance().SoundVolume(), 0.7f, 0.02f);
    // A full second of frames, more than the half-second delay before saving. Game time is
    // standing still, so a delay counted in it would never run out.
    Run(60);
    EXPECT_TRUE(Pause()->IsPaused());
    // Read while the game is still running, which shows that the save does not wait for the quit.
    const auto stored = nlohmann::json::parse(Stored("AudioVolumes"));
    EXPECT_NEAR(stored["MusicVolume"].get<float>(), 0.2f, 0.02f);
    EXPECT_NEAR(stored["SoundVolume"].get<float>(), 0.7f, 0.02f) << "saved half a second later, paused or not";
    Press(Engine::KeyCode::Escape);
    EXPECT_FALSE(settings->IsShown()) << "Escape closes the settings first";
    EXPECT_TRUE(Pause()->IsShown());
    Quit();

    Start();
    Run(20);
    EXPECT_NEAR(GameManagement::GameAudioPlayer::Instance().MusicVolume(), 0.2f, 0.02f);
    EXPECT_NEAR(GameManagement::GameAudioPlayer::Instance().SoundVolume(), 0.7f, 0.02f);
    Tap(SettingsButtonOf<UI::UILevelStartFrame>());
    EXPECT_NEAR(Settings()->MusicSlider->Value(), 0.2f, 0.02f) << "the sliders show the volumes";
    EXPECT_NEAR(Settings()->SoundSlider->Value(), 0.7f, 0.02f);
}

TEST_F(PlayerConveniencesTest, ResettingTheProgressAsksFirstAndCancelKeepsEverything) {
    {
        // The inner block closes this store before the application opens the same file.
        Engine::KeyValueStore store(dir / "prefs.json");
        // Levels count from 0, so 2 is Level3. The view level and the record get different
        // numbers, 7 and 3, so that mixing up two fields would show.
        store.SetString("GameSave", R"({"CurrentLevel":2,"CurrentViewLevel":7,"BossBeatedRecord":3})");
        store.SetString("FirstWin", "true");
    }
    Start();
    Run(20);
    EXPECT_EQ(LoadedLevel(), "Level3");
    EXPECT_FALSE(Find<UI::UIFirstRunHint>()->IsShown());
    Tap(SettingsButtonOf<UI::UILevelStartFrame>());
    UI::UISettingsFrame* settings = Settings();
    Tap(settings->ResetButton.Get());
    ASSERT_TRUE(settings->IsAskingReset());
    EXPECT_EQ(SignalBus::BossBeatedRecord.Value(), 3) << "asking changes nothing";
    // Behind the question nothing takes a tap.
    Tap(settings->CloseButton.Get());
    EXPECT_TRUE(settings->IsShown());
    Tap(settings->CancelButton.Get());
    EXPECT_FALSE(settings->IsAskingReset());
    EXPECT_TRUE(settings->IsShown());
    // Gives a reset that had wrongly begun time to load Level1 before the checks that nothing
    // changed.
    Run(10);
    EXPECT_EQ(LoadedLevel(), "Level3");
    EXPECT_EQ(SignalBus::BossBeatedRecord.Value(), 3);
    EXPECT_EQ(GameManagement::LevelManager::Instance().CurrentLevelViewIndex(), 7);

    Tap(settings->ResetButton.Get());
    Tap(settings->ConfirmButton.Get());
    EXPECT_FALSE(settings->IsShown());
    // The reset loads the first level over the next frames, so the level is checked after a short
    // wait.
    Run(10);
    EXPECT_EQ(LoadedLevel(), "Level1");
    EXPECT_EQ(SignalBus::BossBeatedRecord.Value(), 0);
    EXPECT_EQ(GameManagement::LevelManager::Instance().CurrentLevelViewIndex(), 0);
    EXPECT_TRUE(Find<UI::UIFirstRunHint>()->IsShown()) << "the first-run hint is back";
    // Written at once, before any pause or quit.
    EXPECT_EQ(Stored("GameSave"), R"({"CurrentLevel":0,"CurrentViewLevel":0,"BossBeatedRecord":0})");
    EXPECT_EQ(Stored("FirstWin"), "");
}

TEST_F(PlayerConveniencesTest, AResetFromThePausedFightEndsThePauseAndStartsOver) {
    Start(true);
    Run(100);
    ASSERT_TRUE(IsInFight());
    Press(Engine::KeyCode::Escape);
    Tap(SettingsButtonOf<UI::UIPauseFrame>());
    Tap(Settings()->ResetButton.Get());
    Tap(Settings()->ConfirmButton.Get());
    EXPECT_FALSE(Pause()->IsShown());
    EXPECT_FALSE(Pause()->IsPaused());
    // A time scale left at the pause's value would carry the standstill over into the new start.
    EXPECT_EQ(World().TimeScale(), 1.0f);
    // Auto-ready is still on, so the wait is kept short: 20 frames are enough to load the level
    // but too few for the next fight to begin.
    Run(20);
    EXPECT_EQ(LoadedLevel(), "Level1");
    EXPECT_FALSE(IsInFight()) << "back at the level start screen";
}

TEST_F(PlayerConveniencesTest, APartComingOffStopsTheGameForAMomentAndShakesTheCameraAndTheBossDiesSlowly) {
    Start(true);
    Run(100);
    ASSERT_TRUE(IsInFight());
    BossMain* boss = SignalBus::CurrentBoss.Value().Get();
    ASSERT_NE(boss, nullptr);
    BossPartsHandler* parts = boss->GetObserver<BossPartsHandler>();
    ASSERT_TRUE(parts && !parts->Parts.empty());
    Engine::Camera* camera = Engine::Camera::Main(World());
    ASSERT_NE(camera, nullptr);

    // The part is taken off directly, without aiming a shot, so the stop begins at a known frame
    // and the 30 frames that follow hold all of it.
    parts->Parts.front()->Detach(0);
    std::vector<float> deltas;
    int shaken = 0;
    for (int i = 0; i < 30; ++i) {
        Run(1);
        // Measured in normal frames: 1 is full speed, 0 a stopped frame and 0.25 quarter speed.
        deltas.push_back(World().GetClock().DeltaTime * 60);
        shaken += camera->ViewShift != Engine::Vector3(0.0f);
    }
    int stopped = 0;
    for (float d : deltas)
        stopped += d == 0;
    // The count is exact: four frames, about 67 ms at 60 frames a second. The values are printed
    // on failure to show where the stop fell.
    EXPECT_EQ(stopped, 4) << testing::PrintToString(deltas);
    EXPECT_GE(shaken, 10) << "the camera shakes through the stop and a little after";
    EXPECT_EQ(camera->ViewShift, Engine::Vector3(0.0f)) << "and is still again";
    EXPECT_FLOAT_EQ(deltas.back(), 1);

    Press(Engine::KeyCode::W);
    float slowest = 1;
    int slowed = 0;
    // Two seconds of frames, enough to hold the slow motion and the return to normal speed. The
    // two frames played by the key press come before the count.
    for (int i = 0; i < 120; ++i) {
        Run(1);
        const float d = World().GetClock().DeltaTime * 60;
        slowest = std::min(slowest, d);
        // The small margin below 1 keeps rounding in the frame time from counting as slow motion.
        slowed += d < 0.99f;
    }
    EXPECT_NEAR(slowest, 0.25f, 0.01f);
    // Together with the next check this allows 46 to 74 slowed frames, roughly 0.77 to 1.23
    // seconds of real time.
    EXPECT_GT(slowed, 45) << "about a second of slow motion";
    EXPECT_LT(slowed, 75);
    EXPECT_FLOAT_EQ(World().GetClock().DeltaTime * 60, 1) << "and back to normal speed";
}

// The input script's pause line drives the overlay as a window's focus does: the headless run
// stands still from the pause until the scripted tap, and the fight then goes on from there.
TEST(PlayerConveniencesScript, AScriptedPauseStopsTheHeadlessRunUntilItsTap) {
    auto dir = Scenario::FreshFolder("scripted-pause");
    // The focus is back at frame 152, yet the run has to stay still until the tap at 400 and 401.
    // The win key at 500 then gives the trace an event whose time shows how long the clock stood.
    Scenario::WriteText(dir / "input.jsonl", "{\"frame\":150,\"pause\":true}\n"
                                             "{\"frame\":152,\"pause\":false}\n"
                                             "{\"frame\":400,\"pointer\":\"down\",\"x\":270,\"y\":700}\n"
                                             "{\"frame\":401,\"pointer\":\"up\",\"x\":270,\"y\":700}\n"
                                             "{\"frame\":500,\"key\":\"W\"}\n");
    const std::string args = "--headless --auto-ready --frames 520 --data-dir " + dir.string() + " --input " +
                             (dir / "input.jsonl").string() + " --trace " + (dir / "trace.jsonl").string();
    ASSERT_EQ(Scenario::Run(args, dir / "run.log"), 0) << Scenario::ReadText(dir / "run.log");
    double pausedAt = -1;
    for (const auto& line : Scenario::ReadLines(dir / "trace.jsonl")) {
        const int64_t frame = line["frame"].get<int64_t>();
        // Keeps the time of the last line before the pause. It stays at -1 if there was none, and
        // the check at the end then fails, since silence during the pause proves nothing about a
        // run that was silent before it.
        if (frame < 150)
            pausedAt = line["time"].get<double>();
        // Frames 150 and 151 may still carry lines from the pause setting in; from 152 up to the
        // tap's release at 401 there must be none.
        EXPECT_FALSE(frame > 151 && frame <= 401) << "nothing happens while paused: " << line.dump();
        if (line.value("signal", "") == "BossDead") {
            EXPECT_EQ(frame, 500);
            // About 250 frames stood still: the boss dies some 4 s into the run instead of 8.3 s.
            EXPECT_NEAR(line["time"].get<double>(), (500 - 251) / 60.0, 0.1);
        }
    }
    EXPECT_GE(pausedAt, 0);
}

} // namespace
