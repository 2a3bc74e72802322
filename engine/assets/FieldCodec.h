// Reading and writing declared fields as JSON values. Internal to the asset code (it exposes the
// JSON library, which the rest of the program does not include).
#pragma once

#include "engine/assets/Reflection.h"
#include "engine/storage/JsonTree.h"

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace Engine {

class AssetDatabase;

struct FieldReadContext {
    // Resolves a local id of the file being read to an object or component (null: unknown id).
    std::function<Object*(int64_t id)> ResolveId;
    // Resolves an object path of the file being read ("Boss/Head") for action lists; null, with the
    // reason in `problem`, when no single object has that path. Without it such fields are errors.
    std::function<GameObject*(const std::string& path, std::string& problem)> ResolvePath;
    // Settings assets and templates referred to by name; without it such fields are errors.
    AssetDatabase* Assets = nullptr;
    // Called once per problem with the dotted field path ("Levels[2].Scene") and the message.
    std::function<void(const std::string& field, const std::string& message)> OnError;
    // Members that no field declares are errors (data files); the record serializer ignores them.
    bool UnknownMembersAreErrors = true;
};

// Reads `value` into the field at `address`. On a problem the field keeps its value and the
// problem is reported (with that value, the default, for numbers, names and other plain values);
// the return value says whether everything was read. A number must fit the field's type and
// `limits` when given; not a number or an infinity never enters a float.
bool ReadFieldValue(const nlohmann::ordered_json& value, const FieldType& type, void* address,
                    FieldReadContext& context, const std::string& path, const FieldLimits* limits = nullptr);
bool ReadFieldValue(const JsonValue& value, const FieldType& type, void* address, FieldReadContext& context,
                    const std::string& path, const FieldLimits* limits = nullptr);
// Reads the members of `object` into the record's declared fields.
bool ReadRecord(const nlohmann::ordered_json& object, const RecordInfo& info, void* record, FieldReadContext& context,
                const std::string& path);
bool ReadRecord(const JsonValue& object, const RecordInfo& info, void* record, FieldReadContext& context,
                const std::string& path);
// The declared field of `info` that each member of `object` names, in the members' order (null for
// a member that names none): for reading the same members into many records.
std::vector<const FieldInfo*> PlanRecord(const nlohmann::ordered_json& object, const RecordInfo& info);
std::vector<const FieldInfo*> PlanRecord(const JsonValue& object, const RecordInfo& info);
// ReadRecord with the fields found beforehand by PlanRecord(object, info).
bool ReadRecord(const nlohmann::ordered_json& object, const RecordInfo& info, const std::vector<const FieldInfo*>& plan,
                void* record, FieldReadContext& context, const std::string& path);
bool ReadRecord(const JsonValue& object, const RecordInfo& info, const std::vector<const FieldInfo*>& plan,
                void* record, FieldReadContext& context, const std::string& path);

struct FieldWriteContext {
    // Names a referenced object in the output (a local id, a path); null is written for none.
    std::function<nlohmann::ordered_json(Object* target)> DescribeObject;
};

nlohmann::ordered_json WriteFieldValue(const FieldType& type, const void* address, const FieldWriteContext& context);
nlohmann::ordered_json WriteRecord(const RecordInfo& info, const void* record, const FieldWriteContext& context);

} // namespace Engine
