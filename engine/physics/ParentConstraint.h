// Makes an object follow source transforms as if it were their child, without being one: each step
// of the frame it takes the weighted placement of its sources (each with its own offsets) while the
// constraint is active. Used for pieces that hang on a bone but live elsewhere in the scene tree.
#pragma once

#include "engine/assets/Reflection.h"
#include "engine/math/Types.h"
#include "engine/object/Component.h"

#include <cstdint>
#include <vector>

namespace Engine {

struct ConstraintSource {
    Handle<Transform> SourceTransform;
    // Sources blend by weight; a source with weight 0 or a missing transform does not count.
    float Weight = 1.0f;
    // The object's position in the source's space (scaled with the source, as a child's would be).
    Vector3 TranslationOffset{0.0f};
    // The object's rotation relative to the source, Euler degrees.
    Vector3 RotationOffset{0.0f};

    static void Describe(RecordBuilder<ConstraintSource>& t);
};

class ParentConstraint : public Behaviour {
public:
    // Applies only while true (and the component is enabled).
    bool IsActive = true;
    // 0 leaves the object where it is, 1 puts it exactly where its sources say.
    float Weight = 1.0f;
    std::vector<ConstraintSource> Sources;

    int SourceCount() const { return static_cast<int>(Sources.size()); }
    // Throws std::out_of_range for an index outside 0 .. SourceCount() - 1.
    const ConstraintSource& GetSource(int index) const;
    // Returns the new source's index.
    int AddSource(const ConstraintSource& source);
    // Sets every source's offsets so that the object stays where it is now.
    void SetOffsetsFromCurrentPlacement();
    // Moves the object to where its sources put it now, whether or not the constraint is active.
    void Apply();

    // Before every other late update: the animators have posed the sources by then, and what reads
    // the object later in the frame (cameras, effects) sees it in place.
    int ExecutionOrder() const override { return -10000; }
    void LateUpdate() override;

    static void Describe(RecordBuilder<ParentConstraint>& t);

private:
    // Per source, what the last application took: the rotation made from its offset's Euler
    // degrees (made again only when those change) and the inputs of the placement it wrote.
    struct Taken {
        ObjectId Source;
        const Transform* Live = nullptr; // during an application: the source as found now
        bool WasLive = false;
        float Weight = 0;
        Vector3 TranslationOffset{0.0f};
        Vector3 RotationOffset{0.0f};
        // The rotation of the offset's Euler degrees `MadeFrom`, when `Made`.
        Vector3 MadeFrom{0.0f};
        Quaternion OffsetRotation{1, 0, 0, 0};
        bool Made = false;
    };
    // Whether a placement written at full weight still holds: same sources and offsets, nothing
    // moved up their chains since they were read, nothing moved up the object's own chain since it
    // was written, and no parent changed anywhere.
    bool StillPlaced();

    std::vector<Taken> taken;
    bool placed = false;
    uint64_t sourcesReadAt = 0, placedAt = 0, hierarchyAt = 0;
};

} // namespace Engine
