/*
 * Turns JSON text into an nlohmann value or a JsonTree, or into a readable message on failure.
 * Scanner holds the cursor, the end of the text and the nesting depth; DirectReader and
 * JsonTreeReader add the grammar as mutually recursive Value, Object and Array. A false from a
 * step ends the whole attempt, leaving cursor, depth and half-built output as they stand, so a
 * reader serves one Document call. Parse then asks CheckJsonDepth and the library's parser for a
 * verdict and the error text; the tree route falls back to Parse and converts its result.
 */
#include "engine/storage/JsonParse.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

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

// Well-formed text, by far the common case, is read by a direct recursive reader that builds the
// value in one pass and keeps within MaxJsonDepth as it goes. Whatever it does not accept goes to
// the library's parser behind the depth check, which then says what is wrong and where: so a
// failure reads exactly as before, and the reader only has to refuse what it is unsure of.
// The lexical side of the one-pass readers: spaces, literals, strings and numbers as JSON has them.
class Scanner {
public:
    explicit Scanner(std::string_view text) : p(text.data()), end(text.data() + text.size()) {}

protected:
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

    void SkipSpace() {
        while (p != end && (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t'))
            ++p;
    }

    // What follows the word is left to the caller: in "truex" the literal is taken, and the
    // reading then fails on the x, where a separator, a closing bracket or the end of the text has
    // to come.
    bool Literal(const char* word, size_t length) {
        if (size_t(end - p) < length || std::memcmp(p, word, length) != 0)
            return false;
        p += length;
        return true;
    }

    // The length of the well-formed UTF-8 sequence at `p` that starts with a byte above 0x7f, or 0.
    size_t Utf8Length() const {
        const auto at = [&](size_t i) { return static_cast<unsigned char>(p[i]); };
        const auto in = [&](size_t i, unsigned lo, unsigned hi) {
            return p + i < end && at(i) >= lo && at(i) <= hi;
        };
        const unsigned c = at(0);
        if (c >= 0xC2 && c <= 0xDF)
            return in(1, 0x80, 0xBF) ? 2 : 0;
        // The narrowed second byte refuses bad sequences. After 0xE0 it starts at 0xA0, else the
        // code point would be below 0x800 and fit in two bytes; 0xF0 starts at 0x90 for the same
        // reason. 0xED stops at 0x9F, since ED A0 80 would be the surrogate U+D800, and 0xF4 stops
        // at 0x8F, since F4 90 80 80 would be 0x110000, past the last code point.
        if (c == 0xE0)
            return in(1, 0xA0, 0xBF) && in(2, 0x80, 0xBF) ? 3 : 0;
        if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF)
            return in(1, 0x80, 0xBF) && in(2, 0x80, 0xBF) ? 3 : 0;
        if (c == 0xED)
            return in(1, 0x80, 0x9F) && in(2, 0x80, 0xBF) ? 3 : 0;
        if (c == 0xF0)
            return in(1, 0x90, 0xBF) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
        if (c >= 0xF1 && c <= 0xF3)
            return in(1, 0x80, 0xBF) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
        if (c == 0xF4)
            return in(1, 0x80, 0x8F) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
        return 0;
    }

    bool Hex4(unsigned& out) {
        if (end - p < 4)
            return false;
        out = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = *p++;
            unsigned digit;
            if (c >= '0' && c <= '9')
                digit = unsigned(c - '0');
            else if (c >= 'a' && c <= 'f')
                digit = unsigned(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                digit = unsigned(c - 'A' + 10);
            else
                return false;
            out = out * 16 + digit;
        }
        return true;
    }

    // `p` is just past the backslash.
    template <class String> bool Escape(String& s) {
        if (p == end)
            return false;
        switch (*p++) {
        case '"': s += '"'; return true;
        case '\\': s += '\\'; return true;
        case '/': s += '/'; return true;
        case 'b': s += '\b'; return true;
        case 'f': s += '\f'; return true;
        case 'n': s += '\n'; return true;
        case 'r': s += '\r'; return true;
        case 't': s += '\t'; return true;
        case 'u': break;
        default: return false;
        }
        unsigned code;
        if (!Hex4(code))
            return false;
        if (code >= 0xDC00 && code <= 0xDFFF)
            return false;
        if (code >= 0xD800 && code <= 0xDBFF) {
            unsigned low;
            if (end - p < 2 || p[0] != '\\' || p[1] != 'u')
                return false;
            p += 2;
            if (!Hex4(low) || low < 0xDC00 || low > 0xDFFF)
                return false;
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        }
        // Encodes the code point as UTF-8: 0xE9 takes two bytes, 0xC0 | 3 = C3 and 0x80 | 0x29 =
        // A9, while 0x1F600 takes four, F0 9F 98 80. Lone surrogates are ruled out above, so the
        // three-byte branch cannot write one.
        if (code < 0x80) {
            s += static_cast<char>(code);
        } else if (code < 0x800) {
            s += static_cast<char>(0xC0 | (code >> 6));
            s += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            s += static_cast<char>(0xE0 | (code >> 12));
            s += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            s += static_cast<char>(0xF0 | (code >> 18));
            s += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            s += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (code & 0x3F));
        }
        return true;
    }

