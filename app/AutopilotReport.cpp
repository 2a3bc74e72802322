/*
 * Gathers the fights of a run in one list and turns them into text lines, an updating progress
 * line and a JSON document. Begin appends a record, the caller fills in its counters while the
 * fight runs, and Finish adds the result and time and prints its line. End prints the sums of the
 * finished fights. An empty Result marks a fight still under way, and the totals and the JSON
 * leave such a record out. Results and progress may share one terminal, so Finish and End wipe the
 * progress line before they print.
 */
#include "app/AutopilotReport.h"

#include <cinttypes>
#include <fstream>
#include <nlohmann/json.hpp>
#include <unistd.h>

namespace Tovarin::Quellbrand::App {

namespace {

// Two decimals whatever the size: 43.184 gives "43.18". The buffer bounds the text, so a value too
// long for it is cut at 31 characters.
std::string Seconds(double t) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", t);
    return text;
}

// Names in the lines are single words: a space would split the field.
std::string Word(const std::string& name) {
    // An empty name becomes "-", so that a script still finds a value after the field's "=".
    if (name.empty())
        return "-";
    std::string w = name;
    for (char& c : w)
        if (c == ' ' || c == '\t' || c == '=' || c == '\n')
            c = '_';
    return w;
}

} // namespace

AutopilotReport::AutopilotReport(std::optional<int> planned, std::FILE* out, std::FILE* progress)
    : planned(planned), out(out), progress(progress) {
    // The null check comes first because fileno needs a real stream. The answer decides between
    // one updating line and plain lines, as a file or pipe would keep the control codes as text.
    isTerminal = progress && ::isatty(::fileno(progress));
}

// The reference points into the vector, so it holds until the next Begin, which may move the
// records. The number is the size after the append: the first fight gets 1.
AutopilotFight& AutopilotReport::Begin(std::string scene, std::string boss, int parts) {
    AutopilotFight& f = fights.emplace_back();
    f.Number = static_cast<int>(fights.size());
    f.Scene = std::move(scene);
    f.Boss = std::move(boss);
    f.Parts = parts;
    running = true;
    return f;
}

// Without a running fight this does nothing, so a second call prints no second line and back() is
// not reached on an empty list.
void AutopilotReport::Finish(const std::string& result, double time) {
    if (!running)
        return;
    running = false;
    AutopilotFight& f = fights.back();
    f.Result = result;
    f.Time = time;
    ClearProgress();
    if (out) {
        std::fprintf(out, "%s\n", Line(f).c_str());
        std::fflush(out);
    }
    // Where no updating line can be shown, each finished fight leaves a plain line instead, such
    // as "autopilot: level 2/5 Level2 won in 43.18 s"; without a planned count the "/5" is
    // missing.
    if (progress && !isTerminal) {
        std::fprintf(progress, "autopilot: level %d%s %s %s in %s s\n", f.Number,
                     planned ? ("/" + std::to_string(*planned)).c_str() : "", f.Scene.c_str(), f.Result.c_str(),
                     Seconds(f.Time).c_str());
        std::fflush(progress);
    }
}

void AutopilotReport::ShowProgress(double fightTime, int bossHealth, int bossHealthMax) {
    if (!running || !isTerminal)
        return;
    const auto now = std::chrono::steady_clock::now();
    // ClearProgress resets progressShown, so a new fight's first line appears at once instead of
    // waiting out the 100 ms since the last one.
    if (progressShown && now - lastProgress < std::chrono::milliseconds(100))
        return;
    lastProgress = now;
    // Counted afresh from the records; the current fight's Result is still empty, so it adds to
    // neither.
    int won = 0, lost = 0;
    for (const AutopilotFight& f : fights)
        won += f.Result == "won", lost += f.Result == "lost";
    const AutopilotFight& f = fights.back();
    // Whole-number division drops the fraction: 50 of 60 shows 83%. A maximum of 0 shows 0%
    // instead of dividing by zero.
    const int percent = bossHealthMax > 0 ? bossHealth * 100 / bossHealthMax : 0;
    // The return and the erase code clear the old text first, so a shorter line leaves no tail
    // behind. With no newline at the end, the flush is what brings it to the screen.
    std::fprintf(progress, "\r\033[Kautopilot: level %d%s %s  %s s  boss %d%%  shots %d  pickups %d  (won %d, lost %d)",
                 f.Number, planned ? ("/" + std::to_string(*planned)).c_str() : "", f.Scene.c_str(),
                 Seconds(fightTime).c_str(), percent, f.Shots, f.Pickups, won, lost);
    std::fflush(progress);
    progressShown = true;
}

