/*
 * Places an object at the weighted average of its sources, with an offset held in the frame of the
 * source it belongs to. LateUpdate runs Apply, which first has StillPlaced compare the inputs with
 * those recorded at the last run and skips the work when nothing changed at full weight. That
 * record also carries the resolved source pointers from StillPlaced to the blend.
 */
#include "engine/physics/ParentConstraint.h"

#include "engine/math/Math.h"
#include "engine/object/Transform.h"

#include <cstring>
#include <stdexcept>
#include <string>

namespace Engine {

void ConstraintSource::Describe(RecordBuilder<ConstraintSource>& t) {
    t.Field("SourceTransform", &ConstraintSource::SourceTransform)
        .Field("Weight", &ConstraintSource::Weight)
        .Field("TranslationOffset", &ConstraintSource::TranslationOffset)
        .Field("RotationOffset", &ConstraintSource::RotationOffset);
}

const ConstraintSource& ParentConstraint::GetSource(int index) const {
    if (index < 0 || index >= SourceCount())
        throw std::out_of_range("[ParentConstraint] source index " + std::to_string(index) + " outside 0.." +
                                std::to_string(SourceCount() - 1));
    return Sources[static_cast<size_t>(index)];
}

int ParentConstraint::AddSource(const ConstraintSource& source) {
    Sources.push_back(source);
    return SourceCount() - 1;
}

// The inverse of what Apply computes: a lone live source at full weight then leaves the object
// where it stands. Sources that don't resolve keep their old offsets.
void ParentConstraint::SetOffsetsFromCurrentPlacement() {
    const Transform& self = GetTransform();
    for (ConstraintSource& s : Sources) {
        const Transform* source = s.SourceTransform.Get();
        if (!source)
            continue;
        s.TranslationOffset = source->InverseTransformPoint(self.Position());
        s.RotationOffset = Math::EulerAngles(Math::Inverse(source->Rotation()) * self.Rotation());
    }
}

namespace {

using Math::SameBits;

} // namespace

// The loop runs to its end even once something differs, because it also refreshes Live, which
// Apply reads next. For the same reason Apply calls this before testing the weight.
bool ParentConstraint::StillPlaced() {
    bool same = placed && hierarchyAt == Transform::HierarchyChanges() && GetTransform().IsPlacedAsAt(placedAt);
    for (size_t i = 0; i < Sources.size(); ++i) {
        const ConstraintSource& s = Sources[i];
        Taken& t = taken[i];
        t.Live = s.SourceTransform.Get();
        same = same && s.SourceTransform.Id() == t.Source && (t.Live != nullptr) == t.WasLive &&
               SameBits(s.Weight, t.Weight) && SameBits(s.TranslationOffset, t.TranslationOffset) &&
               SameBits(s.RotationOffset, t.RotationOffset) && (!t.Live || t.Live->IsPlacedAsAt(sourcesReadAt));
    }
    return same;
}

void ParentConstraint::Apply() {
    // StillPlaced indexes this record by source, so the sizes must match before it runs.
    if (taken.size() != Sources.size()) {
        taken.assign(Sources.size(), Taken{});
        placed = false;
    }
    const float w = Math::Clamp01(Weight);
    // At full weight the placement depends only on the sources and the object's parents.
    if (StillPlaced() && w >= 1.0f)
        return;

    Vector3 position(0.0f);
    // A sum starting from zero, not from the identity, which would pull the result towards no
    // rotation.
    Quaternion rotation(0, 0, 0, 0);
    Quaternion reference(1, 0, 0, 0);
    bool hasReference = false;
    float total = 0;
    for (size_t i = 0; i < Sources.size(); ++i) {
        const ConstraintSource& s = Sources[i];
        Taken& t = taken[i];
        const Transform* source = t.Live;
        // Recorded for skipped sources too, so that a later change to them is noticed.
        t.Source = s.SourceTransform.Id();
        t.WasLive = source != nullptr;
        t.Weight = s.Weight;
        t.TranslationOffset = s.TranslationOffset;
        t.RotationOffset = s.RotationOffset;
        if (!source || !(s.Weight > 0))
            continue;
        // The Euler conversion is redone only when the offset's bits change.
        if (!t.Made || !SameBits(s.RotationOffset, t.MadeFrom)) {
            t.MadeFrom = s.RotationOffset;
            t.OffsetRotation = Math::Euler(s.RotationOffset);
            t.Made = true;
        }
        Quaternion r = source->Rotation() * t.OffsetRotation;
        // Quaternions blend on one hemisphere, or opposite signs of the same rotation cancel out.
        if (!hasReference) {
            reference = r;
            hasReference = true;
        } else if (Math::Dot(reference, r) < 0) {
            r = -r;
        }
        position += source->TransformPoint(s.TranslationOffset) * s.Weight;
        rotation += r * s.Weight;
        total += s.Weight;
    }
    // Without any positive weight the object stays where it is, and the next call computes again.
    placed = false;
    if (!(total > 0))
        return;
    // Dividing by 1 leaves every value as it is, bit for bit.
    if (total != 1.0f)
        position /= total;
    // Normalizing removes the weights' scale, so only the position is divided: x of 0 and 8
    // weighted 1 and 3 gives 24 / 4 = 6.
    rotation = Math::Normalize(rotation);
    Transform& self = GetTransform();
    // Starts from the current placement, so repeated calls keep closing in: at 0.5, a distance of
    // 8 becomes 4, then 2. Such a result is never marked as placed.
    if (w < 1.0f) {
        position = Math::Lerp(self.Position(), position, w);
        rotation = Math::Slerp(self.Rotation(), rotation, w);
    }
    // Taken before the write, while placedAt is taken after it, so the object's own move doesn't
    // count as a later change to itself.
    sourcesReadAt = Transform::PlacementChanges();
    self.SetPositionAndRotation(position, rotation);
    placed = w >= 1.0f;
    placedAt = Transform::PlacementChanges();
    hierarchyAt = Transform::HierarchyChanges();
}

void ParentConstraint::LateUpdate() {
    if (IsActive)
        Apply();
}

void ParentConstraint::Describe(RecordBuilder<ParentConstraint>& t) {
    t.Field("IsActive", &ParentConstraint::IsActive)
        .Field("Weight", &ParentConstraint::Weight)
        .Field("Sources", &ParentConstraint::Sources);
}

} // namespace Engine
