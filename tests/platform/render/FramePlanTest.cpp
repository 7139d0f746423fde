// The frame plan the GL passes draw, worked out headless over a small lane: a floor, a ball and
// ten pins as real Bullet bodies (the physics demo scene) with renderers on them, a camera
// behind the foul line and a key light over the pin deck. What a view leaves out, which mesh a
// pass takes of a renderer with a distant form, and which parts of the shadow map are drawn
// again when pins move.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/Screen.h"
#include "platform/physics/DemoScene.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/FramePlan.h"
#include "platform/render/Light.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ShadowPlan.h"

namespace tenpin {
namespace {

constexpr float kStep = 0.02f;

// A box from y = 0 up, `half` wide each way.
std::shared_ptr<Mesh> box(float half, float height, const char* name) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = name;
    for (int i = 0; i < 8; ++i) {
        mesh->vertices.emplace_back((i & 1) ? half : -half, (i & 2) ? height : 0.0f,
                                    (i & 4) ? half : -half);
    }
    mesh->indices = {0, 1, 3, 0, 3, 2, 4, 7, 5, 4, 6, 7, 0, 4, 5, 0, 5, 1,
                     2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3};
    return mesh;
}

class LanePlan : public ::testing::Test {
  protected:
    void SetUp() override {
        Screen::setSize(540, 960);
        PhysicsWorld::install(rt);
        scene = &rt.createScene("lane");
        lane = buildDemoScene(*scene, 7.0f, 0.25f);  // the ball into the right of the rack
        addRenderer(*lane.floor, box(2.0f, 0.05f, "floor")).castShadows = false;
        addRenderer(*lane.ball, box(DemoShapes::ballRadius, 0.2f, "ball"));
        for (GameObject* pin : lane.pins) {
            addRenderer(*pin, pinMesh);
        }
        GameObject& cam = scene->createObject("Camera");
        cam.setTag("MainCamera");
        cam.transform().setPosition(Vector3(0.0f, 1.2f, -3.0f));
        cam.transform().setEulerAngles(Vector3(10.0f, 0.0f, 0.0f));
        camera = cam.addComponent<Camera>();
        camera->cullingMask = ~(1u << kHiddenLayer);
        GameObject& keyObject = scene->createObject("Key");
        keyObject.transform().setEulerAngles(Vector3(90.0f, 0.0f, 0.0f));  // shining down
        key = keyObject.addComponent<Light>();
        key->type = LightType::Directional;
        key->shadows = true;
        key->shadowCenter = Vector3(0.0f, 0.3f, 3.4f);
        key->shadowHalfExtents = Vector3(1.0f, 0.5f, 1.0f);
        key->shadowResolution = 512;
    }
    void TearDown() override { Screen::setSize(1080, 1920); }

    MeshRenderer& addRenderer(GameObject& obj, std::shared_ptr<Mesh> mesh) {
        auto* r = obj.addComponent<MeshRenderer>();
        r->setMesh(std::move(mesh));
        return *r;
    }

    plan::Frame gather() {
        plan::Frame f;
        plan::gather(rt, camera->transform().position(), meshes, f);
        return f;
    }

    plan::View mainView() const {
        plan::View v;
        v.view = camera->worldToCameraMatrix();
        v.projection = camera->projectionMatrix();
        v.eye = camera->transform().position();
        v.mask = camera->cullingMask;
        return v;
    }

    // The names of what the main view draws of the frame's opaque items, in order.
    std::vector<std::string> drawn(const plan::Frame& f) const {
        std::vector<const plan::DrawItem*> list;
        plan::drawList(f, mainView(), false, {}, list);
        std::vector<std::string> names;
        for (const plan::DrawItem* item : list) {
            names.push_back(item->renderer->gameObject().name());
        }
        return names;
    }

