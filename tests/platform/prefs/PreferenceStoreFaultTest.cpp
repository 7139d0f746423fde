// The preference store against hostile files, a second instance, failing file system calls and a
// process that dies between any two of them.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Log.h"
#include "platform/prefs/PreferenceFiles.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/prefs/Prefs.h"
#include "tests/support/ExpectedErrors.h"
#include "tests/support/TempPrefs.h"

namespace tenpin {
namespace {

namespace fs = std::filesystem;
using SaveState = PreferenceStore::SaveState;

using test::readBytes;
using test::TempFolder;
using test::writeBytes;

// Plants a file or a fault, lets a PreferenceStore start or save, and then judges the result by
// what the store returns, what it logs and which names are left in the folder. Starts that may
// hang, crash or exit run in a forked child through runInChild, and the parent reads their fate
// from one number. Faults in system calls come from subclasses of PreferenceFiles handed to the
// store in its options: one crashes in a read, one fails a chosen call once, one exits before a
// chosen call. The sorted name lists built here give the tests their set-aside and temporary
// files.
std::vector<std::string> namesStartingWith(const fs::path& folder, const std::string& prefix) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0) {
            names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The game's kind of keys: a balance that cannot be negative, a score of at most 300, a switch
// whose every integer means something.
constexpr PreferenceKey kKeys[] = {
    {"Coins", 2000, 0, INT_MAX}, {"HighestScore", 0, 0, 300}, {"Music", 1}};
// Tests that open a store with these options read with -1 as the default. Neither Coins nor
// HighestScore can hold -1, so a dropped key can be told apart from one that was clamped to 0.
const PreferenceStore::Options kGameKeys{.keys = kKeys};

// Lies outside both other kinds of result: exit codes end at 255 and signals come back negative.
constexpr int kTimedOut = 1000;

// Runs `body` in a child process: its return value, -N when signal N ended it, or kTimedOut
// when it had not ended after `seconds` (it is then killed). The child's memory is limited (when
// no sanitizer reserves its own), so a runaway read fails fast instead of filling the machine.
int runInChild(const std::function<int()>& body, int seconds = 10) {
    const pid_t child = ::fork();
    if (child < 0) {
        ADD_FAILURE() << "fork failed";
        return -1;
    }
    // The child must leave through _exit and not return: a return would carry on with the parent's
    // test in a second process, running its assertions and destroying its fixture a second time.
    if (child == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
        // 512 << 20 is 536870912 bytes of address space, set as soft and hard limit alike. An
        // allocation beyond it fails in the child, whatever memory the machine still has.
        const rlimit memory{512L << 20, 512L << 20};
        ::setrlimit(RLIMIT_AS, &memory);
#endif
        ::_exit(body());
    }
    // A steady clock keeps the limit right when the system time is changed during the run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    // With WNOHANG, waitpid returns 0 while the child still runs, so the loop polls every 5 ms and
    // can notice the deadline. After the kill a second, blocking waitpid collects the child, so
    // that no zombie stays behind.
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return kTimedOut;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A child ended by signal 11 gives -11, which tests compare with -SIGSEGV. An exit code
    // arrives as its low eight bits only, so a body has to return 0 to 255: 256 would look like 0.
    return WIFSIGNALED(status) ? -WTERMSIG(status) : WEXITSTATUS(status);
}

class PreferenceFaultTest : public ::testing::Test {
  protected:
    std::vector<std::string> setAside() const {
        return namesStartingWith(folder_.path(), "prefs.json.corrupt-");
    }
    // The prefix has no hyphen at its end, so it matches a plain prefs.json.tmp as well as names
    // that go on with a hyphen and a suffix.
    std::vector<std::string> temporaries() const {
        return namesStartingWith(folder_.path(), "prefs.json.tmp");
    }

    // Must stay declared before file_, whose initializer asks it for the path; members are built
    // in the order of declaration.
    TempFolder folder_{"tenpin-prefs-fault"};
    fs::path file_ = folder_.path() / "prefs.json";
};

// --- What stands at the file's place ---

struct HostileCase {
    const char* name;
    // Puts the entry in place before a store starts. It returns void because the gtest ASSERT
    // macros, used by the pipe case, need a function without a result.
    std::function<void(const fs::path& file)> plant;
};

class HostileFileTest : public PreferenceFaultTest,
                        public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileFileTest, StartsPromptlyOnDefaultsWithTheEntryKeptAside) {
    GetParam().plant(file_);
    // symlink_status looks at the entry and not through it: a link to /dev/zero counts as a link,
    // not as a character device. The comparison further down can thus tell that the link itself
    // was moved, not what it points to.
    const auto kindBefore = fs::symlink_status(file_).type();
    // Each of these entries could hang or kill the process that loads it, so only the child opens
    // a store. The capture comes before the store because the error is expected while the
    // constructor runs.
    const int result = runInChild([&] {
        LogCapture capture;
        PreferenceStore store(file_);
        if (store.getInt("Coins", 2000) != 2000) {
            return 1;
        }
        return capture.containsError(file_.string()) ? 0 : 2;
    });
    ASSERT_EQ(result, 0) << "0: defaults and an error; 1: values read; 2: no error; " << kTimedOut
                         << ": still loading after 10 s; negative: killed by that signal";
    const std::vector<std::string> aside = setAside();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(fs::symlink_status(folder_.path() / aside[0]).type(), kindBefore)
        << "the entry itself is kept aside, whatever it is";
    // Asks about the entry itself once more; following a link here would call a dangling one
    // absent although it still stood in the way.
    EXPECT_FALSE(fs::exists(fs::symlink_status(file_)));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileFileTest,
    ::testing::Values(
        // Parsed and walked by recursion, this overflows the stack.
        HostileCase{"NestedHundredThousandDeep",
                    [](const fs::path& file) {
                        // Every brace is closed again, so the text is well-formed JSON and its
                        // depth is the only thing wrong with it. It has 100,000 times 5
                        // characters, the 1 and 100,000 closing braces: 600,001 bytes.
                        std::string text;
                        for (int i = 0; i < 100'000; ++i) {
                            text += "{\"a\":";
                        }
                        text += "1" + std::string(100'000, '}');
                        writeBytes(file, text);
                    }},
        // Opened for reading, a pipe blocks until a writer comes.
        HostileCase{"Pipe",
                    [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }},
        // Read to its end, it never ends.
        HostileCase{"SymlinkToDevZero",
                    [](const fs::path& file) { fs::create_symlink("/dev/zero", file); }},
        // Valid, but far more than any player's data: not read at all.
        HostileCase{"ValidButOverOneMegabyte",
                    [](const fs::path& file) {
                        // Coins is a perfectly readable 1800 here. The test expects the default
                        // 2000, so a store that read the file in spite of its size would return
                        // code 1.
                        std::string text = "{\"Coins\": 1800";
                        // The loop stops at the first text longer than kMaxFileBytes, so the case
                        // follows the constant if that changes.
                        for (int i = 0; text.size() <= PreferenceStore::kMaxFileBytes; ++i) {
                            text += ", \"k" + std::to_string(i) + "\": " + std::to_string(i);
                        }
                        writeBytes(file, text + "}");
                    }}),
    [](const ::testing::TestParamInfo<HostileCase>& p) { return p.param.name; });

// --- Values one by one ---

struct ValueCase {
    const char* name;
    std::string bytes;
    std::map<std::string, int> expected;  // getInt with -1 as the default; -1: the key is dropped
    const char* logged;                   // a fragment of the error
};

class OddValueTest : public PreferenceFaultTest, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(OddValueTest, ResetsOrClampsOnlyThatKeyKeepsTheOriginalAsideOnceAndRepairsTheFile) {
    const ValueCase& c = GetParam();
    writeBytes(file_, c.bytes);
    {
        // The inner scope closes this store before the file is opened again. Were it still alive,
        // the second store would find the file in use and log an error of its own, and the check
        // for a silent start would fail.
        LogCapture capture;
        PreferenceStore store(file_, kGameKeys);
        for (const auto& [key, value] : c.expected) {
            EXPECT_EQ(store.getInt(key, -1), value) << key;
        }
        // One error per start, not one per key: BeyondThirtyTwoBits has two bad keys, Coins and
        // HighestScore, and still expects a single entry.
        ASSERT_EQ(capture.errors().size(), 1u);
        EXPECT_TRUE(capture.containsError(c.logged)) << capture.errors()[0];
        // Having had to repair something does not count as a failure to save.
        EXPECT_EQ(store.saveState(), SaveState::Saving);
    }
    const std::vector<std::string> aside = setAside();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readBytes(folder_.path() / aside[0]), c.bytes) << "the original, byte for byte";

