// A ball and ten pins through an impact: once through our physics layer and frame loop, once
// through bare Bullet with the same bodies, shapes and substeps. The ratio is our overhead.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench/BenchMain.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/physics/DemoScene.h"
#include "platform/physics/PhysicsWorld.h"

namespace {

using namespace tenpin;

constexpr int kSteps = 150;  // three seconds: the roll, the impact and the pins settling
// Each 0.02 s frame is cut into 4 steps of 0.005 s, in both benchmarks.
constexpr int kSubsteps = 4;
constexpr float kStep = 0.02f;

// The runtime, world and scene are built and destroyed inside the timed loop, as BareScene is in
// the other benchmark, so the ratio includes setup and teardown as well as stepping.
void BM_PhysicsOurs(benchmark::State& state) {
    for (auto _ : state) {
        Runtime rt;
        PhysicsSettings settings;
        settings.substeps = kSubsteps;
        PhysicsWorld::install(rt, settings);
        Scene& scene = rt.createScene("bench");
        // BareScene repeats 7.0 as the ball's forward speed and 0.03 as its sideways start; change
        // them together or the two runs stop being comparable.
        DemoSceneObjects objects = buildDemoScene(scene, 7.0f, 0.03f);
        for (int i = 0; i < kSteps; ++i) {
            rt.frame(kStep);
        }
        benchmark::DoNotOptimize(objects.ball->transform().position());
    }
}
BENCHMARK(BM_PhysicsOurs)->Unit(benchmark::kMillisecond);

// The same scene built directly on Bullet.
struct BareScene {
    // Member order matters: the world keeps pointers to the four objects above it, and destruction
    // runs in reverse, so bodies go before the shapes they point to, and both go before the world.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    btRigidBody* ball = nullptr;

    // Bullet stores the shape as a raw pointer, so the caller must move its owner into shapes.
    // Mass 0 makes a static body. There is no motion state, so the start position comes from the
    // construction info.
    btRigidBody* add(float mass, btCollisionShape* shape, const btVector3& at,
                     const btVector3& inertia, float friction, float restitution) {
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), at);
        info.m_friction = friction;
        info.m_restitution = restitution;
        bodies.push_back(std::make_unique<btRigidBody>(info));
        btRigidBody* b = bodies.back().get();
        b->setSleepingThresholds(0.05f, 0.05f);
        if (mass > 0) {
            // Bullet scales angular velocity by (1 - damping)^dt, so this value, about 0.0488,
            // gives a decay of e^(-0.05 dt) whatever the step length.
            b->setDamping(0, static_cast<btScalar>(1.0 - std::exp(-0.05)));
        }
        world.addRigidBody(b);
        return b;
    }

    BareScene() {
        world.setGravity(btVector3(0, -9.81f, 0));
        // These are half extents: the slab is 4 x 0.1 x 8, and centring it at y = -0.05 puts its
        // top at y = 0, where the ball, centred at height r, just touches it.
        auto floorShape = std::make_unique<btBoxShape>(btVector3(2.0f, 0.05f, 4.0f));
        floorShape->setMargin(0.002f);
        add(0, floorShape.get(), btVector3(0, -0.05f, 2.0f), btVector3(0, 0, 0), 0.4f, 0.1f);
        shapes.push_back(std::move(floorShape));

        const float r = DemoShapes::ballRadius;
        auto sphere = std::make_unique<btSphereShape>(r);
        btVector3 ballInertia;
        sphere->calculateLocalInertia(DemoShapes::ballMass, ballInertia);
        ball = add(DemoShapes::ballMass, sphere.get(), btVector3(0.03f, r, -1.0f), ballInertia,
                   0.3f, 0.2f);
        // Bullet sweeps the ball only when it moves more than half its radius in one step; at
        // speed 7.0 a 0.005 s step covers 0.035.
        ball->setCcdMotionThreshold(r * 0.5f);
        ball->setCcdSweptSphereRadius(r * 0.9f);
        ball->setLinearVelocity(btVector3(0, 0, 7.0f));
        shapes.push_back(std::move(sphere));

        const float m = DemoShapes::pinMass;
        const float h = DemoShapes::pinHeight;
        const float w = DemoShapes::pinRadius;
        // The sideways axes use the solid cylinder formula m(3r² + h²)/12 with r² = w²/2; the
        // upright axis uses 0.4 m w².
        const btVector3 inertia(m * (3.0f * w * w * 0.5f + h * h) / 12.0f, m * w * w * 0.4f,
                                m * (3.0f * w * w * 0.5f + h * h) / 12.0f);
        // Bullet puts a body's centre of mass at its origin, so the hull is shifted down by com
        // and the body raised by it. The two cancel: an outline point at y = 0 starts at spot.y +
        // 0.002.
        const btVector3 com(0, h * 0.37f, 0);
        for (const Vector3& spot : demoPinSpots()) {
            auto hull = std::make_unique<btConvexHullShape>();
            for (const Vector3& p : pinOutline(h, w)) {
                // Passing false puts off the bounding box update, which is then done once after
                // the last point.
                hull->addPoint(btVector3(p.x, p.y, p.z), false);
            }
            hull->recalcLocalAabb();
            hull->setMargin(0.002f);
            auto compound = std::make_unique<btCompoundShape>();
            compound->addChildShape(btTransform(btQuaternion::getIdentity(), -com), hull.get());
            add(m, compound.get(), btVector3(spot.x, spot.y + 0.002f, spot.z) + com, inertia, 0.4f,
                0.5f);
            shapes.push_back(std::move(hull));
            shapes.push_back(std::move(compound));
        }
    }

    ~BareScene() {
        // The bodies are freed before the world, whose destructor still walks its list of objects,
        // so they must leave that list first.
        for (auto& b : bodies) {
            world.removeRigidBody(b.get());
        }
    }
};

void BM_PhysicsBare(benchmark::State& state) {
    for (auto _ : state) {
        BareScene scene;
        const btScalar sub = kStep / kSubsteps;
        for (int i = 0; i < kSteps; ++i) {
            for (int s = 0; s < kSubsteps; ++s) {
                // With a maximum of 0 substeps Bullet takes one step of exactly the given time,
                // without accumulating or interpolating, so an iteration makes 150 x 4 = 600
                // steps.
                scene.world.stepSimulation(sub, 0, sub);
            }
        }
        benchmark::DoNotOptimize(scene.ball->getWorldTransform());
    }
}
BENCHMARK(BM_PhysicsBare)->Unit(benchmark::kMillisecond);

// Both names must match the benchmark functions; a result of 1.000 would mean no overhead.
const bool registered =
    tenpin::bench::addRatio("physics_overhead", "BM_PhysicsOurs", "BM_PhysicsBare");

}  // namespace
