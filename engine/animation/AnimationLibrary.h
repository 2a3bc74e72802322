// The animation assets of one asset database: animator controllers (animators/<Name>.json) and
// clips (clips/<Name>.json) under its root, each read once and shared for the whole run. A missing
// or broken file is logged with its path and reads as missing, as scenes and settings do.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace Engine {

class AnimationClip;
class AnimatorController;
class AssetDatabase;

class AnimationLibrary {
public:
    explicit AnimationLibrary(AssetDatabase& assets);
    ~AnimationLibrary();

    // The library that lives and dies with this database.
    static AnimationLibrary& Of(AssetDatabase& assets);

    // Null (and an error naming the file, once) when missing or not readable.
    const AnimatorController* FindController(std::string_view name);
    const AnimationClip* FindClip(std::string_view name);
    // Null without an error: for a caller that merely asks.
    const AnimationClip* FindClipQuietly(std::string_view name);

    // Adds data that does not come from a file (tests, tools); parsed as a file would be. Add the
    // clips before the controllers that name them.
    bool AddController(std::string_view name, std::string_view json);
    bool AddClip(std::string_view name, std::string_view json);

    std::filesystem::path ControllerPath(std::string_view name) const;
    std::filesystem::path ClipPath(std::string_view name) const;

    // Reads every clip and controller file and returns the number of errors logged (a data check).
    int ValidateAll();

private:
    const AnimationClip* LoadClip(std::string_view name, bool reportMissing);

    std::filesystem::path root;
    std::map<std::string, std::unique_ptr<AnimatorController>, std::less<>> controllers;
    std::map<std::string, std::unique_ptr<AnimationClip>, std::less<>> clips;
};

} // namespace Engine
