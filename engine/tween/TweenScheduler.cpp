/*
 * Runs tweens: each one moves a float, a color, a material's color, a text's alpha or a
 * getter/setter pair from its start value to an end value over game time. The To, ColorTo and
 * FadeTo calls fill a pooled slot and return a handle of scheduler id, slot and generation, which
 * is looked up again at every use. Once a frame Animate walks the tweens in creation order, adds
 * the time passed to each and writes its value, or finishes it. Getters, setters and OnComplete
 * may make or kill tweens in the middle of all this, so code that has called one must check the
 * generation before it touches the tween again.
 */
#include "engine/tween/TweenScheduler.h"

#include "engine/log/Log.h"
#include "engine/object/Component.h"
#include "engine/object/Object.h"
#include "engine/render/Material.h"
#include "engine/render/TextMesh.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <exception>
#include <string>
#include <utility>
#include <vector>

namespace Engine {

namespace {

// A tween ends in the frame whose time reaches its length, as a routine's wait does, even when
// the frame deltas add up a hair short of it.
constexpr double TimeTolerance = 1e-9;

// Listed from the scheduler's constructor to its destructor; the pointers own nothing.
struct Registered {
    uint32_t Id;
    TweenScheduler* Scheduler;
    const World* Host;
};

// Built on first use, so a scheduler made during static initialization finds it ready.
std::vector<Registered>& Registry() {
    static std::vector<Registered> registry;
    return registry;
}

uint32_t nextSchedulerId = 1;

// Handles keep an id instead of a pointer, so one that outlives its scheduler gets null here, even
// if a new scheduler sits at the same address.
TweenScheduler* FindScheduler(uint32_t id) {
    if (id == 0)
        return nullptr;
    for (const Registered& r : Registry())
        if (r.Id == id)
            return r.Scheduler;
    return nullptr;
}

// Rethrowing is the way to reach the type and message behind an exception_ptr.
std::string Describe(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown failure";
    }
}

// t may lie outside 0..1 for the back and elastic eases, and the mix then runs past the ends: from
// 0 to 10 at t = 1.05 gives 10.5.
Color Mix(const Color& a, const Color& b, float t) {
    // The ends land exactly on the given values, whatever rounding the mix would add.
    if (t == 0)
        return a;
    if (t == 1)
        return b;
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

} // namespace

struct TweenScheduler::Impl {
    // Decides which of a tween's value fields are in use, and how CaptureStart reads and Write
    // writes the value.
    enum class Kind : uint8_t { Function, Float, Color, MaterialColor, TextAlpha };

    // One pooled slot, reused by many tweens in turn. Create resets part of the fields and Release
    // clears the rest, so a new field needs a place in one of them.
    struct Tween {
        uint32_t Index = 0;
        // Goes up at each release. It is never 0, so a default-made handle matches no tween.
        uint32_t Generation = 1;
        bool InUse = false;
        // True once From holds the start value; it stays true through a rewind.
        bool Started = false;
        bool Paused = false;
        Kind What = Kind::Float;
        Ease Shape = Ease::Unset;
        LoopType Loop = LoopType::Restart;
        int Loops = 1;
        float Duration = 0;
        float Delay = 0;
        // Game time played, delay included and paused time left out.
        double Elapsed = 0;
        // The clock reading up to which Elapsed has been counted; it moves on during a pause too.
        double LastTime = 0;
        ObjectId Owner;
        // Only compared as a key, never followed.
        const void* Target = nullptr;
        float* FloatValue = nullptr;
        Color* ColorValue = nullptr;
        // TargetAlive does not look at the material, so it must outlive the tween unless an owner
        // set on the tween ends it first.
        Material* SharedMaterial = nullptr;
        std::string Property;
        ObjectId Text;
        std::function<float()> Getter;
        std::function<void(float)> Setter;
        // Floats use the red channel.
        Color From, To;
        std::function<void()> Completed;

        bool Is(uint32_t generation) const { return InUse && Generation == generation; }
    };

