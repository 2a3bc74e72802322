// Scene and object-template files: parsed as the asset database parses a file, then loaded into a
// fresh world as a scene load does (objects and components created, fields read, references
// resolved, then woken and enabled; templates the file has instances of come from the game's own
// asset folder). What the components make of their values once awake is theirs to report, by
// object rather than by file, so only the parser's own errors are checked for the file's name.
#include "fuzz/FuzzSupport.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/ObjectTreeAsset.h"
#include "engine/world/World.h"
#include "game/GameTypes.h"


namespace {
// The name AddScene gives the text in its messages.
constexpr const char* File = "Fuzzed.json";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Tovarin::Quellbrand::RegisterGameTypes();
    Fuzz::QuietLog("");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Engine::AssetDatabase assets(Fuzz::AssetFolder());
    Fuzz::QuietLog(File);
    if (!assets.AddScene("Fuzzed", Fuzz::Text(data, size)))
        return 0;
    Fuzz::QuietLog("");
    Engine::World world;
    world.SetAssets(&assets);
    world.LoadSceneNow("Fuzzed");
    return 0;
}
