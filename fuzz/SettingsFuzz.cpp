// Settings assets: read as the asset database reads settings/<Name>.json, for every settings
// class the game registers (the file names its class); settings and templates that its fields
// name come from the game's own asset folder.
#include "fuzz/FuzzSupport.h"

#include "engine/assets/AssetDatabase.h"
#include "game/GameTypes.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Tovarin::Quellbrand::RegisterGameTypes();
    Fuzz::QuietLog("Fuzzed.json");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Engine::AssetDatabase assets(Fuzz::AssetFolder());
    assets.AddSettings("Fuzzed", Fuzz::Text(data, size));
    return 0;
}
