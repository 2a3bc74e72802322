// The game's three screens, one per phase of a level. They add nothing to a frame: they are
// distinct classes so that the frame manager can find each by type.
#pragma once

#include "core/ui/UIFrame.h"

namespace Tovarin::Quellbrand::UI {

class UILevelStartFrame : public Core::UIFrame {
public:
    static void Describe(Engine::RecordBuilder<UILevelStartFrame>& t) { t.Base<Core::UIFrame>(); }
};

class UILevelFrame : public Core::UIFrame {
public:
    static void Describe(Engine::RecordBuilder<UILevelFrame>& t) { t.Base<Core::UIFrame>(); }
};

class UILevelFinishFrame : public Core::UIFrame {
public:
    static void Describe(Engine::RecordBuilder<UILevelFinishFrame>& t) { t.Base<Core::UIFrame>(); }
};

} // namespace Tovarin::Quellbrand::UI
