// Our stand-in for the publisher's advertising and analytics kit: the five operations the game
// calls. Its interstitial is a "house" advert whose availability and length come from a settings
// asset; a presenter shows it (headless: nothing to see, it closes by itself after its length).
// Level events are recorded one JSON object per line in an events file.
#pragma once

#include "engine/assets/Reflection.h"
#include "engine/assets/SettingsAsset.h"

#include <filesystem>
#include <functional>
#include <string_view>

namespace Engine {

class HouseAdSettings : public SettingsAsset {
public:
    bool Available = true;
    float Length = 3; // seconds of game time

    static void Describe(RecordBuilder<HouseAdSettings>& t) {
        t.Field("Available", &HouseAdSettings::Available);
        t.Field("Length", &HouseAdSettings::Length);
    }
};

class PublisherKit {
public:
    // Shows an advert of `length` seconds and calls `close` once when it is over.
    using Presenter = std::function<void(float length, std::function<void()> close)>;

    // Null: the defaults (available, 3 s).
    static void Configure(const HouseAdSettings* settings);
    // Where level events go (one JSON object per line); empty: nowhere.
    static void SetEventFile(std::filesystem::path file);
    // Null: the default presenter, which closes the advert after its length of game time.
    static void SetPresenter(Presenter presenter);

    static bool IsInterstitialAvailable(std::string_view placement);
    // Shows the advert and calls onClosed once when it closes. False when none can be shown
    // (onClosed is then not called).
    static bool ShowInterstitial(std::string_view placement, std::function<void()> onClosed);
    static bool IsShowingInterstitial();

    static void LevelStarted(std::string_view tag, int level);
    static void LevelCompleted(std::string_view tag, int level, int score);
    static void LevelFailed(std::string_view tag, int level, int score);

    // Back to the start-up state (tests).
    static void Reset();
};

} // namespace Engine
