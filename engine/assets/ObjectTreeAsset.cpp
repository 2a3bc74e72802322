#include "engine/assets/ObjectTreeAsset.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/FieldCodec.h"
#include "engine/log/Log.h"
#include "engine/object/Transform.h"
#include "engine/storage/JsonParse.h"
#include "engine/world/World.h"

#include <algorithm>
#include <map>

namespace Engine {

using json = nlohmann::ordered_json;

struct ObjectTreeAsset::Impl {
    json Root;
};

ObjectTreeAsset::ObjectTreeAsset() : impl(std::make_unique<Impl>()) {}
ObjectTreeAsset::~ObjectTreeAsset() = default;

namespace {

// Building recurses once per level of children, and so do the world's walks over the built tree.
constexpr int MaxObjectDepth = 100;

// An object that stands for a copy of a template: it names the template and may change fields of
// the copy's components; the copy's own objects and components come from the template alone.
bool CheckInstance(const json& o, const std::string& path, std::string& error) {
    if (!o["template"].is_string()) {
        error = "object '" + path + "', member 'template': expected the name of an object template";
        return false;
    }
    for (const char* own : {"components", "children"})
        if (o.contains(own)) {
            error = "object '" + path + "': an instance of a template takes no '" + own +
                    "' (change its fields through 'overrides')";
            return false;
        }
    if (!o.contains("overrides"))
        return true;
    if (!o["overrides"].is_array()) {
        error = "object '" + path + "', member 'overrides': expected an array";
        return false;
    }
    for (size_t i = 0; i < o["overrides"].size(); ++i) {
        const json& v = o["overrides"][i];
        const std::string where = "object '" + path + "', overrides[" + std::to_string(i) + "]";
        if (!v.is_object() || !v.contains("component") || !v["component"].is_string() || !v.contains("fields") ||
            !v["fields"].is_object() || (v.contains("path") && !v["path"].is_string())) {
            error = where + R"(: expected {"path": "Child/Path", "component": "Type", "fields": {...}} )"
                            "(the path is optional and names the instance's root when left out)";
            return false;
        }
        for (auto it = v.begin(); it != v.end(); ++it)
            if (it.key() != "path" && it.key() != "component" && it.key() != "fields") {
                error = where + ": unknown member '" + it.key() + "'";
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
    static const char* known[] = {"name",       "id",       "active",   "layer",    "tag",      "position",
                                  "rotation",   "scale",    "components", "children", "template", "overrides"};
    for (auto it = o.begin(); it != o.end(); ++it) {
        bool ok = false;
        for (const char* k : known)
            ok |= it.key() == k;
        if (!ok) {
            error = "object '" + path + "': unknown member '" + it.key() + "'";
            return false;
        }
    }
    if (o.contains("name") && !o["name"].is_string()) {
        error = "object '" + path + "', member 'name': expected a string";
        return false;
    }
    if (o.contains("template") && !CheckInstance(o, path, error))
        return false;
    if (o.contains("overrides") && !o.contains("template")) {
        error = "object '" + path + "': 'overrides' belong to an instance of a template";
        return false;
    }
    if (o.contains("components")) {
        if (!o["components"].is_array()) {
            error = "object '" + path + "', member 'components': expected an array";
            return false;
        }
        for (auto& c : o["components"]) {
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
                error = "object '" + path + "': every component needs a \"type\" string";
                return false;
            }
            for (auto it = c.begin(); it != c.end(); ++it)
                if (it.key() != "type" && it.key() != "id" && it.key() != "enabled" && it.key() != "fields") {
                    error = "object '" + path + "', component " + c["type"].get<std::string>() +
                            ": unknown member '" + it.key() + "'";
                    return false;
                }
            if (c.contains("fields") && !c["fields"].is_object()) {
                error = "object '" + path + "', component " + c["type"].get<std::string>() +
                        ", member 'fields': expected an object";
                return false;
            }
        }
    }
    if (o.contains("children")) {
        if (!o["children"].is_array()) {
            error = "object '" + path + "', member 'children': expected an array";
            return false;
        }
        for (auto& child : o["children"]) {
            std::string name = child.is_object() && child.contains("name") && child["name"].is_string()
                                   ? child["name"].get<std::string>()
                                   : "?";
            if (!CheckObject(child, path + "/" + name, depth + 1, error))
                return false;
        }
    }
    return true;
}

struct PendingFields {
    Component* Target;
    const TypeRegistry::Entry* Type;
    const json* Fields;
    std::string ObjectPath;
};

} // namespace

// The builder reads the parsed text of the templates that a file holds instances of.
struct ObjectTreeAssetAccess {
    static const json& Root(const ObjectTreeAsset& asset) { return asset.impl->Root; }
};

namespace {

struct Builder {
    World& world;
    const std::string& file;
    std::map<int64_t, Handle<Object>> ids;
    std::vector<PendingFields> pending;
    std::vector<Handle<GameObject>> roots;
    // The templates whose copies are being built around this file, outermost first.
    std::vector<const ObjectTreeAsset*> chain;

