// JSON text as every reader of the game's files takes it. Well-formed text goes through a one-pass
// reader, anything else through the library's parser: the two must agree on every input, the one
// accepting exactly what the other accepts (behind the depth limit) and building the same value,
// number types and bits included. The compact form the game's data files are read into must hold
// the same value, and refuse the same text with the same message.
#include "fuzz/FuzzSupport.h"

#include "engine/storage/JsonParse.h"
#include "engine/storage/JsonTree.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

[[noreturn]] void Differ(const char* what, std::string_view text) {
    std::fprintf(stderr, "fuzz: the JSON readers differ (%s) on %zu bytes\n", what, text.size());
    std::abort();
}

template <class Json> bool Same(const Json& a, const Json& b) {
    if (a.type() != b.type())
        return false;
    switch (a.type()) {
    case nlohmann::json::value_t::number_float: {
        const double x = a.template get<double>(), y = b.template get<double>();
        return std::memcmp(&x, &y, sizeof x) == 0;
    }
    case nlohmann::json::value_t::array:
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!Same(a[i], b[i]))
                return false;
        return true;
    case nlohmann::json::value_t::object: {
        if (a.size() != b.size())
            return false;
        for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
            if (i.key() != j.key() || !Same(i.value(), j.value()))
                return false;
        return true;
    }
    default:
        return a == b;
    }
}

template <class Json> void Compare(std::string_view text) {
    Json ours;
    std::string error;
    const bool accepted = Engine::ParseJson(text, ours, error);
    Json theirs;
    bool libraryAccepts = false;
    if (std::string depth; Engine::CheckJsonDepth(text, Engine::MaxJsonDepth, depth)) {
        try {
            theirs = Json::parse(text.begin(), text.end());
            libraryAccepts = true;
        } catch (const std::exception&) {
        }
    }
    if (accepted != libraryAccepts)
        Differ(accepted ? "accepted what the library refuses" : "refused what the library accepts", text);
    if (accepted && !Same(ours, theirs))
        Differ("another value", text);
    if (!accepted && error.empty())
        Differ("a refusal without a message", text);
}

void CompareTree(std::string_view text) {
    nlohmann::ordered_json value;
    std::string error;
    const bool accepted = Engine::ParseJson(text, value, error);
    Engine::JsonTree tree;
    std::string treeError;
    const bool treeAccepted = Engine::ParseJson(text, tree, treeError);
    if (accepted != treeAccepted)
        Differ(treeAccepted ? "the compact form accepted what is refused" : "the compact form refused what is accepted",
               text);
    if (!accepted && error != treeError)
        Differ("the compact form refused with another message", text);
    if (accepted && !Same(tree.Root().ToLibrary(), value))
        Differ("the compact form holds another value", text);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz::QuietLog("");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = Fuzz::Text(data, size);
    Compare<nlohmann::ordered_json>(text);
    Compare<nlohmann::json>(text);
    CompareTree(text);
    return 0;
}
