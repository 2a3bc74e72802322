/*
 * Each frame Update passes the clock's delta to Simulate, which ages and removes particles first
 * and then emits those due in the step. The simulation works on a compact pool, while the list
 * that Particles() returns is filled by Show only when someone asks for it. The two are tied by
 * shownUpTo, the number of leading entries still current, and by look, the over-lifetime settings
 * those particles last aged under. Any code that ages, removes or empties the pool must therefore
 * lower shownUpTo. Emission by rate, by burst or by Emit ends in EmitOne, which enforces the pool
 * limit.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/math/Math.h"
#include "engine/object/Transform.h"
#include "engine/world/World.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace Engine {

namespace {

constexpr float Gravity = 9.81f;
// A cycle shorter than this would fire its bursts without end in one long frame.
constexpr float ShortestCycle = 0.001f;
// What data may ask of one system: the pool is reserved whole in Awake, and every particle due
// within a frame is emitted in that frame.
constexpr double MaxPool = 100000;
constexpr double MaxRate = 100000; // particles per second

Color Multiply(const Color& a, const Color& b) { return Color(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a); }

using Math::SameBits;

} // namespace

void ParticleBurst::Describe(RecordBuilder<ParticleBurst>& t) {
    t.Field("Time", &ParticleBurst::Time).Field("Count", &ParticleBurst::Count, {0, MaxPool});
}

// The search begins at the child objects, so this object's own systems are not visited. The list
// already reaches all descendants, which is why callers pass false to each system: passing true
// would visit deeper ones repeatedly.
template <class F> void ParticleSystem::ForEachChildSystem(F&& f) const {
    std::vector<ParticleSystem*> systems;
    const GameObject& self = GetGameObject();
    for (size_t i = 0; i < self.ChildObjectCount(); ++i)
        self.ChildObject(i).GetComponentsInChildren(systems);
    for (ParticleSystem* s : systems)
        f(*s);
}

// Births start n * sizeof(Motion) bytes into the block, an offset that depends on the capacity, so
// growing has to copy the two parts separately.
void ParticleSystem::Pool::reserve(size_t n) {
    if (n <= room)
        return;
    // Motion first: the block's own alignment serves both parts (floats only).
    static_assert(alignof(Motion) <= alignof(std::max_align_t) && sizeof(Motion) % alignof(Birth) == 0);
    static_assert(std::is_trivially_copyable_v<Motion> && std::is_trivially_copyable_v<Birth>);
    // The bytes are left uninitialised; a slot holds a particle only once push_back has
    // constructed it, so nothing at or past count may be read.
    std::unique_ptr<unsigned char[]> grown(new unsigned char[n * (sizeof(Motion) + sizeof(Birth))]);
    Motion* newMotion = reinterpret_cast<Motion*>(grown.get());
    Birth* newBirths = reinterpret_cast<Birth*>(grown.get() + n * sizeof(Motion));
    if (count > 0) {
        std::memcpy(static_cast<void*>(newMotion), motion, count * sizeof(Motion));
        std::memcpy(static_cast<void*>(newBirths), births, count * sizeof(Birth));
    }
    // This frees the old block, so it must come after the copies, and references taken earlier
    // from MotionAt or BirthAt no longer hold.
    block = std::move(grown);
    motion = newMotion;
    births = newBirths;
    room = n;
}

void ParticleSystem::Awake() {
    random.InitState(UseAutoRandomSeed ? Random::EffectsGenerator().NextUInt()
                                       : static_cast<uint32_t>(RandomSeed));
    // A negative MaxParticles counts as zero here; cast directly to size_t it would become an
    // enormous request.
    pool.reserve(static_cast<size_t>(std::max(MaxParticles, 0)));
}

// Child systems are left alone, so each follows its own PlayOnAwake. OnDisable ends emission,
// hence enabling again starts from time 0.
void ParticleSystem::OnEnable() {
    if (PlayOnAwake)
        Play(false);
}

void ParticleSystem::OnDisable() { Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear); }

void ParticleSystem::Update() { Simulate(GetWorld().GetClock().DeltaTime); }

// With a fixed seed each restart repeats the same random sequence; with an automatic one the
// generator carries on, so replays differ. Clearing the carry keeps a fraction of a particle from
// the previous run out of the new one.
void ParticleSystem::Restart() {
    time = 0;
    emissionCarry = 0;
    if (!UseAutoRandomSeed)
        random.InitState(static_cast<uint32_t>(RandomSeed));
}

// A system that is already emitting is not restarted, but its children are still told to play. One
// that has finished emitting restarts even while old particles live.
void ParticleSystem::Play(bool withChildren) {
    if (!isEmitting) {
        Restart();
        isPlaying = true;
        isEmitting = true;
    }
    if (withChildren)
        ForEachChildSystem([](ParticleSystem& s) { s.Play(false); });
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
    isEmitting = false;
    // Particles left alive go on aging all the same, because Simulate does not look at isPlaying
    // before it steps the pool.
    isPlaying = false;
    if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear)
        RemoveAll();
    if (withChildren)
        ForEachChildSystem([behavior](ParticleSystem& s) { s.Stop(false, behavior); });
}

void ParticleSystem::RemoveAll() {
    pool.clear();
    // Left at its old value, this would make particles emitted later into the same slots pass for
    // already shown.
    shownUpTo = 0;
}

void ParticleSystem::Clear(bool withChildren) {
    RemoveAll();
    if (withChildren)
        ForEachChildSystem([](ParticleSystem& s) { s.Clear(false); });
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    if (isEmitting || !pool.empty())
        return true;
    if (!withChildren)
        return false;
    bool alive = false;
    ForEachChildSystem([&alive](ParticleSystem& s) { alive = alive || s.IsAlive(false); });
    return alive;
}

void ParticleSystem::Emit(int count) {
    // Taken once for the whole batch, since EmitOne does not do it and the settings cannot change
    // within the loop.
    TakeLook();
    // A full pool (or a lifetime of zero) takes no more: a huge count from data ends at once.
    for (int i = 0; i < count; ++i) {
        size_t before = pool.size();
        EmitOne(0);
        if (pool.size() == before)
            break;
    }
}

void ParticleSystem::EmitOne(float age) {
    // Written as a negated comparison so that a NaN lifetime is refused too. As age is never
    // negative here, each pooled particle has a lifetime above zero and above its age, which Show
    // relies on when it divides.
    if (static_cast<int>(pool.size()) >= MaxParticles || !(age < StartLifetime))
        return;
    // MaxParticles may have been raised since Awake; push_back does not grow the pool, so room is
    // made first.
    if (pool.capacity() < static_cast<size_t>(MaxParticles))
        pool.reserve(static_cast<size_t>(MaxParticles));
    Vector3 position(0.0f);
    Vector3 direction(0.0f, 0.0f, 1.0f);
    switch (Shape) {
    case ParticleSystemShapeType::Sphere:
    case ParticleSystemShapeType::Hemisphere: {
        // One random point gives both the start position and the outward direction; the exact
        // centre has no direction, so +Z is used.
        const Vector3 inside = random.InsideUnitSphere();
        position = inside * ShapeRadius;
        direction = Math::Normalize(inside);
        if (direction == Vector3(0.0f))
            direction = Vector3(0.0f, 0.0f, 1.0f);
        if (Shape == ParticleSystemShapeType::Hemisphere) {
            // Mirroring the lower half upwards takes no further random draws, and doing it to both
            // vectors keeps the direction pointing outwards through the position.
            position.z = std::abs(position.z);
            direction.z = std::abs(direction.z);
        }
        break;
    }
    case ParticleSystemShapeType::Cone: {
        const Vector2 disc = random.InsideUnitCircle();
        // Worked out again only when the angle changes: most emissions come many at a time.
        if (!cone.IsSet || !SameBits(cone.Angle, ShapeAngle)) {
            cone.Angle = ShapeAngle;
            // The clamp stops short of 90 degrees, where the tangent grows without bound.
            cone.Spread = std::tan(std::clamp(ShapeAngle, 0.0f, 89.9f) * Math::Deg2Rad);
            cone.IsSet = true;
        }
        const float spread = cone.Spread;
        position = Vector3(disc * ShapeRadius, 0.0f);
        // The same disc point sets place and tilt: at 45 degrees the spread is 1, so a particle
        // halfway to the rim heads along (0.5, 0, 1), about 26.6 degrees off +Z.
        direction = Math::Normalize(Vector3(disc * spread, 1.0f));
        break;
    }
    }
    Motion m;
    m.Position = position;
    m.Velocity = direction * StartSpeed;
    if (SimulationSpace == ParticleSystemSimulationSpace::World) {
        const Transform& t = GetTransform();
        m.Position = t.TransformPoint(position);
        // Only the rotation is applied, so the speed stays StartSpeed whatever the object's scale.
        m.Velocity = t.Rotation() * m.Velocity;
    }
    m.Lifetime = StartLifetime;
    pool.push_back(m, {StartSize, StartColor});
    Age(pool.MotionAt(pool.size() - 1), age, GravityNow());
}

// Local particles are stored in the object's axes, so world down is turned into them: with the
// object rolled 180 degrees about Z and a modifier of 1, the result is (0, 9.81, 0).
Vector3 ParticleSystem::GravityNow() const {
    Vector3 gravity(0.0f, -Gravity * GravityModifier, 0.0f);
    if (SimulationSpace == ParticleSystemSimulationSpace::Local && GravityModifier != 0)
        gravity = Math::Inverse(GetTransform().Rotation()) * gravity;
    return gravity;
}

void ParticleSystem::Age(Motion& m, float deltaTime, Vector3 gravity) const {
    m.Age += deltaTime;
    // Velocity changes before position, so the step moves with the new speed: from rest, 0.1 s at
    // -9.81 gives -0.981 and a move of -0.0981.
    m.Velocity += gravity * deltaTime;
    m.Position += m.Velocity * deltaTime;
}

ParticleSystem::Look ParticleSystem::CurrentLook() const {
    Look now;
    now.SizeOverLifetime = SizeOverLifetime;
    now.ColorOverLifetime = ColorOverLifetime;
    now.SizeAtStart = SizeAtStart;
    now.SizeAtEnd = SizeAtEnd;
    now.ColorAtStart = ColorAtStart;
    now.ColorAtEnd = ColorAtEnd;
    return now;
}

bool ParticleSystem::SameLook(const Look& a, const Look& b) {
    return a.SizeOverLifetime == b.SizeOverLifetime && a.ColorOverLifetime == b.ColorOverLifetime &&
           SameBits(a.SizeAtStart, b.SizeAtStart) && SameBits(a.SizeAtEnd, b.SizeAtEnd) &&
           SameBits(a.ColorAtStart, b.ColorAtStart) && SameBits(a.ColorAtEnd, b.ColorAtEnd);
}

void ParticleSystem::TakeLook() {
    const Look now = CurrentLook();
    if (SameLook(now, look))
        return;
    // This must run before look is replaced, as Show computes Size and Color from look.
    if (shownUpTo < pool.size())
        Show();
    look = now;
}

void ParticleSystem::Show() const {
    const size_t count = pool.size();
    // As large as the pool: once, unless the pool grew since.
    if (shown.capacity() < pool.capacity())
        shown.reserve(pool.capacity());
    shown.resize(count);
    for (size_t i = shownUpTo; i < count; ++i) {
        const Motion& m = pool.MotionAt(i);
        const Birth& b = pool.BirthAt(i);
        Particle& p = shown[i];
        p.Position = m.Position;
        p.Velocity = m.Velocity;
        p.Age = m.Age;
        p.Lifetime = m.Lifetime;
        p.StartSize = b.StartSize;
        p.StartColor = b.StartColor;
        // Always below 1, as particles reaching their lifetime are removed. With StartSize 2 and a
        // multiplier from 1 to 0, age 1 of 4 gives 2 * 0.75 = 1.5.
        const float life = m.Age / m.Lifetime;
        p.Size =
            b.StartSize * (look.SizeOverLifetime ? Math::Lerp(look.SizeAtStart, look.SizeAtEnd, life) : 1.0f);
        p.Color = look.ColorOverLifetime
                      ? Multiply(b.StartColor, Math::Lerp(look.ColorAtStart, look.ColorAtEnd, life))
                      : b.StartColor;
    }
    shownUpTo = count;
}

void ParticleSystem::Simulate(float deltaTime) {
    if (!(deltaTime > 0))
        return;
    // Nothing to age and nothing due: only the playing flag can change. The settings are taken
    // with the next particle, by an emission here or by Emit.
    if (pool.empty() && !isEmitting) {
        shownUpTo = 0;
        isPlaying = false;
        return;
    }
    // Every particle that lives on ages below, so none keeps the Size and Colour it had.
    look = CurrentLook();
    shownUpTo = 0;
    const Vector3 gravity = GravityNow();
    // Removal swaps the last particle into the hole, so the order changes but never depends on
    // anything but the sequence of steps.
    for (size_t i = 0; i < pool.size();) {
        Motion& m = pool.MotionAt(i);
        if (m.Age + deltaTime >= m.Lifetime) {
            // The index stays put because the particle moved into this slot has not aged in this
            // step yet.
            pool.RemoveAt(i);
            continue;
        }
        Age(m, deltaTime, gravity);
        ++i;
    }
    if (!isEmitting) {
        if (pool.empty())
            isPlaying = false;
        return;
    }

    // Particles due within the step are born at their own moment and have aged since, so that
    // what a system looks like does not depend on the frame rate.
    const float from = time;
    time += deltaTime;
    const float cycle = std::max(Duration, ShortestCycle);
    const float begin = StartDelay;
    const float end = Looping ? Math::Infinity : StartDelay + cycle;
    const float windowStart = std::max(from, begin);
    const float overlap = std::max(0.0f, std::min(time, end) - windowStart);
    if (RateOverTime > 0 && overlap > 0) {
        // The old carry is kept because it shifts the birth times. At rate 10 with carry 0.5 and
        // overlap 0.16 the sum is 2.1: two particles are born 0.05 and 0.15 s into the window, and
        // 0.1 is carried on.
        const float carry = emissionCarry;
        emissionCarry += RateOverTime * overlap;
        const int count = static_cast<int>(std::floor(emissionCarry));
        emissionCarry -= static_cast<float>(count);
        for (int j = 0; j < count; ++j) {
            const float born = windowStart + (static_cast<float>(j + 1) - carry) / RateOverTime;
            EmitOne(std::max(0.0f, time - born));
        }
    }
    for (const ParticleBurst& burst : Bursts) {
        if (burst.Time < 0 || burst.Time >= cycle)
            continue;
        // Cycle k fires this burst at begin + k * cycle + burst.Time.
        const float first = std::max(0.0f, std::ceil((from - begin - burst.Time) / cycle));
        // The step covers times from `from` up to but not including `time`, so a burst on a frame
        // boundary fires once, in the later step. With cycle 5, no delay and burst time 1, a step
        // from 5.9 to 6.1 gives first = last = 1, firing at 6.
        const float last = std::ceil((time - begin - burst.Time) / cycle) - 1.0f;
        for (float k = first; k <= last && (Looping || k < 1.0f); k += 1.0f) {
            const float born = begin + k * cycle + burst.Time;
            for (int j = 0; j < burst.Count; ++j)
                EmitOne(std::max(0.0f, time - born));
        }
    }
    // Checked after the emission above, so that what falls due in the final step still comes out.
    if (!Looping && time >= end)
        isEmitting = false;
    if (!isEmitting && pool.empty())
        isPlaying = false;
}

// Fields without a range are taken as given, so Simulate and EmitOne bound Duration and ShapeAngle
// where they use them. Play, Stop and Clear are wrapped in lambdas because a member pointer does
// not carry default arguments.
void ParticleSystem::Describe(RecordBuilder<ParticleSystem>& t) {
    t.Field("Duration", &ParticleSystem::Duration)
        .Field("Looping", &ParticleSystem::Looping)
        .Field("StartDelay", &ParticleSystem::StartDelay)
        .Field("PlayOnAwake", &ParticleSystem::PlayOnAwake)
        .Field("StartLifetime", &ParticleSystem::StartLifetime)
        .Field("StartSpeed", &ParticleSystem::StartSpeed)
        .Field("StartSize", &ParticleSystem::StartSize)
        .Field("StartColor", &ParticleSystem::StartColor)
        .Field("GravityModifier", &ParticleSystem::GravityModifier)
        .Field("MaxParticles", &ParticleSystem::MaxParticles, {0, MaxPool})
        .Field("SimulationSpace", &ParticleSystem::SimulationSpace)
        .Field("UseAutoRandomSeed", &ParticleSystem::UseAutoRandomSeed)
        .Field("RandomSeed", &ParticleSystem::RandomSeed)
        .Field("RateOverTime", &ParticleSystem::RateOverTime, {0, MaxRate})
        .Field("Bursts", &ParticleSystem::Bursts)
        .Field("Shape", &ParticleSystem::Shape)
        .Field("ShapeRadius", &ParticleSystem::ShapeRadius)
        .Field("ShapeAngle", &ParticleSystem::ShapeAngle)
        .Field("SizeOverLifetime", &ParticleSystem::SizeOverLifetime)
        .Field("SizeAtStart", &ParticleSystem::SizeAtStart)
        .Field("SizeAtEnd", &ParticleSystem::SizeAtEnd)
        .Field("ColorOverLifetime", &ParticleSystem::ColorOverLifetime)
        .Field("ColorAtStart", &ParticleSystem::ColorAtStart)
        .Field("ColorAtEnd", &ParticleSystem::ColorAtEnd);
    // For action lists: a burst or a cycle when something happens, children included.
    t.Operation("Play", [](ParticleSystem& p) { p.Play(); })
        .Operation("Stop", [](ParticleSystem& p) { p.Stop(); })
        .Operation("Clear", [](ParticleSystem& p) { p.Clear(); })
        .Operation("Emit", &ParticleSystem::Emit);
}

} // namespace Engine
