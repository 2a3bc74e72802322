/*
 * Parses a file of object trees once and then builds copies of it in a world as often as asked.
 * Parsing rejects a file of the wrong shape; problems met while building are logged and the build
 * goes on. A build first creates the objects and components, collecting ids and field values, and
 * then reads the fields, so a reference may point to something later in the file. Each instance of
 * a template gets a nested builder with its own ids. Prepared forms are cached in the asset and
 * point into its parsed tree.
 */
#include "engine/assets/ObjectTreeAsset.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/FieldCodec.h"
#include "engine/log/Log.h"
#include "engine/object/Transform.h"
#include "engine/storage/JsonParse.h"
#include "engine/storage/JsonTree.h"
#include "engine/world/World.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <unordered_map>

namespace Engine {

using json = JsonValue;

namespace {

// Building recurses once per level of children, and so do the world's walks over the built tree.
constexpr int MaxObjectDepth = 100;

// N counts the terminating zero: for "name" N is 5, so the key must have 4 characters. The length
// is compared first, so memcmp does not read past a shorter key and "names" does not match "name".
template <size_t N> bool Is(std::string_view key, const char (&word)[N]) {
    return key.size() == N - 1 && std::memcmp(key.data(), word, N - 1) == 0;
}

// The members of one object of the file that the loader knows, found in one walk over it.
struct ObjectMembers {
    // A member that the file does not give stays a default value, which tests false. The checks
    // and the builder rely on that test to tell a missing member from a given one.
    json Name, Id, Active, Layer, Tag, Position, Rotation, Scale, Components, Children, Template, Overrides;
    // The first member the loader does not know, if any.
    std::string_view Unknown;
    // A flag of its own, because the unknown key may itself be empty: {"": 1} leaves Unknown empty
    // but is still an error.
    bool HasUnknown = false;

    explicit ObjectMembers(const json& o) {
        if (!o.is_object())
            return;
        for (auto it = o.begin(); it != o.end(); ++it) {
            const std::string_view key = it.key();
            const json value = it.value();
            if (Is(key, "name"))
                Name = value;
            else if (Is(key, "id"))
                Id = value;
            else if (Is(key, "active"))
                Active = value;
            else if (Is(key, "layer"))
                Layer = value;
            else if (Is(key, "tag"))
                Tag = value;
            else if (Is(key, "position"))
                Position = value;
            else if (Is(key, "rotation"))
                Rotation = value;
            else if (Is(key, "scale"))
                Scale = value;
            else if (Is(key, "components"))
                Components = value;
            else if (Is(key, "children"))
                Children = value;
            else if (Is(key, "template"))
                Template = value;
            else if (Is(key, "overrides"))
                Overrides = value;
            else if (!HasUnknown) {
                Unknown = key;
                HasUnknown = true;
            }
        }
    }
};

// The same for one component of an object.
struct ComponentMembers {
    json Type, Id, Enabled, Fields;
    std::string_view Unknown;
    bool HasUnknown = false;