    // The repaired file loads cleanly: the next start logs nothing and keeps nothing aside again.
    LogCapture capture;
    PreferenceStore reopened(file_, kGameKeys);
    EXPECT_TRUE(capture.errors().empty());
    for (const auto& [key, value] : c.expected) {
        EXPECT_EQ(reopened.getInt(key, -1), value) << key;
    }
    // Still the one copy from the first start. A second would mean that the repaired file had been
    // judged bad again.
    EXPECT_EQ(setAside().size(), 1u);
}

// A value of the wrong type drops its key: Coins at 1.5 reads as the caller's -1, although the
// message names the default 2000. An integer out of range moves to the nearer bound: -5 becomes 0
// and 301 becomes 300. The range has to be checked before the value is narrowed to int, since
// 99999999999 cut to 32 bits would be 1215752191, a believable balance, instead of 2147483647.
INSTANTIATE_TEST_SUITE_P(
    Cases, OddValueTest,
    ::testing::Values(ValueCase{"Fraction",
                                R"({"Coins": 1.5, "HighestScore": 250, "Music": 0})",
                                {{"Coins", -1}, {"HighestScore", 250}, {"Music", 0}},
                                "\"Coins\" holds 1.5, not an integer: reset to its default 2000"},
                      ValueCase{"Null",
                                R"({"Coins": 1800, "HighestScore": null, "Music": 0})",
                                {{"Coins", 1800}, {"HighestScore", -1}, {"Music", 0}},
                                "\"HighestScore\" holds null"},
                      ValueCase{"NumberAsText",
                                R"({"Coins": "100", "HighestScore": 250})",
                                {{"Coins", -1}, {"HighestScore", 250}},
                                "\"Coins\" holds the text \"100\""},
                      ValueCase{"Bool",
                                R"({"Music": true, "Coins": 1800})",
                                {{"Music", -1}, {"Coins", 1800}},
                                "\"Music\" holds true"},
                      ValueCase{"Nested",
                                R"({"Coins": {"value": [1800]}, "HighestScore": 250})",
                                {{"Coins", -1}, {"HighestScore", 250}},
                                "\"Coins\" holds an object"},
                      ValueCase{"NegativeCoins",
                                R"({"Coins": -5, "HighestScore": 250})",
                                {{"Coins", 0}, {"HighestScore", 250}},
                                "\"Coins\" holds -5, outside 0 to 2147483647: set to 0"},
                      ValueCase{
                          "IntMinCoins", R"({"Coins": -2147483648})", {{"Coins", 0}}, "set to 0"},
                      ValueCase{"BeyondThirtyTwoBits",
                                R"({"Coins": 99999999999, "HighestScore": -99999999999})",
                                {{"Coins", INT_MAX}, {"HighestScore", 0}},
                                "\"Coins\" holds 99999999999"},
                      ValueCase{"ScoreOverThreeHundred",
                                R"({"HighestScore": 301})",
                                {{"HighestScore", 300}},
                                "set to 300"}),
    [](const ::testing::TestParamInfo<ValueCase>& p) { return p.param.name; });

