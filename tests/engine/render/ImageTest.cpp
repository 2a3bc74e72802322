/*
 * Checks that an image written as PNG reads back unchanged, and that failed reads and writes
 * return false with a message in the error string. Files go to a temporary folder, which the
 * helper creates on demand.
 */
#include "engine/render/Image.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace Engine;

namespace {

// QB_TEST_TMP takes precedence over the system's temporary folder. The names are fixed, so runs
// that share a folder overwrite each other's files.
std::filesystem::path TempFile(const char* name) {
    const char* dir = std::getenv("QB_TEST_TMP");
    std::filesystem::path folder = dir ? dir : std::filesystem::temp_directory_path();
    std::filesystem::create_directories(folder);
    return folder / name;
}

TEST(Png, ARoundTripKeepsEveryPixelWithRowZeroAtTheBottom) {
    Image image(5, 3, 4);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            image.Set(x, y, {static_cast<uint8_t>(x * 50), static_cast<uint8_t>(y * 100), 7, 255});
    const auto file = TempFile("roundtrip.png");
    std::string error;
    ASSERT_TRUE(WritePng(image, file, error)) << error;

    Image back;
    ASSERT_TRUE(ReadPng(file, back, error)) << error;
    ASSERT_EQ(back.Width, 5);
    ASSERT_EQ(back.Height, 3);
    EXPECT_EQ(back.Pixels, image.Pixels);
    EXPECT_EQ(back.At(4, 0), (Rgba8{200, 0, 7, 255}));
    EXPECT_EQ(back.At(5, 0), Rgba8{}) << "outside the image";
}

TEST(Png, FailuresComeBackAsMessages) {
    std::string error;
    Image nothing;
    EXPECT_FALSE(WritePng(nothing, TempFile("empty.png"), error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(WritePng(Image(2, 2, 4), "/nonexistent/folder/x.png", error));
    EXPECT_NE(error.find("/nonexistent/folder/x.png"), std::string::npos) << error;

    const auto notPng = TempFile("not.png");
    {
        std::FILE* f = std::fopen(notPng.c_str(), "w");
        std::fputs("hello", f);
        // Closing the file flushes the text to disk before ReadPng opens it.
        std::fclose(f);
    }
    Image out;
    EXPECT_FALSE(ReadPng(notPng, out, error));
    EXPECT_NE(error.find("not a PNG"), std::string::npos) << error;
}

} // namespace
