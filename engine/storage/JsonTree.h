// Parsed JSON kept compact for reading many times over: every value of the text lies in one list,
// each container followed by its members or elements, and every string and member name in one
// buffer. Made by ParseJson (JsonParse.h); read through JsonValue, which asks what the library's
// values are asked (is_string(), get<double>(), size(), members with their keys), so that the same
// reading code serves both. Numbers keep the types and bits the library gives them.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Engine {

class JsonTree;

// A value inside a JsonTree, or none (a member that is not there): valid while its tree lives.
class JsonValue {
public:
    enum class Kind : uint8_t { Null, Boolean, Unsigned, Integer, Float, String, Array, Object };

    JsonValue() = default;
    // Whether there is a value at all.
    explicit operator bool() const { return node != nullptr; }

    Kind type() const;
    bool is_null() const { return type() == Kind::Null; }
    bool is_boolean() const { return type() == Kind::Boolean; }
    bool is_number() const { return is_number_integer() || type() == Kind::Float; }
    bool is_number_integer() const { return type() == Kind::Unsigned || type() == Kind::Integer; }
    bool is_number_unsigned() const { return type() == Kind::Unsigned; }
    bool is_number_float() const { return type() == Kind::Float; }
    bool is_string() const { return type() == Kind::String; }
    bool is_array() const { return type() == Kind::Array; }
    bool is_object() const { return type() == Kind::Object; }

    // As the library converts: numbers into one another, a boolean as itself. The value must be
    // of a kind that converts (as with the library, which throws otherwise).
    template <class T> T get() const;
    std::string_view str() const;

    // Elements of an array, members of an object; 0 for other values.
    size_t size() const;
    // The element at `index` of an array (walks the elements before it).
    JsonValue operator[](size_t index) const;
    // The member named `key` of an object, or none.
    JsonValue find(std::string_view key) const;
    JsonValue operator[](std::string_view key) const { return find(key); }
    bool contains(std::string_view key) const { return static_cast<bool>(find(key)); }

    class iterator {
    public:
        iterator(const JsonTree* tree, uint32_t index) : tree(tree), index(index) {}
        JsonValue operator*() const { return JsonValue(tree, index); }
        JsonValue value() const { return JsonValue(tree, index); }
        // The member's name, for a member of an object.
        std::string_view key() const;
        iterator& operator++();
        bool operator==(const iterator& other) const { return index == other.index; }
        bool operator!=(const iterator& other) const { return index != other.index; }

    private:
        const JsonTree* tree;
        uint32_t index;
    };
    iterator begin() const;
    iterator end() const;

    // The value as the library holds it, and as the library writes it.
    nlohmann::ordered_json ToLibrary() const;
    std::string dump() const;

    // Tells values of one tree apart: the same for the same value.
    const void* Identity() const { return node; }

private:
    friend class JsonTree;
    JsonValue(const JsonTree* tree, uint32_t index);
    const JsonTree* tree = nullptr;
    const void* node = nullptr;
    uint32_t index = 0;
};

class JsonTree {
public:
    struct Node {
        JsonValue::Kind Type = JsonValue::Kind::Null;
        bool Flag = false;
        // The member's name in the buffer, for a member of an object.
        uint32_t KeyLength = 0;
        size_t KeyOffset = 0;
        // Containers: the index past their last member or element, and how many there are.
        // Strings: the length, the offset being in Number.Unsigned.
        uint32_t End = 0;
        uint32_t Count = 0;
        union {
            uint64_t Unsigned;
            int64_t Integer;
            double Float;
        } Number{0};
    };

    // Null when nothing was parsed into the tree.
    JsonValue Root() const { return nodes.empty() ? JsonValue() : JsonValue(this, 0); }
    bool Empty() const { return nodes.empty(); }

    // The same value as the library's (read by ParseJson when its own reader steps aside).
    static JsonTree FromLibrary(const nlohmann::ordered_json& value);

private:
    friend class JsonValue;
    friend class JsonTreeReader;
    friend struct JsonTreeAccess;
    std::vector<Node> nodes;
    std::string text;
};

inline JsonValue::JsonValue(const JsonTree* tree, uint32_t index)
    : tree(tree), node(&tree->nodes[index]), index(index) {}

inline JsonValue::Kind JsonValue::type() const { return static_cast<const JsonTree::Node*>(node)->Type; }

inline std::string_view JsonValue::str() const {
    const auto* n = static_cast<const JsonTree::Node*>(node);
    return std::string_view(tree->text.data() + n->Number.Unsigned, n->Count);
}

inline size_t JsonValue::size() const {
    const auto* n = static_cast<const JsonTree::Node*>(node);
    return n->Type == Kind::Array || n->Type == Kind::Object ? n->Count : 0;
}

inline JsonValue::iterator JsonValue::begin() const {
    const auto* n = static_cast<const JsonTree::Node*>(node);
    return iterator(tree, n->Type == Kind::Array || n->Type == Kind::Object ? index + 1 : n->End);
}

inline JsonValue::iterator JsonValue::end() const {
    return iterator(tree, static_cast<const JsonTree::Node*>(node)->End);
}

inline JsonValue::iterator& JsonValue::iterator::operator++() {
    index = tree->nodes[index].End;
    return *this;
}

inline std::string_view JsonValue::iterator::key() const {
    const JsonTree::Node& n = tree->nodes[index];
    return std::string_view(tree->text.data() + n.KeyOffset, n.KeyLength);
}

template <> inline bool JsonValue::get<bool>() const { return static_cast<const JsonTree::Node*>(node)->Flag; }

template <class T> T JsonValue::get() const {
    const auto* n = static_cast<const JsonTree::Node*>(node);
    if constexpr (std::is_same_v<T, std::string>) {
        return std::string(str());
    } else {
        switch (n->Type) {
        case Kind::Unsigned: return static_cast<T>(n->Number.Unsigned);
        case Kind::Integer: return static_cast<T>(n->Number.Integer);
        case Kind::Float: return static_cast<T>(n->Number.Float);
        case Kind::Boolean: return static_cast<T>(n->Flag);
        default: return T{};
        }
    }
}

} // namespace Engine
