/*
 * Fills the engine's global type registry in one straight pass: engine types, then core types,
 * then the game's own, each line pairing a class with the text that data files use for it. Classes
 * that are data assets go through RegisterSettings, and classes that sit on game objects go
 * through RegisterComponent. The registry is the only state touched, and asset loading depends on
 * it later. The pass therefore has to run before the first scene, template or settings file is
 * read, which is why the fuzz programs that load such files call it from their initializers.
 */
#include "game/GameTypes.h"

#include "core/CoreTypes.h"
#include "core/utils/AutoDestroy.h"
#include "core/utils/BoxBoundaryColliderGenerator.h"
#include "core/utils/CameraOrthographicWidthFixator.h"
#include "core/utils/CameraPerspectiveWidthFixator.h"
#include "core/utils/FpsUnlocker.h"
#include "core/utils/GlobalTransform.h"
#include "core/utils/HideFlagsChildren.h"
#include "core/utils/LookAtCamera.h"
#include "core/utils/OutOfBoundaryDestroyer.h"
#include "core/utils/RealVelocityCalculator.h"
#include "core/utils/ReleaseDefineHandler.h"
#include "core/utils/SetLayerChildren.h"
#include "engine/EngineTypes.h"
#include "engine/assets/Reflection.h"
#include "engine/services/PublisherKit.h"
#include "game/audio/ClickPlayer.h"
#include "game/audio/GameAudio.h"
#include "game/audio/GameAudioCues.h"
#include "game/audio/GameAudioPivot.h"
#include "game/audio/GameAudioEmitter.h"
#include "game/audio/GameAudioPlayer.h"
#include "game/audio/GameAudioVolumeSaver.h"
#include "game/audio/PooledAudio.h"
#include "game/boss/BossAnimation.h"
#include "game/boss/BossAttackPhase.h"
#include "game/boss/BombMarker.h"
#include "game/boss/BossAttacking.h"
#include "game/boss/BossBombardirPhase.h"
#include "game/boss/BossHUD.h"
#include "game/boss/BossHealth.h"
#include "game/boss/BossLaserPhase.h"
#include "game/boss/BossLaserSettings.h"
#include "game/boss/BossMain.h"
#include "game/boss/BossMovement.h"
#include "game/boss/BossPartsHandler.h"
#include "game/boss/BossSettings.h"
#include "game/boss/BossVoidZonePhase.h"
#include "game/boss/FireableBossPart.h"
#include "game/boss/FireableBossPartHUD.h"
#include "game/boss/HitPointLabel.h"
#include "game/boss/HumanoidBossAnimation.h"
#include "game/boss/RendererColorAnimator.h"
#include "game/boss/VoidZone.h"
#include "game/boss/VoidZoneHitTrigger.h"
#include "game/boss/VoidZonesSettings.h"
#include "game/camera/PlayerCameraController.h"
#include "game/camera/PlayerCameraSettings.h"
#include "game/camera/StickmanCameraFollowTarget.h"
#include "game/camera/ThirdPersonCameraSettings.h"
#include "game/camera/ThirdPersonOrbitCamera.h"
#include "game/camera/UniversalCameraFollowTarget.h"
#include "game/flow/ApplicationStates.h"
#include "game/flow/BossBeatCounter.h"
#include "game/flow/BossManager.h"
#include "game/flow/ConcentricMoveZone.h"
#include "game/flow/ConcetricSpawnGenerator.h"
#include "game/flow/FightScene.h"
#include "game/flow/FightSceneLogic.h"
#include "game/flow/GameAdsManager.h"
#include "game/flow/GameSaveLoader.h"
#include "game/flow/LevelBundle.h"
#include "game/flow/LevelLoader.h"
#include "game/flow/LevelManager.h"
#include "game/flow/PlumoEventManager.h"
#include "game/player/HumanoidPlayerAnimation.h"
#include "game/player/StickmanAnimation.h"
#include "game/player/StickmanBulletPickupHUD.h"
#include "game/player/StickmanBulletTrigger.h"
#include "game/player/StickmanGrenadeThrowing.h"
#include "game/player/StickmanJoystickController.h"
#include "game/player/StickmanLaserTrigger.h"
#include "game/player/StickmanMain.h"
#include "game/player/StickmanMovement.h"
#include "game/player/StickmanPickupTrigger.h"
#include "game/player/StickmanShooting.h"
#include "game/player/StickmanVoidZoneTrigger.h"
#include "game/ui/GameUIManager.h"
#include "game/ui/UIAmmoPanel.h"
#include "game/ui/UIBossHUDPanel.h"
#include "game/ui/UIBossHealthBar.h"
#include "game/ui/UICheatMenu.h"
#include "game/ui/UICounters.h"
#include "game/ui/UIGameFrames.h"
#include "game/ui/UIHouseAdvert.h"
#include "game/ui/UIJoystickBinder.h"
#include "game/ui/UIResultPanels.h"
#include "game/weapons/BubleGun.h"
#include "game/weapons/Bullet.h"
#include "game/weapons/BulletHitTrigger.h"
#include "game/weapons/BulletPickup.h"
#include "game/weapons/BulletSettings.h"
#include "game/weapons/BulletVFX.h"
#include "game/weapons/FollowingParticleEffect.h"
#include "game/weapons/GrenadePickup.h"
#include "game/weapons/Gun.h"
#include "game/weapons/GunSettings.h"
#include "game/weapons/LaserBeam.h"
#include "game/weapons/LaserGun.h"
#include "game/weapons/LaserHitTrigger.h"
#include "game/weapons/ParticleEffect.h"
#include "game/weapons/PhysicsResolver.h"
#include "game/weapons/Pickup.h"
#include "game/weapons/PickupGroup.h"
#include "game/weapons/PickupSpawner.h"
#include "game/weapons/Pickuper.h"

