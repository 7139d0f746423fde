/*
 * Checks how the game's class-wide counters and their stored copies stay in step. The fixture puts
 * a real preference store on a file in a temporary folder and makes it the active one, so
 * DataController's static calls reach it through Prefs. Tests set the statics or the store, make a
 * call, then look at memory and, often after reopen(), at what reached the disk. The statics
 * outlive a test, so they are zeroed before each one, and Prefs must let go of a store before that
 * store is destroyed.
 */
#include "data/DataController.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <utility>

#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/prefs/Prefs.h"
#include "tests/support/TempPrefs.h"

namespace tenpin {
namespace {

namespace fs = std::filesystem;

using DC = DataController;

// Every DataController test runs on a real store in a fresh folder, with the statics zeroed as
// they are at start-up.
class DataControllerTest : public ::testing::Test {
  protected:
    // Prefs gets a bare pointer, and the fixture keeps ownership of the store. No value is written
    // here, so a test starts with no stored keys and reads fall back to their defaults.
    void SetUp() override {
        file_ = folder_.path() / "prefs.json";
        store_ = std::make_unique<PreferenceStore>(file_);
        Prefs::use(store_.get());
        DC::needHelp = false;
        for (int* member : {&DC::coins, &DC::strikeReward, &DC::winnerBonus, &DC::bestScore,
                            &DC::totalStrike, &DC::turkey, &DC::turkeyCombo, &DC::averageScore,
                            &DC::multiPlayerModePlayNum, &DC::multiPlayerModeWinNum}) {
            *member = 0;
        }
    }
    // Prefs is closed first, as it would otherwise be left pointing at a destroyed store.
    void TearDown() override {
        Prefs::close();
        store_.reset();
    }

    // What a new run of the game would find in the file.
    PreferenceStore& reopen() {
        // The order matters: Prefs drops its pointer, the old store goes, and only then is the new
        // one built. Assigning the new store directly would construct it while the old one still
        // existed.
        Prefs::close();
        store_.reset();  // lets go of the file's lock first, as a run that ends does
        store_ = std::make_unique<PreferenceStore>(file_);
        Prefs::use(store_.get());
        // The reference is good until the next reopen() or TearDown, both of which destroy the
        // store behind it.
        return *store_;
    }

