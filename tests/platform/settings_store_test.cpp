// The settings stores: defaults, kinds, clearing, and the SQLite store's durability and handling of bad
// files.
#include "platform/settings_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

#include "platform/sqlite_settings_store.h"
#include "support/faulty_vfs.h"

namespace {

namespace fs = std::filesystem;
using platform::SettingsStore;
using platform::SqliteSettingsStore;

// Gives a test a folder of its own and removes it with all its contents at the end. Declare it
// before any store opened inside it: locals are destroyed in reverse order, so the store then
// closes before its files go.
class TempDir {
  public:
    TempDir() {
        // mkdtemp writes the chosen name over the X's, so this has to be an array that can be
        // changed, not a pointer to a literal.
        char pattern[] = "/tmp/gridfighter-test-XXXXXX";
        path_ = mkdtemp(pattern);
    }
    ~TempDir() {
        // With an error code remove_all reports a failure there instead of throwing, which a
        // destructor must not do.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

// For files that are expected to open for writing. Only the store is handed on; a test that looks
// at the notice, the access or the snapshot calls Open itself.
std::unique_ptr<SqliteSettingsStore> OpenOrFail(const fs::path& file) {
    auto result = SqliteSettingsStore::Open(file);
    EXPECT_TRUE(result.store) << result.notice;
    return std::move(result.store);
}

// Both stores must behave alike.
class StoreKinds : public ::testing::TestWithParam<const char*> {
  protected:
    // A member of the fixture outlives the test's body, so the store a test gets from Make() is
    // closed before the folder is removed.
    TempDir dir;
    std::unique_ptr<SettingsStore> Make() {
        // The parameter is a C string; without the std::string the comparison would be between two
        // addresses.
        if (std::string(GetParam()) == "memory") return std::make_unique<platform::MemorySettingsStore>();
        return OpenOrFail(dir.path() / "progress.db");
    }
};

TEST_P(StoreKinds, ReadsDefaultsKindsAndClears) {
    auto store = Make();
    EXPECT_EQ(store->GetInt("fighterLevel", 0), 0);
    EXPECT_EQ(store->GetInt("featureLevel[3]", -1), -1);
    EXPECT_EQ(store->GetString("openingShowed", "False"), "False");

    store->SetInt("fighterLevel", 7);
    store->SetInt("fighterLevel", 8);
    store->SetString("levelState[0]", "playable");
    // The quote and the semicolon would end the statement early if the value were pasted into the
    // SQL text. Key and value have to come back exactly as given, Korean letters included.
    store->SetString("이름", "전사 '; DROP TABLE settings; --");
    EXPECT_EQ(store->GetInt("fighterLevel", 0), 8);
    EXPECT_EQ(store->GetString("levelState[0]", "locked"), "playable");
    EXPECT_EQ(store->GetString("이름", ""), "전사 '; DROP TABLE settings; --");
    // A key of the other kind reads as missing.
    EXPECT_EQ(store->GetInt("levelState[0]", -1), -1);
    EXPECT_EQ(store->GetString("fighterLevel", "none"), "none");
    EXPECT_TRUE(store->HasKey("fighterLevel"));

    store->DeleteAll();
    EXPECT_FALSE(store->HasKey("fighterLevel"));
    EXPECT_EQ(store->GetString("levelState[0]", "locked"), "locked");
}

// A text read into a kept room: the room is reused, a number or a missing key reads as none and empties it,
// and a text written over a number (or the other way) takes the key's new kind.
TEST_P(StoreKinds, ReadsATextIntoAKeptRoom) {
    auto store = Make();
    store->SetString("records.actions", "3 0 12");
    store->SetInt("fighterLevel", 4);
    std::string room;
    room.reserve(256);
    // 256 characters are far more than a string keeps inside itself, so this points at allocated
    // memory. The same address after the read shows that the text was copied into that memory and
    // no new string put in its place.
    const char* const kept = room.data();
    EXPECT_TRUE(store->ReadString("records.actions", room));
    EXPECT_EQ(room, "3 0 12");
    EXPECT_EQ(room.data(), kept);
    EXPECT_FALSE(store->ReadString("fighterLevel", room));
    EXPECT_EQ(room, "");
    // The room is filled first, so that the check for an empty text proves the failed read cleared
    // it.
    room = "left over";
    EXPECT_FALSE(store->ReadString("records.damage", room));
    EXPECT_EQ(room, "");

    store->SetString("fighterLevel", "five");
    EXPECT_TRUE(store->ReadString("fighterLevel", room));
    EXPECT_EQ(room, "five");
    EXPECT_EQ(store->GetInt("fighterLevel", -1), -1);
    store->SetInt("records.actions", 9);
    EXPECT_FALSE(store->ReadString("records.actions", room));
    EXPECT_EQ(store->GetInt("records.actions", 0), 9);
}

// Make() compares the parameter with "memory" and opens the SQLite store for anything else, so a
// third store needs a branch of its own there.
INSTANTIATE_TEST_SUITE_P(Stores, StoreKinds, ::testing::Values("memory", "sqlite"));

TEST(IndexedKeyTest, NamesAKeyByItsIndex) {
    struct Case {
        std::string_view name;
        long long index;
        std::string_view key;
    } cases[] = {
        {"featureLevel", 0, "featureLevel[0]"},
        {"records.replay", 49, "records.replay[49]"},
        {"levelState", -1, "levelState[-1]"},
        {"", 7, "[7]"},
    };
    for (const Case& c : cases) {
        const platform::IndexedKey key(c.name, c.index);
        EXPECT_EQ(key.view(), c.key);
        // The comparison runs to the terminating zero, so it also checks that c_str() is
        // terminated. The expected key is copied into a string because a string_view promises no
        // terminator.
        EXPECT_STREQ(key.c_str(), std::string(c.key).c_str());
    }
    // A name too long for the key's room is cut, never written past it.
    const std::string longName(200, 'k');
    // The index and its brackets take 17 characters and are kept whole; the name gives way. With
    // fewer than 64 characters in all, at most 46 of the 200 k's remain.
    const platform::IndexedKey cut(longName, 123456789012345LL);
    EXPECT_LT(cut.view().size(), 64u);
    EXPECT_TRUE(cut.view().ends_with("[123456789012345]"));
}

TEST(SqliteSettingsStoreTest, SurvivesAReopen) {
    TempDir dir;
    // The folder "nested" does not exist yet, so Open has to create it.
    fs::path file = dir.path() / "nested" / "progress.db";
    {
        // The block closes the first store; while it was open, a second open of the same file
        // would be told that it is in use.
        auto store = OpenOrFail(file);
        store->SetInt("fighterHp", 15);
        store->SetString("openingShowed", "True");
    }
    auto store = OpenOrFail(file);
    EXPECT_EQ(store->GetInt("fighterHp", 0), 15);
    EXPECT_EQ(store->GetString("openingShowed", "False"), "True");
}

// The child writes keys without end and sends one byte after each write that has returned. The
// parent kills it after 25 bytes and then looks for those 25 keys. This covers the death of a
// process, not a loss of power.
TEST(SqliteSettingsStoreTest, AKilledProcessLosesNothingItWroteBeforeTheKill) {
    TempDir dir;
    fs::path file = dir.path() / "progress.db";
    int pipe_fds[2];
    ASSERT_EQ(pipe(pipe_fds), 0);
    // The fork comes before any store is opened: an SQLite connection must not be carried over
    // into a child process.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipe_fds[0]);
        auto result = SqliteSettingsStore::Open(file);
        // _exit ends the child at once, without running the exit handlers it inherited from the
        // test program.
        if (!result.store) _exit(3);
        for (int k = 0;; ++k) {
            result.store->SetInt("key" + std::to_string(k), k);
            char done = 1;
            if (write(pipe_fds[1], &done, 1) != 1) _exit(4);  // tell the parent the write has returned
        }
    }
    // The parent gives up its own writing end; otherwise read would wait for ever, instead of
    // returning 0, if the child died early.
    close(pipe_fds[1]);
    int acknowledged = 0;
    char byte;
    while (acknowledged < 25 && read(pipe_fds[0], &byte, 1) == 1) ++acknowledged;
    kill(child, SIGKILL);
    int status = 0;
    // Waits until the child is really gone, and with it its hold on the file, before the save is
    // opened again.
    waitpid(child, &status, 0);
    close(pipe_fds[0]);
    ASSERT_EQ(acknowledged, 25);

    auto store = OpenOrFail(file);
    // The child may have written more keys before the signal arrived. Only those it acknowledged
    // are promised, so only those are checked.
    for (int k = 0; k < acknowledged; ++k) EXPECT_EQ(store->GetInt("key" + std::to_string(k), -1), k) << k;
}

struct BadFile {
    // Also used as the name of the test, where gtest accepts only letters, digits and underscores.
    const char* label;
    std::function<void(const fs::path&)> make;
};

// gtest finds this function by its name and the type of its argument, and uses it to show the
// parameter; without it the parameter would be shown as raw bytes.
void PrintTo(const BadFile& bad, std::ostream* os) {
    *os << bad.label;
}

class UnreadableFiles : public ::testing::TestWithParam<BadFile> {};

TEST_P(UnreadableFiles, AreMovedAsideAndReported) {
    TempDir dir;
    fs::path file = dir.path() / "progress.db";
    GetParam().make(file);
    // Taken before Open, because afterwards this path holds the new save and the old file lies at
    // set_aside.
    std::uintmax_t size = fs::file_size(file);

    auto result = SqliteSettingsStore::Open(file);
    ASSERT_TRUE(result.store);
    EXPECT_NE(result.notice.find(file.string()), std::string::npos) << result.notice;
    ASSERT_FALSE(result.set_aside.empty());
    EXPECT_TRUE(fs::exists(result.set_aside));
    EXPECT_EQ(fs::file_size(result.set_aside), size) << "the player's file is kept as it was";
    // The new store starts empty. This matters for the file that does hold a fighterLevel of 3 in
    // a table of the wrong shape: its value must not be taken over.
    EXPECT_EQ(result.store->GetInt("fighterLevel", 0), 0);
    result.store->SetInt("fighterLevel", 2);
    EXPECT_EQ(result.store->GetInt("fighterLevel", 0), 2);
}

// Other unreadable files are moved aside and replaced. A folder is neither: there is no store,
// nothing is set aside, and what lies in it stays.
TEST(SqliteSettingsStoreTest, AFolderAtThePathIsLeftAloneAndReported) {
    TempDir dir;
    fs::path folder = dir.path() / "progress.db";
    fs::create_directories(folder);
    std::ofstream(folder / "keep.txt") << "mine";
    auto result = SqliteSettingsStore::Open(folder);
    EXPECT_FALSE(result.store);
    EXPECT_TRUE(result.set_aside.empty());
    EXPECT_NE(result.notice.find("it is not a file"), std::string::npos) << result.notice;
    EXPECT_TRUE(fs::exists(folder / "keep.txt"));
}

void WriteText(const fs::path& file, const std::string& text) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // caller can open the file at once.
    std::ofstream(file, std::ios::binary) << text;
}

TEST(SqliteSettingsStoreTest, ABatchIsOneCommitAndOutsideOneEveryWriteIsItsOwn) {
    TempDir dir;
    fs::path file = dir.path() / "progress.db";
    {
        auto store = OpenOrFail(file);
        store->SetInt("fighterLevel", 1);
        store->BeginBatch();
        store->SetInt("fighterLevel", 2);
        store->BeginBatch();  // a nested batch joins the outer one
        store->SetString("levelState[0]", "cleared");
        // Ends the inner batch only. Nothing is committed until the outer one ends, which is why
        // the other reader below still finds level 1.
        store->CommitBatch();
        EXPECT_EQ(store->GetInt("fighterLevel", 0), 2) << "a batch reads its own writes";
        // Another reader sees nothing of the batch until it commits.
        auto other = SqliteSettingsStore::Open(file);
        ASSERT_TRUE(other.snapshot) << "a second game reads the save";
        EXPECT_EQ(other.access, SqliteSettingsStore::Access::InUse);
        // The last committed value: level 1 was written before the batch began, so it was a commit
        // of its own.
        EXPECT_EQ(other.snapshot->GetInt("fighterLevel", 0), 1);
        EXPECT_FALSE(other.snapshot->HasKey("levelState[0]"));
        store->CommitBatch();
    }
    auto store = OpenOrFail(file);
    EXPECT_EQ(store->GetInt("fighterLevel", 0), 2);
    EXPECT_EQ(store->GetString("levelState[0]", ""), "cleared");
    EXPECT_EQ(store->failed_writes(), 0u);
}

// The faults are static and would reach into later tests, so they are cleared in TearDown, which
// runs even when an ASSERT has left the test early.
class FailingWrites : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override { testing_tools::FaultyVfs::Install(); }
    void TearDown() override { testing_tools::FaultyVfs::Reset(); }
};

