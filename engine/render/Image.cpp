/*
 * Pixel access with bounds checks, and PNG encoding and decoding through the stb libraries, whose
 * file access is switched off: the code here does the reading and writing with C++ streams and
 * hands stb memory only. Pixels lie bottom row first, PNG rows top first, so WritePng and ReadPng
 * each flip the rows. Failures come back as false with a reason in `error`.
 */
#include "engine/render/Image.h"

#include <fstream>
#include <iterator>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb_image.h>

namespace Engine {

// A negative size counts as 0 for the buffer while Width and Height keep the given value, so
// IsEmpty() holds and At and Set reject every point.
Image::Image(int width, int height, int channels)
    : Width(width), Height(height), Channels(channels),
      Pixels(static_cast<size_t>(width > 0 ? width : 0) * static_cast<size_t>(height > 0 ? height : 0) *
             channels) {}

Rgba8 Image::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= Width || y >= Height)
        return {};
    // Rows are packed without padding: in an RGBA image 4 wide, (1, 2) starts at byte (2 * 4 + 1)
    // * 4 = 36.
    const uint8_t* p = &Pixels[(static_cast<size_t>(y) * Width + x) * Channels];
    if (Channels == 1)
        return {p[0], p[0], p[0], 255};
    return {p[0], p[1], p[2], p[3]};
}

void Image::Set(int x, int y, Rgba8 value) {
    if (x < 0 || y < 0 || x >= Width || y >= Height)
        return;
    uint8_t* p = &Pixels[(static_cast<size_t>(y) * Width + x) * Channels];
    // A grey image stores red alone; the other three channels are dropped.
    if (Channels == 1) {
        p[0] = value.r;
        return;
    }
    p[0] = value.r, p[1] = value.g, p[2] = value.b, p[3] = value.a;
}

namespace {
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}
} // namespace

bool WritePng(const Image& image, const std::filesystem::path& file, std::string& error) {
    if (image.IsEmpty() ||
        image.Pixels.size() < static_cast<size_t>(image.Width) * image.Height * image.Channels) {
        error = "there is no image to write";
        return false;
    }
    std::vector<uint8_t> encoded;
    const int stride = image.Width * image.Channels;
    // The last row first: PNG files run top down.
    const uint8_t* lastRow = image.Pixels.data() + static_cast<size_t>(image.Height - 1) * stride;
    // The negative stride makes the encoder step back one row at a time from the last row to the
    // first, which flips the image without a copy.
    if (!stbi_write_png_to_func(AppendBytes, &encoded, image.Width, image.Height, image.Channels, lastRow,
                                -stride)) {
        error = "the PNG encoder failed";
        return false;
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(encoded.data()), static_cast<std::streamsize>(encoded.size()));
    if (!out) {
        error = file.string() + " cannot be written";
        return false;
    }
    return true;
}

bool ReadPng(const std::filesystem::path& file, Image& image, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + " cannot be read";
        return false;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int w = 0, h = 0, n = 0;
    // The final 4 asks for RGBA whatever the file holds, so a grey PNG comes back with four
    // channels.
    stbi_uc* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n, 4);
    if (!data) {
        error = file.string() + " is not a PNG image (" + stbi_failure_reason() + ")";
        return false;
    }
    image = Image(w, h, 4);
    const size_t stride = static_cast<size_t>(w) * 4;
    // With h = 3, row 0 of the image takes row 2 of the decoded data.
    for (int y = 0; y < h; ++y)
        std::copy(data + (h - 1 - y) * stride, data + (h - y) * stride, image.Pixels.begin() + y * stride);
    stbi_image_free(data);
    return true;
}

} // namespace Engine
