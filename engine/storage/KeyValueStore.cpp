#include "engine/storage/KeyValueStore.h"

#include "engine/log/Log.h"
#include "engine/storage/JsonParse.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace Engine {

namespace {

using Json = nlohmann::json;
using ValueMap = std::map<std::string, std::string, std::less<>>;

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

std::string ErrnoText() { return std::strerror(errno); }

fs::path WithSuffix(const fs::path& path, const char* suffix) {
    fs::path result = path;
    result += suffix;
    return result;
}

// Reads the members straight into strings. Unlike a parse into a json value, it can tell a member
// that is not a string from a broken file, so the good members of an otherwise readable file survive.
class StoreReader {
public:
    ValueMap Values;
    std::vector<std::string> BadKeys;
    std::string SyntaxError;
    bool IsNotObject = false;

    bool null() { return Scalar(); }
    bool boolean(bool) { return Scalar(); }
    bool number_integer(Json::number_integer_t) { return Scalar(); }
    bool number_unsigned(Json::number_unsigned_t) { return Scalar(); }
    bool number_float(Json::number_float_t, const Json::string_t&) { return Scalar(); }
    bool binary(Json::binary_t&) { return Scalar(); }
    bool string(Json::string_t& value) {
        if (depth != 1)
            return Scalar();
        Values.insert_or_assign(currentKey, std::move(value));
        return true;
    }
    bool start_object(std::size_t) { return Open(true); }
    bool start_array(std::size_t) { return Open(false); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }
    bool key(Json::string_t& name) {
        if (depth == 1)
            currentKey = std::move(name);
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const Json::exception& error) {
        // Drop the library's "[json.exception.parse_error.101] " tag: the rest is what a person reads.
        std::string_view text = error.what();
        if (const auto end = text.find("] ");
            !text.empty() && text[0] == '[' && end != std::string_view::npos)
            text.remove_prefix(end + 2);
        SyntaxError = text;
        return false;
    }

private:
    bool Scalar() {
        if (depth == 0) {
            IsNotObject = true;
            return false;
        }
        if (depth == 1)
            MarkBad();
        return true;
    }
    bool Open(bool isObject) {
        if (depth == 0 && !isObject) {
            IsNotObject = true;
            return false;
        }
        if (depth == 1)
            MarkBad();
        ++depth;
        return true;
    }
    bool Close() {
        --depth;
        return true;
    }
    void MarkBad() {
        Values.erase(currentKey);
        BadKeys.push_back(currentKey);
    }

    int depth = 0;
    std::string currentKey;
};

bool ReadWhole(const fs::path& path, std::string& text, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = ErrnoText();
        return false;
    }
    char buffer[16384];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count == 0)
            break;
        if (count < 0) {
            if (errno == EINTR)
                continue;
            error = ErrnoText();
            ::close(fd);
            return false;
        }
        text.append(buffer, static_cast<size_t>(count));
    }
    ::close(fd);
    return true;
}

// Writes `<path>.tmp`, flushes it to the disk and renames it over `path`, so a crash at any moment
// leaves either the old file or the new one, never a mixture. On failure the temporary file is
// removed and `path` is untouched.
bool WriteAtomically(const fs::path& path, const std::string& text, std::string& error) {
    if (path.has_parent_path()) {
        std::error_code code;
        fs::create_directories(path.parent_path(), code);
        if (code) {
            error = "cannot create folder " + Quoted(path.parent_path()) + ": " + code.message();
            return false;
        }
    }

    const fs::path temporary = WithSuffix(path, ".tmp");
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot open " + Quoted(temporary) + ": " + ErrnoText();
        return false;
    }
    const auto fail = [&](const char* step) {
        error = std::string(step) + " " + Quoted(temporary) + ": " + ErrnoText();
        return false;
    };

    bool isWritten = true;
    size_t done = 0;
    while (isWritten && done < text.size()) {
        const ssize_t count = ::write(fd, text.data() + done, text.size() - done);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            isWritten = fail("cannot write");
        else
            done += static_cast<size_t>(count);
    }
    if (isWritten && ::fsync(fd) != 0)
        isWritten = fail("cannot flush");
    if (::close(fd) != 0 && isWritten)
        isWritten = fail("cannot close");
    if (isWritten && ::rename(temporary.c_str(), path.c_str()) != 0) {
        error = "cannot rename " + Quoted(temporary) + " over it: " + ErrnoText();
        isWritten = false;
    }
    if (!isWritten) {
        ::unlink(temporary.c_str());
        return false;
    }

    // Makes the rename itself durable. Some file systems refuse to sync a folder; the file's own data
    // is already safe, so that is not worth an error.
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    if (const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return true;
}

// Follows RFC 3629, as the JSON writer does: no overlong forms, surrogates or code points past U+10FFFF.
bool IsValidUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        size_t length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 2;
            if (lead == 0xE0)
                low = 0xA0;
            if (lead == 0xED)
                high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 3;
            if (lead == 0xF0)
                low = 0x90;
            if (lead == 0xF4)
                high = 0x8F;
        } else {
            return false;
        }
        if (i + length >= text.size())
            return false;
        for (size_t k = 1; k <= length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            const unsigned char from = k == 1 ? low : 0x80;
            const unsigned char to = k == 1 ? high : 0xBF;
            if (next < from || next > to)
                return false;
        }
        i += length + 1;
    }
    return true;
}