TEST_P(FailingWrites, AreCountedAndAFailedBatchKeepsTheSaveBeforeIt) {
    TempDir dir;
    fs::path file = dir.path() / "progress.db";
    {
        auto store = OpenOrFail(file);
        store->SetInt("fighterLevel", 1);
        store->SetInt("fighterHp", 12);
    }
    // Opened before the fault is set, so that Open succeeds and the failures fall on the writes
    // below.
    auto opened = SqliteSettingsStore::Open(file, testing_tools::FaultyVfs::kName);
    ASSERT_TRUE(opened.store) << opened.notice;
    auto& store = *opened.store;
    testing_tools::FaultyVfs::write_error = GetParam();
    testing_tools::FaultyVfs::writes_left = 0;
    {
        // The batch lasts to the end of this block, so its outcome is settled before the failures
        // are counted.
        platform::SettingsBatch step(store);
        store.SetInt("fighterLevel", 2);
        store.SetInt("fighterHp", 13);
    }
    // At least one, not an exact number: the test leaves open whether a failed batch counts once
    // or once for each write.
    EXPECT_GE(store.failed_writes(), 1u);
    EXPECT_NE(store.last_write_error().find(file.string()), std::string::npos) << store.last_write_error();
    store.SetString("openingShowed", "True");
    EXPECT_GE(store.failed_writes(), 2u) << "a single write fails too";
    EXPECT_TRUE(store.writable()) << "the save is still the place to write once the disk has room";
    testing_tools::FaultyVfs::Reset();
    // Closes the store so that the save can be opened again below. The reference to it declared
    // above must not be used after this.
    opened.store.reset();

    auto after = OpenOrFail(file);
    EXPECT_EQ(after->GetInt("fighterLevel", 0), 1) << "all of the step or none of it";
    EXPECT_EQ(after->GetInt("fighterHp", 0), 12);
    EXPECT_FALSE(after->HasKey("openingShowed"));
}

