// A UI image whose sprite is drawn by code: a plain or rounded rectangle, a circle, a ring or one of
// a few icons, edges smoothed over one pixel. A filled image shows only the part from its left edge
// to FillAmount of its width (a bar).
#pragma once

#include "engine/assets/Reflection.h"
#include "engine/ui/Graphic.h"

#include <string>
#include <utility>
#include <vector>

namespace Engine::UI {

enum class ImageShape : int { Rectangle, RoundedRectangle, Circle, Ring, Icon };
enum class ImageIcon : int { Bullet, Cross, Play, Check, Bars };

class Image : public Graphic {
public:
    ImageShape Shape = ImageShape::Rectangle;
    ImageIcon Icon = ImageIcon::Bullet;
    // Canvas units; a radius past half the shorter side makes a capsule.
    float CornerRadius = 16;
    // Canvas units: the width of a ring's band and of an icon's strokes.
    float Thickness = 12;
    // Horizontal fill from the left edge: only the part up to FillAmount of the width is drawn.
    bool Filled = false;

    float FillAmount() const { return fillAmount; }
    // Kept in [0, 1].
    void SetFillAmount(float value);

    void PopulateMesh(VertexStream& out, const Engine::Rect& rect, Vector2 pixelScale, Color tint) override;

    static void Describe(RecordBuilder<Image>& t) {
        t.Base<Graphic>();
        t.Field("Shape", &Image::Shape);
        t.Field("Icon", &Image::Icon);
        t.Field("CornerRadius", &Image::CornerRadius, {0});
        t.Field("Thickness", &Image::Thickness, {0});
        t.Field("Filled", &Image::Filled);
        t.Field("FillAmount", &Image::fillAmount, {0, 1});
    }

private:
    // The triangles of the current look, at `r` in pixels with `k` pixels per canvas unit.
    void WriteShape(VertexStream& out, const Engine::Rect& r, float k, Color32 c) const;

    float fillAmount = 1;
    // What the kept triangles were made from.
    struct MeshKey {
        Engine::Rect At{0, 0, -1, -1};
        float Scale = 0;
        Color32 Tint;
        ImageShape Shape = ImageShape::Rectangle;
        ImageIcon Icon = ImageIcon::Bullet;
        float CornerRadius = 0, Thickness = 0;
        bool Filled = false;
        float FillAmount = 0;
        bool operator==(const MeshKey&) const = default;
    };
    MeshKey cachedKey;
    VertexStream cached;
};

// Shape writers shared with other graphics (the drop-down's arrow). Points in screen pixels.
namespace Shapes {
// A convex polygon, its rim smoothed outwards over `feather` pixels.
void Convex(VertexStream& out, const Vector2* points, size_t count, Color32 color, float feather = 1.0f);
void RoundedRect(VertexStream& out, const Engine::Rect& r, float radius, Color32 color);
void Ring(VertexStream& out, Vector2 centre, float outer, float inner, Color32 color);
// Keeps only the parts of the triangles from `first` on that lie left of x = cut.
void ClipRight(VertexStream& stream, size_t first, float cut);
} // namespace Shapes

} // namespace Engine::UI

template <> struct Engine::EnumNames<Engine::UI::ImageShape> {
    static std::vector<std::pair<std::string, int>> Values() {
        return {{"Rectangle", 0}, {"RoundedRectangle", 1}, {"Circle", 2}, {"Ring", 3}, {"Icon", 4}};
    }
};
template <> struct Engine::EnumNames<Engine::UI::ImageIcon> {
    static std::vector<std::pair<std::string, int>> Values() {
        return {{"Bullet", 0}, {"Cross", 1}, {"Play", 2}, {"Check", 3}, {"Bars", 4}};
    }
};
