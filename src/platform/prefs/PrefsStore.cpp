#include "platform/prefs/PrefsStore.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

namespace engine {
namespace {

// Bumped when the table layout changes; a file of a newer layout is not ours to rewrite.
constexpr int kLayoutVersion = 1;

// `value` has no declared type, so SQLite keeps what was bound: TEXT for strings, INTEGER for ints
// and for the 32 bits of a float (a REAL would turn NaN into NULL and may store -0.0 as integer 0).
constexpr const char* kCreateTable = "CREATE TABLE prefs("
                                     " key TEXT PRIMARY KEY NOT NULL,"
                                     " type TEXT NOT NULL,"
                                     " value NOT NULL) WITHOUT ROWID";
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3)"
    " ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";
constexpr const char* kSelectAll = "SELECT key, type, value FROM prefs";

// What a failure says of the file: busy, locked, I/O, permission and space errors come from around it and
// pass; any other (not a database, corrupt, "unsupported file format", a schema or a trigger of its own
// that our statements trip over) means the bytes are not a store we can both read and write.
bool isDamageCode(int code) {
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_FULL:
    case SQLITE_NOMEM:
    case SQLITE_PERM:
    case SQLITE_INTERRUPT:
    case SQLITE_NOLFS:
    case SQLITE_AUTH:
        return false;
    default:
        return true;
    }
}

// A damaged file can make SQLite run out of memory too (a record that claims more than it may allocate, a
// check that loses its way in broken pages): out of memory is the file's doing when a database in memory
// still works, and then it is damage like any other.
bool blamesTheFile(int code) {
    if (isDamageCode(code)) return true;
    if ((code & 0xff) != SQLITE_NOMEM) return false;
    sqlite3* probe = nullptr;
    bool memoryWorks = sqlite3_open_v2(":memory:", &probe, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                       nullptr) == SQLITE_OK &&
                       sqlite3_exec(probe, "CREATE TABLE t(x); INSERT INTO t VALUES(zeroblob(65536))",
                                    nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(probe);
    return memoryWorks;
}

std::string errorText(sqlite3* db) {
    if (!db) return "out of memory";
    return sqlite3_errmsg(db);
}

// Runs sql and returns the first column of its first row through `firstValue` when asked.
int run(sqlite3* db, const char* sql, std::string* firstValue = nullptr) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW && firstValue) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        firstValue->assign(text ? text : "");
    }
    while (rc == SQLITE_ROW)
        rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string utcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// A file name as an SQLite URI path: '%', '?' and '#' would otherwise end or escape it.
std::string uriPath(const std::string& path) {
    std::string out;
    for (char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
            out += buf;
        } else {
            out += c;
        }
    }
    return out;
}

bool fileExists(const std::string& path) {
    return ::access(path.c_str(), F_OK) == 0;
}

} // namespace

std::string_view typeName(PrefType type) {
    switch (type) {
    case PrefType::String:
        return "string";
    case PrefType::Int:
        return "int";
    case PrefType::Float:
        return "float";
    }
    return "string";
}

std::optional<PrefType> parsePrefType(std::string_view name) {
    for (PrefType t : {PrefType::String, PrefType::Int, PrefType::Float})
        if (name == typeName(t)) return t;
    return std::nullopt;
}

PrefsStore::PrefsStore() {
    // The console's state must outlive the process-wide store, whose destructor may still report.
    (void)Log::errorCount();
}

PrefsStore::~PrefsStore() {
    close();
}

PrefsStore& PrefsStore::instance() {
    static PrefsStore store;
    return store;
}

std::string PrefsStore::defaultPath() {
    std::string base;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is invalid and must be ignored.
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        std::string home;
        if (const char* h = std::getenv("HOME"); h && h[0]) {
            home = h;
        } else if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) {
            home = pw->pw_dir;
        } else {
            home = ".";
        }
        base = home + "/.local/share";
    }
    return base + "/racegame/prefs.sqlite";
}

