// The program's command line: what a player, a test or a bot can ask of `quellbrand`. Parsing
// never exits the process; a wrong flag or value comes back as an error text for the caller.
#pragma once

#include "engine/math/Types.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Tovarin::Quellbrand::App {

struct Options {
    bool Help = false;
    bool Headless = false;
    std::optional<int64_t> Frames;   // run this many frames, then quit as a player would
    std::optional<uint32_t> Seed;    // the random generator's seed
    float Dt = 1.0f / 60.0f;         // headless frame delta
    bool HasDt = false;              // --dt was given: the window's frames use it too
    std::string DataDir;             // where the save lives; empty: the user's data folder
    std::string AssetsDir;           // where the game's data is read from; empty: the default
    std::string InputFile;           // scripted input (JSON lines)
    std::string TraceFile;           // signal and state trace (JSON lines)
    std::string RecordFile;          // everything that reaches the game from outside, replayable
    bool AutoReady = false;          // press the next button 1 s after the game waits for it
    bool Autopilot = false;          // play the fights through the pointer, like a person
    std::optional<int> Levels;       // with the autopilot: fights to play before the run ends
    std::optional<int> StartLevel;   // the level played first, counted from 1
    std::string AutopilotReport;     // with the autopilot: the fights' results as JSON
    std::string AuthorSpawns;        // regenerate this level's spawn points into its scene file
    int Width = 540, Height = 960;   // the window's size (and the screen's, headless)
    bool FullScreen = false;
    std::optional<Engine::Rect> SafeArea;  // a simulated notch: the safe area in pixels, origin lower left
    std::string ScreenshotFile;      // a PNG of frame AtFrame
    int64_t AtFrame = 60;            // counted from 1
};

struct ParseResult {
    Options Values;
    std::string Error; // empty when the command line is fine
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
std::string HelpText();

} // namespace Tovarin::Quellbrand::App
