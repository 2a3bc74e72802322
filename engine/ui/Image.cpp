/*
 * Builds the triangles of code-drawn shapes and appends them to a vertex stream. PopulateMesh
 * drops what would be invisible, then compares a key of the look with the last one and calls
 * WriteShape only on a difference; either way the kept triangles are copied out. WriteShape picks
 * a shape writer, and most outlines end in Convex, which fills them and adds the soft rim. A
 * partial fill is cut from the finished triangles at the end, so the shape writers need not know
 * about it.
 */
#include "engine/ui/Image.h"

#include "engine/math/Math.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace Engine::UI {

namespace {

constexpr float Pi = 3.14159265358979f;

UIVertex V(Vector2 p, Color32 c) { return {{p.x, p.y, 0}, c, {-1, -1}}; }

// Keeps the colour and drops only the alpha, so a rim fading to it does not darken on the way out.
Color32 Transparent(Color32 c) { return {c.r, c.g, c.b, 0}; }

// A radius of 20 pixels gives 10 segments per quarter turn; the limits hold below 8 pixels and
// from 32 up.
int SegmentsFor(float radiusPixels) { return std::clamp(static_cast<int>(radiusPixels * 0.5f), 3, 16); }

// Reused outlines: shapes are rebuilt every frame and must not allocate once warm.
std::vector<Vector2>& Scratch() {
    // One list serves all callers, so its points last only until the next shape clears it.
    static std::vector<Vector2> points;
    return points;
}

void Bar(VertexStream& out, Vector2 a, Vector2 b, float width, Color32 c) {
    const Vector2 d = b - a;
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    if (len <= 0)
        return;
    // Perpendicular to the bar and half its width long: from (0, 0) to (10, 0) at width 4 it is
    // (0, 2), so the corners lie at y -2 and 2. The division is why a bar of no length returns
    // above.
    const Vector2 n = Vector2(-d.y, d.x) * (0.5f * width / len);
    const std::array<Vector2, 4> q{a - n, a + n, b + n, b - n};
    Shapes::Convex(out, q.data(), q.size(), c);
}

void Icon(VertexStream& out, ImageIcon icon, const Engine::Rect& r, float stroke, Color32 c) {
    const float s = std::min(r.width, r.height);
    const Vector2 m = r.center();
    switch (icon) {
    case ImageIcon::Bullet: {
        // A cartridge: a round-nosed body over a darker case rim.
        const float w = s * 0.42f, h = s * 0.9f;
        // With s = 100 the cartridge is 90 high: the rim takes the lowest 14.4 pixels and the body
        // starts at 16.2, which leaves a thin gap between them.
        const Engine::Rect body{m.x - w * 0.5f, m.y - h * 0.5f + h * 0.18f, w, h * 0.82f};
        Shapes::RoundedRect(out, {body.x, body.y, body.width, body.height}, w * 0.5f, c);
        const Color32 rim{static_cast<uint8_t>(c.r * 3 / 4), static_cast<uint8_t>(c.g * 3 / 4),
                          static_cast<uint8_t>(c.b * 3 / 4), c.a};
        Shapes::RoundedRect(out, {m.x - w * 0.6f, m.y - h * 0.5f, w * 1.2f, h * 0.16f}, h * 0.04f, rim);
        break;
    }
    case ImageIcon::Cross: {
        const float k = s * 0.35f;
        Bar(out, m + Vector2(-k, -k), m + Vector2(k, k), stroke, c);
        Bar(out, m + Vector2(-k, k), m + Vector2(k, -k), stroke, c);
        break;
    }
    case ImageIcon::Play: {
        const float k = s * 0.38f;
        // These points turn clockwise, unlike those of RoundedRect; Convex accepts both.
        const std::array<Vector2, 3> t{m + Vector2(-k * 0.8f, -k), m + Vector2(-k * 0.8f, k), m + Vector2(k, 0)};
        Shapes::Convex(out, t.data(), t.size(), c);
        break;
    }
    case ImageIcon::Check: {
        const float k = s * 0.36f;
        Bar(out, m + Vector2(-k, 0), m + Vector2(-k * 0.3f, -k * 0.7f), stroke, c);
        Bar(out, m + Vector2(-k * 0.3f, -k * 0.7f), m + Vector2(k, k * 0.7f), stroke, c);
        break;
    }
    case ImageIcon::Bars: {
        const float k = s * 0.36f;
        for (int i = -1; i <= 1; ++i)
            Bar(out, m + Vector2(-k, i * k * 0.7f), m + Vector2(k, i * k * 0.7f), stroke, c);
        break;
    }
    }
}

} // namespace

// NaN is caught first because clamp's comparisons are all false for it and would let it through.
void Image::SetFillAmount(float value) { fillAmount = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f); }

