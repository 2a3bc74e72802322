// A bullet kind: the object template a bullet is built from and the record it flies with. The
// record is shared with the asset: a bullet keeps a pointer to it and never copies or changes it.
#pragma once

#include "engine/assets/ObjectTreeAsset.h"
#include "engine/assets/Reflection.h"
#include "engine/assets/SettingsAsset.h"
#include "engine/math/Types.h"

namespace Tovarin::Quellbrand {

class Bullet;

struct BulletPhysicsData {
    float StartSpeed = 10; // units per second at launch
    float Gravity = 10;    // units per second squared; positive pulls towards -Y

    static void Describe(Engine::RecordBuilder<BulletPhysicsData>& t) {
        t.Field("StartSpeed", &BulletPhysicsData::StartSpeed);
        t.Field("Gravity", &BulletPhysicsData::Gravity);
    }
};

struct BulletData {
    int Damage = 10;
    bool Splash = false; // on contact, hits every hit trigger within SplashRadius
    float SplashRadius = 0;
    float AutoDestoryTimer = 5;          // seconds of flight before the bullet dies on its own
    Engine::Vector3 RotationSpeed{0.0f}; // spin of the visible model, Euler degrees per second
    BulletPhysicsData PhysicsData;

    static void Describe(Engine::RecordBuilder<BulletData>& t) {
        t.Field("Damage", &BulletData::Damage);
        t.Field("Splash", &BulletData::Splash);
        t.Field("SplashRadius", &BulletData::SplashRadius);
        t.Field("AutoDestoryTimer", &BulletData::AutoDestoryTimer);
        t.Field("RotationSpeed", &BulletData::RotationSpeed);
        t.Field("PhysicsData", &BulletData::PhysicsData);
    }
};

class BulletSettings : public Engine::SettingsAsset {
public:
    Engine::TemplateRef<Bullet> Prefab;
    BulletData Data;

    // Out of line: the template reference needs the complete Bullet.
    static void Describe(Engine::RecordBuilder<BulletSettings>& t);
};

} // namespace Tovarin::Quellbrand
