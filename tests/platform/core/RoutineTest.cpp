// Routines: every wait, sub-routines, and the end of a routine with its component.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

namespace tenpin {
namespace {

// Records, for each resumption, the frame and step counters at which it happened.
class Host : public Component {
  public:
    std::vector<std::string> log;
    // mark("next") in frame 1 after one step appends "next@f1s1"; "f0s0" means that no frame has
    // run yet.
    void mark(const std::string& what) {
        log.push_back(what + "@f" + std::to_string(runtime().frameNumber()) + "s" +
                      std::to_string(runtime().stepCount()));
    }
};

class RoutineFixture : public ::testing::Test {
  protected:
    RoutineFixture() : host(rt.createScene("t").createObject("h").addComponent<Host>()) {}
    // Must stay declared before host: members are built in declaration order, and host's
    // initializer already uses rt.
    Runtime rt;
    Host* host;
};

TEST_F(RoutineFixture, StartsAtOnceAndResumesNextFrame) {
    // The host is passed as a parameter, not captured. Parameters are copied into the coroutine
    // frame, while captures live in the lambda object, a temporary that is gone by the time the
    // routine resumes.
    host->startRoutine([](Host* h) -> Routine {
        h->mark("begin");
        co_await nextFrame();
        h->mark("next");
    }(host));
    // The body runs inside startRoutine up to its first co_await.
    EXPECT_EQ(host->log, (std::vector<std::string>{"begin@f0s0"}));
    rt.frame(0.02f);
    EXPECT_EQ(host->log.back(), "next@f1s1");
}

TEST_F(RoutineFixture, EndOfFrameResumesInTheSameFrame) {
    struct Starter : Component {
        Host* h = nullptr;
        void update() override {
            // Starting from an update puts the wait inside a running frame. Resuming a frame late
            // would give "eof@f3s3" instead.
            if (runtime().frameNumber() == 2) {
                startRoutine([](Host* hh) -> Routine {
                    co_await endOfFrame();
                    hh->mark("eof");
                }(h));
            }
        }
    };
    auto* s = host->gameObject().addComponent<Starter>();
    s->h = host;
    rt.runFrames(3, 0.02f);
    EXPECT_EQ(host->log, (std::vector<std::string>{"eof@f2s2"}));
}

TEST_F(RoutineFixture, NextStepResumesAfterTheNextStepsFixedUpdates) {
    host->startRoutine([](Host* h) -> Routine {
        co_await nextStep();
        h->mark("a");
        co_await nextStep();
        h->mark("b");
    }(host));
    rt.frame(0.04f);  // two steps in one frame
    // The step counter has already moved when the routine resumes, and the second wait ends within
    // the same frame, so resumption happens per step and not per frame.
    EXPECT_EQ(host->log, (std::vector<std::string>{"a@f1s1", "b@f1s2"}));
}

TEST_F(RoutineFixture, SecondsWaitsForScaledGameTime) {
    host->startRoutine([](Host* h) -> Routine {
        co_await seconds(0.5);
        h->mark("late");
    }(host));
    // 29 frames make 0.483 s and 31 make 0.517 s. Frame 30 lands on 0.5, where rounding decides,
    // so the test accepts either side.
    rt.runFrames(29);
    EXPECT_TRUE(host->log.empty());
    rt.runFrames(2);
    ASSERT_EQ(host->log.size(), 1u);
    EXPECT_NEAR(Time::time(), 0.5, 1.0 / 60.0 + 1e-6);
}

TEST_F(RoutineFixture, UntilWaitsForItsCondition) {
    bool ready = false;
    host->startRoutine([](Host* h, bool* flag) -> Routine {
        // The condition reads through a pointer so that it sees the later write to ready; a copied
        // bool would stay false.
        co_await until([flag] { return *flag; });
        h->mark("ready");
    }(host, &ready));
    rt.runFrames(5);
    EXPECT_TRUE(host->log.empty());
    ready = true;
    rt.frame(1.0f / 60.0f);
    EXPECT_EQ(host->log.size(), 1u);
}

Routine child(Host* h) {
    h->mark("child-begin");
    co_await nextFrame();
    h->mark("child-end");
}

TEST_F(RoutineFixture, AwaitingARoutineRunsItToItsEnd) {
    host->startRoutine([](Host* h) -> Routine {
        co_await child(h);
        h->mark("parent-after");
    }(host));
    rt.frame(0.02f);
    // The child begins during startRoutine, and the parent continues in the same frame and step in
    // which the child ends, so awaiting a routine costs no extra frame.
    EXPECT_EQ(host->log, (std::vector<std::string>{"child-begin@f0s0", "child-end@f1s1",
                                                   "parent-after@f1s1"}));
}

// Lives inside a coroutine frame and clears the flag when that frame is destroyed. The bool must
// outlive the frame, since the destructor writes to it.
struct LifeToken {
    bool* alive;
    explicit LifeToken(bool* a) : alive(a) { *alive = true; }
    ~LifeToken() { *alive = false; }
};

TEST_F(RoutineFixture, DisablingTheComponentEndsItsRoutines) {
    bool frameAlive = false;
    host->startRoutine([](Host* h, bool* alive) -> Routine {
        LifeToken token(alive);
        // The loop has no exit, so the token's destructor can run only if the suspended frame is
        // destroyed from outside.
        for (;;) {
            co_await nextFrame();
            h->mark("tick");
        }
    }(host, &frameAlive));
    rt.runFrames(2);
    EXPECT_EQ(host->log.size(), 2u);
    EXPECT_TRUE(frameAlive);
    host->setEnabled(false);
    EXPECT_FALSE(frameAlive) << "the coroutine frame is destroyed at once";
    host->setEnabled(true);
    rt.runFrames(3);
    EXPECT_EQ(host->log.size(), 2u) << "re-enabling does not bring the routine back";
}

TEST_F(RoutineFixture, DestroyingTheObjectEndsItsRoutines) {
    bool frameAlive = false;
    host->startRoutine([](bool* alive) -> Routine {
        LifeToken token(alive);
        co_await seconds(100.0);
    }(&frameAlive));
    // No frame is running, so the object and its routine go at once; from here on host must not be
    // used.
    GameObject::destroy(&host->gameObject());
    EXPECT_FALSE(frameAlive);
}

TEST_F(RoutineFixture, ARoutineCanStopItself) {
    RoutineHandle handle;
    handle = host->startRoutine([](Host* h, RoutineHandle* self) -> Routine {
        for (int i = 0;; ++i) {
            h->mark("tick");
            // The first pass runs inside startRoutine, before handle has been assigned, so the
            // routine can stop itself from the second pass at the earliest.
            if (i == 1) {
                h->stopRoutine(*self);
            }
            // After stopping itself the body still runs on to this wait and is not resumed.
            // Without the stop, the start and four frames would give five ticks.
            co_await nextFrame();
        }
    }(host, &handle));
    rt.runFrames(4);
    EXPECT_EQ(host->log.size(), 2u);
}

TEST_F(RoutineFixture, CannotStartOnADisabledComponent) {
    LogCapture log;
    host->setEnabled(false);
    bool ran = false;
    // The Routine object exists before startRoutine can refuse it, so ran staying false also shows
    // that creating a coroutine does not run its body.
    RoutineHandle h = host->startRoutine([](bool* r) -> Routine {
        *r = true;
        co_return;
    }(&ran));
    EXPECT_FALSE(h.valid());
    EXPECT_FALSE(ran);
    EXPECT_EQ(log.errors().size(), 1u);
}

}  // namespace
}  // namespace tenpin
