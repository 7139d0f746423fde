#include "scene/FeedbackScene.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "feedback/Banner.h"
#include "feedback/PaceDirector.h"
#include "feedback/ReplayPlayer.h"
#include "game/PlayControl.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ReflectionProbe.h"
#include "platform/render/Texture.h"
#include "platform/services/Localization.h"
#include "platform/ui/Alignment.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "presentation/MirrorScript.h"
#include "presentation/ScreenAnimation.h"
#include "presentation/SwipeHint.h"
#include "scene/GameScene.h"
#include "scene/LaneScene.h"
#include "scene/SceneMeshes.h"
#include "scene/SceneSound.h"
#include "scene/UiLabel.h"

namespace tenpin::scene {

namespace {

using feedback::Mark;
using Align = HorizontalAlignment;

constexpr Vector2 kCentre{0.5f, 0.5f};
constexpr Vector2 kTopLeft{0.0f, 1.0f};
constexpr Vector4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Vector4 kGold{1.0f, 0.82f, 0.2f, 1.0f};
constexpr Vector4 kPlate{0.04f, 0.07f, 0.16f, 0.72f};
constexpr Vector4 kReadout{0.85f, 0.9f, 1.0f, 1.0f};

// A rect in `parent`'s scene (the interface root is kept across scene loads, so its objects
// live in the scene that keeps it): `position` from the anchor, which is also the pivot.
GameObject& rect(Scene& /*scene*/, const std::string& name, GameObject& parent, Vector2 anchor,
                 Vector2 position, Vector2 size) {
    GameObject& obj = parent.scene().createObject(name, &parent.transform());
    // The anchor is passed twice, as anchor and as pivot, so a kTopLeft rect at {280, -318} has
    // its own top-left corner 280 right of and 318 below its parent's.
    obj.addComponent<RectTransform>()->place(anchor, anchor, position, size);
    return obj;
}

// Callers that want fully rounded ends pass half the rect's height as the radius, such as 55 for a
// plate 110 high.
Image& image(GameObject& obj, const Vector4& color, float radius) {
    auto* i = obj.addComponent<Image>();
    i->setColor(color);
    i->setCornerRadius(radius);
    return *i;
}

// The banner: a plate across the lane between the ball and the pins, the text over it.
feedback::Banner& buildBanner(Scene& scene, GameObject& root) {
    GameObject& obj = rect(scene, "Banner", root, kCentre, {0, -420}, {1000, 260});
    auto* group = obj.addComponent<CanvasGroup>();
    group->setInteractable(false);
    // The plate is created before the text so that the text is drawn over it. It is 230 high, so a
    // radius of 115 makes its ends half circles.
    image(rect(scene, "plate", obj, kCentre, {0, 0}, {1000, 230}), kPlate, 115.0f);
    GameObject& text = rect(scene, "Text", obj, kCentre, {0, 0}, {980, 260});
    // Added before the label is made, because the label takes its font size from the component.
    auto* banner = obj.addComponent<feedback::Banner>();
    banner->label = &label(text, "", banner->fontSize, kGold);
    banner->group = group;
    obj.setActive(false);
    return *banner;
}

// A stand-in for `live`, drawn only while a replay plays: its mesh and materials as the replay
// camera sees them, and `coarse` (the mesh itself when null) for the reflections and the
// shadow (FeedbackValues::replayCopyLayer).
GameObject& standIn(Scene& scene, const std::string& name, GameObject& parent, GameObject& live,
                    std::shared_ptr<Mesh> coarse) {
    using V = FeedbackValues;
    GameObject& obj = scene.createObject(name, &parent.transform());
    auto* seen = obj.addComponent<MeshRenderer>();
    auto* copy = obj.addComponent<MeshRenderer>();
    if (const auto* source = live.getComponent<MeshRenderer>()) {
        seen->setMesh(source->mesh());
        seen->setMaterials(source->materials());
        seen->distantMesh = source->distantMesh;
        seen->distantFrom = source->distantFrom;
        // The copy casts the shadow for both; casting here as well would draw the same shadow
        // twice.
        seen->castShadows = false;
        seen->receiveShadows = source->receiveShadows;
        copy->setMesh(coarse ? std::move(coarse) : source->mesh());
        copy->setMaterials(source->materials());
        copy->castShadows = source->castShadows;
        copy->receiveShadows = source->receiveShadows;
    }
    // Set outside the condition, so the two renderers are on their own layers even when there was
    // nothing to copy.
    seen->layer = V::replayViewLayer;
    copy->layer = V::replayCopyLayer;
    obj.transform().setPosition(live.transform().position());
    obj.transform().setRotation(live.transform().rotation());
    obj.setActive(false);
    return obj;
}

// The lane's reflection and the probe leave out the stand-ins' full-detail renderers (they show
// the coarse copies instead).
void reflectCoarseStandIns(Scene& scene) {
    // With the view layer at 2 this is the bit 4; clearing it with &= ~ leaves the other layers of
    // each mask as they were.
    constexpr std::uint32_t kSeen = 1u << FeedbackValues::replayViewLayer;
    // Walks the objects the scene holds at this moment, so a mirror or probe added later must
    // clear the bit for itself.
    for (const auto& obj : scene.objects()) {
        for (MirrorScript* mirror : obj->getComponents<MirrorScript>()) {
            mirror->ReflectLayers &= ~kSeen;
        }
        for (ReflectionProbe* probe : obj->getComponents<ReflectionProbe>()) {
            probe->cullingMask &= ~kSeen;
        }
    }
}

// Collects the renderers of an object and, by recursion, of its whole subtree into the replay's
// list. Null is accepted and adds nothing, so optional objects can be passed unchecked. The list
// borrows the renderers.
void hideWhileReplaying(GameObject* obj, feedback::ReplayPlayer& replay) {
    if (obj == nullptr) {
        return;
    }
    for (MeshRenderer* r : obj->getComponents<MeshRenderer>()) {
        replay.hidden.push_back(r);
    }
    for (Transform* child : obj->transform().children()) {
        hideWhileReplaying(&child->gameObject(), replay);
    }
}

Camera& buildReplayCamera(Scene& scene, const Camera& gameCamera) {
    using V = FeedbackValues;
    GameObject& obj = scene.createObject("ReplayCamera");
    obj.setTag("MainCamera");
    const Vector3 from{V::replayCamX, V::replayCamY, V::replayCamZ};
    const Vector3 d = Vector3{V::replayLookX, V::replayLookY, V::replayLookZ} - from;
    // Turns the look direction into angles in degrees. With the values in FeedbackValues d is
    // (-0.88, -0.12, 2.05), which gives a yaw of about -23.2.
    const float yaw = std::atan2(d.x, d.z) * 57.29578f;
    // Negated because a positive pitch looks down: d.y is -0.12 over a horizontal distance of
    // about 2.23, so the pitch is about 3.1 degrees.
    const float pitch = -std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * 57.29578f;
    obj.transform().setPosition(from);
    obj.transform().setEulerAngles({pitch, yaw, 0.0f});
    auto* cam = obj.addComponent<Camera>();
    cam->fieldOfView = V::replayFieldOfView;
    cam->nearClipPlane = 0.05f;
    // The far plane and background come from the game camera, so the two views agree when the
    // picture changes over.
    cam->farClipPlane = gameCamera.farClipPlane;
    cam->backgroundColor = gameCamera.backgroundColor;
    // The view layer (bit 4) is added first and the copy layer (bit 8) removed last, so the coarse
    // copies stay out even if the game camera draws all layers: low bits 1111 become 0111.
    cam->cullingMask =
        (gameCamera.cullingMask | (1u << V::replayViewLayer)) & ~(1u << V::replayCopyLayer);
    // Starts disabled, so the game camera keeps the picture until a replay takes over.
    cam->setEnabled(false);
    return *cam;
}

feedback::ReplayPlayer& buildReplay(Scene& scene, GameSceneObjects& game, GameObject& root,
                                    GameObject& host, feedback::PaceDirector& director) {
    const LaneObjects& lane = game.lane;
    auto* replay = host.addComponent<feedback::ReplayPlayer>();
    GameObject& standIns = scene.createObject("ReplayStandIns");
    // The ball takes index 0 in the three lists and the pins follow in lane order.
    replay->standIns.push_back(
        &standIn(scene, "ReplayBall", standIns, *lane.ball,
                 sphereMesh("ReplayBallCoarse", LaneValues::ballRadius,
                            FeedbackValues::replayBallRings, FeedbackValues::replayBallSegments)));
    replay->sources.push_back(lane.ball->getComponent<MeshRenderer>());
    director.recorded.push_back(&lane.ball->transform());
    for (GameObject* pin : lane.pins) {
        // A pin without a renderer, or one without a distant mesh, passes null here, and standIn
        // then falls back to the full mesh for the copy.
        const auto* live = pin->getComponent<MeshRenderer>();
        replay->standIns.push_back(&standIn(scene, "Replay" + pin->name(), standIns, *pin,
                                            live != nullptr ? live->distantMesh : nullptr));
        replay->sources.push_back(pin->getComponent<MeshRenderer>());
        director.recorded.push_back(&pin->transform());
    }
    hideWhileReplaying(lane.ball, *replay);
    for (GameObject* pin : lane.pins) {
        hideWhileReplaying(pin, *replay);
    }
    hideWhileReplaying(lane.ballReseter, *replay);
    hideWhileReplaying(lane.ballCleaner, *replay);
    reflectCoarseStandIns(scene);
    replay->gameCamera = lane.camera->getComponent<Camera>();
    // The game camera is dereferenced here, so the lane's camera object must already carry a
    // Camera.
    replay->replayCamera = &buildReplayCamera(scene, *replay->gameCamera);

    // The tag in the bottom-left corner while it plays (where the REPLAY button was), and how
    // to leave it.
    GameObject& overlay =
        rect(scene, "ReplayInfo", root, Vector2(0.0f, 0.0f), {40, 170}, {560, 150});
    image(overlay, kPlate, 30.0f);
    label(rect(scene, "Title", overlay, kTopLeft, {30, -10}, {500, 80}),
          Localization::translate("REPLAY"), 64, kGold, Align::Left);
    label(rect(scene, "Hint", overlay, kTopLeft, {30, -88}, {500, 50}),
          Localization::translate("TapToSkip"), 36, kWhite, Align::Left);
    overlay.setActive(false);
    replay->overlay = &overlay;
    return *replay;
}

void buildSheetLines(Scene& scene, GameSceneObjects& game, feedback::PaceDirector& director) {
    // Without a score panel the director's totals, readout and readoutPanel are left unassigned.
    GameObject* panel = game.ui.scorePanel;
    if (panel == nullptr) {
        return;
    }
    // Under the frames, right of the pin diagram: the matched game's totals, then the readout.
    GameObject& totals = rect(scene, "OtherTotal", *panel, kTopLeft, {280, -318}, {760, 60});
    director.totals = &label(totals, "", 42, kGold, Align::Right);
    totals.setActive(false);
    // Here the text is a child of the plate, so the director gets both: the text to write and the
    // plate to show or hide. The totals above need one pointer, as their text sits on the object
    // that is switched. Both hang from the score panel and move with it.
    GameObject& readout = rect(scene, "ShotReadout", *panel, kTopLeft, {40, -505}, {1000, 56});
    image(readout, kPlate, 28.0f);
    GameObject& line = rect(scene, "Text", readout, kCentre, {0, 0}, {980, 56});
    director.readout = &label(line, "", 34, kReadout);
    director.readoutPanel = &readout;
    readout.setActive(false);
}

// A part of the help card's hand: a white rounded shape with a dark rim.
void handPart(Scene& scene, GameObject& hand, const char* name, Vector2 at, Vector2 size) {
    constexpr Vector4 kRim{0.05f, 0.07f, 0.16f, 1.0f};
    // Half the shorter side gives a capsule. The finger, 52 by 135.2 after scaling, has a radius
    // of 26; its rim is 62 wide with a radius of 31, an even border of 5 pixels.
    const float radius = 0.5f * std::min(size.x, size.y);
    image(rect(scene, std::string(name) + "Rim", hand, kCentre, at, size + Vector2(10.0f)), kRim,
          radius + 5.0f);
}

// Uses the same radius rule as handPart, so the white shape follows the curve of its rim.
void handFill(Scene& scene, GameObject& hand, const char* name, Vector2 at, Vector2 size) {
    image(rect(scene, name, hand, kCentre, at, size), kWhite, 0.5f * std::min(size.x, size.y));
}

// The help card's hand: a finger on the ball waiting on the approach, which swipes up the lane
// to below the card, over and over. Drawn from rounded shapes (the interface draws no
// pictures); its rect's centre is the fingertip.
void buildHandHint(Scene& scene, GameObject& root) {
    // The card is looked up by name under the canvas root; when it is not there, no hand is built.
    Transform* help = root.transform().find("HelpInfo");
    if (help == nullptr) {
        return;
    }
    GameObject& hand = rect(scene, "Hand", help->gameObject(), kCentre, {0, -640}, {10, 10});
    struct Part {
        const char* name;
        Vector2 at, size;
    };
    // The index finger raised from a fist, the thumb along its side, the wrist below.
    const Part parts[] = {{"Finger", {0, -42}, {40, 104}},    {"Fist", {22, -118}, {104, 92}},
                          {"Thumb", {-26, -116}, {34, 70}},   {"Knuckle1", {58, -86}, {34, 40}},
                          {"Knuckle2", {62, -118}, {34, 40}}, {"Wrist", {30, -180}, {70, 60}}};
    // Applied to offsets and sizes alike, which keeps the parts joined. The finger's top edge
    // lands at 1.3 * (-42 + 52) = 13 pixels above the hand's centre.
    constexpr float kScale = 1.3f;
    // All rims are drawn before the first fill. The fills then cover the rims where parts overlap,
    // leaving one outline around the whole hand instead of a dark line around each part.
    for (const Part& p : parts) {
        handPart(scene, hand, p.name, p.at * kScale, p.size * kScale);
    }
    for (const Part& p : parts) {
        handFill(scene, hand, p.name, p.at * kScale, p.size * kScale);
    }
    auto* hint = hand.addComponent<SwipeHint>();
    hint->hand = hand.getComponent<RectTransform>();
    // One group on the parent covers all twelve shapes, so they can fade as a single picture.
    hint->group = hand.addComponent<CanvasGroup>();
    hint->group->setInteractable(false);
    // From the ball on the approach up the lane to just below the card.
    hint->from = {0, -640};
    // The card is centred at -20 and 630 high, so it ends at -335. With the hand's centre at -360
    // the finger's rim reaches -342, just short of it.
    hint->to = {0, -360};
}

}  // namespace

// Creates the host object, fills the director's references and returns it. The canvas root, ball
// and camera in `game` are used without a null check, so they must exist.
feedback::PaceDirector* buildFeedback(Scene& scene, GameSceneObjects& game) {
    GameObject& root = *game.lane.uiCanvas;
    GameObject& host = scene.createObject("PaceFeedback");
    auto* director = host.addComponent<feedback::PaceDirector>();
    director->control = game.control;
    director->menu = game.menu;
    director->miles = feedback::usesMiles();
    director->audio = host.addComponent<AudioSource>();
    // Each mark's clip is named after the mark, with the prefix "banner_", so a new mark needs an
    // entry here and a sound file of that name.
    for (Mark m : {Mark::Strike, Mark::Double, Mark::Turkey, Mark::Bagger, Mark::Spare, Mark::Split,
                   Mark::Gutter}) {
        const std::string name = std::string("banner_") + feedback::nameOf(m);
        director->sounds[m] = readiedClip(scene, "Audio/Sound/" + name, name);
    }
    // Bagger is absent from this list because it has a picture for each run length, loaded below.
    for (const char* name : {"strike", "double", "turkey", "spare", "split", "gutter"}) {
        director->screenMarks[name] =
            std::make_shared<Texture>(std::string("Textures/Screen/mark_") + name, 512, 216);
    }
    // Runs of two and three strikes are the double and the turkey above, so the numbered pictures
    // start at 4; they end at 12, the most strikes a game can hold. The keys are "bagger_4" to
    // "bagger_12".
    for (int run = 4; run <= 12; ++run) {
        const std::string name = "bagger_" + std::to_string(run);
        director->screenMarks[name] =
            std::make_shared<Texture>("Textures/Screen/mark_" + name, 512, 216);
    }
    // The screen is found by its object's name. The loop does not stop at a match, so with several
    // the last one counts; with none, the director's screen is left unassigned.
    for (const auto& obj : scene.objects()) {
        if (obj->name() == "MaskingUnit") {
            director->screen = obj->getComponent<ScreenAnimation>();
        }
    }

    buildSheetLines(scene, game, *director);
    director->banner = &buildBanner(scene, root);
    GameObject& hint = rect(scene, "FastForwardHint", root, kCentre, {400, -700}, {180, 110});
    image(hint, kPlate, 55.0f);
    label(rect(scene, "Text", hint, kCentre, {0, 0}, {180, 110}), "\xE2\x96\xB6\xE2\x96\xB6", 56,
          kWhite);
    hint.setActive(false);
    director->fastHint = &hint;

    // Shares a row with the fast-forward hint without touching it: the button spans -510 to -210
    // across, the hint 310 to 490.
    GameObject& replayBtn = rect(scene, "ReplayBtn", root, kCentre, {-360, -700}, {300, 110});
    image(replayBtn, Vector4(0.15f, 0.55f, 0.95f, 1.0f), 55.0f);
    label(rect(scene, "Text", replayBtn, kCentre, {0, 0}, {280, 110}),
          Localization::translate("REPLAY"), 50, kWhite);
    // The handler holds a bare pointer to the director, which must therefore exist for as long as
    // the button can be clicked.
    replayBtn.addComponent<Button>()->addClickHandler([director] { director->playReplay(); });
    replayBtn.setActive(false);
    director->replayButton = &replayBtn;

    // The player goes on the director's own host object. The director is passed along because the
    // build also fills its list of recorded transforms.
    director->replay = &buildReplay(scene, game, root, host, *director);
    buildHandHint(scene, root);
    return director;
}

}  // namespace tenpin::scene