void Image::PopulateMesh(VertexStream& out, const Engine::Rect& r, Vector2 pixelScale, Color tint) {
    const Color32 c = Color32::From(tint);
    if (c.a == 0 || r.width <= 0 || r.height <= 0)
        return;
    if (Filled && fillAmount <= 0)
        return;
    // The smaller scale serves both axes, so corners stay round and strokes even when the canvas
    // is stretched unevenly.
    const float k = std::min(pixelScale.x, pixelScale.y);
    // The key must hold everything WriteShape reads: a new field that changes the look has to join
    // it, or old triangles stay on screen. Position is part of it, so a moving image is rebuilt.
    // The default key has a width of -1 and cannot match here, since empty rectangles have already
    // returned.
    const MeshKey key{r, k, c, Shape, Icon, CornerRadius, Thickness, Filled, fillAmount};
    // A steady image (most of a screen) copies the triangles it wrote last time.
    if (!(key == cachedKey)) {
        cached.clear();
        WriteShape(cached, r, k, c);
        cachedKey = key;
    }
    out.insert(out.end(), cached.begin(), cached.end());
}

void Image::WriteShape(VertexStream& out, const Engine::Rect& r, float k, Color32 c) const {
    // Marks where this shape begins, so that the clip below leaves earlier vertices alone.
    const size_t first = out.size();
    switch (Shape) {
    case ImageShape::Rectangle: {
        const Vector2 a{r.xMin(), r.yMin()}, b{r.xMax(), r.yMin()}, cc{r.xMax(), r.yMax()}, d{r.xMin(), r.yMax()};
        // Two triangles exactly on the rectangle's edges, with no soft rim.
        out.insert(out.end(), {V(a, c), V(d, c), V(cc, c), V(a, c), V(cc, c), V(b, c)});
        break;
    }
    case ImageShape::RoundedRectangle:
        Shapes::RoundedRect(out, r, CornerRadius * k, c);
        break;
    case ImageShape::Circle: {
        const float radius = std::min(r.width, r.height) * 0.5f;
        Shapes::RoundedRect(out, {r.center().x - radius, r.center().y - radius, radius * 2, radius * 2}, radius, c);
        break;
    }
    case ImageShape::Ring: {
        const float radius = std::min(r.width, r.height) * 0.5f;
        // A band thicker than the radius gives an inner radius of 0, a full disc.
        Shapes::Ring(out, r.center(), radius, std::max(0.0f, radius - Thickness * k), c);
        break;
    }
    // The function needs its full name because the member Icon hides it. Strokes are kept at least
    // one pixel wide.
    case ImageShape::Icon:
        ::Engine::UI::Icon(out, Icon, r, std::max(1.0f, Thickness * k), c);
        break;
    }
    // A rectangle from x = 100, 200 wide and filled to 0.25, is cut at x = 150. The soft rim right
    // of the cut goes too.
    if (Filled && fillAmount < 1)
        Shapes::ClipRight(out, first, r.xMin() + r.width * fillAmount);
}

namespace Shapes {

// Draws a fan of triangles around the average of the points, which lies inside only if the polygon
// is convex. With a feather, each edge also gets a quad that runs from the full colour to
// transparent.
void Convex(VertexStream& out, const Vector2* p, size_t n, Color32 c, float feather) {
    if (n < 3)
        return;
    Vector2 centre{0.0f};
    for (size_t i = 0; i < n; ++i)
        centre += p[i];
    centre /= static_cast<float>(n);
    // Winding: the rim moves away from the centre whichever way the points turn.
    float area = 0;
    for (size_t i = 0; i < n; ++i) {
        const Vector2 a = p[i], b = p[(i + 1) % n];
        // Sums to twice the signed area; only its sign is used, positive for counter-clockwise
        // points.
        area += a.x * b.y - b.x * a.y;
    }
    const float side = area >= 0 ? 1.0f : -1.0f;
    auto outward = [&](size_t i) {
        const Vector2 prev = p[(i + n - 1) % n], cur = p[i], next = p[(i + 1) % n];
        auto normal = [&](Vector2 a, Vector2 b) {
            Vector2 d = b - a;
            const float len = std::sqrt(d.x * d.x + d.y * d.y);
            // Repeated points, as where two corner arcs of a capsule meet, have no direction; zero
            // lets the other edge at that point decide.
            if (len <= 1e-6f)
                return Vector2(0.0f);
            return Vector2(d.y, -d.x) * (side / len);
        };
        Vector2 m = normal(prev, cur) + normal(cur, next);
        const float len = std::sqrt(m.x * m.x + m.y * m.y);
        // The rim moves by the feather along the corner's bisector, so at a right angle it ends
        // about 0.7 pixels from either edge for a feather of 1. Normals that cancel out give no
        // movement.
        return len > 1e-6f ? m / len : Vector2(0.0f);
    };
    const Color32 t = Transparent(c);
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        out.push_back(V(centre, c));
        out.push_back(V(p[i], c));
        out.push_back(V(p[j], c));
        if (feather > 0) {
            const Vector2 oi = p[i] + outward(i) * feather, oj = p[j] + outward(j) * feather;
            out.insert(out.end(), {V(p[i], c), V(oi, t), V(oj, t), V(p[i], c), V(oj, t), V(p[j], c)});
        }
    }
}