    // `p` is at the opening quote; the string's text is appended to `s`.
    template <class String> bool ReadString(String& s) {
        ++p;
        // Plain text is copied in runs: `run` marks the first byte not yet appended, and the run
        // is flushed at an escape or at the closing quote. For a\nb the string gets "a", then the
        // line feed from Escape, then "b". Without the restart of `run` after an escape, the
        // escape's source text would be copied too.
        const char* run = p;
        for (;;) {
            if (p == end)
                return false;
            const auto c = static_cast<unsigned char>(*p);
            if (c == '"') {
                s.append(run, p);
                ++p;
                return true;
            }
            if (c == '\\') {
                s.append(run, p);
                ++p;
                if (!Escape(s))
                    return false;
                run = p;
            } else if (c < 0x20) {
                return false;
            } else if (c < 0x80) {
                ++p;
            } else if (size_t length = Utf8Length()) {
                p += length;
            } else {
                return false;
            }
        }
    }

    struct NumberToken {
        enum Kind { IsUnsigned, IsInteger, IsFloat } Type = IsUnsigned;
        uint64_t Unsigned = 0;
        int64_t Integer = 0;
        double Float = 0;
    };

    // Integers as the library keeps them: unsigned when not negative, signed when negative, and a
    // double when they do not fit either. Other numbers are doubles, rounded as strtod rounds.
    bool Number(NumberToken& out) {
        const char* start = p;
        const bool negative = *p == '-';
        if (negative)
            ++p;
        if (p == end || !IsDigit(*p))
            return false;
        // A leading zero stands alone: for 01 the token ends after the 0, and the caller then
        // refuses the 1 it finds where a separator has to come.
        if (*p == '0')
            ++p;
        else
            while (p != end && IsDigit(*p))
                ++p;
        const char* integerEnd = p;
        bool isInteger = true;
        if (p != end && *p == '.') {
            ++p;
            if (p == end || !IsDigit(*p))
                return false;
            while (p != end && IsDigit(*p))
                ++p;
            isInteger = false;
        }
        if (p != end && (*p == 'e' || *p == 'E')) {
            ++p;
            if (p != end && (*p == '+' || *p == '-'))
                ++p;
            if (p == end || !IsDigit(*p))
                return false;
            while (p != end && IsDigit(*p))
                ++p;
            isInteger = false;
        }
        if (isInteger) {
            uint64_t magnitude = 0;
            bool fits = true;
            for (const char* d = start + (negative ? 1 : 0); d != integerEnd && fits; ++d) {
                const auto digit = static_cast<uint64_t>(*d - '0');
                // Asks before multiplying whether magnitude * 10 + digit stays within 64 bits. At
                // the last digit of 18446744073709551615 both sides are 1844674407370955161 and it
                // fits; with a final 6 the right side drops by one, and the number goes on as a
                // double.
                if (magnitude > (UINT64_MAX - digit) / 10)
                    fits = false;
                else
                    magnitude = magnitude * 10 + digit;
            }
            if (fits && !negative) {
                out.Type = NumberToken::IsUnsigned;
                out.Unsigned = magnitude;
                return true;
            }
            if (fits && magnitude <= uint64_t(INT64_MAX) + 1) {
                out.Type = NumberToken::IsInteger;
                // A negative number may reach 2^63 in magnitude, one more than int64_t holds on
                // the positive side. That value is given as INT64_MIN directly, because negating
                // it as an int64_t would overflow. -0 comes out as the integer 0.
                out.Integer = magnitude == uint64_t(INT64_MAX) + 1 ? INT64_MIN : -static_cast<int64_t>(magnitude);
                return true;
            }
        }
        double value = 0;
        const auto [last, code] = std::from_chars(start, p, value);
        if (code != std::errc() || last != p) {
            // Beyond the range of a double, or too small for one: as strtod has it.
            const std::string token(start, p);
            // strtod needs a terminated string, hence the copy. A number such as 1e-400 comes back
            // as zero or nearly so and is kept; 1e400 comes back infinite and is refused below,
            // after which the library's parser words the error.
            value = std::strtod(token.c_str(), nullptr);
        }
        if (!std::isfinite(value))
            return false;
        out.Type = NumberToken::IsFloat;
        out.Float = value;
        return true;
    }

