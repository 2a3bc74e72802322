/*
 * Turns the program's arguments into an Options value or one error message. The helpers check the
 * shape of a text before they convert it, and write their result once it has passed.
 * ParseCommandLine first reads the arguments from left to right, then checks the options against
 * each other, since they may come in any order. The first problem found ends the parsing.
 */
#include "app/CommandLine.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

namespace Tovarin::Quellbrand::App {

namespace {

// Plain decimal digits only: no sign, no spaces, no base prefix, which strtoll would let through.
bool IsDigits(const std::string& text) {
    if (text.empty())
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// Takes a whole number from min to max, both included. On failure `out` keeps its value.
bool ParseInt(const std::string& text, int64_t min, int64_t max, int64_t& out) {
    if (!IsDigits(text))
        return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old error would
    // otherwise refuse a good number. Twenty nines pass IsDigits, but strtoll reports them as out
    // of range.
    errno = 0;
    long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < min || v > max)
        return false;
    out = v;
    return true;
}

// "0.02", ".5", "1e-3": a plain decimal number, so that spaces, signs, hex floats and words such
// as "inf" do not slip through strtod.
bool IsDecimal(const std::string& text) {
    // Walks the text once, with `i` as the place reached: whole digits, then a point with its
    // digits, then an exponent.
    size_t i = 0;
    size_t digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        ++i, ++digits;
    if (i < text.size() && text[i] == '.')
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
            ++digits;
    // Digits on both sides of the point count together, so "5." and ".5" pass and "." alone does
    // not.
    if (digits == 0)
        return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        size_t exponent = 0;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
            ++exponent;
        // An "e" must bring at least one digit: "1e" and "1e-" are refused.
        if (exponent == 0)
            return false;
    }
    // Anything left over makes the text invalid: "0.5s" stops at its third character with one to
    // go.
    return i == text.size();
}

// Below a tenth of a millisecond the clock barely moves (and far enough below, the float delta
// becomes denormal or 0 and it stops): no real frame is that short.
constexpr double MinimumDt = 0.0001;

bool ParseSeconds(const std::string& text, float& out) {
    if (!IsDecimal(text))
        return false;
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(text.c_str(), &end);
    // The shape alone does not bound the value: "1e999" looks right but overflows and sets errno.
    // The range is checked on the double, before the narrowing to float.
    if (errno != 0 || *end != '\0' || !std::isfinite(v) || v < MinimumDt || v > 1.0)
        return false;
    out = static_cast<float>(v);
    return true;
}

// "540x960": both whole numbers of pixels from 1 to 16384.
bool ParseSize(const std::string& text, int& width, int& height) {
    // Splits at the first "x". In "540x960x2" the second part is "960x2", which ParseInt refuses,
    // as it does the empty part of "x960".
    size_t x = text.find('x');
    int64_t w = 0, h = 0;
    if (x == std::string::npos || !ParseInt(text.substr(0, x), 1, 16384, w) ||
        !ParseInt(text.substr(x + 1), 1, 16384, h))
        return false;
    // Both parts are good by now, so a bad size leaves the caller's width and height as they were.
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// "0,102,1125,2202": four whole numbers of pixels, the size above 0.
bool ParseRect(const std::string& text, Engine::Rect& out) {
    int64_t v[4] = {};
    size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        // The first three numbers need a comma after them, and the fourth takes the rest. "1,2,3"
        // fails for want of a third comma, and "1,2,3,4,5" fails because the rest is "4,5".
        size_t comma = i < 3 ? text.find(',', start) : text.size();
        if (comma == std::string::npos || !ParseInt(text.substr(start, comma - start), 0, 16384, v[i]))
            return false;
        start = comma + 1;
    }
    // ParseInt lets 0 through for all four because a corner may lie at 0; the width and height are
    // held to more here.
    if (v[2] == 0 || v[3] == 0)
        return false;
    // Whole numbers up to 16384 fit a float exactly, so nothing is rounded.
    out = {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]), static_cast<float>(v[3])};
    return true;
}

} // namespace