    explicit ComponentMembers(const json& c) {
        if (!c.is_object())
            return;
        for (auto it = c.begin(); it != c.end(); ++it) {
            const std::string_view key = it.key();
            const json value = it.value();
            if (Is(key, "type"))
                Type = value;
            else if (Is(key, "id"))
                Id = value;
            else if (Is(key, "enabled"))
                Enabled = value;
            else if (Is(key, "fields"))
                Fields = value;
            else if (!HasUnknown) {
                Unknown = key;
                HasUnknown = true;
            }
        }
    }
};

// A missing name and one that is not a string both give the fallback; an empty string is a string
// and is kept. The result is a view into the parsed text or the fallback, so copy it if it must
// outlive them.
std::string_view NameOr(const json& name, std::string_view fallback) {
    return name && name.is_string() ? name.str() : fallback;
}

// What building needs of one object of the file, worked out when it is first built: the members
// it gives, its path and the classes and fields of its components. The file's text does not change
// and registered classes stay, so this holds for every later build; a class that was not found is
// looked for again the next time.
struct PreparedComponent {
    explicit PreparedComponent(const json& c) : Members(c) {}
    ComponentMembers Members;
    std::string Type;
    std::string Where;
    // Null until the class is found. BuildObject sets it together with Plan, so once it is set the
    // plan is not worked out again.
    const TypeRegistry::Entry* Entry = nullptr;
    std::vector<const FieldInfo*> Plan;
};

struct PreparedObject {
    // The path comes from the first build and is reused later, which works because an object's
    // place in its file gives the same parent path each time. With the parent path "Boss" and the
    // name "Head", Path is "Boss/Head" and Where is "object 'Boss/Head'". For an instance only
    // Members is filled in, so the other members must not be used for one.
    PreparedObject(const json& o, const std::string& parentPath) : Members(o) {
        if (Members.Template)
            return; // an instance is built from its template, found by name each time
        Name = NameOr(Members.Name, "GameObject");
        Path = parentPath.empty() ? Name : parentPath + "/" + Name;
        Where = "object '" + Path + "'";
        if (Members.Components) {
            Components.reserve(Members.Components.size());
            for (const json c : Members.Components) {
                PreparedComponent& component = Components.emplace_back(c);
                component.Type = component.Members.Type.str();
                component.Where = Where + ", component " + component.Type;
            }
        }
    }
    ObjectMembers Members;
    std::string Name;
    std::string Path;
    std::string Where;
    // Filled in the constructor and not resized afterwards: during a build, pending fields hold
    // pointers to the plans inside these elements.
    std::vector<PreparedComponent> Components;
};

} // namespace

// Root owns the parsed data; ObjectList and the values inside Prepared refer to it, so the tree
// must stay unchanged for as long as the asset is used.
struct ObjectTreeAsset::Impl {
    JsonTree Root;
    json ObjectList;
    const json& Objects() const { return ObjectList; }
    // By the object's place in Root.
    std::unordered_map<const void*, std::unique_ptr<PreparedObject>> Prepared;
};

ObjectTreeAsset::ObjectTreeAsset() : impl(std::make_unique<Impl>()) {}
// Defined here because destroying the pointer to Impl needs the complete type.
ObjectTreeAsset::~ObjectTreeAsset() = default;

namespace {

// An object that stands for a copy of a template: it names the template and may change fields of
// the copy's components; the copy's own objects and components come from the template alone.
bool CheckInstance(const json& o, const std::string& path, std::string& error) {
    if (!o.find("template").is_string()) {
        error = "object '" + path + "', member 'template': expected the name of an object template";
        return false;
    }
    // Both are refused even when empty, since the test is whether the member is there, not what it
    // holds.
    for (const char* own : {"components", "children"})
        if (o.contains(own)) {
            error = "object '" + path + "': an instance of a template takes no '" + own +
                    "' (change its fields through 'overrides')";
            return false;
        }
    const json overrides = o.find("overrides");
    if (!overrides)
        return true;
    if (!overrides.is_array()) {
        error = "object '" + path + "', member 'overrides': expected an array";
        return false;
    }
    size_t i = 0;
    for (auto at = overrides.begin(); at != overrides.end(); ++at, ++i) {
        const json v = *at;
        const std::string where = "object '" + path + "', overrides[" + std::to_string(i) + "]";
        // The object test comes first, so the lookups after it run on an object. {"component":
        // "Light", "fields": {}} passes and means the instance's root; leaving out "fields", or
        // giving a number as "path", fails.
        if (!v.is_object() || !v.contains("component") || !v.find("component").is_string() || !v.contains("fields") ||
            !v.find("fields").is_object() || (v.contains("path") && !v.find("path").is_string())) {
            error = where + R"(: expected {"path": "Child/Path", "component": "Type", "fields": {...}} )"
                            "(the path is optional and names the instance's root when left out)";
            return false;
        }
        // An extra member is an error, so a misspelt "paths" is reported instead of the override
        // silently going to the instance's root.
        for (auto it = v.begin(); it != v.end(); ++it)
            if (it.key() != "path" && it.key() != "component" && it.key() != "fields") {
                error = where + ": unknown member '" + std::string(it.key()) + "'";
                return false;
            }
    }
    return true;
}

// Shape checks that do not need the registered classes: every problem names the object path.
bool CheckObject(const json& o, const std::string& path, int depth, std::string& error) {
    if (depth > MaxObjectDepth) {
        error =
            "object '" + path + "': children nest deeper than " + std::to_string(MaxObjectDepth) + " levels";
        return false;
    }
    if (!o.is_object()) {
        error = "object '" + path + "': expected a JSON object";
        return false;
    }
    const ObjectMembers m(o);
    if (m.HasUnknown) {
        error = "object '" + path + "': unknown member '" + std::string(m.Unknown) + "'";
        return false;
    }
    if (m.Name && !m.Name.is_string()) {
        error = "object '" + path + "', member 'name': expected a string";
        return false;
    }
    // The whole object is handed over because the instance rules also look at members that an
    // ordinary object may have.
    if (m.Template && !CheckInstance(o, path, error))
        return false;
    if (m.Overrides && !m.Template) {
        error = "object '" + path + "': 'overrides' belong to an instance of a template";
        return false;
    }
    if (m.Components) {
        if (!m.Components.is_array()) {
            error = "object '" + path + "', member 'components': expected an array";
            return false;
        }
        for (const json c : m.Components) {
            // An array element that is no object gives no members, so it fails the type test below
            // and needs no check of its own. The type is tested before the rest because the later
            // messages print it.
            const ComponentMembers cm(c);
            if (!cm.Type || !cm.Type.is_string()) {
                error = "object '" + path + "': every component needs a \"type\" string";
                return false;
            }
            if (cm.HasUnknown) {
                error = "object '" + path + "', component " + std::string(cm.Type.str()) + ": unknown member '" +
                        std::string(cm.Unknown) + "'";
                return false;
            }
            if (cm.Fields && !cm.Fields.is_object()) {
                error = "object '" + path + "', component " + std::string(cm.Type.str()) +
                        ", member 'fields': expected an object";
                return false;
            }
        }
    }
    if (m.Children) {
        if (!m.Children.is_array()) {
            error = "object '" + path + "', member 'children': expected an array";
            return false;
        }
        std::string childPath;
        for (const json child : m.Children) {
            // An unnamed child shows as "?" in these messages, as in "Boss/?", although building
            // will call it "GameObject". A child that is not an object gets the same placeholder,
            // and the recursive call then rejects it.
            const json name = child.is_object() ? child.find("name") : json();
            childPath = path;
            childPath += '/';
            childPath += NameOr(name, "?");
            if (!CheckObject(child, childPath, depth + 1, error))
                return false;
        }
    }
    return true;
}

// One component's field values, kept until the whole file is built. The pointers to the plan and
// the path lead into the asset's prepared objects, which stay in the cache, so they hold for the
// length of the build. Without a plan, ApplyFields has the fields looked up by name.
struct PendingFields {
    Component* Target;
    const TypeRegistry::Entry* Type;
    json Fields;
    // The fields that the members name, when found beforehand.
    const std::vector<const FieldInfo*>* Plan;
    // The object's path, held by its prepared form or, for an override, here.
    const std::string* PreparedPath;
    std::string OwnPath;
    const std::string& ObjectPath() const { return PreparedPath ? *PreparedPath : OwnPath; }
};

} // namespace

// The builder reads the parsed text of the templates that a file holds instances of.
struct ObjectTreeAssetAccess {
    static const json& Objects(const ObjectTreeAsset& asset) { return asset.impl->Objects(); }
    // Finds or makes the prepared form of `o`, which must belong to `asset`. BuildObject keeps the
    // reference while its children add entries to the map; the form is allocated on its own, so it
    // does not move when the map grows. This writes to the cache although the asset is const, so
    // two threads must not build the same asset at once.
    static PreparedObject& Prepare(const ObjectTreeAsset& asset, const json& o, const std::string& parentPath) {
        std::unique_ptr<PreparedObject>& slot = asset.impl->Prepared[o.Identity()];
        if (!slot)
            slot = std::make_unique<PreparedObject>(o, parentPath);
        return *slot;
    }
};

namespace {

// The state of building one file. Ids, roots and pending fields belong to that file alone, so id 1
// in a template and id 1 in the file that uses it do not clash. The order is fixed: build each
// root, add it to `roots`, then call ApplyFields. The last entry of `chain` must be the asset
// whose objects are being built.
struct Builder {
    World& world;
    const std::string& file;
    std::map<int64_t, Handle<Object>> ids;
    std::vector<PendingFields> pending;
    // Handles rather than pointers: FindPath and Build skip a root whose handle no longer gives an
    // object.
    std::vector<Handle<GameObject>> roots;
    // The templates whose copies are being built around this file, outermost first.
    std::vector<const ObjectTreeAsset*> chain;

