#include "tools/icon/GameIcon.h"

#include <algorithm>
#include <cmath>

namespace Tovarin::Quellbrand::Tools {

namespace {

struct Colour {
    float r = 0, g = 0, b = 0, a = 0; // premultiplied
};

Colour Solid(float r, float g, float b, float a = 1) { return {r * a, g * a, b * a, a}; }

// `top` over `under`, both premultiplied.
Colour Over(Colour under, Colour top) {
    const float k = 1 - top.a;
    return {top.r + under.r * k, top.g + under.g * k, top.b + under.b * k, top.a + under.a * k};
}

// Signed distances (negative inside) in the icon's unit square, y up.
float Box(float x, float y, float cx, float cy, float hx, float hy, float radius) {
    const float qx = std::fabs(x - cx) - hx + radius;
    const float qy = std::fabs(y - cy) - hy + radius;
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

float Circle(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }

// Distance to the outline of an axis-aligned ellipse, close enough for a thin stroke: the implicit
// function divided by its gradient's length.
float EllipseLine(float x, float y, float cx, float cy, float rx, float ry) {
    const float dx = (x - cx) / rx, dy = (y - cy) / ry;
    const float f = std::sqrt(dx * dx + dy * dy);
    if (f < 1e-6f)
        return std::min(rx, ry);
    const float gx = dx / (f * rx), gy = dy / (f * ry);
    return std::fabs(f - 1) / std::hypot(gx, gy);
}

constexpr float RingX = 0.5f, RingY = 0.33f, RingRx = 0.37f, RingRy = 0.12f;

Colour RingColour(float x, float y) {
    const float d = EllipseLine(x, y, RingX, RingY, RingRx, RingRy);
    Colour c;
    // A soft glow around a bright core line.
    const float glow = std::exp(-d * 28) * 0.55f;
    c = Over(c, Solid(1.0f, 0.42f, 0.08f, glow));
    if (d < 0.016f)
        c = Over(c, Solid(1.0f, 0.62f, 0.18f));
    if (d < 0.006f)
        c = Over(c, Solid(1.0f, 0.9f, 0.6f));
    return c;
}

// The boss: stacked stone blocks, lit from the upper left.
Colour BossColour(float x, float y) {
    struct Block {
        float Cx, Cy, Hx, Hy, R;
    };
    static constexpr Block blocks[] = {
        {0.43f, 0.30f, 0.05f, 0.09f, 0.015f}, // legs
        {0.57f, 0.30f, 0.05f, 0.09f, 0.015f},
        {0.50f, 0.50f, 0.15f, 0.14f, 0.035f}, // body
        {0.29f, 0.50f, 0.06f, 0.15f, 0.03f},  // arms
        {0.71f, 0.50f, 0.06f, 0.15f, 0.03f},
        {0.50f, 0.715f, 0.075f, 0.065f, 0.025f}, // head
    };
    float d = 1e9f;
    const Block* nearest = nullptr;
    for (const Block& b : blocks) {
        const float bd = Box(x, y, b.Cx, b.Cy, b.Hx, b.Hy, b.R);
        if (bd < d) {
            d = bd;
            nearest = &b;
        }
    }
    if (d > 0)
        return {};
    // Light falls from the upper left across each block.
    const float light = std::clamp(0.5f + ((x - nearest->Cx) * -1.2f + (y - nearest->Cy) * 1.6f), 0.0f, 1.0f);
    const float edge = d > -0.012f ? 0.65f : 1.0f;
    const float v = (0.2f + 0.16f * light) * edge;
    return Solid(v, v * 1.02f, v * 1.15f);
}

Colour EmberColour(float x, float y) {
    Colour c;
    const float d = Circle(x, y, 0.5f, 0.5f, 0.045f);
    c = Over(c, Solid(1.0f, 0.35f, 0.05f, std::exp(-std::max(d, 0.0f) * 30) * 0.8f));
    if (d < 0)
        c = Over(c, Solid(1.0f, 0.75f, 0.3f));
    if (Circle(x, y, 0.5f, 0.5f, 0.022f) < 0)
        c = Over(c, Solid(1.0f, 0.97f, 0.85f));
    // The eyes: two slits in the head.
    if (Box(x, y, 0.47f, 0.725f, 0.02f, 0.008f, 0.004f) < 0 || Box(x, y, 0.53f, 0.725f, 0.02f, 0.008f, 0.004f) < 0)
        c = Over(c, Solid(1.0f, 0.8f, 0.35f));
    return c;
}

Colour Sample(float x, float y) {
    const float tile = Box(x, y, 0.5f, 0.5f, 0.46f, 0.46f, 0.18f);
    if (tile > 0)
        return {};
    // Night sky at the top, the arena's dark floor at the bottom.
    const float t = std::clamp(y, 0.0f, 1.0f);
    Colour c = Solid(0.07f + 0.09f * t, 0.08f + 0.04f * t, 0.15f + 0.1f * t);
    // The back half of the ring lies behind the boss, the front half before it.
    const Colour ring = RingColour(x, y);
    if (y >= RingY)
        c = Over(c, ring);
    c = Over(c, BossColour(x, y));
    if (y < RingY)
        c = Over(c, ring);
    c = Over(c, EmberColour(x, y));
    // A thin light rim along the tile's edge.
    if (tile > -0.01f)
        c = Over(c, Solid(1, 1, 1, 0.12f));
    return c;
}

uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

} // namespace

IconImage DrawGameIcon(int size) {
    size = std::clamp(size, 16, 512);
    IconImage image;
    image.Size = size;
    image.Pixels.resize(static_cast<size_t>(size) * size);
    constexpr int Samples = 4; // per axis
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            Colour sum;
            for (int sy = 0; sy < Samples; ++sy) {
                for (int sx = 0; sx < Samples; ++sx) {
                    const float x = (static_cast<float>(px) + (static_cast<float>(sx) + 0.5f) / Samples) / static_cast<float>(size);
                    const float y = (static_cast<float>(py) + (static_cast<float>(sy) + 0.5f) / Samples) / static_cast<float>(size);
                    const Colour c = Sample(x, y);
                    sum.r += c.r, sum.g += c.g, sum.b += c.b, sum.a += c.a;
                }
            }
            constexpr float n = Samples * Samples;
            const float a = sum.a / n;
            // Straight alpha in the file.
            const float inv = a > 0 ? 1 / (a * n) : 0;
            image.Pixels[static_cast<size_t>(py) * size + px] = {Byte(sum.r * inv), Byte(sum.g * inv),
                                                                 Byte(sum.b * inv), Byte(a)};
        }
    }
    return image;
}

} // namespace Tovarin::Quellbrand::Tools
