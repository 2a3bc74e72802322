#include "engine/storage/JsonParse.h"

#include <nlohmann/json.hpp>

#include <new>

namespace Engine {

namespace {

// The library's messages open with a tag ("[json.exception.parse_error.101] ") that means
// nothing to the person reading them, and the position as "parse error at line 1, column 2".
std::string Readable(const char* what) {
    std::string text = what;
    if (!text.empty() && text[0] == '[')
        if (size_t end = text.find("] "); end != std::string::npos)
            text.erase(0, end + 2);
    const std::string_view prefix = "parse error at ";
    if (text.compare(0, prefix.size(), prefix) == 0)
        text.erase(0, prefix.size());
    return text;
}

template <class Json> bool Parse(std::string_view text, Json& out, std::string& error) {
    out = nullptr;
    if (!CheckJsonDepth(text, MaxJsonDepth, error))
        return false;
    try {
        out = Json::parse(text.begin(), text.end());
        return true;
    } catch (const nlohmann::json::exception& e) {
        error = Readable(e.what());
    } catch (const std::bad_alloc&) {
        error = "too large to hold in memory";
    } catch (const std::exception& e) {
        error = e.what();
    }
    out = nullptr;
    return false;
}

} // namespace

bool CheckJsonDepth(std::string_view text, int maxDepth, std::string& error) {
    int depth = 0;
    size_t line = 1;
    size_t lineStart = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
            lineStart = i + 1;
        }
        if (inString) {
            if (c == '\\')
                ++i; // the escaped character cannot end the string
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) {
                error = "line " + std::to_string(line) + ", column " + std::to_string(i - lineStart + 1) +
                        ": arrays and objects nest deeper than " + std::to_string(maxDepth) + " levels";
                return false;
            }
        } else if (c == ']' || c == '}') {
            // Unbalanced closers are the parser's to report.
            if (depth > 0)
                --depth;
        }
    }
    return true;
}

bool ParseJson(std::string_view text, nlohmann::json& out, std::string& error) {
    return Parse(text, out, error);
}

bool ParseJson(std::string_view text, nlohmann::ordered_json& out, std::string& error) {
    return Parse(text, out, error);
}

} // namespace Engine
