// Reading the animation module's data files: the members of JSON objects with messages that name
// the file, the place in it and the field. Internal to engine/animation (it exposes the JSON
// library, which the rest of the program does not include).
#pragma once

#include "engine/math/Types.h"

#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace Engine {

using AnimationJson = nlohmann::ordered_json;

// Where in a file a member is: a description of the entry ("layer 'Base', state 'Run'", may be
// empty) and the path of fields leading to the member ("Curves[2]", may be empty).
struct DataPlace {
    std::string Where;
    std::string Prefix;

    // The member's full field name: "Curves[2].Keys".
    std::string Field(std::string_view member) const {
        return Prefix.empty() ? std::string(member) : Prefix + "." + std::string(member);
    }
    DataPlace Nested(std::string_view member) const { return {Where, Field(member)}; }
};

class AnimationDataReader {
public:
    explicit AnimationDataReader(std::string file) : file(std::move(file)) {}

    const std::string& File() const { return file; }
    int Errors() const { return errors; }

    // Logs "<file>: <where>, field '<prefix>.<member>': <message>"; an empty member names the
    // place itself (its prefix, or only the entry when there is none).
    void Error(const DataPlace& place, std::string_view member, std::string_view message);

    // Every member of `object` must be one of `known`; the others are errors.
    void CheckMembers(const AnimationJson& object, std::initializer_list<std::string_view> known,
                      const DataPlace& place);
    // Each reads `object[field]` into `out` when it is there and of the right type (an error
    // otherwise, `out` unchanged); true when the member was read.
    bool Read(const AnimationJson& object, std::string_view field, float& out, const DataPlace& place);
    bool Read(const AnimationJson& object, std::string_view field, int& out, const DataPlace& place);
    bool Read(const AnimationJson& object, std::string_view field, bool& out, const DataPlace& place);
    bool Read(const AnimationJson& object, std::string_view field, std::string& out, const DataPlace& place);
    bool Read(const AnimationJson& object, std::string_view field, Vector3& out, const DataPlace& place);
    // The member when it is an array, else null (an error when it is there but not an array).
    const AnimationJson* Array(const AnimationJson& object, std::string_view field, const DataPlace& place);

private:
    const AnimationJson* Member(const AnimationJson& object, std::string_view field) const;

    std::string file;
    int errors = 0;
};

// `field` as a list entry: "Curves[2]".
std::string IndexedField(std::string_view field, size_t index);

} // namespace Engine