    void Report(const std::string& where, const std::string& message) {
        Log::Error(file + ": " + where + ": " + message);
    }

    void Id(const json& o, Object& target, const std::string& where) {
        if (!o.contains("id"))
            return;
        // Ids are signed: read as one, 18446744073709551615 would be taken for -1.
        if (!o["id"].is_number_integer() ||
            (o["id"].is_number_unsigned() && o["id"].get<uint64_t>() > uint64_t(INT64_MAX))) {
            Report(where, "member 'id' must be an integer from " + std::to_string(INT64_MIN) + " to " +
                              std::to_string(INT64_MAX));
            return;
        }
        int64_t id = o["id"].get<int64_t>();
        if (!ids.emplace(id, Handle<Object>(&target)).second)
            Report(where, "the id " + std::to_string(id) + " is used twice in this file");
    }

    template <class T> void Value(const json& o, const char* member, T& out, const std::string& where) {
        if (!o.contains(member))
            return;
        FieldReadContext ctx;
        ctx.OnError = [&](const std::string&, const std::string& message) {
            Report(where + ", member '" + member + "'", message);
        };
        ReadFieldValue(o[member], *FieldTypeOf<T>(), &out, ctx, member);
    }

    GameObject& CreateEmpty(const std::string& name, Scene* scene, Transform* parent) {
        return parent || !scene ? world.CreateGameObject(name, parent) : world.CreateGameObject(name, *scene);
    }

    // The object's own placement and flags, each only where the file gives it.
    void ApplyObjectMembers(const json& o, GameObject& go, const std::string& where) {
        if (o.contains("active")) {
            bool active = true;
            Value(o, "active", active, where);
            go.SetActive(active);
        }
        if (o.contains("layer")) {
            int layer = 0;
            Value(o, "layer", layer, where);
            if (layer < 0 || layer > 31)
                Report(where + ", member 'layer'", "expected a layer from 0 to 31");
            else
                go.SetLayer(layer);
        }
        if (o.contains("tag")) {
            std::string tag;
            Value(o, "tag", tag, where);
            go.SetTag(std::move(tag));
        }
        Transform& t = go.GetTransform();
        Vector3 position = t.LocalPosition(), scale = t.LocalScale();
        Quaternion rotation = t.LocalRotation();
        Value(o, "position", position, where);
        Value(o, "rotation", rotation, where);
        Value(o, "scale", scale, where);
        t.SetLocalPosition(position);
        t.SetLocalRotation(rotation);
        t.SetLocalScale(scale);
    }