// The ranges and defaults are written out by hand here, and the ranges again in the error
// messages. A change to a limit such as MinimumDt has to be made in all these places.
std::string HelpText() {
    return "Usage: quellbrand [options]\n"
           "\n"
           "Quellbrand: an arena boss fight for touch screens. Without options the game opens its window.\n"
           "\n"
           "Options:\n"
           "  --headless            run without a window or sound: fixed frame delta, scripted input\n"
           "  --size WxH            size of the window (and of the headless screen) in pixels\n"
           "                        (default 540x960)\n"
           "  --fullscreen          start in full screen (F11 switches while playing; F9 saves a bug\n"
           "                        report: the game so far and its log, in the data folder)\n"
           "  --safe-area X,Y,W,H   simulate a notch: the screen's safe area in pixels, origin at the\n"
           "                        lower left (default: the whole screen)\n"
           "  --screenshot FILE     write frame N (see --at-frame) as a PNG, then quit unless --frames\n"
           "                        asks for more; SDL_VIDEODRIVER=offscreen renders without a display\n"
           "  --at-frame N          the frame --screenshot writes, counted from 1 (default 60)\n"
           "  --frames N            run N frames, then quit the way a player closing the game would\n"
           "  --seed S              seed of the random generator (0 to 4294967295; default 1 headless)\n"
           "  --dt SECONDS          fixed frame delta, from 0.0001 to 1 (headless default 1/60;\n"
           "                        the window uses the real time between frames unless given)\n"
           "  --data-dir DIR        folder of the save (default $XDG_DATA_HOME/quellbrand or\n"
           "                        ~/.local/share/quellbrand)\n"
           "  --assets DIR          folder of the game's data (default: ../share/quellbrand beside the\n"
           "                        program when installed, else the source tree's assets folder)\n"
           "  --input FILE          replay input, one JSON object per line:\n"
           "                        {\"frame\":F,\"pointer\":\"down\"|\"move\"|\"up\",\"x\":X,\"y\":Y} or\n"
           "                        {\"frame\":F,\"key\":\"W\"}; or a recording made with --record, which\n"
           "                        replays its game frame for frame (the window takes scripts too)\n"
           "  --trace FILE          write every signal raise and state entry, one JSON object per line\n"
           "  --record FILE         record everything that reaches the game (input, frame times, pauses,\n"
           "                        screen sizes, the seed) so that --headless --input FILE replays it\n"
           "  --auto-ready          press the next button 1 s after the level start or finish waits for it\n"
           "  --autopilot           play the fights like a person, through the pointer alone: run from\n"
           "                        what the boss throws, take pickups, stand still to fire (taps the\n"
           "                        buttons as --auto-ready does; without --data-dir the save is left alone)\n"
           "  --levels N            with --autopilot: play N fights, print each one's result and the\n"
           "                        totals, then quit\n"
           "  --start-level K       begin at level K of the level list, counted from 1\n"
           "  --autopilot-report FILE  with --autopilot: also write the results as JSON\n"
           "\n"
           "Authoring:\n"
           "  --author-spawns LEVEL regenerate the pickup spawn points and ring circles of a level scene\n"
           "                        (for example Level2) into its scene file; --seed picks the layout\n"
           "  --help                show this text\n";
}