void AutopilotReport::ClearProgress() {
    if (progressShown && progress) {
        std::fprintf(progress, "\r\033[K");
        std::fflush(progress);
    }
    progressShown = false;
}

void AutopilotReport::End() {
    if (ended)
        return;
    ended = true;
    ClearProgress();
    if (out) {
        std::fprintf(out, "%s\n", TotalsLine().c_str());
        std::fflush(out);
    }
}

std::string AutopilotReport::Line(const AutopilotFight& f) {
    return "level " + std::to_string(f.Number) + " scene=" + Word(f.Scene) + " boss=" + Word(f.Boss) +
           " result=" + Word(f.Result) + " time=" + Seconds(f.Time) + " shots=" + std::to_string(f.Shots) +
           " parts=" + std::to_string(f.PartsBroken) + "/" + std::to_string(f.Parts) +
           " pickups=" + std::to_string(f.Pickups) + " death=" + Word(f.Death);
}

// Each comparison adds 1 or 0. A result other than the three words would count in Levels and the
// sums, but in none of the outcomes.
AutopilotTotals AutopilotReport::Totals() const {
    AutopilotTotals t;
    for (const AutopilotFight& f : fights) {
        if (f.Result.empty())
            continue; // still running when the run ended
        ++t.Levels;
        t.Won += f.Result == "won";
        t.Lost += f.Result == "lost";
        t.Timeout += f.Result == "timeout";
        t.Time += f.Time;
        t.Shots += f.Shots;
        t.PartsBroken += f.PartsBroken;
        t.Pickups += f.Pickups;
    }
    return t;
}

std::string AutopilotReport::TotalsLine() const {
    const AutopilotTotals t = Totals();
    return "total levels=" + std::to_string(t.Levels) + " won=" + std::to_string(t.Won) +
           " lost=" + std::to_string(t.Lost) + " timeout=" + std::to_string(t.Timeout) + " time=" + Seconds(t.Time) +
           " shots=" + std::to_string(t.Shots) + " parts=" + std::to_string(t.PartsBroken) +
           " pickups=" + std::to_string(t.Pickups);
}

// Names go in unchanged here, unlike in Line, because JSON quotes them and a space splits nothing.
bool AutopilotReport::WriteJson(const std::string& file, std::string& error) const {
    nlohmann::json levels = nlohmann::json::array();
    for (const AutopilotFight& f : fights) {
        if (f.Result.empty())
            continue;
        levels.push_back({{"level", f.Number},
                          {"scene", f.Scene},
                          {"boss", f.Boss},
                          {"result", f.Result},
                          {"time", f.Time},
                          {"shots", f.Shots},
                          {"partsBroken", f.PartsBroken},
                          {"parts", f.Parts},
                          {"pickups", f.Pickups},
                          {"death", f.Death}});
    }
    const AutopilotTotals t = Totals();
    nlohmann::json totals = {{"levels", t.Levels}, {"won", t.Won},           {"lost", t.Lost},
                             {"timeout", t.Timeout}, {"time", t.Time},       {"shots", t.Shots},
                             {"partsBroken", t.PartsBroken}, {"pickups", t.Pickups}};
    nlohmann::json doc = {{"levels", levels}, {"totals", totals}};
    std::ofstream o(file, std::ios::binary | std::ios::trunc);
    o << doc.dump(2) << "\n";
    // Closing writes out what is still buffered, so the stream is tested after it. The one test
    // covers a failed open, write or close.
    o.close();
    if (!o) {
        error = "cannot be written";
        return false;
    }
    return true;
}

} // namespace Tovarin::Quellbrand::App