    // A fresh copy of a template where the file has an instance of it: built with the template's
    // own references, then given the instance's name, placement and flags, and the overrides' fields
    // (read with this file's ids, after the whole file is built). A broken instance leaves an empty
    // object of its name, so that the file's other references still find something.
    GameObject& BuildInstance(const json& o, Scene* scene, Transform* parent, const std::string& parentPath) {
        const std::string templateName = o["template"].get<std::string>();
        const ObjectTreeAsset* asset = world.Assets() ? world.Assets()->FindTemplate(templateName) : nullptr;
        const json* root = asset ? &ObjectTreeAssetAccess::Root(*asset)["objects"] : nullptr;
        std::string name = o.value("name", root && root->size() == 1 ? (*root)[0].value("name", std::string("GameObject"))
                                                                      : std::string("GameObject"));
        std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        std::string where = "object '" + path + "'";
        std::string problem;
        if (!asset)
            problem = "there is no object template named [" + templateName + "]";
        else if (root->size() != 1)
            problem = "the template [" + templateName + "] has " + std::to_string(root->size()) +
                      " root objects; an instance needs exactly one";
        else if (std::find(chain.begin(), chain.end(), asset) != chain.end())
            problem = "the template [" + templateName + "] is already being built here: does [" + templateName +
                      "] contain an instance of itself?";
        if (!problem.empty()) {
            Report(where + ", member 'template'", problem);
            GameObject& empty = CreateEmpty(name, scene, parent);
            ApplyObjectMembers(o, empty, where);
            Id(o, empty, where);
            return empty;
        }

        Builder inner{world, asset->File(), {}, {}, {}, chain};
        inner.chain.push_back(asset);
        GameObject& go = inner.BuildObject((*root)[0], scene, parent, "");
        inner.roots.push_back(&go);
        inner.ApplyFields(world.Assets());
        go.SetName(name);
        ApplyObjectMembers(o, go, where);
        Id(o, go, where);

        if (o.contains("overrides"))
            for (size_t i = 0; i < o["overrides"].size(); ++i)
                Override(o["overrides"][i], go, path, where + ", overrides[" + std::to_string(i) + "]");
        return go;
    }

    void Override(const json& v, GameObject& root, const std::string& rootPath, const std::string& where) {
        const std::string relative = v.value("path", std::string());
        GameObject* target = &root;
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
        const std::string type = v["component"].get<std::string>();
        const TypeRegistry::Entry* entry = TypeRegistry::Global().Find(type);
        if (!entry || entry->Kind != TypeRegistry::Category::Component) {
            Report(where + ", member 'component'", "there is no component class named [" + type + "]");
            return;
        }
        const std::string targetPath = relative.empty() ? rootPath : rootPath + "/" + relative;
        for (const auto& component : target->Components())
            if (entry->IsInstance(component.get())) {
                pending.push_back({component.get(), entry, &v["fields"], targetPath});
                return;
            }
        Report(where + ", member 'component'", "the object '" + targetPath + "' has no " + type);
    }