INSTANTIATE_TEST_SUITE_P(DiskFullAndInputOutputError, FailingWrites,
                         ::testing::Values(SQLITE_FULL, SQLITE_IOERR_WRITE));

TEST(SqliteSettingsStoreTest, ASaveInAReadOnlyPlaceShowsItsProgressAndIsNeverSetAside) {
    testing_tools::FaultyVfs::Install();
    TempDir dir;
    fs::path file = dir.path() / "progress.db";
    {
        auto store = OpenOrFail(file);
        store->SetInt("fighterLevel", 5);
        store->SetString("levelState[3]", "cleared");
    }
    testing_tools::FaultyVfs::read_only_place = true;
    auto opened = SqliteSettingsStore::Open(file, testing_tools::FaultyVfs::kName);
    // Cleared right after the open: this test has no fixture to do it, and a failed ASSERT below
    // would leave the fault on for the tests that follow.
    testing_tools::FaultyVfs::Reset();
    EXPECT_EQ(opened.access, SqliteSettingsStore::Access::ReadOnly) << opened.notice;
    // There is either a store to write to or, as here, a snapshot that shows the progress and
    // keeps changes in memory.
    EXPECT_FALSE(opened.store);
    ASSERT_TRUE(opened.snapshot) << opened.notice;
    EXPECT_FALSE(opened.snapshot->writable());
    EXPECT_EQ(opened.snapshot->GetInt("fighterLevel", 0), 5);
    EXPECT_EQ(opened.snapshot->GetString("levelState[3]", ""), "cleared");
    EXPECT_NE(opened.notice.find("cannot be written"), std::string::npos) << opened.notice;
    EXPECT_TRUE(opened.set_aside.empty());
    EXPECT_TRUE(fs::exists(file));
    opened.snapshot->SetInt("fighterLevel", 6);  // played on in memory only
    // The snapshot is still alive here, so this also shows that it does not keep the save from
    // being opened for writing.
    EXPECT_EQ(OpenOrFail(file)->GetInt("fighterLevel", 0), 5);
}

