#include "engine/storage/KeyValueStore.h"

#include "engine/log/Log.h"
#include "engine/storage/JsonParse.h"
#ifdef __EMSCRIPTEN__
#include "engine/storage/web/BrowserStorage.h"
#endif

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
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

// The temporary file a write goes through. The process id keeps two processes (a second instance
// of the game that writes anyway, a tool) from truncating or renaming each other's.
fs::path TemporaryFor(const fs::path& path) {
    return WithSuffix(path, (".tmp-" + std::to_string(::getpid())).c_str());
}

bool CreateParentFolder(const fs::path& path, std::string& error) {
    if (!path.has_parent_path())
        return true;
    std::error_code code;
    fs::create_directories(path.parent_path(), code);
    if (code) {
        error = "cannot create folder " + Quoted(path.parent_path()) + ": " + code.message();
        return false;
    }
    return true;
}

// Writes a temporary file, flushes it to the disk and renames it over `path`, so a crash at any
// moment leaves either the old file or the new one, never a mixture. On failure the temporary file
// is removed and `path` is untouched.
bool WriteAtomically(const fs::path& path, const std::string& text, std::string& error) {
    if (!CreateParentFolder(path, error))
        return false;

    const fs::path temporary = TemporaryFor(path);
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

// `<file>.corrupt-<time>`, or with "-2", "-3" and on: a name no earlier copy has, so that a second
// bad file never replaces the first.
fs::path UnusedAsidePath(const fs::path& file) {
    const fs::path stamped = WithSuffix(file, (".corrupt" + KeyValueStore::AsideSuffix()).c_str());
    std::error_code code;
    fs::path candidate = stamped;
    for (int n = 2; fs::symlink_status(candidate, code).type() != fs::file_type::not_found; ++n)
        candidate = WithSuffix(stamped, ("-" + std::to_string(n)).c_str());
    return candidate;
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

// The browser's files live in memory: what the store wrote (or moved aside) is copied to the
// browser's local storage as well.
void Persist([[maybe_unused]] const fs::path& file) {
#ifdef __EMSCRIPTEN__
    BrowserStorage::Mirror(file);
#endif
}

} // namespace

KeyValueStore::LockFile& KeyValueStore::LockFile::operator=(LockFile&& other) noexcept {
    if (this != &other) {
        if (fd >= 0)
            ::close(fd);
        fd = other.fd;
        other.fd = -1;
    }
    return *this;
}

KeyValueStore::LockFile::~LockFile() {
    if (fd >= 0)
        ::close(fd);
}

KeyValueStore::KeyValueStore(fs::path file) : file(std::move(file)) {
    if (!this->file.empty()) {
        Lock();
        Load();
    }
}

KeyValueStore KeyValueStore::InMemory() { return KeyValueStore(); }

std::string KeyValueStore::AsideSuffix() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "-%Y%m%d-%H%M%S", &utc);
    return text;
}

std::string KeyValueStore::UnusedKey(std::string_view base) const {
    const std::string stamped = std::string(base) + AsideSuffix();
    std::string candidate = stamped;
    for (int n = 2; HasKey(candidate); ++n)
        candidate = stamped + "-" + std::to_string(n);
    return candidate;
}

void KeyValueStore::Lock() {
    // Without the folder there is nothing to lock; the first write reports the folder's problem.
    std::string ignored;
    if (!CreateParentFolder(file, ignored))
        return;
    const fs::path lockPath = WithSuffix(file, ".lock");
    int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        fd = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC); // a read-only folder with the lock file in it
    if (fd < 0)
        return; // no lock can be had here, so neither can another process have one
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        const bool isTaken = errno == EWOULDBLOCK;
        ::close(fd);
        if (isTaken) {
            isWriteBlocked = true;
            Log::Warning(
                "Key/value store " + Quoted(file) +
                " is in use by another running copy of the game; this one reads it but saves nothing, "
                "so that it does not overwrite the other's progress");
        }
        return;
    }
    lock = LockFile(fd);

    // Holding the lock, no other process is writing: temporary files left here were left by a crash.
    std::error_code code;
    const std::string prefix = file.filename().string() + ".tmp";
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    for (fs::directory_iterator it(folder, code), end; !code && it != end; it.increment(code))
        if (it->path().filename().string().rfind(prefix, 0) == 0 && it->is_regular_file(code))
            fs::remove(it->path(), code);
}

void KeyValueStore::Load() {
    std::error_code code;
    const fs::file_status status = fs::status(file, code);
    if (status.type() == fs::file_type::not_found)
        return;

    // The bytes cannot be had: nothing says the file is bad, so it is neither moved nor overwritten.
    std::string text;
    std::string readError;
    std::string unreadable;
    if (code)
        unreadable = "cannot be examined (" + code.message() + ")";
    else if (!fs::is_regular_file(status))
        unreadable = "is not a regular file";
    else if (!ReadWhole(file, text, readError))
        unreadable = "cannot be read (" + readError + ")";
    if (!unreadable.empty()) {
        isWriteBlocked = true;
        Log::Warning("Key/value store " + Quoted(file) + " " + unreadable +
                     "; playing from the defaults, and nothing is saved this session so that it is not "
                     "overwritten");
        return;
    }

    std::string problem;
    StoreReader reader;
    if (!CheckJsonDepth(text, MaxJsonDepth, readError))
        problem = "is not valid JSON (" + readError + ")";
    else if (!Json::sax_parse(text, &reader) && !reader.SyntaxError.empty())
        problem = "is not valid JSON (" + reader.SyntaxError + ")";
    else if (reader.IsNotObject)
        problem = "does not hold a JSON object";

    const fs::path aside = UnusedAsidePath(file);
    if (!problem.empty() && isWriteBlocked) {
        // Another process owns the file: it is theirs to repair.
        Log::Warning("Key/value store " + Quoted(file) + " " + problem + "; started empty and left it alone");
        return;
    }
    if (!problem.empty()) {
        fs::rename(file, aside, code);
        if (code) {
            isWriteBlocked = true;
            Log::Error("Key/value store " + Quoted(file) + " " + problem + "; it could not be moved to " +
                       Quoted(aside) + " (" + code.message() +
                       "), so it stays where it is, the game starts empty and nothing is saved this session "
                       "so that it is not overwritten");
            return;
        }
        Log::Warning("Key/value store " + Quoted(file) + " " + problem + "; moved it to " + Quoted(aside) +
                     " and started empty");
        Persist(file);
        return;
    }

    values = std::move(reader.Values);
    if (reader.BadKeys.empty())
        return;

    std::string error;
    const bool isKept = !isWriteBlocked && WriteAtomically(aside, text, error);
    const char* plural = reader.BadKeys.size() == 1 ? "member " : "members ";
    const std::string dropped = "Key/value store " + Quoted(file) + ": " + plural +
                                JoinQuoted(reader.BadKeys) + (reader.BadKeys.size() == 1 ? " is" : " are") +
                                " not a string; ";
    if (isWriteBlocked) {
        // Another process owns the file: it is theirs to repair.
        Log::Warning(dropped + "left out, kept the " + std::to_string(values.size()) + " others");
        return;
    }
    if (!isKept) {
        isWriteBlocked = true;
        Log::Error(dropped + "left out, kept the " + std::to_string(values.size()) +
                   " others; the original could not be copied to " + Quoted(aside) + " (" + error +
                   "), so nothing is saved this session so that it is not overwritten");
        return;
    }
    Log::Warning(dropped + "dropped, kept the " + std::to_string(values.size()) +
                 " others; the original is in " + Quoted(aside));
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
    Persist(file);
}

} // namespace Engine
