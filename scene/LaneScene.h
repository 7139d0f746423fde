#pragma once
// The game scene's physical content: approach, lane, gutters, pin deck and pit, the ten pins and
// their spot markers, the pinsetter, the sweeper bar, the ball, the camera and the user
// interface root. No game component is attached here; the game scene adds them.
//
// World frame = lane frame: x to the bowler's right, y up, z down the lane, metres. The lane
// surface's top is y = 0.12 between x -1.49 and -0.35 (centre line -0.92), from the foul line at
// z -6.9 to the end of the pin deck at z 12.25; the pit lies beyond.
#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/PhysicMaterial.h"

namespace tenpin {

class GameObject;
class Scene;

namespace scene {

// The objects the game finds or is given. Borrowed: the scene owns them. Every one stands at
// the root (world = local) except the pins, the markers and the machinery's bodies.
struct LaneObjects {
    // "BowlingBall": sphere 0.108 m (its collider 0.1075 m), 6.4 kg, drag 0.06/s, swept
    // collision, height locked, at its start spot; carries a sound source and a renderer.
    GameObject* ball = nullptr;
    // "Camera", tag "MainCamera": the camera and the music's sound source, at the game pose.
    GameObject* camera = nullptr;
    // "Pins" and "PinsPos": the pins' and the spot markers' frames, both at (-0.92, 0.0305, 0)
    // with no rotation; pins "column_1" .. "column_10" (tag "main column") and markers
    // "pin_1" .. "pin_10" stand at the same local poses.
    GameObject* pinsParent = nullptr;
    std::vector<GameObject*> pins;
    GameObject* pinsPos = nullptr;
    // "BallReseter", the pinsetter: mounted pitched -90 degrees about x, so its own forward
    // axis points up; a move along its own -z lowers its local height, which starts at -0.35.
    // Its deck ("PinsetterDeck", a kinematic plate) hangs level 1.45 m above that point.
    GameObject* ballReseter = nullptr;
    // "BallCleaner", the sweeper: a pivot raised 90 degrees about x at home; the bar
    // ("CleanerBar", tag "cleaner collider", kinematic) hangs from it and comes down across the
    // deck in front of the head pin when the pivot turns back to no rotation.
    GameObject* ballCleaner = nullptr;
    GameObject* floorGround = nullptr;   // "floorGround": the pit's floor, 0.22 m below the deck
    GameObject* screen = nullptr;        // "screen": the curtain hanging in the pit
    GameObject* splitRefixed = nullptr;  // "bowling split refixed_body": the kickbacks
    GameObject* backWall = nullptr;      // "BackWall", behind the pit
    // "UICanvas", the drawn interface root (a Canvas with an EventSystem), with the inactive
    // children "HelpInfo" and "WaitingReadyInfo".
    GameObject* uiCanvas = nullptr;
};

namespace detail {

// The pinsetter's descent as the game runs it: from its rest height, one step of `step` at a
// time while it is above `bottom`, in single precision. Returns the number of steps.
constexpr int descentSteps(float top, float bottom, float step) {
    float y = top;
    int n = 0;
    while (y > bottom) {
        y -= step;
        ++n;
    }
    return n;
}

// A height lowered by `steps` steps of `step`, in single precision.
constexpr float lowered(float y, int steps, float step) {
    for (int i = 0; i < steps; ++i) {
        y -= step;
    }
    return y;
}

}  // namespace detail

struct LaneValues {
    // Swipe limits, degrees: the screen angle from the ball to the aim point, counter-clockwise
    // from the screen's rightward axis (90 is straight up). 35 degrees either side of vertical
    // aims about 12 degrees off the lane's axis with this camera, inside the launch's limit of
    // some 23 degrees.
    static constexpr float maxShootDirectionAngle = 125.0f;
    static constexpr float minShootDirectionAngle = 55.0f;

    // The camera's home (game) pose, no rotation: 1.8 m behind the ball and 0.72 m above it,
    // so the press's 3 m cast reaches the ball; the ball sits low on a portrait screen with the
    // arrows and the pins above it.
    static constexpr Vector3 cameraHome{-0.915f, 0.95f, -8.4f};
    static constexpr float cameraFieldOfView = 60.0f;  // vertical, degrees
    // Where the camera goes to watch the pins fall: 2.5 m before the head pin, low enough to
    // look under the raised sweeper.
    static constexpr Vector3 endCamSportPos{-0.92f, 0.7f, 8.8f};

    // The ball.
    static constexpr Vector3 ballStart{-0.915f, 0.2280002f, -6.58f};
    static constexpr float ballRadius = 0.108f;
    // The ball's collider is half a millimetre smaller than the ball that is drawn: with its
    // height locked at the start spot's 0.2280002 the full-size sphere grazed the lane, and
    // the rounding of that contact slowed and steered it by a different amount at every x
    // (a throw moved 2 mm sideways met the pins up to 1.5 cm apart). Clear of the surface, the
    // ball's path is the same wherever it starts, and its speed is lost to `ballDrag` alone.
    static constexpr float ballColliderRadius = 0.1075f;
    static constexpr float ballMass = 6.4f;
    // Per second: about 11% of the release speed is lost by the time the ball meets the pins,
    // as a real ball loses 10 to 20% on the lane.
    static constexpr float ballDrag = 0.05f;