namespace Tovarin::Quellbrand {

// A new class needs its header included above and a line here. The text is not derived from the
// type: a class can be renamed in C++ without touching the data as long as its string stays, while
// changing a string cuts off the files that still use the old one. Field names are a separate
// matter, listed in each class's own Describe.
void RegisterGameTypes() {
    Engine::RegisterEngineTypes();
    Core::RegisterCoreTypes();
    // Held by reference, so that the lines below add to the shared registry itself and not to a
    // local copy.
    auto& r = Engine::TypeRegistry::Global();
    // This settings class belongs to the engine but is registered here by name, after the engine's
    // own registration has run.
    r.RegisterSettings<Engine::HouseAdSettings>("HouseAdSettings");

    using namespace GameManagement;
    // The using directive above stays in force to the end of the function, so later lines such as
    // those for GameAudioPlayer and GameAudioCues rely on it too. A class of the same name in both
    // this namespace and the enclosing one would make the unqualified name ambiguous from here on.
    r.RegisterSettings<LevelBundle>("LevelBundle");
    r.RegisterComponent<LevelManager>("LevelManager");
    r.RegisterComponent<LevelLoader>("LevelLoader");
    // The save loader reads the "GameSave" record and hands it to the level manager, so a scene
    // that keeps progress needs both components.
    r.RegisterComponent<GameSaveLoader>("GameSaveLoader");
    r.RegisterComponent<BossBeatCounter>("BossBeatCounter");
    r.RegisterComponent<GameAdsManager>("GameAdsManager");
    r.RegisterComponent<PlumoEventManager>("PlumoEventManager");

    using namespace States;
    // The states are registered under their bare names, without the namespace, so a state must not
    // share its name with another component. None of them has a header named after it, as one
    // header can declare several classes.
    r.RegisterComponent<LoadingState>("LoadingState");
    r.RegisterComponent<LobbyState>("LobbyState");
    r.RegisterComponent<LevelLoadState>("LevelLoadState");
    r.RegisterComponent<LevelStartState>("LevelStartState");
    r.RegisterComponent<LevelState>("LevelState");
    r.RegisterComponent<LevelFinishState>("LevelFinishState");

    r.RegisterComponent<FightScene>("FightScene");
    r.RegisterComponent<FightSceneLogic>("FightSceneLogic");
    r.RegisterComponent<BossManager>("BossManager");
    r.RegisterComponent<ConcentricMoveZone>("ConcentricMoveZone");
    r.RegisterComponent<ConcetricSpawnGenerator>("ConcetricSpawnGenerator");

    // Settings classes stand beside the components of the same area instead of in a block of their
    // own. The choice of call matters more than the place: a settings class is read from an asset
    // file of its own, whereas a component is created on an object while a scene or template
    // loads.
    r.RegisterSettings<BossSettings>("BossSettings");
    r.RegisterComponent<BossMain>("BossMain");
    r.RegisterComponent<BossHealth>("BossHealth");
    r.RegisterComponent<FireableBossPart>("FireableBossPart");
    r.RegisterComponent<BossPartsHandler>("BossPartsHandler");
    r.RegisterComponent<BossMovement>("BossMovement");
    r.RegisterComponent<BossAttackPhase>("BossAttackPhase");
    r.RegisterComponent<BossAttacking>("BossAttacking");
    r.RegisterComponent<BossBombardirPhase>("BossBombardirPhase");
    r.RegisterComponent<BombMarker>("BombMarker");
    r.RegisterSettings<BossLaserSettings>("BossLaserSettings");
    r.RegisterComponent<BossLaserPhase>("BossLaserPhase");
    r.RegisterSettings<VoidZonesSettings>("VoidZonesSettings");
    r.RegisterComponent<BossVoidZonePhase>("BossVoidZonePhase");
    // Each class has its own line even where names suggest a family, as with BossAnimation and
    // HumanoidBossAnimation. The template call registers exactly the type it is given, so a line
    // for one class does nothing for another.
    r.RegisterComponent<BossAnimation>("BossAnimation");
    r.RegisterComponent<HumanoidBossAnimation>("HumanoidBossAnimation");
    r.RegisterComponent<VoidZone>("VoidZone");
    r.RegisterComponent<VoidZoneHitTrigger>("VoidZoneHitTrigger");
    r.RegisterComponent<BossHUD>("BossHUD");
    r.RegisterComponent<RendererColorAnimator>("RendererColorAnimator");
    r.RegisterComponent<FireableBossPartHUD>("FireableBossPartHUD");
    r.RegisterComponent<HitPointLabel>("HitPointLabel");
    // UI classes are written with their namespace because no using directive opens it here. The
    // registered text still leaves the prefix out, so files say UIBossHUDPanel.
    r.RegisterComponent<UI::UIBossHUDPanel>("UIBossHUDPanel");
    // The player's components start here. Files have to spell each name exactly as the string
    // does, which here is the same as the class name.
    r.RegisterComponent<StickmanMain>("StickmanMain");
    r.RegisterComponent<StickmanShooting>("StickmanShooting");
    r.RegisterComponent<StickmanGrenadeThrowing>("StickmanGrenadeThrowing");
    r.RegisterComponent<StickmanPickupTrigger>("StickmanPickupTrigger");
    r.RegisterComponent<StickmanBulletPickupHUD>("StickmanBulletPickupHUD");
    r.RegisterComponent<StickmanBulletTrigger>("StickmanBulletTrigger");
    r.RegisterComponent<StickmanLaserTrigger>("StickmanLaserTrigger");
    r.RegisterComponent<StickmanVoidZoneTrigger>("StickmanVoidZoneTrigger");
    r.RegisterComponent<StickmanMovement>("StickmanMovement");
    r.RegisterComponent<StickmanJoystickController>("StickmanJoystickController");
    r.RegisterComponent<StickmanAnimation>("StickmanAnimation");
    r.RegisterComponent<HumanoidPlayerAnimation>("HumanoidPlayerAnimation");

    // Weapon data comes as two settings classes, ahead of the components for guns, projectiles,
    // pickups and effects.
    r.RegisterSettings<GunSettings>("GunSettings");
    r.RegisterSettings<BulletSettings>("BulletSettings");
    r.RegisterComponent<Gun>("Gun");
    r.RegisterComponent<BubleGun>("BubleGun");
    r.RegisterComponent<Bullet>("Bullet");
    r.RegisterComponent<BulletHitTrigger>("BulletHitTrigger");
    r.RegisterComponent<LaserBeam>("LaserBeam");
    r.RegisterComponent<LaserGun>("LaserGun");
    r.RegisterComponent<LaserHitTrigger>("LaserHitTrigger");
    r.RegisterComponent<PhysicsResolver>("PhysicsResolver");
    r.RegisterComponent<Pickup>("Pickup");
    r.RegisterComponent<BulletPickup>("BulletPickup");
    r.RegisterComponent<GrenadePickup>("GrenadePickup");
    r.RegisterComponent<Pickuper>("Pickuper");
    r.RegisterComponent<PickupGroup>("PickupGroup");
    r.RegisterComponent<PickupSpawner>("PickupSpawner");
    r.RegisterComponent<ParticleEffect>("ParticleEffect");
    r.RegisterComponent<FollowingParticleEffect>("FollowingParticleEffect");
    r.RegisterComponent<BulletVFX>("BulletVFX");

    // These components come from the core library, yet they are named here one by one. The Core
    // prefix is dropped from the text, so a game component called AutoDestroy, for instance, would
    // claim the same name as this one.
    r.RegisterComponent<Core::AutoDestroy>("AutoDestroy");
    r.RegisterComponent<Core::OutOfBoundaryDestroyer>("OutOfBoundaryDestroyer");
    r.RegisterComponent<Core::LookAtCamera>("LookAtCamera");
    r.RegisterComponent<Core::GlobalTransform>("GlobalTransform");
    r.RegisterComponent<Core::HideFlagsChildren>("HideFlagsChildren");
    r.RegisterComponent<Core::SetLayerChildren>("SetLayerChildren");
    r.RegisterComponent<Core::RealVelocityCalculator>("RealVelocityCalculator");
    r.RegisterComponent<Core::FpsUnlocker>("FpsUnlocker");
    r.RegisterComponent<Core::ReleaseDefineHandler>("ReleaseDefineHandler");
    r.RegisterComponent<Core::BoxBoundaryColliderGenerator>("BoxBoundaryColliderGenerator");
    r.RegisterComponent<Core::CameraOrthographicWidthFixator>("CameraOrthographicWidthFixator");
    r.RegisterComponent<Core::CameraPerspectiveWidthFixator>("CameraPerspectiveWidthFixator");

    r.RegisterSettings<ThirdPersonCameraSettings>("ThirdPersonCameraSettings");
    r.RegisterSettings<PlayerCameraSettings>("PlayerCameraSettings");
    // CameraFollowTarget has no include of its own name above; its declaration arrives through
    // another header. Check for a class in these lines, not in the include list, to learn whether
    // files can use it.
    r.RegisterComponent<CameraFollowTarget>("CameraFollowTarget");
    r.RegisterComponent<StickmanCameraFollowTarget>("StickmanCameraFollowTarget");
    r.RegisterComponent<UniversalCameraFollowTarget>("UniversalCameraFollowTarget");
    r.RegisterComponent<ThirdPersonOrbitCamera>("ThirdPersonOrbitCamera");
    r.RegisterComponent<PlayerCameraController>("PlayerCameraController");

    // One GameAudio asset describes one sound. ClickPlayer and GameAudioCues hold pointers to such
    // assets as described fields, so their data refers to sounds by asset and does not repeat clip
    // or volume. The asset's Group is written as "Sound" or "Music", the texts its enum names
    // supply.
    r.RegisterSettings<GameAudio>("GameAudio");
    r.RegisterComponent<GameAudioPlayer>("GameAudioPlayer");
    r.RegisterComponent<PooledAudio>("PooledAudio");
    // The volume saver works beside the audio player and reads the "AudioVolumes" record, so the
    // two belong on the same object, as the store's fuzz program sets them up.
    r.RegisterComponent<GameAudioVolumeSaver>("GameAudioVolumeSaver");
    r.RegisterComponent<GameAudioCues>("GameAudioCues");
    r.RegisterComponent<GameAudioPivot>("GameAudioPivot");
    r.RegisterComponent<GameAudioEmitter>("GameAudioEmitter");
    r.RegisterComponent<UI::ClickPlayer>("ClickPlayer");
    r.RegisterComponent<UI::GameUIManager>("GameUIManager");
    r.RegisterComponent<UI::UILevelStartFrame>("UILevelStartFrame");
    r.RegisterComponent<UI::UILevelFrame>("UILevelFrame");
    r.RegisterComponent<UI::UILevelFinishFrame>("UILevelFinishFrame");
    r.RegisterComponent<UI::UIAmmoPanel>("UIAmmoPanel");
    // Several classes here, such as UIAmmoItem, UINextButton and UICheatMenuOpener, share a header
    // with others. Each still needs its own line, and adding a class to an existing header does
    // not register it.
    r.RegisterComponent<UI::UIAmmoItem>("UIAmmoItem");
    r.RegisterComponent<UI::UIBossHealthBar>("UIBossHealthBar");
    r.RegisterComponent<UI::UIWinPanel>("UIWinPanel");
    r.RegisterComponent<UI::UIFailPanel>("UIFailPanel");
    r.RegisterComponent<UI::UILevelCounter>("UILevelCounter");
    r.RegisterComponent<UI::UIBossBeatedCount>("UIBossBeatedCount");
    r.RegisterComponent<UI::UIBossBeatedRecord>("UIBossBeatedRecord");
    r.RegisterComponent<UI::UINextButton>("UINextButton");
    r.RegisterComponent<UI::UICheatMenu>("UICheatMenu");
    r.RegisterComponent<UI::UICheatMenuOpener>("UICheatMenuOpener");
    r.RegisterComponent<UI::UIHouseAdvert>("UIHouseAdvert");
    r.RegisterComponent<UI::UIJoystickBinder>("UIJoystickBinder");
}

} // namespace Tovarin::Quellbrand
