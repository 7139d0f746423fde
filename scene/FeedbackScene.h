#pragma once
// The pace and feedback additions' objects in the game scene: the director beside the game
// controller, the banner over the lane, the readout line and the matched game's totals under
// the sheet, the fast-forward hint, the REPLAY button and the replay's camera, stand-ins and
// tag, and the hand on the help card. Built after the game controller (the director must run
// after it on each step).
namespace tenpin {

class Scene;

namespace feedback {
class PaceDirector;
}

namespace scene {

struct GameSceneObjects;

struct FeedbackValues {
    // The replay camera: low beside the pin deck, off the lane's right edge, looking across
    // the deck toward the pins from a little in front of them.
    static constexpr float replayCamX = -0.12f;
    static constexpr float replayCamY = 0.42f;
    static constexpr float replayCamZ = 9.5f;
    static constexpr float replayLookX = -1.0f;
    static constexpr float replayLookY = 0.3f;
    static constexpr float replayLookZ = 11.55f;
    static constexpr float replayFieldOfView = 42.0f;
    // Each stand-in is drawn twice: in full detail on `replayViewLayer`, which only the replay
    // camera draws, and coarser on `replayCopyLayer`, which the lane's reflection and the
    // reflection probe draw and the replay camera leaves out, and which alone casts the
    // stand-in's shadow. The glossy lane smears what it reflects and the shadow map's texels are
    // about a centimetre across: there the coarse pin shows as the full one does, for a fifth of
    // the triangles, and the pins flying across the deck redraw their part of the shadow map on
    // every frame of the replay.
    static constexpr int replayViewLayer = 2;
    static constexpr int replayCopyLayer = 3;
    static constexpr int replayBallRings = 12;  // the coarse ball's (the game's has 24 by 48)
    static constexpr int replayBallSegments = 24;
};

// Borrowed: the scene owns them.
feedback::PaceDirector* buildFeedback(Scene& scene, GameSceneObjects& game);

}  // namespace scene
}  // namespace tenpin
