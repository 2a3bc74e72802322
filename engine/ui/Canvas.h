// The root of a screen-space UI: its rectangle is the whole screen, measured in canvas units scaled
// from a reference resolution (portrait 1080 x 1920) by the factor that keeps the whole reference
// area on screen (width on tall screens, height on wide ones). A layout pass walks the active
// objects below it in tree order: it places every rectangle in screen pixels, applies the groups'
// rules (alpha, ray-cast blocking, interactable, nested) and the masks, and lists the enabled
// graphics in drawing order. The event system asks for a pass before it hit-tests (before Update);
// the UI system asks for one before it draws (after LateUpdate). Headless runs lay out and hit-test
// the same. A pass is made only when something it reads changed since the last one; otherwise the
// last one's result stands (see Rebuild).
// A world-space canvas (a panel over a character) is instead a rectangle of its own size hanging at
// its object's world position: each pass projects that point through the main camera (or the one
// given) and lays the canvas out there, facing the screen, at the size its distance gives it
// (WorldScale world units per canvas unit). World-space canvases draw before (under) every
// screen-space one, and a canvas behind the camera is neither drawn nor hit. With KeepInside it is
// moved, as little as needed, to stay within the screen's safe area less ScreenMargins, so that it
// never slides under the screen's own bars or off the screen.
#pragma once

#include "engine/assets/Reflection.h"
#include "engine/handle/Handle.h"
#include "engine/math/Types.h"
#include "engine/render/Camera.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/UIVertex.h"

#include <optional>
#include <vector>

namespace Engine::UI {

class CanvasGroup;
class Graphic;
class LayoutGroup;
class RectTransform;

enum class CanvasRenderMode : int { ScreenSpace, WorldSpace };

class Canvas : public UIBehaviour {
public:
    CanvasRenderMode RenderMode = CanvasRenderMode::ScreenSpace;
    Vector2 ReferenceResolution{1080, 1920};
    // Canvases draw in ascending order and take the pointer in descending order (world-space
    // canvases all come before the screen-space ones).
    int SortingOrder = 0;
    // World space: world units per canvas unit (before the object's scale); the canvas's own
    // rectangle (its size delta and pivot) gives its size and the point that hangs at the object.
    float WorldScale = 0.01f;
    // World space: the camera that projects it; empty means the main camera (looked up again only
    // once the one found is no longer an enabled, active main camera).
    Handle<Camera> WorldCamera;
    // World space: keep the whole canvas inside the safe area less these margins (left, bottom,
    // right, top), given in the units of a screen-space canvas of ReferenceResolution.
    bool KeepInside = false;
    Vector4 ScreenMargins{0.0f};

    // Screen pixels per canvas unit for the current screen (world space: at the last pass's
    // distance from the camera).
    float ScaleFactor() const;
    // The canvas's rectangle in canvas units.
    Vector2 Size() const;
    bool IsWorldSpace() const { return RenderMode == CanvasRenderMode::WorldSpace; }
    // World space: whether the last pass found the canvas in front of its camera.
    bool IsVisible() const { return visible; }

    // Lays out every active rectangle below the canvas for the current screen. When nothing the
    // layout reads changed since the last pass (the screen, the camera's view of a world-space
    // canvas, the objects below it, their active flags and components, the rectangles' anchors,
    // pivots, positions, sizes and scales, the groups, the layout groups, which graphics are
    // enabled), the last pass's result stands and only that check is made.
    void Rebuild();
    // Makes the next Rebuild a full pass, whatever the check finds.
    void Invalidate() { seenValid = false; }
    // Full layout passes this canvas has made (the checks that found nothing changed not counted).
    uint64_t LayoutPasses() const { return passes; }
    // Checks that had to walk the tree to tell whether anything changed (something below the
    // canvas was made, destroyed, moved, reordered, activated, deactivated, enabled or disabled,
    // or a component came or went, since the tree was last found as recorded).
    uint64_t TreeWalks() const { return walks; }

