// The application's side of the autopilot and of --start-level: the finger that plays, the log of
// the fights, and the level the run begins at.
#include "app/Application.h"

#include "app/Autopilot.h"
#include "app/AutopilotReport.h"
#include "app/StartLevel.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/world/World.h"
#include "game/flow/LevelBundle.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace Tovarin::Quellbrand::App {

// The level list the start-up scene's level manager plays.
static constexpr const char* LevelList = "LevelBundle";

// Runs inside Initialize once assets and world exist, and before the input chain is set up:
// SetInputSource puts autopilotInput in the chain only if it was made here. On false, exitCode is
// already 2.
bool Application::PrepareAutopilot() {
    if (options.StartLevel) {
        const LevelBundle* bundle = assets->Settings<LevelBundle>(LevelList);
        // A missing list counts as zero levels, so a start level of 1 or more is refused.
        const int count = bundle ? static_cast<int>(bundle->Levels.size()) : 0;
        if (*options.StartLevel > count) {
            std::fprintf(stderr, "quellbrand: --start-level %d: the level list %s holds %d level%s\n",
                         *options.StartLevel, (assets->Root() / "settings" / (std::string(LevelList) + ".json")).string().c_str(), count,
                         count == 1 ? "" : "s");
            exitCode = 2;
            return false;
        }
        Engine::GameObject& helper = world->CreateGameObject("StartLevel");
        world->DontDestroyOnLoad(helper);
        // The option counts levels from 1 and Index from 0: with five levels, 5 passes and becomes
        // Index 4, while 6 is refused above.
        helper.AddComponent<StartLevel>().Index = *options.StartLevel - 1;
    }
    if (!options.Autopilot)
        return true;
    if (!options.AutopilotReport.empty()) {
        // Found out now rather than after the whole run.
        std::ofstream probe(options.AutopilotReport, std::ios::binary | std::ios::trunc);
        if (!probe) {
            std::fprintf(stderr, "quellbrand: --autopilot-report %s cannot be written\n",
                         options.AutopilotReport.c_str());
            exitCode = 2;
            return false;
        }
    }
    autopilotInput = std::make_unique<AutopilotInput>();
    autopilotReport = std::make_unique<AutopilotReport>(options.Levels);
    Engine::GameObject& pilot = world->CreateGameObject("Autopilot");
    world->DontDestroyOnLoad(pilot);
    Autopilot& a = pilot.AddComponent<Autopilot>();
    // Both pointers are borrowed. The application owns the targets, and its destructor resets the
    // world before these members go.
    a.Finger = autopilotInput.get();
    a.Report = autopilotReport.get();
    a.Levels = options.Levels;
    return true;
}

// Quit calls this before the quit callbacks, while the world can still be searched for the pilot.
void Application::EndAutopilot() {
    if (!autopilotReport)
        return;
    // The pilot closes first, then the report ends, and only then is it written.
    if (Autopilot* pilot = world->FindObjectOfType<Autopilot>())
        pilot->Close();
    autopilotReport->End();
    if (!options.AutopilotReport.empty()) {
        std::string error;
        if (!autopilotReport->WriteJson(options.AutopilotReport, error)) {
            std::fprintf(stderr, "quellbrand: --autopilot-report %s %s\n", options.AutopilotReport.c_str(),
                         error.c_str());
            // An earlier failure code is kept. Otherwise the 2 set here takes precedence in
            // ExitCode over the code the game asked for.
            if (exitCode == 0)
                exitCode = 2;
        }
    }
}

} // namespace Tovarin::Quellbrand::App
