// Creates one instance of every frame template when it is created, keeps them in one program-wide
// list, and finds, shows and hides a frame by its class. Showing a frame normally hides the others
// and keeps them from catching touches until the shown frame is hidden again.
#pragma once

#include "core/ui/UIFrame.h"
#include "engine/assets/ObjectTreeAsset.h"
#include "engine/log/Log.h"
#include "engine/ui/RectTransform.h"

#include <string>
#include <vector>

namespace Tovarin::Core {

class FrameUIManager : public Engine::Behaviour {
public:
    static constexpr const char* ParentFolder = "Assets";

    // The frames made by the last SpawnAllFrames of any manager, in template order. It does not
    // own them: they are scene objects under that manager's spawn pivot.
    static std::vector<Engine::Handle<UIFrame>>& SpawnedFrames();

    // On creation: SpawnAllFrames.
    void Awake() override;
    // Empties SpawnedFrames and creates one instance of each template under spawnPivot, scale 1;
    // each frame runs its creation step (initialisation and start state) inside this call.
    void SpawnAllFrames();

    // The first spawned frame that is a T; none (and "No frame of type: " with T's name logged as
    // an error) when there is none.
    template <class T> T* GetFrame();
    // Hides all (hideOthers), blocks every frame still shown until T's frame is next hidden
    // (blockOthers), and shows T's frame if it is not shown.
    template <class T> T* ShowFrame(bool hideOthers = true, bool blockOthers = true);
    template <class T> T* HideFrame();
    void HideAll();
    void HideAllImmidiate();
    // Frames that are shown stop (start again) catching touches; hidden ones are left alone.
    void BlockAll();
    void UnblockAll();
    // Editor tooling only: the template list is taken as the data set it.
    void FindAllPrefabs() {}

    static void Describe(Engine::RecordBuilder<FrameUIManager>& t) {
        t.Field("prefabsFolderPath", &FrameUIManager::prefabsFolderPath);
        t.Field("spawnPivot", &FrameUIManager::spawnPivot);
        t.Field("framePrefabs", &FrameUIManager::framePrefabs);
    }

private:
    UIFrame* ShowFound(UIFrame* frame, bool hideOthers, bool blockOthers);

    std::string prefabsFolderPath = "Prefabs/UI/Frames";
    Engine::Handle<Engine::UI::RectTransform> spawnPivot;
    std::vector<Engine::TemplateRef<UIFrame>> framePrefabs;
};

template <class T> T* FrameUIManager::GetFrame() {
    for (const auto& h : SpawnedFrames())
        if (T* f = dynamic_cast<T*>(h.Get()))
            return f;
    Engine::Log::Error("No frame of type: " + Engine::FullTypeName(typeid(T)));
    return nullptr;
}

template <class T> T* FrameUIManager::ShowFrame(bool hideOthers, bool blockOthers) {
    T* frame = GetFrame<T>();
    if (!frame)
        return nullptr;
    ShowFound(frame, hideOthers, blockOthers);
    return frame;
}

template <class T> T* FrameUIManager::HideFrame() {
    T* frame = GetFrame<T>();
    if (!frame)
        return nullptr;
    if (frame->IsShown())
        frame->Hide();
    return frame;
}

} // namespace Tovarin::Core