TEST(SqliteSettingsStoreTest, NoticesNameTheFileInTheWordsTheProgramGives) {
    TempDir dir;
    fs::path file = dir.path() / "progress.db";
    // Left as it is, this holds the default words; the other replaces all five of them, so a word
    // fixed in the code would show.
    const SqliteSettingsStore::Wording neutral;
    const SqliteSettingsStore::Wording own{.name = "Our file",
                                           .read_only = "it is only read",
                                           .open_elsewhere = "is open elsewhere",
                                           .without_writing = "we go on without it",
                                           .started_anew = "we begin again"};
    auto first = SqliteSettingsStore::Open(file);
    ASSERT_TRUE(first.store) << first.notice;
    for (const SqliteSettingsStore::Wording* words : {&neutral, &own}) {
        auto second = SqliteSettingsStore::Open(file, nullptr, *words);
        EXPECT_EQ(second.access, SqliteSettingsStore::Access::InUse);
        // With the second set of words this reads "Our file", the path, then "is open elsewhere;
        // we go on without it."
        EXPECT_EQ(second.notice, std::string(words->name) + " " + file.string() + " " +
                                     words->open_elsewhere + "; " + words->without_writing + ".");
    }
    EXPECT_EQ(std::string(neutral.name), "Settings store");

    testing_tools::FaultyVfs::Install();
    testing_tools::FaultyVfs::read_only_place = true;
    // Closes the first store. While it was open the answer would be that the save is in use, not
    // that it is read only.
    first = {};
    auto read_only = SqliteSettingsStore::Open(file, testing_tools::FaultyVfs::kName, own);
    testing_tools::FaultyVfs::Reset();
    EXPECT_EQ(read_only.access, SqliteSettingsStore::Access::ReadOnly) << read_only.notice;
    // Only the start and the end are compared; the reason between the brackets is left open.
    EXPECT_TRUE(read_only.notice.starts_with("Our file " + file.string() + " cannot be written ("))
        << read_only.notice;
    EXPECT_TRUE(read_only.notice.ends_with("); it is only read.")) << read_only.notice;
}