    // Checked like a handle: once the slot is released, the generation no longer matches and the
    // entry is dead.
    struct Entry {
        uint32_t Slot;
        uint32_t Generation;
    };

    World* Host = nullptr;
    uint32_t Id = 0;
    // A deque, so that a tween stays where it is while a callback or a getter makes more.
    std::deque<Tween> Slots;
    std::vector<uint32_t> FreeSlots;
    // Every tween in the order it was made, plus entries of ended ones until the next compaction.
    std::vector<Entry> Order;
    int Active = 0;
    // Walks over Order in progress (the frame's pass, kills and rewinds by target, nested through
    // callbacks): while any runs, nothing may move its entries.
    int Walks = 0;

    // A tween made inside a fixed step starts counting from that step's time. Made at fixed time
    // 1.98, it gets a first step of 0.02 from a frame whose Now is 2.00.
    double Now() const {
        const Clock& c = Host->GetClock();
        return c.InFixedStep ? c.FixedTime : c.Now;
    }

    // The bounds test also covers a slot number from before any slot exists.
    Tween* Find(uint32_t slot, uint32_t generation) {
        if (slot >= Slots.size())
            return nullptr;
        Tween& t = Slots[slot];
        return t.Is(generation) ? &t : nullptr;
    }

    // Keeps the order of the living entries. Call it only while Walks is 0, since it shifts the
    // indexes that walks rely on.
    void Compact() {
        Order.erase(std::remove_if(Order.begin(), Order.end(),
                                   [this](const Entry& e) { return !Find(e.Slot, e.Generation); }),
                    Order.end());
    }

    // A plain number travels in the red channel, so one From/To pair serves every kind.
    uint32_t Create(Kind kind, float end, float duration) {
        return Create(kind, Color(end, 0, 0, 0), duration);
    }

    // A new tween in a free slot (the pool grows when none is free), returned by its slot.
    uint32_t Create(Kind kind, Color end, float duration) {
        uint32_t slot;
        if (!FreeSlots.empty()) {
            slot = FreeSlots.back();
            FreeSlots.pop_back();
        } else {
            slot = static_cast<uint32_t>(Slots.size());
            Slots.emplace_back().Index = slot;
            // Freeing a slot must never allocate: the free list can hold every slot.
            if (FreeSlots.capacity() < Slots.size())
                FreeSlots.reserve(Slots.size() * 2);
        }
        // Ended entries are dropped before the list would have to grow for them.
        if (Order.size() == Order.capacity() && Walks == 0)
            Compact();
        Tween& t = Slots[slot];
        t.InUse = true;
        t.Started = false;
        t.Paused = false;
        t.What = kind;
        t.Shape = Ease::Unset;
        t.Loop = LoopType::Restart;
        t.Loops = 1;
        // A negative, infinite or NaN duration becomes 0, and such a tween finishes the first time
        // it runs.
        t.Duration = std::isfinite(duration) ? std::max(0.0f, duration) : 0.0f;
        t.Delay = 0;
        t.Elapsed = 0;
        t.LastTime = Now();
        t.Owner = {};
        t.Target = nullptr;
        t.To = end;
        Order.push_back({slot, t.Generation});
        ++Active;
        return slot;
    }

    // The slot is free again at once; its entry in Order goes at the next compaction.
    void Release(Tween& t) {
        // Must run once per use of a slot: a second call would list the slot as free twice and
        // give it to two tweens.
        t.InUse = false;
        ++t.Generation;
        if (t.Generation == 0)
            t.Generation = 1;
        t.FloatValue = nullptr;
        t.ColorValue = nullptr;
        t.SharedMaterial = nullptr;
        t.Property.clear();
        t.Text = {};
        // Whatever the functions captured goes now, not when the slot is reused.
        t.Getter = nullptr;
        t.Setter = nullptr;
        t.Completed = nullptr;
        // The slot is listed as free only after its functions are gone, so a captured object whose
        // destructor makes a tween cannot be given this slot half cleared.
        FreeSlots.push_back(t.Index);
        --Active;
    }