    void Report(const std::string& where, const std::string& message) {
        Log::Error(file + ": " + where + ": " + message);
    }

    void Id(const json& id, Object& target, const std::string& where) {
        if (!id)
            return;
        // Ids are signed: read as one, 18446744073709551615 would be taken for -1.
        if (!id.is_number_integer() || (id.is_number_unsigned() && id.get<uint64_t>() > uint64_t(INT64_MAX))) {
            Report(where, "member 'id' must be an integer from " + std::to_string(INT64_MIN) + " to " +
                              std::to_string(INT64_MAX));
            return;
        }
        const int64_t value = id.get<int64_t>();
        // Objects and components share one set of ids. emplace keeps the entry already there, so
        // if an object and its component both say 7, the object, registered first, stays the
        // target of 7 and the component is reported.
        if (!ids.emplace(value, Handle<Object>(&target)).second)
            Report(where, "the id " + std::to_string(value) + " is used twice in this file");
    }

    // `out` keeps its value when the member is missing or cannot be read, so the caller must put
    // the default there first.
    template <class T> void Value(const json& value, const char* member, T& out, const std::string& where) {
        if (!value)
            return;
        // Two references: the message's parts are looked up only for a message.
        struct Site {
            const std::string& Where;
            const char* Member;
        } site{where, member};
        FieldReadContext ctx;
        ctx.OnError = [this, &site](const std::string&, const std::string& message) {
            Report(site.Where + ", member '" + site.Member + "'", message);
        };
        ReadFieldValue(value, *FieldTypeOf<T>(), &out, ctx, member);
    }

