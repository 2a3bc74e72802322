// A parsed scene or object-template file: a tree of scene-object descriptions with their
// components and field values. Building one makes fresh objects every time; references inside the
// file point to the new copies. Parsing checks the shape; field values are checked when built.
// An object may stand for a copy of another template ({"template": "Boss", "overrides": [...]}):
// the copy keeps the template's references among its own objects, the instance gives it a name,
// a placement and changed fields, and the file's ids may name the copy's root.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class World;
class GameObject;
class Transform;
struct Scene;

class ObjectTreeAsset {
public:
    ~ObjectTreeAsset();

    // Null when the text is not a valid scene file; `error` then names the file and the problem.
    static std::unique_ptr<ObjectTreeAsset> Parse(std::string_view text, std::string file, std::string& error);

    const std::string& Name() const { return name; }
    const std::string& File() const { return file; }
    size_t RootCount() const;

    // Creates the objects: roots go under `parent` when given, else into `scene`. No lifecycle
    // callback runs here; the world activates the new objects afterwards. Problems with single
    // fields are logged (file, object path, field) and leave those fields at their defaults.
    std::vector<GameObject*> Build(World& world, Scene* scene, Transform* parent) const;

private:
    friend struct ObjectTreeAssetAccess;
    ObjectTreeAsset();
    struct Impl;
    std::unique_ptr<Impl> impl;
    std::string name;
    std::string file;
};

// A field that names an object template whose root carries a T. Set from data by name.
template <class T> class TemplateRef {
public:
    TemplateRef() = default;
    explicit TemplateRef(const ObjectTreeAsset* asset) : asset(asset) {}

    const ObjectTreeAsset* Asset() const { return asset; }
    void SetAsset(const ObjectTreeAsset* value) { asset = value; }
    explicit operator bool() const { return asset != nullptr; }
    bool operator==(const TemplateRef&) const = default;

private:
    const ObjectTreeAsset* asset = nullptr;
};

} // namespace Engine