std::string Serialise(const ValueMap& values) {
    Json object = Json::object();
    for (const auto& [key, value] : values)
        object.emplace(key, value);
    // Members come out sorted by key, so the same values always give the same bytes.
    return object.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

std::string JoinQuoted(const std::vector<std::string>& keys) {
    std::string joined;
    for (const std::string& key : keys) {
        if (!joined.empty())
            joined += ", ";
        joined += "\"" + key + "\"";
    }
    return joined;
}

} // namespace

KeyValueStore::KeyValueStore(fs::path file) : file(std::move(file)) {
    if (!this->file.empty())
        Load();
}

KeyValueStore KeyValueStore::InMemory() { return KeyValueStore(); }

void KeyValueStore::Load() {
    std::error_code code;
    const fs::file_status status = fs::status(file, code);
    if (status.type() == fs::file_type::not_found)
        return;

    std::string text;
    std::string problem;
    std::string readError;
    StoreReader reader;
    if (code)
        problem = "cannot be examined (" + code.message() + ")";
    else if (!fs::is_regular_file(status))
        problem = "is not a regular file";
    else if (!ReadWhole(file, text, readError))
        problem = "cannot be read (" + readError + ")";
    else if (!CheckJsonDepth(text, MaxJsonDepth, readError))
        problem = "is not valid JSON (" + readError + ")";
    else if (!Json::sax_parse(text, &reader) && !reader.SyntaxError.empty())
        problem = "is not valid JSON (" + reader.SyntaxError + ")";
    else if (reader.IsNotObject)
        problem = "does not hold a JSON object";

    const fs::path aside = WithSuffix(file, ".corrupt");
    if (!problem.empty()) {
        Log::Warning("Key/value store " + Quoted(file) + " " + problem + "; moved it to " + Quoted(aside) +
                     " and started empty");
        fs::rename(file, aside, code);
        if (code) {
            isWriteBlocked = true;
            Log::Error("Key/value store " + Quoted(file) + " could not be moved aside (" + code.message() +
                       "); changes will not be saved this session so that it is not overwritten");
        }
        return;
    }

    values = std::move(reader.Values);
    if (reader.BadKeys.empty())
        return;

    std::string error;
    const bool isKept = WriteAtomically(aside, text, error);
    const char* plural = reader.BadKeys.size() == 1 ? "member " : "members ";
    Log::Warning("Key/value store " + Quoted(file) + ": " + plural + JoinQuoted(reader.BadKeys) +
                 (reader.BadKeys.size() == 1 ? " is" : " are") + " not a string; dropped, kept the " +
                 std::to_string(values.size()) + " others; the original is in " + Quoted(aside));
    if (!isKept) {
        isWriteBlocked = true;
        Log::Error("Key/value store " + Quoted(file) + " could not be copied aside (" + error +
                   "); changes will not be saved this session so that it is not overwritten");
        return;
    }
    // Rewrite now so the dropped members are not reported again at every start.
    WriteThrough();
}

bool KeyValueStore::HasKey(std::string_view key) const { return values.find(key) != values.end(); }

std::string KeyValueStore::GetString(std::string_view key, std::string_view fallback) const {
    const auto found = values.find(key);
    return found != values.end() ? found->second : std::string(fallback);
}

void KeyValueStore::SetString(std::string_view key, std::string_view value) {
    const auto found = values.find(key);
    if (found != values.end() && found->second == value && !isDirty)
        return;
    if (IsPersistent() && (!IsValidUtf8(key) || !IsValidUtf8(value)))
        Log::Warning("Key/value store " + Quoted(file) + ": key \"" + std::string(key) +
                     "\" or its value is not valid UTF-8; the bad bytes are saved as U+FFFD");
    if (found != values.end())
        found->second = value;
    else
        values.emplace(key, value);
    WriteThrough();
}

void KeyValueStore::DeleteKey(std::string_view key) {
    const auto found = values.find(key);
    if (found == values.end() && !isDirty)
        return;
    if (found != values.end())
        values.erase(found);
    WriteThrough();
}

void KeyValueStore::DeleteAll() {
    if (values.empty() && !isDirty)
        return;
    values.clear();
    WriteThrough();
}

const fs::path& KeyValueStore::File() const { return file; }

bool KeyValueStore::IsPersistent() const { return !file.empty(); }

void KeyValueStore::WriteThrough() {
    if (!IsPersistent())
        return;
    isDirty = true;
    if (isWriteBlocked)
        return;
    std::string error;
    if (!WriteAtomically(file, Serialise(values), error)) {
        Log::Error("Key/value store " + Quoted(file) + " could not be saved (" + error +
                   "); the values are kept in memory only");
        return;
    }
    isDirty = false;
}

} // namespace Engine
