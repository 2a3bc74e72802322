// draw-icon: writes the game's icon as a PNG, for the desktop entry and the package.
//   draw-icon FILE [SIZE]    (SIZE in pixels, 16 to 512, default 256)
#include "tools/icon/GameIcon.h"

#include <cstdio>
#include <cstdlib>
#include <string>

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
    std::string error;
    if (!Engine::WritePng(Tovarin::Quellbrand::Tools::DrawGameIcon(size), argv[1], error)) {
        std::fprintf(stderr, "draw-icon: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