    // A parent takes precedence: the scene is used only for an object without one. With neither,
    // the world is called with a null parent.
    GameObject& CreateEmpty(const std::string& name, Scene* scene, Transform* parent) {
        return parent || !scene ? world.CreateGameObject(name, parent) : world.CreateGameObject(name, *scene);
    }

    // The object's own placement and flags, each only where the file gives it.
    void ApplyObjectMembers(const ObjectMembers& m, GameObject& go, const std::string& where) {
        // For a missing member the setter is not called, so the instance keeps what its template
        // set. BuildObject differs here: it starts from defaults and sets the flags each time.
        if (m.Active) {
            bool active = true;
            Value(m.Active, "active", active, where);
            go.SetActive(active);
        }
        if (m.Layer) {
            int layer = 0;
            Value(m.Layer, "layer", layer, where);
            // A layer of 32 is reported and the object keeps the layer it had.
            if (layer < 0 || layer > 31)
                Report(where + ", member 'layer'", "expected a layer from 0 to 31");
            else
                go.SetLayer(layer);
        }
        if (m.Tag) {
            std::string tag;
            Value(m.Tag, "tag", tag, where);
            go.SetTag(std::move(tag));
        }
        Transform& t = go.GetTransform();
        // Starting from the current placement lets each member be given alone: with only
        // "position" in the file, the template's rotation and scale are written back as they were.
        Vector3 position = t.LocalPosition(), scale = t.LocalScale();
        Quaternion rotation = t.LocalRotation();
        Value(m.Position, "position", position, where);
        Value(m.Rotation, "rotation", rotation, where);
        Value(m.Scale, "scale", scale, where);
        t.SetLocalPosition(position);
        t.SetLocalRotation(rotation);
        t.SetLocalScale(scale);
    }

