// The stickman's receiver of the boss's bombs, on the stickman's collider so that a bomb finds it
// on contact. One hit kills; a dead stickman lets the bomb fly on to the ground behind it.
#pragma once

#include "engine/assets/Reflection.h"
#include "engine/handle/Handle.h"
#include "game/player/StickmanMain.h"
#include "game/weapons/BulletHitTrigger.h"

namespace Tovarin::Quellbrand {

class Bullet;

class StickmanBulletTrigger : public BulletHitTrigger {
public:
    Engine::Handle<StickmanMain> Stickman;

    static void Describe(Engine::RecordBuilder<StickmanBulletTrigger>& t) {
        t.Base<BulletHitTrigger>();
        t.Field("Stickman", &StickmanBulletTrigger::Stickman);
    }

protected:
    // Refused while the stickman is dead; otherwise it dies unless immortal, and the hit counts.
    bool OnHitBy(Bullet& bullet) override;
};

} // namespace Tovarin::Quellbrand