TEST_F(PreferenceFaultTest, KeysOfANewerVersionAreReadWhereTheyCanBeAndWrittenBackAsTheyAre) {
    // None of the keys except Coins is listed in kKeys. Their values cover text, nested data with
    // a null, a fraction, an integer too wide for int and one that fits.
    const nlohmann::json original = nlohmann::json::parse(R"({
        "Coins": 1800,
        "Skin": "gold",
        "Shop": {"owned": [1, 2, {"id": "ball"}], "since": null},
        "Ratio": 0.75,
        "Huge": 99999999999,
        "Level": 7
    })");
    writeBytes(file_, original.dump());
    LogCapture capture;
    {
        PreferenceStore store(file_, kGameKeys);
        EXPECT_EQ(store.getInt("Level", -1), 7) << "an unknown integer reads as usual";
        // A kept value that is no integer behaves like a missing key for the game: getInt gives
        // the default, and hasKey says no to Ratio below.
        EXPECT_EQ(store.getInt("Skin", -1), -1);
        EXPECT_FALSE(store.hasKey("Ratio"));
        EXPECT_TRUE(store.setInt("Coins", 1700));
        EXPECT_TRUE(store.setInt("Ratio", 3)) << "the game's own write replaces a kept value";
    }
    // A fraction under Coins is an error, but under the unlisted Ratio it is not: nothing is
    // logged and no copy is set aside, because there is nothing to repair.
    EXPECT_TRUE(capture.errors().empty());
    EXPECT_TRUE(setAside().empty());
    // Both sides are compared as parsed documents, so white space and key order do not matter.
    // Only Coins and Ratio may differ from the original; Huge has to come back as 99999999999, not
    // clamped to an int.
    nlohmann::json expected = original;
    expected["Coins"] = 1700;
    expected["Ratio"] = 3;
    EXPECT_EQ(nlohmann::json::parse(readBytes(file_)), expected);
}

