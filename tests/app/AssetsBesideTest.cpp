#include "app/Application.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

using namespace Tovarin::Quellbrand::App;
namespace fs = std::filesystem;

fs::path FreshFolder(const std::string& name) {
    const char* root = std::getenv("QB_TEST_TMP");
    fs::path dir = fs::path(root ? root : fs::temp_directory_path().string()) /
                   ("assets-beside-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

TEST(AssetsBeside, FindsTheDataOfAnInstalledOrUnpackedCopyWhereverItLies) {
    const fs::path dir = FreshFolder("layouts");
    // Each layout gets a folder of its own; `data` is relative to it, the executable is bin/quellbrand.
    const struct {
        const char* Name;
        const char* Data;              // the folder made with a scenes/ folder inside; empty: none
        const char* Other;             // a second folder made without scenes/; empty: none
        std::optional<std::string> Found; // relative to the layout's folder
    } cases[] = {
        {"installed", "share/quellbrand", "", "share/quellbrand"},
        {"unpacked", "bin/assets", "", "bin/assets"},
        {"both: the installed one wins", "share/quellbrand", "bin/assets", "share/quellbrand"},
        {"a data folder without scenes does not count", "", "share/quellbrand", std::nullopt},
        {"an empty installed folder leaves the unpacked one", "bin/assets", "share/quellbrand", "bin/assets"},
        {"nothing beside it", "", "", std::nullopt},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const fs::path root = dir / std::to_string(index++);
        fs::create_directories(root / "bin");
        if (*c.Data)
            fs::create_directories(root / c.Data / "scenes");
        if (*c.Other)
            fs::create_directories(root / c.Other);
        std::optional<fs::path> found = AssetsBeside(root / "bin" / "quellbrand");
        if (c.Found) {
            ASSERT_TRUE(found.has_value());
            EXPECT_EQ(*found, (root / *c.Found).lexically_normal());
        } else {
            EXPECT_FALSE(found.has_value()) << *found;
        }
    }
}

TEST(AssetsBeside, ARunFromTheBuildTreeReadsTheSourceTreesData) {
    // The test program lies in the build tree, where nothing is installed beside it.
    EXPECT_EQ(DefaultAssetsRoot(), fs::path(QB_SOURCE_ASSET_DIR));
}

} // namespace
