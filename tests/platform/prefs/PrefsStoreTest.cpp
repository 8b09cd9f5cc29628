/*
 * Exercises a key-value store for strings, ints and floats that is kept in memory and written to
 * an SQLite file. The usual path is open, set, flush or close, then a second open that reads the
 * values back, so a value counts as saved once it is found in the file again. Damage and write
 * failures are made with raw bytes, a second SQLite connection, a blocked path or folder
 * permissions. They are judged by the dirty flag, the values still held and the number of log
 * lines. Those counts need a log cleared beforehand, since it is shared by the whole process.
 */
#include "platform/prefs/PrefsStore.h"

#include "PrefsTestSupport.h"

#include <bit>
#include <cmath>
#include <grp.h>
#include <limits>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

using engine::Log;
using engine::PrefsStore;
using engine::PrefType;
using engine::PrefValue;
using namespace prefs_test;

namespace {

class PrefsStoreTest : public ::testing::Test {
  protected:
    void SetUp() override { Log::clear(); }
    ScratchDir dir;
    // Built from dir, so it has to stay declared below it: members are initialised in declaration
    // order.
    std::string dbPath = dir.file("prefs.sqlite");
};

// These three builders leave the members that do not belong to the type at their defaults.
// sameValue compares those members too, so a loaded value must have them at the same defaults.
PrefValue str(std::string s) {
    return {PrefType::String, std::move(s)};
}
PrefValue num(int32_t i) {
    return {PrefType::Int, {}, i};
}
PrefValue real(float f) {
    return {PrefType::Float, {}, 0, f};
}

void put(PrefsStore& store, const std::string& key, const PrefValue& v) {
    switch (v.type) {
    case PrefType::String:
        store.setString(key, v.s);
        break;
    case PrefType::Int:
        store.setInt(key, v.i);
        break;
    case PrefType::Float:
        store.setFloat(key, v.f);
        break;
    }
}

bool sameValue(const PrefValue& a, const PrefValue& b) {
    return a.type == b.type && a.s == b.s && a.i == b.i &&
           std::bit_cast<uint32_t>(a.f) == std::bit_cast<uint32_t>(b.f);
}

// Rows of the file as a plain SQLite client sees them.
int rowCount(const std::string& path) {
    sqlite3* db = nullptr;
    // Stays -1 when the file cannot be opened or has no prefs table, which keeps those cases apart
    // from a table with 0 rows.
    int n = -1;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM prefs", -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            n = sqlite3_column_int(stmt, 0);
        // Must come before the close, which refuses while a statement is still open. Finalizing
        // null does nothing, so a failed prepare needs no branch of its own.
        sqlite3_finalize(stmt);
    }
    // Outside the if because SQLite usually hands out a handle even when opening fails, and that
    // handle has to be released as well.
    sqlite3_close(db);
    return n;
}

TEST_F(PrefsStoreTest, MissingKeysAndOtherTypesReadAsDefaults) {
    PrefsStore store;
    ASSERT_TRUE(store.open(":memory:"));
    store.setInt("Gas", 15);
    store.setFloat("Coin", 3000.5f);
    store.setString("firstlogin", "logedin");
    store.setString("Number", "7");

    struct Case {
        const char* key;
        std::string s;
        int32_t i;
        float f;
    };
    const Case cases[] = {
        {"missing", "", 0, 0.0f}, {"Gas", "", 15, 0.0f},
        {"Coin", "", 0, 3000.5f}, {"firstlogin", "logedin", 0, 0.0f},
        {"Number", "7", 0, 0.0f}, // text is never parsed as a number
        {"gas", "", 0, 0.0f},     // keys are case-sensitive
    };
    // Each key goes through all three getters, and a getter of another type gives its default
    // instead of converting: "Coin" holds 3000.5f, yet getInt returns 0, not 3000.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(store.getString(c.key), c.s);
        EXPECT_EQ(store.getInt(c.key), c.i);
        EXPECT_EQ(store.getFloat(c.key), c.f);
    }
    // The typed getters cannot tell a missing key from a stored 0 or empty text; get() can,
    // through its empty optional.
    EXPECT_FALSE(store.get("missing").has_value());
}