    // A fresh copy of a template where the file has an instance of it: built with the template's
    // own references, then given the instance's name, placement and flags, and the overrides' fields
    // (read with this file's ids, after the whole file is built). A broken instance leaves an empty
    // object of its name, so that the file's other references still find something.
    GameObject& BuildInstance(const ObjectMembers& m, Scene* scene, Transform* parent, const std::string& parentPath) {
        const std::string_view unnamed = "GameObject";
        const std::string_view templateName = m.Template.str();
        // A world without an asset database is treated like one without the template: the problem
        // is reported and an empty object takes its place.
        const ObjectTreeAsset* asset = world.Assets() ? world.Assets()->FindTemplate(templateName) : nullptr;
        const json root = asset ? ObjectTreeAssetAccess::Objects(*asset) : json();
        // The instance's own name comes first, then that of the template's single root, then
        // "GameObject". An unnamed instance of a template whose root is "Crate" is thus called
        // "Crate".
        const std::string name(m.Name ? NameOr(m.Name, unnamed)
                                      : (root && root.size() == 1 ? NameOr((*root.begin()).find("name"), unnamed)
                                                                  : unnamed));
        std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        std::string where = "object '" + path + "'";
        std::string problem;
        const std::string quoted = "[" + std::string(templateName) + "]";
        if (!asset)
            problem = "there is no object template named " + quoted;
        else if (root.size() != 1)
            problem = "the template " + quoted + " has " + std::to_string(root.size()) +
                      " root objects; an instance needs exactly one";
        else if (std::find(chain.begin(), chain.end(), asset) != chain.end())
            problem = "the template " + quoted + " is already being built here: does " + quoted +
                      " contain an instance of itself?";
        // The chain test above is what ends a cycle: if A holds an instance of B and B one of A,
        // the chain is {A, B} when the inner A is reached, and building stops there. Without it
        // the recursion would not end.
        if (!problem.empty()) {
            Report(where + ", member 'template'", problem);
            GameObject& empty = CreateEmpty(name, scene, parent);
            ApplyObjectMembers(m, empty, where);
            Id(m.Id, empty, where);
            return empty;
        }

        // The new builder shares only the world and a copy of the chain. The template's paths
        // start from its own root, so the parent path passed below is empty.
        Builder inner{world, asset->File(), {}, {}, {}, chain};
        inner.chain.push_back(asset);
        GameObject& go = inner.BuildObject(*root.begin(), scene, parent, "");
        inner.roots.push_back(&go);
        // This must come before SetName: paths in the template's fields use the root's name as the
        // template spells it, so "Crate/Lid" would no longer be found once the root is called
        // "Crate 2". It also puts the template's values in place before the overrides, which wait
        // in the outer builder and therefore win.
        inner.ApplyFields(world.Assets());
        go.SetName(name);
        ApplyObjectMembers(m, go, where);
        // Registered with the outer file's ids, so that file can refer to the instance as a whole;
        // ids inside the template stay unknown to it.
        Id(m.Id, go, where);

        if (m.Overrides) {
            size_t i = 0;
            for (auto it = m.Overrides.begin(); it != m.Overrides.end(); ++it, ++i)
                Override(*it, go, path, where + ", overrides[" + std::to_string(i) + "]");
        }
        return go;
    }

