// A lathe's support point against a search over every one of its rings: the same point to the
// bit, so that skipping the rings inside the hull changes no contact (and no replayed game).
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "platform/physics/LatheShape.h"
#include "scene/PinShape.h"

namespace tenpin {
namespace {

using Rings = std::vector<LatheShape::Ring>;

// The furthest ring along `dir`, the first of equals, over all of them.
btVector3 furthestOfAllRings(const Rings& rings, const btVector3& dir) {
    // A ring's furthest point along dir lies on the side the horizontal part of dir points to, so
    // the whole circle scores radius * across + height * dir.y and no angle has to be searched.
    const btScalar across = std::sqrt(dir.x() * dir.x() + dir.z() * dir.z());
    const LatheShape::Ring* best = &rings.front();
    btScalar bestDot = best->radius * across + best->height * dir.y();
    for (const LatheShape::Ring& r : rings) {
        const btScalar d = r.radius * across + r.height * dir.y();
        // Strictly greater, so the first of equal rings stays: for a cylinder with rings at
        // heights 0 and 0.2, a horizontal direction ties them and the ring listed first wins.
        if (d > bestDot) {
            bestDot = d;
            best = &r;
        }
    }
    // There is no horizontal part to divide by here, so the ring's point on the +x side stands for
    // the whole circle.
    if (across <= SIMD_EPSILON) {
        return {best->radius, best->height, 0};
    }
    // For (0.3, 0, 0.4) across is 0.5, so a ring of radius 0.05 gives s = 0.1 and the point (0.03,
    // height, 0.04).
    const btScalar s = best->radius / across;
    return {dir.x() * s, best->height, dir.z() * s};
}

// Directions where the search is most likely to go wrong besides random ones: the axes, none,
// nearly straight up, and square to each pair of rings' chord (where two rings tie) and either
// side of it.
std::vector<btVector3> directionsFor(const Rings& rings) {
    std::vector<btVector3> out = {{1, 0, 0},      {-1, 0, 0},     {0, 1, 0}, {0, -1, 0},
                                  {0, 0, 1},      {0, 0, -1},     {0, 0, 0}, {1e-9f, 1, 0},
                                  {0, -1, 1e-9f}, {0.3f, 0, 0.4f}};
    for (const LatheShape::Ring& a : rings) {
        for (const LatheShape::Ring& b : rings) {
            const btScalar dr = b.radius - a.radius;
            const btScalar dh = b.height - a.height;
            for (btScalar tilt : {0.0f, 1e-6f, -1e-6f, 1e-3f}) {
                // With no tilt, (dh, -dr) is square to the chord from a to b, and the two rings
                // tie when dh is positive. The loops take each pair in both orders, so one order
                // has it positive unless the heights match.
                out.emplace_back(dh + tilt, -dr, 0.0f);
                // The same slope turned about the axis: 0.6 and 0.8 keep the horizontal length, as
                // 0.36 + 0.64 = 1.
                out.emplace_back(0.6f * (dh + tilt), -dr, 0.8f * (dh + tilt));
            }
        }
    }
    // The seed is fixed, so a direction that fails once comes up again on the next run.
    std::mt19937 draw(7);
    std::normal_distribution<float> n(0.0f, 1.0f);
    for (int i = 0; i < 4000; ++i) {
        out.emplace_back(n(draw), n(draw), n(draw));
    }
    return out;
}

// A point's x becomes the ring's height and its y the radius. The index must be below the number
// of parts that pinLatheParts() returns.
Rings pinSection(size_t index) {
    const std::vector<ShapePart> parts = scene::pinLatheParts();
    Rings rings;
    for (const Vector2& r : parts[index].rings) {
        rings.push_back({r.x, r.y});
    }
    return rings;
}

struct SupportCase {
    const char* name;
    Rings rings;  // (height, radius)
};

class LatheSupport : public ::testing::TestWithParam<SupportCase> {};

void expectSameSupport(const LatheShape& shape, const Rings& rings) {
    for (const btVector3& dir : directionsFor(rings)) {
        const btVector3 got = shape.localGetSupportingVertexWithoutMargin(dir);
        const btVector3 want = furthestOfAllRings(rings, dir);
        // A failed ASSERT_TRUE returns from this helper, so a case reports its first differing
        // direction and not thousands.
        ASSERT_TRUE(got.x() == want.x() && got.y() == want.y() && got.z() == want.z())
            << "direction (" << dir.x() << ", " << dir.y() << ", " << dir.z() << "): got ("
            << got.x() << ", " << got.y() << ", " << got.z() << "), want (" << want.x() << ", "
            << want.y() << ", " << want.z() << ")";
    }
}

TEST_P(LatheSupport, IsTheFurthestOfAllItsRingsToTheBit) {
    const Rings& rings = GetParam().rings;
    LatheShape shape(rings);
    expectSameSupport(shape, rings);
}

// Scaling x and z alike keeps the rings round, so the shape must match rings scaled by hand: (0.1,
// 0.05) becomes (0.05, 0.075). The directions are taken from the scaled rings, so they hit the
// scaled shape's ties.
TEST_P(LatheSupport, IsTheFurthestOfAllItsScaledRingsWhenScaled) {
    Rings rings = GetParam().rings;
    LatheShape shape(rings);
    shape.setLocalScaling(btVector3(1.5f, 0.5f, 1.5f));
    for (LatheShape::Ring& r : rings) {
        r.height *= 0.5f;
        r.radius *= 1.5f;
    }
    expectSameSupport(shape, rings);
}

// Beside the pin's two sections stand the shapes that strain the ring skipping: a single ring, a
// radius of zero, rings along a straight side that all tie, a waist inside the hull, unsorted
// heights and several rings at one height.
INSTANTIATE_TEST_SUITE_P(
    Shapes, LatheSupport,
    ::testing::Values(
        SupportCase{"pinBody", pinSection(0)}, SupportCase{"pinHead", pinSection(1)},
        SupportCase{"oneRing", {{0.1f, 0.05f}}}, SupportCase{"point", {{0.1f, 0.0f}}},
        SupportCase{"cylinder", {{0.0f, 0.05f}, {0.2f, 0.05f}}},
        SupportCase{"cylinderWithRingsOnItsSide",
                    {{0.0f, 0.05f}, {0.05f, 0.05f}, {0.1f, 0.05f}, {0.2f, 0.05f}}},
        SupportCase{"waist", {{0.0f, 0.1f}, {0.1f, 0.02f}, {0.2f, 0.1f}}},
        SupportCase{"ringsInAnyOrder", {{0.1f, 0.01f}, {0.2f, 0.08f}, {0.0f, 0.04f}}},
        SupportCase{"ringsAtOneHeight",
                    {{0.1f, 0.03f}, {0.0f, 0.02f}, {0.1f, 0.05f}, {0.2f, 0.0f}, {0.2f, 0.01f}}},
        SupportCase{"nineRingsOfABulb",
                    {{0.0f, 0.0f},
                     {0.02f, 0.03f},
                     {0.05f, 0.05f},
                     {0.09f, 0.06f},
                     {0.12f, 0.045f},
                     {0.14f, 0.04f},
                     {0.16f, 0.02f},
                     {0.17f, 0.035f},
                     {0.2f, 0.0f}}}),
    [](const ::testing::TestParamInfo<SupportCase>& param) {
        return std::string(param.param.name);
    });

}  // namespace
}  // namespace tenpin