TEST_F(PrefsStoreTest, ValuesRoundTripThroughAFileBitExact) {
    // "nul" passes its length of 3, since a string built from the bare literal would stop at the
    // zero byte and hold just "a".
    const std::pair<std::string, PrefValue> values[] = {
        {"0Pelak", str("192ب38")},
        {"empty", str("")},
        {"nul", str(std::string("a\0b", 3))},
        {"long", str(std::string(20000, 'x'))},
        {"", num(1)}, // the empty key is a key like any other
        {"min", num(std::numeric_limits<int32_t>::min())},
        {"max", num(std::numeric_limits<int32_t>::max())},
        {"tenth", real(0.1f)},
        {"negzero", real(-0.0f)},
        {"nan", real(std::bit_cast<float>(0x7fc01234u))}, // payload kept
        {"inf", real(-std::numeric_limits<float>::infinity())},
        {"tiny", real(std::numeric_limits<float>::denorm_min())},
        {"swap", str("now text")},
    };
    {
        PrefsStore store;
        ASSERT_TRUE(store.open(dbPath));
        store.setInt("swap", 5); // replaced below by a string: the type goes with the value
        // Puts the int row into the file first, so the string has to replace a stored row and not
        // merely a value waiting in memory.
        store.flush();
        for (const auto& [key, v] : values)
            put(store, key, v);
        store.close();
    }
    PrefsStore reopened;
    ASSERT_TRUE(reopened.open(dbPath));
    const auto loaded = reopened.entries();
    // Equal counts, strictly rising keys and a match for each loaded key together prove that
    // nothing was lost, added or doubled.
    ASSERT_EQ(loaded.size(), std::size(values));
    for (size_t n = 0; n < loaded.size(); ++n) {
        if (n > 0) {
            EXPECT_LT(loaded[n - 1].first, loaded[n].first) << "entries are sorted by key";
        }
        const auto it = std::find_if(std::begin(values), std::end(values),
                                     [&](const auto& v) { return v.first == loaded[n].first; });
        ASSERT_NE(it, std::end(values)) << loaded[n].first;
        EXPECT_TRUE(sameValue(it->second, loaded[n].second)) << it->first;
    }
    EXPECT_EQ(logCount("prefs:"), 0);
}

