// Input replayed from a script: one JSON object per line, applied at the start of its frame.
// Pointer lines press, move or release the primary pointer; a key line presses the key in its
// frame and releases it in the next, or presses or releases it alone when it says which. A script
// may also give a frame's delta, a pause (going to the background and back), the screen's size and
// safe area, and the frame at which the run quits. A recording is such a script whose first line
// says which version of the game made it and what the run started from: its frames come one after
// the other, each with its delta. Used by headless runs, replays, tests and bots.
#pragma once

#include "app/Recording.h"
#include "engine/input/Input.h"
#include "engine/math/Types.h"

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Tovarin::Quellbrand::App {

class ScriptedInput : public Engine::InputSource {
public:
    enum class Kind { PointerDown, PointerMove, PointerUp, Key, KeyDown, KeyUp };
    struct Event {
        int64_t Frame = 0;
        Kind What = Kind::Key;
        Engine::Vector2 Position{0.0f};
        Engine::KeyCode Key = Engine::KeyCode::None;
    };
    // What reaches the game from outside between two frames, before the frame `Frame` runs.
    struct Control {
        enum class Kind { Pause, Screen, Quit };
        int64_t Frame = 0;
        Kind What = Kind::Pause;
        bool IsPaused = false;     // Pause: true going to the background, false coming back
        int Width = 0, Height = 0; // Screen: pixels
        Engine::Rect SafeArea;     // Screen: pixels, origin lower left
        std::optional<float> Dpi;  // Screen: pixels per inch; none leaves it as it is
    };

    // Parses the script; false with `error` naming the source, the line and the field. A recording
    // whose last line was cut off (its game killed while writing it) is read up to the line
    // before, with a warning.
    bool Parse(std::string_view text, const std::string& source, std::string& error);
    bool Load(const std::string& file, std::string& error);
    void Add(const Event& event);

    void Poll(int64_t frame, Engine::InputState& state) override;
    const std::vector<Event>& Events() const { return events; }

    // The first line of a recording; none for a plain script.
    const std::optional<RecordingHeader>& Header() const { return header; }
    // The delta the script gives the frame, if any.
    std::optional<float> DeltaAt(int64_t frame) const;
    // What comes between frame - 1 and `frame`, in the script's order.
    std::pair<const Control*, const Control*> ControlsAt(int64_t frame) const;
    // The frame at which the scripted run ends (its quit, or for a recording the frame after its
    // last); none when the script leaves that to the command line.
    std::optional<int64_t> EndFrame() const;

private:
    bool ParseLine(const nlohmann::json& line, const std::string& where, bool isFirst, std::string& error);

    std::vector<Event> events; // sorted by frame, file order kept within a frame
    size_t next = 0;
    std::vector<Engine::KeyCode> release;          // keys pressed last frame
    std::vector<std::pair<int64_t, float>> deltas; // sorted by frame, one per frame
    std::vector<Control> controls;                 // sorted by frame, file order kept within a frame
    std::optional<RecordingHeader> header;
    std::optional<int64_t> quitFrame;
    int64_t lastFrame = 0; // of the recording's lines so far: they must not go back
};

} // namespace Tovarin::Quellbrand::App
