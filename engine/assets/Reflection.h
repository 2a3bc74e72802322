// The one declaration of a class's data fields: each component, record and settings asset lists
// its editor-set fields once (name and member, the member's initialiser being the default), and
// the scene loader, template instantiation, the record serializer and debug dumps all read it.
// Components also list there the operations that action lists in data files may call.
// Registration also gives components and settings assets their class names in data files.
#pragma once

#include "engine/assets/ActionList.h"
#include "engine/handle/Handle.h"
#include "engine/math/Types.h"

#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

namespace Engine {

class Component;
class GameObject;
class SettingsAsset;
class ObjectTreeAsset;
struct RecordInfo;

enum class FieldKind {
    Bool, Int, Float, String, Vector2, Vector3, Vector4, Quaternion, Color, Enum,
    ObjectRef,    // Handle<GameObject>: a local id in the same file
    ComponentRef, // Handle<T>, T a component: a local id in the same file
    SettingsRef,  // const T*, T a settings asset: the asset's name
    TemplateRef,  // TemplateRef<T>: the template's name
    Record,       // a nested record with its own declaration
    List,         // std::vector of any of these
    Actions,      // an ActionList (or a class built on one): calls naming objects by path in the same file
};

struct FieldType {
    FieldKind Kind = FieldKind::Int;
    std::string Name; // for messages: "int", "LevelBundle", "Handle<BossMain>"

    // Enum
    std::vector<std::pair<std::string, int>> EnumValues;
    // A set of flags: any combination of the named values' bits is a value.
    bool EnumIsFlags = false;
    int (*ReadEnum)(const void* field) = nullptr;
    void (*WriteEnum)(void* field, int value) = nullptr;
    // ComponentRef / ObjectRef: false when the target is not of the field's class
    bool (*AssignObject)(void* field, Object* target) = nullptr;
    Object* (*ReadObject)(const void* field) = nullptr;
    // SettingsRef
    bool (*AssignAsset)(void* field, const SettingsAsset* asset) = nullptr;
    const SettingsAsset* (*ReadAsset)(const void* field) = nullptr;
    // TemplateRef
    void (*AssignTemplate)(void* field, const ObjectTreeAsset* asset) = nullptr;
    const ObjectTreeAsset* (*ReadTemplate)(const void* field) = nullptr;
    // Record
    const RecordInfo* (*Record)() = nullptr;
    // List
    const FieldType* (*Element)() = nullptr;
    size_t (*Size)(const void* list) = nullptr;
    void (*Resize)(void* list, size_t size) = nullptr;
    void* (*At)(void* list, size_t index) = nullptr;
    // Actions
    ActionList& (*AsActions)(void* field) = nullptr;
};

// The numbers a field's user can take (a clip's length, a count it allocates for). Data outside
// them is an error and the field keeps its default. Applies to int and float fields and to the
// elements of lists of them.
struct FieldLimits {
    double Min = -std::numeric_limits<double>::infinity();
    double Max = std::numeric_limits<double>::infinity();
};

struct FieldInfo {
    std::string Name;
    const FieldType* Type = nullptr;
    std::function<void*(void*)> Access; // record address -> field address
    FieldLimits Limits;
};

struct RecordInfo {
    std::string Name;
    std::vector<FieldInfo> Fields; // in declaration order, base classes first
    std::vector<OperationInfo> Operations; // the same; only scene objects and components have any

