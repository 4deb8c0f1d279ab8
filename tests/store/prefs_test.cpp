/*
 * Checks the preference store at three levels: in memory only, over a SQLite file in a temporary
 * directory, and over a recording backend. The file tests mostly write through one store, let it
 * close, and open the same path again, so that the values they compare have come from disk. A
 * separate plain SQLite connection looks at rows, schema and change counters, edits rows, or holds
 * a lock while the store is open. Two parameterised suites build files by hand: one whose files
 * must be set aside and replaced, and one with a single bad row that must be skipped while the
 * good row stays. Log output is captured where a message is part of the expected result.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <regex>
#include <string>

#include "engine/base/log.h"
#include "engine/store/prefs.h"
#include "platform/desktop/store/sqlite_backend.h"

namespace {

namespace fs = std::filesystem;
using engine::PrefStore;

// Compared character for character with the text SQLite keeps in sqlite_master, so even spacing
// matters. It has no closing semicolon because the helpers append "; INSERT ..." to it.
constexpr const char* kSchema =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL "
    "CHECK (type IN ('int','float','string')), value NOT NULL)";

// A second connection to the store's file, as a tool would open it.
class RawDb {
 public:
  explicit RawDb(const std::string& path) {
    // A fatal ASSERT returns from its function and so cannot be used in a constructor; EXPECT
    // records the failure and goes on.
    EXPECT_EQ(sqlite3_open(path.c_str(), &db_), SQLITE_OK);
  }
  // sqlite3_close refuses while a statement is still open, so text() finalizes its own before it
  // returns.
  ~RawDb() { sqlite3_close(db_); }
  RawDb(const RawDb&) = delete;
  RawDb& operator=(const RawDb&) = delete;

  // Returns void because ASSERT_EQ needs that. A failure leaves only this function, and the
  // calling test goes on.
  void exec(const std::string& sql) {
    char* message = nullptr;
    ASSERT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK)
        << (message ? message : "");
  }
  // The first column of the first row as text ("" when there is no row).
  std::string text(const std::string& sql) {
    sqlite3_stmt* s = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db_);
    std::string out;
    // A null pointer here means an SQL NULL, which reads as "" just like a missing row. Numbers
    // are converted to text by SQLite, so tests compare with "20", not 20. The text belongs to the
    // statement and must be copied before the finalize below.
    if (sqlite3_step(s) == SQLITE_ROW && sqlite3_column_text(s, 0))
      out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    sqlite3_finalize(s);
    return out;
  }

 private:
  sqlite3* db_ = nullptr;
};

// Gives each test a directory of its own and a path in it where no file exists yet.
class PrefStoreFile : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "prefs_test_XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and the real
    // name can be taken from it only afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    path_ = (dir_ / "prefs.sqlite3").string();
  }
  // Runs after the test body's locals are destroyed, so stores and raw connections held there are
  // already closed when their files go.
  void TearDown() override { fs::remove_all(dir_); }

  // Uses the same path each time, so calling it again once the first store is gone is how the
  // tests reopen a store.
  std::unique_ptr<PrefStore> open() {
    std::string error;
    auto store = platform::desktop::open_sqlite_store(path_, &error);
    EXPECT_NE(store, nullptr) << error;
    return store;
  }

  // Replaces the whole content. The stream is flushed and closed on return, so a following open()
  // sees all the bytes.
  void write_file(const std::string& bytes) {
    std::ofstream out(path_, std::ios::binary);
    out << bytes;
  }

  static std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::vector<fs::path> files() const {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir_)) out.push_back(e.path());
    // Directory iteration has no defined order; sorting lets two listings be compared entry by
    // entry.
    std::sort(out.begin(), out.end());
    return out;
  }

  // Files that are moved aside land here too, since their names are path_ with a suffix.
  fs::path dir_;
  std::string path_;
};

TEST(PrefStoreMemory, AbsentKeysReadZeroAndEmpty) {
  PrefStore store;
  EXPECT_EQ(store.get_int("mosquito.level.counter"), 0);
  EXPECT_EQ(store.get_float("fillImage"), 0.0f);
  EXPECT_EQ(store.get_string("bundle_1"), "");
  EXPECT_EQ(store.size(), 0u);
}

// A key holds one value of one kind and reads never convert: the int 7 reads as 0.0f and "". Each
// set replaces kind and value together, so three sets still leave one key.
TEST(PrefStoreMemory, KeyOfAnotherKindReadsTheDefaultAndASetReplacesTheKind) {
  PrefStore store;
  store.set_int("k", 7);
  EXPECT_EQ(store.get_float("k"), 0.0f);
  EXPECT_EQ(store.get_string("k"), "");
  store.set_float("k", 2.5f);
  EXPECT_EQ(store.get_int("k"), 0);
  EXPECT_EQ(store.get_float("k"), 2.5f);
  store.set_string("k", "seven");
  EXPECT_EQ(store.get_float("k"), 0.0f);
  EXPECT_EQ(store.get_string("k"), "seven");
  EXPECT_EQ(store.size(), 1u);
}

TEST(PrefStoreMemory, DeleteMakesTheKeyAbsent) {
  PrefStore store;
  store.set_int("start", 1);
  store.delete_key("start");
  EXPECT_EQ(store.get_int("start"), 0);
  EXPECT_EQ(store.size(), 0u);
}

// With no backend a save still clears the unsaved state and succeeds, but it does not count as a
// disk write.
TEST(PrefStoreMemory, SaveSucceedsWithoutTouchingADisk) {
  PrefStore store;
  store.set_float("human.number.count.mosquito1", 0.5f);
  EXPECT_TRUE(store.has_unsaved_changes());
  EXPECT_TRUE(store.save());
  EXPECT_FALSE(store.has_unsaved_changes());
  EXPECT_EQ(store.disk_writes(), 0u);
  EXPECT_TRUE(store.path().empty());
}

TEST_F(PrefStoreFile, ValuesOfEveryKindSurviveAReopen) {
  // Pasted into a statement, this key would end the string literal early, so it comes back only if
  // keys are kept apart from the SQL text.
  const std::string awkward_key = "'; DROP TABLE prefs; --";
  // The two hex escapes are the UTF-8 bytes of a single accented letter.
  const std::string text = "Good job ! \xc3\xa9 \"quoted\" 'single'";
  {
    auto store = open();
    store->set_int("mosquito.total.coin.reward", 515);
    store->set_int("min", std::numeric_limits<std::int32_t>::min());
    store->set_int("max", std::numeric_limits<std::int32_t>::max());
    store->set_float("mosquito.vendri.sensitivity", 0.1f);
    store->set_float("tiny", 1e-30f);
    store->set_float("inf", std::numeric_limits<float>::infinity());
    store->set_string("bundle_1", text);
    // The explicit length keeps the nul: 3 letters, the nul and 6 letters make 10. Without it the
    // string would end after "nul".
    store->set_string(awkward_key, std::string("nul\0inside", 10));
    // The empty string is a key like any other and is counted among the nine.
    store->set_int("", 3);
    ASSERT_TRUE(store->save());
    EXPECT_EQ(store->disk_writes(), 1u);
  }
  auto store = open();
  EXPECT_EQ(store->size(), 9u);
  EXPECT_EQ(store->get_int("mosquito.total.coin.reward"), 515);
  EXPECT_EQ(store->get_int("min"), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(store->get_int("max"), std::numeric_limits<std::int32_t>::max());
  // Exact comparison is right here: a float widened to SQLite's 8-byte real and narrowed again
  // gives the same float.
  EXPECT_EQ(store->get_float("mosquito.vendri.sensitivity"), 0.1f);
  EXPECT_EQ(store->get_float("tiny"), 1e-30f);
  EXPECT_EQ(store->get_float("inf"), std::numeric_limits<float>::infinity());
  EXPECT_EQ(store->get_string("bundle_1"), text);
  EXPECT_EQ(store->get_string(awkward_key), std::string("nul\0inside", 10));
  EXPECT_EQ(store->get_int(""), 3);
  // The count belongs to the store object, not the file, and loading adds nothing to it.
  EXPECT_EQ(store->disk_writes(), 0u);
  EXPECT_FALSE(store->moved_aside_to());
}

TEST_F(PrefStoreFile, UnsavedChangesAreNotWritten) {
  {
    auto store = open();
    store->set_int("saved", 1);
    ASSERT_TRUE(store->save());
    // Set after the save and then dropped with the store: closing does not save by itself.
    store->set_int("unsaved", 2);
  }
  auto store = open();
  EXPECT_EQ(store->get_int("saved"), 1);
  EXPECT_EQ(store->get_int("unsaved"), 0);
}

TEST_F(PrefStoreFile, DeletedKeyStaysDeletedAfterAReopen) {
  {
    auto store = open();
    store->set_int("start", 1);
    store->set_int("Env.count", 2);
    ASSERT_TRUE(store->save());
    // The row is already on disk from the first save, so the second one has to remove it rather
    // than merely leave it out.
    store->delete_key("start");
    ASSERT_TRUE(store->save());
  }
  auto store = open();
  EXPECT_EQ(store->get_int("start"), 0);
  EXPECT_EQ(store->get_int("Env.count"), 2);
  EXPECT_EQ(store->size(), 1u);
}

TEST_F(PrefStoreFile, SchemaIsExactlyAsDocumentedInWalMode) {
  auto store = open();
  RawDb raw(path_);
  EXPECT_EQ(raw.text("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'prefs'"),
            kSchema);
  // The primary key's automatic index is listed with type 'index', so it does not add to this
  // count.
  EXPECT_EQ(raw.text("SELECT count(*) FROM sqlite_master WHERE type = 'table'"), "1");
  // WAL mode is recorded in the file itself, which is why a second connection can report it.
  EXPECT_EQ(raw.text("PRAGMA journal_mode"), "wal");
}

TEST_F(PrefStoreFile, StoredRowsCarryTheirKindAndStorageClass) {
  auto store = open();
  store->set_int("i", 4);
  store->set_float("f", 4.05f);
  store->set_string("s", "four");
  ASSERT_TRUE(store->save());
  RawDb raw(path_);
  // The value column is declared without a type, so SQLite converts nothing and typeof shows the
  // class in which the value was stored.
  EXPECT_EQ(raw.text("SELECT type || ':' || typeof(value) FROM prefs WHERE key = 'i'"),
            "int:integer");
  EXPECT_EQ(raw.text("SELECT type || ':' || typeof(value) FROM prefs WHERE key = 'f'"),
            "float:real");
  EXPECT_EQ(raw.text("SELECT type || ':' || typeof(value) FROM prefs WHERE key = 's'"),
            "string:text");
}

TEST_F(PrefStoreFile, SaveWithNothingChangedTouchesNothing) {
  auto store = open();
  store->set_int("mosquito.blood.capecity", 8);
  store->set_float("fillImage", 0.2f);
  ASSERT_TRUE(store->save());
  ASSERT_EQ(store->disk_writes(), 1u);

  RawDb raw(path_);
  // data_version changes when another connection commits, and its values can be compared only
  // within one connection. All three readings therefore go through the same raw connection.
  const std::string version = raw.text("PRAGMA data_version");
  struct Stamp {
    fs::file_time_type time;
    std::uintmax_t size;
    bool operator==(const Stamp&) const = default;
  };
  // The database and its write-ahead log; the -shm index is shared memory that readers touch too.
  auto stamps = [&] {
    std::vector<Stamp> out;
    for (const auto& p : files())
      if (!p.string().ends_with("-shm")) out.push_back({fs::last_write_time(p), fs::file_size(p)});
    return out;
  };
  const auto before = stamps();
  // The database and its log. Both must be present, because in WAL mode a save may reach only the
  // log.
  ASSERT_EQ(before.size(), 2u);

  EXPECT_TRUE(store->save());
  // Writing the values the store already holds is no change either.
  store->set_int("mosquito.blood.capecity", 8);
  store->set_float("fillImage", 0.2f);
  // Deleting a key that the store never held is no change either.
  store->delete_key("never.set");
  EXPECT_FALSE(store->has_unsaved_changes());
  EXPECT_TRUE(store->save());

  EXPECT_EQ(store->disk_writes(), 1u);
  EXPECT_EQ(raw.text("PRAGMA data_version"), version);
  EXPECT_TRUE(stamps() == before);

  // The probe itself sees a real save.
  store->set_float("fillImage", 0.4f);
  EXPECT_TRUE(store->save());
  EXPECT_NE(raw.text("PRAGMA data_version"), version);
}

TEST_F(PrefStoreFile, SaveWritesOnlyTheChangedKeys) {
  auto store = open();
  store->set_int("a", 1);
  store->set_int("b", 2);
  store->set_int("c", 3);
  ASSERT_TRUE(store->save());

  // Rows edited behind the store's back show which rows a save rewrites.
  RawDb raw(path_);
  raw.exec("UPDATE prefs SET value = 20 WHERE key = 'b'");
  raw.exec("UPDATE prefs SET value = 30 WHERE key = 'c'");
  // Only a and c are now pending. The file holds 1, 20 and 30, and the save must turn that into
  // 10, 20 and no row.
  store->set_int("a", 10);
  store->delete_key("c");
  ASSERT_TRUE(store->save());

  EXPECT_EQ(raw.text("SELECT value FROM prefs WHERE key = 'a'"), "10");
  // Had the save rewritten every key, the store's own 2 would have replaced the 20.
  EXPECT_EQ(raw.text("SELECT value FROM prefs WHERE key = 'b'"), "20");
  EXPECT_EQ(raw.text("SELECT count(*) FROM prefs WHERE key = 'c'"), "0");
  EXPECT_EQ(store->disk_writes(), 2u);
}

TEST_F(PrefStoreFile, FailedSaveKeepsTheChangesForTheNextSave) {
  auto store = open();
  store->set_int("level", 1);
  ASSERT_TRUE(store->save());

  RawDb raw(path_);
  // Takes SQLite's single write lock at once, without changing anything, so the store's save
  // cannot go through until the COMMIT below.
  raw.exec("BEGIN IMMEDIATE");
  store->set_int("level", 2);
  {
    engine::LogCapture log;
    EXPECT_FALSE(store->save());
    EXPECT_TRUE(log.contains("save failed"));
  }
  EXPECT_TRUE(store->has_unsaved_changes());
  // The value in memory stays at 2 although the file still holds 1; the next save has to close
  // that gap.
  EXPECT_EQ(store->get_int("level"), 2);
  raw.exec("COMMIT");

  EXPECT_TRUE(store->save());
  EXPECT_EQ(raw.text("SELECT value FROM prefs WHERE key = 'level'"), "2");
}

TEST_F(PrefStoreFile, NanIsSavedAsZeroAndLaterSavesStillWork) {
  auto store = open();
  engine::LogCapture log;
  // SQLite stores a NaN as NULL, which the NOT NULL on the value column rejects. Passed on as it
  // is, it would fail the whole save, and later ones while it stayed pending.
  store->set_float("human.number.count.mosquito1", std::nanf(""));
  store->set_int("start", 1);
  EXPECT_TRUE(store->save());
  EXPECT_TRUE(log.contains("NaN"));
  store->set_int("start", 2);
  EXPECT_TRUE(store->save());
  // Closes the first store, so the values below are read from the file again.
  store.reset();

  auto reopened = open();
  EXPECT_EQ(reopened->get_float("human.number.count.mosquito1"), 0.0f);
  EXPECT_EQ(reopened->get_int("start"), 2);
}

TEST_F(PrefStoreFile, PathInMissingDirectoryIsAnErrorAndCreatesNothing) {
  std::string error;
  const std::string path = (dir_ / "missing" / "prefs.sqlite3").string();
  EXPECT_EQ(platform::desktop::open_sqlite_store(path, &error), nullptr);
  EXPECT_NE(error.find("no such directory"), std::string::npos) << error;
  // The missing parent directory must not be created on the way.
  EXPECT_TRUE(files().empty());
}

TEST_F(PrefStoreFile, DirectoryAsPathIsAnErrorAndMovesNothing) {
  std::string error;
  EXPECT_EQ(platform::desktop::open_sqlite_store(dir_.string(), &error), nullptr);
  EXPECT_NE(error.find("directory"), std::string::npos) << error;
  // This also shows that the directory is still in its place, since listing a missing one would
  // throw.
  EXPECT_TRUE(files().empty());
}

// A file that is not a readable store, made by a function of the path, and how many of its rows
// (start = 1, then the coins at 515) still read and are carried into the fresh store.
struct Unreadable {
  // Becomes part of the test's name, so it may hold only letters, digits and underscores, and must
  // be unique in the table.
  const char* name;
  // A plain function pointer; the lambdas in the table fit because they capture nothing.
  void (*make)(const std::string& path);
  std::size_t kept = 0;
};

// Runs all statements in sql, separated by semicolons, and creates the file if it is absent. The
// connection is closed at the end, so callers may go on to edit the bytes directly.
void make_with_sql(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// A store whose rows read fine but whose key index is garbage: every later write would fail.
void make_with_damaged_index(const std::string& path) {
  make_with_sql(path, (std::string(kSchema) +
                       "; INSERT INTO prefs VALUES('start', 'int', 1);"
                       " INSERT INTO prefs VALUES('mosquito.total.coin.reward', 'int', 515)")
                          .c_str());
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  // Reads a single number, with -1 for no row; the page check below catches that value.
  auto number = [&](const char* sql) {
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &st, nullptr), SQLITE_OK);
    const long long v = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
    sqlite3_finalize(st);
    return v;
  };
  // SQLite creates this index itself for the TEXT PRIMARY KEY and gives it this fixed form of
  // name.
  const long long page =
      number("SELECT rootpage FROM sqlite_master WHERE name = 'sqlite_autoindex_prefs_1'");
  const long long page_size = number("PRAGMA page_size");
  sqlite3_close(db);
  // Rules out the -1 of a failed lookup and also page 1, which holds the file header and the
  // schema.
  ASSERT_GT(page, 1);
  // Opening for both reading and writing keeps the existing content; out alone would empty the
  // file.
  std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
  // Pages are numbered from 1: with pages of 4096 bytes, page 3 starts at byte 8192.
  f.seekp((page - 1) * page_size);
  std::string damage(static_cast<std::size_t>(page_size), '\xff');
  damage[0] = '\x0d';
  f.write(damage.data(), static_cast<std::streamsize>(damage.size()));
}

// A store whose key index names a key no row has: every page reads fine, only the full integrity
// check (and the next save that touches the key) finds it.
void make_with_index_out_of_step(const std::string& path) {
  make_with_sql(path,
                (std::string(kSchema) + "; INSERT INTO prefs VALUES('start', 'int', 1)").c_str());
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(
                db, "SELECT rootpage FROM sqlite_master WHERE name = 'sqlite_autoindex_prefs_1'",
                -1, &st, nullptr),
            SQLITE_OK);
  const long long page = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
  sqlite3_finalize(st);
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &st, nullptr), SQLITE_OK);
  const long long page_size = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
  sqlite3_finalize(st);
  sqlite3_close(db);
  ASSERT_GT(page, 1);
  std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
  std::string bytes(static_cast<std::size_t>(page_size), '\0');
  f.seekg((page - 1) * page_size);
  f.read(bytes.data(), page_size);
  // Index entries hold the key as plain text, so it can be found by a byte search within the
  // index's page.
  const std::size_t at = bytes.find("start");
  ASSERT_NE(at, std::string::npos);
  // Changes the last letter, so the index says "stars" while the row still says "start". The
  // length stays the same, which keeps the page's layout valid.
  bytes[at + 4] = 's';
  // The read moved the file position past the page, so it must be set back before writing.
  f.seekp((page - 1) * page_size);
  f.write(bytes.data(), page_size);
}

// A sound store whose header bytes at offset say something else.
void make_with_header_bytes(const std::string& path, std::size_t offset, std::string bytes) {
  make_with_sql(path,
                (std::string(kSchema) + "; INSERT INTO prefs VALUES('start', 'int', 1)").c_str());
  std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
  f.seekp(static_cast<std::streamoff>(offset));
  // Writes by length, not up to a nul, because one of the cases begins with zero bytes.
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// An entry without a third value keeps no rows. The count also says which rows: 1 means start
// alone, 2 means start and the coins. In ReadOnlyWriteVersionInWalMode the two bytes set the write
// version at offset 18 to 3 and the read version at offset 19 to 2, the one WAL files carry.
const Unreadable kUnreadable[] = {
    {"DamagedIndex", make_with_damaged_index, 2},
    {"IndexOutOfStepWithTheRows", make_with_index_out_of_step, 1},
    // SQLite refuses to read a schema format newer than it knows ("unsupported file format").
    {"NewerSchemaFormat",
     [](const std::string& p) { make_with_header_bytes(p, 44, std::string("\0\0\0\x09", 4)); }},
    // A write version above 2 opens read-only: every save would fail.
    {"ReadOnlyWriteVersion", [](const std::string& p) { make_with_header_bytes(p, 18, "\x03"); },
     1},
    // The same in a file already in WAL mode, where only a write finds it out.
    {"ReadOnlyWriteVersionInWalMode",
     [](const std::string& p) { make_with_header_bytes(p, 18, "\x03\x02"); }, 1},
    {"GarbageBytes",
     [](const std::string& p) {
       std::ofstream(p, std::ios::binary) << std::string(5000, '\x5a') << "not sqlite";
     }},
    {"TextFile",
     [](const std::string& p) {
       // Holds start = 1 in another format, yet nothing is kept, because rows are carried over
       // only from a SQLite store.
       std::ofstream(p) << "<map><int name=\"start\" value=\"1\" /></map>\n";
     }},
    {"SqliteWithAnotherTable",
     [](const std::string& p) {
       // A sound database, but without the prefs table: being readable by SQLite is not enough to
       // be accepted as a store.
       make_with_sql(p, "CREATE TABLE scores(name TEXT, points INTEGER)");
     }},
    {"PrefsTableWithOtherColumns",
     [](const std::string& p) { make_with_sql(p, "CREATE TABLE prefs(name TEXT, data BLOB)"); }},
};

class PrefStoreUnreadableFile : public PrefStoreFile,
                                public ::testing::WithParamInterface<Unreadable> {};

TEST_P(PrefStoreUnreadableFile, IsMovedAsideLoggedAndAFreshStoreBegins) {
  GetParam().make(path_);
  // Taken before the store first opens the file, to be compared with the file that was moved
  // aside.
  const std::string original = read_file(path_);

  engine::LogCapture log;
  auto store = open();
  ASSERT_NE(store, nullptr);
  ASSERT_TRUE(store->moved_aside_to());
  const std::string aside = *store->moved_aside_to();
  const std::string prefix = path_ + ".corrupt-";
  ASSERT_EQ(aside.substr(0, prefix.size()), prefix);
  // The suffix is eight digits, a T, six digits and a Z, with nothing after it.
  EXPECT_TRUE(std::regex_match(aside.substr(prefix.size()), std::regex(R"(\d{8}T\d{6}Z)")))
      << aside;
  // Byte for byte as it was: nothing wrote to it before it was judged.
  EXPECT_TRUE(read_file(aside) == original);
  // Moving the file and carrying over its rows are reported together in a single line.
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_TRUE(log.contains(path_));
  EXPECT_TRUE(log.contains(aside));
  const std::size_t kept = GetParam().kept;
  // Knows the wording for 0, 1 and 2 rows only; a table entry that keeps more needs a branch of
  // its own here.
  EXPECT_TRUE(log.contains(kept == 0   ? "no row of it still reads"
                           : kept == 1 ? "with the 1 row of it that still read"
                                       : "with the 2 rows of it that still read"))
      << log.lines()[0];

  EXPECT_EQ(store->size(), kept);
  EXPECT_FALSE(store->has_unsaved_changes()) << "what still read is in the fresh file already";
  // None of the prepared files uses this key, so the reopened store holds exactly kept + 1 keys.
  store->set_int("level", 4);
  ASSERT_TRUE(store->save());
  store.reset();

  auto reopened = open();
  EXPECT_EQ(reopened->get_int("level"), 4);
  EXPECT_EQ(reopened->size(), kept + 1);
  // With kept = 2, start reads 1, the coins read 515 and the size is 3. With kept = 1 the coins
  // read 0, and with kept = 0 both do.
  EXPECT_EQ(reopened->get_int("start"), kept >= 1 ? 1 : 0);
  EXPECT_EQ(reopened->get_int("mosquito.total.coin.reward"), kept >= 2 ? 515 : 0);
  EXPECT_FALSE(reopened->moved_aside_to());
  RawDb raw(path_);
  EXPECT_EQ(raw.text("SELECT sql FROM sqlite_master WHERE name = 'prefs'"), kSchema);
}

// The last argument names each test after its table entry; otherwise they would be numbered.
INSTANTIATE_TEST_SUITE_P(Files, PrefStoreUnreadableFile, ::testing::ValuesIn(kUnreadable),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefStoreFile, SecondCorruptFileInTheSameSecondGetsItsOwnName) {
  std::vector<std::string> asides;
  for (int i = 0; i < 2; ++i) {
    // In the second round this overwrites the fresh store that the first round left at the same
    // path.
    write_file("garbage " + std::to_string(i) + std::string(2000, '#'));
    engine::LogCapture log;
    auto store = open();
    ASSERT_TRUE(store && store->moved_aside_to());
    asides.push_back(*store->moved_aside_to());
  }
  // Names carry the time only to the second, and both rounds can fall within one, so the time
  // alone cannot keep them apart.
  EXPECT_NE(asides[0], asides[1]);
  // The contents show that the second move did not overwrite the first file.
  EXPECT_TRUE(read_file(asides[0]).starts_with("garbage 0"));
  EXPECT_TRUE(read_file(asides[1]).starts_with("garbage 1"));
}

TEST_F(PrefStoreFile, EmptyFileIsAFreshStoreNotACorruptOne) {
  write_file("");
  auto store = open();
  EXPECT_FALSE(store->moved_aside_to());
  EXPECT_EQ(store->size(), 0u);
}

TEST_F(PrefStoreFile, StoreWrittenByAToolWithTheSameSchemaIsRead) {
  make_with_sql(
      path_, (std::string(kSchema) +
              "; INSERT INTO prefs VALUES('a', 'int', 5), ('b', 'float', 2), ('c', 'string', 'x')")
                 .c_str());
  auto store = open();
  EXPECT_FALSE(store->moved_aside_to());
  EXPECT_EQ(store->get_int("a"), 5);
  // The tool stored the integer 2 in a row of kind float; a whole number is accepted there and
  // reads as 2.0f.
  EXPECT_EQ(store->get_float("b"), 2.0f);
  EXPECT_EQ(store->get_string("c"), "x");
}

// One stored row that cannot be read as its kind, beside a good one.
struct BadRow {
  const char* name;
  const char* insert;          // SQL adding the bad row to a store that holds the good one
  const char* key;             // the bad row's key, or null when it has none
  bool without_check = false;  // a tool's table without the type CHECK
};

// The range cases lie outside what the kind can hold: int ends at 2147483647 and begins at
// -2147483648, and 1e300 is a finite double far above the largest float, about 3.4e38. NullKey is
// possible because SQLite allows NULL in a primary key that is not an integer one. UnknownType
// needs the table without the CHECK, which would reject its insert.
const BadRow kBadRows[] = {
    {"IntHoldingText", "INSERT INTO prefs VALUES('mosquito.level.number', 'int', 'one')",
     "mosquito.level.number"},
    {"IntOutOfRange", "INSERT INTO prefs VALUES('mosquito.level.number', 'int', 5000000000)",
     "mosquito.level.number"},
    {"IntBelowRange", "INSERT INTO prefs VALUES('mosquito.level.number', 'int', -2147483649)",
     "mosquito.level.number"},
    {"IntHoldingReal", "INSERT INTO prefs VALUES('mosquito.level.number', 'int', 2.5)",
     "mosquito.level.number"},
    {"FloatHoldingText",
     "INSERT INTO prefs VALUES('mosquito.vendri.sound.handler.value', 'float', 'loud')",
     "mosquito.vendri.sound.handler.value"},
    {"FloatBeyondFloatRange",
     "INSERT INTO prefs VALUES('mosquito.vendri.sensitivity', 'float', 1e300)",
     "mosquito.vendri.sensitivity"},
    {"StringHoldingInteger", "INSERT INTO prefs VALUES('bundle_1', 'string', 7)", "bundle_1"},
    {"StringHoldingBlob", "INSERT INTO prefs VALUES('bundle_1', 'string', x'00ff')", "bundle_1"},
    {"UnknownType", "INSERT INTO prefs VALUES('start', 'bool', 1)", "start", true},
    {"NullKey", "INSERT INTO prefs VALUES(NULL, 'int', 1)", nullptr},
    {"BlobKey", "INSERT INTO prefs VALUES(x'6b6579', 'int', 1)", nullptr},
};

class PrefStoreBadRow : public PrefStoreFile, public ::testing::WithParamInterface<BadRow> {};

TEST_P(PrefStoreBadRow, ReadsAsAbsentIsLoggedOnceAndTheNextWriteReplacesIt) {
  const BadRow& row = GetParam();
  const std::string schema =
      row.without_check
          ? "CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL, value NOT NULL)"
          : kSchema;
  make_with_sql(path_,
                (schema + "; INSERT INTO prefs VALUES('mosquito.total.coin.reward', 'int', 515); " +
                 row.insert)
                    .c_str());
  {
    engine::LogCapture log;
    auto store = open();
    EXPECT_FALSE(store->moved_aside_to());
    EXPECT_EQ(store->get_int("mosquito.total.coin.reward"), 515);
    // Only the good row counts; the bad one is neither loaded as a default value nor a reason to
    // move the file aside.
    EXPECT_EQ(store->size(), 1u);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains(path_));
    if (row.key) {
      EXPECT_TRUE(log.contains(row.key)) << log.lines()[0];
      EXPECT_EQ(store->get_int(row.key), 0);
      EXPECT_EQ(store->get_float(row.key), 0.0f);
      EXPECT_EQ(store->get_string(row.key), "");
      // Skipping a bad row does not schedule its removal; it stays in the file until its key is
      // written or deleted.
      EXPECT_FALSE(store->has_unsaved_changes());
      // An int is written whatever kind the bad row claimed, so the save has to replace the type
      // as well as the value.
      store->set_int(row.key, 3);
      ASSERT_TRUE(store->save());
    }
  }
  engine::LogCapture log;
  auto store = open();
  EXPECT_EQ(store->get_int("mosquito.total.coin.reward"), 515);
  // A row without a usable key cannot be replaced through the store, so it is still in the file
  // and no silent log is expected for it.
  if (row.key) {
    EXPECT_EQ(store->get_int(row.key), 3);
    EXPECT_TRUE(log.lines().empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, PrefStoreBadRow, ::testing::ValuesIn(kBadRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefStoreFile, DeletingAKeyWhoseRowIsUnreadableRemovesTheRow) {
  make_with_sql(
      path_, (std::string(kSchema) + "; INSERT INTO prefs VALUES('start', 'int', 'one')").c_str());
  {
    engine::LogCapture log;
    auto store = open();
    // The key reads as absent, but its row exists. Unlike deleting a key that was never stored,
    // this must count as a change, or the save would skip it.
    store->delete_key("start");
    ASSERT_TRUE(store->save());
  }
  RawDb raw(path_);
  EXPECT_EQ(raw.text("SELECT count(*) FROM prefs"), "0");
}

// A backend of another front end, kept in memory, that records what the store hands it.
class RecordingBackend : public engine::PrefBackend {
 public:
  // What load() hands out; the tests fill it before they build the store.
  engine::PrefRows rows;
  // One entry for each successful write, holding the changes passed in that call.
  std::vector<std::vector<engine::PrefChange>> writes;
  bool fail = false;

  engine::PrefRows load() override { return rows; }
  bool write(const std::vector<engine::PrefChange>& changes, std::string* error) override {
    if (fail) {
      *error = "quota exceeded";
      // Returns before recording, so a failed write leaves no entry in writes.
      return false;
    }
    writes.push_back(changes);
    return true;
  }
  const std::string& location() const override { return name_; }

 private:
  // A member because location() returns a reference, which must stay valid after the call.
  std::string name_ = "local storage";
};

TEST(PrefStoreBackend, AProblemKeyIsLoggedWithItsControlBytesMaskedAndItsPrintableOnesKept) {
  // The edges of the mask: 0x1f and 0x7f are masked, the space (0x20) and '~' (0x7e) kept.
  auto owned = std::make_unique<RecordingBackend>();
  owned->rows.problems = {{std::string("a\x1f b~\x7f\nc"), "a text where an int belongs"}};
  engine::LogCapture log;
  PrefStore store(std::move(owned));
  // Byte by byte: a stays, 0x1f becomes ?, the space, b and ~ stay, 0x7f and the newline become ?
  // each, and c stays.
  EXPECT_TRUE(log.contains("key 'a? b~??c'")) << (log.lines().empty() ? "" : log.lines()[0]);
}

TEST(PrefStoreBackend, LoadsRowsLogsProblemsAndWritesOnlyChangedKeys) {
  auto owned = std::make_unique<RecordingBackend>();
  // Taken before ownership moves into the store. Moving the pointer does not move the object, so
  // the reference holds as long as the store lives.
  RecordingBackend& backend = *owned;
  backend.rows.values = {{"a", 1}, {"b", 2.5f}, {"c", std::string("x")}};
  backend.rows.problems = {{"level", "a text where an int belongs"}};
  engine::LogCapture log;
  PrefStore store(std::move(owned));
  EXPECT_EQ(store.path(), "local storage");
  EXPECT_EQ(store.get_int("a"), 1);
  EXPECT_EQ(store.get_float("b"), 2.5f);
  EXPECT_EQ(store.get_string("c"), "x");
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_TRUE(log.contains("'level'"));

  EXPECT_TRUE(store.save());
  // With nothing changed, the backend is not called at all, not even with an empty list.
  EXPECT_TRUE(backend.writes.empty());
  store.set_int("a", 1);
  // The set before this one repeats the loaded value and is no change; this one is. With the
  // deletion of c that makes two changes, as never.set was never held.
  store.set_int("a", 4);
  store.delete_key("c");
  store.delete_key("never.set");
  ASSERT_TRUE(store.save());
  ASSERT_EQ(backend.writes.size(), 1u);
  // Refers into writes, so it must not be used after a later save, which may reallocate the
  // vector.
  const auto& changes = backend.writes[0];
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0].key, "a");
  EXPECT_TRUE(changes[0].value == engine::PrefValue(4));
  EXPECT_EQ(changes[1].key, "c");
  // A change without a value stands for a deletion.
  EXPECT_FALSE(changes[1].value);
  EXPECT_EQ(store.disk_writes(), 1u);

  backend.fail = true;
  store.set_int("a", 5);
  EXPECT_FALSE(store.save());
  EXPECT_TRUE(log.contains("quota exceeded"));
  EXPECT_TRUE(store.has_unsaved_changes());
  backend.fail = false;
  ASSERT_TRUE(store.save());
  ASSERT_EQ(backend.writes.size(), 2u);
  // The change to 5 stayed pending through the failed save and is handed over again; the failure
  // itself left no entry, so this is the second.
  EXPECT_TRUE(backend.writes[1][0].value == engine::PrefValue(5));
}

}  // namespace