TEST(SqliteSettingsStoreTest, ASaveLockedByAnotherProgramIsReportedInUseAndLeftWhereItIs) {
    TempDir dir;
    fs::path file = dir.path() / "progress.db";
    // The store is a temporary and closes at the end of the statement, so the level is saved and
    // the file free before the holder opens it.
    OpenOrFail(file)->SetInt("fighterLevel", 4);
    // The holder stands for a program that knows nothing of the store's lock file, so the open
    // below has only SQLite's own lock to go by.
    fs::remove(fs::path(file.string() + ".lock"));
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &holder), SQLITE_OK);
    // Both parts count. With a write-ahead log BEGIN EXCLUSIVE alone still lets others read; the
    // exclusive locking mode shuts them out as well.
    ASSERT_EQ(
        sqlite3_exec(holder, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr),
        SQLITE_OK);

    auto opened = SqliteSettingsStore::Open(file);
    EXPECT_EQ(opened.access, SqliteSettingsStore::Access::InUse) << opened.notice;
    EXPECT_NE(opened.notice.find("in use"), std::string::npos) << opened.notice;
    EXPECT_NE(opened.notice.find("locked"), std::string::npos) << opened.notice;
    ASSERT_TRUE(opened.snapshot);
    EXPECT_FALSE(opened.snapshot->writable());
    EXPECT_TRUE(opened.set_aside.empty());
    // The holder lets go before the last check, which needs to open the save for writing.
    sqlite3_exec(holder, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    EXPECT_EQ(OpenOrFail(file)->GetInt("fighterLevel", 0), 4) << "the save is where it was, as it was";
}

