#include "engine/physics/LayerBroadphase.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Engine::PhysicsDetail {

struct LayerBroadphase::Handle : btBroadphaseProxy {
    Handle(const btVector3& aabbMin, const btVector3& aabbMax, void* userPtr, int group, int mask)
        : btBroadphaseProxy(aabbMin, aabbMax, userPtr, group, mask) {}

    int TreeIndex = GroupTrees;
    btDbvtNode* Leaf = nullptr; // in its tree while resting
    int MovingIndex = -1;       // in the moving list otherwise
    bool Moved = false;         // since the last search
};

namespace {

bool SameBounds(const btBroadphaseProxy& p, const btVector3& aabbMin, const btVector3& aabbMax) {
    return p.m_aabbMin.x() == aabbMin.x() && p.m_aabbMin.y() == aabbMin.y() &&
           p.m_aabbMin.z() == aabbMin.z() && p.m_aabbMax.x() == aabbMax.x() &&
           p.m_aabbMax.y() == aabbMax.y() && p.m_aabbMax.z() == aabbMax.z();
}

bool Overlap(const btBroadphaseProxy& a, const btBroadphaseProxy& b) {
    return TestAabbAgainstAabb2(a.m_aabbMin, a.m_aabbMax, b.m_aabbMin, b.m_aabbMax);
}

// Each side's group in the other's mask.
bool MayMeet(const btBroadphaseProxy& a, const btBroadphaseProxy& b) {
    return (a.m_collisionFilterGroup & b.m_collisionFilterMask) &&
           (b.m_collisionFilterGroup & a.m_collisionFilterMask);
}

btDbvtVolume VolumeOf(const btBroadphaseProxy& p) { return btDbvtVolume::FromMM(p.m_aabbMin, p.m_aabbMax); }

// A walk down a tree: every leaf whose bounds `meets` accepts goes to `leaf`. Children are tested
// before they go on the stack, which is the caller's, kept for its size (it grows only for a tree
// deeper than any walked before).
template <class Meets, class Leaf>
void Walk(const btDbvtNode* root, std::vector<const btDbvtNode*>& stack, Meets&& meets, Leaf&& leaf) {
    if (!meets(root->volume))
        return;
    if (stack.size() < 64)
        stack.resize(64);
    size_t top = 0;
    stack[top++] = root;
    while (top > 0) {
        const btDbvtNode* n = stack[--top];
        if (n->isleaf()) {
            leaf(static_cast<btBroadphaseProxy*>(n->data));
            continue;
        }
        if (top + 2 > stack.size())
            stack.resize(2 * stack.size());
        const btDbvtNode* a = n->childs[0];
        const btDbvtNode* b = n->childs[1];
        if (meets(a->volume))
            stack[top++] = a;
        if (meets(b->volume))
            stack[top++] = b;
    }
}

// Whether the box a..b meets the box lo..hi (touching counts).
bool BoxesMeet(const btVector3& a, const btVector3& b, const btVector3& lo, const btVector3& hi) {
    // All six comparisons without branches: the results are combined as integers.
    const int inside = int(a.x() <= hi.x()) & int(b.x() >= lo.x()) & int(a.y() <= hi.y()) & int(b.y() >= lo.y()) &
                       int(a.z() <= hi.z()) & int(b.z() >= lo.z());
    return inside != 0;
}

bool BoxesMeet(const btDbvtVolume& v, const btVector3& lo, const btVector3& hi) {
    return BoxesMeet(v.Mins(), v.Maxs(), lo, hi);
}

// A ray set up for slab tests against boxes: along each axis the ray is inside the box's slab
// between the distances (plane - origin) * inverse of its two planes; it meets the box where the
// three stretches and 0..length overlap (touching counts).
struct RaySlabs {
    RaySlabs(const btVector3& from, const btVector3& inverse, btScalar length)
        : from(from), inverse(inverse), length(length) {}
    bool Meets(const btVector3& lo, const btVector3& hi) const {
#if defined(__SSE2__)
        // All three axes at once; the fourth lane (unused by Bullet, not always set) is masked out.
        const __m128 keep = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
        const __m128 o = _mm_and_ps(_mm_loadu_ps(&from[0]), keep);
        const __m128 inv = _mm_and_ps(_mm_loadu_ps(&inverse[0]), keep);
        const __m128 t0 = _mm_mul_ps(_mm_sub_ps(_mm_and_ps(_mm_loadu_ps(&lo[0]), keep), o), inv);
        const __m128 t1 = _mm_mul_ps(_mm_sub_ps(_mm_and_ps(_mm_loadu_ps(&hi[0]), keep), o), inv);
        // Lane 3 is 0 in both: it enters at 0 (as the ray does) and leaves at 0, so it is lifted.
        const __m128 enters = _mm_min_ps(t0, t1);
        const __m128 leaves =
            _mm_or_ps(_mm_and_ps(_mm_max_ps(t0, t1), keep), _mm_andnot_ps(keep, _mm_set1_ps(length)));
        __m128 enter = _mm_max_ps(enters, _mm_shuffle_ps(enters, enters, _MM_SHUFFLE(1, 0, 3, 2)));
        enter = _mm_max_ss(enter, _mm_shuffle_ps(enter, enter, _MM_SHUFFLE(2, 3, 0, 1)));
        __m128 leave = _mm_min_ps(leaves, _mm_shuffle_ps(leaves, leaves, _MM_SHUFFLE(1, 0, 3, 2)));
        leave = _mm_min_ss(leave, _mm_shuffle_ps(leave, leave, _MM_SHUFFLE(2, 3, 0, 1)));
        return _mm_comile_ss(_mm_max_ss(enter, _mm_setzero_ps()), _mm_min_ss(leave, _mm_set_ss(length)));
#else
        btScalar enter = 0, leave = length;
        for (int i = 0; i < 3; ++i) {
            const btScalar t0 = (lo[i] - from[i]) * inverse[i];
            const btScalar t1 = (hi[i] - from[i]) * inverse[i];
            enter = std::max(enter, std::min(t0, t1));
            leave = std::min(leave, std::max(t0, t1));
        }
        return enter <= leave;
#endif
    }
    btVector3 from, inverse;
    btScalar length;
};

// Hands every leaf a tree walk reaches to a query's callback.
struct ToCallback : btDbvt::ICollide {
    explicit ToCallback(btBroadphaseAabbCallback& callback) : callback(callback) {}
    void Process(const btDbvtNode* leaf) override {
        callback.process(static_cast<btBroadphaseProxy*>(leaf->data));
    }
    btBroadphaseAabbCallback& callback;
};

} // namespace

