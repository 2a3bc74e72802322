// Pixels in memory and PNG files: screenshots, reference frames, the font atlas. Rows run from the
// bottom up, as screen points do (origin lower left), so At(x, y) is the pixel at screen point
// (x, y); PNG files are written and read the usual way up.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace Engine {

struct Rgba8 {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba8&) const = default;
};

struct Image {
    int Width = 0;
    int Height = 0;
    int Channels = 4; // 4 (RGBA) or 1 (grey, the font atlas)
    std::vector<uint8_t> Pixels;

    Image() = default;
    Image(int width, int height, int channels);
    bool IsEmpty() const { return Width <= 0 || Height <= 0; }
    // Grey images read as (v, v, v, 255). Outside the image: transparent black.
    Rgba8 At(int x, int y) const;
    void Set(int x, int y, Rgba8 value);
};

bool WritePng(const Image& image, const std::filesystem::path& file, std::string& error);
bool ReadPng(const std::filesystem::path& file, Image& image, std::string& error);

} // namespace Engine