    // Finds the component an override means and queues its fields with the outer file's. An
    // override that finds no target is reported and dropped, and the others still apply.
    void Override(const json& v, GameObject& root, const std::string& rootPath, const std::string& where) {
        const json pathValue = v.find("path");
        const std::string relative = pathValue ? std::string(pathValue.str()) : std::string();
        GameObject* target = &root;
        // The path starts below the instance's root, so the root's name is not part of it, and an
        // empty path means the root itself. For "Body/Arm" the steps are characters 0 to 4 and 5
        // to 8; start then becomes 9, past the size of 8, and the loop ends. Among children of
        // equal name the first is taken.
        for (size_t start = 0; target && !relative.empty() && start <= relative.size();) {
            size_t end = std::min(relative.find('/', start), relative.size());
            std::string_view step(relative.data() + start, end - start);
            GameObject* next = nullptr;
            for (size_t c = 0; c < target->ChildObjectCount() && !next; ++c)
                if (target->ChildObject(c).Name() == step)
                    next = &target->ChildObject(c);
            target = next;
            start = end + 1;
        }
        if (!target) {
            Report(where + ", member 'path'", "no object has the path '" + relative + "' in the template");
            return;
        }
        const std::string type(v.find("component").str());
        const TypeRegistry::Entry* entry = TypeRegistry::Global().Find(type);
        if (!entry || entry->Kind != TypeRegistry::Category::Component) {
            Report(where + ", member 'component'", "there is no component class named [" + type + "]");
            return;
        }
        const std::string targetPath = relative.empty() ? rootPath : rootPath + "/" + relative;
        // If the object has several matching components, the first one gets the fields.
        for (const auto& component : target->Components())
            if (entry->IsInstance(component.get())) {
                // No prepared form knows this path or these fields, so both pointers are null and
                // the entry carries its own copy of the path.
                pending.push_back({component.get(), entry, v.find("fields"), nullptr, nullptr, targetPath});
                return;
            }
        Report(where + ", member 'component'", "the object '" + targetPath + "' has no " + type);
    }

