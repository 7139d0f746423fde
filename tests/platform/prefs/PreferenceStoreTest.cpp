/*
 * Checks the ordinary contract of PreferenceStore and of Prefs, the static access in front of it.
 * Tests usually write through one store and read through another, so the values compared have been
 * on the disk, while a LogCapture shows which errors were logged. The kill test forks a writer in
 * each round, ends it after a random delay and uses the values acknowledged through a pipe to show
 * that at most one write is in doubt. The Prefs tests separate a store that Prefs opened and owns
 * from one that is only lent to it.
 */
#include "platform/prefs/PreferenceStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"
#include "tests/support/TempPrefs.h"

namespace tenpin {
namespace {

namespace fs = std::filesystem;

using test::readBytes;
using test::TempFolder;
using test::writeBytes;

// Sorted because a directory is listed in no particular order, and one test compares the result
// with a fixed list.
std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<fs::path> setAsideFiles(const fs::path& folder) {
    std::vector<fs::path> found;
    for (const std::string& name : namesIn(folder)) {
        // rfind with position 0 can match only at the very start, so a name that has the prefix
        // further in is not taken.
        if (name.rfind("prefs.json.corrupt-", 0) == 0) {
            found.push_back(folder / name);
        }
    }
    return found;
}

class PreferenceStoreTest : public ::testing::Test {
  protected:
    TempFolder folder_{"tenpin-prefs"};
    // Built from folder_, which therefore has to be declared first. The store creates its lock and
    // set-aside files next to this path.
    fs::path file_ = folder_.path() / "prefs.json";
};

TEST_F(PreferenceStoreTest, ValuesSurviveReopeningAndOnlyTheFileRemains) {
    LogCapture capture;
    {
        PreferenceStore store(file_);
        EXPECT_TRUE(store.setInt("Coins", 2000));
        EXPECT_TRUE(store.setInt("Coins", 1800));
        EXPECT_TRUE(store.setInt("min", INT_MIN));
        EXPECT_TRUE(store.setInt("max", INT_MAX));
        EXPECT_TRUE(store.setInt("zero", 0));
        // Quotes must be escaped in JSON and the accented letters take several bytes in UTF-8, so
        // this key tests the writing and reading of names.
        EXPECT_TRUE(store.setInt("with \"quotes\" and ünïcode", -7));
        EXPECT_TRUE(store.setInt("gone", 5));
        EXPECT_TRUE(store.deleteKey("gone"));
        // Deleting a key that does not exist is a success, not an error.
        EXPECT_TRUE(store.deleteKey("never there"));
    }
    PreferenceStore reopened(file_);
    EXPECT_EQ(reopened.getInt("Coins", 0), 1800);
    EXPECT_EQ(reopened.getInt("min", 0), INT_MIN);
    EXPECT_EQ(reopened.getInt("max", 0), INT_MAX);
    EXPECT_TRUE(reopened.hasKey("zero"));
    // The default 99 differs from the stored 0, so a store that treated 0 as missing would be
    // caught.
    EXPECT_EQ(reopened.getInt("zero", 99), 0);
    EXPECT_EQ(reopened.getInt("with \"quotes\" and ünïcode", 0), -7);
    EXPECT_FALSE(reopened.hasKey("gone"));
    EXPECT_EQ(reopened.getInt("gone", 42), 42);
    EXPECT_TRUE(capture.errors().empty());
    // Besides the file only the lock's: no temporary file and no load marker is left behind.
    EXPECT_EQ(namesIn(folder_.path()), (std::vector<std::string>{"prefs.json", "prefs.json.lock"}));
}

TEST_F(PreferenceStoreTest, MissingFileIsAnEmptyStoreWithoutError) {
    LogCapture capture;
    PreferenceStore store(file_);
    EXPECT_EQ(store.getInt("Coins", 2000), 2000);
    EXPECT_FALSE(store.hasKey("Coins"));
    EXPECT_TRUE(capture.errors().empty());
    EXPECT_FALSE(fs::exists(file_)) << "reading alone must not create the file";
}

TEST_F(PreferenceStoreTest, MissingFolderIsCreatedOnTheFirstWrite) {
    // Two levels are missing, a and b, so creating just the last folder would not be enough.
    const fs::path nested = folder_.path() / "a" / "b" / "prefs.json";
    {
        PreferenceStore store(nested);
        EXPECT_TRUE(store.setInt("Music", 0));
    }
    EXPECT_EQ(PreferenceStore(nested).getInt("Music", 1), 0);
}

TEST_F(PreferenceStoreTest, FailedWriteIsReportedKeptInMemoryAndRetriedByTheNextWrite) {
    // A regular file where the folder should be: no write can succeed, even as root.
    const fs::path blocked = folder_.path() / "blocked";
    writeBytes(blocked, "not a folder");
    const fs::path file = blocked / "prefs.json";
    LogCapture capture;  // made first: the store says it again as it closes
    PreferenceStore store(file);

    EXPECT_FALSE(store.setInt("Coins", 1800));
    EXPECT_TRUE(capture.containsError(file.string())) << "the error names the file";
    EXPECT_EQ(store.getInt("Coins", 2000), 1800);

    // Once the folder can be written, writing the same value again must reach the disk.
    fs::remove(blocked);
    fs::create_directory(blocked);
    // Memory already holds 1800 from the failed write. A shortcut for unchanged values must not
    // apply here, or setInt would report success with nothing on the disk.
    EXPECT_TRUE(store.setInt("Coins", 1800));
    EXPECT_EQ(PreferenceStore(file).getInt("Coins", 2000), 1800);
}

struct CorruptCase {
    const char* name;
    // A std::string and not a C string, because the Garbage case starts with a zero byte. Its
    // length is given as 3 + 7 + 1 = 11; without it the text would end before its first byte.
    std::string bytes;
};

class CorruptFileTest : public PreferenceStoreTest,
                        public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(CorruptFileTest, IsKeptAsideWithItsBytesLoggedAndDefaultsApply) {
    const std::string original = GetParam().bytes;
    writeBytes(file_, original);

    LogCapture capture;
    // An optional, so that the store can be closed halfway through and the file opened again by a
    // new owner without an in-use error.
    std::optional<PreferenceStore> store;
    store.emplace(file_);
    EXPECT_TRUE(capture.containsError(file_.string())) << "the error names the file";
    EXPECT_EQ(store->getInt("Coins", 2000), 2000);
    EXPECT_FALSE(store->hasKey("Coins"));

    const std::vector<fs::path> aside = setAsideFiles(folder_.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readBytes(aside[0]), original);
    EXPECT_TRUE(capture.containsError(aside[0].filename().string()))
        << "the error names the set-aside file";
    EXPECT_FALSE(fs::exists(file_));

    // The store works normally afterwards.
    EXPECT_TRUE(store->setInt("Coins", 1500));
    store.reset();
    // Drops the errors of the first start, so that the check below speaks only for the reopening.
    capture.clear();
    EXPECT_EQ(PreferenceStore(file_).getInt("Coins", 0), 1500);
    EXPECT_TRUE(capture.errors().empty());
    EXPECT_EQ(readBytes(aside[0]), original);
}

// Both deep cases have 65 levels: 65 arrays, or the outer object with 64 arrays in it. TooDeep
// would be refused anyway for not being an object, so TooDeepInAValue is the one that tests depth
// alone, with a readable Coins beside it that must not be used.
INSTANTIATE_TEST_SUITE_P(
    Cases, CorruptFileTest,
    ::testing::Values(CorruptCase{"Empty", ""},
                      CorruptCase{"Garbage", std::string("\x00\xff\x13garbage\n", 11)},
                      CorruptCase{"Truncated", "{\n  \"Coins\": 1800,\n  \"Highest"},
                      CorruptCase{"TrailingGarbage", "{\"Coins\": 1800} x"},
                      CorruptCase{"NotAnObject", "[1, 2, 3]"}, CorruptCase{"Null", "null"},
                      CorruptCase{"TooDeep", std::string(65, '[') + std::string(65, ']')},
                      CorruptCase{"TooDeepInAValue",
                                  "{\"Coins\": 1800, \"Shop\": " + std::string(64, '[') +
                                      std::string(64, ']') + "}"}),
    [](const ::testing::TestParamInfo<CorruptCase>& p) { return p.param.name; });

TEST_F(PreferenceStoreTest, ASecondCorruptFileDoesNotReplaceTheFirstSetAside) {
    LogCapture capture;
    writeBytes(file_, "first broken");
    { PreferenceStore store(file_); }
    writeBytes(file_, "second broken");
    { PreferenceStore store(file_); }

    const std::vector<fs::path> aside = setAsideFiles(folder_.path());
    ASSERT_EQ(aside.size(), 2u);
    // The names need not sort in the order of the two starts, so the contents are sorted and
    // compared as a set.
    std::vector<std::string> contents{readBytes(aside[0]), readBytes(aside[1])};
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first broken", "second broken"}));
    EXPECT_EQ(capture.errors().size(), 2u);
}

// The crash test's writer: counts "counter" up from its stored value, reporting each value on
// `ackFd` once setInt has returned. Killed by the parent; never returns.
[[noreturn]] void runCountingWriter(const fs::path& file, int ackFd) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // Carries on from the value that the killed writer before it left, so the counter grows
    // through all the rounds.
    PreferenceStore store(file);
    int counter = store.getInt("counter", -1);
    for (int i = 0; i < 1'000'000; ++i) {
        ++counter;
        if (!store.setInt("counter", counter)) {
            ::_exit(2);
        }
        // Sent only after setInt has returned true, so each value the parent receives must already
        // be on the disk. A single int is far smaller than PIPE_BUF, so it arrives whole or not at
        // all.
        if (::write(ackFd, &counter, sizeof counter) != sizeof counter) {
            ::_exit(3);
        }
    }
    ::_exit(0);
}

TEST_F(PreferenceStoreTest, WriterKilledAtAnyMomentLeavesTheOldOrTheNewFile) {
    constexpr int kFillers = 40;  // makes the file large enough for a torn write to show
    constexpr int kRounds = 200;
    const auto fillerKey = [](int k) { return "filler_" + std::to_string(k); };
    {
        PreferenceStore store(file_);
        for (int k = 0; k < kFillers; ++k) {
            // Each filler has its own value, at most 39 * 1000003 = 39000117, so a lost or swapped
            // one is noticed.
            ASSERT_TRUE(store.setInt(fillerKey(k), k * 1000003));
        }
        ASSERT_TRUE(store.setInt("counter", 0));
    }

    // The fixed seed repeats the same delays in each run; where the kills land still depends on
    // the speed of the machine.
    std::mt19937 random(20240607u);
    std::uniform_int_distribution<int> delayMicros(0, 3000);
    int stored = 0;
    int acknowledgedWrites = 0;
    int killsDuringAWrite = 0;
    for (int round = 0; round < kRounds; ++round) {
        int ack[2];
        ASSERT_EQ(::pipe(ack), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ack[0]);
            runCountingWriter(file_, ack[1]);
        }
        ::close(ack[1]);
        // If the writer dies before its first acknowledgement, the value stored by the last round
        // is the one to expect.
        int lastAcknowledged = stored;
        int value = 0;
        const auto readAck = [&] {
            // Blocks while the writer lives and has sent nothing, and returns false at the end of
            // the pipe.
            if (::read(ack[0], &value, sizeof value) != sizeof value) {
                return false;
            }
            lastAcknowledged = value;
            ++acknowledgedWrites;
            return true;
        };
        // Even rounds count the delay from the fork, so some kills land while the writer starts
        // or loads; odd rounds count it from the first finished write, wherever the disk's speed.
        if (round % 2 == 1) {
            readAck();
        }
        ::usleep(static_cast<useconds_t>(delayMicros(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // Exit codes 2 and 3 mean a failed save or a failed report and end the test. Code 0 is a
        // writer that finished its million writes before the kill.
        ASSERT_TRUE(WIFSIGNALED(status) || WEXITSTATUS(status) == 0)
            << "writer failed with exit code " << WEXITSTATUS(status);
        // The child is dead and the parent has closed its own write end, so this reads what is
        // left in the pipe and then stops instead of waiting.
        while (readAck()) {
        }
        ::close(ack[0]);
        // Counted before a store is opened again, since its start may remove such leftovers.
        for (const std::string& name : namesIn(folder_.path())) {
            if (name.rfind("prefs.json.tmp-", 0) == 0) {
                ++killsDuringAWrite;
            }
        }

        LogCapture capture;
        PreferenceStore reopened(file_);
        // gtest evaluates the streamed message only when the assertion fails, so errors()[0] is
        // not touched while the list is empty.
        ASSERT_TRUE(capture.errors().empty()) << "round " << round << ": " << capture.errors()[0];
        // With 57 as the last acknowledged value, 57 and 58 are both right: a kill between the
        // finished save and its report leaves 58 on the disk. 56 would be a lost write.
        const int counter = reopened.getInt("counter", -1);
        // The last acknowledged value, or the one whose write was cut short.
        ASSERT_TRUE(counter == lastAcknowledged || counter == lastAcknowledged + 1)
            << "round " << round << ": counter " << counter << ", last acknowledged "
            << lastAcknowledged;
        for (int k = 0; k < kFillers; ++k) {
            ASSERT_EQ(reopened.getInt(fillerKey(k), -1), k * 1000003) << "round " << round;
        }
        // Takes the value found on the disk, which may be one ahead of the last acknowledgement,
        // because the next writer starts from there.
        stored = counter;
    }
    RecordProperty("acknowledgedWrites", acknowledgedWrites);
    RecordProperty("killsDuringAWrite", killsDuringAWrite);
    // The odd rounds alone should bring 100, as each of them waits for one finished write before
    // its kill.
    EXPECT_GE(acknowledgedWrites, kRounds / 2)
        << "the writer hardly wrote; the test proved nothing";
    EXPECT_GT(killsDuringAWrite, 0) << "no kill landed inside a write";
    EXPECT_TRUE(setAsideFiles(folder_.path()).empty());
}

// --- The static access point ---

class PrefsTest : public PreferenceStoreTest {
  protected:
    // The store in Prefs is static and would outlive the test, so it is closed here before the
    // next test starts.
    void TearDown() override { Prefs::close(); }
};

TEST_F(PrefsTest, WithoutAStoreReadsDefaultsAndReportsTheLostWriteOnce) {
    Prefs::close();
    LogCapture capture;
    EXPECT_EQ(Prefs::getInt("Coins", 2000), 2000);
    EXPECT_FALSE(Prefs::hasKey("Coins"));
    EXPECT_FALSE(Prefs::setInt("Coins", 1800));
    EXPECT_FALSE(Prefs::setInt("Coins", 1600));
    // A write without a store is lost altogether, unlike a failed write to a store, which keeps
    // the value in memory.
    EXPECT_EQ(Prefs::getInt("Coins", 2000), 2000);
    ASSERT_EQ(capture.errors().size(), 1u);
    EXPECT_NE(capture.errors()[0].find("Coins"), std::string::npos);
}

TEST_F(PrefsTest, ReadsAndWritesGoToTheActiveStore) {
    PreferenceStore lent(file_);
    Prefs::use(&lent);
    EXPECT_EQ(Prefs::active(), &lent);
    EXPECT_TRUE(Prefs::setInt("Music", 0));
    EXPECT_EQ(lent.getInt("Music", 1), 0);
    EXPECT_TRUE(Prefs::hasKey("Music"));

    // Also needed for order: lent is destroyed when the test body ends, before TearDown runs, so
    // Prefs must not point to it any longer.
    Prefs::use(nullptr);
    EXPECT_EQ(Prefs::getInt("Music", 1), 1);
    EXPECT_EQ(lent.getInt("Music", 1), 0) << "a lent store is left alone";
}

TEST_F(PrefsTest, OpenedStoreIsOwnedAndPersists) {
    PreferenceStore& opened = Prefs::open(file_);
    EXPECT_EQ(Prefs::active(), &opened);
    EXPECT_TRUE(Prefs::setInt("Audio", 0));
    Prefs::close();
    EXPECT_EQ(Prefs::active(), nullptr);

    // A new store on the same path; it can show the 0 only if the first one had saved it.
    Prefs::open(file_);
    EXPECT_EQ(Prefs::getInt("Audio", 1), 0);
    // Lending back the owned store must not destroy it.
    Prefs::use(Prefs::active());
    EXPECT_TRUE(Prefs::setInt("Audio", 1));
    EXPECT_EQ(Prefs::getInt("Audio", 0), 1);
}

}  // namespace
}  // namespace tenpin
