/*
 * Recomputes spawn positions and line points by running the scene's own components, then puts the
 * results back into its JSON. The scene file is held twice, as a parsed document and as a built
 * world, and each is flattened into a list of components. Index i in one list stands for index i
 * in the other, which is how a computed value finds its place in the document. The file is
 * replaced only as the last step, so a failure before that leaves it as it was.
 */
#include "app/AuthorSpawns.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Dump.h"
#include "engine/object/Transform.h"
#include "engine/random/Random.h"
#include "engine/render/LineRenderer.h"
#include "engine/storage/JsonParse.h"
#include "engine/world/World.h"
#include "game/GameTypes.h"
#include "game/flow/ConcentricMoveZone.h"
#include "game/flow/ConcetricSpawnGenerator.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

namespace Tovarin::Quellbrand::App {

using json = nlohmann::ordered_json;
namespace fs = std::filesystem;

namespace {

// The components of the file in the order the builder creates them: objects depth first, each
// object's components in order. That order matches the built objects one for one.
void CollectComponents(json& object, std::vector<json*>& out) {
    // The contains checks matter because indexing a missing key would insert a null member into
    // the document that is later written out.
    if (object.contains("components"))
        for (json& c : object["components"])
            out.push_back(&c);
    if (object.contains("children"))
        for (json& child : object["children"])
            CollectComponents(child, out);
}

// Walks in the same order as CollectComponents, an object's own components before its children.
// Transforms are skipped to keep the two lists in step.
void CollectBuilt(Engine::GameObject& go, std::vector<Engine::Component*>& out) {
    for (auto& c : go.Components())
        if (!dynamic_cast<Engine::Transform*>(c.get()))
            out.push_back(c.get());
    for (size_t i = 0; i < go.ChildObjectCount(); ++i)
        CollectBuilt(go.ChildObject(i), out);
}

} // namespace

int AuthorSpawns(const fs::path& assetsRoot, const std::string& scene, uint32_t seed) {
    RegisterGameTypes();
    Engine::AssetDatabase assets(assetsRoot);
    const fs::path file = assets.ScenePath(scene);
    if (!assets.HasScene(scene)) {
        std::fprintf(stderr, "quellbrand: --author-spawns: there is no scene %s\n", file.string().c_str());
        return 1;
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // The ordered JSON type keeps members in the order they were read, so the rewritten file keeps
    // its layout of keys.
    json root;
    if (std::string problem;
        !Engine::ParseJson(text.str(), root, problem) || !root.is_object() || !root.contains("objects")) {
        std::fprintf(stderr, "quellbrand: --author-spawns: %s is not a valid scene file\n", file.string().c_str());
        return 1;
    }

    // Seeded before the load, so numbers drawn while the scene is built also come from the
    // repeatable sequence.
    Engine::Random::InitState(seed);
    Engine::World world;
    world.SetAssets(&assets);
    if (!world.LoadSceneNow(scene))
        return 1;

    // These pointers reach into root, so its objects, components and children arrays must not grow
    // or shrink until the last store.
    std::vector<json*> described;
    for (json& o : root["objects"])
        CollectComponents(o, described);
    std::vector<Engine::Component*> built;
    for (Engine::GameObject* r : world.ActiveScene().Roots)
        CollectBuilt(*r, built);
    // One component missing from the built list would shift all later pairs: if the fourth of ten
    // failed, index 3 would put the fifth's values into the fourth's fields.
    if (described.size() != built.size()) {
        std::fprintf(stderr, "quellbrand: --author-spawns: %s has components that could not be built; fix the "
                             "errors above first\n",
                     file.string().c_str());
        return 1;
    }

    int generators = 0;
    auto store = [&](size_t i, const char* field) {
        // Indexing creates a null member when the component has no fields yet, and the next lines
        // turn it into an object.
        json& fields = (*described[i])["fields"];
        if (fields.is_null())
            fields = json::object();
        fields[field] = json::parse(*Engine::ComponentFieldJson(*built[i], field));
    };
    // A separate pass, so that the circles are redrawn before the loop below stores any line's
    // Positions, whichever component comes first in the list.
    for (size_t i = 0; i < built.size(); ++i)
        if (auto* zone = dynamic_cast<ConcentricMoveZone*>(built[i]))
            zone->DrawLines();
    for (size_t i = 0; i < built.size(); ++i) {
        if (auto* generator = dynamic_cast<ConcetricSpawnGenerator*>(built[i])) {
            generator->SpawnAll();
            store(i, "SpawnPositions");
            std::printf("%s: %zu spawn positions (asked for %d)\n", built[i]->GetGameObject().Path().c_str(),
                        generator->SpawnPositions.size(), generator->SpawnCount);
            ++generators;
        } else if (dynamic_cast<Engine::LineRenderer*>(built[i])) {
            // Applies to each line renderer in the scene, whether or not a zone redrew it.
            store(i, "Positions");
        }
    }
    // Without a generator nothing is written, even if lines were redrawn.
    if (generators == 0) {
        std::fprintf(stderr, "quellbrand: --author-spawns: %s has no ConcetricSpawnGenerator\n", file.string().c_str());
        return 1;
    }

    const fs::path temp = file.string() + ".tmp";
    {
        // The enclosing block closes the stream, flushing its buffer, before the rename below.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << root.dump(2) << "\n";
        if (!out) {
            std::fprintf(stderr, "quellbrand: --author-spawns: cannot write %s\n", temp.string().c_str());
            return 1;
        }
    }
    std::error_code ec;
    // The temporary file sits in the scene's own folder, so the rename stays on one file system
    // and swaps the complete new text in for the old.
    fs::rename(temp, file, ec);
    if (ec) {
        std::fprintf(stderr, "quellbrand: --author-spawns: cannot replace %s: %s\n", file.string().c_str(),
                     ec.message().c_str());
        return 1;
    }
    std::printf("wrote %s\n", file.string().c_str());
    return 0;
}

} // namespace Tovarin::Quellbrand::App
