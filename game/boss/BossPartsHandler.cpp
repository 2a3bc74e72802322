/*
 * Keeps the list of parts still on the boss and turns one break into a spreading chain. A hit that
 * leaves a part at 0 health requests its detach; once the delay has run, the part's signal reaches
 * OnPartDetached, which requests detaches of linked parts, then of near ones. Those report back
 * the same way, and the chain ends because a part accepts only one request.
 */
#include "game/boss/BossPartsHandler.h"

#include "core/Listener.h"
#include "engine/math/Math.h"
#include "game/boss/BossAnimation.h"
#include "game/boss/HumanoidBossAnimation.h"

#include <algorithm>
#include <utility>

namespace Tovarin::Quellbrand {

BossAnimation* BossPartsHandler::BossAnim() const {
    BossMain* boss = Actor();
    return boss ? boss->GetObserver<BossAnimation>() : nullptr;
}

void BossPartsHandler::CollectParts(std::vector<FireableBossPart*>& out) const {
    GetGameObject().GetComponentsInChildren(out, false);
}

void BossPartsHandler::OnValidate() {
    ActorObserver::OnValidate();
    if (!ColorAnim)
        ColorAnim = GetComponent<RendererColorAnimator>();
    std::vector<FireableBossPart*> found;
    CollectParts(found);
    for (FireableBossPart* part : found)
        part->DetachParent = DetachParent;
}

void BossPartsHandler::OnCreate() {
    if (!ColorAnim)
        ColorAnim = GetComponent<RendererColorAnimator>();
    std::vector<FireableBossPart*> found;
    CollectParts(found);
    Parts.clear();
    Parts.reserve(found.size());
    for (FireableBossPart* part : found) {
        // What editing the boss does; a part the data gave its own keeps it.
        if (DetachParent && !part->DetachParent)
            part->DetachParent = DetachParent;
        Parts.emplace_back(part);
        Subscribe(*part, true);
    }
}

void BossPartsHandler::Subscribe(FireableBossPart& part, bool isOn) {
    // Built from the same method and object on both calls, so the listeners removed match those
    // added.
    auto hit = Core::Listener<FireableBossPart*, Bullet*>::Bind<&BossPartsHandler::OnPartHitted>(this);
    auto detach = Core::Listener<FireableBossPart*>::Bind<&BossPartsHandler::OnPartDetached>(this);
    if (isOn) {
        part.OnHit.AddListener(hit);
        part.OnDetach.AddListener(detach);
    } else {
        part.OnHit.RemoveListener(hit);
        part.OnDetach.RemoveListener(detach);
    }
}

void BossPartsHandler::OnPartHitted(FireableBossPart* part, Bullet* bullet) {
    OnPartHit.Raise(part, bullet);
    // The detach signal comes on a later frame, so the flash and hit animation below precede the
    // chain.
    if (part->CurrentHealth.Value() == 0)
        part->Detach(0);
    if (RendererColorAnimator* flash = ColorAnim.Get())
        flash->Play();
    if (BossAnimation* anim = BossAnim())
        if (HumanoidBossAnimation* wrapper = anim->Anim.Get())
            wrapper->Hit();
}

void BossPartsHandler::OnPartDetached(FireableBossPart* part) {
    Subscribe(*part, false);
    Parts.erase(std::remove_if(Parts.begin(), Parts.end(), [part](const auto& h) { return h == part; }),
                Parts.end());
    ProceedWeakParts(part);
    ProceedWeakSettings(part);
    OnPartDetach.Raise(part);
}

void BossPartsHandler::ProceedWeakParts(FireableBossPart* part) {
    int k = 1;
    // Skipped links use up no step: with a Delay of 0.5 and the second of three already detaching,
    // the first goes after 0.5 seconds and the third after 1.
    for (const auto& linked : part->WeakParts) {
        FireableBossPart* other = linked.Get();
        if (!other || !other->IsAttached())
            continue;
        other->Detach(part->WeakSettings.Delay * static_cast<float>(k));
        ++k;
    }
}

void BossPartsHandler::ProceedWeakSettings(FireableBossPart* part) {
    const BossWeakPartSettings& rule = part->WeakSettings;
    if (!rule.Enabled)
        return;
    const Engine::Vector3 center = part->CenterPosition();
    std::vector<std::pair<float, FireableBossPart*>> near;
    near.reserve(Parts.size());
    // Linked parts requested just before are still listed, so they can take neighbour places too;
    // their first delay stands.
    for (const auto& listed : Parts)
        if (FireableBossPart* other = listed.Get(); other && other != part)
            near.emplace_back(Engine::Math::SqrMagnitude(other->CenterPosition() - center), other);
    std::stable_sort(near.begin(), near.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    const float radiusSquared = rule.Radius * rule.Radius;
    int k = 1;
    // Sorted order lets the first miss end the loop. With Count 3, Radius 1 and Delay 0.5,
    // neighbours at 0.4, 0.8 and 1.2 give squares 0.16, 0.64 and 1.44: two detach, after 0.5 and 1
    // seconds.
    for (const auto& [distanceSquared, other] : near) {
        if (k > rule.Count || distanceSquared > radiusSquared)
            break;
        // A neighbour already detaching ignores the call but still takes its place and its step.
        other->Detach(rule.Delay * static_cast<float>(k));
        ++k;
    }
}

} // namespace Tovarin::Quellbrand