// --- A crash while loading ---

// Dies with SIGSEGV at its first read of the preference file, as a load that overflows its stack.
class CrashingRead : public PreferenceFiles {
  public:
    // Remembers the descriptor of the preference file alone. The comparison with the end of the
    // path leaves out neighbours such as prefs.json.lock, whose reads go through as usual.
    int open(const char* path, int flags, mode_t mode) override {
        const int fd = PreferenceFiles::open(path, flags, mode);
        if (std::string_view(path).ends_with("/prefs.json")) {
            file_ = fd;
        }
        return fd;
    }
    ssize_t read(int fd, void* buffer, size_t size) override {
        // The default action is restored before the signal is raised, because an installed
        // handler, a sanitizer's for instance, could end the process with an ordinary exit code,
        // while the test waits for death by SIGSEGV.
        if (fd == file_) {
            ::signal(SIGSEGV, SIG_DFL);
            ::raise(SIGSEGV);
        }
        return PreferenceFiles::read(fd, buffer, size);
    }

  private:
    int file_ = -1;
};

TEST_F(PreferenceFaultTest, AFileWhoseLoadCrashedTwiceInARowIsKeptAsideAtTheNextStart) {
    const std::string bytes = R"({"Coins": 1800})";
    writeBytes(file_, bytes);
    const auto crashingStart = [&] {
        // A 0 from the child would mean that the load got through, so the callers' comparison with
        // -SIGSEGV also proves that the crash took place.
        return runInChild([&] {
            CrashingRead files;
            PreferenceStore store(file_, {.files = &files});
            return 0;
        });
    };

    // One unfinished load may be the game being ended while it starts: the file is kept.
    ASSERT_EQ(crashingStart(), -SIGSEGV);
    {
        LogCapture capture;
        PreferenceStore store(file_);
        // This start finishes its load, which has to wipe out the memory of the crash before it.
        EXPECT_EQ(store.getInt("Coins", 2000), 1800);
        EXPECT_TRUE(capture.errors().empty());
    }

    // Two in a row: the file crashes the load, and the third start goes on without it.
    ASSERT_EQ(crashingStart(), -SIGSEGV);
    // This start must still try the file. If the very first crash still counted, the file would
    // already be set aside by now, nothing would crash and the result would be 0.
    ASSERT_EQ(crashingStart(), -SIGSEGV);
    LogCapture capture;
    PreferenceStore store(file_);
    EXPECT_EQ(store.getInt("Coins", 2000), 2000);
    EXPECT_TRUE(capture.containsError("did not finish loading"));
    const std::vector<std::string> aside = setAside();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readBytes(folder_.path() / aside[0]), bytes);
    EXPECT_TRUE(store.setInt("Coins", 1500));
    // The outer store still holds the file, so this temporary one can only read it. Its complaint
    // about that lands in the capture above.
    EXPECT_EQ(PreferenceStore(file_).getInt("Coins", 0), 1500);
}

// --- Writing ---