    // Declared before the store, so it is destroyed after it and the folder outlasts the store
    // that uses it.
    test::TempFolder folder_{"tenpin-data"};
    fs::path file_;
    std::unique_ptr<PreferenceStore> store_;
};

// The keys and defaults are the contract with the stored files of earlier runs and with the
// music and options code, so they are spelled out here independently.
TEST_F(DataControllerTest, KeyTableNamesEveryKeyWithItsDefault) {
    // Compared by index, so the order of the table is checked as well as its contents. Coins
    // starts at 2000, the statistics at 0, and the help, music and audio switches at 1.
    const std::pair<const char*, int> expected[] = {{"Coins", 2000},
                                                    {"HighestScore", 0},
                                                    {"TotalStrike", 0},
                                                    {"Turkey", 0},
                                                    {"AverageScore", 0},
                                                    {"multiPlayerModePlayNum", 0},
                                                    {"multiPlayerModeWinNum", 0},
                                                    {"NeedHelp", 1},
                                                    {"Music", 1},
                                                    {"Audio", 1}};
    // Stops the test on a different size, because the loop indexes allKeys by the length of the
    // expected list.
    ASSERT_EQ(DC::allKeys.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(DC::allKeys[i].name, expected[i].first);
        EXPECT_EQ(DC::allKeys[i].defaultValue, expected[i].second) << expected[i].first;
    }
    EXPECT_EQ(DC::musicKey.name, "Music");
    EXPECT_EQ(DC::audioKey.name, "Audio");
}

TEST_F(DataControllerTest, EmptyStoreLoadsTheDefaults) {
    // SetUp leaves zeros, which are also the defaults of six of these members. Starting from 77
    // shows that the load really assigns them.
    for (int* member :
         {&DC::coins, &DC::bestScore, &DC::totalStrike, &DC::turkey, &DC::averageScore,
          &DC::multiPlayerModePlayNum, &DC::multiPlayerModeWinNum}) {
        *member = 77;
    }
    DC::loadAllData();
    EXPECT_EQ(DC::coins, 2000);
    EXPECT_EQ(DC::bestScore, 0);
    EXPECT_EQ(DC::totalStrike, 0);
    EXPECT_EQ(DC::turkey, 0);
    EXPECT_EQ(DC::averageScore, 0);
    EXPECT_EQ(DC::multiPlayerModePlayNum, 0);
    EXPECT_EQ(DC::multiPlayerModeWinNum, 0);
    EXPECT_FALSE(store_->hasKey("Coins")) << "loading writes nothing";
}

// Ties a key to its static and to the calls that load and save it, so one test body serves all the
// rows. The calls are plain function pointers; getCoins returns a value, so its row wraps it in a
// lambda without captures that converts to void (*)().
struct PersistedMember {
    const char* key;
    int* member;
    void (*load)();
    void (*save)();
};

class PersistedMemberTest : public DataControllerTest,
                            public ::testing::WithParamInterface<PersistedMember> {};

// Checks the two directions with different numbers: 1234 goes from the store to the member, then
// 4321 from the member to the file. The store is built from a bare path and not by
// openUserPreferences, and HighestScore must come through here as 1234, above the 300 it is held
// to there.
TEST_P(PersistedMemberTest, IsLoadedFromAndSavedUnderItsKey) {
    const PersistedMember& row = GetParam();
    store_->setInt(row.key, 1234);
    row.load();
    EXPECT_EQ(*row.member, 1234);

    *row.member = 4321;
    row.save();
    // The fallback of -1 tells a key that was not written from one stored with the wrong value.
    EXPECT_EQ(reopen().getInt(row.key, -1), 4321);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, PersistedMemberTest,
    ::testing::Values(PersistedMember{"Coins", &DC::coins, [] { DC::getCoins(); }, DC::saveCoins},
                      PersistedMember{"HighestScore", &DC::bestScore, DC::getStatisticsData,
                                      DC::saveStatisticsData},
                      PersistedMember{"TotalStrike", &DC::totalStrike, DC::getStatisticsData,
                                      DC::saveStatisticsData},
                      PersistedMember{"Turkey", &DC::turkey, DC::getStatisticsData,
                                      DC::saveStatisticsData},
                      PersistedMember{"AverageScore", &DC::averageScore, DC::getStatisticsData,
                                      DC::saveStatisticsData},
                      PersistedMember{"multiPlayerModePlayNum", &DC::multiPlayerModePlayNum,
                                      DC::getStatisticsData, DC::saveStatisticsData},
                      PersistedMember{"multiPlayerModeWinNum", &DC::multiPlayerModeWinNum,
                                      DC::getStatisticsData, DC::saveStatisticsData}),
    [](const ::testing::TestParamInfo<PersistedMember>& p) { return std::string(p.param.key); });

TEST_F(DataControllerTest, LoadAllDataReadsCoinsAndStatisticsFromAnEarlierRun) {
    // On the empty store this loads 2000 coins, so the -200 below leaves 1800. The coins and the
    // play count are stored by their own calls; the other members are only assigned and reach the
    // file through saveStatisticsData.
    DC::loadAllData();
    DC::setCoins(-200);
    DC::recordMultiPlayerModeNum();
    DC::bestScore = 180;
    DC::totalStrike = 9;
    DC::turkey = 2;
    DC::averageScore = 150;
    DC::multiPlayerModeWinNum = 1;
    DC::saveStatisticsData();

    reopen();
    // Clears memory after the reopen, so the numbers checked below can only have come from the
    // file.
    DC::coins = DC::bestScore = DC::totalStrike = DC::turkey = DC::averageScore = 0;
    DC::multiPlayerModePlayNum = DC::multiPlayerModeWinNum = 0;
    DC::loadAllData();
    EXPECT_EQ(DC::coins, 1800);
    EXPECT_EQ(DC::bestScore, 180);
    EXPECT_EQ(DC::totalStrike, 9);
    EXPECT_EQ(DC::turkey, 2);
    EXPECT_EQ(DC::averageScore, 150);
    EXPECT_EQ(DC::multiPlayerModePlayNum, 1);
    EXPECT_EQ(DC::multiPlayerModeWinNum, 1);
}

TEST_F(DataControllerTest, SaveStatisticsDataLeavesCoinsAndTheSwitchesAlone) {
    // Gives the coins a value in memory that differs from both zero and the default, and it must
    // still not be stored by the statistics save.
    DC::coins = 5;
    DC::saveStatisticsData();
    for (const char* key : {"Coins", "NeedHelp", "Music", "Audio"}) {
        EXPECT_FALSE(store_->hasKey(key)) << key;
    }
}

struct CoinCase {
    const char* name;
    int balance;
    int delta;
    int expected;
};

class SetCoinsTest : public DataControllerTest, public ::testing::WithParamInterface<CoinCase> {};

// The balance is set in memory only, so the sum starts from the static and not from the store. The
// reopened file must then hold the same number as memory.
TEST_P(SetCoinsTest, AddsTheDeltaAndStoresTheBalance) {
    DC::coins = GetParam().balance;
    DC::setCoins(GetParam().delta);
    EXPECT_EQ(DC::coins, GetParam().expected);
    EXPECT_EQ(reopen().getInt("Coins", -1), GetParam().expected);
}

// setCoins has no floor at zero: it limits the sum to the range of int and no further. INT_MAX - 5
// plus 100 would pass the top by 95, which is undefined for signed integers, so the sum has to be
// limited before it overflows.
INSTANTIATE_TEST_SUITE_P(
    Cases, SetCoinsTest,
    ::testing::Values(CoinCase{"MatchedEntryFee", 2000, -200, 1800},
                      CoinCase{"EntryFeeFromExactly200LeavesZero", 200, -200, 0},
                      CoinCase{"Reward", 1800, 150, 1950},
                      CoinCase{"ZeroDeltaStillStores", 1234, 0, 1234},
                      // A balance that would wrap around stays at the limit instead.
                      CoinCase{"SaturatesAtTheTop", INT_MAX - 5, 100, INT_MAX},
                      CoinCase{"SaturatesAtTheBottom", INT_MIN + 5, -200, INT_MIN}),
    [](const ::testing::TestParamInfo<CoinCase>& p) { return p.param.name; });

// The call both returns the stored balance and overwrites the static, so a change made only in
// memory, here 9999, is lost.
TEST_F(DataControllerTest, GetCoinsReplacesTheBalanceWithTheStoredOne) {
    store_->setInt("Coins", 350);
    DC::coins = 9999;
    EXPECT_EQ(DC::getCoins(), 350);
    EXPECT_EQ(DC::coins, 350);
}

// The stored best and the one in memory are separate inputs because they can differ. When
// hasStored is false, stored is ignored and the key stays absent; expectKey says whether the key
// exists afterwards.
struct HighScoreCase {
    const char* name;
    bool hasStored;
    int stored;
    int bestInMemory;
    int score;
    int expectedBest;
    bool expectKey;
    int expectedStored;
};

class RecordHighestScoreTest : public DataControllerTest,
                               public ::testing::WithParamInterface<HighScoreCase> {};

TEST_P(RecordHighestScoreTest, RaisesTheBestOnlyAboveTheStoredOne) {
    const HighScoreCase& c = GetParam();
    if (c.hasStored) {
        store_->setInt("HighestScore", c.stored);
    }
    DC::bestScore = c.bestInMemory;
    DC::recordHighestScore(c.score);
    EXPECT_EQ(DC::bestScore, c.expectedBest);
    PreferenceStore& onDisk = reopen();
    EXPECT_EQ(onDisk.hasKey("HighestScore"), c.expectKey);
    // A missing key reads as 0 here, so the hasKey check above is what tells "not written" from
    // "written as 0".
    EXPECT_EQ(onDisk.getInt("HighestScore", 0), c.expectedStored);
}

// A score must be strictly above the stored best. With 150 stored, a score of 150 changes nothing,
// and memory even keeps its unrelated 7. With 100 stored and 300 in memory, a score of 200 is a
// new best and brings memory down to 200.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecordHighestScoreTest,
    ::testing::Values(
        HighScoreCase{"FirstGameSetsIt", false, 0, 0, 120, 120, true, 120},
        HighScoreCase{"HigherScoreRaisesIt", true, 150, 150, 151, 151, true, 151},
        HighScoreCase{"EqualScoreChangesNothing", true, 150, 7, 150, 7, true, 150},
        HighScoreCase{"LowerScoreChangesNothing", true, 150, 150, 100, 150, true, 150},
        HighScoreCase{"ZeroOnEmptyStoreWritesNothing", false, 0, 0, 0, 0, false, 0},
        // The comparison is with the stored best, not with the one in memory.
        HighScoreCase{"ComparesWithTheStoredBest", true, 100, 300, 200, 200, true, 200}),
    [](const ::testing::TestParamInfo<HighScoreCase>& p) { return p.param.name; });

// Unlike getCoins, this read does not touch the static: bestScore stays at 50 while the call
// returns 0 and then 180.
TEST_F(DataControllerTest, GetHighestScoreReadsTheStoreAndLeavesBestScore) {
    DC::bestScore = 50;
    EXPECT_EQ(DC::getHighestScore(), 0);
    store_->setInt("HighestScore", 180);
    EXPECT_EQ(DC::getHighestScore(), 180);
    EXPECT_EQ(DC::bestScore, 50);
}

// The members start from values other than zero, so one that was wrongly cleared would show.
// turkeyCombo must survive although it is not a stored value either.
TEST_F(DataControllerTest, ResetDataClearsOnlyTheRewardAccumulators) {
    DC::needHelp = true;
    DC::coins = 1800;
    DC::strikeReward = 60;
    DC::winnerBonus = 400;
    DC::bestScore = 180;
    DC::totalStrike = 9;
    DC::turkey = 2;
    DC::turkeyCombo = 1;
    DC::averageScore = 150;
    DC::multiPlayerModePlayNum = 3;
    DC::multiPlayerModeWinNum = 1;
    DC::resetData();
    EXPECT_EQ(DC::strikeReward, 0);
    EXPECT_EQ(DC::winnerBonus, 0);
    EXPECT_TRUE(DC::needHelp);
    EXPECT_EQ(DC::coins, 1800);
    EXPECT_EQ(DC::bestScore, 180);
    EXPECT_EQ(DC::totalStrike, 9);
    EXPECT_EQ(DC::turkey, 2);
    EXPECT_EQ(DC::turkeyCombo, 1);
    EXPECT_EQ(DC::averageScore, 150);
    EXPECT_EQ(DC::multiPlayerModePlayNum, 3);
    EXPECT_EQ(DC::multiPlayerModeWinNum, 1);
    // The store creates its file only when something is written, so a missing file proves that the
    // reset saved nothing.
    EXPECT_FALSE(fs::exists(file_)) << "nothing is stored";
}

// totalStrike is changed in memory without being saved, so finding its key in the file would mean
// the call had stored the other statistics too.
TEST_F(DataControllerTest, RecordMultiPlayerModeNumCountsAndStoresOnlyThatCount) {
    DC::multiPlayerModePlayNum = 4;
    DC::totalStrike = 9;
    DC::recordMultiPlayerModeNum();
    EXPECT_EQ(DC::multiPlayerModePlayNum, 5);
    PreferenceStore& onDisk = reopen();
    EXPECT_EQ(onDisk.getInt("multiPlayerModePlayNum", -1), 5);
    EXPECT_FALSE(onDisk.hasKey("TotalStrike"));
}

// One more would overflow a signed int, so the count has to stop at INT_MAX instead of wrapping to
// a negative number.
TEST_F(DataControllerTest, RecordMultiPlayerModeNumStaysAtTheLimit) {
    DC::multiPlayerModePlayNum = INT_MAX;
    DC::recordMultiPlayerModeNum();
    EXPECT_EQ(DC::multiPlayerModePlayNum, INT_MAX);
}

// On the first call the key is missing, so its default of 1 turns the help on and 0 is stored. The
// second call reads that 0 and turns it off. The reopen in between shows that the answer holds for
// the next run of the game too.
TEST_F(DataControllerTest, SetHelpInfoShowsTheHelpOnceThenNever) {
    DC::setHelpInfo();
    EXPECT_TRUE(DC::needHelp);
    EXPECT_EQ(reopen().getInt("NeedHelp", -1), 0);

    DC::setHelpInfo();
    EXPECT_FALSE(DC::needHelp);
    EXPECT_EQ(store_->getInt("NeedHelp", -1), 0);
}

// The value is tested against zero, not against 1, and after the help has been shown it is
// replaced by 0 whatever it was.
TEST_F(DataControllerTest, SetHelpInfoTakesAnyNonZeroStoredValueAsYes) {
    store_->setInt("NeedHelp", 3);
    DC::setHelpInfo();
    EXPECT_TRUE(DC::needHelp);
    EXPECT_EQ(store_->getInt("NeedHelp", -1), 0);
}

TEST_F(DataControllerTest, WithoutAStoreTheGameRunsOnDefaultsAndReportsTheLoss) {
    // The fixture's store still exists but is no longer the active one, so reads fall back to
    // defaults and writes have nowhere to go.
    Prefs::close();
    LogCapture capture;
    DC::loadAllData();
    EXPECT_EQ(DC::coins, 2000);
    // The balance in memory must change, 2000 to 1800, even though it cannot be stored. The loss
    // is then visible only in the log.
    DC::setCoins(-200);
    EXPECT_EQ(DC::coins, 1800);
    EXPECT_FALSE(capture.errors().empty());
}

}  // namespace
}  // namespace tenpin
