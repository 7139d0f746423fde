#pragma once
// The look of the lane: the materials of the lane's objects (wood, steel, the pins' white and
// red, the ball's texture), the glossy lane surface with its mirror and the probe that follows
// the camera's mirror image, the markings (arrows, dots, pin spots), the capping, the
// neighbouring lanes, the masking unit, the room and its lights. Drawn only: nothing here has a
// collider or a game component, and no object the game looks up is renamed or moved.
namespace tenpin {

class Scene;

namespace scene {

struct LaneObjects;

// Adds the look to a lane that buildLane has just built into `scene`.
void decorateLane(Scene& scene, const LaneObjects& lane);

// What decorateLane puts in the scene that others read.
struct LaneDecorValues {
    // The lane surface's mirror leaves out what lies below the surface lifted by this much:
    // enough to keep the surface's own markings out of its reflection, little enough that the
    // ball and the pins keep their feet in it.
    static constexpr float mirrorClipOffset = 0.003f;
    // Centre to centre of two neighbouring lanes, metres.
    static constexpr float lanePitch = 1.709f;
    // Neighbouring lanes drawn on either side, on their own renderer layer: our lane's mirror
    // leaves them out (they stand beside it, so it could only show them at its very edges).
    // Enough that the room's side walls stay out of the menu camera's view when its sway turns
    // it 20 degrees to either side (a portrait view is about 36 degrees across). The nearest
    // ones, which the game's view shows, are in one set of meshes; the pins of all but the
    // lanes next to ours are coarser.
    static constexpr int neighbours = 9;
    static constexpr int nearNeighbours = 3;
    static constexpr int neighbourLayer = 1;
    // Metres from the camera within which our lane's pins are drawn in full detail; beyond it
    // they take the neighbouring lanes' coarse pin.
    static constexpr float pinDetailRange = 10.0f;
    // How far the fill lights reach, metres. They and the pins' light stand on our lane's
    // centre line, so nothing farther than this to either side of it is lit by a point light:
    // faces there need no grid of vertices.
    static constexpr float fillRange = 7.0f;
    // The masking unit's screen above our lane's pins ("MaskingUnit", its material of this
    // name): its size and lower edge in metres, its slides, the seconds each is shown and the
    // share of the way to black (or back to white) its fades go per physics step (about 0.7 s
    // each way).
    static constexpr const char* screenMaterialName = "MaskingScreen";
    static constexpr float screenWidth = 1.5f;
    static constexpr float screenHeight = 0.63f;
    static constexpr float screenBottom = 1.06f;
    static constexpr const char* screenSlides[] = {
        "Textures/Screen/slide_tenpin", "Textures/Screen/slide_rack", "Textures/Screen/slide_ball",
        "Textures/Screen/slide_lane7"};
    static constexpr float screenSlideSeconds = 8.0f;
    static constexpr float screenFadeFactor = 0.12f;
};

}  // namespace scene
}  // namespace tenpin
