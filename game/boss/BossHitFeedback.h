// Makes the fight's blows felt: each weak part of the current boss that comes off stops the game
// for a few frames and shakes the camera a little, and the boss's death plays in slow motion. It
// watches whichever boss the catalogue names, so no boss needs anything of its own for it; it lives
// with the start-up scene's managers. What the time scale does is GameTimeScale's business.
#pragma once

#include "engine/assets/Reflection.h"
#include "engine/handle/Handle.h"
#include "engine/object/Component.h"
#include "game/boss/BossPartsHandler.h"
#include "game/camera/CameraShake.h"

namespace Tovarin::Quellbrand {

class FireableBossPart;

class BossHitFeedback : public Engine::Behaviour {
public:
    // The camera shake; the one on this object when the data leaves it empty.
    Engine::Handle<CameraShake> Shake;
    float PartShakeStrength = 1;
    float DeathShakeStrength = 1.6f;

    // On creation: listens to the boss's respawn and death for its whole life.
    void Awake() override;
    void OnDestroy() override;

    // A new fight: effects of the last one end, and the new boss's parts are watched.
    void OnBossRespawned();
    void OnBossDead();
    void OnPartDetached(FireableBossPart* part);

    static void Describe(Engine::RecordBuilder<BossHitFeedback>& t) {
        t.Field("Shake", &BossHitFeedback::Shake);
        t.Field("PartShakeStrength", &BossHitFeedback::PartShakeStrength, {0});
        t.Field("DeathShakeStrength", &BossHitFeedback::DeathShakeStrength, {0});
    }

private:
    void Watch(BossPartsHandler* handler);
    // The fight's boss is there and not on its way out with its scene.
    static bool IsBossStaying();

    Engine::Handle<BossPartsHandler> watched;
};

} // namespace Tovarin::Quellbrand
