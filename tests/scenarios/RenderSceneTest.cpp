// The one test that draws with a real OpenGL context: Mesa's software renderer through SDL's
// offscreen driver, so it needs no display. The program renders a level scene into a PNG; the
// same run repeated headless in this process says where the boss and the ring must appear.
#include "ScenarioSupport.h"

#include "app/Application.h"
#include "app/CommandLine.h"
#include "engine/math/Math.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/GLRenderBackend.h"
#include "engine/render/Image.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/world/World.h"
#include "game/boss/BossMain.h"
#include "game/boss/FireableBossPart.h"
#include "game/player/StickmanMain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sys/wait.h>

using namespace Tovarin::Quellbrand;
using Engine::Rgba8;
using Engine::Vector3;

namespace {

// With --auto-ready the first fight begins at frame 61; a little later the boss stands and faces
// the player.
constexpr int CaptureFrame = 75;

struct Expected {
    Vector3 BossPoint{0.0f};                   // screen point of the centre of the boss's front armour
    Engine::Color BossColor;                   // that part's material colour
    std::vector<Vector3> InnerRing, OuterRing; // screen points of the ring's lines not hidden
};

float Hue(float r, float g, float b) {
    const float mx = std::max({r, g, b}), mn = std::min({r, g, b});
    if (mx - mn < 1e-6f)
        return 0;
    float h = mx == r ? (g - b) / (mx - mn) : mx == g ? 2 + (b - r) / (mx - mn) : 4 + (r - g) / (mx - mn);
    return std::fmod(h * 60 + 360, 360);
}

float Saturation(Rgba8 p) {
    const float mx = std::max({p.r, p.g, p.b}), mn = std::min({p.r, p.g, p.b});
    return mx > 0 ? (mx - mn) / mx : 0;
}

int Brightness(Rgba8 p) { return p.r + p.g + p.b; }
int Redness(Rgba8 p) { return p.r - p.b; }

// The best score within a pixel of the point: lines are thin and land between pixels.
int Around(const Engine::Image& image, Vector3 point, int (*score)(Rgba8)) {
    int best = -1000;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            best = std::max(best,
                            score(image.At(static_cast<int>(point.x) + dx, static_cast<int>(point.y) + dy)));
    return best;
}

int RunOffscreen(const std::string& arguments, const std::filesystem::path& log) {
    std::string command = "SDL_VIDEODRIVER=offscreen " + std::string(QB_BINARY) + " " + arguments + " >" +
                          log.string() + " 2>&1";
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

Expected RunHeadlessTo(int frames, const std::filesystem::path& dataDir) {
    App::Options o;
    o.Headless = true;
    o.AutoReady = true;
    o.Seed = 1;
    o.DataDir = dataDir.string();
    App::Application app(o);
    EXPECT_TRUE(app.Initialize());
    for (int i = 0; i < frames; ++i)
        app.Step();
    Engine::World& world = app.World();

    Expected e;
    Engine::Camera* camera = Engine::Camera::Main(world);
    EXPECT_NE(camera, nullptr) << "the level has a camera tagged MainCamera";
    BossMain* boss = world.FindObjectOfType<BossMain>();
    EXPECT_NE(boss, nullptr);
    if (!camera || !boss)
        return e;
    std::vector<Engine::MeshRenderer*> parts;
    boss->GetGameObject().GetComponentsInChildren(parts);
    EXPECT_FALSE(parts.empty()) << "the boss has a body to see";
    // The armour piece nearest the camera: what the player shoots at, and nothing stands before it.
    Engine::MeshRenderer* biggest = nullptr;
    float nearest = Engine::Math::Infinity;
    for (Engine::MeshRenderer* p : parts) {
        if (!p->GetComponent<FireableBossPart>() || !p->SharedMaterial())
            continue;
        float d = Engine::Math::Distance(p->WorldBounds().center, camera->GetTransform().Position());
        if (d < nearest)
            nearest = d, biggest = p;
    }
    EXPECT_NE(biggest, nullptr) << "the boss wears armour";
    if (biggest) {
        e.BossPoint = camera->WorldToScreenPoint(biggest->WorldBounds().center);
        e.BossColor = biggest->SharedMaterial()->MainColor();
    }

    // What stands in front of the ring: the boss's and the stickman's parts, as screen rectangles.
    std::vector<Engine::Rect> covers;
    std::vector<Engine::MeshRenderer*> figures = parts;
    if (StickmanMain* player = world.FindObjectOfType<StickmanMain>())
        player->GetGameObject().GetComponentsInChildren(figures);
    for (Engine::MeshRenderer* f : figures) {
        const Engine::Bounds b = f->WorldBounds();
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (int corner = 0; corner < 8; ++corner) {
            Vector3 p =
                b.center + b.extents * Vector3(corner & 1 ? 1 : -1, corner & 2 ? 1 : -1, corner & 4 ? 1 : -1);
            Vector3 q = camera->WorldToScreenPoint(p);
            x0 = std::min(x0, q.x), y0 = std::min(y0, q.y), x1 = std::max(x1, q.x), y1 = std::max(y1, q.y);
        }
        covers.push_back({x0 - 4, y0 - 4, x1 - x0 + 8, y1 - y0 + 8});
    }

    std::vector<Engine::LineRenderer*> lines;
    world.FindObjectsOfType(lines);
    EXPECT_EQ(lines.size(), 2u) << "the ring's inner and outer line";
    for (Engine::LineRenderer* line : lines) {
        const bool inner = line->GetGameObject().Name() == "InnerLine";
        const Engine::Matrix4x4 toWorld = line->GetTransform().LocalToWorldMatrix();
        for (const Vector3& p : line->Positions()) {
            Vector3 w = line->UseWorldSpace ? p : Vector3(toWorld * Engine::Vector4(p, 1.0f));
            Vector3 s = camera->WorldToScreenPoint(w);
            bool seen = s.z > 0 && s.x > 3 && s.y > 10 && s.x < 537 && s.y < 950;
            for (const Engine::Rect& r : covers)
                seen = seen && !r.Contains({s.x, s.y});
            if (seen)
                (inner ? e.InnerRing : e.OuterRing).push_back(s);
        }
    }
    return e;
}

TEST(RenderScene, ALevelDrawsTheBossInItsColourAndTheRingLinesWithoutGLErrors) {
    auto dir = Scenario::FreshFolder("render");
    const Expected expected = RunHeadlessTo(CaptureFrame, dir / "headless");
    ASSERT_GT(expected.InnerRing.size(), 10u);
    ASSERT_GT(expected.OuterRing.size(), 5u);

    const auto png = dir / "Level1.png";
    const std::string args = "--data-dir " + (dir / "data").string() +
                             " --seed 1 --auto-ready --dt 0.0166667" + " --screenshot " + png.string() +
                             " --at-frame " + std::to_string(CaptureFrame);
    const int status = RunOffscreen(args, dir / "run.log");
    const std::string log = Scenario::ReadText(dir / "run.log");
    ASSERT_EQ(status, 0) << log;
    EXPECT_EQ(log.find("GL error"), std::string::npos) << log;
    EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
    EXPECT_NE(Scenario::ReadText(dir / "data" / "prefs.json").find("GameSave"), std::string::npos)
        << "the run ends as a quit: the save is written";

    Engine::Image image;
    std::string error;
    ASSERT_TRUE(Engine::ReadPng(png, image, error)) << error;
    ASSERT_EQ(image.Width, 540);
    ASSERT_EQ(image.Height, 960);

    // Keep the frame and what drew it for whoever looks at a failure: frames are only comparable
    // between runs of the same Mesa version.
    const char* tmp = std::getenv("QB_TEST_TMP");
    const std::filesystem::path keep = tmp ? std::filesystem::path(tmp) / "render" : dir;
    std::filesystem::create_directories(keep);
    if (keep != dir)
        std::filesystem::copy_file(png, keep / "Level1.png",
                                   std::filesystem::copy_options::overwrite_existing);
    const size_t at = log.find("[Desktop] ");
    Scenario::WriteText(keep / "Level1.renderer.txt",
                        at == std::string::npos ? "unknown\n"
                                                : log.substr(at + 10, log.find('\n', at) - at - 10) + "\n");
    RecordProperty("renderer", Scenario::ReadText(keep / "Level1.renderer.txt"));

    const Rgba8 boss =
        image.At(static_cast<int>(expected.BossPoint.x), static_cast<int>(expected.BossPoint.y));
    const Engine::Color& c = expected.BossColor;
    EXPECT_GT(Saturation(boss), 0.3f) << "the boss's pixel is coloured, not floor or sky grey";
    float hueGap = std::fabs(Hue(boss.r, boss.g, boss.b) - Hue(c.r, c.g, c.b));
    EXPECT_LT(std::min(hueGap, 360 - hueGap), 20.0f)
        << "at (" << expected.BossPoint.x << ", " << expected.BossPoint.y << ") the pixel is " << int(boss.r)
        << "," << int(boss.g) << "," << int(boss.b);

    // Most of the line's points show the line: the white inner line brighter than the floor
    // beside it, the orange outer line redder.
    int innerSeen = 0, outerSeen = 0;
    for (const Vector3& s : expected.InnerRing) {
        Rgba8 off = image.At(static_cast<int>(s.x), static_cast<int>(s.y) + 8);
        innerSeen += Around(image, s, Brightness) > Brightness(off) + 60;
    }
    for (const Vector3& s : expected.OuterRing) {
        Rgba8 off = image.At(static_cast<int>(s.x), static_cast<int>(s.y) - 8);
        outerSeen += Around(image, s, Redness) > Redness(off) + 30;
    }
    EXPECT_GT(innerSeen, static_cast<int>(expected.InnerRing.size() * 8 / 10))
        << "of " << expected.InnerRing.size();
    EXPECT_GT(outerSeen, static_cast<int>(expected.OuterRing.size() * 8 / 10))
        << "of " << expected.OuterRing.size();

    // The shaders stay within GLSL ES 3.00, the browser build's language.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    Engine::WindowOptions w;
    w.Width = 64;
    w.Height = 64;
    w.OnlyFlavor = Engine::GLFlavor::ES30;
    auto window = Engine::Window::Open(w, error);
    ASSERT_NE(window, nullptr) << error;
    EXPECT_EQ(Engine::CheckGLShaders(Engine::GLFlavor::ES30), "");
}

} // namespace
