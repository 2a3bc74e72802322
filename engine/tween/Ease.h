// The shapes a tween's progress may follow: the usual families (sine, quad, cubic, quart, quint,
// expo, circ, back, elastic, bounce), each eased in, out or both. An ease maps the linear progress
// 0..1 to the eased one; every ease starts at exactly 0 and ends at exactly 1, though back and
// elastic overshoot in between. Data names them as they are spelled here ("OutQuad").
#pragma once

#include "engine/assets/Reflection.h"

#include <string>
#include <utility>
#include <vector>

namespace Engine {

enum class Ease : int {
    // A field left unset: behaves as DefaultEase.
    Unset,
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// What a tween uses when nobody chose an ease.
constexpr Ease DefaultEase = Ease::OutQuad;

// The eased progress for the linear progress t; t is clamped to [0, 1] first.
float Eased(Ease ease, float t);

} // namespace Engine

template <> struct Engine::EnumNames<Engine::Ease> {
    static std::vector<std::pair<std::string, int>> Values();
};
