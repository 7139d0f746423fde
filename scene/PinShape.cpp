#include "scene/PinShape.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Mesh.h"
#include "scene/SceneMeshes.h"

namespace tenpin::scene {

namespace {

constexpr float kInch = 0.0254f;

// The regulation profile, inches: height above the base and diameter. The crown above 13.5 in
// is the head's sphere (radius 1.2735 in) closing at 15 in.
constexpr float kProfileInches[][2] = {
    {0.0f, 2.031f},  {0.75f, 2.828f},  {1.5f, 3.43f},    {2.25f, 3.906f},  {3.375f, 4.51f},
    {4.5f, 4.766f},  {5.875f, 4.563f}, {7.25f, 3.703f},  {8.625f, 2.472f}, {9.375f, 1.965f},
    {10.0f, 1.797f}, {10.875f, 1.87f}, {11.75f, 2.094f}, {12.5f, 2.406f},  {13.5f, 2.547f},
    {14.0f, 2.488f}, {14.5f, 2.023f},  {14.8f, 1.37f},   {14.95f, 0.706f}, {15.0f, 0.0f}};

// Where the hull sections meet, inches: the neck. Below it the body (base, belly and the taper,
// which bulges outward, so its hull follows it closely), above it the head. Two hulls keep the
// neck's waist at a fraction of the cost of more sections: pin-on-pin contact is most of a
// throw's physics.
constexpr float kSectionInches[] = {0.0f, 10.0f, 15.0f};

// The two red stripes round the neck, inches above the base (bottom and top edge).
constexpr float kStripeInches[][2] = {{8.95f, 9.4f}, {9.85f, 10.3f}};

}  // namespace

const std::vector<PinRing>& pinOutline() {
    static const std::vector<PinRing> outline = [] {
        std::vector<PinRing> rings;
        for (const auto& p : kProfileInches) {
            rings.push_back({p[0] * kInch, 0.5f * p[1] * kInch});
        }
        return rings;
    }();
    return outline;
}

float pinRadiusAt(float height) {
    const std::vector<PinRing>& rings = pinOutline();
    if (height < 0.0f || height > rings.back().height) {
        return 0.0f;
    }
    for (size_t i = 1; i < rings.size(); ++i) {
        if (height <= rings[i].height) {
            const PinRing& a = rings[i - 1];
            const PinRing& b = rings[i];
            const float t = (height - a.height) / (b.height - a.height);
            return a.radius + (b.radius - a.radius) * t;
        }
    }
    return 0.0f;
}

PinMassProperties pinMassProperties(float mass) {
    // Thin discs of the outline, summed in double precision.
    constexpr int kSlices = 4000;
    const double h = pinOutline().back().height;
    const double dy = h / kSlices;
    double volume = 0.0, moment = 0.0, axial = 0.0, aboutBase = 0.0;
    for (int i = 0; i < kSlices; ++i) {
        const double y = (i + 0.5) * dy;
        const double r = pinRadiusAt(static_cast<float>(y));
        const double v = math::kPi * r * r * dy;
        volume += v;
        moment += v * y;
        axial += 0.5 * v * r * r;
        aboutBase += v * (0.25 * r * r + y * y);
    }
    const double density = mass / volume;
    const double cy = moment / volume;
    PinMassProperties out;
    out.mass = mass;
    out.centerOfMassHeight = static_cast<float>(cy);
    const auto transverse = static_cast<float>(density * aboutBase - mass * cy * cy);
    out.inertia = Vector3(transverse, static_cast<float>(density * axial), transverse);
    return out;
}

namespace {

// The outline's rings of each section, set in by the margin: the ends along the axis, the sides
// radially (a radius that would go below 0 is a point on the axis). (height, radius) each.
std::vector<std::vector<Vector2>> sectionRings(float margin) {
    const std::vector<PinRing>& rings = pinOutline();
    const float top = rings.back().height;
    std::vector<std::vector<Vector2>> sections;
    for (size_t s = 0; s + 1 < std::size(kSectionInches); ++s) {
        const float from = kSectionInches[s] * kInch;
        const float to = kSectionInches[s + 1] * kInch;
        std::vector<Vector2>& section = sections.emplace_back();
        for (const PinRing& ring : rings) {
            if (ring.height >= from - 1e-6f && ring.height <= to + 1e-6f) {
                section.emplace_back(std::clamp(ring.height, margin, top - margin),
                                     std::max(ring.radius - margin, 0.0f));
            }
        }
    }
    return sections;
}

}  // namespace

std::vector<ShapePart> pinHullParts(float margin, int segments) {
    std::vector<ShapePart> parts;
    for (const std::vector<Vector2>& section : sectionRings(margin)) {
        ShapePart part;
        part.kind = ShapePart::Kind::ConvexHull;
        part.margin = margin;
        for (const Vector2& ring : section) {
            if (ring.y <= 0.0f) {
                part.points.emplace_back(0.0f, ring.x, 0.0f);
                continue;
            }
            for (int k = 0; k < segments; ++k) {
                const float a =
                    2.0f * math::kPi * static_cast<float>(k) / static_cast<float>(segments);
                part.points.emplace_back(ring.y * std::cos(a), ring.x, ring.y * std::sin(a));
            }
        }
        parts.push_back(std::move(part));
    }
    return parts;
}

std::vector<ShapePart> pinLatheParts(float margin) {
    std::vector<ShapePart> parts;
    for (std::vector<Vector2>& section : sectionRings(margin)) {
        ShapePart part;
        part.kind = ShapePart::Kind::Lathe;
        part.margin = margin;
        part.rings = std::move(section);
        parts.push_back(std::move(part));
    }
    return parts;
}

std::shared_ptr<Mesh> pinMesh(int segments, int ringStep) {
    // The outline's rings (every `ringStep`-th, with the base and the crown) plus the stripes'
    // edges, so each band is one colour.
    std::vector<float> heights;
    const std::vector<PinRing>& rings = pinOutline();
    const size_t step = static_cast<size_t>(std::max(ringStep, 1));
    for (size_t i = 0; i < rings.size(); ++i) {
        if (i % step == 0 || i + 1 == rings.size()) {
            heights.push_back(rings[i].height);
        }
    }
    for (const auto& stripe : kStripeInches) {
        heights.push_back(stripe[0] * kInch);
        heights.push_back(stripe[1] * kInch);
    }
    std::sort(heights.begin(), heights.end());
    heights.erase(std::unique(heights.begin(), heights.end(),
                              [](float a, float b) { return std::abs(a - b) < 1e-5f; }),
                  heights.end());
    std::vector<Vector2> outline;
    std::vector<int> bands;
    for (size_t i = 0; i < heights.size(); ++i) {
        // The crown closes at a point; the other rings take the outline's radius there.
        const float r = i + 1 == heights.size() ? 0.0f : pinRadiusAt(heights[i]);
        outline.emplace_back(heights[i], r);
        if (i + 1 < heights.size()) {
            const float mid = 0.5f * (heights[i] + heights[i + 1]) / kInch;
            bool red = false;
            for (const auto& stripe : kStripeInches) {
                red = red || (mid > stripe[0] && mid < stripe[1]);
            }
            bands.push_back(red ? 1 : 0);
        }
    }
    return latheMesh("pin", outline, segments, bands);
}

}  // namespace tenpin::scene