// The revision is what per-frame readers of the store rely on to keep what they read: it must move with
// every change the dirty flag sees, and also when keys are cleared or loaded.
TEST_F(PrefsStoreTest, OnlyRealChangesMarkTheStoreDirtyAndMoveItsRevision) {
    PrefsStore store;
    ASSERT_TRUE(store.open(dbPath));
    const float nan = std::bit_cast<float>(0x7fc00001u);
    store.setInt("Gas", 15);
    store.setFloat("Coin", 0.0f);
    store.setFloat("nan", nan);
    store.setString("ProfileUser", "Guest4711");
    EXPECT_TRUE(store.dirty());
    store.flush();
    ASSERT_FALSE(store.dirty());

    const uint64_t held = store.revision();
    store.setInt("Gas", 15);
    store.setFloat("Coin", 0.0f);
    // The case a plain float comparison would get wrong: NaN never equals itself, so each rewrite
    // would look like a change.
    store.setFloat("nan", nan);
    store.setString("ProfileUser", "Guest4711");
    EXPECT_FALSE(store.dirty()) << "rewriting the held values writes nothing";
    EXPECT_EQ(store.revision(), held);

    struct Change {
        const char* what;
        void (*apply)(PrefsStore&);
    };
    // The order matters, as each change builds on the state left by those before it: -0.0 needs
    // the 0.0 set above, and the int 0 then replaces that -0.0. "lvl" is set to 0, which getInt
    // already returned for the missing key, but a new key still counts as a change.
    const Change changes[] = {
        {"new key", [](PrefsStore& s) { s.setInt("lvl", 0); }},
        {"new value", [](PrefsStore& s) { s.setInt("Gas", 13); }},
        {"-0 over 0", [](PrefsStore& s) { s.setFloat("Coin", -0.0f); }},
        {"same number, other type", [](PrefsStore& s) { s.setInt("Coin", 0); }},
        {"prefix of the text", [](PrefsStore& s) { s.setString("ProfileUser", "Guest"); }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        const uint64_t before = store.revision();
        c.apply(store);
        EXPECT_TRUE(store.dirty());
        EXPECT_GT(store.revision(), before);
        // Without this flush the next case would start dirty and its dirty check would prove
        // nothing.
        store.flush();
        EXPECT_FALSE(store.dirty());
    }

    // Keys that go or come back from the file change what a reader would see, too.
    uint64_t before = store.revision();
    store.close();
    // The revision keeps growing across close and open. If it started over, a reader could meet a
    // number it had already seen and keep stale values.
    EXPECT_GT(store.revision(), before);
    before = store.revision();
    ASSERT_TRUE(store.open(dbPath));
    EXPECT_EQ(store.getInt("Gas"), 13);
    EXPECT_GT(store.revision(), before);
    before = store.revision();
    store.clearMemoryAndDisk();
    EXPECT_GT(store.revision(), before);
}

TEST_F(PrefsStoreTest, TickWritesAboutOnceASecond) {
    PrefsStore store;
    ASSERT_TRUE(store.open(dbPath));
    // tick takes a clock time in seconds, not a step. This first call starts the interval although
    // nothing is dirty: 10.5 is too early, 11.0 writes, 11.9 is 0.9 s after that write, and 12.0
    // writes again, so exactly one second is enough.
    store.tick(10.0);
    store.setInt("Gas", 15);
    store.tick(10.5);
    EXPECT_TRUE(store.dirty());
    // 0 and not -1: the table already exists once the store is open, before any value is written.
    EXPECT_EQ(rowCount(dbPath), 0) << "not written before a second has passed";
    store.tick(11.0);
    EXPECT_FALSE(store.dirty());
    EXPECT_EQ(rowCount(dbPath), 1);

    store.setInt("Gas", 13);
    store.tick(11.9);
    EXPECT_TRUE(store.dirty());
    store.tick(12.0);
    EXPECT_FALSE(store.dirty());

    // Unchanged for a while, then a change: written at the next tick.
    store.tick(20.0);
    store.setInt("lvl", 1);
    store.tick(20.02);
    EXPECT_FALSE(store.dirty());
}

TEST_F(PrefsStoreTest, KeysSetBeforeOpenWinOverTheFileAndAreWritten) {
    {
        // There is no flush or close in this block, so saving both values is left to the
        // destructor.
        PrefsStore store;
        ASSERT_TRUE(store.open(dbPath));
        store.setInt("Gas", 15);
        store.setFloat("Coin", 3000);
    }
    PrefsStore store;
    store.setInt("Gas", 40);
    ASSERT_TRUE(store.open(dbPath));
    EXPECT_EQ(store.getInt("Gas"), 40);
    EXPECT_EQ(store.getFloat("Coin"), 3000);
    // Gas is 40 in memory and 15 in the file, so the store has something to write right after
    // opening. The close below writes it without a flush.
    EXPECT_TRUE(store.dirty());
    store.close();
    ASSERT_TRUE(store.open(dbPath));
    EXPECT_EQ(store.getInt("Gas"), 40);
}

TEST_F(PrefsStoreTest, ClearForgetsMemoryAndDisk) {
    PrefsStore store;
    ASSERT_TRUE(store.open(dbPath));
    store.setInt("Gas", 15);
    // Gets the key into the file, so that the clear has a row to delete there and the second open
    // can show it is gone.
    store.flush();
    store.clearMemoryAndDisk();
    EXPECT_EQ(store.size(), 0u);
    EXPECT_FALSE(store.dirty());
    store.close();
    ASSERT_TRUE(store.open(dbPath));
    EXPECT_EQ(store.size(), 0u);
}

// ---- damaged files ----

void writeManyKeys(const std::string& path) {
    // 300 values of 200 characters are 60000 bytes, far more than the two 4096-byte pages
    // overwritePage needs. The file is written at the latest when the store goes out of scope.
    PrefsStore store;
    store.open(path);
    for (int n = 0; n < 300; ++n)
        store.setString("key" + std::to_string(n), std::string(200, 'a' + n % 26));
}

// Pages count from 0 here, so page 1 is the second one, behind the page that starts with the file
// header. The fill begins with byte 11 (4096 * 37 is a multiple of 256), which is not a valid
// SQLite b-tree page type.
void overwritePage(const std::string& path, size_t page) {
    std::string bytes = readFile(path);
    ASSERT_GT(bytes.size(), (page + 1) * 4096);
    for (size_t n = page * 4096; n < (page + 1) * 4096; ++n)
        bytes[n] = static_cast<char>(n * 37 + 11);
    writeFile(path, bytes);
}

void setByte(const std::string& path, size_t offset, char value) {
    std::string bytes = readFile(path);
    ASSERT_GT(bytes.size(), offset);
    bytes[offset] = value;
    writeFile(path, bytes);
}

// Swaps one key for a later one in place: every page stays well formed, only the key order is broken.
void keysOutOfOrder(const std::string& path) {
    {
        PrefsStore store;
        store.open(path);
        // Starting at 100 gives all keys three digits, so their text order is their number order.
        // "k900" has the length of "k200" and thus fits in place, but sorts after "k399" while
        // sitting where k200 was.
        for (int n = 100; n < 400; ++n)
            store.setInt("k" + std::to_string(n), n);
    }
    std::string bytes = readFile(path);
    const size_t at = bytes.find("k200");
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, 4, "k900");
    writeFile(path, bytes);
}

