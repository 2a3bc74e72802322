/*
 * Checks what the code under test logs and gives it files to read. QuietLog keeps the expected
 * name in one process-wide string that the log sink reads at each entry, so a later call changes
 * the check. The scratch folder is made on first use and shared from then on. Failing to make it
 * or to write a file aborts the process, while failures in clearing it are ignored.
 */
#include "fuzz/FuzzSupport.h"

#include "engine/log/Log.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <unistd.h>
#include <vector>

namespace Fuzz {

namespace fs = std::filesystem;

namespace {
std::string& MustName() {
    static std::string name;
    return name;
}
} // namespace

void QuietLog(std::string mustName) {
    MustName() = std::move(mustName);
    Engine::Log::SetSink([](const Engine::LogEntry& entry) {
        const std::string& name = MustName();
        if (entry.Level == Engine::LogLevel::Info || name.empty())
            return;
        // A data file of the game's own that the fuzzed one refers to may be named instead.
        if (entry.Message.find(name) == std::string::npos &&
            entry.Message.find(AssetFolder().string()) == std::string::npos) {
            std::fprintf(stderr, "fuzz: a %s does not name the file '%s':\n  %s\n",
                         std::string(Engine::ToString(entry.Level)).c_str(), name.c_str(),
                         entry.Message.c_str());
            std::abort();
        }
    });
}

fs::path AssetFolder() { return QB_SOURCE_ASSET_DIR; }

const fs::path& ScratchFolder() {
    static const fs::path folder = [] {
        // In memory where the system has a folder for it: the store syncs every write to disk.
        std::error_code code;
        const fs::path base = fs::is_directory("/dev/shm", code) ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (base / "quellbrand-fuzz-XXXXXX").string();
        std::vector<char> name(pattern.begin(), pattern.end());
        // mkdtemp needs a writable, terminated buffer, because it replaces the XXXXXX in place
        // with the name it made.
        name.push_back('\0');
        if (!::mkdtemp(name.data())) {
            std::perror("fuzz: no scratch folder");
            std::abort();
        }
        // Static because the exit handler captures nothing and runs long after name is gone. It is
        // constructed before atexit registers the handler, so it is destroyed only after the
        // handler has run.
        static const std::string made = name.data();
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(made, ignored);
        });
        return fs::path(made);
    }();
    return folder;
}

void ScratchClear() {
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(ScratchFolder(), ignored))
        fs::remove_all(entry.path(), ignored);
}

void WriteFile(const fs::path& file, std::string_view text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing flushes the buffer, so a write that fails only at that point still shows in the
    // check below.
    out.close();
    if (!out) {
        std::fprintf(stderr, "fuzz: cannot write %s\n", file.string().c_str());
        std::abort();
    }
}

} // namespace Fuzz
