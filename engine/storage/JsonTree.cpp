/*
 * Looks up values in a JsonTree and converts between that flat form and nlohmann's ordered_json.
 * Lookups and ToLibrary walk children through the JsonValue iterator; Append goes the other way
 * and flattens a library value into one node list and one text buffer. FromLibrary takes over the
 * text that JsonTreeReader leaves to Parse, so the nodes written here must have the same layout as
 * that reader's.
 */
#include "engine/storage/JsonTree.h"

#include <nlohmann/json.hpp>

namespace Engine {

using json = nlohmann::ordered_json;

// Counts from the first child on each call, so a loop over a long array should iterate rather than
// index. An index past the last gives a default-constructed value.
JsonValue JsonValue::operator[](size_t index) const {
    size_t i = 0;
    for (auto it = begin(); it != end(); ++it, ++i)
        if (i == index)
            return *it;
    return {};
}

JsonValue JsonValue::find(std::string_view key) const {
    if (!is_object())
        return {};
    for (auto it = begin(); it != end(); ++it)
        if (it.key() == key)
            return *it;
    return {};
}

// Recurses once per nesting level and copies each string out of the tree.
json JsonValue::ToLibrary() const {
    switch (type()) {
    case Kind::Null: return nullptr;
    case Kind::Boolean: return get<bool>();
    case Kind::Unsigned: return get<uint64_t>();
    case Kind::Integer: return get<int64_t>();
    case Kind::Float: return get<double>();
    case Kind::String: return std::string(str());
    case Kind::Array: {
        json a = json::array();
        for (JsonValue v : *this)
            a.push_back(v.ToLibrary());
        return a;
    }
    case Kind::Object: {
        json o = json::object();
        for (auto it = begin(); it != end(); ++it)
            o.emplace(std::string(it.key()), it.value().ToLibrary());
        return o;
    }
    }
    return nullptr;
}

std::string JsonValue::dump() const { return ToLibrary().dump(); }

namespace {
void Append(const json& value, std::vector<JsonTree::Node>& nodes, std::string& text, const std::string* key) {
    using Kind = JsonValue::Kind;
    // {"k":"hi"} gives object 0 with Count 1 and End 2, then string 1 with its name at offset 0
    // and its two bytes at offset 1; the text is "khi".
    const auto index = static_cast<uint32_t>(nodes.size());
    JsonTree::Node& n = nodes.emplace_back();
    if (key) {
        n.KeyOffset = text.size();
        n.KeyLength = static_cast<uint32_t>(key->size());
        text += *key;
    }
    switch (value.type()) {
    case json::value_t::boolean:
        n.Type = Kind::Boolean;
        n.Flag = value.get<bool>();
        break;
    case json::value_t::number_unsigned:
        n.Type = Kind::Unsigned;
        n.Number.Unsigned = value.get<uint64_t>();
        break;
    case json::value_t::number_integer:
        n.Type = Kind::Integer;
        n.Number.Integer = value.get<int64_t>();
        break;
    case json::value_t::number_float:
        n.Type = Kind::Float;
        n.Number.Float = value.get<double>();
        break;
    case json::value_t::string: {
        const std::string& s = *value.get_ptr<const std::string*>();
        n.Type = Kind::String;
        n.Number.Unsigned = text.size();
        n.Count = static_cast<uint32_t>(s.size());
        text += s;
        break;
    }
    case json::value_t::array:
        n.Type = Kind::Array;
        // Set before the recursion, because adding the children may reallocate `nodes` and leave
        // `n` dangling.
        n.Count = static_cast<uint32_t>(value.size());
        for (const json& element : value)
            Append(element, nodes, text, nullptr);
        break;
    case json::value_t::object:
        n.Type = Kind::Object;
        n.Count = static_cast<uint32_t>(value.size());
        for (auto it = value.begin(); it != value.end(); ++it)
            Append(it.value(), nodes, text, &it.key());
        break;
    default:
        n.Type = Kind::Null;
        break;
    }
    // `n` may have moved with the list.
    nodes[index].End = static_cast<uint32_t>(nodes.size());
}
} // namespace

JsonTree JsonTree::FromLibrary(const json& value) {
    JsonTree tree;
    Append(value, tree.nodes, tree.text, nullptr);
    return tree;
}

} // namespace Engine