    // Creates one object with its components and children, depth first. Component fields are only
    // queued here, so nothing may rely on them until ApplyFields has run.
    GameObject& BuildObject(const json& o, Scene* scene, Transform* parent, const std::string& parentPath) {
        PreparedObject& prepared = ObjectTreeAssetAccess::Prepare(*chain.back(), o, parentPath);
        const ObjectMembers& m = prepared.Members;
        // This comes before any use of the prepared path or components, which are empty for an
        // instance.
        if (m.Template)
            return BuildInstance(m, scene, parent, parentPath);
        const std::string& path = prepared.Path;
        const std::string& where = prepared.Where;
        bool active = true;
        Value(m.Active, "active", active, where);
        GameObject& go = parent || !scene ? world.CreateGameObject(prepared.Name, parent)
                                          : world.CreateGameObject(prepared.Name, *scene);
        // Flags, tag and placement are set before components are attached, so anything that runs
        // on attachment already finds them in place.
        go.SetActive(active);
        int layer = 0;
        Value(m.Layer, "layer", layer, where);
        if (layer < 0 || layer > 31)
            Report(where + ", member 'layer'", "expected a layer from 0 to 31");
        else
            go.SetLayer(layer);
        std::string tag;
        Value(m.Tag, "tag", tag, where);
        go.SetTag(std::move(tag));
        Transform& t = go.GetTransform();
        Vector3 position = t.LocalPosition(), scale = t.LocalScale();
        Quaternion rotation = t.LocalRotation();
        Value(m.Position, "position", position, where);
        Value(m.Rotation, "rotation", rotation, where);
        Value(m.Scale, "scale", scale, where);
        t.SetLocalPosition(position);
        t.SetLocalRotation(rotation);
        t.SetLocalScale(scale);
        Id(m.Id, go, where);

        for (PreparedComponent& pc : prepared.Components) {
            const ComponentMembers& cm = pc.Members;
            const std::string& type = pc.Type;
            const std::string& cwhere = pc.Where;
            const TypeRegistry::Entry* entry = pc.Entry;
            // The lookup runs on the first build that finds the class, and later builds reuse the
            // entry and plan. An unknown class costs only this component: the object, its other
            // components and its children are still built.
            if (!entry) {
                entry = TypeRegistry::Global().Find(type);
                if (!entry || entry->Kind != TypeRegistry::Category::Component) {
                    Report(cwhere, "there is no component class named [" + type + "]");
                    continue;
                }
                pc.Entry = entry;
                if (cm.Fields)
                    pc.Plan = PlanRecord(cm.Fields, *entry->Fields);
            }
            if (!entry->CreateComponent) {
                Report(cwhere, "[" + type + "] is abstract and cannot be placed on an object");
                continue;
            }
            Component& component = go.AttachComponent(entry->CreateComponent());
            if (cm.Enabled) {
                bool enabled = true;
                Value(cm.Enabled, "enabled", enabled, cwhere);
                // Only a Behaviour can be switched off. For other components the value is still
                // checked, but has no effect.
                if (auto* b = dynamic_cast<Behaviour*>(&component))
                    b->SetEnabled(enabled);
            }
            Id(cm.Id, component, cwhere);
            // Queued instead of read, because a field may name an id or path that is not built
            // yet. A component without "fields" keeps the values it was created with.
            if (cm.Fields)
                pending.push_back({&component, entry, cm.Fields, &pc.Plan, &path, {}});
        }
        if (m.Children)
            for (const json child : m.Children)
                BuildObject(child, nullptr, &t, path);
        return go;
    }

    // An object path as the file spells it ("Boss/Head", from one of the file's roots), walked
    // by name: a step that two siblings share names no single object.
    GameObject* FindPath(const std::string& path, std::string& problem) const {
        GameObject* found = nullptr;
        size_t start = 0;
        while (start <= path.size()) {
            size_t end = std::min(path.find('/', start), path.size());
            std::string_view step(path.data() + start, end - start);
            GameObject* next = nullptr;
            int matches = 0;
            auto consider = [&](GameObject& candidate) {
                // Every match is counted but only the first is kept. With two roots called "Boss",
                // "Boss/Head" fails at its first step, and the message names "Boss" as the
                // ambiguous part.
                if (candidate.Name() == step && matches++ == 0)
                    next = &candidate;
            };
            if (!found) {
                for (const Handle<GameObject>& root : roots)
                    if (GameObject* r = root.Get())
                        consider(*r);
            } else {
                for (size_t i = 0; i < found->ChildObjectCount(); ++i)
                    consider(found->ChildObject(i));
            }
            if (matches > 1) {
                problem = "more than one object has the path '" + path.substr(0, end) + "' in this file";
                return nullptr;
            }
            if (!next) {
                problem = "no object has the path '" + path + "' in this file";
                return nullptr;
            }
            found = next;
            start = end + 1;
        }
        return found;
    }

