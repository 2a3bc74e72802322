/*
 * Covers both outcomes of opening SDL audio without touching a sound card. An unknown driver name
 * has to yield a silent system that still keeps sources in time, and SDL's dummy driver has to
 * accept blocks of samples. The driver is picked through an environment variable, so it must be
 * set before the output is opened.
 */
#include "engine/audio/SdlAudioOutput.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/log/Log.h"
#include "engine/world/World.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

using namespace Engine;

// Chooses SDL's audio driver for one test and puts the variable back afterwards. Only SDL's
// device-free drivers are named here: no test opens a sound card.
class AudioDriver {
public:
    explicit AudioDriver(const char* name) {
        // Copied into a string, because setenv may invalidate the pointer that getenv returned.
        if (const char* old = std::getenv("SDL_AUDIODRIVER"))
            previous = old;
        setenv("SDL_AUDIODRIVER", name, 1);
    }
    ~AudioDriver() {
        if (previous)
            setenv("SDL_AUDIODRIVER", previous->c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
    }

private:
    // Empty when the variable was not set, which is then restored by unsetting it and not by an
    // empty value.
    std::optional<std::string> previous;
};

TEST(SdlAudioOutputTest, WithoutADeviceTheGameGoesOnSilentlyAfterOneWarning) {
    AudioDriver driver("no-such-driver");
    LogCapture log;
    std::unique_ptr<AudioSystem> audio = AudioSystem::CreateWithDevice();
    EXPECT_FALSE(audio->IsAudible());
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "without sound"));

    World world;
    world.AddSystem(audio.get());
    AudioSource& s = world.CreateGameObject("A").AddComponent<AudioSource>();
    s.SetClip(AudioClip::FromSamples("a", 1000, 1, std::vector<float>(500, 0.1f)));
    s.Play();
    // The clip lasts 500 / 1000 = 0.5 s. The clock stands at 0 during the first step, so twenty
    // steps reach 0.475 s and the sound is still playing.
    for (int i = 0; i < 20; ++i)
        world.Step(0.025f);
    EXPECT_TRUE(s.IsPlaying());
    for (int i = 0; i < 20; ++i)
        world.Step(0.025f);
    EXPECT_FALSE(s.IsPlaying());
    EXPECT_EQ(log.Count(LogLevel::Warning), 1) << "silent play warns no further";
    world.RemoveSystem(audio.get());
}

TEST(SdlAudioOutputTest, TheDummyDriverTakesTheMix) {
    AudioDriver driver("dummy");
    LogCapture log;
    std::unique_ptr<AudioOutput> output = OpenSdlAudioOutput();
    ASSERT_TRUE(output->IsAudible()) << (log.Entries().empty() ? "" : log.Entries().front().Message);
    EXPECT_GT(output->SampleRate(), 0);
    // Two floats per frame: Submit is given 1024 frames, not 2048 samples.
    std::vector<float> block(1024 * 2, 0.25f);
    for (int i = 0; i < 4; ++i)
        output->Submit(block.data(), 1024);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

} // namespace
