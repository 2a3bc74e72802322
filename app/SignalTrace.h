// Writes what the game's catalogue of signals does, for tests and debugging: one JSON object per
// line for every raise of a catalogue member and every application state entered. Listening does
// not change what the game does: the trace only reads.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace Engine {
class World;
}

namespace Tovarin::Quellbrand::App {

class SignalTrace {
public:
    // Starts listening at once; lines go to `file`. IsOpen is false when the file cannot be opened;
    // a write that fails later (a closed pipe, a full disk) ends the trace with one warning.
    SignalTrace(const Engine::World& world, const std::string& file);
    ~SignalTrace();
    SignalTrace(const SignalTrace&) = delete;
    SignalTrace& operator=(const SignalTrace&) = delete;

    bool IsOpen() const { return out != nullptr; }
    // Stops listening and closes the file.
    void Stop();

private:
    void Write(const std::string& line);
    std::string Prefix() const;

    const Engine::World& world;
    std::string file;
    std::FILE* out = nullptr;
    std::vector<std::function<void()>> detach;
};

} // namespace Tovarin::Quellbrand::App
