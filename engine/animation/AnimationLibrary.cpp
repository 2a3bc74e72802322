/*
 * Answers requests by name from two maps; on a first request it reads the JSON file under the
 * asset root and parses it. A null entry is a stored answer too: the name was tried and failed, so
 * later requests get null without another read. Parsing a controller is handed this library, so
 * clip requests can come in while FindController is still running. AddController and AddClip put
 * parsed text straight into the same maps, where lookups find it before trying a file.
 */
#include "engine/animation/AnimationLibrary.h"

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimatorController.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/log/Log.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

namespace Engine {

namespace fs = std::filesystem;

namespace {

bool ReadText(const fs::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

// Names are file stems: no folders, no parent steps, nothing hidden.
bool IsPlainName(std::string_view name) {
    if (name.empty() || name.front() == '.')
        return false;
    return std::none_of(name.begin(), name.end(), [](char c) { return c == '/' || c == '\\' || c == '\0'; });
}

} // namespace

AnimationLibrary::AnimationLibrary(AssetDatabase& assets) : root(assets.Root()) {}
// Defined here, where the controller and clip classes are complete, because destroying the maps'
// unique_ptrs needs their destructors.
AnimationLibrary::~AnimationLibrary() = default;

AnimationLibrary& AnimationLibrary::Of(AssetDatabase& assets) { return assets.Extension<AnimationLibrary>(); }

fs::path AnimationLibrary::ControllerPath(std::string_view name) const {
    return root / "animators" / (std::string(name) + ".json");
}

fs::path AnimationLibrary::ClipPath(std::string_view name) const {
    return root / "clips" / (std::string(name) + ".json");
}

const AnimatorController* AnimationLibrary::FindController(std::string_view name) {
    if (auto it = controllers.find(name); it != controllers.end())
        return it->second.get();
    // Remembered missing or not, so that the error is logged once.
    auto& slot = controllers[std::string(name)];
    const fs::path path = ControllerPath(name);
    std::string text;
    // The name check comes first, so a name such as "../Boss" is refused before its path is
    // opened.
    if (!IsPlainName(name) || !ReadText(path, text)) {
        Log::Error("There is no animator controller '" + std::string(name) + "' (" + path.string() + ")");
        return nullptr;
    }
    // The slot reference stays good even if other entries are added during parsing, since a
    // std::map does not move its elements.
    slot = AnimatorController::Parse(text, std::string(name), path.string(), *this);
    return slot.get();
}

const AnimationClip* AnimationLibrary::LoadClip(std::string_view name, bool reportMissing) {
    if (auto it = clips.find(name); it != clips.end())
        return it->second.get();
    const fs::path path = ClipPath(name);
    std::string text;
    if (!IsPlainName(name) || !ReadText(path, text)) {
        // A quiet look leaves nothing behind, so that a later loud one still reports the file.
        if (reportMissing) {
            Log::Error("There is no animation clip '" + std::string(name) + "' (" + path.string() + ")");
            clips.emplace(std::string(name), nullptr);
        }
        return nullptr;
    }
    // Text that does not parse is stored as null after a quiet look too.
    std::unique_ptr<AnimationClip> clip = AnimationClip::Parse(text, std::string(name), path.string());
    return clips.insert_or_assign(std::string(name), std::move(clip)).first->second.get();
}

const AnimationClip* AnimationLibrary::FindClip(std::string_view name) { return LoadClip(name, true); }

const AnimationClip* AnimationLibrary::FindClipQuietly(std::string_view name) {
    return LoadClip(name, false);
}

bool AnimationLibrary::AddController(std::string_view name, std::string_view json) {
    auto controller = AnimatorController::Parse(json, std::string(name), std::string(name) + ".json", *this);
    const bool ok = controller != nullptr;
    // Replaces an earlier entry of that name even when parsing failed, and destroys the old
    // controller, so pointers handed out for it must no longer be used.
    controllers.insert_or_assign(std::string(name), std::move(controller));
    return ok;
}

bool AnimationLibrary::AddClip(std::string_view name, std::string_view json) {
    auto clip = AnimationClip::Parse(json, std::string(name), std::string(name) + ".json");
    const bool ok = clip != nullptr;
    clips.insert_or_assign(std::string(name), std::move(clip));
    return ok;
}

int AnimationLibrary::ValidateAll() {
    // Names loaded earlier are answered from the maps and not parsed again, so the count covers
    // files first read here.
    LogCapture capture(true);
    for (const char* folder : {"clips", "animators"}) {
        const fs::path dir = root / folder;
        if (!fs::is_directory(dir))
            continue;
        std::vector<fs::path> files;
        for (auto& e : fs::directory_iterator(dir))
            if (e.path().extension() == ".json")
                files.push_back(e.path());
        // Directory order is unspecified; sorting keeps the order of the log the same from run to
        // run.
        std::sort(files.begin(), files.end());
        for (const fs::path& f : files) {
            if (std::string_view(folder) == "clips")
                FindClip(f.stem().string());
            else
                FindController(f.stem().string());
        }
    }
    return capture.Count(LogLevel::Error);
}

} // namespace Engine