    // Null once the text is destroyed. The cast holds because only FadeTo sets Text, from a
    // TextMesh.
    TextMesh* TextOf(const Tween& t) const { return static_cast<TextMesh*>(Object::Find(t.Text)); }

    // A tween without an owner passes the first test; only text tweens have their target itself
    // checked.
    bool TargetAlive(const Tween& t) const {
        if (t.Owner.IsSet() && !Object::Find(t.Owner))
            return false;
        return t.What != Kind::TextAlpha || TextOf(t);
    }

    // The cast gives null when the owner is gone or is no component, and the failure then goes to
    // the log instead of the world.
    void Report(ObjectId owner, std::string_view what, std::exception_ptr failure) {
        if (auto* component = dynamic_cast<Component*>(Object::Find(owner))) {
            Host->ReportFailure(component, what, failure);
            return;
        }
        Log::Error("[TweenScheduler] A tween's " + std::string(what) + " failed: " + Describe(failure));
    }

    // Calls one of the tween's own functions. It is moved out for the call, so that the function
    // survives its tween being killed from inside it, and put back if the tween still runs. False
    // when the tween ended meanwhile or the function failed (reported; the tween then ends).
    template <class F, class Call>
    bool CallOwn(Tween& t, F Tween::*member, std::string_view what, Call&& call) {
        // Noted before the call, because the function may end this tween and a new one may take
        // the slot while `t` still refers to it.
        const uint32_t generation = t.Generation;
        F function = std::move(t.*member);
        try {
            call(function);
        } catch (...) {
            Report(t.Owner, what, std::current_exception());
            if (t.Is(generation))
                Release(t);
            return false;
        }
        // The slot may belong to another tween by now, which must not receive this function.
        if (!t.Is(generation))
            return false;
        t.*member = std::move(function);
        return true;
    }

    // Reads the start value when the tween first runs, after its delay, so it starts from whatever
    // the value is by then. Callers check TargetAlive first, as the text is used here without a
    // test.
    bool CaptureStart(Tween& t) {
        switch (t.What) {
        case Kind::Function: {
            float start = 0;
            if (!CallOwn(t, &Tween::Getter, "getter", [&start](auto& getter) { start = getter(); }))
                return false;
            t.From = Color(start, 0, 0, 0);
            break;
        }
        case Kind::Float:
            t.From = Color(*t.FloatValue, 0, 0, 0);
            break;
        case Kind::Color:
            t.From = *t.ColorValue;
            break;
        case Kind::MaterialColor:
            t.From = t.SharedMaterial->GetColor(t.Property);
            break;
        case Kind::TextAlpha:
            t.From = Color(TextOf(t)->TextColor.a, 0, 0, 0);
            break;
        }
        t.Started = true;
        return true;
    }

    // Writes the value at eased progress p. False when the tween ended while it was written.
    bool Write(Tween& t, float p) {
        const Color v = Mix(t.From, t.To, p);
        switch (t.What) {
        case Kind::Function:
            return CallOwn(t, &Tween::Setter, "setter", [&v](auto& setter) { setter(v.r); });
        case Kind::Float:
            *t.FloatValue = v.r;
            break;
        case Kind::Color:
            *t.ColorValue = v;
            break;
        case Kind::MaterialColor:
            t.SharedMaterial->SetColor(t.Property, v);
            break;
        case Kind::TextAlpha:
            TextOf(t)->TextColor.a = v.r;
            break;
        }
        return true;
    }

    // An even number of yoyo loops ends back at the start: 2 loops give 0, 3 give 1. An endless
    // tween counts as ending at its end value.
    static float FinalProgress(const Tween& t) {
        return t.Loop == LoopType::Yoyo && t.Loops > 0 && t.Loops % 2 == 0 ? 0.0f : 1.0f;
    }

