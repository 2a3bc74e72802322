// The game's one catalogue of shared events and shared state. Every game-wide event is raised on
// one of these signals and every piece of state several components need sits in one of these
// values. Members live for the whole run; only their values and listener lists change. Values that
// refer to scene components are handles: a component destroyed with its scene reads as no object
// until the next scene's component overwrites the value.
#pragma once

#include "core/GameSignal.h"
#include "core/GameValue.h"
#include "engine/handle/Handle.h"

#include <functional>

namespace Engine {
class Transform;
}

namespace Tovarin::Quellbrand {

class Level;
class FightScene;
class FightSceneLogic;
class StickmanMain;
class BossMain;

using Action = std::function<void()>;

class SignalBus {
public:
    SignalBus() = delete;

    template <class... A> using Signal = Core::GameSignal<A...>;
    template <class T> using Value = Core::GameValue<T>;
    template <class T> using Ref = Engine::Handle<T>;

    // In declaration order, which is also the order of creation.
    static inline Signal<Action> FinishInterAdsRequest;
    static inline Value<int> BossLevelIndex{0};
    static inline Value<const Quellbrand::Level*> CurrentLevel{nullptr};
    static inline Value<bool> LevelSucceed{true};
    static inline Signal<> Lobby;
    static inline Signal<> LevelLoad;
    static inline Signal<> LevelStart;
    static inline Signal<> Level;
    static inline Signal<> LevelFinish;
    static inline Value<Ref<Quellbrand::FightScene>> FightScene;
    static inline Value<Ref<Quellbrand::FightSceneLogic>> FigntSceneLogic;
    static inline Value<Ref<StickmanMain>> Player;
    static inline Value<Ref<BossMain>> CurrentBoss;
    static inline Value<int> BossHealthCurrent{0};
    static inline Value<int> BossHealthMax{0};
    static inline Signal<> BossRespawned;
    static inline Signal<> BossDead;
    static inline Signal<> PlayerDead;
    static inline Signal<> LevelSceneStart;
    static inline Signal<> LevelSceneFinish;
    static inline Value<Ref<Engine::Transform>> DefaultSpawnParent;
    static inline Signal<> PlayerReadyRequest;
    static inline Value<int> BossBeatedCount{0};
    static inline Value<int> BossBeatedRecord{0};
    static inline Value<int> PlayerAmmoCount{0};

    // Every value back to its initial value, without raising: a game started after another in the
    // same process (tests) begins where one in a fresh process does. Listener lists stay.
    static void ResetValues() {
        VisitMembers([](const char*, auto& member) {
            if constexpr (requires { member.Reset(); })
                member.Reset();
        });
    }

    // Calls visit(name, member) for every member, in declaration order (tracing, tests).
    template <class V> static void VisitMembers(V&& visit) {
        visit("FinishInterAdsRequest", FinishInterAdsRequest);
        visit("BossLevelIndex", BossLevelIndex);
        visit("CurrentLevel", CurrentLevel);
        visit("LevelSucceed", LevelSucceed);
        visit("Lobby", Lobby);
        visit("LevelLoad", LevelLoad);
        visit("LevelStart", LevelStart);
        visit("Level", Level);
        visit("LevelFinish", LevelFinish);
        visit("FightScene", FightScene);
        visit("FigntSceneLogic", FigntSceneLogic);
        visit("Player", Player);
        visit("CurrentBoss", CurrentBoss);
        visit("BossHealthCurrent", BossHealthCurrent);
        visit("BossHealthMax", BossHealthMax);
        visit("BossRespawned", BossRespawned);
        visit("BossDead", BossDead);
        visit("PlayerDead", PlayerDead);
        visit("LevelSceneStart", LevelSceneStart);
        visit("LevelSceneFinish", LevelSceneFinish);
        visit("DefaultSpawnParent", DefaultSpawnParent);
        visit("PlayerReadyRequest", PlayerReadyRequest);
        visit("BossBeatedCount", BossBeatedCount);
        visit("BossBeatedRecord", BossBeatedRecord);
        visit("PlayerAmmoCount", PlayerAmmoCount);
    }
};

} // namespace Tovarin::Quellbrand
