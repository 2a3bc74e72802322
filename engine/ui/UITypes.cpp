/*
 * Makes the UI components known to the type registry and exposes a few of their float fields to
 * animation. Property wraps an accessor in the find, read and write functions that
 * AnimatedProperties stores under a name, so a new animated field needs only an accessor and its
 * channel names.
 */
#include "engine/ui/UITypes.h"

#include "engine/animation/AnimatedProperty.h"
#include "engine/assets/Reflection.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace Engine::UI {

namespace {

// `field` returns the address of the first of as many adjacent floats as there are channels: with
// {"x", "y"}, Read and Write touch f[0] and f[1]. A longer channel list would run past the field.
// The accessor is a plain function pointer, so a lambda passed here cannot capture anything.
template <class C> AnimatedPropertyKind Property(std::vector<std::string> channels, float* (*field)(C&)) {
    AnimatedPropertyKind k;
    k.Channels = std::move(channels);
    k.Find = [](GameObject& o, std::string_view) -> Component* { return o.GetComponent<C>(); };
    const size_t n = k.Channels.size();
    // The cast is unchecked, so `c` must be a C, as the component found by Find is.
    k.Read = [field, n](Component& c, std::string_view, float* values) {
        const float* f = field(static_cast<C&>(c));
        for (size_t i = 0; i < n; ++i)
            values[i] = f[i];
    };
    // Values go straight into the field, so no setter runs on a write.
    k.Write = [field, n](Component& c, std::string_view, const float* values) {
        float* f = field(static_cast<C&>(c));
        for (size_t i = 0; i < n; ++i)
            f[i] = values[i];
    };
    return k;
}

} // namespace

void RegisterUITypes() {
    auto& r = TypeRegistry::Global();
    r.RegisterComponent<RectTransform>("RectTransform");
    r.RegisterComponent<Canvas>("Canvas");
    r.RegisterComponent<CanvasGroup>("CanvasGroup");
    r.RegisterComponent<RectMask>("RectMask");
    r.RegisterComponent<Graphic>("Graphic");
    r.RegisterComponent<Image>("Image");
    r.RegisterComponent<Text>("Text");
    r.RegisterComponent<Shadow>("Shadow");
    r.RegisterComponent<Selectable>("Selectable");
    r.RegisterComponent<Button>("Button");
    r.RegisterComponent<Toggle>("Toggle");
    r.RegisterComponent<Slider>("Slider");
    r.RegisterComponent<ScrollRect>("ScrollRect");
    r.RegisterComponent<LayoutGroup>("LayoutGroup");
    r.RegisterComponent<Dropdown>("Dropdown");
    r.RegisterComponent<EventSystem>("EventSystem");

    AnimatedProperties::Register(
        "UIScale", Property<RectTransform>({"x", "y"}, [](RectTransform& t) { return &t.Scale.x; }));
    AnimatedProperties::Register(
        "UIPosition", Property<RectTransform>({"x", "y"}, [](RectTransform& t) { return &t.AnchoredPosition.x; }));
    // With a single channel, only Alpha itself is read and written.
    AnimatedProperties::Register("UIAlpha", Property<CanvasGroup>({"a"}, [](CanvasGroup& g) { return &g.Alpha; }));
}

} // namespace Engine::UI