    static constexpr int kHiddenLayer = 5;
    Runtime rt;
    Scene* scene = nullptr;
    DemoSceneObjects lane;
    Camera* camera = nullptr;
    Light* key = nullptr;
    std::shared_ptr<Mesh> pinMesh = box(DemoShapes::pinRadius, DemoShapes::pinHeight, "pin");
    plan::MeshBoundsCache meshes;
};

bool contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

TEST_F(LanePlan, TheMainViewLeavesOutWhatIsOutsideItsFrustumOrLayersAndDrawsNearestFirst) {
    const struct {
        const char* name;
        Vector3 at;
        int layer;
        bool drawn;
    } kCases[] = {{"on the lane", {0.0f, 0.0f, 1.0f}, 0, true},
                  {"behind the camera", {0.0f, 1.0f, -6.0f}, 0, false},
                  {"far to the side", {30.0f, 0.0f, 3.0f}, 0, false},
                  {"above the view", {0.0f, 12.0f, 2.0f}, 0, false},
                  {"on a hidden layer", {0.0f, 0.0f, 2.0f}, kHiddenLayer, false},
                  {"on layer 31", {0.0f, 0.0f, 2.0f}, 31, true}};
    for (const auto& c : kCases) {
        GameObject& obj = scene->createObject(c.name);
        obj.transform().setPosition(c.at);
        addRenderer(obj, pinMesh).layer = c.layer;
    }
    const std::vector<std::string> names = drawn(gather());
    for (const auto& c : kCases) {
        EXPECT_EQ(contains(names, c.name), c.drawn) << c.name;
    }
    // Front to back: the head pin before the pins of the back row.
    ASSERT_TRUE(contains(names, "demo pin 1") && contains(names, "demo pin 7"));
    EXPECT_LT(std::find(names.begin(), names.end(), "demo pin 1"),
              std::find(names.begin(), names.end(), "demo pin 7"));
}

TEST_F(LanePlan, ADistantMeshIsTakenFromItsDistanceOnAndFromNearerInASmallerPicture) {
    auto coarse = box(DemoShapes::pinRadius, DemoShapes::pinHeight, "coarse pin");
    MeshRenderer& head = *lane.pins[0]->getComponent<MeshRenderer>();
    head.distantMesh = coarse;
    const Vector3 pin = lane.pins[0]->transform().position();
    const float range = 10.0f;
    head.distantFrom = range;
    const struct {
        float distance;  // of the camera from the pin
        float detail;    // the pass's (1: the main view; 0.5: a picture half as detailed)
        bool distant;
    } kCases[] = {{range - 0.01f, 1.0f, false}, {range, 1.0f, true},
                  {range + 5.0f, 1.0f, true},   {0.5f * range, 0.5f, true},
                  {0.49f * range, 0.5f, false}, {0.5f * range, 1.0f, false}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.distance << " m, detail " << c.detail);
        camera->transform().setPosition(pin - Vector3(0.0f, 0.0f, c.distance));
        const plan::Frame f = gather();
        const plan::DrawItem* item = nullptr;
        for (const plan::DrawItem& i : f.items) {
            item = i.renderer == &head ? &i : item;
        }
        ASSERT_NE(item, nullptr);
        const plan::MeshBounds* far = meshes.mesh(coarse);
        EXPECT_EQ(plan::meshIn(*item, camera->transform().position(), c.detail) == far, c.distant);
        // The main view's choice is also the shadow map's.
        if (c.detail == 1.0f) {
            EXPECT_EQ(item->mesh == far, c.distant);
        }
    }
}

// The part of the shadow map a rect lies in, if any.
bool covered(const std::vector<plan::PixelRect>& regions, const plan::PixelRect& r) {
    for (const plan::PixelRect& region : regions) {
        if (region.x0 <= r.x0 && region.y0 <= r.y0 && r.x1 <= region.x1 && r.y1 <= region.y1) {
            return true;
        }
    }
    return false;
}

