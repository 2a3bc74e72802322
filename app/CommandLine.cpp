#include "app/CommandLine.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace Tovarin::Quellbrand::App {

namespace {

bool ParseInt(const std::string& text, int64_t min, int64_t max, int64_t& out) {
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < min || v > max)
        return false;
    out = v;
    return true;
}

bool ParseSeconds(const std::string& text, float& out) {
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(text.c_str(), &end);
    if (errno != 0 || *end != '\0' || !std::isfinite(v) || v <= 0 || v > 1.0)
        return false;
    out = static_cast<float>(v);
    return true;
}

} // namespace

std::string HelpText() {
    return "Usage: quellbrand [options]\n"
           "\n"
           "Quellbrand: an arena boss fight for touch screens. Without options the game opens its window.\n"
           "\n"
           "Options:\n"
           "  --headless            run without a window or sound: fixed frame delta, scripted input\n"
           "  --frames N            run N frames, then quit the way a player closing the game would\n"
           "  --seed S              seed of the random generator (0 to 4294967295; default 1 headless)\n"
           "  --dt SECONDS          headless frame delta, above 0 and at most 1 (default 1/60)\n"
           "  --data-dir DIR        folder of the save (default $XDG_DATA_HOME/quellbrand or\n"
           "                        ~/.local/share/quellbrand)\n"
           "  --assets DIR          folder of the game's data (default: the build's assets folder)\n"
           "  --input FILE          replay input, one JSON object per line:\n"
           "                        {\"frame\":F,\"pointer\":\"down\"|\"move\"|\"up\",\"x\":X,\"y\":Y} or\n"
           "                        {\"frame\":F,\"key\":\"W\"}\n"
           "  --trace FILE          write every signal raise and state entry, one JSON object per line\n"
           "  --auto-ready          press the next button 1 s after the level start or finish waits for it\n"
           "\n"
           "Authoring:\n"
           "  --author-spawns LEVEL regenerate the pickup spawn points and ring circles of a level scene\n"
           "                        (for example Level2) into its scene file; --seed picks the layout\n"
           "  --help                show this text\n";
}

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.Values;
    auto fail = [&r](std::string message) {
        r.Error = std::move(message);
        return r;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0)
                return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            o.Help = true;
        } else if (a == "--headless") {
            o.Headless = true;
        } else if (a == "--frames") {
            int64_t n = 0;
            if (!value(v) || !ParseInt(v, 0, INT64_MAX / 2, n))
                return fail("--frames needs a whole number of frames (0 or more), got '" + v + "'");
            o.Frames = n;
        } else if (a == "--seed") {
            int64_t n = 0;
            if (!value(v) || !ParseInt(v, 0, UINT32_MAX, n))
                return fail("--seed needs a whole number from 0 to 4294967295, got '" + v + "'");
            o.Seed = static_cast<uint32_t>(n);
        } else if (a == "--dt") {
            if (!value(v) || !ParseSeconds(v, o.Dt))
                return fail("--dt needs seconds above 0 and at most 1 (for example 0.0166667), got '" + v + "'");
        } else if (a == "--data-dir") {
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
        } else if (a == "--auto-ready") {
            o.AutoReady = true;
        } else if (a == "--author-spawns") {
            if (!value(o.AuthorSpawns) || o.AuthorSpawns.empty())
                return fail("--author-spawns needs a level scene name, for example Level2");
        } else {
            return fail("unknown option '" + a + "' (see --help)");
        }
    }
    return r;
}

} // namespace Tovarin::Quellbrand::App