    // The final value, the release, then OnComplete: the callback sees the tween as ended and may
    // make or kill tweens freely.
    void Finish(Tween& t) {
        // A tween killed with completion during its delay has no start value yet, and From may
        // still hold that of the slot's last tween.
        if (!t.Started && !CaptureStart(t))
            return;
        if (!Write(t, Eased(t.Shape, FinalProgress(t))))
            return;
        // Callback and owner are taken out first: Release clears the callback, and the callback
        // itself may fill the slot with a new tween.
        std::function<void()> completed = std::move(t.Completed);
        const ObjectId owner = t.Owner;
        Release(t);
        if (!completed)
            return;
        try {
            completed();
        } catch (...) {
            Report(owner, "OnComplete", std::current_exception());
        }
    }

    // Completion is dropped when the target or owner is gone, as there is nothing left to write
    // to.
    void Kill(Tween& t, bool complete) {
        if (complete && TargetAlive(t))
            Finish(t);
        else
            Release(t);
    }

    // Started is left as it is, so after Play the tween runs from the same start value instead of
    // reading a new one.
    void Rewind(Tween& t) {
        const uint32_t generation = t.Generation;
        if (t.Started && TargetAlive(t) && !Write(t, 0))
            return;
        if (!t.Is(generation))
            return;
        t.Elapsed = 0;
        t.Paused = true;
    }

    void Visit(Tween& t) {
        if (!TargetAlive(t)) {
            Release(t);
            return;
        }
        // Time past the delay: 0.3 s played of a 0.5 s delay gives -0.2, and the tween keeps
        // waiting.
        const double active = t.Elapsed - t.Delay;
        if (active + TimeTolerance < 0)
            return;
        if (!t.Started && !CaptureStart(t))
            return;
        const double duration = t.Duration;
        // The zero test comes first so that an endless tween without length finishes too and the
        // division below never sees 0. Three loops of 0.5 s finish at 1.5 s.
        if (duration <= 0 || (t.Loops > 0 && active + TimeTolerance >= duration * t.Loops)) {
            Finish(t);
            return;
        }
        // With loops of 0.5 s, 0.7 s lies in loop 1 at position 0.4. The max covers the hair below
        // zero that the tolerance lets through.
        const double loop = std::floor(std::max(0.0, active) / duration);
        float position = static_cast<float>(std::clamp((active - loop * duration) / duration, 0.0, 1.0));
        // Odd loops run backwards. The position is turned before easing, so the way back follows
        // the same curve: 0.4 becomes 0.6.
        if (t.Loop == LoopType::Yoyo && static_cast<int64_t>(loop) % 2 == 1)
            position = 1 - position;
        Write(t, Eased(t.Shape, position));
    }

    void Advance(double now) {
        // Callbacks run inside this pass may make tweens (appended, first visited next frame) or
        // kill any of them (their slots fail the generation check), so the list is walked by index
        // over its length at the start and every entry is looked up again.
        ++Walks;
        const size_t count = Order.size();
        for (size_t i = 0; i < count; ++i) {
            const Entry e = Order[i];
            Tween* t = Find(e.Slot, e.Generation);
            if (!t)
                continue;
            const double step = now - t->LastTime;
            // Moved on before the pause test, so that time spent paused is not added in one jump
            // after Play.
            t->LastTime = now;
            if (t->Paused)
                continue;
            // A step that is not positive leaves the tween where it is, so it never runs
            // backwards.
            if (step > 0)
                t->Elapsed += step;
            Visit(*t);
        }
        // A pass nested in another walk leaves the compaction to a later one.
        if (--Walks == 0)
            Compact();
    }

