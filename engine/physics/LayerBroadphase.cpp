#include "engine/physics/LayerBroadphase.h"

#include <algorithm>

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
    std::vector<Handle*> left = moving;
    Collect collect(left);
    for (Tree& t : trees)
        if (t.Nodes.m_root)
            btDbvt::enumLeaves(t.Nodes.m_root, collect);
    for (Handle* h : left)
        delete h;
}

int LayerBroadphase::TreeOf(int group) {
    const auto bits = static_cast<uint32_t>(group);
    if (bits == 0 || (bits & (bits - 1)) != 0)
        return GroupTrees;
    return __builtin_ctz(bits);
}

bool LayerBroadphase::TreeMatters(int tree, uint32_t groups) const {
    return tree == GroupTrees || ((groups >> tree) & 1u);
}

btBroadphaseProxy* LayerBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax,
                                                int shapeType, void* userPtr, int collisionFilterGroup,
                                                int collisionFilterMask, btDispatcher* dispatcher) {
    (void)shapeType, (void)dispatcher;
    auto* h = new Handle(aabbMin, aabbMax, userPtr, collisionFilterGroup, collisionFilterMask);
    h->m_uniqueId = ++nextId;
    h->TreeIndex = TreeOf(collisionFilterGroup);
    trees[static_cast<size_t>(h->TreeIndex)].Count++;
    // New proxies look for their pairs at the next search, as moved ones do.
    h->Moved = true;
    h->MovingIndex = static_cast<int>(moving.size());
    moving.push_back(h);
    return h;
}

void LayerBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    auto* h = static_cast<Handle*>(proxy);
    pairs.removeOverlappingPairsContainingProxy(h, dispatcher);
    Tree& tree = trees[static_cast<size_t>(h->TreeIndex)];
    if (h->Leaf)
        tree.Nodes.remove(h->Leaf);
    else
        Unlist(*h);
    tree.Count--;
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
    h->Moved = true;
    if (h->Leaf) {
        trees[static_cast<size_t>(h->TreeIndex)].Nodes.remove(h->Leaf);
        h->Leaf = nullptr;
        h->MovingIndex = static_cast<int>(moving.size());
        moving.push_back(h);
    }
}

void LayerBroadphase::getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const {
    aabbMin = proxy->m_aabbMin;
    aabbMax = proxy->m_aabbMax;
}

void LayerBroadphase::Unlist(Handle& h) {
    Handle* last = moving.back();
    moving[static_cast<size_t>(h.MovingIndex)] = last;
    last->MovingIndex = h.MovingIndex;
    moving.pop_back();
    h.MovingIndex = -1;
}

void LayerBroadphase::Rest(Handle& h) {
    Unlist(h);
    const btDbvtVolume volume = VolumeOf(h);
    h.Leaf = trees[static_cast<size_t>(h.TreeIndex)].Nodes.insert(volume, &h);
}

