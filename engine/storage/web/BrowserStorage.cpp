/*
 * Copies a store's files between the in-memory file system and the browser's local storage, one
 * entry per file, under the key prefix, folder, '/' and file name. Restore has to run before a
 * store reads its file, as it fills the folder from the entries; Mirror then carries later writes,
 * renames and removals back. Failures in either direction are caught and end as a console warning.
 */
#include "engine/storage/web/BrowserStorage.h"

#include <emscripten/emscripten.h>

namespace {

EM_JS(void, QbStorageRestore, (const char* prefix, const char* folder), {
    prefix = UTF8ToString(prefix);
    folder = UTF8ToString(folder);
    var stem = prefix + folder + '/';
    try {
        var keys = [];
        for (var i = 0; i < localStorage.length; ++i) {
            var key = localStorage.key(i);
            // Takes direct children only: for the folder "save", "save/a.json" matches but
            // "save/old/a.json" has a further slash and is left out.
            if (key.indexOf(stem) === 0 && key.indexOf('/', stem.length) < 0) keys.push(key);
        }
        FS.mkdirTree(folder);
        keys.forEach(function(key) {
            FS.writeFile(folder + '/' + key.substring(stem.length), localStorage.getItem(key));
        });
    } catch (e) {
        console.warn('Quellbrand: the save cannot be read from local storage (' + e + '); playing from the defaults');
    }
});

EM_JS(void, QbStorageMirror, (const char* prefix, const char* folder, const char* name), {
    prefix = UTF8ToString(prefix);
    folder = UTF8ToString(folder);
    name = UTF8ToString(name);
    var stem = prefix + folder + '/';
    function kept(file) {
        // For "a.json" this accepts "a.json.corrupt-20260314-093005" but not "a.json.lock" or
        // "a.json.tmp-42", which mean nothing after a reload.
        return file === name || file.indexOf(name + '.corrupt') === 0;
    }
    try {
        var files = {};
        FS.readdir(folder).forEach(function(file) {
            if (kept(file) && FS.isFile(FS.stat(folder + '/' + file).mode)) files[file] = true;
        });
        // Collected first, because removing an entry during the loop would shift the indices and
        // skip keys. A file moved aside loses its old entry here, so the next Restore does not
        // bring it back.
        var stale = [];
        for (var i = 0; i < localStorage.length; ++i) {
            var key = localStorage.key(i);
            if (key.indexOf(stem) === 0 && kept(key.substring(stem.length)) && !files[key.substring(stem.length)])
                stale.push(key);
        }
        stale.forEach(function(key) { localStorage.removeItem(key); });
        Object.keys(files).forEach(function(file) {
            var text = FS.readFile(folder + '/' + file, { encoding: 'utf8' });
            // setItem throws when the quota is full; entries copied before that stay.
            if (localStorage.getItem(stem + file) !== text) localStorage.setItem(stem + file, text);
        });
    } catch (e) {
        console.warn('Quellbrand: the save cannot be written to local storage (' + e + '); it is kept for this visit only');
    }
});

} // namespace

namespace Engine::BrowserStorage {

void Restore(const std::filesystem::path& folder) {
    // Must normalise to the same text as Mirror's parent folder, so pass it without a trailing
    // slash, which normalising keeps.
    QbStorageRestore(KeyPrefix, folder.lexically_normal().string().c_str());
}

void Mirror(const std::filesystem::path& file) {
    const std::filesystem::path full = file.lexically_normal();
    const std::string folder = full.has_parent_path() ? full.parent_path().string() : std::string(".");
    QbStorageMirror(KeyPrefix, folder.c_str(), full.filename().string().c_str());
}

} // namespace Engine::BrowserStorage