// ---- memory ----

const PrefsStore::Entry* PrefsStore::find(std::string_view key) const {
    auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : &it->second;
}

std::string PrefsStore::getString(std::string_view key) const {
    const Entry* e = find(key);
    return e && e->value.type == PrefType::String ? e->value.s : std::string();
}

std::string_view PrefsStore::peekString(std::string_view key) const {
    const Entry* e = find(key);
    return e && e->value.type == PrefType::String ? std::string_view(e->value.s) : std::string_view();
}

int32_t PrefsStore::getInt(std::string_view key) const {
    const Entry* e = find(key);
    return e && e->value.type == PrefType::Int ? e->value.i : 0;
}

float PrefsStore::getFloat(std::string_view key) const {
    const Entry* e = find(key);
    return e && e->value.type == PrefType::Float ? e->value.f : 0.0f;
}

std::optional<PrefValue> PrefsStore::get(std::string_view key) const {
    const Entry* e = find(key);
    if (!e) return std::nullopt;
    return e->value;
}

std::vector<std::pair<std::string, PrefValue>> PrefsStore::entries() const {
    std::vector<std::pair<std::string, PrefValue>> out;
    out.reserve(entries_.size());
    for (const auto& [key, entry] : entries_)
        out.emplace_back(key, entry.value);
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return out;
}

PrefsStore::Map::value_type& PrefsStore::slot(std::string_view key, PrefType type) {
    auto it = entries_.find(key);
    if (it != entries_.end()) return *it;
    it = entries_.emplace(std::string(key), Entry{PrefValue{type, {}, 0, 0.0f}, false}).first;
    ++revision_;
    // Every key can be dirty at once; growing here keeps later sets of existing keys allocation-free.
    if (dirtyList_.capacity() < entries_.size()) dirtyList_.reserve(entries_.size() * 2);
    markDirty(*it);
    return *it;
}

void PrefsStore::markDirty(Map::value_type& item) {
    if (item.second.dirty) return;
    item.second.dirty = true;
    dirtyList_.push_back(&item);
}

void PrefsStore::markAllDirty() {
    dirtyList_.reserve(entries_.size());
    for (auto& item : entries_)
        markDirty(item);
}

void PrefsStore::setString(std::string_view key, std::string_view value) {
    auto& item = slot(key, PrefType::String);
    PrefValue& v = item.second.value;
    if (v.type == PrefType::String && v.s == value) return;
    v.type = PrefType::String;
    v.s.assign(value);
    v.i = 0;
    v.f = 0.0f;
    ++revision_;
    markDirty(item);
}

void PrefsStore::setInt(std::string_view key, int32_t value) {
    auto& item = slot(key, PrefType::Int);
    PrefValue& v = item.second.value;
    if (v.type == PrefType::Int && v.i == value) return;
    v.type = PrefType::Int;
    v.i = value;
    v.f = 0.0f;
    v.s.clear();
    ++revision_;
    markDirty(item);
}

void PrefsStore::setFloat(std::string_view key, float value) {
    auto& item = slot(key, PrefType::Float);
    PrefValue& v = item.second.value;
    // Compared by bits: -0.0 differs from 0.0 and a NaN equals itself, as the disk would see them.
    if (v.type == PrefType::Float && std::bit_cast<uint32_t>(v.f) == std::bit_cast<uint32_t>(value)) return;
    v.type = PrefType::Float;
    v.f = value;
    v.i = 0;
    v.s.clear();
    ++revision_;
    markDirty(item);
}

void PrefsStore::clearMemoryAndDisk() {
    entries_.clear();
    ++revision_;
    dirtyList_.clear();
    wipePending_ = true;
    flush();
}

// ---- opening ----

bool PrefsStore::open(const std::string& path) {
    if (!path_.empty()) close();
    memoryOnly_ = path.empty() || path == ":memory:";
    path_ = memoryOnly_ ? std::string(":memory:") : path;
    failing_ = false;
    return connect(true) == ConnectResult::Opened;
}

