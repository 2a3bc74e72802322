// The physics world's broadphase: Bullet's bounding-volume trees kept one per collision filter group,
// which is one per layer. A proxy that moved looks for pairs only among the layers its mask names, so
// layers the collision matrix separates (bullets among bullets) are never searched against each
// other, and queries walk only the layers they ask for. Private to the physics module (it includes
// Bullet).
//
// Proxies that have not moved since the last search sit in their layer's tree. Those that moved sit
// in their layer's flat list instead of being re-inserted into the tree at every step: at the next
// search they are tested against the trees of the layers their mask names, and against the moving
// proxies of those layers in a sort-and-sweep; the ones that have kept still since then go back into
// their trees. Pairs whose bounds no longer overlap are dropped at every search. Nothing here
// allocates per step once its lists have grown.
#pragma once

#include <btBulletCollisionCommon.h>

#include <array>
#include <cstdint>
#include <vector>

namespace Engine::PhysicsDetail {

class LayerBroadphase final : public btBroadphaseInterface {
public:
    // Groups with exactly one bit have a tree of their own; any other group shares the last one,
    // which every search looks into.
    static constexpr int GroupTrees = 32;

    LayerBroadphase();
    ~LayerBroadphase() override;
    LayerBroadphase(const LayerBroadphase&) = delete;
    LayerBroadphase& operator=(const LayerBroadphase&) = delete;

    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                   void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                   btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;
    void getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const override;

    // Every proxy whose bounds the ray (widened by the box aabbMin..aabbMax, for shape casts) meets.
    void rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
                 const btVector3& aabbMin = btVector3(0, 0, 0),
                 const btVector3& aabbMax = btVector3(0, 0, 0)) override;
    void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax,
                  btBroadphaseAabbCallback& callback) override;
    // The groups rayTest walks (all unless set): a shape cast whose callback takes only these
    // groups need not visit the others.
    void SetRayTestGroups(uint32_t groups) { rayTestGroups = groups; }
    // The same, over the proxies whose group shares a bit with `groups` only.
    void RayTest(const btVector3& rayFrom, btBroadphaseRayCallback& rayCallback, uint32_t groups);
    void AabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback,
                  uint32_t groups);

    // Drops the pairs that came apart and adds those the moved proxies form.
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;

    btOverlappingPairCache* getOverlappingPairCache() override { return &pairs; }
    const btOverlappingPairCache* getOverlappingPairCache() const override { return &pairs; }
    void getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const override;
    void printStats() override {}

private:
    struct Handle;
    struct Tree {
        btDbvt Nodes;                // resting proxies
        std::vector<Handle*> Moving; // moved since the last search
        uint32_t Masks = 0;          // of the moving proxies, at this search
    };
    // At every search, one leaf of every this many (and one more) of each tree is put back.
    static constexpr int RefreshShare = 16;

    static int TreeOf(int group);
    // Trees by bit (the shared one at bit GroupTrees), for walks over the few in use in tree order.
    static uint64_t Bit(int tree) { return uint64_t(1) << tree; }
    static uint64_t TreesOf(uint32_t groups) { return uint64_t(groups) | Bit(GroupTrees); }
    template <class F> static void ForEachTree(uint64_t trees, F&& f) {
        for (; trees; trees &= trees - 1)
            f(__builtin_ctzll(trees));
    }
    void NoteRoot(int tree) {
        if (trees[static_cast<size_t>(tree)].Nodes.m_root)
            rooted |= Bit(tree);
        else
            rooted &= ~Bit(tree);
    }
    static bool TreeMatters(int tree, uint32_t groups) {
        return tree == GroupTrees || ((groups >> tree) & 1u);
    }
    void Move(Handle& h);
    void Rest(Handle& h);
    void Unlist(Handle& h);
    void FindPairs(Handle& h);
    void SortMoving(Tree& tree);
    void Sweep(Tree& a, Tree& b);
    template <class F> void ForEachMoving(uint32_t groups, F&& f);
    // Every proxy of the groups whose bounds `meets` (lo, hi) accepts goes to `visit`: the moving
    // ones, then the resting ones tree by tree.
    template <class Meets, class Visit> void Query(uint32_t groups, Meets&& meets, Visit&& visit);

    btHashedOverlappingPairCache pairs;
    std::array<Tree, GroupTrees + 1> trees;
    std::array<bool, GroupTrees + 1> sorted{}; // the tree's moving list is in order along x
    std::array<int, GroupTrees + 1> filled{};  // the trees holding resting proxies, at this search
    int filledCount = 0;
    uint64_t moving = 0; // the trees whose moving list is not empty
    uint64_t rooted = 0; // the trees holding resting proxies
    btAlignedObjectArray<const btDbvtNode*> rayStack;
    std::vector<const btDbvtNode*> pairStack, queryStack; // for the tree walks, kept for their capacity
    int nextId = 0;
    uint32_t rayTestGroups = ~0u;
};

} // namespace Engine::PhysicsDetail
