// The browser's sound through Web Audio: each frame's mix goes into a ring the page's audio node
// drains on the browser's schedule. Browsers start sound only from a player's gesture, so the
// audio context is made (or resumed) on the first touch, click or key; until then the mix is
// thrown away. The page going to the background suspends the context. Browser builds only.
#pragma once

#include "engine/audio/AudioOutput.h"

#include <memory>

namespace Engine {

// Output frames per second asked of the audio context; the page resamples when it gets another.
inline constexpr int WebAudioSampleRate = 48000;

// The Web Audio output, or a NullAudioOutput after a warning when the browser has no Web Audio.
std::unique_ptr<AudioOutput> OpenWebAudioOutput();

} // namespace Engine
