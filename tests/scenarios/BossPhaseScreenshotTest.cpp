#include "ScenarioSupport.h"
#include "app/Application.h"
#include "app/CommandLine.h"
#include "engine/math/Math.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/world/World.h"
#include "game/boss/BombMarker.h"
#include "game/boss/BossMain.h"
#include "game/boss/VoidZone.h"
#include "game/player/StickmanMain.h"
#include "game/weapons/LaserBeam.h"
#include "game/weapons/LaserGun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>

using namespace Tovarin::Quellbrand;
using Engine::Rgba8;
using Engine::Vector3;

namespace {

// One picture in the middle of each of the boss's attacks, of what a player must see to dodge it:
// the markers where the bombs will land, the beam, and the warning of a zone before it burns. The
// frames are found by playing the same game headless (same seed, same frame delta, no input), then
// drawn by the real program in an offscreen window. Nobody plays: the stickman stands still, and
// the first level's fourth fight is the first one he lives through until the laser.
struct Moment {
    const char* Name;
    int Frame = -1;
    std::vector<Vector3> Points; // screen points that must show the attack's colour
};

struct Figures {
    std::vector<Engine::Rect> Covers; // the boss's and the stickman's bodies on the screen

    bool Hides(Vector3 s) const {
        if (s.z <= 0 || s.x < 4 || s.y < 4 || s.x > 536 || s.y > 956)
            return true;
        for (const Engine::Rect& r : Covers)
            if (r.Contains({s.x, s.y}))
                return true;
        return false;
    }
};

Figures FiguresOf(Engine::World& world, const Engine::Camera& camera) {
    Figures out;
    std::vector<Engine::MeshRenderer*> figures;
    if (BossMain* boss = world.FindObjectOfType<BossMain>())
        boss->GetGameObject().GetComponentsInChildren(figures);
    if (StickmanMain* player = world.FindObjectOfType<StickmanMain>())
        player->GetGameObject().GetComponentsInChildren(figures);
    for (Engine::MeshRenderer* f : figures) {
        if (f->GetComponentInParent<VoidZone>())
            continue; // the zones lie on the ground under the boss
        const Engine::Bounds b = f->WorldBounds();
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (int corner = 0; corner < 8; ++corner) {
            Vector3 p = b.center + b.extents * Vector3(corner & 1 ? 1 : -1, corner & 2 ? 1 : -1, corner & 4 ? 1 : -1);
            Vector3 q = camera.WorldToScreenPoint(p);
            x0 = std::min(x0, q.x), y0 = std::min(y0, q.y), x1 = std::max(x1, q.x), y1 = std::max(y1, q.y);
        }
        out.Covers.push_back({x0 - 3, y0 - 3, x1 - x0 + 6, y1 - y0 + 6});
    }
    return out;
}

// Markers: a quarter of a second after one was put down (its bomb in the air), seen at its centre.
bool Bombs(Engine::World& world, const Engine::Camera& camera, const Figures& figures, Moment& m) {
    static int shownFor = 0;
    std::vector<BombMarker*> markers;
    world.FindObjectsOfType(markers);
    shownFor = markers.empty() ? 0 : shownFor + 1;
    if (shownFor < 15)
        return false;
    for (BombMarker* marker : markers) {
        Vector3 s = camera.WorldToScreenPoint(marker->GetTransform().Position() + Vector3(0, 0.05f, 0));
        if (!figures.Hides(s))
            m.Points.push_back(s);
    }
    return !m.Points.empty();
}

// The beam: both lasers on for half a second, seen halfway along each beam.
bool Beam(Engine::World& world, const Engine::Camera& camera, const Figures& figures, Moment& m) {
    static int onFor = 0;
    std::vector<LaserGun*> guns;
    world.FindObjectsOfType(guns);
    bool allOn = !guns.empty();
    for (LaserGun* gun : guns)
        allOn = allOn && gun->IsActive && gun->Laser;
    onFor = allOn ? onFor + 1 : 0;
    if (onFor < 30)
        return false;
    for (LaserGun* gun : guns) {
        const Engine::LineRenderer* line = gun->Laser->LineRend.Get();
        if (!line || line->PositionCount() < 2)
            continue;
        for (float along : {0.4f, 0.5f, 0.6f}) {
            Vector3 w = line->GetPosition(0) + (line->GetPosition(1) - line->GetPosition(0)) * along;
            Vector3 s = camera.WorldToScreenPoint(w);
            if (!figures.Hides(s))
                m.Points.push_back(s);
        }
    }
    return !m.Points.empty();
}

// The warning: a third of a second into the first zone's warning, seen on the ground along its
// centre line.
bool ZoneWarning(Engine::World& world, const Engine::Camera& camera, const Figures& figures, Moment& m) {
    static int warnedFor = 0;
    std::vector<VoidZone*> zones;
    world.FindObjectsOfType(zones);
    VoidZone* warning = nullptr;
    for (VoidZone* zone : zones)
        if (Engine::Transform* look = zone->GetTransform().Find("Pivot/Warning");
            look && look->GetGameObject().ActiveInHierarchy())
            warning = zone;
    warnedFor = warning ? warnedFor + 1 : 0;
    if (warnedFor < 20)
        return false;
    const float bearing = (warning->Data().Angle + warning->AngleOffset) * Engine::Math::Deg2Rad;
    for (float distance : {3.0f, 4.0f, 5.0f, 6.0f, 8.0f}) {
        Vector3 w = warning->GetTransform().Position() +
                    Vector3(std::cos(bearing), 0, std::sin(bearing)) * distance + Vector3(0, 0.02f, 0);
        Vector3 s = camera.WorldToScreenPoint(w);
        if (!figures.Hides(s))
            m.Points.push_back(s);
    }
    return !m.Points.empty();
}

// The stickman dodges the first level's attacks and lives to see all three (a stickman standing
// still dies in the first volleys, or wins with the grenades it picks up).
std::filesystem::path DodgeScript() {
    return std::filesystem::path(QB_SOURCE_ASSET_DIR) / ".." / "tests" / "scenarios" / "DodgeAndFire.jsonl";
}

using Finder = bool (*)(Engine::World&, const Engine::Camera&, const Figures&, Moment&);

std::vector<Moment> FindMoments(const std::filesystem::path& dataDir) {
    App::Options o;
    o.Headless = true;
    o.AutoReady = true;
    o.Seed = 1;
    o.DataDir = dataDir.string();
    o.InputFile = DodgeScript().string();
    App::Application app(o);
    EXPECT_TRUE(app.Initialize());
    std::vector<Moment> moments = {{"Bombs", -1, {}}, {"Beam", -1, {}}, {"ZoneWarning", -1, {}}};
    const Finder finders[] = {Bombs, Beam, ZoneWarning};
    for (int frame = 1; frame <= 4000; ++frame) {
        app.Step();
        Engine::Camera* camera = Engine::Camera::Main(app.World());
        if (!camera)
            continue;
        const Figures figures = FiguresOf(app.World(), *camera);
        bool all = true;
        for (size_t i = 0; i < moments.size(); ++i) {
            if (moments[i].Frame < 0) {
                Moment candidate{moments[i].Name, -1, {}};
                if (finders[i](app.World(), *camera, figures, candidate)) {
                    candidate.Frame = frame;
                    moments[i] = candidate;
                }
            }
            all = all && moments[i].Frame >= 0;
        }
        if (all)
            break;
    }
    return moments;
}

float Hue(Rgba8 p) {
    const float r = p.r, g = p.g, b = p.b;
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

// Red to orange, clearly coloured: not the grey floor, the sky or the green hills.
bool Warm(Rgba8 p) {
    const float h = Hue(p);
    return Saturation(p) > 0.25f && (h < 50 || h > 340);
}

// Within a pixel or two of the point: thin beams and small markers land between pixels.
bool WarmAround(const Engine::Image& image, Vector3 point) {
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            const int x = static_cast<int>(point.x) + dx, y = static_cast<int>(point.y) + dy;
            if (x >= 0 && y >= 0 && x < image.Width && y < image.Height && Warm(image.At(x, y)))
                return true;
        }
    return false;
}

} // namespace

