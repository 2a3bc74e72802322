// Keeps everything that reaches the game from outside as an input script that replays it: a first
// line with the version, the seed and what the run started from, then per frame the screen (size,
// safe area, pixel density) when it changed, pauses, the frame's delta and the input applied in it, and the quit at the end. Lines go
// through a fixed buffer, so a frame costs a few copies and no allocation; the buffer goes to the
// file when it fills, every half second of frames and at the quit, and a crash writes it out too
// (every line in the file is whole, except perhaps the last one when the process was killed).
// Without a file the recording stays in memory, its oldest part dropped beyond a bound.
#pragma once

#include "app/Recording.h"
#include "engine/input/Input.h"
#include "engine/math/Types.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace Tovarin::Quellbrand::App {

class Recorder final : public Engine::InputObserver {
public:
    // Creates or empties `file` now; null with `error` (the reason) when it cannot be opened.
    static std::unique_ptr<Recorder> ToFile(const std::string& file, std::string& error);
    // Keeps about the last `maxBytes` of the recording.
    static std::unique_ptr<Recorder> InMemory(size_t maxBytes);
    ~Recorder() override;
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // The first line, before anything else.
    void Begin(const RecordingHeader& header);
    // Before frame `frame` runs: the screen if it changed, then the frame's delta as the world
    // gets it (before the world caps it).
    void Frame(int64_t frame, float deltaTime);
    // The screen's size and safe area, if they changed since the last line about them.
    void Screen(int64_t frame);
    // Going to the background (true) or back (false), between frame - 1 and `frame`.
    void Pause(int64_t frame, bool paused);
    // The run ends before `frame`; everything reaches the file. Only the first call counts.
    void Quit(int64_t frame);
    // The input that follows is applied in this frame.
    void SetInputFrame(int64_t frame) { inputFrame = frame; }

    void OnKey(Engine::KeyCode key, bool down) override;
    void OnPointer(PointerChange change, Engine::Vector2 position) override;

    // The buffered lines reach the file (nothing happens in memory).
    void Flush();
    // The recording so far, written to `file`; false with `error` when it cannot be.
    bool SaveCopy(const std::filesystem::path& file, std::string& error);
    // Empty for an in-memory recording.
    const std::string& File() const { return file; }

    // For the crash handler only: writes the buffer with nothing but async-signal-safe calls.
    void WriteOutOnCrash() const;

private:
    struct Chunk {
        std::unique_ptr<char[]> Data;
        size_t Size = 0;
        int64_t FirstFrame = 0;
    };

    Recorder() = default;
    void Append(int64_t frame, const char* text, size_t length);
    void Spill();
    bool WriteAll(const char* data, size_t length);
    void Fail(const std::string& reason);

    std::string file;
    int fd = -1;
    bool isBroken = false;
    size_t maxMemory = 0;
    std::unique_ptr<char[]> buffer;
    // Only whole lines are counted: a crash handler that reads it never writes half a line.
    std::atomic<size_t> used{0};
    // How much of the buffer already reached the file during a flush: a crash in the middle of
    // one writes out only the rest, never a line twice.
    std::atomic<size_t> written{0};
    int64_t bufferFirstFrame = 0;
    std::deque<Chunk> chunks;
    size_t chunkBytes = 0;
    std::optional<int64_t> droppedUntil;
    RecordingHeader header;
    int64_t inputFrame = 0;
    int framesSinceFlush = 0;
    bool hasQuit = false;
    bool hasScreen = false;
    int screenWidth = 0, screenHeight = 0;
    Engine::Rect screenSafeArea;
    float screenDpi = 0;
    // Headless frames all have the same delta: it is formatted once.
    float lastDelta = 0;
    char lastDeltaText[32] = {};
    size_t lastDeltaLength = 0;
};

// The world's input source with a recorder listening: what `inner` delivers is recorded at the
// frame it is applied in.
class RecordedInput final : public Engine::InputSource {
public:
    RecordedInput(Recorder& recorder, Engine::InputSource& inner) : recorder(recorder), inner(inner) {}
    void Poll(int64_t frame, Engine::InputState& state) override;

private:
    Recorder& recorder;
    Engine::InputSource& inner;
};

} // namespace Tovarin::Quellbrand::App