    const char* p;
    const char* end;
    int depth = 0;
};

template <class Json> class DirectReader : Scanner {
public:
    explicit DirectReader(std::string_view text) : Scanner(text) {}

    bool Document(Json& out) {
        SkipSpace();
        if (!Value(out))
            return false;
        SkipSpace();
        return p == end;
    }

private:
    using String = typename Json::string_t;
    using ObjectType = typename Json::object_t;
    using ArrayType = typename Json::array_t;

    bool Value(Json& out) {
        if (p == end)
            return false;
        switch (*p) {
        case '{': return Object(out);
        case '[': return Array(out);
        case '"': {
            String s;
            if (!ReadString(s))
                return false;
            out = Json(std::move(s));
            return true;
        }
        case 't':
            if (!Literal("true", 4))
                return false;
            out = true;
            return true;
        case 'f':
            if (!Literal("false", 5))
                return false;
            out = false;
            return true;
        case 'n':
            if (!Literal("null", 4))
                return false;
            out = nullptr;
            return true;
        default: {
            NumberToken n;
            if (!Number(n))
                return false;
            if (n.Type == NumberToken::IsUnsigned)
                out = Json(n.Unsigned);
            else if (n.Type == NumberToken::IsInteger)
                out = Json(n.Integer);
            else
                out = Json(n.Float);
            return true;
        }
        }
    }

    // Members and elements are gathered in a scratch list of their depth and moved into the value
    // at its end, in one allocation of the right size.
    struct Level {
        std::vector<std::pair<String, Json>> Members;
        std::vector<Json> Elements;
    };
    // Gives the lists of the innermost open container. Levels are held by pointer, so growing
    // `levels` for a deeper child does not move the list a parent is still filling, and a list's
    // capacity is reused by the next container at the same depth. Needs a depth of at least 1,
    // which holds because Object and Array raise it first.
    Level& Scratch() {
        while (levels.size() < size_t(depth))
            levels.push_back(std::make_unique<Level>());
        return *levels[size_t(depth) - 1];
    }

    bool Object(Json& out) {
        if (++depth > MaxJsonDepth)
            return false;
        ++p;
        std::vector<std::pair<String, Json>>& members = Scratch().Members;
        members.clear();
        SkipSpace();
        if (p != end && *p == '}') {
            ++p;
            --depth;
            out = Json::object();
            return true;
        }
        for (;;) {
            if (p == end || *p != '"')
                return false;
            members.emplace_back();
            if (!ReadString(members.back().first))
                return false;
            SkipSpace();
            if (p == end || *p != ':')
                return false;
            ++p;
            SkipSpace();
            // A repeated key keeps its first place and takes the last value, as the library does.
            Json* slot = &members.back().second;
            // For {"a":1,"b":2,"a":3} the third entry is dropped again and `slot` points at the
            // first, whose 1 becomes 3; the result has a, then b. `slot` stays valid through Value
            // because nested containers fill the lists of deeper levels, not this one.
            for (size_t i = 0; i + 1 < members.size(); ++i)
                if (members[i].first == members.back().first) {
                    members.pop_back();
                    slot = &members[i].second;
                    break;
                }
            if (!Value(*slot))
                return false;
            SkipSpace();
            if (p == end)
                return false;
            if (*p == ',') {
                ++p;
                SkipSpace();
                continue;
            }
            if (*p != '}')
                return false;
            ++p;
            --depth;
            out = Json::object();
            ObjectType& target = *out.template get_ptr<ObjectType*>();
            using Pairs = std::vector<typename ObjectType::value_type, typename ObjectType::allocator_type>;
            // ordered_json keeps its object as a vector of pairs, and its own emplace searches for
            // the key first. Appending through the vector base skips that search, which is correct
            // just because repeated keys were merged above. The std::map of nlohmann::json takes
            // the other branch and sorts by key.
            if constexpr (std::is_base_of_v<Pairs, ObjectType>) {
                // The keys are told apart already: the members go in as they stand, in order.
                Pairs& ordered = target;
                ordered.reserve(members.size());
                for (auto& [key, value] : members)
                    ordered.emplace_back(std::move(key), std::move(value));
            } else {
                for (auto& [key, value] : members)
                    target.emplace(std::move(key), std::move(value));
            }
            members.clear();
            return true;
        }
    }

    bool Array(Json& out) {
        if (++depth > MaxJsonDepth)
            return false;
        ++p;
        std::vector<Json>& elements = Scratch().Elements;
        elements.clear();
        SkipSpace();
        if (p != end && *p == ']') {
            ++p;
            --depth;
            out = Json::array();
            return true;
        }
        for (;;) {
            // The element is added empty and filled in place. A comma leads back here, so [1,]
            // fails when Value meets the bracket.
            elements.emplace_back();
            if (!Value(elements.back()))
                return false;
            SkipSpace();
            if (p == end)
                return false;
            if (*p == ',') {
                ++p;
                SkipSpace();
                continue;
            }
            if (*p != ']')
                return false;
            ++p;
            --depth;
            out = Json::array();
            ArrayType& target = *out.template get_ptr<ArrayType*>();
            target.reserve(elements.size());
            for (Json& element : elements)
                target.push_back(std::move(element));
            elements.clear();
            return true;
        }
    }

    std::vector<std::unique_ptr<Level>> levels;
};

} // namespace

