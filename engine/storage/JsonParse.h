// The one way the program parses JSON text that comes from outside it (data files, the save,
// remote values, input scripts). Nesting is limited while parsing, because copying,
// writing and reading a parsed value recurse once per level; and no failure escapes as an
// exception: each becomes a message the caller reports with its file.
#pragma once

#include "engine/storage/JsonTree.h"

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace Engine {

// Arrays and objects nested deeper than this are refused. The game's own files go about a dozen
// levels deep; the readers' recursion takes a few hundred bytes of stack per level.
inline constexpr int MaxJsonDepth = 256;

// False when some array or object in `text` lies deeper than `maxDepth`, with `error` naming the
// line and column where the limit is passed. Brackets inside strings do not count. Says nothing
// about whether the text is otherwise valid JSON.
bool CheckJsonDepth(std::string_view text, int maxDepth, std::string& error);

// Parses `text` into `out`. False, with `error` saying what is wrong and where when the parser
// knows ("line 3, column 7: ..."), for text nested deeper than MaxJsonDepth, text that is not
// JSON, a number beyond the range of a double (1e400), or a value too large for memory; `out`
// is then null.
bool ParseJson(std::string_view text, nlohmann::json& out, std::string& error);
bool ParseJson(std::string_view text, nlohmann::ordered_json& out, std::string& error);
// The same into the compact form (JsonTree.h), with the same value and the same refusals.
bool ParseJson(std::string_view text, JsonTree& out, std::string& error);

} // namespace Engine