    const FieldInfo* Find(std::string_view name) const {
        for (auto& f : Fields)
            if (f.Name == name)
                return &f;
        return nullptr;
    }
    const OperationInfo* FindOperation(std::string_view name) const {
        for (auto& o : Operations)
            if (o.Name == name)
                return &o;
        return nullptr;
    }
};

// Customisation point: an enum whose values are written by name specialises this. Data may give
// a value by name or by number; a number that names no value is an error. A flags enum adds
// `static constexpr bool IsFlags = true;`, so that any combination of its values' bits is one.
template <class E> struct EnumNames {
    static std::vector<std::pair<std::string, int>> Values() { return {}; }
};

template <class T> class TemplateRef;

namespace Detail {
template <class M> struct ElementOf { using Type = void; };
template <class E> struct ElementOf<std::vector<E>> { using Type = E; };
template <class E>
concept FlagsEnum = EnumNames<E>::IsFlags;
} // namespace Detail

template <class T> const RecordInfo& RecordOf();
template <class M> const FieldType* FieldTypeOf();

namespace Detail {

// What an operation is called on and what constant it takes (void: none), from a member function
// of the class or a captureless lambda taking the object first.
template <class F> struct MemberOperation;
template <class R, class C> struct MemberOperation<R (C::*)()> {
    using Class = C;
    using Argument = void;
};
template <class R, class C> struct MemberOperation<R (C::*)() noexcept> : MemberOperation<R (C::*)()> {};
template <class R, class C> struct MemberOperation<R (C::*)() const> : MemberOperation<R (C::*)()> {};
template <class R, class C>
struct MemberOperation<R (C::*)() const noexcept> : MemberOperation<R (C::*)()> {};
template <class R, class C, class A> struct MemberOperation<R (C::*)(A)> {
    using Class = C;
    using Argument = std::remove_cvref_t<A>;
};
template <class R, class C, class A>
struct MemberOperation<R (C::*)(A) noexcept> : MemberOperation<R (C::*)(A)> {};
template <class R, class C, class A>
struct MemberOperation<R (C::*)(A) const> : MemberOperation<R (C::*)(A)> {};
template <class R, class C, class A>
struct MemberOperation<R (C::*)(A) const noexcept> : MemberOperation<R (C::*)(A)> {};

template <class F> struct LambdaOperation;
template <class R, class L, class C> struct LambdaOperation<R (L::*)(C&) const> {
    using Class = C;
    using Argument = void;
};
template <class R, class L, class C, class A> struct LambdaOperation<R (L::*)(C&, A) const> {
    using Class = C;
    using Argument = std::remove_cvref_t<A>;
};

template <class F, bool = std::is_member_function_pointer_v<F>> struct OperationOf : MemberOperation<F> {};
template <class F> struct OperationOf<F, false> : LambdaOperation<decltype(&F::operator())> {};

template <class A> constexpr ArgumentKind ArgumentKindFor() {
    if constexpr (std::is_void_v<A>)
        return ArgumentKind::None;
    else if constexpr (std::is_same_v<A, bool>)
        return ArgumentKind::Bool;
    else if constexpr (std::is_same_v<A, int>)
        return ArgumentKind::Int;
    else if constexpr (std::is_same_v<A, float>)
        return ArgumentKind::Float;
    else {
        static_assert(std::is_same_v<A, std::string>,
                      "an operation takes nothing, a bool, an int, a float or a string");
        return ArgumentKind::String;
    }
}

} // namespace Detail

// Collects the fields of T inside T::Describe(RecordBuilder<T>&).
template <class T> class RecordBuilder {
public:
    explicit RecordBuilder(RecordInfo& info) : info(info) {}

    // A field declared by T or one of its bases.
    template <class M, class C> RecordBuilder& Field(std::string name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        info.Fields.push_back(FieldInfo{
            std::move(name), FieldTypeOf<M>(),
            [member](void* record) -> void* { return &(static_cast<T*>(record)->*member); }, FieldLimits{}});
        return *this;
    }
    // The same, for a number field whose user cannot take every value.
    template <class M, class C> RecordBuilder& Field(std::string name, M C::*member, FieldLimits limits) {
        static_assert(std::is_arithmetic_v<M> || std::is_arithmetic_v<typename Detail::ElementOf<M>::Type>,
                      "limits are for numbers and lists of numbers");
        Field(std::move(name), member);
        info.Fields.back().Limits = limits;
        return *this;
    }
    // The fields and operations of a base class (declared by B::Describe), placed before T's own.
    template <class B> RecordBuilder& Base() {
        static_assert(std::is_base_of_v<B, T>);
        const RecordInfo& base = RecordOf<B>();
        for (const FieldInfo& f : base.Fields) {
            auto access = f.Access;
            info.Fields.push_back(FieldInfo{
                f.Name, f.Type,
                [access](void* record) -> void* { return access(static_cast<B*>(static_cast<T*>(record))); },
                f.Limits});
        }
        // A base's operation already finds its own class in the target.
        for (const OperationInfo& o : base.Operations)
            info.Operations.push_back(o);
        return *this;
    }
    // An operation that action lists may call by `name`: a member function of T (or of a base)
    // taking nothing or one bool, int, float or string, or a captureless lambda taking T& first.
    // A result is ignored. Declared after Base<>(), it replaces a base's operation of that name.
    template <class F> RecordBuilder& Operation(std::string name, F function) {
        static_assert(std::is_base_of_v<Object, T>, "only scene objects and components offer operations");
        using Signature = Detail::OperationOf<F>;
        using C = typename Signature::Class;
        using A = typename Signature::Argument;
        static_assert(std::is_base_of_v<C, T>, "the operation must belong to the class or a base");
        OperationInfo op;
        op.Name = std::move(name);
        op.Argument = Detail::ArgumentKindFor<A>();
        op.Invoke = [function, opName = op.Name](Object& target, const ActionArgument& argument) {
            T* self = dynamic_cast<T*>(&target);
            if (!self)
                throw std::invalid_argument("the operation '" + opName +
                                            "' was called on an object of another class");
            if constexpr (std::is_void_v<A>) {
                std::invoke(function, *self);
            } else {
                const A* value = std::get_if<A>(&argument);
                if (!value)
                    throw std::invalid_argument("the operation '" + opName +
                                                "' was given another kind of argument");
                std::invoke(function, *self, *value);
            }
        };
        // A class may redefine an operation that its base declared under the same name.
        for (OperationInfo& existing : info.Operations)
            if (existing.Name == op.Name) {
                existing = std::move(op);
                return *this;
            }
        info.Operations.push_back(std::move(op));
        return *this;
    }

private:
    RecordInfo& info;
};

template <class T>
concept Describable = requires(RecordBuilder<T>& b) { T::Describe(b); };

// The declaration of T, built on first use. A class without Describe has no fields.
template <class T> const RecordInfo& RecordOf() {
    static const RecordInfo info = [] {
        RecordInfo r;
        r.Name = ShortTypeName<T>();
        if constexpr (Describable<T>) {
            RecordBuilder<T> builder(r);
            T::Describe(builder);
        }
        return r;
    }();
    return info;
}

namespace Detail {

template <class M> struct IsVector : std::false_type {};
template <class E> struct IsVector<std::vector<E>> : std::true_type {
    using Element = E;
};
template <class M> struct IsHandle : std::false_type {};
template <class U> struct IsHandle<Handle<U>> : std::true_type {
    using Target = U;
};
template <class M> struct IsTemplateRef : std::false_type {};
template <class U> struct IsTemplateRef<TemplateRef<U>> : std::true_type {
    using Target = U;
};

FieldType MakePrimitive(FieldKind kind, std::string name);

} // namespace Detail

template <class M> const FieldType* FieldTypeOf() {
    static const FieldType type = [] {
        using namespace Detail;
        FieldType t;
        if constexpr (std::is_same_v<M, bool>) {
            t = MakePrimitive(FieldKind::Bool, "bool");
        } else if constexpr (std::is_same_v<M, int>) {
            t = MakePrimitive(FieldKind::Int, "int");
        } else if constexpr (std::is_same_v<M, float>) {
            t = MakePrimitive(FieldKind::Float, "float");
        } else if constexpr (std::is_same_v<M, std::string>) {
            t = MakePrimitive(FieldKind::String, "string");
        } else if constexpr (std::is_same_v<M, Vector2>) {
            t = MakePrimitive(FieldKind::Vector2, "Vector2");
        } else if constexpr (std::is_same_v<M, Vector3>) {
            t = MakePrimitive(FieldKind::Vector3, "Vector3");
        } else if constexpr (std::is_same_v<M, Vector4>) {
            t = MakePrimitive(FieldKind::Vector4, "Vector4");
        } else if constexpr (std::is_same_v<M, Quaternion>) {
            t = MakePrimitive(FieldKind::Quaternion, "Quaternion");
        } else if constexpr (std::is_same_v<M, Color>) {
            t = MakePrimitive(FieldKind::Color, "Color");
        } else if constexpr (std::is_enum_v<M>) {
            t.Kind = FieldKind::Enum;
            t.Name = ShortTypeName<M>();
            t.EnumValues = EnumNames<M>::Values();
            t.EnumIsFlags = Detail::FlagsEnum<M>;
            t.ReadEnum = [](const void* f) { return static_cast<int>(*static_cast<const M*>(f)); };
            t.WriteEnum = [](void* f, int v) { *static_cast<M*>(f) = static_cast<M>(v); };
        } else if constexpr (IsHandle<M>::value) {
            using U = typename IsHandle<M>::Target;
            t.Kind = std::is_same_v<U, GameObject> ? FieldKind::ObjectRef : FieldKind::ComponentRef;
            t.Name = ShortTypeName<U>();
            t.AssignObject = [](void* f, Object* o) {
                U* target = o ? dynamic_cast<U*>(o) : nullptr;
                if (o && !target)
                    return false;
                *static_cast<M*>(f) = Handle<U>(target);
                return true;
            };
            t.ReadObject = [](const void* f) -> Object* { return static_cast<const M*>(f)->Get(); };
        } else if constexpr (std::is_pointer_v<M>) {
            using U = std::remove_const_t<std::remove_pointer_t<M>>;
            static_assert(std::is_base_of_v<SettingsAsset, U>, "pointer fields must point to settings assets");
            t.Kind = FieldKind::SettingsRef;
            t.Name = ShortTypeName<U>();
            t.AssignAsset = [](void* f, const SettingsAsset* a) {
                const U* target = a ? dynamic_cast<const U*>(a) : nullptr;
                if (a && !target)
                    return false;
                *static_cast<M*>(f) = const_cast<M>(target);
                return true;
            };
            t.ReadAsset = [](const void* f) -> const SettingsAsset* { return *static_cast<const M*>(f); };
        } else if constexpr (IsTemplateRef<M>::value) {
            t.Kind = FieldKind::TemplateRef;
            t.Name = "TemplateRef<" + ShortTypeName<typename IsTemplateRef<M>::Target>() + ">";
            t.AssignTemplate = [](void* f, const ObjectTreeAsset* a) { static_cast<M*>(f)->SetAsset(a); };
            t.ReadTemplate = [](const void* f) { return static_cast<const M*>(f)->Asset(); };
        } else if constexpr (std::is_base_of_v<ActionList, M>) {
            t.Kind = FieldKind::Actions;
            t.Name = "ActionList";
            t.AsActions = [](void* f) -> ActionList& { return *static_cast<M*>(f); };
        } else if constexpr (IsVector<M>::value) {
            using E = typename IsVector<M>::Element;
            t.Kind = FieldKind::List;
            t.Element = &FieldTypeOf<E>;
            t.Name = "List<" + FieldTypeOf<E>()->Name + ">";
            t.Size = [](const void* l) { return static_cast<const M*>(l)->size(); };
            t.Resize = [](void* l, size_t n) { static_cast<M*>(l)->resize(n); };
            t.At = [](void* l, size_t i) -> void* { return &(*static_cast<M*>(l))[i]; };
        } else {
            static_assert(Describable<M>, "a field's type must be a value, a handle, a settings asset pointer, "
                                          "a template reference, a list or a record with Describe");
            t.Kind = FieldKind::Record;
            t.Name = ShortTypeName<M>();
            t.Record = [] { return &RecordOf<M>(); };
        }
        return t;
    }();
    return &type;
}

// Registered classes: components and settings assets that data files name by class.
class TypeRegistry {
public:
    enum class Category { Component, Settings };
    struct Entry {
        std::string Name;
        Category Kind = Category::Component;
        std::type_index Type = typeid(void);
        const RecordInfo* Fields = nullptr;
        // Null for abstract classes.
        std::function<std::unique_ptr<Component>()> CreateComponent;
        std::function<std::unique_ptr<SettingsAsset>()> CreateSettings;
        // The derived object's address as the record the fields expect.
        void* (*AsComponentRecord)(Component*) = nullptr;
        // Whether a component is of this class or derives from it.
        bool (*IsInstance)(const Component*) = nullptr;
        void* (*AsSettingsRecord)(SettingsAsset*) = nullptr;
    };