TEST_F(PreferenceFaultTest, APlantedTemporarySymlinkIsNeverWrittenThrough) {
    const fs::path victim = folder_.path() / "victim";
    writeBytes(victim, "precious");
    fs::create_symlink(victim, folder_.path() / "prefs.json.tmp");
    {
        PreferenceStore store(file_);
        // Two writes, because the first creates prefs.json and the second replaces an existing
        // one.
        EXPECT_TRUE(store.setInt("Coins", 1800));
        EXPECT_TRUE(store.setInt("Coins", 1700));
    }
    // Had a write followed the link, the victim would now hold JSON. Had the link itself been
    // renamed into place, the check for a regular file below would fail.
    EXPECT_EQ(readBytes(victim), "precious");
    EXPECT_EQ(PreferenceStore(file_).getInt("Coins", 0), 1700);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file_)));
    // Mode 0600: the owner reads and writes, nobody else does either. The mask perms::all keeps
    // the nine permission bits and ignores any special ones.
    EXPECT_EQ(fs::status(file_).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(PreferenceFaultTest, ASecondInstanceReadsTheDataSaysItIsInUseAndWritesNothing) {
    // Held in an optional so that it can be destroyed in the middle of the test, which hands the
    // file to the next store. Both stores live in one process, so ownership has to hold between
    // stores and not just between processes.
    std::optional<PreferenceStore> first;
    first.emplace(file_);
    ASSERT_TRUE(first->setInt("Coins", 1800));
    EXPECT_EQ(first->saveState(), SaveState::Saving);
    {
        LogCapture capture;
        PreferenceStore second(file_);
        EXPECT_EQ(second.saveState(), SaveState::InUse);
        EXPECT_TRUE(capture.containsError("in use"));
        EXPECT_EQ(second.getInt("Coins", 2000), 1800);

        EXPECT_FALSE(second.setInt("Coins", 1600));
        EXPECT_EQ(second.getInt("Coins", 2000), 1600) << "it plays on in memory";
        // The owner writes after the second store has changed its own copy, which shows that the
        // two do not mix: the 1600 must not reach the disk with this save.
        EXPECT_TRUE(first->setInt("HighestScore", 120));
        EXPECT_FALSE(second.setInt("Turkey", 3));
        EXPECT_EQ(capture.errors().size(), 2u) << "one error at the start, one at the first write";
    }
    const nlohmann::json onDisk = nlohmann::json::parse(readBytes(file_));
    EXPECT_EQ(onDisk, nlohmann::json::parse(R"({"Coins": 1800, "HighestScore": 120})"));

    // Once the first has gone, the next one owns the data.
    first.reset();
    PreferenceStore next(file_);
    EXPECT_EQ(next.saveState(), SaveState::Saving);
    EXPECT_TRUE(next.setInt("Coins", 1500));
}

// Forwards to the real calls, except that the first call of one kind fails with one errno (on
// the preference file's temporary files or folder only; the lock and the load are spared).
class FailingFiles : public PreferenceFiles {
  public:
    enum class Call { OpenTemporary, Write, SyncFile, Close, Rename, SyncFolder };

    // Armed by the test and cleared by trip at the first matching call. While it is empty, every
    // call goes through.
    std::optional<Call> failing;
    int error = EIO;

    int open(const char* path, int flags, mode_t mode) override {
        const int fd = PreferenceFiles::open(path, flags, mode);
        // Notes which descriptors are folders, since fsync gets only a number and has to tell a
        // folder from a file by it.
        if (fd >= 0 && (flags & O_DIRECTORY) != 0) {
            folders_.insert(fd);
        }
        if (fd >= 0 && std::string_view(path).find(".tmp-") != std::string_view::npos) {
            // The real open has already created the file, so it is closed and removed again to
            // look as if the open had failed. errno is set once more afterwards because those two
            // calls may have changed it.
            if (trip(Call::OpenTemporary)) {
                PreferenceFiles::close(fd);
                PreferenceFiles::unlink(path);
                errno = error;
                return -1;
            }
            temporaries_.insert(fd);
        }
        return fd;
    }
    ssize_t write(int fd, const void* data, size_t size) override {
        // Writes to other descriptors do not trip, so a failure armed for Write waits for the
        // temporary file.
        if (temporaries_.contains(fd) && trip(Call::Write)) {
            // A full disk takes part of the data first.
            PreferenceFiles::write(fd, data, size / 2);
            errno = error;
            return -1;
        }
        return PreferenceFiles::write(fd, data, size);
    }
    int fsync(int fd) override {
        // A descriptor not known as a folder counts as a file. That holds only as long as close
        // forgets each number, because the system gives it out again.
        if (trip(folders_.contains(fd) ? Call::SyncFolder : Call::SyncFile)) {
            return -1;
        }
        return PreferenceFiles::fsync(fd);
    }
    int close(int fd) override {
        // Forgets the number before the real close frees it. The descriptor is closed even when a
        // failure is reported, so nothing leaks, and trip comes last so that its errno is the one
        // the store sees.
        const bool temporary = temporaries_.erase(fd) > 0;
        folders_.erase(fd);
        const int result = PreferenceFiles::close(fd);
        return temporary && trip(Call::Close) ? -1 : result;
    }
    int rename(const char* from, const char* to) override {
        // A failing rename does not touch the disk: the temporary file stays where it is, and the
        // store has to remove it.
        return trip(Call::Rename) ? -1 : PreferenceFiles::rename(from, to);
    }

  private:
    // Disarms itself before it reports the failure. The store's clean-up and its next save
    // therefore meet working calls, which the second half of the test relies on.
    bool trip(Call call) {
        if (failing != call) {
            return false;
        }
        failing.reset();
        errno = error;
        return true;
    }
    std::set<int> temporaries_;
    std::set<int> folders_;
};

struct FailureCase {
    const char* name;
    FailingFiles::Call call;
    int error;
    bool newValuesMayBeOnDisk;  // the failure comes after the rename
};

class FailingCallTest : public PreferenceFaultTest,
                        public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailingCallTest, LeavesTheOldFileKeepsTheValueInMemoryAndTheNextWriteSavesAll) {
    const FailureCase& c = GetParam();
    // The exact bytes matter, because the test compares them after the failure. Loading a file
    // without bad values must not rewrite it either.
    const std::string old = "{\n  \"Coins\": 1000,\n  \"HighestScore\": 100\n}\n";
    writeBytes(file_, old);
    FailingFiles files;
    PreferenceStore store(file_, {.files = &files});
    // Armed only after the store has been built, so the failure hits the save made by setInt and
    // nothing during the start.
    files.failing = c.call;
    files.error = c.error;
    {
        LogCapture capture;
        EXPECT_FALSE(store.setInt("Coins", 900));
        // The message has to carry the system's text for this errno, which a clean-up call could
        // overwrite if the store did not keep it.
        EXPECT_TRUE(capture.containsError(std::strerror(c.error)));
    }
    EXPECT_EQ(store.saveState(), SaveState::Failing);
    EXPECT_EQ(store.getInt("Coins", 0), 900);
    if (c.newValuesMayBeOnDisk) {
        // A second store on the same file while this one holds it: it reads, and says it cannot
        // save.
        test::ExpectedErrors inUse{"is in use by another instance of the game"};
        EXPECT_EQ(PreferenceStore(file_).getInt("Coins", 0), 900);
    } else {
        EXPECT_EQ(readBytes(file_), old);
    }
    // Holds for the half-written file of WriteDiskFull too: a failed save removes what it began.
    EXPECT_TRUE(temporaries().empty());

    // Writes a different key, yet the 900 whose save failed must reach the disk with it, as each
    // save writes out all values in memory.
    EXPECT_TRUE(store.setInt("HighestScore", 120));
    EXPECT_EQ(store.saveState(), SaveState::Saving);
    EXPECT_EQ(nlohmann::json::parse(readBytes(file_)),
              nlohmann::json::parse(R"({"Coins": 900, "HighestScore": 120})"));
    EXPECT_TRUE(temporaries().empty());
}

