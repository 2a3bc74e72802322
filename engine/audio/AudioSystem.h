// The world's sound: once per frame, after LateUpdate, it mixes what the world's sources play
// during that frame's stretch of game time (from this frame's start to the next's) and hands it to
// its output. With an output that hears nothing it mixes nothing; sources keep their timing on the
// game clock either way, so the system is optional and the game never waits for it.
//
// The application makes one (CreateHeadless or CreateWithDevice) and hands it to World::AddSystem;
// it keeps no reference to the world. A sound started between frames, outside every callback, is
// heard from the next frame's stretch on.
#pragma once

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioOutput.h"
#include "engine/object/Object.h"
#include "engine/world/World.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace Engine {

class AudioSystem final : public WorldSystem {
public:
    explicit AudioSystem(std::unique_ptr<AudioOutput> output);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // No device is touched: the null output.
    static std::unique_ptr<AudioSystem> CreateHeadless();
    // The platform's device (SDL's default one, or Web Audio in the browser); without one, a
    // warning and silent play.
    static std::unique_ptr<AudioSystem> CreateWithDevice();

    // True while some live system has an output that is heard (start-up code prepares clips then).
    static bool IsAnyAudible();

    AudioOutput& Output() const { return *output; }
    bool IsAudible() const { return output->IsAudible(); }
    int SampleRate() const { return output->SampleRate(); }

    // Applied after every source and group, before the limiter; 0 to 1.
    float MasterVolume = 1;

    // Mixes the stretch [Now, Now + DeltaTime) of the world's clock, continuing exactly where the
    // previous frame's mix ended.
    void Render(World& world) override;

    // Mixes `frames` stereo frames of what the world's sources play from game time `startTime`
    // into `out`. Nothing advances; the gains reached become the start of the next mix's ramps.
    void Mix(World& world, double startTime, float* out, size_t frames);

private:
    void CollectVoices(World& world, double startTime);

    std::unique_ptr<AudioOutput> output;
    bool countsAsAudible = false;
    int64_t mixedUntil = INT64_MIN; // output frames since game time 0 already mixed
    std::vector<float> buffer;
    std::vector<AudioVoice> voices;
    std::map<ObjectId, StereoGain> lastGains;
};

} // namespace Engine
