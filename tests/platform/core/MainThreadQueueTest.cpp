// The hand-over of actions from other threads to the main thread: run at the start of the next
// frame, in posting order, before the frame's updates; later posts wait a frame; nothing is
// left behind or run once the runtime has gone.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"

namespace tenpin {
namespace {

// Notes the frame in which its update runs, so an action can tell whether it came first.
class UpdateRecorder : public Component {
  public:
    explicit UpdateRecorder(std::vector<std::string>& journal) : journal_(journal) {}
    void update() override { journal_.push_back("update"); }

  private:
    std::vector<std::string>& journal_;
};

TEST(MainThreadQueue, ActionsFromAnotherThreadRunInOrderAtTheStartOfTheNextFrame) {
    Runtime rt;
    Scene& scene = rt.createScene("s");
    std::vector<std::string> journal;
    scene.createObject("recorder").addComponent<UpdateRecorder>(journal);
    rt.frame(1.0f / 60.0f);  // the recorder starts
    journal.clear();

    const std::thread::id mainThread = std::this_thread::get_id();
    std::atomic<bool> ranOnMain{true};
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i) {
            rt.runOnMainThread([&, i] {
                ranOnMain = ranOnMain && std::this_thread::get_id() == mainThread;
                journal.push_back("action " + std::to_string(i));
            });
        }
    });
    worker.join();
    EXPECT_TRUE(journal.empty()) << "nothing runs between frames";
    EXPECT_EQ(rt.mainThreadQueue()->pending(), 3u);

    rt.frame(1.0f / 60.0f);
    EXPECT_EQ(journal, (std::vector<std::string>{"action 0", "action 1", "action 2", "update"}));
    EXPECT_TRUE(ranOnMain);
    EXPECT_EQ(rt.mainThreadQueue()->pending(), 0u);
}

TEST(MainThreadQueue, AnActionPostedWhileTheQueueDrainsWaitsForTheNextFrame) {
    Runtime rt;
    int first = 0;
    int second = 0;
    rt.runOnMainThread([&] {
        ++first;
        rt.runOnMainThread([&] { ++second; });
    });
    rt.frame(1.0f / 60.0f);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    rt.frame(1.0f / 60.0f);
    EXPECT_EQ(first, 1) << "an action runs once";
    EXPECT_EQ(second, 1);
}

TEST(MainThreadQueue, WaitingActionsAreDroppedWithTheRuntimeAndLaterPostsAreIgnored) {
    auto token = std::make_shared<int>(0);
    std::shared_ptr<MainThreadQueue> queue;
    {
        Runtime rt;
        queue = rt.mainThreadQueue();
        rt.runOnMainThread([token] { ++*token; });
        EXPECT_EQ(token.use_count(), 2);
    }
    EXPECT_EQ(token.use_count(), 1) << "the dropped action released what it held";
    queue->post([token] { ++*token; });  // a late post from a thread that outlived the runtime
    EXPECT_EQ(queue->pending(), 0u);
    EXPECT_EQ(queue->drain(), 0u);
    EXPECT_EQ(*token, 0);
}

TEST(MainThreadQueue, ManyThreadsPostingAtOnceLoseNothing) {
    Runtime rt;
    int ran = 0;
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t) {
        workers.emplace_back([&] {
            for (int i = 0; i < 250; ++i) {
                rt.runOnMainThread([&] { ++ran; });
            }
        });
    }
    // The main thread keeps running frames while they post.
    for (int f = 0; f < 1000000 && ran < 1000; ++f) {
        rt.frame(1.0f / 60.0f);
        std::this_thread::yield();
    }
    for (auto& w : workers) {
        w.join();
    }
    rt.frame(1.0f / 60.0f);
    EXPECT_EQ(ran, 1000);
}

}  // namespace
}  // namespace tenpin