    struct Entry {
        Graphic* Target = nullptr;
        RectTransform* Rect = nullptr;
        float Alpha = 1;                 // product of the groups' alphas
        bool BlocksRaycasts = true;      // every group above allows ray casts
        std::optional<Engine::Rect> Clip; // the masks above, in screen pixels
        Engine::Rect Screen;              // the rectangle's screen rectangle in that pass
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
        t.Field("RenderMode", &Canvas::RenderMode);
        t.Field("ReferenceResolution", &Canvas::ReferenceResolution);
        t.Field("SortingOrder", &Canvas::SortingOrder);
        t.Field("WorldScale", &Canvas::WorldScale, {0});
        t.Field("WorldCamera", &Canvas::WorldCamera);
        t.Field("KeepInside", &Canvas::KeepInside);
        t.Field("ScreenMargins", &Canvas::ScreenMargins);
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
    void Visit(GameObject& object, const Parent& parent, uint32_t parentAt);
    // What the last pass read, kept to tell whether another would come out the same: the objects
    // in the order the pass walked them, each with its components and the values read from them.
    struct RectInputs {
        Vector2 AnchorMin, AnchorMax, Pivot, AnchoredPosition, SizeDelta, Scale;
        bool operator==(const RectInputs&) const = default;
    };
    struct Seen {
        ObjectId Id;
        bool Active = false;
        bool Descended = false; // its children were walked (not a nested canvas)
        bool Masks = false;
        uint32_t FirstComponent = 0, ComponentCount = 0, ChildCount = 0;
        // The entries of the parent and one past the last below this one (the objects are kept
        // in the order walked, parents first); its graphics in the drawing list; its values in
        // the watched lists.
        uint32_t ParentAt = 0, End = 0;
        uint32_t FirstGraphic = 0, GraphicCount = 0;
        uint32_t RectWatch = 0, GroupWatch = 0, LayoutWatch = 0;
        Parent Above; // what it was placed in
        RectTransform* Rect = nullptr;
        RectInputs RectWas{};
        CanvasGroup* Group = nullptr;
        float Alpha = 1;
        bool Blocks = true, Interactable = true;
        LayoutGroup* Layout = nullptr;
        bool Vertical = false;
        float Spacing = 0;
    };
    struct SeenComponent {
        ObjectId Id;
        signed char Enabled = -1; // a graphic's enabled flag, -1 for other components
    };
    size_t Record(GameObject& object, bool root);
    // Adds the values of an object's rectangle, group and layout group to the record, and reads
    // them again into it.
    void RecordValues(Seen& seen, uint32_t at);
    void RefreshValues(Seen& seen);
    static bool ValuesDiffer(const Seen& seen);
    void Place(const Seen& seen, const Parent& parent, Parent& here);
    // A pass over the recorded tree when only values changed, and its part for one object.
    void Relayout(Parent root, const Engine::Rect& screen, bool rootSame);
    void Replay(uint32_t at, const Parent& parent);
    void PlaceOwn(const Parent& root, const Engine::Rect& screen);
    static void ApplyRootGroup(const Seen& self, Parent& root);
    // Tells the objects whose rectangle changed size in the pass.
    void TellResized();
    bool Unchanged(GameObject& object, size_t& at, bool sameObjects) const;
    static RectInputs InputsOf(const RectTransform& rect);
    std::vector<Seen> seen;
    std::vector<SeenComponent> seenComponents;
    Parent seenRoot;
    Engine::Rect seenScreen;
    // False until a pass was recorded, and after one that met something being destroyed.
    bool seenValid = false;
    // The canvas object's subtree stamp when the tree was last known to be as recorded: while it
    // stays, nothing below was made, destroyed, moved, reordered, activated, deactivated, enabled
    // or disabled and no component came or went, so only the values below need comparing. Changes
    // in other trees leave it be.
    uint64_t seenSubtree = 0;
    // A recorded rectangle value is not a number: it never compares equal, so every check walks
    // the tree (the values are compared by their bits first).
    bool seenNaN = false;
    // The program's counts of objects made and live at that time: while neither moved, the
    // component lists met in a walk hold the very components recorded.
    struct Stamp {
        uint64_t Created = 0;
        size_t Live = 0;
        bool operator==(const Stamp&) const = default;
    };
    static Stamp Now();
    Stamp seenStamp;
    // The values the last pass read from the recorded rectangles, groups and layout groups, side
    // by side, so that a frame in which the tree kept its shape compares them without a walk.
    // Each names its object's entry in the record (At).
    struct WatchedRect {
        RectTransform* Rect;
        RectInputs Was; // laid out as the rectangle's own six fields, AnchorMin first
        uint32_t At;
    };
    struct WatchedGroup {
        CanvasGroup* Group;
        float Alpha;
        bool Blocks, Interactable;
        uint32_t At;
    };
    struct WatchedLayout {
        LayoutGroup* Layout;
        float Spacing;
        bool Vertical;
        uint32_t At;
    };
    std::vector<WatchedRect> watchedRects;
    std::vector<WatchedGroup> watchedGroups;
    std::vector<WatchedLayout> watchedLayouts;
    bool ValuesUnchanged() const;
    // The record entries whose values differ from the watched ones, in tree order, into `changed`.
    void ListChanged();
    std::vector<uint32_t> changed;
    uint64_t passes = 0;
    uint64_t walks = 0;
    // World space: where the canvas's pivot lands on the screen and pixels per canvas unit there;
    // false when it lies behind the camera or there is no camera.
    bool Project(Vector2& pivot, float& scale) const;
    static void Arrange(GameObject& object, const LayoutGroup& group);

    std::vector<Entry> graphics;
    float worldScaleFactor = 1;
    mutable Handle<Camera> mainCamera;
    bool visible = true;
    // Objects whose rectangle changed size in the pass; told after it, so that what they do
    // cannot disturb the walk.
    std::vector<Handle<RectTransform>> resized;
};

} // namespace Engine::UI

template <> struct Engine::EnumNames<Engine::UI::CanvasRenderMode> {
    static std::vector<std::pair<std::string, int>> Values() { return {{"ScreenSpace", 0}, {"WorldSpace", 1}}; }
};
