#pragma once
// The saved progress: typed values under string keys, kept in memory and written to SQLite behind the
// game's back (changed keys only, one transaction per flush, about once a second, at scene loads and
// at exit). The game never sees a storage failure: it reads and writes memory and goes on.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

enum class PrefType { String, Int, Float };

// "string", "int", "float": the names the file and the runner's scripts use.
std::string_view typeName(PrefType type);
std::optional<PrefType> parsePrefType(std::string_view name);

struct PrefValue {
    PrefType type;
    std::string s;
    int32_t i = 0;
    float f = 0;
};

class PrefsStore {
  public:
    PrefsStore();
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    // The game's store (process-wide).
    static PrefsStore& instance();

    // Opens (or creates) the database at path and loads every key into memory; ":memory:" or "" keeps
    // nothing on disk. A store that was open is flushed and closed first. Keys set while no store was
    // open count as this session's changes: they win over the file's values and are written at the next
    // flush. A damaged file is moved aside (never deleted), reported, and a fresh store started. Returns
    // false only when no database could be opened: the store then works in memory and every flush tries
    // to open the path again.
    bool open(const std::string& path);
    // Flushes, then closes and forgets every key.
    void close();
    // $XDG_DATA_HOME/racegame/prefs.sqlite, else ~/.local/share/racegame/prefs.sqlite.
    static std::string defaultPath();
    const std::string& path() const { return path_; }

    // A missing key, or one holding another type, reads as "", 0 or 0.0f.
    std::string getString(std::string_view key) const;
    int32_t getInt(std::string_view key) const;
    float getFloat(std::string_view key) const;
    // The string under key without a copy (for reads every frame); valid until that key is written again.
    std::string_view peekString(std::string_view key) const;
    // A set of another type replaces the value and its type. Writing the value the key already holds
    // (same type, same bits) changes nothing and marks nothing for the disk.
    void setString(std::string_view key, std::string_view value);
    void setInt(std::string_view key, int32_t value);
    void setFloat(std::string_view key, float value);

    // Goes up with every change of a stored value (a key made, set to another value or type, cleared or
    // loaded), so that code reading the same keys every frame can keep what it read until it changes.
    uint64_t revision() const { return revision_; }

    std::optional<PrefValue> get(std::string_view key) const;
    std::vector<std::pair<std::string, PrefValue>> entries() const; // sorted by key
    size_t size() const { return entries_.size(); }

    // Forgets every key, in memory and on disk (tests and the runner's fresh-install set-up).
    void clearMemoryAndDisk();

    // Called once per frame with the unscaled clock in seconds: flushes when something changed and at
    // least a second passed since the previous flush (or since the first tick).
    void tick(double nowSeconds);
    // Writes the changed keys now. A failure keeps them changed for the next flush; the console hears
    // of it once, and again when writing works again.
    void flush();
    bool dirty() const { return !dirtyList_.empty() || wipePending_; }

  private:
    struct Entry {
        PrefValue value;
        bool dirty = false;
    };
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
    };
    using Map = std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>>;

    const Entry* find(std::string_view key) const;
    // Returns the entry of key, creating an empty one of the given type when missing.
    Map::value_type& slot(std::string_view key, PrefType type);
    void markDirty(Map::value_type& item);
    void markAllDirty();

    enum class ConnectResult { Opened, Failed };
    // `initial` is the open() call itself, as opposed to a retry from flush().
    ConnectResult connect(bool initial);
    bool tryOpenDatabase(std::string& error, bool& damaged);
    // Loads the keys of db that memory does not hold yet.
    bool loadMissingKeys(sqlite3* db, std::string& error);
    void loadReadOnly();
    bool moveAsideDamaged(const std::string& reason);
    void disconnect();
    bool writeChanges(std::string& error, bool& damaged);
    void reportFailure(const std::string& what);

    Map entries_;
    uint64_t revision_ = 0;
    // Changed entries since the last successful flush; node pointers of an unordered_map stay valid.
    std::vector<Map::value_type*> dirtyList_;
    bool wipePending_ = false;

    std::string path_;
    bool memoryOnly_ = false;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    bool failing_ = false;

    double lastFlushTime_ = 0;
    double lastTickTime_ = 0;
    bool ticked_ = false;
};

} // namespace engine