void LayerBroadphase::FindPairs(Handle& h) {
    // The resting proxies of every layer the mask names; moving ones meet in the sweep.
    struct Meet : btDbvt::ICollide {
        Meet(btHashedOverlappingPairCache& pairs, Handle& h) : pairs(pairs), h(h) {}
        void Process(const btDbvtNode* leaf) override {
            auto* other = static_cast<Handle*>(leaf->data);
            if (MayMeet(h, *other))
                pairs.addOverlappingPair(&h, other);
        }
        btHashedOverlappingPairCache& pairs;
        Handle& h;
    };
    Meet meet(pairs, h);
    const btDbvtVolume volume = VolumeOf(h);
    const auto mask = static_cast<uint32_t>(h.m_collisionFilterMask);
    for (int i = 0; i < filledCount; ++i) {
        const int t = filled[static_cast<size_t>(i)];
        if (TreeMatters(t, mask))
            trees[static_cast<size_t>(t)].Nodes.collideTV(trees[static_cast<size_t>(t)].Nodes.m_root, volume,
                                                          meet);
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

    // What has kept still since the last search was searched then: it goes back into its tree.
    for (size_t i = 0; i < moving.size();) {
        if (!moving[i]->Moved)
            Rest(*moving[i]);
        else
            ++i;
    }
    filledCount = 0;
    for (int t = 0; t <= GroupTrees; ++t)
        if (trees[static_cast<size_t>(t)].Nodes.m_root)
            filled[static_cast<size_t>(filledCount++)] = t;
    for (Handle* h : moving)
        FindPairs(*h);

    // The moving proxies against each other, one layer's against another's only where their masks
    // let them meet: sorted by layer, then along x, each pair of layers swept once.
    sweep.assign(moving.begin(), moving.end());
    std::sort(sweep.begin(), sweep.end(), [](const Handle* a, const Handle* b) {
        if (a->TreeIndex != b->TreeIndex)
            return a->TreeIndex < b->TreeIndex;
        if (a->m_aabbMin.x() != b->m_aabbMin.x())
            return a->m_aabbMin.x() < b->m_aabbMin.x();
        return a->m_uniqueId < b->m_uniqueId;
    });
    std::array<size_t, GroupTrees + 2> begin{};
    std::array<uint32_t, GroupTrees + 1> masks{};
    begin.fill(sweep.size());
    for (size_t i = sweep.size(); i-- > 0;) {
        const auto t = static_cast<size_t>(sweep[i]->TreeIndex);
        begin[t] = i;
        masks[t] |= static_cast<uint32_t>(sweep[i]->m_collisionFilterMask);
    }
    for (size_t t = GroupTrees + 1; t-- > 0;)
        begin[t] = std::min(begin[t], begin[t + 1]);
    auto test = [this](Handle* a, Handle* b) {
        if (MayMeet(*a, *b) && Overlap(*a, *b))
            pairs.addOverlappingPair(a, b);
    };
    for (int a = 0; a <= GroupTrees; ++a) {
        const size_t a0 = begin[static_cast<size_t>(a)], a1 = begin[static_cast<size_t>(a) + 1];
        if (a0 == a1)
            continue;
        for (int b = a; b <= GroupTrees; ++b) {
            const size_t b0 = begin[static_cast<size_t>(b)], b1 = begin[static_cast<size_t>(b) + 1];
            if (b0 == b1 || !TreeMatters(b, masks[static_cast<size_t>(a)]) ||
                !TreeMatters(a, masks[static_cast<size_t>(b)]))
                continue;
            if (a == b) {
                for (size_t i = a0; i < a1; ++i)
                    for (size_t k = i + 1; k < a1 && sweep[k]->m_aabbMin.x() <= sweep[i]->m_aabbMax.x(); ++k)
                        test(sweep[i], sweep[k]);
                continue;
            }
            // Two sorted runs: the one that starts first along x meets every proxy of the other run
            // that starts before it ends.
            size_t i = a0, j = b0;
            while (i < a1 && j < b1) {
                if (sweep[i]->m_aabbMin.x() <= sweep[j]->m_aabbMin.x()) {
                    for (size_t k = j; k < b1 && sweep[k]->m_aabbMin.x() <= sweep[i]->m_aabbMax.x(); ++k)
                        test(sweep[i], sweep[k]);
                    ++i;
                } else {
                    for (size_t k = i; k < a1 && sweep[k]->m_aabbMin.x() <= sweep[j]->m_aabbMax.x(); ++k)
                        test(sweep[j], sweep[k]);
                    ++j;
                }
            }
        }
    }
    for (Handle* h : moving)
        h->Moved = false;
}

void LayerBroadphase::rayTest(const btVector3& rayFrom, const btVector3& rayTo,
                              btBroadphaseRayCallback& rayCallback, const btVector3& aabbMin,
                              const btVector3& aabbMax) {
    (void)rayTo; // the callback carries the ray's direction and length
    ToCallback leaf(rayCallback);
    for (const Tree& t : trees)
        if (t.Nodes.m_root)
            t.Nodes.rayTestInternal(t.Nodes.m_root, rayFrom, rayFrom, rayCallback.m_rayDirectionInverse,
                                    rayCallback.m_signs, rayCallback.m_lambda_max, aabbMin, aabbMax, rayStack,
                                    leaf);
    for (size_t i = 0; i < moving.size(); ++i) {
        Handle* h = moving[i];
        const btVector3 bounds[2] = {h->m_aabbMin - aabbMax, h->m_aabbMax - aabbMin};
        btScalar enter = 1;
        if (btRayAabb2(rayFrom, rayCallback.m_rayDirectionInverse, rayCallback.m_signs, bounds, enter, 0,
                       rayCallback.m_lambda_max))
            rayCallback.process(h);
    }
}

void LayerBroadphase::RayTest(const btVector3& rayFrom, btBroadphaseRayCallback& rayCallback,
                              uint32_t groups) {
    ToCallback leaf(rayCallback);
    const btVector3 none(0, 0, 0);
    for (int t = 0; t <= GroupTrees; ++t) {
        const Tree& tree = trees[static_cast<size_t>(t)];
        if (tree.Nodes.m_root && TreeMatters(t, groups))
            tree.Nodes.rayTestInternal(tree.Nodes.m_root, rayFrom, rayFrom, rayCallback.m_rayDirectionInverse,
                                       rayCallback.m_signs, rayCallback.m_lambda_max, none, none, rayStack,
                                       leaf);
    }
    for (size_t i = 0; i < moving.size(); ++i) {
        Handle* h = moving[i];
        if (!TreeMatters(h->TreeIndex, groups))
            continue;
        const btVector3 bounds[2] = {h->m_aabbMin, h->m_aabbMax};
        btScalar enter = 1;
        if (btRayAabb2(rayFrom, rayCallback.m_rayDirectionInverse, rayCallback.m_signs, bounds, enter, 0,
                       rayCallback.m_lambda_max))
            rayCallback.process(h);
    }
}

void LayerBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax,
                               btBroadphaseAabbCallback& callback) {
    AabbTest(aabbMin, aabbMax, callback, ~0u);
}

void LayerBroadphase::AabbTest(const btVector3& aabbMin, const btVector3& aabbMax,
                               btBroadphaseAabbCallback& callback, uint32_t groups) {
    ToCallback leaf(callback);
    const btDbvtVolume volume = btDbvtVolume::FromMM(aabbMin, aabbMax);
    for (int t = 0; t <= GroupTrees; ++t) {
        const Tree& tree = trees[static_cast<size_t>(t)];
        if (tree.Nodes.m_root && TreeMatters(t, groups))
            tree.Nodes.collideTV(tree.Nodes.m_root, volume, leaf);
    }
    for (size_t i = 0; i < moving.size(); ++i) {
        Handle* h = moving[i];
        if (TreeMatters(h->TreeIndex, groups) &&
            TestAabbAgainstAabb2(h->m_aabbMin, h->m_aabbMax, aabbMin, aabbMax))
            callback.process(h);
    }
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
    for (const Handle* h : moving)
        grow(h->m_aabbMin, h->m_aabbMax);
    if (!any)
        aabbMin = aabbMax = btVector3(0, 0, 0);
}

} // namespace Engine::PhysicsDetail
