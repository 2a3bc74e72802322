// Sets its rectangle's anchors to the screen's safe area (with switches to reach down to the
// bottom edge or across the full width, and restrictions that keep an axis full).
#pragma once

#include "core/GameSignal.h"
#include "core/ui/SafeAreaBaseBehaviour.h"
#include "engine/assets/Reflection.h"

namespace Tovarin::Core {

class SafeAreaFitter : public SafeAreaBaseBehaviour {
public:
    // Raised after every refresh.
    GameSignal<> Refreshed;

    void Refresh() override;

    static void Describe(Engine::RecordBuilder<SafeAreaFitter>& t) {
        t.Field("ignoreBottom", &SafeAreaFitter::ignoreBottom);
        t.Field("ignoreSides", &SafeAreaFitter::ignoreSides);
        t.Field("minAnchorRestriction", &SafeAreaFitter::minAnchorRestriction);
        t.Field("maxAnchorRestriction", &SafeAreaFitter::maxAnchorRestriction);
    }

private:
    bool ignoreBottom = false;
    bool ignoreSides = false;
    Engine::Vector2 minAnchorRestriction{0, 1};
    Engine::Vector2 maxAnchorRestriction{1, 0};
};

enum class SafeAreaCompensationMode : uint8_t { None = 0, Top = 1, Bottom = 2 };

// Lets a rectangle inside a fitter reach back out into the band the fitter cut off (a bar's
// background under the notch while its content stays clear).
class SafeAreaCompensator : public Engine::UI::UIBehaviour {
public:
    Engine::UI::RectTransform* RectTransform();

    // On activation: a refresh, then one after each of the fitter's. On deactivation: no more.
    void OnEnable() override;
    void OnDisable() override;
    // Starts from the offsets taken at the first refresh, so refreshes do not accumulate.
    void Refresh();

    static void Describe(Engine::RecordBuilder<SafeAreaCompensator>& t) {
        t.Field("safeAreaFitter", &SafeAreaCompensator::safeAreaFitter);
        t.Field("compensationMode", &SafeAreaCompensator::compensationMode);
    }

private:
    Engine::Handle<SafeAreaFitter> safeAreaFitter;
    SafeAreaCompensationMode compensationMode = SafeAreaCompensationMode::Top;
    bool isInitialized = false;
    Engine::Vector2 initOffsetMax{0.0f};
    Engine::Vector2 initAnchoredPosition{0.0f};
    Engine::Handle<Engine::UI::RectTransform> rectTransform;
};

} // namespace Tovarin::Core

template <> struct Engine::EnumNames<Tovarin::Core::SafeAreaCompensationMode> {
    static std::vector<std::pair<std::string, int>> Values() { return {{"None", 0}, {"Top", 1}, {"Bottom", 2}}; }
};
