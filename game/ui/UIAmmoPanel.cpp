/*
 * Builds the row of ammunition icons and keeps it in step with the player's bullet count. OnInit
 * spawns the icons before the first SetAmmoCount, which then runs again at each change on the bus.
 * SpawnedAmmo holds the icons in spawn order, and that order decides which light up first.
 */
#include "game/ui/UIAmmoPanel.h"

#include "engine/world/World.h"
#include "game/flow/SignalBus.h"

#include <string>

namespace Tovarin::Quellbrand::UI {

void UIAmmoItem::SetState(StateType value) {
    state = value;
    if (Engine::GameObject* e = EmptyStateObj.Get())
        e->SetActive(value == StateType::Empty);
    if (Engine::GameObject* f = FillStateObj.Get())
        f->SetActive(value == StateType::Fill);
}

UIAmmoItem* UIAmmoPanel::SpawnItem() {
    Engine::UI::RectTransform* parent = SpawnParent.Get();
    // Without a SpawnParent the icons hang directly under the panel.
    UIAmmoItem* item = GetWorld().Instantiate(ItemPrefab, parent ? &parent->GetTransform() : &GetTransform());
    SpawnedAmmo.emplace_back(item);
    return item;
}

void UIAmmoPanel::SpawnAll() {
    for (int i = 0; i < AmmoCount; ++i)
        SpawnItem();
}

void UIAmmoPanel::DeleteAll() {
    for (const auto& h : SpawnedAmmo)
        if (UIAmmoItem* item = h.Get())
            GetWorld().Destroy(item->GetGameObject());
    SpawnedAmmo.clear();
}

void UIAmmoPanel::OnInit() {
    // Clearing first keeps a repeated call from doubling the icons.
    DeleteAll();
    for (int i = 0; i < AmmoCount; ++i)
        SpawnItem();
    SetAmmoCount(SignalBus::PlayerAmmoCount.Value());
    SignalBus::PlayerAmmoCount.AddListener(Core::Listener<int>::Bind<&UIAmmoPanel::SetAmmoCount>(this));
}

void UIAmmoPanel::SetAmmoCount(int bulletCount) {
    if (Engine::UI::Text* t = CountText.Get())
        t->Value = std::to_string(bulletCount);
    const int n = BulletsPerAmmo != 0 ? bulletCount / BulletsPerAmmo : 0;
    // With 5 bullets per icon, 4 bullets give n = 0 and light icon 0, while 12 give n = 2 and
    // light icons 0 to 2. The zero test is needed because j <= n holds for icon 0 even with no
    // bullets.
    for (int j = 0; j < AmmoCount && j < static_cast<int>(SpawnedAmmo.size()); ++j)
        if (UIAmmoItem* item = SpawnedAmmo[static_cast<size_t>(j)].Get())
            item->SetState(bulletCount != 0 && j <= n ? UIAmmoItem::StateType::Fill : UIAmmoItem::StateType::Empty);
}

} // namespace Tovarin::Quellbrand::UI