// The cases run from no database at all to one of nearly the right shape. The cut header is built
// with a length of 18 because it has a zero in the middle: 15 letters, that zero, one more byte
// and the literal's closing zero. Without the length the text would end after 15.
INSTANTIATE_TEST_SUITE_P(
    Files, UnreadableFiles,
    ::testing::Values(BadFile{"text", [](const fs::path& f) { WriteText(f, "this is not a save file\n"); }},
                      BadFile{
                          "truncated_header",
                          [](const fs::path& f) { WriteText(f, std::string("SQLite format 3\0\x10", 18)); }},
                      BadFile{"foreign_database",
                              [](const fs::path& f) {
                                  sqlite3* db = nullptr;
                                  sqlite3_open(f.c_str(), &db);
                                  sqlite3_exec(db, "CREATE TABLE scores (name TEXT, points INTEGER);",
                                               nullptr, nullptr, nullptr);
                                  sqlite3_close(db);
                              }},
                      BadFile{"settings_without_a_primary_key",
                              [](const fs::path& f) {
                                  sqlite3* db = nullptr;
                                  sqlite3_open(f.c_str(), &db);
                                  // The table has the right name and a plausible row but no
                                  // primary key, so finding a table called settings is not enough
                                  // to accept a file.
                                  sqlite3_exec(db,
                                               "CREATE TABLE settings (key TEXT, value);"
                                               "INSERT INTO settings VALUES ('fighterLevel', 3);",
                                               nullptr, nullptr, nullptr);
                                  sqlite3_close(db);
                              }}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace

// The lock follows the file: a second open through another name of the same file finds it taken.
TEST(SqliteSettingsStoreTest, ASaveOpenUnderOneNameIsInUseUnderEveryOther) {
    TempDir dir;
    const fs::path file = dir.path() / "progress.db";
    auto store = OpenOrFail(file);
    store->SetInt("fighterLevel", 3);
    fs::create_directory(dir.path() / "elsewhere");
    fs::create_symlink(file, dir.path() / "elsewhere" / "symbolic.db");
    fs::create_hard_link(file, dir.path() / "elsewhere" / "hard.db");
    // The symbolic link and the path through ".." lead to the same directory entry, while the hard
    // link is a second entry for the same file. A lock tied to the text of the path would miss all
    // three.
    for (const fs::path& other :
         {dir.path() / "elsewhere" / "symbolic.db", dir.path() / "elsewhere" / "hard.db",
          dir.path() / "elsewhere" / ".." / "progress.db"}) {
        SCOPED_TRACE(other.string());
        auto second = SqliteSettingsStore::Open(other);
        EXPECT_FALSE(second.store);
        EXPECT_EQ(second.access, SqliteSettingsStore::Access::InUse) << second.notice;
        ASSERT_TRUE(second.snapshot);
        EXPECT_EQ(second.why, "it is open in another instance of this program");
    }
    // Through the same file's other names its progress is read all the same; a hard link has journal
    // files of its own name, so what it reads there is what the file held before the open journal.
    EXPECT_EQ(SqliteSettingsStore::Open(dir.path() / "elsewhere" / "symbolic.db")
                  .snapshot->GetInt("fighterLevel", 0),
              3);
    // Ends the only store that holds the file. The snapshots opened above held nothing, so the
    // hard link can now be opened for writing.
    store.reset();
    auto hard = SqliteSettingsStore::Open(dir.path() / "elsewhere" / "hard.db");
    EXPECT_TRUE(hard.store) << "free again once the first has closed: " << hard.notice;
}

// A disk that is full when the save is first made: told as such, and nothing is left behind.
TEST(SqliteSettingsStoreTest, ADiskFullAtOpenSaysSoAndLeavesNoFilesBehind) {
    testing_tools::FaultyVfs::Install();
    TempDir dir;
    const fs::path file = dir.path() / "progress.db";
    // Set before Open this time, so that the first write needed to make the save already fails.
    testing_tools::FaultyVfs::writes_left = 0;
    auto opened = SqliteSettingsStore::Open(file, testing_tools::FaultyVfs::kName);
    testing_tools::FaultyVfs::Reset();
    EXPECT_FALSE(opened.store);
    // A full disk is answered like a place that cannot be written; the two are told apart by the
    // reason, not by the access.
    EXPECT_EQ(opened.access, SqliteSettingsStore::Access::ReadOnly) << opened.notice;
    EXPECT_EQ(opened.why, "the disk is full");
    EXPECT_NE(opened.notice.find("cannot be written (the disk is full)"), std::string::npos) << opened.notice;
    ASSERT_TRUE(opened.snapshot) << "the game plays on, without saving";
    EXPECT_FALSE(opened.snapshot->writable());
    // The folder has to be empty, so this covers every file an open may create, the lock file
    // included.
    EXPECT_TRUE(fs::is_empty(dir.path())) << "no empty save, -wal or -shm file";
}

// A flipped bit in a key can leave its row out of the keys' order, where a lookup of it (or of a key after
// it) finds nothing, and SQLite's quick check does not see it. The file is kept as found and its rows put
// back in order; every row is still there, the changed key under its changed name.
TEST(SqliteSettingsStoreTest, ARowOutOfItsOrderIsPutBackAndTheFileKeptAsFound) {
    TempDir dir;
    const fs::path file = dir.path() / "progress.db";
    {
        auto store = OpenOrFail(file);
        store->SetInt("fighterLevel", 3);
        store->SetString("levelState[8]", "cleared");
        store->SetString("progressDigest", "0123456789abcdef");
    }
    std::string bytes;
    {
        // The store has been closed by now, so the rows are in the file itself and not still in a
        // write-ahead log.
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const auto at = bytes.find("levelState[8]");
    ASSERT_NE(at, std::string::npos);
    // A second copy of the key elsewhere in the file would make it unclear which one the changed
    // byte belongs to.
    ASSERT_EQ(bytes.find("levelState[8]", at + 1), std::string::npos) << "one copy of the key on the disk";
    // 0x6c with the top bit set is 0xec. Keys are compared byte by byte, so the row now belongs
    // after progressDigest but still lies before it. A search for progressDigest that meets this
    // row first takes it for larger, turns towards fighterLevel and finds nothing.
    bytes[at] = '\xec';  // "l" with its top bit flipped: the row now sorts after every other
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        // Asks SQLite directly, to prove that the changed byte really hides a row before the store
        // is asked to repair it.
        sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = 'progressDigest';", -1, &st, nullptr);
        EXPECT_EQ(sqlite3_step(st), SQLITE_DONE) << "out of order, the lookup passes the row by";
        // The statement has to go first: sqlite3_close refuses to close a connection that still
        // has one.
        sqlite3_finalize(st);
        sqlite3_close(db);
    }

    auto opened = SqliteSettingsStore::Open(file);
    ASSERT_TRUE(opened.store) << opened.notice;
    EXPECT_NE(opened.notice.find("a key lay out of its order"), std::string::npos) << opened.notice;
    EXPECT_EQ(opened.store->GetString("progressDigest", ""), "0123456789abcdef");
    EXPECT_EQ(opened.store->GetInt("fighterLevel", 0), 3);
    // The literal is split because a hex escape takes in every hex digit that follows, and the "e"
    // of "evelState" is one.
    EXPECT_EQ(opened.store->GetString("\xec"
                                      "evelState[8]",
                                      ""),
              "cleared");
    EXPECT_FALSE(opened.store->HasKey("levelState[8]"));
    // The end of the kept file's name is not known here, so the folder is searched for its
    // beginning, and there must be exactly one.
    std::vector<fs::path> kept;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        if (entry.path().filename().string().starts_with("progress.db.damaged-"))
            kept.push_back(entry.path());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_NE(opened.notice.find(kept[0].string()), std::string::npos) << opened.notice;
    EXPECT_EQ(opened.kept_copy, kept[0]);
    std::ifstream in(kept[0], std::ios::binary);
    // Compared with the bytes after the flip: the copy shows the file as Open found it, not the
    // repaired one.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), bytes)
        << "kept byte for byte";
}
