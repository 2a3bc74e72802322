/*
 * Spawns the frame templates and carries out the hide, block and show steps behind ShowFrame. The
 * header's templates find a frame by class and pass it to ShowFound, which shares one static list
 * of handles with the hide and block loops. Each loop resolves the handles afresh, so frames
 * destroyed since spawning are skipped.
 */
#include "core/ui/FrameUIManager.h"

#include "engine/object/Transform.h"
#include "engine/world/World.h"

#include <memory>

namespace Tovarin::Core {


std::vector<Engine::Handle<UIFrame>>& FrameUIManager::SpawnedFrames() {
    static std::vector<Engine::Handle<UIFrame>> frames;
    return frames;
}

void FrameUIManager::Awake() { SpawnAllFrames(); }

void FrameUIManager::SpawnAllFrames() {
    auto& frames = SpawnedFrames();
    frames.clear();
    Engine::UI::RectTransform* pivot = spawnPivot.Get();
    // Without a spawn pivot the frames go under the manager's own transform.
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
    // Runs before the listener below is added, so an OnHide raised during HideAll cannot use that
    // listener up.
    if (hideOthers)
        HideAll();
    if (blockOthers) {
        BlockAll();
        // A one-shot listener of its own: it removes itself and gives touch back when the frame is
        // next hidden. The listener list owns it, so it goes with the frame if the frame goes first.
        auto token = std::make_shared<char>(0);
        // The token's address identifies this listener. The lambda keeps the token alive, so no
        // other live listener can get the same address.
        const void* key = token.get();
        // Handles, because the manager may be destroyed before the frame is hidden; the lambda
        // then does nothing.
        Engine::Handle<UIFrame> shown(frame);
        Engine::Handle<FrameUIManager> manager(this);
        frame->OnHide.AddListener(Listener<>::Function(this, key, [token, key, shown, manager] {
            FrameUIManager* m = manager.Get();
            if (UIFrame* f = shown.Get(); f && m)
                f->OnHide.RemoveListener(Listener<>::Function(m, key, nullptr));
            if (m)
                m->UnblockAll();
        }));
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
        if (UIFrame* f = h.Get())
            f->HideImmidiate();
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
