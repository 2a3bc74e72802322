// quellbrand: the game's executable.
#include "app/Application.h"
#include "app/AuthorSpawns.h"
#include "app/BugReport.h"
#include "app/CommandLine.h"
#include "app/Desktop.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

using namespace Tovarin::Quellbrand::App;

namespace {
extern "C" void OnQuitSignal(int) { Application::RequestQuit(); }
} // namespace

int main(int argc, char** argv) {
    // A closed output (`quellbrand ... | head -1`, a closed terminal's pipe) must not kill the game
    // before it saves: writes to it fail instead, and the writers carry on without them.
    std::signal(SIGPIPE, SIG_IGN);
    std::vector<std::string> args(argv + 1, argv + argc);
    ParseResult parsed = ParseCommandLine(args);
    if (!parsed.Error.empty()) {
        std::fprintf(stderr, "quellbrand: %s\n", parsed.Error.c_str());
        return 2;
    }
    if (parsed.Values.Help) {
        std::fputs(HelpText().c_str(), stdout);
        return 0;
    }
    if (!parsed.Values.AuthorSpawns.empty()) {
        const auto& o = parsed.Values;
        auto root = o.AssetsDir.empty() ? std::filesystem::path(QB_SOURCE_ASSET_DIR) : std::filesystem::path(o.AssetsDir);
        return AuthorSpawns(root, o.AuthorSpawns, o.Seed.value_or(1));
    }
    // A closed terminal (SIGHUP) ends the game like an interrupt or a termination: it quits and saves.
    std::signal(SIGINT, OnQuitSignal);
    std::signal(SIGTERM, OnQuitSignal);
    std::signal(SIGHUP, OnQuitSignal);

    // The window's bug reports (F9) carry the log from the start.
    std::optional<LogKeeper> log;
    if (!parsed.Values.Headless)
        log.emplace();
    Application app(parsed.Values);
    if (!app.Initialize())
        return app.ExitCode();
    if (parsed.Values.Headless)
        return app.RunHeadless();

    Desktop desktop(app, &*log);
    std::string error;
    if (!desktop.Open(error)) {
        std::fprintf(stderr, "quellbrand: the window cannot open: %s\n", error.c_str());
        return 2;
    }
    return desktop.Run();
}