LayerBroadphase::LayerBroadphase() = default;

LayerBroadphase::~LayerBroadphase() {
    // The collision world takes its objects out before it goes; whatever is left is freed here.
    struct Collect : btDbvt::ICollide {
        explicit Collect(std::vector<Handle*>& out) : out(out) {}
        void Process(const btDbvtNode* leaf) override { out.push_back(static_cast<Handle*>(leaf->data)); }
        std::vector<Handle*>& out;
    };
    std::vector<Handle*> left;
    Collect collect(left);
    for (Tree& t : trees) {
        left.insert(left.end(), t.Moving.begin(), t.Moving.end());
        if (t.Nodes.m_root)
            btDbvt::enumLeaves(t.Nodes.m_root, collect);
    }
    for (Handle* h : left)
        delete h;
}

int LayerBroadphase::TreeOf(int group) {
    const auto bits = static_cast<uint32_t>(group);
    if (bits == 0 || (bits & (bits - 1)) != 0)
        return GroupTrees;
    return __builtin_ctz(bits);
}

btBroadphaseProxy* LayerBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax,
                                                int shapeType, void* userPtr, int collisionFilterGroup,
                                                int collisionFilterMask, btDispatcher* dispatcher) {
    (void)shapeType, (void)dispatcher;
    auto* h = new Handle(aabbMin, aabbMax, userPtr, collisionFilterGroup, collisionFilterMask);
    h->m_uniqueId = ++nextId;
    h->TreeIndex = TreeOf(collisionFilterGroup);
    // New proxies look for their pairs at the next search, as moved ones do.
    Move(*h);
    return h;
}

void LayerBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    auto* h = static_cast<Handle*>(proxy);
    pairs.removeOverlappingPairsContainingProxy(h, dispatcher);
    if (h->Leaf) {
        trees[static_cast<size_t>(h->TreeIndex)].Nodes.remove(h->Leaf);
        NoteRoot(h->TreeIndex);
    } else {
        Unlist(*h);
    }
    delete h;
}

void LayerBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                              btDispatcher* dispatcher) {
    (void)dispatcher;
    auto* h = static_cast<Handle*>(proxy);
    if (SameBounds(*h, aabbMin, aabbMax))
        return;
    h->m_aabbMin = aabbMin;
    h->m_aabbMax = aabbMax;
    if (h->Leaf) {
        trees[static_cast<size_t>(h->TreeIndex)].Nodes.remove(h->Leaf);
        NoteRoot(h->TreeIndex);
        h->Leaf = nullptr;
        Move(*h);
    }
    h->Moved = true;
    sorted[static_cast<size_t>(h->TreeIndex)] = false;
}

void LayerBroadphase::getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const {
    aabbMin = proxy->m_aabbMin;
    aabbMax = proxy->m_aabbMax;
}

void LayerBroadphase::Move(Handle& h) {
    auto& list = trees[static_cast<size_t>(h.TreeIndex)].Moving;
    h.Moved = true;
    h.MovingIndex = static_cast<int>(list.size());
    list.push_back(&h);
    moving |= Bit(h.TreeIndex);
    sorted[static_cast<size_t>(h.TreeIndex)] = false;
}

void LayerBroadphase::Unlist(Handle& h) {
    auto& list = trees[static_cast<size_t>(h.TreeIndex)].Moving;
    Handle* last = list.back();
    list[static_cast<size_t>(h.MovingIndex)] = last;
    last->MovingIndex = h.MovingIndex;
    list.pop_back();
    if (list.empty())
        moving &= ~Bit(h.TreeIndex);
    h.MovingIndex = -1;
    sorted[static_cast<size_t>(h.TreeIndex)] = false;
}

void LayerBroadphase::Rest(Handle& h) {
    Unlist(h);
    const btDbvtVolume volume = VolumeOf(h);
    h.Leaf = trees[static_cast<size_t>(h.TreeIndex)].Nodes.insert(volume, &h);
    rooted |= Bit(h.TreeIndex);
}

void LayerBroadphase::FindPairs(Handle& h) {
    // The resting proxies of every layer the mask names; moving ones meet in the sweeps.
    const auto mask = static_cast<uint32_t>(h.m_collisionFilterMask);
    const btVector3 lo = h.m_aabbMin, hi = h.m_aabbMax;
    for (int i = 0; i < filledCount; ++i) {
        const int t = filled[static_cast<size_t>(i)];
        if (!TreeMatters(t, mask))
            continue;
        Walk(
            trees[static_cast<size_t>(t)].Nodes.m_root, pairStack,
            [&](const btDbvtVolume& v) { return BoxesMeet(v, lo, hi); },
            [&](btBroadphaseProxy* other) {
                if (MayMeet(h, *other))
                    pairs.addOverlappingPair(&h, other);
            });
    }
}

void LayerBroadphase::SortMoving(Tree& tree) {
    const auto index = static_cast<size_t>(&tree - trees.data());
    if (sorted[index])
        return;
    std::sort(tree.Moving.begin(), tree.Moving.end(), [](const Handle* a, const Handle* b) {
        if (a->m_aabbMin.x() != b->m_aabbMin.x())
            return a->m_aabbMin.x() < b->m_aabbMin.x();
        return a->m_uniqueId < b->m_uniqueId;
    });
    for (size_t i = 0; i < tree.Moving.size(); ++i)
        tree.Moving[i]->MovingIndex = static_cast<int>(i);
    sorted[index] = true;
}

