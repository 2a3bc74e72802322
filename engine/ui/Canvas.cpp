#include "engine/ui/Canvas.h"

#include "engine/platform/Screen.h"
#include "engine/object/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/world/World.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstring>
#include <typeinfo>
#include <cstdint>

namespace Engine::UI {

namespace {

std::optional<Engine::Rect> Intersect(const std::optional<Engine::Rect>& a, const Engine::Rect& b) {
    if (!a)
        return b;
    const float x0 = std::max(a->xMin(), b.xMin()), y0 = std::max(a->yMin(), b.yMin());
    const float x1 = std::min(a->xMax(), b.xMax()), y1 = std::min(a->yMax(), b.yMax());
    return Engine::Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

Color Times(const Color& a, const Color& b, float alpha) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a * alpha};
}

// What a component is to the layout pass.
enum class LayoutRole : unsigned char { None, Rect, Group, Mask, Layout, NestedCanvas, Drawn };

LayoutRole RoleFor(const Component& comp, const std::type_info& type) {
    if (type == typeid(RectTransform))
        return LayoutRole::Rect;
    if (type == typeid(CanvasGroup))
        return LayoutRole::Group;
    if (type == typeid(RectMask))
        return LayoutRole::Mask;
    if (type == typeid(LayoutGroup))
        return LayoutRole::Layout;
    if (dynamic_cast<const Canvas*>(&comp))
        return LayoutRole::NestedCanvas;
    if (dynamic_cast<const Graphic*>(&comp))
        return LayoutRole::Drawn;
    return LayoutRole::None;
}

// The role depends on the component's exact class only, so it is worked out once per class and
// kept: comparing type_infos and casting, done for every component of every frame's layout, cost
// more than the rest of the layout (each failed comparison compares the mangled names). The kept
// roles sit in a small open-addressed table keyed by the class's type_info.
LayoutRole RoleOf(const Component& comp) {
    struct Slot {
        const std::type_info* Type = nullptr;
        LayoutRole Role = LayoutRole::None;
    };
    constexpr size_t Size = 256;
    static std::array<Slot, Size> slots;
    const std::type_info& type = typeid(comp);
    size_t at = (reinterpret_cast<uintptr_t>(&type) >> 4) % Size;
    for (size_t probe = 0; probe < Size; ++probe, at = (at + 1) % Size) {
        Slot& slot = slots[at];
        if (slot.Type == &type)
            return slot.Role;
        if (!slot.Type) {
            slot = {&type, RoleFor(comp, type)};
            return slot.Role;
        }
    }
    return RoleFor(comp, type); // more classes than slots
}

} // namespace

float Canvas::ScaleFactor() const {
    if (IsWorldSpace())
        return worldScaleFactor;
    const float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
    const float rw = std::max(1.0f, ReferenceResolution.x), rh = std::max(1.0f, ReferenceResolution.y);
    return std::min(w / rw, h / rh);
}

Vector2 Canvas::Size() const {
    if (IsWorldSpace()) {
        const RectTransform* own = Rect();
        return own ? own->SizeDelta : Vector2(0.0f);
    }
    const float s = ScaleFactor();
    return {static_cast<float>(Screen::Width()) / s, static_cast<float>(Screen::Height()) / s};
}

bool Canvas::Project(Vector2& pivot, float& scale) const {
    const Camera* cam = WorldCamera.Get();
    if (!cam) {
        // The main camera found last time, while it still is one: the search walks the scenes.
        cam = mainCamera.Get();
        if (!cam || !cam->Enabled() || !cam->GetGameObject().ActiveInHierarchy() ||
            cam->GetGameObject().Tag() != Camera::MainCameraTag) {
            Camera* found = Camera::Main(GetWorld());
            mainCamera = found;
            cam = found;
        }
    }
    if (!cam)
        return false;
    const Transform& t = GetTransform();
    const Vector3 at = t.Position();
    // The canvas's point and one canvas unit along the camera's up axis from it, in pixels; both
    // through the same matrices.
    const Vector3 s = t.LossyScale();
    const float unit = WorldScale * std::max(std::abs(s.x), std::abs(s.y));
    const Vector3 points[2] = {at, at + cam->GetTransform().Up() * unit};
    Vector3 onScreen[2];
    cam->WorldToScreenPoints(points, onScreen, 2);
    const Vector3 p = onScreen[0], q = onScreen[1];
    if (!(p.z > cam->NearClipPlane))
        return false;
    scale = std::abs(q.y - p.y) + std::abs(q.x - p.x);
    pivot = {p.x, p.y};
    return std::isfinite(scale) && scale > 0;
}