    static TypeRegistry& Global();

    template <class T> void RegisterComponent(std::string name) {
        Entry e;
        e.Name = std::move(name);
        e.Kind = Category::Component;
        e.Type = typeid(T);
        e.Fields = &RecordOf<T>();
        if constexpr (!std::is_abstract_v<T>)
            e.CreateComponent = [] { return std::unique_ptr<Engine::Component>(std::make_unique<T>()); };
        e.AsComponentRecord = [](Engine::Component* c) -> void* { return static_cast<T*>(c); };
        e.IsInstance = [](const Engine::Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
        Add(std::move(e));
    }
    template <class T> void RegisterSettings(std::string name) {
        Entry e;
        e.Name = std::move(name);
        e.Kind = Category::Settings;
        e.Type = typeid(T);
        e.Fields = &RecordOf<T>();
        e.CreateSettings = [] { return std::unique_ptr<SettingsAsset>(std::make_unique<T>()); };
        e.AsSettingsRecord = [](SettingsAsset* s) -> void* { return static_cast<T*>(s); };
        Add(std::move(e));
    }

    const Entry* Find(std::string_view name) const;
    const Entry* Find(std::type_index type) const;
    // The registered name, or the C++ short name for classes that are not registered.
    std::string NameOf(const std::type_info& type) const;

private:
    void Add(Entry entry);
    std::map<std::string, Entry, std::less<>> byName;
    std::map<std::type_index, std::string> names;
};

} // namespace Engine