    GameObject& BuildObject(const json& o, Scene* scene, Transform* parent, const std::string& parentPath) {
        if (o.contains("template"))
            return BuildInstance(o, scene, parent, parentPath);
        std::string name = o.value("name", std::string("GameObject"));
        std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        std::string where = "object '" + path + "'";
        bool active = true;
        Value(o, "active", active, where);
        GameObject& go = parent || !scene ? world.CreateGameObject(name, parent) : world.CreateGameObject(name, *scene);
        go.SetActive(active);
        int layer = 0;
        Value(o, "layer", layer, where);
        if (layer < 0 || layer > 31)
            Report(where + ", member 'layer'", "expected a layer from 0 to 31");
        else
            go.SetLayer(layer);
        std::string tag;
        Value(o, "tag", tag, where);
        go.SetTag(std::move(tag));
        Transform& t = go.GetTransform();
        Vector3 position = t.LocalPosition(), scale = t.LocalScale();
        Quaternion rotation = t.LocalRotation();
        Value(o, "position", position, where);
        Value(o, "rotation", rotation, where);
        Value(o, "scale", scale, where);
        t.SetLocalPosition(position);
        t.SetLocalRotation(rotation);
        t.SetLocalScale(scale);
        Id(o, go, where);

        if (o.contains("components"))
            for (const json& c : o["components"]) {
                std::string type = c["type"].get<std::string>();
                std::string cwhere = where + ", component " + type;
                const TypeRegistry::Entry* entry = TypeRegistry::Global().Find(type);
                if (!entry || entry->Kind != TypeRegistry::Category::Component) {
                    Report(cwhere, "there is no component class named [" + type + "]");
                    continue;
                }
                if (!entry->CreateComponent) {
                    Report(cwhere, "[" + type + "] is abstract and cannot be placed on an object");
                    continue;
                }
                Component& component = go.AttachComponent(entry->CreateComponent());
                if (c.contains("enabled")) {
                    bool enabled = true;
                    Value(c, "enabled", enabled, cwhere);
                    if (auto* b = dynamic_cast<Behaviour*>(&component))
                        b->SetEnabled(enabled);
                }
                Id(c, component, cwhere);
                if (c.contains("fields"))
                    pending.push_back({&component, entry, &c["fields"], path});
            }
        if (o.contains("children"))
            for (const json& child : o["children"])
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

    void ApplyFields(AssetDatabase* assets) {
        for (PendingFields& p : pending) {
            if (p.Target->IsDestroyed())
                continue;
            FieldReadContext ctx;
            ctx.Assets = assets;
            ctx.ResolveId = [this](int64_t id) -> Object* {
                auto it = ids.find(id);
                return it == ids.end() ? nullptr : it->second.Get();
            };
            ctx.ResolvePath = [this](const std::string& path, std::string& problem) {
                return FindPath(path, problem);
            };
            ctx.OnError = [&](const std::string& field, const std::string& message) {
                Report("object '" + p.ObjectPath + "', component " + p.Type->Name + ", field '" + field + "'",
                       message);
            };
            ReadRecord(*p.Fields, *p.Type->Fields, p.Type->AsComponentRecord(p.Target), ctx, "");
        }
    }
};

} // namespace

std::unique_ptr<ObjectTreeAsset> ObjectTreeAsset::Parse(std::string_view text, std::string file, std::string& error) {
    json root;
    std::string problem;
    if (!ParseJson(text, root, problem)) {
        error = file + ": not valid JSON: " + problem;
        return nullptr;
    }
    if (!root.is_object() || !root.contains("objects") || !root["objects"].is_array()) {
        error = file + ": expected an object with an \"objects\" array";
        return nullptr;
    }
    for (auto it = root.begin(); it != root.end(); ++it)
        if (it.key() != "objects") {
            error = file + ": unknown member '" + it.key() + "'";
            return nullptr;
        }
    for (auto& o : root["objects"]) {
        std::string name = o.is_object() && o.contains("name") && o["name"].is_string() ? o["name"].get<std::string>()
                                                                                          : "?";
        std::string problem;
        if (!CheckObject(o, name, 1, problem)) {
            error = file + ": " + problem;
            return nullptr;
        }
    }
    auto asset = std::unique_ptr<ObjectTreeAsset>(new ObjectTreeAsset());
    asset->impl->Root = std::move(root);
    asset->file = std::move(file);
    std::string stem = asset->file;
    if (auto slash = stem.find_last_of('/'); slash != std::string::npos)
        stem = stem.substr(slash + 1);
    if (auto dot = stem.rfind('.'); dot != std::string::npos)
        stem = stem.substr(0, dot);
    asset->name = stem;
    return asset;
}

size_t ObjectTreeAsset::RootCount() const { return impl->Root["objects"].size(); }

std::vector<GameObject*> ObjectTreeAsset::Build(World& world, Scene* scene, Transform* parent) const {
    Builder b{world, file, {}, {}, {}, {this}};
    for (const json& o : impl->Root["objects"])
        b.roots.push_back(&b.BuildObject(o, scene, parent, ""));
    b.ApplyFields(world.Assets());
    std::vector<GameObject*> out;
    for (auto& h : b.roots)
        if (GameObject* go = h.Get())
            out.push_back(go);
    return out;
}

} // namespace Engine