// A sound SQLite file whose table has the expected name but other columns, so it can be told apart
// only by its layout or contents.
void foreignDatabase(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE prefs(a, b); INSERT INTO prefs VALUES(1, 2)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

TEST_F(PrefsStoreTest, DamagedFileIsMovedAsideAndAFreshStoreStarts) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
        bool movedAside;
    };
    const Case cases[] = {
        {"garbage bytes", [](const std::string& p) { writeFile(p, std::string(10000, '\x5a')); }, true},
        {"page overwritten",
         [](const std::string& p) {
             writeManyKeys(p);
             overwritePage(p, 1); // the table's root page
         },
         true},
        {"another program's table", foreignDatabase, true},
        {"keys out of order", keysOutOfOrder, true},
        // Header bytes that leave the file readable at most: an unknown schema format, and a write
        // format that makes it read-only.
        {"schema format 9",
         [](const std::string& p) {
             writeManyKeys(p);
             // The schema format is a four-byte big-endian number at offset 44, so byte 47 is its
             // lowest. SQLite knows formats 1 to 4.
             setByte(p, 47, 9);
         },
         true},
        {"write format 3",
         [](const std::string& p) {
             writeManyKeys(p);
             // Offset 18 holds the write version. SQLite opens a file with a value above 2 for
             // reading only, so the store could never save to it.
             setByte(p, 18, 3);
         },
         true},
        // Broken pages that make SQLite's integrity check run out of memory (found by the store fuzzer).
        {"check out of memory",
         [](const std::string& p) {
             writeFile(p, readFile(RACEGAME_TEST_DATA "/prefs/check_out_of_memory.sqlite"));
         },
         true},
        // A crash right after creating the file leaves it empty: that is an empty store, not damage.
        {"empty file", [](const std::string& p) { writeFile(p, ""); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A folder per case, so that a file moved aside by one case is not found by the next.
        ScratchDir caseDir;
        const std::string path = caseDir.file("prefs.sqlite");
        c.make(path);
        // Read before the open, which may move this file away and put a new one at the same path.
        const std::string before = readFile(path);
        // Some makers use a PrefsStore themselves; only what the open below logs should be
        // counted.
        Log::clear();

        PrefsStore store;
        // Damage still counts as a successful open, because a usable new store takes the file's
        // place.
        EXPECT_TRUE(store.open(path));
        const auto moved = filesContaining(caseDir.path(), ".damaged-");
        if (c.movedAside) {
            ASSERT_EQ(moved.size(), 1u);
            EXPECT_TRUE(readFile(moved[0].string()) == before) << "the damaged file is kept as it was";
            EXPECT_EQ(logCount("moved it aside to " + moved[0].string()), 1);
        } else {
            EXPECT_TRUE(moved.empty());
            EXPECT_EQ(logCount("prefs:"), 0);
        }
        EXPECT_EQ(store.size(), 0u);
        // Writing and reading back shows that the file now at the path is a working store.
        store.setString("firstlogin", "logedin");
        store.close();
        ASSERT_TRUE(store.open(path));
        EXPECT_EQ(store.getString("firstlogin"), "logedin");
    }
}

// ---- write failures ----

TEST_F(PrefsStoreTest, LockedDatabaseIsRetriedAndReportedOnce) {
    PrefsStore store;
    ASSERT_TRUE(store.open(dbPath));
    store.setInt("Gas", 15);
    store.flush();

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(dbPath.c_str(), &other), SQLITE_OK);
    // Takes the write lock at once without changing anything, so the store's flushes fail until
    // the COMMIT.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    store.setInt("Gas", 13);
    store.flush();
    store.setFloat("Coin", 3000);
    // The second failure adds no log line, and both Gas and Coin must stay pending for the flush
    // that succeeds.
    store.flush();
    EXPECT_TRUE(store.dirty());
    EXPECT_EQ(store.getInt("Gas"), 13) << "the game goes on in memory";
    EXPECT_EQ(logCount("cannot write"), 1);

    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    store.flush();
    EXPECT_FALSE(store.dirty());
    EXPECT_EQ(logCount("works again"), 1);
    EXPECT_EQ(logCount("cannot write"), 1);

    // A separate store, so the values can come only from the file.
    PrefsStore reader;
    ASSERT_TRUE(reader.open(dbPath));
    EXPECT_EQ(reader.getInt("Gas"), 13);
    EXPECT_EQ(reader.getFloat("Coin"), 3000);
}

