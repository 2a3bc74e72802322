#include "engine/input/Input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Engine;

// Writes down what it is told, one word per change.
class Listener : public InputObserver {
public:
    std::vector<std::string> Told;
    void OnKey(KeyCode key, bool down) override {
        Told.push_back(std::string(KeyName(key)) + (down ? " down" : " up"));
    }
    void OnPointer(PointerChange change, Vector2 p) override {
        const char* what = change == PointerChange::Down ? "down" : change == PointerChange::Up ? "up" : "move";
        Told.push_back(std::string("pointer ") + what + " " + std::to_string(p.x) + "," + std::to_string(p.y));
    }
};

TEST(InputObserver, IsToldOnlyOfRealChangesSoThatRepeatingThemGivesTheSameState) {
    InputState state;
    Listener listener;
    state.SetObserver(&listener);
    state.SetKey(KeyCode::W, true);
    state.SetKey(KeyCode::W, true); // already down
    state.PointerMove({1, 2});
    state.PointerDown({3, 4});
    state.PointerDown({3, 4}); // held: at most a move, and here not even that
    state.PointerDown({5, 4}); // held: a move
    state.PointerMove({5, 4});
    state.PointerUp({6, 4});
    state.PointerUp({7, 4}); // already up: a move
    state.PointerMove({0, 0});
    state.PointerMove({-0.0f, 0}); // equal to 0, yet another float bit for bit: a replay must repeat it
    state.SetKey(KeyCode::W, false);
    state.SetObserver(nullptr);
    state.SetKey(KeyCode::L, true);
    const std::vector<std::string> expected = {
        "W down",
        "pointer move 1.000000,2.000000",
        "pointer down 3.000000,4.000000",
        "pointer move 5.000000,4.000000",
        "pointer up 6.000000,4.000000",
        "pointer move 7.000000,4.000000",
        "pointer move 0.000000,0.000000",
        "pointer move -0.000000,0.000000",
        "W up",
    };
    EXPECT_EQ(listener.Told, expected);

    // The same calls, told again, make another state the same.
    InputState copy;
    copy.SetKey(KeyCode::W, true);
    copy.PointerMove({1, 2});
    copy.PointerDown({3, 4});
    copy.PointerMove({5, 4});
    copy.PointerUp({6, 4});
    copy.PointerMove({7, 4});
    copy.PointerMove({0, 0});
    copy.PointerMove({-0.0f, 0});
    copy.SetKey(KeyCode::W, false);
    EXPECT_EQ(copy.PointerPosition(), state.PointerPosition());
    EXPECT_EQ(copy.PointerHeld(), state.PointerHeld());
    EXPECT_EQ(copy.PointerPressed(), state.PointerPressed());
    EXPECT_EQ(copy.PointerReleased(), state.PointerReleased());
    EXPECT_EQ(copy.GetKeyUp(KeyCode::W), state.GetKeyUp(KeyCode::W));
}

} // namespace