// The first five cases fail before the new file takes the old one's place, so the old bytes must
// still be there. In FolderSyncIoError the rename has already happened: setInt returns false
// although a reader finds 900.
INSTANTIATE_TEST_SUITE_P(
    Cases, FailingCallTest,
    ::testing::Values(FailureCase{"CreateDenied", FailingFiles::Call::OpenTemporary, EACCES, false},
                      FailureCase{"WriteDiskFull", FailingFiles::Call::Write, ENOSPC, false},
                      FailureCase{"SyncIoError", FailingFiles::Call::SyncFile, EIO, false},
                      FailureCase{"CloseIoError", FailingFiles::Call::Close, EIO, false},
                      FailureCase{"RenameFails", FailingFiles::Call::Rename, EXDEV, false},
                      FailureCase{"FolderSyncIoError", FailingFiles::Call::SyncFolder, EIO, true}),
    [](const ::testing::TestParamInfo<FailureCase>& p) { return p.param.name; });

TEST_F(PreferenceFaultTest, AFolderThatCannotBeWrittenIsReportedAtOnceAndRetriedByEachWrite) {
    // A regular file where the folder should be: nothing can be created in it, even as root.
    const fs::path blocked = folder_.path() / "blocked";
    writeBytes(blocked, "not a folder");
    const fs::path file = blocked / "prefs.json";
    LogCapture capture;
    PreferenceStore store(file);
    EXPECT_EQ(store.saveState(), SaveState::Failing) << "known before the first write";
    EXPECT_TRUE(capture.containsError("cannot be saved"));
    EXPECT_FALSE(store.setInt("Coins", 1800));
    EXPECT_EQ(store.saveState(), SaveState::Failing);

    fs::remove(blocked);
    fs::create_directory(blocked);
    // No new store is needed once the folder exists: this write succeeds and brings along the
    // Coins value that was refused earlier.
    EXPECT_TRUE(store.setInt("Turkey", 2));
    EXPECT_EQ(store.saveState(), SaveState::Saving);
    PreferenceStore reopened(file);
    EXPECT_EQ(reopened.getInt("Coins", 0), 1800);
    EXPECT_EQ(reopened.getInt("Turkey", 0), 2);
}