    // The lane.
    static constexpr float surfaceTop = 0.12f;
    static constexpr float surfaceLeftX = -1.49f;
    static constexpr float surfaceRightX = -0.35f;
    static constexpr float centreX = -0.92f;
    static constexpr float approachStartZ = -9.4f;
    static constexpr float foulLineZ = -6.9f;
    static constexpr float deckStartZ = 10.95f;  // where the pin deck begins (the kickbacks)
    static constexpr float deckEndZ = 12.25f;
    // Inner faces of the gutters' outer walls: a height-locked ball rolls against them with its
    // centre at about x -1.5525 and -0.2785, clear of pins 7 and 10 (by 7 and 16 mm). The left
    // nudge window ends 2.1 cm short of the wall, where a ball would meet pin 7: a gutter ball
    // must stay against the wall (each wall is a body of its own, see buildGutter).
    static constexpr float leftGutterWallX = -1.66f;
    static constexpr float rightGutterWallX = -0.171f;
    static constexpr float pitFloorTop = -0.10f;
    static constexpr float pitFloorStartZ = 12.6f;  // "floorGround" begins past the lane's end
    // The lane's body reaches deep, so a pin pressed into it is pushed back out of the top.
    static constexpr float laneBottom = -0.6f;
    static constexpr float screenZ = 12.86f;    // the curtain's front face
    static constexpr float backWallZ = 13.35f;  // the back wall's front face

    // The sweeper's end depth (its `cleanZ`): 0.35 m past the deck's end, short of the
    // curtain, so the bar pushes the fallen pins over the edge into the pit at under 2 m/s.
    // A bar sent on toward the default 21 would reach 10 m/s and crush pins against the
    // curtain and the back wall, which it passes through.
    static constexpr float cleanZ = 12.6f;

    // The pins: regulation spacing; rows of 1, 2, 3 and 4 from the bowler.
    static constexpr float pinSpacing = 0.3048f;
    static constexpr float headPinZ = 11.302f;

    // The pinsetter: rest (top) and bottom local heights and the travel of one step (speed 1
    // over a 0.02 s physics step). A rack is placed at local height 0.6495 above the deck and
    // carried down with the pinsetter, so a standing pin's local height is where it lands.
    static constexpr float pinsetterTop = -0.35f;
    static constexpr float pinsetterBottom = -0.9f;
    static constexpr float pinsetterStep = 0.02f;
    static constexpr int pinsetterSteps =
        detail::descentSteps(pinsetterTop, pinsetterBottom, pinsetterStep);  // 28
    static constexpr float rackHeight = 0.6495f;
    static constexpr float pinStandY =
        detail::lowered(rackHeight, pinsetterSteps, pinsetterStep);  // 0.0895
    // The pins' and the markers' frame: x on the centre line, z 0, and the height that puts a
    // standing pin's base (its origin) on the deck's top.
    static constexpr float pinParentY = surfaceTop - pinStandY;  // 0.0305
};

// Surfaces. Bullet combines two touching bodies' values by product, so each value here is one
// side's share; the pairs that matter are noted.
struct LaneMaterials {
    // Ball on pin: friction 0.3, restitution 0.48.
    static constexpr PhysicMaterial ball{0.5f, 0.8f, 0.0f, 0.0f};
    // Pin on pin: friction 0.36, restitution 0.36. The pins' rolling and spinning shares only
    // meet the pit's floor (below); against each other they come to under 0.001. The smooth
    // pins need this grip to carry one another through the rack as real ones do; livelier
    // pins (0.56 against each other) carried a pocket hit from 3 cm high or light, where real
    // pins leave the 10, the 4-7 or a split.
    static constexpr PhysicMaterial pin{0.6f, 0.6f, 0.03f, 0.03f};
    // The lane with its pin deck, one surface: pin on deck friction 0.3, restitution 0.18, and
    // no rolling resistance, which would also hold a pin upright. The height-locked ball's
    // collider clears it (LaneValues::ballColliderRadius), so the surface never slows it.
    static constexpr PhysicMaterial lane{0.5f, 0.3f, 0.0f, 0.0f};
    // Gutters: dead, so a ball that reaches the outer wall stays against it.
    static constexpr PhysicMaterial gutter{0.3f, 0.0f, 0.0f, 0.0f};
    // Kickbacks: pins rebound into the deck.
    static constexpr PhysicMaterial kickback{0.4f, 0.5f, 0.0f, 0.0f};
    // The pit's floor stops rolling pins (pin on floor: rolling and spinning 0.03); the curtain
    // and the back wall soak up what reaches them.
    static constexpr PhysicMaterial pit{0.6f, 0.1f, 1.0f, 1.0f};
    static constexpr PhysicMaterial curtain{0.5f, 0.05f, 0.0f, 0.0f};
    // The machinery: pinsetter deck and sweeper bar.
    static constexpr PhysicMaterial machine{0.3f, 0.1f, 0.0f, 0.0f};
};

// Each pin's standing place in the pins' frame, pins 1 to 10: 1 at the front, 2 (left) and 3,
// then 4 5 6, then 7 8 9 10, left to right as the bowler sees them.
std::vector<Vector3> pinSpots();

// Builds the lane's objects into `scene`. The pins stand on their spots at rest; the ball lies
// at its start spot with its height locked; the pinsetter and the sweeper are at home.
LaneObjects buildLane(Scene& scene);

}  // namespace scene
}  // namespace tenpin
