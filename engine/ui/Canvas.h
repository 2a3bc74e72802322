// The root of a screen-space UI: its rectangle is the whole screen, measured in canvas units scaled
// from a reference resolution (portrait 1080 x 1920) by the factor that keeps the whole reference
// area on screen (width on tall screens, height on wide ones). A layout pass walks the active
// objects below it in tree order: it places every rectangle in screen pixels, applies the groups'
// rules (alpha, ray-cast blocking, interactable, nested) and the masks, and lists the enabled
// graphics in drawing order. The event system runs a pass before it hit-tests (before Update); the
// UI system runs one before it draws (after LateUpdate). Headless runs lay out and hit-test the same.
#pragma once

#include "engine/assets/Reflection.h"
#include "engine/math/Types.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/UIVertex.h"

#include <optional>
#include <vector>

namespace Engine::UI {

class Graphic;
class LayoutGroup;
class RectTransform;

class Canvas : public UIBehaviour {
public:
    Vector2 ReferenceResolution{1080, 1920};
    // Canvases draw in ascending order and take the pointer in descending order.
    int SortingOrder = 0;

    // Screen pixels per canvas unit for the current screen.
    float ScaleFactor() const;
    // The canvas's rectangle in canvas units.
    Vector2 Size() const;

    // Lays out every active rectangle below the canvas for the current screen.
    void Rebuild();

    struct Entry {
        Graphic* Target = nullptr;
        RectTransform* Rect = nullptr;
        float Alpha = 1;                 // product of the groups' alphas
        bool BlocksRaycasts = true;      // every group above allows ray casts
        std::optional<Engine::Rect> Clip; // the masks above, in screen pixels
    };
    // The enabled graphics of the last pass in drawing order (the first is drawn first).
    const std::vector<Entry>& Graphics() const { return graphics; }
    // The topmost graphic of the last pass under a screen point that catches ray casts, or null.
    const Entry* Raycast(Vector2 screenPoint) const;
    // Appends the triangles of the last pass's graphics, effects applied, to `stream`; `clips` gets
    // one (first vertex, clip) pair wherever the clip changes.
    void BuildMesh(VertexStream& stream, std::vector<std::pair<size_t, std::optional<Engine::Rect>>>& clips) const;

    // A rectangle's local rectangle (relative to its pivot, in its units) computed from the
    // anchors up to its canvas as they are now, without a layout pass.
    static Engine::Rect ComputeLocalRect(const RectTransform& rect);

    // Every enabled canvas of the world on active objects, in drawing order.
    static void Collect(World& world, std::vector<Canvas*>& out);

    void OnEnable() override;
    void OnDisable() override;

    static void Describe(RecordBuilder<Canvas>& t) {
        t.Field("ReferenceResolution", &Canvas::ReferenceResolution);
        t.Field("SortingOrder", &Canvas::SortingOrder);
    }

private:
    struct Parent {
        Vector2 Origin{0.0f};
        Vector2 Scale{1.0f};
        Engine::Rect Local;
        float Alpha = 1;
        bool Blocks = true;
        bool Interactable = true;
        std::optional<Engine::Rect> Clip;
    };
    void Visit(GameObject& object, const Parent& parent, int64_t frame);
    static void Arrange(GameObject& object, const LayoutGroup& group);

    std::vector<Entry> graphics;
    // Objects whose rectangle changed size in the pass; told after it, so that what they do
    // cannot disturb the walk.
    std::vector<Handle<RectTransform>> resized;
};

} // namespace Engine::UI
