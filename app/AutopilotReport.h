// What the autopilot's fights came to: one line per fight on the standard output as it ends, the
// totals at the end of the run, a progress line on the standard error (a terminal's, kept on one
// updating line) while a fight runs, and on request the same as a JSON file. The lines are for
// scripts as much as for people: their format stays as it is.
//
//   level 1 scene=Level1 boss=Golem result=won time=43.18 shots=212 parts=7/7 pickups=3 death=none
//   total levels=1 won=1 lost=0 timeout=0 time=43.18 shots=212 parts=7 pickups=3
#pragma once

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace Tovarin::Quellbrand::App {

struct AutopilotFight {
    int Number = 0;          // counted from 1 in the run
    std::string Scene;       // the level's scene
    std::string Boss;        // the boss's kind (its template)
    std::string Result;      // "won", "lost" or "timeout" (still going when the run gave up on it)
    double Time = 0;         // game seconds from the fight's start to its finish
    int Shots = 0;           // the stickman's shots fired
    int PartsBroken = 0;     // weak parts that came off
    int Parts = 0;           // weak parts the boss had at the start
    int Pickups = 0;         // pickups taken
    std::string Death = "none"; // what killed the stickman: "bomb", "laser", "zone", "other" or "none"
};

// The sums over the finished fights.
struct AutopilotTotals {
    int Levels = 0, Won = 0, Lost = 0, Timeout = 0, Shots = 0, PartsBroken = 0, Pickups = 0;
    double Time = 0;
};

class AutopilotReport {
public:
    // `planned`: the fights the run will play, when known (for the progress line).
    explicit AutopilotReport(std::optional<int> planned, std::FILE* out = stdout, std::FILE* progress = stderr);

    // A fight begins; the record to fill in until Finish.
    AutopilotFight& Begin(std::string scene, std::string boss, int parts);
    // The current fight, if one runs.
    AutopilotFight* Current() { return running ? &fights.back() : nullptr; }
    // The current fight ended: its line goes out.
    void Finish(const std::string& result, double time);
    // The progress line, at most ten times a second of real time.
    void ShowProgress(double fightTime, int bossHealth, int bossHealthMax);
    // The totals line (after a progress line's end); once.
    void End();

    const std::vector<AutopilotFight>& Fights() const { return fights; }
    static std::string Line(const AutopilotFight& fight);
    AutopilotTotals Totals() const;
    std::string TotalsLine() const;
    // The fights and their totals as JSON; false with `error` when the file cannot be written.
    bool WriteJson(const std::string& file, std::string& error) const;

private:
    void ClearProgress();

    std::optional<int> planned;
    std::FILE* out;
    std::FILE* progress;
    bool isTerminal = false;
    bool progressShown = false;
    bool running = false;
    bool ended = false;
    std::vector<AutopilotFight> fights;
    std::chrono::steady_clock::time_point lastProgress{};
};

} // namespace Tovarin::Quellbrand::App
