/*
 * Throws one seeded ball at a rack of pins, then prints which pins fell and what the physics steps
 * cost. The runtime is handed a timing wrapper in place of the world itself, so its steps pass
 * through the wrapper, which keeps the durations for the report. The seed has to be set before the
 * throw is drawn, and the scene built before the frames run.
 */
#include "app/DemoCommand.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <iomanip>
#include <ostream>

#include "app/CommandLine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/physics/DemoScene.h"
#include "platform/physics/PhysicsWorld.h"

namespace tenpin::app {

namespace {

// Times each physics step of the world it forwards to.
class TimedPhysics : public PhysicsStepper {
  public:
    explicit TimedPhysics(PhysicsWorld& world) : world_(world) {}
    // Only the world's simulate call is measured, on a steady clock that system time changes
    // cannot move; contact delivery is forwarded untimed, so its cost is not in the figures.
    void simulate(float step) override {
        const auto t0 = std::chrono::steady_clock::now();
        world_.simulate(step);
        const double us =
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0)
                .count();
        total_ += us;
        longest_ = std::max(longest_, us);
        ++steps_;
    }
    void deliverContacts() override { world_.deliverContacts(); }

    // Zero until a step has run, which avoids a division by zero.
    double mean() const { return steps_ > 0 ? total_ / static_cast<double>(steps_) : 0.0; }
    double longest() const { return longest_; }
    long long steps() const { return steps_; }

  private:
    PhysicsWorld& world_;
    double total_ = 0.0;
    double longest_ = 0.0;
    long long steps_ = 0;
};

}  // namespace

int runDemo(const std::vector<std::string>& args, std::ostream& out) {
    CommandLine cl(args);
    const std::uint64_t seed = cl.unsignedOption("--seed", 1);
    const long long frames = cl.unsignedOption("--frames", 240);
    if (!cl.finish("demo [--seed S] [--frames N]")) {
        return 2;
    }

    Runtime runtime;
    PhysicsWorld& world = PhysicsWorld::install(runtime);
    TimedPhysics timed(world);
    runtime.setPhysics(&timed);

    Random::seed(seed);
    // Speed is drawn before aim; swapping the two draws would give the same seed a different
    // throw.
    const float speed = Random::range(6.3f, 7.4f);
    const float aimX = Random::range(-0.1f, 0.1f);
    Scene& scene = runtime.createScene("demo");
    const DemoSceneObjects objects = buildDemoScene(scene, speed, aimX);

    runtime.runFrames(static_cast<int>(frames));

    const std::vector<std::string> fallen = fallenDemoPins(objects);
    out << std::fixed << std::setprecision(2);
    // aimX is in metres, so 0.05 prints as 5.00 cm; a negative figure means left of the head pin.
    out << "demo: seed " << seed << ", ball at " << speed << " m/s aimed " << aimX * 100.0f
        << " cm right of the head pin, " << frames << " frames\n";
    out << "fell " << fallen.size() << " of " << objects.pins.size() << ":";
    for (const std::string& name : fallen) {
        out << " " << name;
    }
    out << "\n";
    out << "physics: " << timed.steps() << " steps of " << world.settings().substeps
        << " substeps, mean " << timed.mean() << " us, longest " << timed.longest()
        << " us per step\n";
    return 0;
}

}  // namespace tenpin::app