void RoundedRect(VertexStream& out, const Engine::Rect& r, float radius, Color32 c) {
    radius = std::clamp(radius, 0.0f, std::min(r.width, r.height) * 0.5f);
    std::vector<Vector2>& pts = Scratch();
    pts.clear();
    // Under half a pixel the rounding would not show, so four points do.
    if (radius < 0.5f) {
        pts.insert(pts.end(), {{r.xMin(), r.yMin()}, {r.xMax(), r.yMin()}, {r.xMax(), r.yMax()}, {r.xMin(), r.yMax()}});
    } else {
        const int seg = SegmentsFor(radius);
        const Vector2 centres[4] = {{r.xMax() - radius, r.yMin() + radius},
                                    {r.xMax() - radius, r.yMax() - radius},
                                    {r.xMin() + radius, r.yMax() - radius},
                                    {r.xMin() + radius, r.yMin() + radius}};
        for (int corner = 0; corner < 4; ++corner) {
            // Arcs run counter-clockwise from the lower right corner, which spans -90 to 0
            // degrees, in the order of the centres above. Both ends of an arc are written: 10
            // segments give 11 points a corner, 44 in all.
            const float start = -0.5f * Pi + corner * 0.5f * Pi;
            for (int i = 0; i <= seg; ++i) {
                const float a = start + 0.5f * Pi * static_cast<float>(i) / seg;
                pts.push_back(centres[corner] + Vector2(std::cos(a), std::sin(a)) * radius);
            }
        }
    }
    Convex(out, pts.data(), pts.size(), c);
}

void Ring(VertexStream& out, Vector2 m, float outer, float inner, Color32 c) {
    if (outer <= 0)
        return;
    // About one segment per pixel of radius, so at a radius of 40 each is some 6 pixels long.
    const int seg = std::clamp(static_cast<int>(outer), 12, 64);
    const Color32 t = Transparent(c);
    for (int i = 0; i < seg; ++i) {
        const float a0 = 2 * Pi * i / seg, a1 = 2 * Pi * (i + 1) / seg;
        const Vector2 d0{std::cos(a0), std::sin(a0)}, d1{std::cos(a1), std::sin(a1)};
        const Vector2 o0 = m + d0 * outer, o1 = m + d1 * outer, i0 = m + d0 * inner, i1 = m + d1 * inner;
        out.insert(out.end(), {V(i0, c), V(o0, c), V(o1, c), V(i0, c), V(o1, c), V(i1, c)});
        const Vector2 fo0 = m + d0 * (outer + 1), fo1 = m + d1 * (outer + 1);
        out.insert(out.end(), {V(o0, c), V(fo0, t), V(fo1, t), V(o0, c), V(fo1, t), V(o1, c)});
        // An inner radius of 1 or less leaves no room for a fade towards the centre, so the hole
        // has a hard edge or is closed.
        if (inner > 1) {
            const Vector2 fi0 = m + d0 * (inner - 1), fi1 = m + d1 * (inner - 1);
            out.insert(out.end(), {V(i0, c), V(fi1, t), V(fi0, t), V(i0, c), V(i1, c), V(fi1, t)});
        }
    }
}

void ClipRight(VertexStream& s, size_t first, float cut) {
    static VertexStream source; // reused: no allocation once warm
    // The triangles are copied out before the stream is cut back, because the clipped ones are
    // written over the same place.
    source.assign(s.begin() + static_cast<std::ptrdiff_t>(first), s.end());
    s.resize(first);
    auto lerp = [](const UIVertex& a, const UIVertex& b, float t) {
        UIVertex v = a;
        v.Position = a.Position + (b.Position - a.Position) * t;
        v.UV = a.UV + (b.UV - a.UV) * t;
        // The bytes widen to int before the subtraction, so a falling channel gives a negative
        // step instead of wrapping.
        auto ch = [t](uint8_t x, uint8_t y) { return static_cast<uint8_t>(std::lround(x + (y - x) * t)); };
        v.Color = {ch(a.Color.r, b.Color.r), ch(a.Color.g, b.Color.g), ch(a.Color.b, b.Color.b),
                   ch(a.Color.a, b.Color.a)};
        return v;
    };
    // Cutting a triangle with one line leaves at most four corners.
    std::array<UIVertex, 4> poly;
    for (size_t i = 0; i + 2 < source.size(); i += 3) {
        size_t n = 0;
        for (size_t k = 0; k < 3; ++k) {
            const UIVertex& a = source[i + k];
            const UIVertex& b = source[i + (k + 1) % 3];
            const bool ina = a.Position.x <= cut, inb = b.Position.x <= cut;
            if (ina)
                poly[n++] = a;
            // Exactly one end is inside here, so the two x values differ and the division is
            // sound. An edge from 90 to 110 cut at 100 gives 0.5.
            if (ina != inb)
                poly[n++] = lerp(a, b, (cut - a.Position.x) / (b.Position.x - a.Position.x));
        }
        // One corner inside leaves a triangle; two leave a four-cornered piece, which takes the
        // second triangle below. With none inside nothing is written.
        if (n >= 3)
            s.insert(s.end(), {poly[0], poly[1], poly[2]});
        if (n == 4)
            s.insert(s.end(), {poly[0], poly[2], poly[3]});
    }
}

} // namespace Shapes

} // namespace Engine::UI
