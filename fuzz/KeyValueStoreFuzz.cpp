// The key/value store's file (prefs.json in the data folder) and the records the game keeps in
// it: the store opened as the game opens it at start-up, then the game save ("GameSave", read by
// the save loader, which hands it to the level manager) and the audio volumes ("AudioVolumes",
// read by the volume saver beside the audio player) loaded from it, a frame run, and everything
// saved as going to the background saves it. A bad file is moved or copied aside by the store
// itself; the scratch folder is emptied after every input.
#include "fuzz/FuzzSupport.h"

#include "engine/storage/KeyValueStore.h"
#include "engine/world/World.h"
#include "game/GameTypes.h"
#include "game/audio/GameAudioPlayer.h"
#include "game/audio/GameAudioVolumeSaver.h"
#include "game/flow/GameSaveLoader.h"
#include "game/flow/LevelManager.h"

#include <string>

using namespace Tovarin::Quellbrand;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    RegisterGameTypes();
    Fuzz::QuietLog("prefs.json");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const LevelBundle bundle = [] {
        LevelBundle b;
        for (int i = 1; i <= 3; ++i)
            b.Levels.push_back(Level{"Scenes/Level" + std::to_string(i) + ".json"});
        return b;
    }();
    const auto file = Fuzz::ScratchFolder() / "prefs.json";
    Fuzz::WriteFile(file, Fuzz::Text(data, size));
    {
        Engine::KeyValueStore store(file);
        Engine::World world;
        world.SetStorage(&store);
        world.CreateGameObject("Levels").AddComponent<GameManagement::LevelManager>().SetBundle(&bundle);
        world.CreateGameObject("Save").AddComponent<GameManagement::GameSaveLoader>();
        Engine::GameObject& audio = world.CreateGameObject("Audio");
        audio.AddComponent<GameManagement::GameAudioPlayer>();
        audio.AddComponent<GameManagement::GameAudioVolumeSaver>();
        world.Step(1.0f / 60);
        world.SendApplicationPause(true);
    }
    Fuzz::ScratchClear();
    return 0;
}
