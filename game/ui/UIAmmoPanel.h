// The row of ammunition icons with the bullet count: one icon stands for BulletsPerAmmo bullets and
// any bullet at all lights the first.
#pragma once

#include "core/ui/UIElement.h"
#include "engine/assets/ObjectTreeAsset.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/UIAmmoItem.h"

#include <vector>

namespace Tovarin::Quellbrand::UI {

class UIAmmoPanel : public Core::UIElement {
public:
    Engine::TemplateRef<UIAmmoItem> ItemPrefab;
    Engine::Handle<Engine::UI::RectTransform> SpawnParent;
    Engine::Handle<Engine::UI::Text> CountText;
    int AmmoCount = 12;
    int BulletsPerAmmo = 5;
    std::vector<Engine::Handle<UIAmmoItem>> SpawnedAmmo;

    UIAmmoItem* SpawnItem();
    void SpawnAll();
    void DeleteAll();
    // The count as a plain number; icon j filled when j <= bulletCount / BulletsPerAmmo (none at 0).
    void SetAmmoCount(int bulletCount);

    static void Describe(Engine::RecordBuilder<UIAmmoPanel>& t) {
        t.Base<Core::UIElement>();
        t.Field("ItemPrefab", &UIAmmoPanel::ItemPrefab);
        t.Field("SpawnParent", &UIAmmoPanel::SpawnParent);
        t.Field("CountText", &UIAmmoPanel::CountText);
        t.Field("AmmoCount", &UIAmmoPanel::AmmoCount, {0, 1000});
        t.Field("BulletsPerAmmo", &UIAmmoPanel::BulletsPerAmmo, {1, 1000000});
    }

protected:
    // Makes the icons, shows the bus's count and follows it for the panel's whole life.
    void OnInit() override;
};

} // namespace Tovarin::Quellbrand::UI
