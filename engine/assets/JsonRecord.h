// The record serializer: a record's declared fields as one compact JSON object, members named and
// ordered as the fields are declared. Reading matches members by name in any order, leaves missing
// ones at their current values and ignores members no field declares.
#pragma once

#include "engine/assets/Reflection.h"

#include <string>
#include <string_view>

namespace Engine {

std::string RecordToJson(const RecordInfo& info, const void* record);
// False, with `error` set, when the text is not a JSON object or a member has the wrong type; the
// members read before the problem keep their new values.
bool RecordFromJson(std::string_view text, const RecordInfo& info, void* record, std::string& error);

template <class T> std::string ToJson(const T& record) { return RecordToJson(RecordOf<T>(), &record); }

template <class T> bool FromJsonOverwrite(std::string_view text, T& record, std::string& error) {
    return RecordFromJson(text, RecordOf<T>(), &record, error);
}

} // namespace Engine
