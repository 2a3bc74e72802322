// draw-icon: writes the game's icon as a PNG, for the desktop entry and the package.
//   draw-icon FILE [SIZE]    (SIZE in pixels, 16 to 512, default 256)
#include "tools/icon/GameIcon.h"

#include <cstdio>
#include <cstdlib>
#include <string>

// A private copy of the PNG writer: other tools linked into the same test program have their own.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: draw-icon FILE [SIZE]\n");
        return 2;
    }
    int size = 256;
    if (argc == 3) {
        char* end = nullptr;
        const long n = std::strtol(argv[2], &end, 10);
        if (*argv[2] == '\0' || *end != '\0' || n < 16 || n > 512) {
            std::fprintf(stderr, "draw-icon: SIZE needs a whole number of pixels from 16 to 512, got '%s'\n", argv[2]);
            return 2;
        }
        size = static_cast<int>(n);
    }
    const auto icon = Tovarin::Quellbrand::Tools::DrawGameIcon(size);
    // PNG rows run top down: start at the last row and step back.
    const int stride = icon.Size * 4;
    const auto* lastRow = reinterpret_cast<const unsigned char*>(icon.Pixels.data()) +
                          static_cast<size_t>(icon.Size - 1) * stride;
    if (!stbi_write_png(argv[1], icon.Size, icon.Size, 4, lastRow, -stride)) {
        std::fprintf(stderr, "draw-icon: %s cannot be written\n", argv[1]);
        return 1;
    }
    return 0;
}