PrefsStore::ConnectResult PrefsStore::connect(bool initial) {
    std::string error;
    bool damaged = false;
    if (tryOpenDatabase(error, damaged)) return ConnectResult::Opened;
    disconnect();
    if (damaged && !memoryOnly_) {
        if (moveAsideDamaged(error)) {
            if (tryOpenDatabase(error, damaged)) return ConnectResult::Opened;
            disconnect();
        }
        reportFailure("cannot open " + path_ + " (" + error + ")");
        return ConnectResult::Failed;
    }
    reportFailure("cannot open " + path_ + " (" + error + ")");
    // The saved progress stays readable in a folder that cannot be written; without it the game would
    // start as a fresh install and write that over the real progress once writing works.
    if (initial) loadReadOnly();
    return ConnectResult::Failed;
}

bool PrefsStore::tryOpenDatabase(std::string& error, bool& damaged) {
    damaged = false;
    if (!memoryOnly_) {
        const auto parent = std::filesystem::path(path_).parent_path();
        std::error_code ec;
        if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    }
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    int rc = sqlite3_open_v2(path_.c_str(), &db_, flags, nullptr);
    auto fail = [&](int code, std::string text) {
        error = std::move(text);
        damaged = blamesTheFile(code);
        return false;
    };
    if (rc != SQLITE_OK) return fail(rc, errorText(db_));
    sqlite3_extended_result_codes(db_, 1);
    // Never stall a frame on a lock: a busy store is retried at the next flush.
    sqlite3_busy_timeout(db_, 0);

    // The full check, not the quick one: only it compares every index with its table, and out-of-order
    // keys would otherwise surface later as a write that fails for good.
    std::string check;
    rc = run(db_, "PRAGMA integrity_check", &check);
    if (rc != SQLITE_OK) return fail(rc, errorText(db_));
    if (check != "ok") return fail(SQLITE_CORRUPT, "integrity check: " + check);
    // A header that forbids writing (a write format above 2) turns the file read-only after its first read.
    // Where the file system would let us write, that is the file's doing: a store we cannot save into.
    if (!memoryOnly_ && sqlite3_db_readonly(db_, "main") == 1 && ::access(path_.c_str(), W_OK) == 0)
        return fail(SQLITE_NOTADB, "the file cannot be written as a database");

    std::string version;
    rc = run(db_, "PRAGMA user_version", &version);
    if (rc != SQLITE_OK) return fail(rc, errorText(db_));
    if (std::atoi(version.c_str()) > kLayoutVersion)
        return fail(SQLITE_NOTADB, "written by a newer layout " + version);

    // Another program's table of the same name is refused before anything is written to its file.
    std::string tables;
    rc = run(db_, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'prefs'", &tables);
    if (rc != SQLITE_OK) return fail(rc, errorText(db_));
    if (tables != "0") {
        rc = sqlite3_prepare_v3(db_, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
        if (rc != SQLITE_OK) return fail(SQLITE_NOTADB, "unexpected layout: " + errorText(db_));
    }

    rc = run(db_, "PRAGMA journal_mode=WAL");
    if (rc != SQLITE_OK) return fail(rc, errorText(db_));
    rc = run(db_, "PRAGMA synchronous=NORMAL");
    if (rc != SQLITE_OK) return fail(rc, errorText(db_));
    if (tables == "0") {
        rc = run(db_, kCreateTable);
        if (rc != SQLITE_OK) return fail(rc, errorText(db_));
        rc = run(db_, ("PRAGMA user_version=" + std::to_string(kLayoutVersion)).c_str());
        if (rc != SQLITE_OK) return fail(rc, errorText(db_));
        rc = sqlite3_prepare_v3(db_, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
        if (rc != SQLITE_OK) return fail(rc, errorText(db_));
    }
    if (!loadMissingKeys(db_, error)) return fail(SQLITE_NOTADB, error);
    return true;
}

bool PrefsStore::loadMissingKeys(sqlite3* db, std::string& error) {
    // After a wipe was asked for, the file's keys are on their way out and must not come back.
    if (wipePending_) return true;
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, kSelectAll, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        error = "unexpected layout: " + errorText(db);
        return false;
    }
    int skipped = 0;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        std::string_view key(keyText ? keyText : "", static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
        const auto* typeText = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
        std::string_view type(typeText ? typeText : "");
        const int storage = sqlite3_column_type(stmt, 2);
        PrefValue value{PrefType::String, {}, 0, 0.0f};
        bool ok = true;
        if (type == typeName(PrefType::String) && storage == SQLITE_TEXT) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
            value.s.assign(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(stmt, 2)));
        } else if (type == typeName(PrefType::Int) && storage == SQLITE_INTEGER) {
            const sqlite3_int64 n = sqlite3_column_int64(stmt, 2);
            ok = n >= INT32_MIN && n <= INT32_MAX;
            value.type = PrefType::Int;
            value.i = static_cast<int32_t>(n);
        } else if (type == typeName(PrefType::Float) && storage == SQLITE_INTEGER) {
            const sqlite3_int64 n = sqlite3_column_int64(stmt, 2);
            ok = n >= 0 && n <= UINT32_MAX;
            value.type = PrefType::Float;
            value.f = std::bit_cast<float>(static_cast<uint32_t>(n));
        } else {
            ok = false;
        }
        if (!ok || !keyText) {
            ++skipped;
            continue;
        }
        // Keys set this session (before the file could be read) are newer than the file's.
        if (entries_.find(key) != entries_.end()) continue;
        entries_.emplace(std::string(key), Entry{std::move(value), false});
        ++revision_;
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) {
        error = errorText(db);
        return false;
    }
    if (dirtyList_.capacity() < entries_.size()) dirtyList_.reserve(entries_.size() * 2);
    if (skipped > 0)
        Log::warning("prefs: skipped " + std::to_string(skipped) + " unreadable entries of " + path_);
    return true;
}

