/*
 * Turns two game signals into analytics events, each with a matching log line. Awake binds the
 * handlers, and each handler gathers its data at the moment the signal arrives: the tag from the
 * level manager, the number and the outcome from the signal bus. Those values must therefore be up
 * to date before the signal is raised.
 */
#include "game/flow/PlumoEventManager.h"

#include "engine/log/Log.h"
#include "engine/services/PublisherKit.h"
#include "game/flow/LevelManager.h"
#include "game/flow/SignalBus.h"

namespace Tovarin::Quellbrand::GameManagement {

namespace {
// The list's current level is reported, also while a custom level is played.
std::string Tag() {
    const Level* level = LevelManager::Instance().CurrentLevel();
    // Without a level the event is still sent, with an empty tag.
    return level ? level->SceneName() : std::string();
}
// The index counts from 0, so the first level is reported as 1.
int LevelNumber() { return SignalBus::BossLevelIndex.Value() + 1; }

std::string Line(const char* event, const std::string& tag, int level) {
    return std::string("[EVENT: ") + event + "] tag: " + tag + ", level: " + std::to_string(level);
}
} // namespace

void PlumoEventManager::Awake() {
    SignalBus::Level.AddListener(Core::Listener<>::Bind<&PlumoEventManager::OnLevel>(this));
    SignalBus::LevelFinish.AddListener(Core::Listener<>::Bind<&PlumoEventManager::OnLevelFinish>(this));
}

void PlumoEventManager::OnLevel() {
    std::string tag = Tag();
    int level = LevelNumber();
    Engine::PublisherKit::LevelStarted(tag, level);
    Engine::Log::Info(Line("LevelStarted", tag, level));
}

void PlumoEventManager::OnLevelFinish() {
    std::string tag = Tag();
    int level = LevelNumber();
    // LevelSucceed is read only now, so it has to be set before LevelFinish is raised, or the
    // previous result is reported.
    if (SignalBus::LevelSucceed.Value()) {
        Engine::PublisherKit::LevelCompleted(tag, level, 0);
        Engine::Log::Info(Line("LevelCompleted", tag, level));
    } else {
        Engine::PublisherKit::LevelFailed(tag, level, 0);
        Engine::Log::Info(Line("LevelFailed", tag, level));
    }
}

} // namespace Tovarin::Quellbrand::GameManagement