void LayerBroadphase::Sweep(Tree& a, Tree& b) {
    // Both lists sorted along x: the proxy that starts first meets every proxy of the other list
    // that starts before it ends.
    SortMoving(a);
    SortMoving(b);
    auto test = [this](Handle* x, Handle* y) {
        if (MayMeet(*x, *y) && Overlap(*x, *y))
            pairs.addOverlappingPair(x, y);
    };
    const auto& la = a.Moving;
    const auto& lb = b.Moving;
    if (&a == &b) {
        for (size_t i = 0; i < la.size(); ++i)
            for (size_t k = i + 1; k < la.size() && la[k]->m_aabbMin.x() <= la[i]->m_aabbMax.x(); ++k)
                test(la[i], la[k]);
        return;
    }
    size_t i = 0, j = 0;
    while (i < la.size() && j < lb.size()) {
        if (la[i]->m_aabbMin.x() <= lb[j]->m_aabbMin.x()) {
            for (size_t k = j; k < lb.size() && lb[k]->m_aabbMin.x() <= la[i]->m_aabbMax.x(); ++k)
                test(la[i], lb[k]);
            ++i;
        } else {
            for (size_t k = i; k < la.size() && la[k]->m_aabbMin.x() <= lb[j]->m_aabbMax.x(); ++k)
                test(lb[j], la[k]);
            ++j;
        }
    }
}

void LayerBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
    // Pairs come apart only when one of them moved.
    struct Apart : btOverlapCallback {
        bool processOverlap(btBroadphasePair& pair) override {
            const auto& a = *static_cast<Handle*>(pair.m_pProxy0);
            const auto& b = *static_cast<Handle*>(pair.m_pProxy1);
            return (a.Moved || b.Moved) && !Overlap(a, b);
        }
    } apart;
    pairs.processAllOverlappingPairs(&apart, dispatcher);

    // What has kept still since the last search was searched then: it goes back into its tree. Only
    // the trees in use are visited, in tree order.
    ForEachTree(moving | rooted, [this](int t) {
        Tree& tree = trees[static_cast<size_t>(t)];
        tree.Masks = 0;
        for (size_t i = 0; i < tree.Moving.size();) {
            Handle& h = *tree.Moving[i];
            if (!h.Moved) {
                Rest(h);
                continue;
            }
            tree.Masks |= static_cast<uint32_t>(h.m_collisionFilterMask);
            ++i;
        }
        // A tree grown one insert at a time can be far from balanced, and every query and pair
        // search walks it: a few of its leaves are taken out and put back at every search, as
        // Bullet's own tree broadphase does, which brings it near a well-built tree within a few
        // hundred steps for a cost of a few tree walks per step.
        if (tree.Nodes.m_leaves > 2)
            tree.Nodes.optimizeIncremental(1 + tree.Nodes.m_leaves / RefreshShare);
    });
    filledCount = 0;
    ForEachTree(rooted, [this](int t) { filled[static_cast<size_t>(filledCount++)] = t; });
    ForEachTree(moving, [this](int t) {
        for (Handle* h : trees[static_cast<size_t>(t)].Moving)
            FindPairs(*h);
    });

    // Moving proxies against each other, one layer's against another's only where the masks let
    // them meet.
    ForEachTree(moving, [this](int a) {
        Tree& ta = trees[static_cast<size_t>(a)];
        ForEachTree(moving & ~(Bit(a) - 1), [&](int b) {
            Tree& tb = trees[static_cast<size_t>(b)];
            if (TreeMatters(b, ta.Masks) && TreeMatters(a, tb.Masks))
                Sweep(ta, tb);
        });
    });
    ForEachTree(moving, [this](int t) {
        for (Handle* h : trees[static_cast<size_t>(t)].Moving)
            h->Moved = false;
    });
}