// `args` must not include the program's name, as its first element is read as an option too. When
// an option is repeated, the later one's value replaces the earlier.
ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.Values;
    bool atFrameGiven = false;
    // Returns a copy of the result as it stands, with the options read so far still in it, so
    // Error has to be looked at before Values.
    auto fail = [&r](std::string message) {
        r.Error = std::move(message);
        return r;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        // The reference stays on the option even after `value` has moved `i` on to its argument.
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            // A following "--" word counts as the next option, so "--trace --headless" reports a
            // missing file instead of writing one named "--headless". A single dash passes: "-5"
            // reaches the number check, and the message can quote it.
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0)
                return false;
            // Moves the loop's own index, so that the value is not read again as an option.
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            // Reading goes on after this, so an unknown option later in the line still gives an
            // error.
            o.Help = true;
        } else if (a == "--headless") {
            o.Headless = true;
        } else if (a == "--frames") {
            int64_t n = 0;
            // When no value follows, `v` stays empty and the message says "got ''". Half the range
            // of int64_t leaves room to add to a frame count without overflow.
            if (!value(v) || !ParseInt(v, 0, INT64_MAX / 2, n))
                return fail("--frames needs a whole number of frames (0 or more), got '" + v + "'");
            o.Frames = n;
        } else if (a == "--seed") {
            int64_t n = 0;
            // The upper limit is the largest uint32_t, so the cast below loses nothing.
            if (!value(v) || !ParseInt(v, 0, UINT32_MAX, n))
                return fail("--seed needs a whole number from 0 to 4294967295, got '" + v + "'");
            o.Seed = static_cast<uint32_t>(n);
        } else if (a == "--dt") {
            if (!value(v) || !ParseSeconds(v, o.Dt))
                return fail("--dt needs seconds from 0.0001 to 1 (for example 0.0166667), got '" + v + "'");
            o.HasDt = true;
        } else if (a == "--data-dir") {
            // The value goes straight into the option. The second test catches an empty argument,
            // as a shell passes for "".
            if (!value(o.DataDir) || o.DataDir.empty())
                return fail("--data-dir needs a folder");
        } else if (a == "--assets") {
            if (!value(o.AssetsDir) || o.AssetsDir.empty())
                return fail("--assets needs a folder");
        } else if (a == "--input") {
            if (!value(o.InputFile) || o.InputFile.empty())
                return fail("--input needs a file");
        } else if (a == "--trace") {
            if (!value(o.TraceFile) || o.TraceFile.empty())
                return fail("--trace needs a file");
        } else if (a == "--record") {
            if (!value(o.RecordFile) || o.RecordFile.empty())
                return fail("--record needs a file");
        } else if (a == "--auto-ready") {
            o.AutoReady = true;
        } else if (a == "--autopilot") {
            o.Autopilot = true;
        } else if (a == "--levels") {
            int64_t n = 0;
            if (!value(v) || !ParseInt(v, 1, 1000000, n))
                return fail("--levels needs a whole number of fights from 1 to 1000000, got '" + v + "'");
            o.Levels = static_cast<int>(n);
        } else if (a == "--start-level") {
            int64_t n = 0;
            if (!value(v) || !ParseInt(v, 1, 1000000, n))
                return fail("--start-level needs a level number, 1 or more, got '" + v + "'");
            o.StartLevel = static_cast<int>(n);
        } else if (a == "--autopilot-report") {
            if (!value(o.AutopilotReport) || o.AutopilotReport.empty())
                return fail("--autopilot-report needs a file");
        } else if (a == "--author-spawns") {
            if (!value(o.AuthorSpawns) || o.AuthorSpawns.empty())
                return fail("--author-spawns needs a level scene name, for example Level2");
        } else if (a == "--size") {
            if (!value(v) || !ParseSize(v, o.Width, o.Height))
                return fail("--size needs WIDTHxHEIGHT in pixels from 1 to 16384 (for example 540x960), got '" + v +
                            "'");
        } else if (a == "--fullscreen") {
            o.FullScreen = true;
        } else if (a == "--safe-area") {
            Engine::Rect area;
            // Read into a local first, so SafeArea is set by a good value alone. Whether it fits
            // the screen has to wait, as --size may still follow.
            if (!value(v) || !ParseRect(v, area))
                return fail("--safe-area needs X,Y,WIDTH,HEIGHT in whole pixels (for example 0,102,1125,2202), got '" +
                            v + "'");
            o.SafeArea = area;
        } else if (a == "--screenshot") {
            if (!value(o.ScreenshotFile) || o.ScreenshotFile.empty())
                return fail("--screenshot needs a file");
        } else if (a == "--at-frame") {
            int64_t n = 0;
            if (!value(v) || !ParseInt(v, 1, INT64_MAX / 2, n))
                return fail("--at-frame needs a frame number, 1 or more, got '" + v + "'");
            o.AtFrame = n;
            atFrameGiven = true;
        } else {
            // Stray words without a dash end up here as well, since no option takes more than one
            // value.
            return fail("unknown option '" + a + "' (see --help)");
        }
    }
    // From here on the options are checked against each other, once all of them are known.
    if (o.Headless && o.FullScreen)
        return fail("--fullscreen needs the window; it cannot go with --headless");
    if (o.Headless && !o.ScreenshotFile.empty())
        return fail("--screenshot needs the renderer; it cannot go with --headless (SDL_VIDEODRIVER=offscreen "
                    "renders without a display)");
    // The test for an empty name comes first, because two options that were not given would
    // otherwise count as the same file.
    if (!o.RecordFile.empty() && (o.RecordFile == o.TraceFile || o.RecordFile == o.InputFile))
        return fail("--record needs a file of its own, not the one of --" +
                    std::string(o.RecordFile == o.TraceFile ? "trace" : "input"));
    if (o.Levels && !o.Autopilot)
        return fail("--levels goes with --autopilot");
    if (!o.AutopilotReport.empty() && !o.Autopilot)
        return fail("--autopilot-report goes with --autopilot");
    if (o.Autopilot && !o.InputFile.empty())
        return fail("--autopilot plays by itself; it cannot go with --input");
    // This file too must differ from the other outputs. If it matches both, the message names
    // --trace.
    if (!o.AutopilotReport.empty() &&
        (o.AutopilotReport == o.TraceFile || o.AutopilotReport == o.RecordFile))
        return fail("--autopilot-report needs a file of its own, not the one of --" +
                    std::string(o.AutopilotReport == o.TraceFile ? "trace" : "record"));
    // The autopilot taps the buttons between fights the way auto-ready does.
    if (o.Autopilot)
        o.AutoReady = true;
    // AtFrame has a default, so its value cannot tell whether the option was given; the flag can.
    if (atFrameGiven && o.ScreenshotFile.empty())
        return fail("--at-frame goes with --screenshot");
    // Frames count from 1, so frame N needs a run of at least N: with --frames 30 the default of
    // 60 is refused, with --frames 60 it passes. The message names the default because the player
    // may not have typed that number.
    if (!o.ScreenshotFile.empty() && o.Frames && o.AtFrame > *o.Frames)
        return fail("--screenshot writes frame " + std::to_string(o.AtFrame) +
                    (atFrameGiven ? "" : " (the default of --at-frame)") + ", but --frames " +
                    std::to_string(*o.Frames) +
                    " ends the run before it; the screenshot would never be written");
    // Compared with the final size, whichever option came first. An area may touch the screen's
    // edge: "0,102,1125,2202" reaches up to 2304, which fits a screen of 1125x2436 but not the
    // default 540x960.
    if (o.SafeArea && (o.SafeArea->xMax() > static_cast<float>(o.Width) || o.SafeArea->yMax() > static_cast<float>(o.Height)))
        return fail("--safe-area must lie inside the screen (" + std::to_string(o.Width) + "x" +
                    std::to_string(o.Height) + ")");
    return r;
}

} // namespace Tovarin::Quellbrand::App
