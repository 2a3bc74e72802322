/*
 * Renders live objects as JSON text, using the type registry to find each component's declared
 * fields and the field codec to write them. DumpObject recurses through the children;
 * ComponentFieldJson picks a single field. Both write references through PathContext, so they show
 * up as paths.
 */
#include "engine/assets/Dump.h"

#include "engine/assets/FieldCodec.h"
#include "engine/math/Math.h"
#include "engine/object/Transform.h"

namespace Engine {

using json = nlohmann::ordered_json;

namespace {

FieldWriteContext PathContext() {
    FieldWriteContext ctx;
    // An object gives its path, such as "Boss/Head"; a component adds its class after a colon,
    // "Boss/Head:ParticleSystem".
    ctx.DescribeObject = [](Object* target) -> json {
        if (auto* go = dynamic_cast<GameObject*>(target))
            return go->Path();
        if (auto* c = dynamic_cast<Component*>(target))
            return c->GetGameObject().Path() + ":" + c->TypeName();
        return nullptr;
    };
    return ctx;
}

json ObjectJson(const GameObject& go) {
    json o;
    o["name"] = go.Name();
    o["active"] = go.ActiveSelf();
    o["layer"] = go.Layer();
    const Transform& t = go.GetTransform();
    Vector3 p = t.LocalPosition(), e = t.LocalEulerAngles(), s = t.LocalScale();
    o["position"] = {p.x, p.y, p.z};
    o["rotation"] = {e.x, e.y, e.z};
    o["scale"] = {s.x, s.y, s.z};
    json components = json::array();
    for (auto& c : go.Components()) {
        // The transform's values already stand on the object itself as position, rotation and
        // scale.
        if (dynamic_cast<const Transform*>(c.get()))
            continue;
        json cj;
        cj["type"] = c->TypeName();
        const Component& component = *c;
        // typeid on a reference gives the component's actual class, not the base. A class that is
        // not registered is still listed by its type, just without "fields".
        if (const auto* entry = TypeRegistry::Global().Find(std::type_index(typeid(component))))
            cj["fields"] = WriteRecord(*entry->Fields, entry->AsComponentRecord(c.get()), PathContext());
        components.push_back(cj);
    }
    o["components"] = components;
    json children = json::array();
    for (size_t i = 0; i < go.ChildObjectCount(); ++i)
        children.push_back(ObjectJson(go.ChildObject(i)));
    o["children"] = children;
    return o;
}

} // namespace

std::optional<std::string> ComponentFieldJson(const Component& component, std::string_view field) {
    const auto* entry = TypeRegistry::Global().Find(std::type_index(typeid(component)));
    if (!entry)
        return std::nullopt;
    const FieldInfo* info = entry->Fields->Find(field);
    if (!info)
        return std::nullopt;
    // The accessor wants a mutable pointer; the record is only read here.
    void* record = entry->AsComponentRecord(const_cast<Component*>(&component));
    return WriteFieldValue(*info->Type, info->Access(record), PathContext()).dump();
}

std::string DumpObject(const GameObject& object) { return ObjectJson(object).dump(2); }

} // namespace Engine