TEST_F(PreferenceFaultTest, PrefsReportsTheActiveStoresStateAndALostWriteWithoutOne) {
    // Prefs is static and may still hold a store from an earlier test. With no store and no lost
    // write it reports Saving, so the change to Failing below comes from the setInt alone.
    Prefs::close();
    EXPECT_EQ(Prefs::saveState(), SaveState::Saving);
    {
        LogCapture capture;
        Prefs::setInt("Coins", 1800);
    }
    EXPECT_EQ(Prefs::saveState(), SaveState::Failing);

    // Takes the file first, so that the store Prefs opens on the same path finds it in use.
    PreferenceStore first(file_);
    {
        test::ExpectedErrors inUse{"is in use by another instance of the game"};
        Prefs::open(file_);
    }
    EXPECT_EQ(Prefs::saveState(), SaveState::InUse);
    Prefs::use(&first);
    EXPECT_EQ(Prefs::saveState(), SaveState::Saving);
    // Lets go of the pointer to first before that local store is destroyed.
    Prefs::close();
}

// --- The process dies between any two file system calls ---

// Counts the calls, and ends the process (as a kill would) instead of making call `dieAt`.
class DyingFiles : public PreferenceFiles {
  public:
    // A dieAt of -1 matches no call, since counting starts at 0, and so gives a complete run.
    explicit DyingFiles(int dieAt, int reportFd) : dieAt_(dieAt), reportFd_(reportFd) {}
    // Runs after the store's destructor, because the store is declared later than this object, so
    // calls made while closing are counted as well. The report uses the system's write directly
    // and does not count itself.
    ~DyingFiles() override {
        // How many calls were made, for the run that does not die.
        if (::write(reportFd_, &calls_, sizeof calls_) != sizeof calls_) {
            ::_exit(9);
        }
    }

    int open(const char* path, int flags, mode_t mode) override {
        // call either returns true or ends the process, so the -1 only completes the expression.
        // The same goes for the overrides below.
        return call() ? PreferenceFiles::open(path, flags, mode) : -1;
    }
    ssize_t read(int fd, void* buffer, size_t size) override {
        return call() ? PreferenceFiles::read(fd, buffer, size) : -1;
    }
    ssize_t write(int fd, const void* data, size_t size) override {
        return call() ? PreferenceFiles::write(fd, data, size) : -1;
    }
    int fstat(int fd, struct stat* info) override {
        return call() ? PreferenceFiles::fstat(fd, info) : -1;
    }
    int stat(const char* path, struct stat* info) override {
        return call() ? PreferenceFiles::stat(path, info) : -1;
    }
    int fsync(int fd) override { return call() ? PreferenceFiles::fsync(fd) : -1; }
    int close(int fd) override { return call() ? PreferenceFiles::close(fd) : -1; }
    int rename(const char* from, const char* to) override {
        return call() ? PreferenceFiles::rename(from, to) : -1;
    }
    int unlink(const char* path) override { return call() ? PreferenceFiles::unlink(path) : -1; }
    int flock(int fd, int operation) override {
        return call() ? PreferenceFiles::flock(fd, operation) : -1;
    }