void PrefsStore::loadReadOnly() {
    if (memoryOnly_ || !fileExists(path_)) return;
    // mode=ro reads a store whose side files exist; immutable=1 reads one that cannot even get them.
    for (const char* query : {"?mode=ro", "?immutable=1"}) {
        sqlite3* db = nullptr;
        const std::string uri = "file:" + uriPath(path_) + query;
        if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
            std::string error;
            const bool loaded = loadMissingKeys(db, error);
            sqlite3_close_v2(db);
            if (loaded) {
                Log::info("prefs: read " + path_ + " without write access");
                return;
            }
        } else {
            sqlite3_close_v2(db);
        }
    }
}

bool PrefsStore::moveAsideDamaged(const std::string& reason) {
    // Closing the last connection would fold the write-ahead log into the file: keep the file as it was.
    if (db_) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    disconnect();
    std::string target = path_ + ".damaged-" + utcStamp();
    for (int n = 2; fileExists(target); ++n)
        target = path_ + ".damaged-" + utcStamp() + "-" + std::to_string(n);
    if (std::rename(path_.c_str(), target.c_str()) != 0) {
        reportFailure(path_ + " is damaged (" + reason + ") and could not be moved aside (" +
                      std::strerror(errno) + ")");
        return false;
    }
    // The side files belong to the damaged file; left in place, SQLite would replay them onto the new one.
    for (const char* side : {"-wal", "-shm"}) {
        const std::string from = path_ + side;
        if (fileExists(from)) std::rename(from.c_str(), (target + side).c_str());
    }
    Log::warning("prefs: " + path_ + " is damaged (" + reason + "); moved it aside to " + target +
                 " and started a fresh store");
    return true;
}