TEST_F(PrefsStoreTest, UnreachableFolderKeepsTheGameInMemoryAndWritesOnceItExists) {
    // A regular file where the folder should be: no user, root included, can create the store there.
    const std::string blocker = dir.file("data");
    writeFile(blocker, "not a folder");
    const std::string path = blocker + "/racegame/prefs.sqlite";

    PrefsStore store;
    // The failed open still leaves the path with the store: the flush after the blocker is gone
    // succeeds without another open, and has to create both missing folders.
    EXPECT_FALSE(store.open(path));
    store.setInt("Gas", 15);
    store.flush();
    store.setString("ProfileUser", "Guest1");
    store.flush();
    EXPECT_EQ(store.getInt("Gas"), 15);
    EXPECT_TRUE(store.dirty());
    EXPECT_EQ(logCount("prefs:"), 1);

    fs::remove(blocker);
    store.flush();
    EXPECT_FALSE(store.dirty());
    EXPECT_EQ(logCount("works again"), 1);
    store.close();

    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(store.getInt("Gas"), 15);
    EXPECT_EQ(store.getString("ProfileUser"), "Guest1");
}

// Root ignores folder permissions, so as root the check runs in a child that gives them up.
void runAsUnprivileged(const fs::path& dir, const std::function<void()>& body) {
    if (geteuid() != 0) {
        body();
        return;
    }
    const uid_t nobody = 65534;
    // Done while still root, so that the child owns the folder and can create its files there.
    ASSERT_EQ(chown(dir.c_str(), nobody, nobody), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Groups go first and the user last, since a process that has given up root may no longer
        // change its groups.
        if (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0) _exit(2);
        body();
        // The child's test results live in its own memory, so the exit status carries them to the
        // parent. _exit leaves without running the exit handlers and static destructors copied
        // from the parent.
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the unprivileged child failed (its messages are above)";
}

TEST_F(PrefsStoreTest, ReadOnlyFolderKeepsTheProgressAndWritesOnceWritable) {
    const fs::path folder = dir.path();
    runAsUnprivileged(folder, [&] {
        {
            PrefsStore store;
            ASSERT_TRUE(store.open(dbPath));
            store.setFloat("Coin", 3000);
            store.setString("firstlogin", "logedin");
        }
        // The database file itself stays writable, but SQLite can no longer create its journal
        // beside it, so reading works and writing fails.
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
        if (access(folder.c_str(), W_OK) == 0) GTEST_SKIP() << "folder permissions are not enforced here";

        PrefsStore store;
        store.open(dbPath);
        EXPECT_EQ(store.getString("firstlogin"), "logedin") << "the saved progress is still read";
        EXPECT_EQ(store.getFloat("Coin"), 3000);
        store.setFloat("Coin", 4000);
        store.flush();
        store.setInt("Gas", 15);
        store.flush();
        EXPECT_TRUE(store.dirty());
        EXPECT_EQ(logCount("progress is kept in memory"), 1);

        fs::permissions(folder, fs::perms::owner_all);
        // The same open store recovers by itself; both values set while the folder was locked go
        // out with this flush.
        store.flush();
        EXPECT_FALSE(store.dirty());
        EXPECT_EQ(logCount("works again"), 1);
        store.close();

        ASSERT_TRUE(store.open(dbPath));
        EXPECT_EQ(store.getFloat("Coin"), 4000);
        EXPECT_EQ(store.getInt("Gas"), 15);
        EXPECT_EQ(store.getString("firstlogin"), "logedin");
    });
}

TEST(PrefsStorePath, DefaultPathFollowsTheDataHome) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const char* oldHome = std::getenv("HOME");
    // Copied because setenv may invalidate what getenv returned. The old pointers are used
    // afterwards just to tell unset from set.
    const std::string keepXdg = oldXdg ? oldXdg : "", keepHome = oldHome ? oldHome : "";

    setenv("HOME", "/home/player", 1);
    setenv("XDG_DATA_HOME", "/data", 1);
    EXPECT_EQ(PrefsStore::defaultPath(), "/data/racegame/prefs.sqlite");
    // The XDG rules accept absolute paths only, so a relative one gives the same result as none at
    // all.
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    EXPECT_EQ(PrefsStore::defaultPath(), "/home/player/.local/share/racegame/prefs.sqlite");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(PrefsStore::defaultPath(), "/home/player/.local/share/racegame/prefs.sqlite");

    // The environment belongs to the whole process, so later tests would see the changed folders.
    oldXdg ? setenv("XDG_DATA_HOME", keepXdg.c_str(), 1) : unsetenv("XDG_DATA_HOME");
    oldHome ? setenv("HOME", keepHome.c_str(), 1) : unsetenv("HOME");
}

} // namespace
