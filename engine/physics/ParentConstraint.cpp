#include "engine/physics/ParentConstraint.h"

#include "engine/math/Math.h"
#include "engine/object/Transform.h"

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

void ParentConstraint::Apply() {
    Vector3 position(0.0f);
    Quaternion rotation(0, 0, 0, 0);
    Quaternion reference(1, 0, 0, 0);
    bool hasReference = false;
    float total = 0;
    for (const ConstraintSource& s : Sources) {
        const Transform* source = s.SourceTransform.Get();
        if (!source || !(s.Weight > 0))
            continue;
        Quaternion r = source->Rotation() * Math::Euler(s.RotationOffset);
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
    if (!(total > 0))
        return;
    position /= total;
    rotation = Math::Normalize(rotation);
    Transform& self = GetTransform();
    const float w = Math::Clamp01(Weight);
    if (w < 1.0f) {
        position = Math::Lerp(self.Position(), position, w);
        rotation = Math::Slerp(self.Rotation(), rotation, w);
    }
    self.SetPositionAndRotation(position, rotation);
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