    // Calls f on each living tween with this key and returns how many there were. The length is
    // fixed at the start, so a tween that an OnComplete makes for the same target is left alone.
    template <class F> int ForTarget(const void* target, F&& f) {
        int touched = 0;
        // Function tweens without a target all share the null key; none of them is meant.
        if (!target)
            return 0;
        ++Walks;
        const size_t count = Order.size();
        for (size_t i = 0; i < count; ++i) {
            const Entry e = Order[i];
            Tween* t = Find(e.Slot, e.Generation);
            if (t && t->Target == target) {
                f(*t);
                ++touched;
            }
        }
        --Walks;
        return touched;
    }
};

// The world must outlive the scheduler, whose destructor still calls it.
TweenScheduler::TweenScheduler(World& world) : impl(std::make_unique<Impl>()) {
    impl->Host = &world;
    impl->Id = nextSchedulerId++;
    // When the counter wraps it skips 0, which stands for no scheduler.
    if (nextSchedulerId == 0)
        nextSchedulerId = 1;
    Registry().push_back({impl->Id, this, &world});
    world.AddSystem(this);
}

// Leaves the registry before impl is destroyed, so handles used by destructors of captured objects
// already read as inactive.
TweenScheduler::~TweenScheduler() {
    impl->Host->RemoveSystem(this);
    auto& registry = Registry();
    registry.erase(std::remove_if(registry.begin(), registry.end(),
                                  [this](const Registered& r) { return r.Scheduler == this; }),
                   registry.end());
}

// Null when the world has no scheduler; with several, the one made first.
TweenScheduler* TweenScheduler::Of(const World& world) {
    for (const Registered& r : Registry())
        if (r.Host == &world)
            return r.Scheduler;
    return nullptr;
}

TweenHandle TweenScheduler::To(std::function<float()> getter, std::function<void(float)> setter, float end,
                               float duration) {
    // The empty handle returned here accepts the chained settings and ignores them.
    if (!getter || !setter) {
        Log::Error("[TweenScheduler] A float tween needs both a getter and a setter; none was made");
        return {};
    }
    const uint32_t slot = impl->Create(Impl::Kind::Function, end, duration);
    Impl::Tween& t = impl->Slots[slot];
    t.Getter = std::move(getter);
    t.Setter = std::move(setter);
    return TweenHandle(impl->Id, slot, t.Generation);
}

// The address is kept, so the value must live as long as the owner, typically as one of its
// members.
TweenHandle TweenScheduler::To(const Object& owner, float& value, float end, float duration) {
    const uint32_t slot = impl->Create(Impl::Kind::Float, end, duration);
    Impl::Tween& t = impl->Slots[slot];
    t.FloatValue = &value;
    t.Owner = owner.Id();
    t.Target = &value;
    return TweenHandle(impl->Id, slot, t.Generation);
}

TweenHandle TweenScheduler::To(const Object& owner, Color& value, Color end, float duration) {
    const uint32_t slot = impl->Create(Impl::Kind::Color, end, duration);
    Impl::Tween& t = impl->Slots[slot];
    t.ColorValue = &value;
    t.Owner = owner.Id();
    t.Target = &value;
    return TweenHandle(impl->Id, slot, t.Generation);
}

// No owner is set here; the tween runs until it ends or is killed, unless SetOwner ties it to an
// object.
TweenHandle TweenScheduler::ColorTo(Material& material, std::string_view property, Color end,
                                    float duration) {
    const uint32_t slot = impl->Create(Impl::Kind::MaterialColor, end, duration);
    Impl::Tween& t = impl->Slots[slot];
    t.SharedMaterial = &material;
    t.Property.assign(property);
    t.Target = &material;
    return TweenHandle(impl->Id, slot, t.Generation);
}

// The text is kept by id and looked up at each use, so destroying it ends the tween without an
// owner.
TweenHandle TweenScheduler::FadeTo(TextMesh& text, float alpha, float duration) {
    const uint32_t slot = impl->Create(Impl::Kind::TextAlpha, alpha, duration);
    Impl::Tween& t = impl->Slots[slot];
    t.Text = text.Id();
    t.Target = &text;
    return TweenHandle(impl->Id, slot, t.Generation);
}

int TweenScheduler::KillTweensOf(const void* target, bool complete) {
    return impl->ForTarget(target, [this, complete](Impl::Tween& t) { impl->Kill(t, complete); });
}

int TweenScheduler::RewindTweensOf(const void* target) {
    return impl->ForTarget(target, [this](Impl::Tween& t) { impl->Rewind(t); });
}

// Ends everything without final values or OnComplete. During a walk the dead entries stay in
// Order, because the walk still indexes into it.
void TweenScheduler::KillAll() {
    for (Impl::Tween& t : impl->Slots)
        if (t.InUse)
            impl->Release(t);
    if (impl->Walks == 0)
        impl->Order.clear();
}

int TweenScheduler::ActiveCount() const { return impl->Active; }

// The delta is not used: each tween measures its step from its own LastTime, so one made in
// mid-frame is not given time from before it existed.
void TweenScheduler::Animate(World& world, float deltaTime) {
    (void)deltaTime;
    impl->Advance(world.GetClock().Now);
}

TweenScheduler* TweenHandle::Scheduler() const { return FindScheduler(scheduler); }

bool TweenHandle::IsActive() const {
    TweenScheduler* s = Scheduler();
    return s && s->impl->Find(slot, generation);
}

bool TweenHandle::IsPlaying() const {
    TweenScheduler* s = Scheduler();
    auto* t = s ? s->impl->Find(slot, generation) : nullptr;
    return t && !t->Paused;
}

TweenHandle& TweenHandle::SetEase(Ease ease) {
    if (TweenScheduler* s = Scheduler())
        if (auto* t = s->impl->Find(slot, generation))
            t->Shape = ease;
    return *this;
}

TweenHandle& TweenHandle::SetDelay(float seconds) {
    if (TweenScheduler* s = Scheduler())
        if (auto* t = s->impl->Find(slot, generation))
            t->Delay = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
    return *this;
}

TweenHandle& TweenHandle::SetLoops(int loops, LoopType type) {
    if (TweenScheduler* s = Scheduler())
        if (auto* t = s->impl->Find(slot, generation)) {
            // Any negative count is stored as -1, so -5 also means endless, and 0 becomes 1.
            t->Loops = loops < 0 ? -1 : std::max(1, loops);
            t->Loop = type;
        }
    return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> callback) {
    if (TweenScheduler* s = Scheduler())
        if (auto* t = s->impl->Find(slot, generation))
            t->Completed = std::move(callback);
    return *this;
}

// Replaces an owner set earlier, including the one given to To.
TweenHandle& TweenHandle::SetOwner(const Object& owner) {
    if (TweenScheduler* s = Scheduler())
        if (auto* t = s->impl->Find(slot, generation))
            t->Owner = owner.Id();
    return *this;
}

TweenHandle& TweenHandle::SetTarget(const void* target) {
    if (TweenScheduler* s = Scheduler())
        if (auto* t = s->impl->Find(slot, generation))
            t->Target = target;
    return *this;
}

void TweenHandle::Kill(bool complete) {
    if (TweenScheduler* s = Scheduler())
        if (auto* t = s->impl->Find(slot, generation))
            s->impl->Kill(*t, complete);
}

void TweenHandle::Rewind() {
    if (TweenScheduler* s = Scheduler())
        if (auto* t = s->impl->Find(slot, generation))
            s->impl->Rewind(*t);
}

void TweenHandle::Pause() {
    if (TweenScheduler* s = Scheduler())
        if (auto* t = s->impl->Find(slot, generation))
            t->Paused = true;
}

void TweenHandle::Play() {
    if (TweenScheduler* s = Scheduler())
        if (auto* t = s->impl->Find(slot, generation))
            t->Paused = false;
}

float TweenHandle::Elapsed() const {
    TweenScheduler* s = Scheduler();
    auto* t = s ? s->impl->Find(slot, generation) : nullptr;
    return t ? static_cast<float>(t->Elapsed) : 0.0f;
}

int TweenHandle::CompletedLoops() const {
    TweenScheduler* s = Scheduler();
    auto* t = s ? s->impl->Find(slot, generation) : nullptr;
    if (!t || t->Duration <= 0)
        return 0;
    // With a delay of 0.2 s and loops of 0.5 s, 1.3 s played leaves 1.1 s, which is 2 full loops.
    const double active = t->Elapsed - t->Delay;
    if (active + TimeTolerance < 0)
        return 0;
    const int done = static_cast<int>(std::floor((active + TimeTolerance) / t->Duration));
    return t->Loops > 0 ? std::min(done, t->Loops) : done;
}

} // namespace Engine