  private:
    bool call() {
        // Compares before it increments: dieAt 0 dies before the first call, dieAt 5 after five
        // finished ones. _exit skips all destructors, so the store cannot tidy up and no count is
        // reported, while the code 0 lets the test pass a planned death.
        if (calls_++ == dieAt_) {
            ::_exit(0);
        }
        return true;
    }
    int dieAt_;
    int reportFd_;
    int calls_ = 0;
};

TEST_F(PreferenceFaultTest, DeathBetweenAnyTwoCallsLeavesTheOldOrTheNewValues) {
    // A start that repairs a bad value, keeps an unknown key and then saves twice.
    const std::string original = R"({"Coins": 1.5, "HighestScore": 250, "Skin": "gold"})";
    // Empties the folder and plants the same file each time, so that call number N falls on the
    // same step in every run.
    const auto run = [&](int dieAt) {
        std::error_code ec;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder_.path())) {
            fs::remove_all(entry.path(), ec);
        }
        writeBytes(file_, original);
        int report[2];
        EXPECT_EQ(::pipe(report), 0);
        const int result = runInChild([&] {
            ::close(report[0]);
            LogCapture quiet;
            DyingFiles files(dieAt, report[1]);
            PreferenceStore store(file_, {.keys = kKeys, .files = &files});
            const bool saved = store.setInt("Coins", 1800) && store.setInt("Music", 0);
            return saved ? 0 : 3;
        });
        ::close(report[1]);
        // The parent has closed its copy of the write end, so when the child dies without
        // reporting, read meets the end of the pipe and returns 0 instead of blocking.
        int calls = -1;
        if (::read(report[0], &calls, sizeof calls) != sizeof calls) {
            calls = -1;  // died before reporting
        }
        ::close(report[0]);
        EXPECT_EQ(result, 0) << "dying at call " << dieAt;
        return calls;
    };

    // The complete run gives the number of calls N; the loop then dies once before each of the
    // calls 0 to N - 1.
    const int calls = run(-1);
    ASSERT_GT(calls, 20) << "the seam sees the store's calls";
    RecordProperty("calls", calls);
    for (int dieAt = 0; dieAt < calls; ++dieAt) {
        ASSERT_EQ(run(dieAt), -1) << "the run dies at call " << dieAt;
        LogCapture capture;
        PreferenceStore next(file_, kGameKeys);
        const int coins = next.getInt("Coins", -1);
        // -1 means that the bad 1.5 was dropped, by the run that died or by this start. 1800 means
        // that the first save got through. Anything else would be a mixture.
        EXPECT_TRUE(coins == -1 || coins == 1800) << "dying at call " << dieAt << ": " << coins;
        EXPECT_EQ(next.getInt("HighestScore", -1), 250) << "dying at call " << dieAt;
        // Music is saved after Coins, so a 0 here requires the 1800; the other way round would
        // mean that a later save had overtaken an earlier one.
        const int music = next.getInt("Music", -1);
        EXPECT_TRUE(music == -1 || (music == 0 && coins == 1800)) << "dying at call " << dieAt;
        // There may be no copy yet if death came early, but one that exists has to be whole.
        for (const std::string& aside : setAside()) {
            EXPECT_EQ(readBytes(folder_.path() / aside), original) << "dying at call " << dieAt;
        }
        // The dead run may have left a temporary file behind; it is the start of next that must
        // have removed it.
        EXPECT_TRUE(temporaries().empty()) << "dying at call " << dieAt;
        EXPECT_EQ(next.saveState(), SaveState::Saving);
        // Forces a save, so that the file read next exists and was written by the surviving store,
        // with the unknown Skin still in it.
        EXPECT_TRUE(next.setInt("Turkey", 1));
        const nlohmann::json onDisk = nlohmann::json::parse(readBytes(file_));
        EXPECT_EQ(onDisk.value("Skin", ""), "gold") << "dying at call " << dieAt;
    }
}

}  // namespace
}  // namespace tenpin
