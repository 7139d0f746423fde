// The connectivity probe against a loopback server: what counts as online, the progress
// values, back-to-back probes, an abandoned probe, and the language test that picks the
// address.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/GameStatics.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/net/HttpClient.h"
#include "platform/services/Settings.h"
#include "services/GameUtils.h"
#include "tests/platform/net/LoopbackServer.h"
#include "tests/support/CaseName.h"

namespace tenpin {
namespace {

using namespace std::chrono_literals;
using test::LoopbackServer;
using test::runFramesUntil;

// Sets the locale for one test (LC_ALL, the others unset) and puts the old values back.
class LocaleOverride {
  public:
    // Copies each old value into a string before unsetting the variable, because the pointer from
    // getenv need not stay valid afterwards. LC_ALL is saved in the same loop, so it must be set
    // only after the loop has ended.
    explicit LocaleOverride(const char* locale) {
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"}) {
            const char* old = std::getenv(name);
            saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
            ::unsetenv(name);
        }
        ::setenv("LC_ALL", locale, 1);
    }
    // A variable that was not set before is removed again, not set to an empty text. Overrides may
    // be nested: the inner one is destroyed first and brings back the outer one's locale.
    ~LocaleOverride() {
        for (const auto& [name, old] : saved_) {
            if (old) {
                ::setenv(name.c_str(), old->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
    }

  private:
    // Name and earlier value; nullopt means that the variable was not set.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// An empty component, there only to own the probe's routine and to be disabled by a test.
struct Matching : Component {};

// A runtime with a component to run probes on, the probe state as at start-up, the
// international address pointed at `url` and the locale English.
class ProbeTest : public ::testing::Test {
  protected:
    // owner is bound to a component inside rt, so rt must be declared before it. The locale member
    // comes before both, which keeps the locale English until the runtime is gone.
    ProbeTest() : owner(*rt.createScene("t").createObject("UI").addComponent<Matching>()) {
        resetGameStatics();
        // Well above the slowest delayed reply used here, 600 ms, so only the test that shortens
        // it runs into the timeout.
        GameUtils::probeTimeoutSeconds = 5.0;
    }
    ~ProbeTest() override {
        resetGameStatics();
        Settings::reset();
    }
    // Overwrites the one international address on each call. Tests with two probes in flight
    // depend on the first keeping the address it started with.
    void probe(const std::string& url) {
        Settings::set(Settings::kProbeUrl, url);
        GameUtils::startNetProbe(owner);
    }
    // isLinkingNet is 1 while a probe is in flight and 2 once a result waits to be read. Nothing
    // here puts it back, so a second call returns at once unless the test clears the value or
    // starts another probe.
    bool finish() {
        return runFramesUntil(rt, [] { return GameUtils::isLinkingNet == 2; });
    }

    LocaleOverride english{"en_US.UTF-8"};
    Runtime rt;
    Matching& owner;
};

struct OnlineCase {
    const char* label;
    std::string reply;  // empty: a refused port
    int netState;
};

class ProbeAnswer : public ProbeTest, public ::testing::WithParamInterface<OnlineCase> {};

TEST_P(ProbeAnswer, OnlyACompleted200CountsAsOnline) {
    const OnlineCase& c = GetParam();
    // Held outside the if so that the server lives until the probe has finished; without a reply
    // the url stays the refusing one.
    std::unique_ptr<LoopbackServer> server;
    std::string url = LoopbackServer::refusingUrl();
    if (!c.reply.empty()) {
        server = std::make_unique<LoopbackServer>(c.reply);
        url = server->url();
    }
    GameUtils::netState = 1 - c.netState;  // the probe must write its own result
    probe(url);
    // No frame has run yet, so starting the probe must itself set the state and the address.
    EXPECT_EQ(GameUtils::isLinkingNet, 1);
    EXPECT_EQ(GameUtils::testURL, url);
    ASSERT_TRUE(finish());
    EXPECT_EQ(GameUtils::netState, c.netState);
}

// okCutShort announces 100 bytes but sends the 5 of "short" before the connection closes, so a 200
// status alone is not enough: the transfer has to complete. The labels become test names and may
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Loopback, ProbeAnswer,
    ::testing::Values(
        OnlineCase{"ok", LoopbackServer::status(200, "OK"), 1},
        OnlineCase{"noContent", LoopbackServer::status(204, "No Content"), 0},
        OnlineCase{"serverError", LoopbackServer::status(500, "Internal Server Error"), 0},
        OnlineCase{"okCutShort",
                   "HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\nshort", 0},
        OnlineCase{"refused", "", 0}),
    [](const ::testing::TestParamInfo<OnlineCase>& param) {
        return std::string(param.param.label);
    });

TEST_F(ProbeTest, ATimedOutProbeIsOffline) {
    LoopbackServer silent("");
    GameUtils::probeTimeoutSeconds = 0.3;
    // Starts as online, so the 0 expected at the end can only have been written by the timed-out
    // probe. The single frame below is about 17 ms, far short of the 300 ms limit.
    GameUtils::netState = 1;
    probe(silent.url());
    rt.frame(1.0f / 60.0f);
    EXPECT_EQ(GameUtils::isLinkingNet, 1) << "the frame goes on while the probe waits";
    ASSERT_TRUE(finish());
    EXPECT_EQ(GameUtils::netState, 0);
}

TEST_F(ProbeTest, OfTwoProbesBackToBackTheLastToFinishDecides) {
    LoopbackServer slowOnline(LoopbackServer::status(200, "OK"), 300ms);
    LoopbackServer fastOffline(LoopbackServer::status(204, "No Content"));
    probe(slowOnline.url());
    probe(fastOffline.url());
    ASSERT_TRUE(finish());
    EXPECT_EQ(GameUtils::netState, 0) << "the quick answer arrives first";
    // Without this the state would still be 2 from the fast probe, and the next finish() would
    // return before the slow answer had arrived.
    GameUtils::isLinkingNet = 0;  // the reader takes the result
    ASSERT_TRUE(finish());
    EXPECT_EQ(GameUtils::netState, 1);
}

// Leaving the matching screen abandons the probe: its late answer must not leave netState at
// 1 for the next matching.
TEST_F(ProbeTest, AnAbandonedProbeNeverWritesItsLateResult) {
    LoopbackServer slowOnline(LoopbackServer::status(200, "OK"), 300ms);
    probe(slowOnline.url());
    // Waits until the server has the request, so that a real answer is on its way when the probe
    // is abandoned.
    ASSERT_TRUE(runFramesUntil(rt, [&] { return slowOnline.connections() == 1; }));
    GameUtils::abandonNetProbe();
    EXPECT_EQ(GameUtils::isLinkingNet, 0);
    // Latched over the frames, since a value written and cleared again would escape a check made
    // only at the end. The condition returns false throughout, so the frames run for the full 0.8
    // s, well past the 300 ms reply.
    bool wrote = false;
    runFramesUntil(
        rt,
        [&] {
            wrote = wrote || GameUtils::netState != 0 || GameUtils::isLinkingNet != 0;
            return false;
        },
        0.8);
    EXPECT_FALSE(wrote);
    EXPECT_EQ(HttpClient::of(rt).activeTransfers(), 0) << "the abandoned request is dropped";
}

TEST_F(ProbeTest, AbandoningClearsAResultNotYetTaken) {
    LoopbackServer online(LoopbackServer::status(200, "OK"));
    probe(online.url());
    ASSERT_TRUE(finish());
    // At this point the result is complete, netState 1 and isLinkingNet 2, but nobody has read it;
    // abandoning must put both back to 0.
    GameUtils::abandonNetProbe();
    EXPECT_EQ(GameUtils::netState, 0);
    EXPECT_EQ(GameUtils::isLinkingNet, 0);
}

TEST_F(ProbeTest, AProbeStartedAfterAnAbandonedOneDeliversItsOwnResult) {
    // The delays are chosen so that the abandoned 200 would arrive at 300 ms, while the second
    // probe is still waiting for its 600 ms reply. A leaked result would then show as netState 1.
    LoopbackServer slowOnline(LoopbackServer::status(200, "OK"), 300ms);
    LoopbackServer offline(LoopbackServer::status(500, "Internal Server Error"), 600ms);
    probe(slowOnline.url());
    GameUtils::abandonNetProbe();
    probe(offline.url());
    EXPECT_EQ(GameUtils::isLinkingNet, 1);
    bool sawOnline = false;
    ASSERT_TRUE(runFramesUntil(rt, [&] {
        sawOnline = sawOnline || GameUtils::netState == 1;
        return GameUtils::isLinkingNet == 2;
    }));
    EXPECT_FALSE(sawOnline);
    EXPECT_EQ(GameUtils::netState, 0);
    EXPECT_EQ(offline.connections(), 1);
}

TEST_F(ProbeTest, AProbeWhoseComponentIsDisabledStaysInFlight) {
    LoopbackServer slowOnline(LoopbackServer::status(200, "OK"), 200ms);
    probe(slowOnline.url());
    owner.setEnabled(false);
    // The constant false turns this into a plain wait of 0.5 s, longer than the 200 ms reply. The
    // answer has had time to come, yet the disabled owner's probe must not deliver it.
    runFramesUntil(
        rt, [] { return false; }, 0.5);
    EXPECT_EQ(GameUtils::isLinkingNet, 1);
    EXPECT_EQ(GameUtils::netState, 0);
}

struct LanguageCase {
    const char* locale;
    bool chinese;
};

// Needs no runtime, because the language test sends no request; only the two addresses have to be
// reset.
class ProbeLanguage : public ::testing::TestWithParam<LanguageCase> {
  protected:
    ~ProbeLanguage() override { Settings::reset(); }
};

TEST_P(ProbeLanguage, ChineseLanguagesProbeTheChineseAddress) {
    const LanguageCase& c = GetParam();
    LocaleOverride locale(c.locale);
    Settings::set(Settings::kProbeUrl, "https://international.test/");
    Settings::set(Settings::kChineseProbeUrl, "https://chinese.test/");
    // This call also writes testURL, so it must come before the check of the address below.
    EXPECT_EQ(GameUtils::isChineseVersion(), c.chinese);
    EXPECT_EQ(GameUtils::testURL,
              c.chinese ? "https://chinese.test/" : "https://international.test/");
}

// The language part alone decides: region and encoding may vary or be absent, and an unknown
// language such as xx_YY takes the international address.
INSTANTIATE_TEST_SUITE_P(
    Locales, ProbeLanguage,
    ::testing::Values(LanguageCase{"zh", true}, LanguageCase{"zh_CN.UTF-8", true},
                      LanguageCase{"zh_TW.UTF-8", true}, LanguageCase{"zh_HK", true},
                      LanguageCase{"en_US.UTF-8", false}, LanguageCase{"ja_JP.UTF-8", false},
                      LanguageCase{"C", false}, LanguageCase{"xx_YY", false}),
    [](const ::testing::TestParamInfo<LanguageCase>& c) {
        return test::nameOf(std::string_view(c.param.locale));
    });

TEST_F(ProbeTest, EveryProbeRepeatsTheLanguageTest) {
    // Only the Chinese address answers, while the international one refuses, so netState tells
    // which of the two was probed.
    LoopbackServer online(LoopbackServer::status(200, "OK"));
    Settings::set(Settings::kChineseProbeUrl, online.url());
    probe(LoopbackServer::refusingUrl());
    ASSERT_TRUE(finish());
    EXPECT_EQ(GameUtils::netState, 0) << "English probes the international address";
    // Stacks on the fixture's English override and is undone first when the test ends.
    LocaleOverride chinese("zh_CN.UTF-8");
    probe(LoopbackServer::refusingUrl());
    EXPECT_EQ(GameUtils::testURL, online.url());
    ASSERT_TRUE(finish());
    EXPECT_EQ(GameUtils::netState, 1);
}

}  // namespace
}  // namespace tenpin