// Reads well-formed text straight into a JsonTree. It steps aside (false) for everything else and
// for an object that names a member twice, which the library's reading settles.
class JsonTreeReader : Scanner {
public:
    // Writes straight into the caller's tree, wiping what it held. If Document fails, the tree is
    // left half filled and the caller has to reset it, as ParseJson does.
    JsonTreeReader(std::string_view text, JsonTree& tree) : Scanner(text), nodes(tree.nodes), buffer(tree.text) {
        nodes.clear();
        buffer.clear();
        // Strings and names are never longer than the text. The game's files give a value for every
        // 15 to 55 bytes or so: the list grows from there when they are denser.
        buffer.reserve(text.size());
        nodes.reserve(text.size() / 16 + 4);
    }

    bool Document() {
        SkipSpace();
        if (!Value())
            return false;
        SkipSpace();
        return p == end;
    }

private:
    using Node = JsonTree::Node;
    using Kind = JsonValue::Kind;

    // Returns an index rather than a reference because a later Add may reallocate `nodes`. End is
    // the index just past the node's subtree: right at once for a scalar or an empty container,
    // and raised at the closing bracket for the others.
    uint32_t Add(Kind type) {
        const auto index = static_cast<uint32_t>(nodes.size());
        nodes.emplace_back().Type = type;
        nodes.back().End = index + 1;
        return index;
    }

    bool Value() {
        if (p == end)
            return false;
        switch (*p) {
        case '{': return Object();
        case '[': return Array();
        case '"': {
            const uint32_t index = Add(Kind::String);
            const size_t start = buffer.size();
            if (!ReadString(buffer))
                return false;
            // A string's node records where its text starts in the shared buffer and how long it
            // is. An offset stays right if the buffer is reallocated, where a pointer would not.
            nodes[index].Number.Unsigned = start;
            nodes[index].Count = static_cast<uint32_t>(buffer.size() - start);
            return true;
        }
        case 't':
            if (!Literal("true", 4))
                return false;
            nodes[Add(Kind::Boolean)].Flag = true;
            return true;
        case 'f':
            if (!Literal("false", 5))
                return false;
            Add(Kind::Boolean);
            return true;
        case 'n':
            if (!Literal("null", 4))
                return false;
            Add(Kind::Null);
            return true;
        default: {
            NumberToken n;
            if (!Number(n))
                return false;
            if (n.Type == NumberToken::IsUnsigned)
                nodes[Add(Kind::Unsigned)].Number.Unsigned = n.Unsigned;
            else if (n.Type == NumberToken::IsInteger)
                nodes[Add(Kind::Integer)].Number.Integer = n.Integer;
            else
                nodes[Add(Kind::Float)].Number.Float = n.Float;
            return true;
        }
        }
    }

