/*
 * Converts a record to compact JSON text and back through the field codec; parse, shape and field
 * problems come back as an error string.
 */
#include "engine/assets/JsonRecord.h"

#include "engine/assets/FieldCodec.h"
#include "engine/storage/JsonParse.h"

namespace Engine {

using json = nlohmann::ordered_json;

std::string RecordToJson(const RecordInfo& info, const void* record) {
    return WriteRecord(info, record, FieldWriteContext{}).dump();
}

bool RecordFromJson(std::string_view text, const RecordInfo& info, void* record, std::string& error) {
    json root;
    if (!ParseJson(text, root, error))
        return false;
    if (!root.is_object()) {
        error = "not a JSON object";
        return false;
    }
    FieldReadContext ctx;
    ctx.UnknownMembersAreErrors = false;
    std::string first;
    ctx.OnError = [&](const std::string& field, const std::string& message) {
        // However many problems the codec reports, `error` gets the first one, with its dotted
        // path, for example "field 'Levels[2].Scene': ...".
        if (first.empty())
            first = "field '" + field + "': " + message;
    };
    bool ok = ReadRecord(root, info, record, ctx, "");
    if (!ok)
        error = first;
    return ok;
}

} // namespace Engine
