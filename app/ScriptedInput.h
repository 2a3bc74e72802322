// Input replayed from a script: one JSON object per line, applied at the start of its frame.
// Pointer lines press, move or release the primary pointer; a key line presses the key in its
// frame and releases it in the next. Used by headless runs, tests and bots.
#pragma once

#include "engine/input/Input.h"

#include <string>
#include <string_view>
#include <vector>

namespace Tovarin::Quellbrand::App {

class ScriptedInput : public Engine::InputSource {
public:
    enum class Kind { PointerDown, PointerMove, PointerUp, Key };
    struct Event {
        int64_t Frame = 0;
        Kind What = Kind::Key;
        Engine::Vector2 Position{0.0f};
        Engine::KeyCode Key = Engine::KeyCode::None;
    };

    // Parses the script; false with `error` naming the source, the line and the field.
    bool Parse(std::string_view text, const std::string& source, std::string& error);
    bool Load(const std::string& file, std::string& error);
    void Add(const Event& event);

    void Poll(int64_t frame, Engine::InputState& state) override;
    const std::vector<Event>& Events() const { return events; }

private:
    std::vector<Event> events; // sorted by frame, file order kept within a frame
    size_t next = 0;
    std::vector<Engine::KeyCode> release; // keys pressed last frame
};

} // namespace Tovarin::Quellbrand::App
