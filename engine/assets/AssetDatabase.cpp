/*
 * Loads scenes, templates and settings assets from JSON by name and keeps them in one map per
 * kind. A lookup tries its map first, then builds the path, reads the text, parses it and stores
 * the result, with null standing for a failed load. Settings take a longer way, because one asset
 * may name another while it is being read: FindSettings and ParseSettings can re-enter each other
 * through the field codec. The Add methods put parsed text into the same maps, so later lookups
 * find it without touching the disk.
 */
#include "engine/assets/AssetDatabase.h"

#include "engine/assets/FieldCodec.h"
#include "engine/assets/Reflection.h"
#include "engine/log/Log.h"
#include "engine/storage/JsonParse.h"
#include "engine/storage/JsonTree.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Engine {

namespace fs = std::filesystem;

namespace {
// The whole file in one read where its size is known up front, else piece by piece.
bool ReadText(const std::string& path, std::string& out) {
    // False only when the open fails, and `out` is then left as it was, because it is cleared
    // afterwards.
    const int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    out.clear();
    struct stat info {};
    size_t used = 0;
    // The size is only a first guess. A file that reports 0, or is not a regular one, leaves no
    // room here and is read wholly through the buffer.
    if (::fstat(in, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
        out.resize(static_cast<size_t>(info.st_size));
    // What cannot be read after the open (a folder) reads as what was read so far; a file that
    // grew meanwhile is read to its end.
    char more[16384];
    // For a regular file of 20000 bytes the first pass can fill all the room; the second finds
    // none left, reads 0 bytes through `more` and ends the loop.
    for (;;) {
        // Into the room made for the file's size, then past it through a buffer of its own.
        const bool room = used < out.size();
        const ssize_t n = room ? ::read(in, out.data() + used, out.size() - used) : ::read(in, more, sizeof more);
        // A signal interrupted the read before it delivered anything, so it is simply tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        if (!room)
            out.append(more, static_cast<size_t>(n));
        used += static_cast<size_t>(n);
    }
    // Cuts off room that was never filled, as when the file shrank after its size was taken.
    out.resize(used);
    ::close(in);
    return true;
}

// Names are file stems: no folders, no parent steps, nothing hidden.
bool IsPlainName(std::string_view name) {
    // The leading dot covers "." and ".." as well as hidden files. A zero byte is refused below
    // because the path would end there once passed as a C string.
    if (name.empty() || name.front() == '.')
        return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == '\0')
            return false;
    return true;
}
} // namespace

// The parameter hides the member and has been moved from, hence this->root. It also needs `root`
// to be declared before `rootText` in the class, since members are initialised in that order.
AssetDatabase::AssetDatabase(fs::path root) : root(std::move(root)), rootText(this->root.string()) {
    if (!rootText.empty() && rootText.back() != '/')
        rootText += '/';
}

std::string AssetDatabase::FilePath(std::string_view folder, std::string_view name) const {
    // As root / folder / (name + ".json") spells it, for a plain name.
    std::string path;
    // The 6 is one slash plus the five characters of ".json".
    path.reserve(rootText.size() + folder.size() + name.size() + 6);
    path += rootText;
    path += folder;
    path += '/';
    path += name;
    path += ".json";
    return path;
}
AssetDatabase::~AssetDatabase() = default;

fs::path AssetDatabase::ScenePath(std::string_view name) const {
    return root / "scenes" / (std::string(name) + ".json");
}

// The cache answers first: a scene from AddScene counts without a file, and a remembered failure
// counts as absent although its file exists. A scene not looked up yet is only tested for its
// file, so a broken one still gives true.
bool AssetDatabase::HasScene(std::string_view name) const {
    if (scenes.count(std::string(name)))
        return scenes.find(name)->second != nullptr;
    return IsPlainName(name) && fs::exists(ScenePath(name));
}

bool AssetDatabase::HasSceneFile(std::string_view name) const {
    // With an error code the check does not throw on a file system error; it reads as false.
    std::error_code code;
    return IsPlainName(name) && fs::exists(ScenePath(name), code);
}

// The cache owns the asset. The pointer holds until the entry is replaced by an Add method or the
// database is destroyed.
const ObjectTreeAsset* AssetDatabase::FindTree(std::map<std::string, std::unique_ptr<ObjectTreeAsset>, std::less<>>& cache,
                                               std::string_view folder, std::string_view name) {
    if (auto it = cache.find(name); it != cache.end())
        return it->second.get();
    std::unique_ptr<ObjectTreeAsset> asset;
    if (IsPlainName(name)) {
        std::string path = FilePath(folder, name);
        std::string text;
        if (ReadText(path, text)) {
            std::string error;
            asset = ObjectTreeAsset::Parse(text, path, error);
            if (!asset)
                Log::Error(error);
        } else if (std::error_code code; fs::exists(path, code)) {
            // Only a file that exists but could not be opened is logged here; a missing one gives
            // null without a message.
            Log::Error(path + ": cannot be read");
        }
    }
    // Missing or broken files are remembered too, so the error is logged once.
    return cache.emplace(std::string(name), std::move(asset)).first->second.get();
}

const ObjectTreeAsset* AssetDatabase::FindScene(std::string_view name) { return FindTree(scenes, "scenes", name); }

const ObjectTreeAsset* AssetDatabase::FindTemplate(std::string_view name) {
    return FindTree(templates, "templates", name);
}

// Returns null only when the top level is unusable: bad JSON, no object, or no known settings
// class. Wrong fields are logged, and the asset is still returned.
std::unique_ptr<SettingsAsset> AssetDatabase::ParseSettings(std::string_view text, const std::string& file,
                                                            std::string_view name) {
    JsonTree tree;
    std::string problem;
    if (!ParseJson(text, tree, problem)) {
        Log::Error(file + ": not valid JSON: " + problem);
        return nullptr;
    }
    const JsonValue root = tree.Root();
    if (!root.is_object()) {
        Log::Error(file + ": not a valid settings asset (expected a JSON object with \"type\" and \"fields\")");
        return nullptr;
    }
    const JsonValue typeName = root.find("type");
    if (!typeName || !typeName.is_string()) {
        Log::Error(file + ": member 'type' must name the settings class");
        return nullptr;
    }
    std::string type(typeName.str());
    const TypeRegistry::Entry* entry = TypeRegistry::Global().Find(type);
    // The registry holds component classes too, so finding the name is not enough.
    if (!entry || entry->Kind != TypeRegistry::Category::Settings) {
        Log::Error(file + ": there is no settings class named [" + type + "]");
        return nullptr;
    }
    for (auto it = root.begin(); it != root.end(); ++it)
        if (it.key() != "type" && it.key() != "fields")
            Log::Error(file + ": unknown member '" + std::string(it.key()) + "'");
    std::unique_ptr<SettingsAsset> asset = entry->CreateSettings();
    asset->SetName(std::string(name));
    if (const JsonValue fields = root.find("fields")) {
        if (!fields.is_object()) {
            Log::Error(file + ": member 'fields' must be an object");
        } else {
            FieldReadContext ctx;
            // Lets a field that refers to another settings asset load it through FindSettings,
            // before this asset is finished. ResolveId stays unset, so ids of scene objects do not
            // resolve here.
            ctx.Assets = this;
            ctx.OnError = [&](const std::string& field, const std::string& message) {
                Log::Error(file + ": settings " + type + ", field '" + field + "': " + message);
            };
            // The result is not needed: failures have been logged through OnError, and fields
            // absent from the file keep what CreateSettings gave them.
            ReadRecord(fields, *entry->Fields, entry->AsSettingsRecord(asset.get()), ctx, "");
        }
    }
    // Runs last, so that it sees the values read, and also when there were no fields or some were
    // refused.
    asset->OnValidate();
    return asset;
}

const SettingsAsset* AssetDatabase::FindSettings(std::string_view name) {
    // A null entry is either a failed load or one still under way. If A names B and B names A, the
    // inner lookup of A ends here with null.
    if (auto it = settings.find(name); it != settings.end())
        return it->second.get();
    // Placeholder first, so that a settings asset naming itself does not recurse for ever.
    settings.emplace(std::string(name), nullptr);
    std::unique_ptr<SettingsAsset> asset;
    if (IsPlainName(name)) {
        const std::string path = FilePath("settings", name);
        std::string text;
        if (ReadText(path, text))
            asset = ParseSettings(text, path, name);
    }
    auto& slot = settings[std::string(name)];
    slot = std::move(asset);
    return slot.get();
}

// Parses before storing, so bad text leaves an earlier scene of that name in place. Good text
// replaces it and destroys the old asset, which ends pointers handed out for it.
bool AssetDatabase::AddScene(std::string_view name, std::string_view text) {
    std::string error;
    auto asset = ObjectTreeAsset::Parse(text, std::string(name) + ".json", error);
    if (!asset) {
        Log::Error(error);
        return false;
    }
    scenes[std::string(name)] = std::move(asset);
    return true;
}

bool AssetDatabase::AddTemplate(std::string_view name, std::string_view text) {
    std::string error;
    auto asset = ObjectTreeAsset::Parse(text, std::string(name) + ".json", error);
    if (!asset) {
        Log::Error(error);
        return false;
    }
    templates[std::string(name)] = std::move(asset);
    return true;
}

bool AssetDatabase::AddSettings(std::string_view name, std::string_view text) {
    // For a new name the placeholder makes a reference to itself read as missing instead of
    // searching for a file.
    settings.emplace(std::string(name), nullptr);
    auto asset = ParseSettings(text, std::string(name) + ".json", name);
    bool ok = asset != nullptr;
    settings[std::string(name)] = std::move(asset);
    return ok;
}

// Loads through the ordinary lookups, so whatever is already cached is not parsed again and adds
// no errors to the result.
int AssetDatabase::ValidateAll() {
    LogCapture capture(true);
    for (const char* folder : {"scenes", "templates", "settings"}) {
        fs::path dir = root / folder;
        if (!fs::is_directory(dir))
            continue;
        std::vector<fs::path> files;
        for (auto& e : fs::directory_iterator(dir))
            if (e.path().extension() == ".json")
                files.push_back(e.path());
        // Directory order is unspecified; sorting gives the messages the same order on each run.
        std::sort(files.begin(), files.end());
        for (auto& f : files) {
            // Drops the last extension only: "Boss.v2.json" is looked up as "Boss.v2", and
            // FilePath puts ".json" back.
            std::string stem = f.stem().string();
            if (std::string(folder) == "scenes")
                FindScene(stem);
            else if (std::string(folder) == "templates")
                FindTemplate(stem);
            else
                FindSettings(stem);
        }
    }
    return capture.Count(LogLevel::Error);
}

} // namespace Engine
