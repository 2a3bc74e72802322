/*
 * Hands ammunition and grenade pickups to the stickman's collector and checks what is taken, what
 * reaches the guns and which label appears. Ammunition goes into the main gun's queue up to its
 * limit and shows a label; a grenade sets the grenade gun's kind and is thrown if that gun is
 * ready. PickUp returns whether the pickup was taken, so a refused one can be offered again. The
 * label comes from a HUD that listens to the collector while its object is active, and it appears
 * under the spawn parent.
 */
#include "game/player/StickmanPickupTrigger.h"

#include "engine/render/TextMesh.h"
#include "game/boss/HitPointLabel.h"
#include "game/player/StickmanBulletPickupHUD.h"
#include "game/weapons/BulletPickup.h"
#include "game/weapons/GrenadePickup.h"
#include "tests/game/player/StickmanTestWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Tovarin::Quellbrand;
using namespace Tovarin::Quellbrand::Testing;
using Engine::Vector3;

namespace {

// A stickman whose main gun holds a queue of 10 and starts empty, with its floating label over
// its head; pickups are handed to the collector the way a pickup's trigger would.
class StickmanPickupTriggerTest : public StickmanTestWorld {
protected:
    void SetUp() override {
        ASSERT_TRUE(assets.AddTemplate("TestAmmoLabel", R"({"objects": [{"name": "AmmoLabel", "id": 1,
            "components": [{"type": "TextMesh"},
                           {"type": "HitPointLabel", "fields": {"Text": 1, "Duration": 1, "TextFormat": "+{0}"}}]}]})"));
        BeginBossWithParts();
        AddLonePart("Target", Vector3(0, 1, 0), 1000);
        StartBoss();
        StickmanOptions options;
        options.MainGun = R"("Cooldown": 0.25, "BulletsAmount": 10, "InfiniteAmmo": false)";
        options.GrenadeGun = R"("Cooldown": 1, "BulletsAmount": 1, "InfiniteAmmo": true)";
        MakeStickman(options);
        Engine::GameObject& hudObject = world.CreateGameObject("PickupHUD", &stickman->GetTransform());
        // The object stays off while the fields are filled, so the HUD is first enabled with its
        // collector, prefab and pivot already set.
        hudObject.SetActive(false);
        hud = &hudObject.AddComponent<StickmanBulletPickupHUD>();
        hud->HitPrefab.SetAsset(assets.FindTemplate("TestAmmoLabel"));
        hud->SpawnPivot = &Child("LabelPivot", stickman->GetTransform(), {0, 2.3f, 0});
        hud->StickmanPickuper = collector;
        hud->TextColor = Engine::Color(1, 0.8f, 0.2f, 1);
        hudObject.SetActive(true);
    }

    BulletPickup& Ammo(int amount) {
        BulletPickup& pickup = world.CreateGameObject("Ammo").AddComponent<BulletPickup>();
        pickup.Amount = amount;
        pickup.Bullet = &ShotKind();
        return pickup;
    }
    GrenadePickup& Grenade(const BulletSettings& kind) {
        GrenadePickup& pickup = world.CreateGameObject("GrenadeBox").AddComponent<GrenadePickup>();
        pickup.Grenade = &kind;
        return pickup;
    }
    // Fills the gun directly, past the collector, so no label appears for these shots.
    void Fill(int count) {
        for (int i = 0; i < count; ++i)
            mainGun->AddBullet(&ShotKind());
    }
    // The labels under the spawn parent, as their texts.
    std::vector<std::string> Labels() const {
        std::vector<Engine::TextMesh*> found;
        spawnParent->GetGameObject().GetComponentsInChildren(found);
        std::vector<std::string> texts;
        for (Engine::TextMesh* text : found)
            texts.push_back(text->Text);
        return texts;
    }

    StickmanBulletPickupHUD* hud = nullptr;
};

TEST_F(StickmanPickupTriggerTest, AmmunitionFillsTheQueueUpToTheMagazineAndTheLabelShowsThePickupsAmount) {
    Fill(8);
    EXPECT_TRUE(collector->PickUp(Ammo(5)));
    EXPECT_EQ(mainGun->CurrentBulletCount, 10) << "2 of the 5 shots fitted";
    ASSERT_EQ(Labels(), (std::vector<std::string>{"+5"}));
    // The newest label is the last child of the spawn parent.
    const Engine::GameObject& label = spawnParent->GetChild(spawnParent->ChildCount() - 1).GetGameObject();
    EXPECT_EQ(label.GetTransform().Position(), stickman->GetTransform().Position() + Vector3(0, 2.3f, 0));
    EXPECT_EQ(label.GetComponent<Engine::TextMesh>()->TextColor, hud->TextColor);
}

TEST_F(StickmanPickupTriggerTest, AFullMagazineRefusesAmmunitionAndTakesItAgainAfterAShot) {
    Fill(10);
    // One pickup is used for both attempts, which shows that a refusal leaves it whole.
    BulletPickup& pickup = Ammo(5);
    EXPECT_FALSE(collector->PickUp(pickup));
    EXPECT_TRUE(Labels().empty());
    // Eight frames are half a second, beyond the 0.25 second cooldown, so the gun can fire and
    // free one place. The next pickup then fills 9 back up to 10.
    Frames(8, Frame);
    ASSERT_NE(mainGun->Fire(), nullptr);
    EXPECT_TRUE(collector->PickUp(pickup));
    EXPECT_EQ(mainGun->CurrentBulletCount, 10);
}

TEST_F(StickmanPickupTriggerTest, AGrenadeIsAlwaysTakenAndSetsTheKindEvenWhenTheGunCannotThrow) {
    const BulletSettings& kind = AddBulletKind("TestGrenade", R"("PhysicsData": {"StartSpeed": 12, "Gravity": 10})");
    // The grenade counts as taken although nothing is thrown. Only the gun's kind changes.
    EXPECT_TRUE(collector->PickUp(Grenade(kind))) << "within the grenade gun's first cooldown";
    EXPECT_EQ(grenadeGun->CurrentBullet, &kind);
    EXPECT_FALSE(throwing->WaitForThrow) << "no throw: the grenade is spent";

    // Twenty frames are 1.25 seconds, beyond the grenade gun's cooldown of 1 second.
    Frames(20, Frame);
    EXPECT_TRUE(collector->PickUp(Grenade(kind)));
    EXPECT_TRUE(throwing->WaitForThrow) << "thrown at once";
    EXPECT_TRUE(Labels().empty()) << "only ammunition shows a label";
}

TEST_F(StickmanPickupTriggerTest, ADeadStickmanCollectsNothing) {
    stickman->Death();
    EXPECT_FALSE(collector->PickUp(Ammo(5)));
    const BulletSettings& kind = AddBulletKind("TestGrenade");
    EXPECT_FALSE(collector->PickUp(Grenade(kind)));
    // The kind is still unset, so the refusal came before the pickup could touch the gun.
    EXPECT_EQ(grenadeGun->CurrentBullet, nullptr);
}

TEST_F(StickmanPickupTriggerTest, ALabelShowsOnlyWhileTheHUDIsActive) {
    hud->GetGameObject().SetActive(false);
    // The pickup works without the HUD. Its label is not saved up either: after the HUD returns,
    // only +2 appears and no +3.
    EXPECT_TRUE(collector->PickUp(Ammo(3)));
    EXPECT_TRUE(Labels().empty());
    hud->GetGameObject().SetActive(true);
    EXPECT_TRUE(collector->PickUp(Ammo(2)));
    EXPECT_EQ(Labels(), (std::vector<std::string>{"+2"}));
}

} // namespace
