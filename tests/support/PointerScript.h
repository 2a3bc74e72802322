// A scripted primary pointer for tests: what the finger does in the next frame is queued by the
// test and applied when the world polls its input at the start of that frame. Test code only.
#pragma once

#include "engine/input/Input.h"

#include <functional>
#include <vector>

namespace Engine::Testing {

class PointerScript : public InputSource {
public:
    // Each applies to the next frame only; several may be queued for one frame, in order.
    void Down(Vector2 position) {
        pending.push_back([position](InputState& s) { s.PointerDown(position); });
    }
    void Move(Vector2 position) {
        pending.push_back([position](InputState& s) { s.PointerMove(position); });
    }
    void Up(Vector2 position) {
        pending.push_back([position](InputState& s) { s.PointerUp(position); });
    }

    void Poll(int64_t frame, InputState& state) override {
        (void)frame;
        for (auto& apply : pending)
            apply(state);
        pending.clear();
    }

private:
    std::vector<std::function<void(InputState&)>> pending;
};

} // namespace Engine::Testing