    bool Object() {
        if (++depth > MaxJsonDepth)
            return false;
        ++p;
        // Nodes lie in document order, a container before its contents. {"a":[1,2]} gives object 0
        // with End 4, array 1 with End 4 and the numbers at 2 and 3; the Counts are 1 and 2, since
        // just direct children are counted.
        const uint32_t index = Add(Kind::Object);
        uint32_t count = 0;
        uint64_t seen = 0;
        SkipSpace();
        if (p != end && *p == '}') {
            ++p;
            --depth;
            return true;
        }
        for (;;) {
            if (p == end || *p != '"')
                return false;
            const size_t keyStart = buffer.size();
            if (!ReadString(buffer))
                return false;
            const size_t keyLength = buffer.size() - keyStart;
            const std::string_view key(buffer.data() + keyStart, keyLength);
            // A repeated name: the library's reading says which value stays where. The names are
            // compared only where one of the same length, first and last letter came before.
            const uint64_t mark = uint64_t(1) << ((keyLength * 7 + (keyLength ? unsigned(key.front()) * 3 +
                                                                                  unsigned(key.back()) : 0)) & 63);
            // `seen` is a 64-bit filter. For the name "id" the sum is 2 * 7 + 105 * 3 + 100 = 429,
            // and 429 & 63 picks bit 45. Equal names share a bit, so a clear bit proves the name
            // new; a set bit may be a chance match and leads to the real comparison.
            if (seen & mark) {
                // Steps from sibling to sibling: End jumps over a member's whole subtree. The
                // current name has no node yet, so it cannot meet itself.
                for (uint32_t i = index + 1; i < nodes.size(); i = nodes[i].End)
                    if (nodes[i].KeyLength == keyLength &&
                        std::string_view(buffer.data() + nodes[i].KeyOffset, keyLength) == key)
                        return false;
            }
            seen |= mark;
            SkipSpace();
            if (p == end || *p != ':')
                return false;
            ++p;
            SkipSpace();
            // Value will add the member's node at this index. The name is written to it
            // afterwards, because the node does not exist before and nested values may move the
            // list.
            const auto member = static_cast<uint32_t>(nodes.size());
            if (!Value())
                return false;
            nodes[member].KeyOffset = keyStart;
            nodes[member].KeyLength = static_cast<uint32_t>(keyLength);
            ++count;
            SkipSpace();
            if (p == end)
                return false;
            if (*p == ',') {
                ++p;
                SkipSpace();
                continue;
            }
            if (*p != '}')
                return false;
            ++p;
            --depth;
            nodes[index].Count = count;
            nodes[index].End = static_cast<uint32_t>(nodes.size());
            return true;
        }
    }

    bool Array() {
        if (++depth > MaxJsonDepth)
            return false;
        ++p;
        const uint32_t index = Add(Kind::Array);
        uint32_t count = 0;
        SkipSpace();
        if (p != end && *p == ']') {
            ++p;
            --depth;
            return true;
        }
        for (;;) {
            if (!Value())
                return false;
            ++count;
            SkipSpace();
            if (p == end)
                return false;
            if (*p == ',') {
                ++p;
                SkipSpace();
                continue;
            }
            if (*p != ']')
                return false;
            ++p;
            --depth;
            nodes[index].Count = count;
            nodes[index].End = static_cast<uint32_t>(nodes.size());
            return true;
        }
    }

    std::vector<Node>& nodes;
    std::string& buffer;
};

namespace {

// Serves both library types. `out` is null from the start and the first attempt builds into
// `value`, so a reading that fails partway does not show in `out`.
template <class Json> bool Parse(std::string_view text, Json& out, std::string& error) {
    out = nullptr;
    try {
        Json value;
        if (DirectReader<Json>(text).Document(value)) {
            out = std::move(value);
            return true;
        }
    } catch (const std::exception&) {
        // Out of memory: the library's parser below meets it too and says so.
    }
    // Scans the whole text before the library's parser runs, so text nested too deep gets the
    // depth message even if a syntax error comes earlier.
    if (!CheckJsonDepth(text, MaxJsonDepth, error))
        return false;
    try {
        // This can still succeed: a leading UTF-8 byte order mark, which the direct reader
        // refuses, is skipped by the library.
        out = Json::parse(text.begin(), text.end());
        return true;
    } catch (const nlohmann::json::exception& e) {
        // Syntax errors and numbers out of range arrive here. Both library types throw this class,
        // and it derives from std::exception, so its handler has to come before the general one.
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

bool ParseJson(std::string_view text, JsonTree& out, std::string& error) {
    // Offsets and counts in the tree are 32 bits wide up to the buffer's.
    if (text.size() < UINT32_MAX) {
        // A node stands for at least one byte of text, so under this limit node indices fit 32
        // bits as well as text lengths do.
        try {
            if (JsonTreeReader(text, out).Document())
                return true;
        } catch (const std::exception&) {
            // Out of memory: the library's parser below meets it too and says so.
        }
    }
    // Reached for bad text and also for valid text the tree reader leaves alone, such as
    // {"a":1,"a":2}, so Parse may well succeed. The half-filled tree is replaced first, which
    // leaves a default JsonTree if it does not.
    out = JsonTree();
    nlohmann::ordered_json value;
    if (!Parse(text, value, error))
        return false;
    out = JsonTree::FromLibrary(value);
    return true;
}

} // namespace Engine
