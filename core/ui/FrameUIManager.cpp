#include "core/ui/FrameUIManager.h"

#include "engine/object/Transform.h"
#include "engine/world/World.h"

#include <memory>

namespace Tovarin::Core {

namespace {

// Unblocks every shown frame when its frame is next hidden, then goes. Each ShowFrame with
// blockOthers makes its own.
class UnblockOnHide : public std::enable_shared_from_this<UnblockOnHide> {
public:
    UnblockOnHide(FrameUIManager* manager, UIFrame* frame) : manager(manager), frame(frame) {}
    void Arm() {
        self = shared_from_this();
        frame->OnHide.AddListener(Listener<>::Bind<&UnblockOnHide::Fire>(this));
    }
    void Fire() {
        if (UIFrame* f = frame.Get())
            f->OnHide.RemoveListener(Listener<>::Bind<&UnblockOnHide::Fire>(this));
        if (FrameUIManager* m = manager.Get())
            m->UnblockAll();
        self.reset();
    }

private:
    Engine::Handle<FrameUIManager> manager;
    Engine::Handle<UIFrame> frame;
    std::shared_ptr<UnblockOnHide> self;
};

} // namespace

std::vector<Engine::Handle<UIFrame>>& FrameUIManager::SpawnedFrames() {
    static std::vector<Engine::Handle<UIFrame>> frames;
    return frames;
}

void FrameUIManager::Awake() { SpawnAllFrames(); }

void FrameUIManager::SpawnAllFrames() {
    auto& frames = SpawnedFrames();
    frames.clear();
    Engine::UI::RectTransform* pivot = spawnPivot.Get();
    Engine::Transform* parent = pivot ? &pivot->GetTransform() : &GetTransform();
    for (const auto& prefab : framePrefabs) {
        UIFrame* frame = GetWorld().Instantiate(prefab, parent);
        if (!frame)
            continue;
        frame->GetTransform().SetLocalScale({1, 1, 1});
        frames.emplace_back(frame);
    }
}

UIFrame* FrameUIManager::ShowFound(UIFrame* frame, bool hideOthers, bool blockOthers) {
    if (hideOthers)
        HideAll();
    if (blockOthers) {
        BlockAll();
        std::make_shared<UnblockOnHide>(this, frame)->Arm();
    }
    if (!frame->IsShown())
        frame->Show();
    return frame;
}

void FrameUIManager::HideAll() {
    for (const auto& h : SpawnedFrames())
        if (UIFrame* f = h.Get())
            f->Hide();
}

void FrameUIManager::HideAllImmidiate() {
    for (const auto& h : SpawnedFrames())
        if (UIFrame* f = h.Get()) {
            f->StopAllAnim();
            f->SetShown(false);
        }
}

void FrameUIManager::BlockAll() {
    for (const auto& h : SpawnedFrames())
        if (UIFrame* f = h.Get(); f && f->IsShown())
            f->SetBlockRaycasts(false);
}

void FrameUIManager::UnblockAll() {
    for (const auto& h : SpawnedFrames())
        if (UIFrame* f = h.Get(); f && f->IsShown())
            f->SetBlockRaycasts(true);
}

} // namespace Tovarin::Core