void PrefsStore::disconnect() {
    if (upsert_) sqlite3_finalize(upsert_);
    upsert_ = nullptr;
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

void PrefsStore::close() {
    if (path_.empty()) {
        entries_.clear();
        ++revision_;
        dirtyList_.clear();
        wipePending_ = false;
        return;
    }
    // At exit a short wait for a lock beats losing the last changes.
    if (db_) sqlite3_busy_timeout(db_, 1000);
    flush();
    if (dirty())
        Log::warning("prefs: closing " + path_ + " with " + std::to_string(dirtyList_.size()) +
                     " unsaved changes");
    disconnect();
    entries_.clear();
    ++revision_;
    dirtyList_.clear();
    wipePending_ = false;
    path_.clear();
    memoryOnly_ = false;
    failing_ = false;
    ticked_ = false;
}

// ---- writing ----

void PrefsStore::tick(double nowSeconds) {
    lastTickTime_ = nowSeconds;
    // The first tick, or a clock that started again, only sets the reference point.
    if (!ticked_ || nowSeconds < lastFlushTime_) {
        ticked_ = true;
        lastFlushTime_ = nowSeconds;
        return;
    }
    if (dirty() && nowSeconds - lastFlushTime_ >= 1.0) flush();
}

void PrefsStore::flush() {
    if (!dirty()) return;
    // Keys set before any store was opened wait for open().
    if (path_.empty()) return;
    lastFlushTime_ = lastTickTime_;
    if (!db_ && connect(false) != ConnectResult::Opened) return;

    std::string error;
    bool damaged = false;
    if (!writeChanges(error, damaged) && damaged && !memoryOnly_) {
        // Memory holds every key, so a fresh file written in full loses nothing.
        if (moveAsideDamaged(error)) {
            bool damagedAgain = false;
            if (tryOpenDatabase(error, damagedAgain)) {
                markAllDirty();
                writeChanges(error, damagedAgain);
            } else {
                disconnect();
            }
        }
    }
    if (dirty()) {
        reportFailure("cannot write " + path_ + " (" + error + ")");
        return;
    }
    if (failing_) {
        failing_ = false;
        Log::info("prefs: writing " + path_ + " works again");
    }
}

bool PrefsStore::writeChanges(std::string& error, bool& damaged) {
    damaged = false;
    auto fail = [&](int code) {
        error = errorText(db_);
        damaged = blamesTheFile(code);
        sqlite3_reset(upsert_);
        if (!sqlite3_get_autocommit(db_)) run(db_, "ROLLBACK");
        return false;
    };
    int rc = run(db_, "BEGIN IMMEDIATE");
    if (rc != SQLITE_OK) return fail(rc);
    if (wipePending_) {
        rc = run(db_, "DELETE FROM prefs");
        if (rc != SQLITE_OK) return fail(rc);
    }
    for (const auto* item : dirtyList_) {
        const std::string& key = item->first;
        const PrefValue& v = item->second.value;
        const std::string_view type = typeName(v.type);
        sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_text(upsert_, 2, type.data(), static_cast<int>(type.size()), SQLITE_STATIC);
        switch (v.type) {
        case PrefType::String:
            sqlite3_bind_text(upsert_, 3, v.s.data(), static_cast<int>(v.s.size()), SQLITE_STATIC);
            break;
        case PrefType::Int:
            sqlite3_bind_int(upsert_, 3, v.i);
            break;
        case PrefType::Float:
            sqlite3_bind_int64(upsert_, 3, std::bit_cast<uint32_t>(v.f));
            break;
        }
        rc = sqlite3_step(upsert_);
        if (rc != SQLITE_DONE) return fail(rc);
        sqlite3_reset(upsert_);
    }
    rc = run(db_, "COMMIT");
    if (rc != SQLITE_OK) return fail(rc);
    for (auto* item : dirtyList_)
        item->second.dirty = false;
    dirtyList_.clear();
    wipePending_ = false;
    return true;
}

void PrefsStore::reportFailure(const std::string& what) {
    if (failing_) return;
    failing_ = true;
    Log::warning("prefs: " + what + "; progress is kept in memory and saved once writing works");
}

} // namespace engine