template <class F> void LayerBroadphase::ForEachMoving(uint32_t groups, F&& f) {
    ForEachTree(moving & TreesOf(groups), [&](int t) {
        for (Handle* h : trees[static_cast<size_t>(t)].Moving)
            f(*h);
    });
}

void LayerBroadphase::rayTest(const btVector3& rayFrom, const btVector3& rayTo,
                              btBroadphaseRayCallback& rayCallback, const btVector3& aabbMin,
                              const btVector3& aabbMax) {
    (void)rayTo; // the callback carries the ray's direction and length
    ToCallback leaf(rayCallback);
    ForEachMoving(rayTestGroups, [&](Handle& h) {
        const btVector3 bounds[2] = {h.m_aabbMin - aabbMax, h.m_aabbMax - aabbMin};
        btScalar enter = 1;
        if (btRayAabb2(rayFrom, rayCallback.m_rayDirectionInverse, rayCallback.m_signs, bounds, enter, 0,
                       rayCallback.m_lambda_max))
            rayCallback.process(&h);
    });
    ForEachTree(rooted & TreesOf(rayTestGroups), [&](int i) {
        const Tree& t = trees[static_cast<size_t>(i)];
        t.Nodes.rayTestInternal(t.Nodes.m_root, rayFrom, rayFrom, rayCallback.m_rayDirectionInverse,
                                rayCallback.m_signs, rayCallback.m_lambda_max, aabbMin, aabbMax, rayStack, leaf);
    });
}

template <class Meets, class Visit> void LayerBroadphase::Query(uint32_t groups, Meets&& meets, Visit&& visit) {
    ForEachMoving(groups, [&](Handle& h) {
        if (meets(h.m_aabbMin, h.m_aabbMax))
            visit(&h);
    });
    ForEachTree(rooted & TreesOf(groups), [&](int t) {
        Walk(
            trees[static_cast<size_t>(t)].Nodes.m_root, queryStack,
            [&](const btDbvtVolume& v) { return meets(v.Mins(), v.Maxs()); }, visit);
    });
}

void LayerBroadphase::RayTest(const btVector3& rayFrom, btBroadphaseRayCallback& rayCallback,
                              uint32_t groups) {
    const RaySlabs ray(rayFrom, rayCallback.m_rayDirectionInverse, rayCallback.m_lambda_max);
    Query(
        groups, [&](const btVector3& lo, const btVector3& hi) { return ray.Meets(lo, hi); },
        [&](btBroadphaseProxy* proxy) { rayCallback.process(proxy); });
}

void LayerBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax,
                               btBroadphaseAabbCallback& callback) {
    AabbTest(aabbMin, aabbMax, callback, ~0u);
}

void LayerBroadphase::AabbTest(const btVector3& aabbMin, const btVector3& aabbMax,
                               btBroadphaseAabbCallback& callback, uint32_t groups) {
    Query(
        groups, [&](const btVector3& lo, const btVector3& hi) { return BoxesMeet(lo, hi, aabbMin, aabbMax); },
        [&](btBroadphaseProxy* proxy) { callback.process(proxy); });
}

void LayerBroadphase::getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const {
    bool any = false;
    auto grow = [&](const btVector3& lo, const btVector3& hi) {
        if (!any) {
            aabbMin = lo;
            aabbMax = hi;
            any = true;
            return;
        }
        aabbMin.setMin(lo);
        aabbMax.setMax(hi);
    };
    for (const Tree& t : trees)
        if (t.Nodes.m_root)
            grow(t.Nodes.m_root->volume.Mins(), t.Nodes.m_root->volume.Maxs());
    for (const Tree& t : trees)
        for (const Handle* h : t.Moving)
            grow(h->m_aabbMin, h->m_aabbMax);
    if (!any)
        aabbMin = aabbMax = btVector3(0, 0, 0);
}

} // namespace Engine::PhysicsDetail