TEST(BossPhaseScreenshots, EachAttackShowsWhatThePlayerMustDodge) {
    auto dir = Scenario::FreshFolder("boss-phases");
    const std::vector<Moment> moments = FindMoments(dir / "headless");
    for (const Moment& m : moments)
        ASSERT_GE(m.Frame, 0) << "no frame of the first level showed " << m.Name;

    const char* tmp = std::getenv("QB_TEST_TMP");
    const std::filesystem::path keep = tmp ? std::filesystem::path(tmp) / "boss-phases" : dir;
    std::filesystem::create_directories(keep);
    // The three runs draw side by side.
    char dt[32];
    std::snprintf(dt, sizeof dt, "%.9g", App::Options{}.Dt);
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::vector<pid_t> runs;
    for (const Moment& m : moments) {
        const std::string name = m.Name;
        runs.push_back(Scenario::Start({"--data-dir", (dir / ("data-" + name)).string(), "--seed", "1",
                                        "--auto-ready", "--input", DodgeScript().string(), "--dt", dt, "--screenshot",
                                        (keep / (name + ".png")).string(), "--at-frame",
                                        std::to_string(m.Frame)},
                                       dir / (name + ".log")));
    }
    std::vector<int> status;
    for (pid_t run : runs)
        status.push_back(Scenario::FinishWithin(run, 600));

    for (size_t i = 0; i < moments.size(); ++i) {
        const Moment& m = moments[i];
        const std::string log = Scenario::ReadText(dir / (std::string(m.Name) + ".log"));
        if (status[i] == 2 && (log.find("OpenGL") != std::string::npos || log.find("display") != std::string::npos))
            GTEST_SKIP() << "no window with OpenGL here: " << log;
        ASSERT_EQ(status[i], 0) << m.Name << ": " << log;
        EXPECT_EQ(log.find("GL error"), std::string::npos) << log;
        EXPECT_EQ(log.find("[error]"), std::string::npos) << log;

        Engine::Image image;
        std::string error;
        ASSERT_TRUE(Engine::ReadPng(keep / (std::string(m.Name) + ".png"), image, error)) << error;
        int warm = 0;
        for (const Vector3& p : m.Points)
            warm += WarmAround(image, p) ? 1 : 0;
        EXPECT_GE(warm * 2, static_cast<int>(m.Points.size()))
            << m.Name << " at frame " << m.Frame << ": " << warm << " of " << m.Points.size()
            << " points show the attack's colour (see " << (keep / (std::string(m.Name) + ".png")) << ")";
    }
}
