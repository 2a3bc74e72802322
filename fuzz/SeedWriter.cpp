// Writes the fuzz programs' starting corpora into the build folder: the game's own data files as
// they are, and for the files the game writes itself (the store, its records, recordings) what
// its own writers produce. Run by the build; takes the asset folder, the tests' folder and the
// output folder.
#include "app/Recorder.h"
#include "app/Recording.h"
#include "engine/assets/JsonRecord.h"
#include "engine/storage/KeyValueStore.h"
#include "game/flow/GameSaveData.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace Tovarin::Quellbrand;

namespace {

// The file is replaced whole and in binary mode, so the bytes land exactly as given, including the
// zero bytes between command-line arguments. The parent folder must already exist, as an output
// stream creates none.
void Write(const fs::path& file, std::string_view text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // One check covers both steps: a stream that failed to open stays failed, and writing to it
    // does nothing. Exit status 1 lets the build step fail instead of carrying on with a seed
    // missing.
    if (!out) {
        std::fprintf(stderr, "fuzz seeds: cannot write %s\n", file.string().c_str());
        std::exit(1);
    }
}

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    // Stream buffer iterators take the raw bytes, so spaces and line ends survive; the
    // default-constructed one marks the end. A file that cannot be opened reads as empty text.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every .json file of the given asset folders, named by folder and stem.
void CopyAssets(const fs::path& assets, std::initializer_list<const char*> folders, const fs::path& out) {
    // The folder prefix keeps files of the same name apart when several folders share one output:
    // scenes/A.json and templates/A.json become scenes-A.json and templates-A.json. Subfolders are
    // not entered, and a missing folder throws.
    for (const char* folder : folders)
        for (const auto& e : fs::directory_iterator(assets / folder))
            if (e.path().extension() == ".json")
                fs::copy_file(e.path(), out / (std::string(folder) + "-" + e.path().filename().string()),
                              fs::copy_options::overwrite_existing);
}

// Going through the engine's own serializer keeps the seeds in step with the fields GameSaveData
// describes.
std::string SaveRecord(int level, int view, int record) {
    Tovarin::Fennick::GameSaveData save;
    save.CurrentLevel = level;
    save.CurrentViewLevel = view;
    save.BossBeatedRecord = record;
    return Engine::ToJson(save);
}

// A recording as the game's recorder writes it: a header with a save and remote settings, screen
// and pause lines, deltas, a tap and a key.
std::string MakeRecording(const fs::path& scratch) {
    const fs::path file = scratch / "recording.jsonl";
    std::string error;
    auto recorder = App::Recorder::ToFile(file.string(), error);
    if (!recorder) {
        std::fprintf(stderr, "fuzz seeds: %s\n", error.c_str());
        std::exit(1);
    }
    App::RecordingHeader header;
    header.Version = App::GameVersion();
    header.Seed = 7;
    header.AutoReady = true;
    // Each saved value is itself a JSON text held as a string, under the same keys the store uses.
    header.Save = {{"GameSave", SaveRecord(1, 4, 2)}, {"AudioVolumes", R"({"MusicVolume":0.5,"SoundVolume":1})"}};
    header.RemoteSettings = R"({"BossHealthScale":1.5,"ShowAds":false})";
    recorder->Begin(header);
    for (int64_t frame = 1; frame <= 6; ++frame) {
        // The step grows by 0.0001 s per frame, from about 0.01677 at frame 1 to 0.01727 at frame
        // 6, so no two deltas are equal.
        recorder->Frame(frame, 1.0f / 60 + static_cast<float>(frame) * 1e-4f);
        // Pointer and key calls carry no frame number, so the current one has to be set before
        // them; Pause takes its own.
        recorder->SetInputFrame(frame);
        if (frame == 2)
            recorder->OnPointer(Engine::InputObserver::PointerChange::Down, {270.5f, 400});
        if (frame == 3)
            recorder->OnPointer(Engine::InputObserver::PointerChange::Move, {280, 410.25f});
        if (frame == 4) {
            recorder->OnPointer(Engine::InputObserver::PointerChange::Up, {280, 410.25f});
            recorder->OnKey(Engine::KeyCode::W, true);
            recorder->Pause(frame, true);
            recorder->Pause(frame, false);
        }
        if (frame == 5)
            recorder->OnKey(Engine::KeyCode::W, false);
    }
    recorder->Quit(7);
    // The recorder is destroyed before the file is read back, so that nothing it still holds is
    // left out of the returned text.
    recorder.reset();
    return Read(file);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s ASSETS TESTS OUT\n", argv[0]);
        return 2;
    }
    const fs::path assets = argv[1], tests = argv[2], out = argv[3];
    // Everything under the output folder is deleted first, so seeds of an earlier run cannot
    // linger. The argument must therefore name a folder used for nothing else.
    fs::remove_all(out);
    for (const char* target : {"scene", "settings", "animation", "store", "remote", "input", "cmdline", "json"})
        fs::create_directories(out / target);
    const fs::path scratch = out / "scratch";
    fs::create_directories(scratch);