void Canvas::Rebuild() {
    RectTransform* own = Rect();
    Parent root;
    Engine::Rect screen{0, 0, static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
    if (IsWorldSpace()) {
        Vector2 pivot;
        float s = 0;
        visible = Project(pivot, s);
        if (!visible) {
            graphics.clear();
            resized.clear();
            seenValid = false;
            return;
        }
        worldScaleFactor = s;
        const Vector2 size = own ? own->SizeDelta : Vector2(0.0f);
        const Vector2 p = own ? own->Pivot : Vector2(0.5f);
        if (KeepInside) {
            const float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
            const float unit = std::min(w / std::max(1.0f, ReferenceResolution.x), h / std::max(1.0f, ReferenceResolution.y));
            const Engine::Rect safe = Screen::SafeArea();
            const float x0 = safe.xMin() + ScreenMargins.x * unit, x1 = safe.xMax() - ScreenMargins.z * unit;
            const float y0 = safe.yMin() + ScreenMargins.y * unit, y1 = safe.yMax() - ScreenMargins.w * unit;
            // The smallest shift that brings [lo, hi] into [m0, m1]; when the room is too small,
            // the edge named by `lowWins` stays inside.
            auto shift = [](float lo, float hi, float m0, float m1, bool lowWins) {
                float d = 0;
                if (lowWins) {
                    if (hi > m1)
                        d = m1 - hi;
                    if (lo + d < m0)
                        d = m0 - lo;
                } else {
                    if (lo < m0)
                        d = m0 - lo;
                    if (hi + d > m1)
                        d = m1 - hi;
                }
                return d;
            };
            const float left = pivot.x - size.x * p.x * s, bottom = pivot.y - size.y * p.y * s;
            pivot.x += shift(left, left + size.x * s, x0, x1, true);
            pivot.y += shift(bottom, bottom + size.y * s, y0, y1, false);
        }
        root.Origin = pivot;
        root.Scale = {s, s};
        root.Local = {-size.x * p.x, -size.y * p.y, size.x, size.y};
        screen = {pivot.x + root.Local.x * s, pivot.y + root.Local.y * s, size.x * s, size.y * s};
    } else {
        const float s = ScaleFactor();
        root.Scale = {s, s};
        root.Local = {0, 0, Screen::Width() / s, Screen::Height() / s};
    }
    GameObject& self = GetGameObject();
    const bool rootSame = root.Origin == seenRoot.Origin && root.Scale == seenRoot.Scale &&
                          root.Local == seenRoot.Local && screen == seenScreen;
    if (seenValid) {
        const uint64_t subtree = self.GetTransform().SubtreeStamp();
        if (subtree == seenSubtree && !seenNaN && self.ActiveSelf() && !self.IsDestroyed()) {
            // Nothing below was made, destroyed, moved, activated, deactivated, enabled or
            // disabled, and no component came or went: the tree is as the walk would find it.
            if (rootSame && ValuesUnchanged()) {
                seenStamp = Now();
                return;
            }
            // Only values changed (or where the canvas lies): the recorded tree is laid out again,
            // from the canvas down when it moved, otherwise below what changed.
            ++passes;
            Relayout(root, screen, rootSame);
            seenStamp = Now();
            return;
        }
        if (rootSame) {
            ++walks;
            size_t at = 0;
            // While no object was made or destroyed anywhere, every component list is as recorded.
            if (Unchanged(self, at, Now() == seenStamp) && at == seen.size()) {
                seenSubtree = subtree;
                seenStamp = Now();
                return;
            }
        }
    }
    ++passes;
    graphics.clear();
    resized.clear();
    seen.clear();
    seenComponents.clear();
    watchedRects.clear();
    watchedGroups.clear();
    watchedLayouts.clear();
    seenValid = true;
    seenNaN = false;
    seenStamp = Now();
    seenSubtree = self.GetTransform().SubtreeStamp();
    PlaceOwn(root, screen);
    const size_t selfAt = Record(self, true);
    if (CanvasGroup* g = self.GetComponent<CanvasGroup>())
        seen[selfAt].Group = g;
    ApplyRootGroup(seen[selfAt], root);
    seen[selfAt].Descended = true;
    seen[selfAt].ChildCount = static_cast<uint32_t>(self.ChildObjectCount());
    RecordValues(seen[selfAt], static_cast<uint32_t>(selfAt));
    for (size_t i = 0; i < self.ChildObjectCount(); ++i)
        Visit(self.ChildObject(i), root, static_cast<uint32_t>(selfAt));
    seen[selfAt].End = static_cast<uint32_t>(seen.size());
    // Room for every watched value changing at once, so that listing them never allocates.
    changed.reserve(watchedRects.size() + watchedGroups.size() + watchedLayouts.size());
    TellResized();
}

void Canvas::PlaceOwn(const Parent& root, const Engine::Rect& screen) {
    seenRoot = root;
    seenScreen = screen;
    if (RectTransform* own = Rect()) {
        own->localRect = root.Local;
        own->screenRect = screen;
        own->pixelOrigin = root.Origin;
        own->pixelScale = root.Scale;
        own->canvas = this;
    }
}

void Canvas::ApplyRootGroup(const Seen& self, Parent& root) {
    if (const CanvasGroup* g = self.Group) {
        root.Alpha = std::clamp(g->Alpha, 0.0f, 1.0f);
        root.Blocks = g->BlocksRaycasts;
        root.Interactable = g->Interactable;
    }
}

void Canvas::TellResized() {
    for (const Handle<RectTransform>& h : resized)
        if (RectTransform* rt = h.Get())
            for (const auto& c : rt->GetGameObject().Components())
                if (auto* b = dynamic_cast<UIBehaviour*>(c.get()); b && !b->IsDestroyed())
                    b->OnRectTransformDimensionsChange();
}

bool Canvas::ValuesDiffer(const Seen& s) {
    if (s.Rect && !(InputsOf(*s.Rect) == s.RectWas))
        return true;
    if (s.Group && (s.Group->Alpha != s.Alpha || s.Group->BlocksRaycasts != s.Blocks ||
                    s.Group->Interactable != s.Interactable))
        return true;
    return s.Layout && (s.Layout->Vertical != s.Vertical || s.Layout->Spacing != s.Spacing);
}

void Canvas::Relayout(Parent root, const Engine::Rect& screen, bool rootSame) {
    resized.clear();
    const Seen& self = seen[0];
    if (!rootSame || ValuesDiffer(self)) {
        PlaceOwn(root, screen);
        RefreshValues(seen[0]);
        ApplyRootGroup(seen[0], root);
        for (uint32_t j = 1; j < self.End; j = seen[j].End)
            Replay(j, root);
    } else {
        // Below what changed, from the rectangle that arranges it when it is one of a layout
        // group's children (its size moves its siblings); every other part stands as it was. What
        // changed is listed in tree order; a replay refreshes only the values in its own part, so
        // what lies past it reads as it did when listed.
        ListChanged();
        uint32_t covered = 1;
        for (const uint32_t i : changed) {
            if (i < covered)
                continue;
            const Seen& s = seen[i];
            uint32_t from = i;
            if (const Seen& up = seen[s.ParentAt]; s.ParentAt != 0 && up.Layout && up.Rect)
                from = s.ParentAt;
            Replay(from, seen[from].Above);
            covered = seen[from].End;
        }
    }
    TellResized();
}

// Lays out a recorded object and what is below it again, as Visit would with the same tree.
void Canvas::Replay(uint32_t at, const Parent& parent) {
    Seen& s = seen[at];
    if (!s.Active || !s.Descended)
        return;
    RefreshValues(s);
    s.Above = parent;
    Parent here;
    Place(s, parent, here);
    if (s.Rect) {
        const std::optional<Engine::Rect> clip = s.Masks ? parent.Clip : here.Clip;
        for (uint32_t k = s.FirstGraphic; k < s.FirstGraphic + s.GraphicCount; ++k) {
            Entry& e = graphics[k];
            e.Alpha = here.Alpha;
            e.BlocksRaycasts = here.Blocks;
            e.Clip = clip;
            e.Screen = s.Rect->screenRect;
        }
    }
    for (uint32_t j = at + 1; j < s.End; j = seen[j].End)
        Replay(j, here);
}

size_t Canvas::Record(GameObject& object, bool root) {
    const size_t at = seen.size();
    Seen& s = seen.emplace_back();
    s.Id = object.Id();
    // The pass walks below the canvas's own object whatever that object's state (the check then
    // finds an inactive canvas object changed, and every pass is made in full).
    s.Active = root || (object.ActiveSelf() && !object.IsDestroyed());
    if (!s.Active) {
        // Going: it leaves the tree by the end of the frame, and what takes its place is not
        // told apart by identity alone, so the next pass is made in full.
        if (object.IsDestroyed())
            seenValid = false;
        return at;
    }
    s.FirstComponent = static_cast<uint32_t>(seenComponents.size());
    s.ComponentCount = static_cast<uint32_t>(object.Components().size());
    for (const auto& c : object.Components()) {
        seenComponents.push_back({c->Id(), -1});
        if (c->IsDestroyed())
            seenValid = false;
    }
    return at;
}

namespace {

bool IsNaN(Vector2 v) { return std::isnan(v.x) || std::isnan(v.y); }

// The six fields a layout pass reads from a rectangle, as they lie in it, from AnchorMin on.
const void* InputBlock(const RectTransform& r) {
    assert(reinterpret_cast<const char*>(&r.Scale) - reinterpret_cast<const char*>(&r.AnchorMin) ==
           5 * sizeof(Vector2));
    return &r.AnchorMin;
}

} // namespace

void Canvas::RecordValues(Seen& s, uint32_t at) {
    if (s.Rect) {
        s.RectWatch = static_cast<uint32_t>(watchedRects.size());
        watchedRects.push_back({s.Rect, {}, at});
    }
    if (s.Group) {
        s.GroupWatch = static_cast<uint32_t>(watchedGroups.size());
        watchedGroups.push_back({s.Group, 0, false, false, at});
    }
    if (s.Layout) {
        s.LayoutWatch = static_cast<uint32_t>(watchedLayouts.size());
        watchedLayouts.push_back({s.Layout, 0, false, at});
    }
    RefreshValues(s);
}

void Canvas::RefreshValues(Seen& s) {
    if (s.Rect) {
        s.RectWas = InputsOf(*s.Rect);
        watchedRects[s.RectWatch].Was = s.RectWas;
        const RectInputs& r = s.RectWas;
        if (IsNaN(r.AnchorMin) || IsNaN(r.AnchorMax) || IsNaN(r.Pivot) || IsNaN(r.AnchoredPosition) ||
            IsNaN(r.SizeDelta) || IsNaN(r.Scale))
            seenNaN = true;
    }
    if (s.Group) {
        s.Alpha = s.Group->Alpha;
        s.Blocks = s.Group->BlocksRaycasts;
        s.Interactable = s.Group->Interactable;
        WatchedGroup& w = watchedGroups[s.GroupWatch];
        w.Alpha = s.Alpha;
        w.Blocks = s.Blocks;
        w.Interactable = s.Interactable;
    }
    if (s.Layout) {
        s.Vertical = s.Layout->Vertical;
        s.Spacing = s.Layout->Spacing;
        WatchedLayout& w = watchedLayouts[s.LayoutWatch];
        w.Spacing = s.Spacing;
        w.Vertical = s.Vertical;
    }
}

Canvas::Stamp Canvas::Now() { return {Object::CreatedCount(), Object::LiveCount()}; }

// The values compared as the walk compares them, floats by value: a rectangle's equal bits are
// equal values (no NaN was recorded, see seenNaN), and bits that differ are compared again by
// value, so that -0 still reads as 0. It only reads: the rectangles' memory is left clean.
bool Canvas::ValuesUnchanged() const {
    constexpr size_t Ahead = 4;
    for (size_t i = 0; i < watchedRects.size(); ++i) {
        // The rectangles lie apart in memory, seldom still cached from the last frame.
        if (i + Ahead < watchedRects.size())
            __builtin_prefetch(InputBlock(*watchedRects[i + Ahead].Rect));
        const WatchedRect& w = watchedRects[i];
        if (std::memcmp(InputBlock(*w.Rect), &w.Was, sizeof(RectInputs)) != 0 && !(InputsOf(*w.Rect) == w.Was))
            return false;
    }
    for (const WatchedGroup& w : watchedGroups)
        if (w.Group->Alpha != w.Alpha || w.Group->BlocksRaycasts != w.Blocks || w.Group->Interactable != w.Interactable)
            return false;
    for (const WatchedLayout& w : watchedLayouts)
        if (w.Layout->Vertical != w.Vertical || w.Layout->Spacing != w.Spacing)
            return false;
    return true;
}

void Canvas::ListChanged() {
    changed.clear();
    for (const WatchedRect& w : watchedRects)
        if (!(InputsOf(*w.Rect) == w.Was))
            changed.push_back(w.At);
    for (const WatchedGroup& w : watchedGroups)
        if (w.Group->Alpha != w.Alpha || w.Group->BlocksRaycasts != w.Blocks || w.Group->Interactable != w.Interactable)
            changed.push_back(w.At);
    for (const WatchedLayout& w : watchedLayouts)
        if (w.Layout->Vertical != w.Vertical || w.Layout->Spacing != w.Spacing)
            changed.push_back(w.At);
    // Each list is in tree order already; an object with more than one changed value comes once.
    std::sort(changed.begin(), changed.end());
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
}

Canvas::RectInputs Canvas::InputsOf(const RectTransform& r) {
    return {r.AnchorMin, r.AnchorMax, r.Pivot, r.AnchoredPosition, r.SizeDelta, r.Scale};
}

// Walks the tree as the last pass did and compares what it reads with what that pass read; stops
// at the first difference. Objects are matched by identity (a slot and a generation), so one that
// was destroyed or replaced never passes for the one recorded; components too, unless no object
// was made or destroyed since the lists were last found as recorded (`sameObjects`).
bool Canvas::Unchanged(GameObject& object, size_t& at, bool sameObjects) const {
    if (at >= seen.size())
        return false;
    const Seen& s = seen[at++];
    if (object.Id() != s.Id)
        return false;
    const bool active = object.ActiveSelf() && !object.IsDestroyed();
    if (active != s.Active)
        return false;
    if (!active)
        return true;
    const auto& components = object.Components();
    if (components.size() != s.ComponentCount)
        return false;
    for (size_t k = 0; k < components.size(); ++k) {
        const Component* c = components[k].get();
        const SeenComponent& was = seenComponents[s.FirstComponent + k];
        if (!sameObjects && c->Id() != was.Id)
            return false;
        if (was.Enabled >= 0 && static_cast<const Graphic*>(c)->Enabled() != (was.Enabled != 0))
            return false;
    }
    if (s.Rect && !(InputsOf(*s.Rect) == s.RectWas))
        return false;
    if (s.Group && (s.Group->Alpha != s.Alpha || s.Group->BlocksRaycasts != s.Blocks ||
                    s.Group->Interactable != s.Interactable))
        return false;
    if (s.Layout && (s.Layout->Vertical != s.Vertical || s.Layout->Spacing != s.Spacing))
        return false;
    if (!s.Descended)
        return true;
    const Transform& t = object.GetTransform();
    if (t.ChildCount() != s.ChildCount)
        return false;
    for (size_t i = 0; i < s.ChildCount; ++i)
        if (!Unchanged(t.GetChild(i).GetGameObject(), at, sameObjects))
            return false;
    return true;
}

void Canvas::Visit(GameObject& object, const Parent& parent, uint32_t parentAt) {
    const size_t at = Record(object, false);
    seen[at].ParentAt = parentAt;
    seen[at].End = static_cast<uint32_t>(at + 1);
    if (!seen[at].Active)
        return;
    const size_t firstComponent = seen[at].FirstComponent;
    bool nested = false;
    RectTransform* rt = nullptr;
    CanvasGroup* group = nullptr;
    bool masks = false;
    LayoutGroup* layoutGroup = nullptr;
    // One pass over the components. The plain UI components are never subclassed, so their exact
    // type is compared (cheap); only behaviours are cast, and only to see whether they draw.
    std::array<Graphic*, 4> drawn{};
    size_t drawnCount = 0;
    bool moreGraphics = false;
    for (size_t k = 0; k < object.Components().size(); ++k) {
        Component* comp = object.Components()[k].get();
        if (comp->IsDestroyed() || nested)
            continue;
        switch (RoleOf(*comp)) {
        case LayoutRole::None:
            break;
        case LayoutRole::Rect:
            if (!rt)
                rt = static_cast<RectTransform*>(comp);
            break;
        case LayoutRole::Group:
            if (!group)
                group = static_cast<CanvasGroup*>(comp);
            break;
        case LayoutRole::Mask:
            masks = true;
            break;
        case LayoutRole::Layout:
            layoutGroup = static_cast<LayoutGroup*>(comp);
            break;
        case LayoutRole::NestedCanvas:
            // A canvas below a canvas is a root of its own.
            nested = true;
            break;
        case LayoutRole::Drawn:
            seenComponents[firstComponent + k].Enabled = static_cast<Graphic*>(comp)->Enabled() ? 1 : 0;
            if (auto* g = static_cast<Graphic*>(comp); g->Enabled()) {
                if (drawnCount < drawn.size())
                    drawn[drawnCount++] = g;
                else
                    moreGraphics = true;
            }
            break;
        }
    }
    if (nested)
        return;
    {
        Seen& s = seen[at];
        s.Rect = rt;
        s.Group = group;
        s.Layout = layoutGroup;
        s.Masks = masks;
        s.Descended = true;
        s.ChildCount = static_cast<uint32_t>(object.ChildObjectCount());
        s.Above = parent;
        RecordValues(s, static_cast<uint32_t>(at));
    }
    Parent here;
    Place(seen[at], parent, here);
    seen[at].FirstGraphic = static_cast<uint32_t>(graphics.size());
    if (rt) {
        const std::optional<Engine::Rect> clip = masks ? parent.Clip : here.Clip;
        if (!moreGraphics) {
            for (size_t i = 0; i < drawnCount; ++i)
                graphics.push_back({drawn[i], rt, here.Alpha, here.Blocks, clip, rt->screenRect});
        } else {
            for (const auto& c : object.Components())
                if (auto* g = dynamic_cast<Graphic*>(c.get()); g && !g->IsDestroyed() && g->Enabled())
                    graphics.push_back({g, rt, here.Alpha, here.Blocks, clip, rt->screenRect});
        }
    }
    seen[at].GraphicCount = static_cast<uint32_t>(graphics.size()) - seen[at].FirstGraphic;
    for (size_t i = 0; i < object.ChildObjectCount(); ++i)
        Visit(object.ChildObject(i), here, static_cast<uint32_t>(at));
    seen[at].End = static_cast<uint32_t>(seen.size());
}

// One object's part of a pass: its layout group arranges its children, its rectangle is placed
// inside the parent's, its group and mask apply; `here` is what its children are placed in.
void Canvas::Place(const Seen& s, const Parent& parent, Parent& here) {
    here = parent;
    RectTransform* rt = s.Rect;
    if (s.Layout && rt)
        Arrange(rt->GetGameObject(), *s.Layout);
    if (rt) {
        const Engine::Rect& p = parent.Local;
        const Vector2 pmin{p.xMin(), p.yMin()}, psize{p.width, p.height};
        const Vector2 amin = pmin + psize * rt->AnchorMin, amax = pmin + psize * rt->AnchorMax;
        const Vector2 size = (amax - amin) + rt->SizeDelta;
        const Vector2 pivotAt = amin + (amax - amin) * rt->Pivot + rt->AnchoredPosition;
        rt->localRect = {-size.x * rt->Pivot.x, -size.y * rt->Pivot.y, size.x, size.y};
        rt->parentPixelScale = parent.Scale;
        rt->pixelOrigin = parent.Origin + parent.Scale * pivotAt;
        rt->pixelScale = parent.Scale * rt->Scale;
        const Vector2 lo = rt->pixelOrigin + rt->pixelScale * Vector2(rt->localRect.xMin(), rt->localRect.yMin());
        const Vector2 hi = rt->pixelOrigin + rt->pixelScale * Vector2(rt->localRect.xMax(), rt->localRect.yMax());
        rt->screenRect = {std::min(lo.x, hi.x), std::min(lo.y, hi.y), std::abs(hi.x - lo.x), std::abs(hi.y - lo.y)};
        if (size != rt->lastSize) {
            rt->lastSize = size;
            resized.emplace_back(rt);
        }
        here.Origin = rt->pixelOrigin;
        here.Scale = rt->pixelScale;
        here.Local = rt->localRect;
    }
    if (const CanvasGroup* group = s.Group) {
        // Kept in [0, 1]: an animation curve may overshoot its keys.
        here.Alpha *= std::clamp(group->Alpha, 0.0f, 1.0f);
        here.Blocks = here.Blocks && group->BlocksRaycasts;
        here.Interactable = here.Interactable && group->Interactable;
    }
    if (rt) {
        rt->groupAlpha = here.Alpha;
        rt->blocksRaycasts = here.Blocks;
        rt->interactable = here.Interactable;
        rt->canvas = this;
        if (s.Masks)
            here.Clip = Intersect(here.Clip, rt->screenRect);
    }
}

void Canvas::Arrange(GameObject& object, const LayoutGroup& group) {
    // Children's rectangles, skipping the inactive ones; the run is centred on the parent.
    float total = 0;
    int count = 0;
    for (size_t i = 0; i < object.ChildObjectCount(); ++i) {
        GameObject& child = object.ChildObject(i);
        if (!child.ActiveSelf())
            continue;
        if (RectTransform* r = child.GetComponent<RectTransform>()) {
            total += group.Vertical ? r->SizeDelta.y : r->SizeDelta.x;
            ++count;
        }
    }
    if (count > 1)
        total += group.Spacing * static_cast<float>(count - 1);
    float at = -total * 0.5f;
    for (size_t i = 0; i < object.ChildObjectCount(); ++i) {
        GameObject& child = object.ChildObject(i);
        if (!child.ActiveSelf())
            continue;
        RectTransform* r = child.GetComponent<RectTransform>();
        if (!r)
            continue;
        r->AnchorMin = r->AnchorMax = {0.5f, 0.5f};
        r->Pivot = {0.5f, 0.5f};
        const float size = group.Vertical ? r->SizeDelta.y : r->SizeDelta.x;
        if (group.Vertical)
            r->AnchoredPosition = {0, -(at + size * 0.5f)};
        else
            r->AnchoredPosition = {at + size * 0.5f, 0};
        at += size + group.Spacing;
    }
}

Engine::Rect Canvas::ComputeLocalRect(const RectTransform& rt) {
    Engine::Rect p{0, 0, 0, 0};
    bool found = false;
    for (GameObject* up = rt.GetGameObject().ParentObject(); up; up = up->ParentObject()) {
        if (Canvas* c = up->GetComponent<Canvas>()) {
            const Vector2 size = c->Size();
            p = {0, 0, size.x, size.y};
            found = true;
            break;
        }
        if (RectTransform* parent = up->GetComponent<RectTransform>()) {
            p = ComputeLocalRect(*parent);
            found = true;
            break;
        }
    }
    if (!found) {
        const Vector2 size{static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
        p = {0, 0, size.x, size.y};
    }
    const Vector2 amin = Vector2(p.x, p.y) + Vector2(p.width, p.height) * rt.AnchorMin;
    const Vector2 amax = Vector2(p.x, p.y) + Vector2(p.width, p.height) * rt.AnchorMax;
    const Vector2 size = (amax - amin) + rt.SizeDelta;
    return {-size.x * rt.Pivot.x, -size.y * rt.Pivot.y, size.x, size.y};
}

const Canvas::Entry* Canvas::Raycast(Vector2 p) const {
    // What the entry holds first, the graphic only for an entry under the point.
    for (size_t i = graphics.size(); i-- > 0;) {
        const Entry& e = graphics[i];
        if (!e.BlocksRaycasts || !e.Screen.Contains(p) || (e.Clip && !e.Clip->Contains(p)))
            continue;
        if (!e.Target->RaycastTarget || e.Target->IsDestroyed())
            continue;
        return &e;
    }
    return nullptr;
}

void Canvas::BuildMesh(VertexStream& stream,
                       std::vector<std::pair<size_t, std::optional<Engine::Rect>>>& clips) const {
    for (const Entry& e : graphics) {
        if (e.Target->IsDestroyed() || e.Alpha <= 0)
            continue;
        if (clips.empty() || clips.back().second != e.Clip)
            clips.emplace_back(stream.size(), e.Clip);
        const size_t first = stream.size();
        e.Target->PopulateMesh(stream, e.Rect->ScreenRect(), e.Rect->PixelScale(),
                               Times(e.Target->TintColor, e.Target->StateTint, e.Alpha));
        if (stream.size() == first)
            continue;
        for (const auto& c : e.Target->GetGameObject().Components())
            if (auto* effect = dynamic_cast<MeshEffect*>(c.get()); effect && !effect->IsDestroyed() && effect->Enabled())
                effect->ModifyMesh(stream, first);
    }
}

namespace {
// Enabled canvases of every world, in the order they were enabled: the per-frame passes read this
// instead of searching the scenes.
std::vector<Canvas*>& EnabledCanvases() {
    static std::vector<Canvas*> list;
    return list;
}
} // namespace

void Canvas::OnEnable() { EnabledCanvases().push_back(this); }

void Canvas::OnDisable() {
    auto& list = EnabledCanvases();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void Canvas::Collect(World& world, std::vector<Canvas*>& out) {
    out.clear();
    for (Canvas* c : EnabledCanvases())
        if (&c->GetWorld() == &world && c->GetGameObject().ActiveInHierarchy())
            out.push_back(c);
    // Insertion sort: stable, and unlike std::stable_sort it needs no buffer (a handful of canvases).
    auto before = [](const Canvas* a, const Canvas* b) {
        if (a->IsWorldSpace() != b->IsWorldSpace())
            return a->IsWorldSpace();
        return a->SortingOrder < b->SortingOrder;
    };
    for (size_t i = 1; i < out.size(); ++i)
        for (size_t j = i; j > 0 && before(out[j], out[j - 1]); --j)
            std::swap(out[j], out[j - 1]);
}

} // namespace Engine::UI
