/*
 * Presses buttons by calling their pointer handler directly and checks what the shared audio
 * player then has active, using one button with a sound and one without.
 */
#include "game/audio/ClickPlayer.h"

#include "AudioTestScene.h"

#include <gtest/gtest.h>

using namespace Tovarin::Quellbrand;
using namespace Tovarin::Quellbrand::Testing;

namespace {

struct ClickPlayerTest : AudioWorld {
    std::string ExtraObjects() const override {
        return ", {\"name\": \"NextButton\", \"components\": [{\"type\": \"ClickPlayer\", \"fields\": "
               "{\"gameAudio\": \"TestBeep\"}}]}, {\"name\": \"Silent\", \"components\": [{\"type\": "
               "\"ClickPlayer\"}]}";
    }
};

TEST_F(ClickPlayerTest, APressPlaysItsSoundAtOnceThroughThePlayer) {
    Engine::UI::PointerEventData press;
    std::vector<UI::ClickPlayer*> buttons;
    world.FindObjectsOfType(buttons);
    ASSERT_EQ(buttons.size(), 2u);
    // The first entry has to be NextButton, so this relies on the lookup returning objects in
    // scene order.
    buttons[0]->OnPointerDown(press);
    ASSERT_EQ(Playing(), std::vector<const GameAudio*>{beep});
    GameManagement::PooledAudio* click = player->ActiveSources().front().Get();
    EXPECT_DOUBLE_EQ(SourceOf(click).Time(), 0.0);
    EXPECT_FLOAT_EQ(SourceOf(click).SpatialBlend, 0);
    // No frame runs between the presses, so the first beep is still active and a second source is
    // needed.
    buttons[0]->OnPointerDown(press);
    EXPECT_EQ(Playing().size(), 2u) << "quick presses overlap";

    buttons[1]->OnPointerDown(press);
    EXPECT_EQ(Playing().size(), 2u) << "a button without a sound plays nothing";
}

} // namespace