    CopyAssets(assets, {"scenes", "templates"}, out / "scene");
    CopyAssets(assets, {"settings"}, out / "settings");
    CopyAssets(assets, {"clips", "animators"}, out / "animation");
    CopyAssets(assets, {"scenes", "templates", "settings", "clips", "animators"}, out / "json");

    // Stores as the game writes them, records included, and some it would not write.
    auto store = [&](const char* name, std::initializer_list<std::pair<const char*, std::string>> values) {
        {
            // The inner block ends the store's life before its file is copied. The copy does not
            // overwrite, so each store needs a name of its own.
            Engine::KeyValueStore s(scratch / name);
            for (const auto& [key, value] : values)
                s.SetString(key, value);
        }
        fs::copy_file(scratch / name, out / "store" / name);
    };
    store("prefs.json", {{"GameSave", SaveRecord(2, 5, 3)},
                         {"AudioVolumes", R"({"MusicVolume":0.25,"SoundVolume":0.75})"},
                         {"Analytics.SessionCount", "12"},
                         {"Unicode \u00e9\u2603", "line\nbreak \"quoted\""}});
    // The extremes of a 32-bit int: its largest value, and one above its smallest.
    store("negative.json", {{"GameSave", SaveRecord(-1, 2147483647, -2147483647)}});
    // Valid JSON with unsuitable values: a number in quotes, an unknown field, 2e40, which is
    // beyond a float's range of about 3.4e38, and a negative volume.
    store("wrong-types.json", {{"GameSave", R"({"CurrentLevel": "1", "Extra": [true]})"},
                               {"AudioVolumes", R"({"MusicVolume": 2e40, "SoundVolume": -1})"}});
    store("not-json.json", {{"GameSave", "{\"CurrentLevel\":"}, {"AudioVolumes", "[]"}});
    // These two bypass the store, because SetString could not produce a file without keys or with
    // values that are not strings.
    Write(out / "store" / "empty.json", "{}");
    Write(out / "store" / "not-strings.json", R"({"GameSave": 3, "Name": "x", "List": [1, {"a": null}]})");

    // Big fits a double but not a float, and Neg is one below the smallest 32-bit int.
    Write(out / "remote" / "typed.json",
          R"({"ShowAds": true, "Lives": 3, "Speed": 2.5, "Title": "Quellbrand", "Big": 1e300, "Neg": -2147483649})");
    Write(out / "remote" / "wrong.json", R"({"List": [1, 2], "Object": {"a": 1}, "Nothing": null})");

    Write(out / "input" / "recording.jsonl", MakeRecording(scratch));
    fs::copy_file(tests / "scenarios" / "DodgeAndFire.jsonl", out / "input" / "DodgeAndFire.jsonl");
    Write(out / "input" / "controls.jsonl",
          R"({"frame":0,"screen":[540,960],"safeArea":[0,0,540,960],"dpi":401.5}
{"frame":1,"dt":0.02}
{"frame":1,"key":"Space"}
{"frame":2,"key":"W","state":"down"}
{"frame":3,"pause":true}
{"frame":3,"pause":false}
{"frame":4,"key":"W","state":"up"}
{"frame":9,"quit":true}
)");

    const std::vector<std::vector<std::string>> commandLines = {
        {"--headless", "--frames", "3600", "--auto-ready", "--data-dir", "/tmp/q", "--input", "in.jsonl",
         "--trace", "trace.jsonl"},
        {"--size", "1125x2436", "--safe-area", "0,102,1125,2202", "--screenshot", "shot.png", "--at-frame", "30"},
        {"--headless", "--seed", "4294967295", "--dt", "1e-3", "--record", "rec.jsonl", "--assets", "assets"},
        {"--author-spawns", "Level2", "--seed", "3"},
        {"--fullscreen"},
        {"--help"},
    };
    int n = 0;
    for (const auto& args : commandLines) {
        std::string text;
        // A zero byte goes between arguments, with none at either end, so "--seed" and "3" become
        // one text split by a single zero. It is built by count because a "\0" literal would
        // convert to an empty string.
        for (size_t i = 0; i < args.size(); ++i)
            text += (i ? std::string(1, '\0') : std::string()) + args[i];
        Write(out / "cmdline" / ("args" + std::to_string(++n)), text);
    }
    fs::remove_all(scratch);
    return 0;
}