    // Reads the queued fields in the order they were queued, so when two overrides set the same
    // field of one component the later one stands. It needs the ids and `roots` to be complete, or
    // references to later objects would not resolve.
    void ApplyFields(AssetDatabase* assets) {
        if (pending.empty())
            return;
        // One context serves all entries. The error callback reads the object and component
        // through this pointer, so it must be set before each read.
        const PendingFields* current = nullptr;
        FieldReadContext ctx;
        ctx.Assets = assets;
        ctx.ResolveId = [this](int64_t id) -> Object* {
            auto it = ids.find(id);
            return it == ids.end() ? nullptr : it->second.Get();
        };
        ctx.ResolvePath = [this](const std::string& path, std::string& problem) { return FindPath(path, problem); };
        ctx.OnError = [this, &current](const std::string& field, const std::string& message) {
            Report("object '" + current->ObjectPath() + "', component " + current->Type->Name + ", field '" + field +
                       "'",
                   message);
        };
        static const std::string top;
        for (const PendingFields& p : pending) {
            if (p.Target->IsDestroyed())
                continue;
            current = &p;
            // ReadRecord takes an untyped address. In a class with several bases the Component
            // pointer need not be the record's address, so the entry's own conversion supplies it.
            void* record = p.Type->AsComponentRecord(p.Target);
            if (p.Plan)
                ReadRecord(p.Fields, *p.Type->Fields, *p.Plan, record, ctx, top);
            else
                ReadRecord(p.Fields, *p.Type->Fields, record, ctx, top);
        }
    }
};

} // namespace

// Returns null, with `error` naming the file, at the first problem found. The building code relies
// on these checks: it takes component types and override members as strings without testing them
// again.
std::unique_ptr<ObjectTreeAsset> ObjectTreeAsset::Parse(std::string_view text, std::string file, std::string& error) {
    auto asset = std::unique_ptr<ObjectTreeAsset>(new ObjectTreeAsset());
    // Read in place: the values found below point into the asset's tree.
    JsonTree& tree = asset->impl->Root;
    std::string problem;
    if (!ParseJson(text, tree, problem)) {
        error = file + ": not valid JSON: " + problem;
        return nullptr;
    }
    const json root = tree.Root();
    const json objects = root.find("objects");
    if (!root.is_object() || !objects || !objects.is_array()) {
        error = file + ": expected an object with an \"objects\" array";
        return nullptr;
    }
    // Only "objects" may stand at the top level, so a misspelt member is reported, not ignored.
    for (auto it = root.begin(); it != root.end(); ++it)
        if (it.key() != "objects") {
            error = file + ": unknown member '" + std::string(it.key()) + "'";
            return nullptr;
        }
    for (const json o : objects) {
        const json name = o.is_object() ? o.find("name") : json();
        std::string problem;
        if (!CheckObject(o, std::string(name && name.is_string() ? name.str() : "?"), 1, problem)) {
            error = file + ": " + problem;
            return nullptr;
        }
    }
    asset->impl->ObjectList = objects;
    asset->impl->Prepared.reserve(64);
    // Moved only now, because the messages above still need the name.
    asset->file = std::move(file);
    // The asset's name is the file name without directory and last extension:
    // "enemies/Boss.v2.json" gives "Boss.v2". The directory goes first, so the dot in "a.b/Boss"
    // is not mistaken for the start of an extension.
    std::string stem = asset->file;
    if (auto slash = stem.find_last_of('/'); slash != std::string::npos)
        stem = stem.substr(slash + 1);
    if (auto dot = stem.rfind('.'); dot != std::string::npos)
        stem = stem.substr(0, dot);
    asset->name = stem;
    return asset;
}

size_t ObjectTreeAsset::RootCount() const { return impl->Objects().size(); }

std::vector<GameObject*> ObjectTreeAsset::Build(World& world, Scene* scene, Transform* parent) const {
    // The chain starts with this asset, so a template that contains an instance of itself is
    // caught at the first repeat.
    Builder b{world, file, {}, {}, {}, {this}};
    for (const json o : impl->Objects())
        b.roots.push_back(&b.BuildObject(o, scene, parent, ""));
    // Runs after the loop over the roots, so fields under one root can refer to objects under
    // another.
    b.ApplyFields(world.Assets());
    std::vector<GameObject*> out;
    // Roots that no longer exist are left out, so the result can be shorter than RootCount.
    for (auto& h : b.roots)
        if (GameObject* go = h.Get())
            out.push_back(go);
    return out;
}

} // namespace Engine