TEST_F(LanePlan, TheShadowMapIsDrawnAgainWhereAPinMovedCameOrWentAndNowhereElse) {
    rt.frame(kStep);
    const plan::ShadowLayout layout = plan::shadowLayout(*key, 4096);
    const auto casters = [&] { return plan::shadowCasters(gather(), layout); };
    const auto rectOf = [](const std::vector<plan::ShadowCaster>& list, const GameObject* obj) {
        for (const plan::ShadowCaster& c : list) {
            if (&c.renderer->gameObject() == obj) {
                return c.rect;
            }
        }
        return plan::PixelRect{};
    };
    const std::vector<plan::ShadowCaster> before = casters();
    ASSERT_EQ(before.size(), 10u);  // the pins; the ball is outside the light's box yet

    // Not kept: all of it.
    EXPECT_EQ(plan::shadowDirtyRegions(false, before, before, layout.width, layout.height),
              (std::vector<plan::PixelRect>{{0, 0, layout.width, layout.height}}));
    // Nothing moved: nothing.
    EXPECT_TRUE(
        plan::shadowDirtyRegions(true, before, casters(), layout.width, layout.height).empty());

    // The 7 pin nudged 2 cm: where it was and where it is, as one part, away from the others.
    GameObject* seven = lane.pins[6];
    seven->transform().setPosition(seven->transform().position() + Vector3(0.02f, 0, 0));
    const std::vector<plan::ShadowCaster> nudged = casters();
    plan::PixelRect both = rectOf(before, seven);
    both.unite(rectOf(nudged, seven));
    EXPECT_EQ(plan::shadowDirtyRegions(true, before, nudged, layout.width, layout.height),
              (std::vector<plan::PixelRect>{both}));

    // The 10 pin gone: where it was.
    lane.pins[9]->setActive(false);
    const std::vector<plan::ShadowCaster> gone = casters();
    EXPECT_EQ(plan::shadowDirtyRegions(true, nudged, gone, layout.width, layout.height),
              (std::vector<plan::PixelRect>{rectOf(nudged, lane.pins[9])}));
    // And back: where it is.
    lane.pins[9]->setActive(true);
    EXPECT_EQ(plan::shadowDirtyRegions(true, gone, casters(), layout.width, layout.height),
              (std::vector<plan::PixelRect>{rectOf(nudged, lane.pins[9])}));
}

TEST_F(LanePlan, AsTheBallScattersThePinsEveryPlaceACasterLeftOrReachedIsDrawnAgain) {
    const plan::ShadowLayout layout = plan::shadowLayout(*key, 4096);
    rt.frame(kStep);
    std::vector<plan::ShadowCaster> was = plan::shadowCasters(gather(), layout);
    int framesWithChanges = 0;
    for (int frame = 0; frame < 150; ++frame) {
        rt.frame(kStep);
        const std::vector<plan::ShadowCaster> now = plan::shadowCasters(gather(), layout);
        const std::vector<plan::PixelRect> dirty =
            plan::shadowDirtyRegions(true, was, now, layout.width, layout.height);
        EXPECT_LE(dirty.size(), 6u);
        for (const plan::ShadowCaster& old : was) {
            const plan::ShadowCaster* same = nullptr;
            for (const plan::ShadowCaster& c : now) {
                same = c.renderer == old.renderer ? &c : same;
            }
            if (same == nullptr || same->model != old.model) {
                SCOPED_TRACE(testing::Message()
                             << "frame " << frame << ", " << old.renderer->gameObject().name());
                EXPECT_TRUE(covered(dirty, old.rect));
                if (same != nullptr) {
                    EXPECT_TRUE(covered(dirty, same->rect));
                }
            }
        }
        for (const plan::ShadowCaster& c : now) {
            bool came = true;
            for (const plan::ShadowCaster& old : was) {
                came = came && old.renderer != c.renderer;
            }
            if (came) {
                EXPECT_TRUE(covered(dirty, c.rect)) << c.renderer->gameObject().name() << " came";
            }
        }
        framesWithChanges += dirty.empty() ? 0 : 1;
        was = now;
    }
    EXPECT_GT(framesWithChanges, 10);
    EXPECT_FALSE(fallenDemoPins(lane).empty());
}

}  // namespace
}  // namespace tenpin
