#pragma once
// The pace and feedback of the throw cycle, beside the game controller, which it only reads:
// it records each throw (the replay's poses, the readout's figures), and when the pins are
// counted shows the celebration (a banner with its sound, the mark on the masking unit's screen)
// and the readout; from the end of a throw until the ball is back it offers the fast-forward (a
// press that is not on a button runs game time at four times, as does the stored FAST
// PINSETTER switch) and the REPLAY button; in a matched game it keeps both players' totals in
// view. It must be created after the game controller, so that on each physics step it runs
// after it.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "feedback/MarkRule.h"
#include "feedback/ShotReadout.h"
#include "feedback/ThrowRecording.h"
#include "platform/core/Component.h"

namespace tenpin {

class AudioClip;
class AudioSource;
class GameObject;
class PlayControl;
class ScreenAnimation;
class Text;
class Texture;
class Transform;
class UICore;

namespace feedback {

class Banner;
class ReplayPlayer;

class PaceDirector : public Component {
  public:
    static constexpr float kFastTimeScale = 4.0f;
    static constexpr float kScreenMarkSeconds = 4.0f;
    // The fast pace ends this close to the camera's home (metres), a few frames before the ball
    // is ready at the game's own pace: the cycle then ends on the same frame as without the
    // fast-forward, so the next throw's frames meet the same physics steps (a frame at four
    // times the pace would overshoot the cycle's end by up to three frames' worth of time).
    static constexpr float kSlowDownDistance = 0.3f;

    // Borrowed, set by the scene; any may be missing (that piece is left out).
    PlayControl* control = nullptr;
    UICore* menu = nullptr;            // its quit dialog holds the game's time
    std::vector<Transform*> recorded;  // the ball, then the ten pins
    Banner* banner = nullptr;
    Text* readout = nullptr;             // the line under the sheet
    GameObject* readoutPanel = nullptr;  // what shows it (the line's plate)
    Text* totals = nullptr;              // "You 87 · Player 2 102" in a matched game
    GameObject* fastHint = nullptr;      // "▶▶" while a press can speed the cycle up
    GameObject* replayButton = nullptr;  // shown during the cycle once a throw is recorded
    ReplayPlayer* replay = nullptr;
    ScreenAnimation* screen = nullptr;  // the masking unit's slides
    AudioSource* audio = nullptr;
    std::map<Mark, std::shared_ptr<AudioClip>> sounds;
    std::map<std::string, std::shared_ptr<Texture>> screenMarks;  // by screenMarkName()
    bool miles = false;                                           // the readout's units

    void fixedUpdate() override;
    void update() override;

    // The REPLAY button: the last recorded throw again.
    void playReplay();

    // From the end of a throw (the ball's run over) until the ball is back on the approach.
    bool inMachineCycle() const;
    // The cycle runs at the fast pace now.
    bool fastForwarding() const { return applied_ != 1.0f; }

    // For tools and tests.
    int bannersShown() const { return bannersShown_; }
    const Celebration& lastCelebration() const { return last_; }
    const ShotFigures& lastFigures() const { return meter_.figures(); }
    const ThrowRecording& recording() const { return recording_; }
    // The masking unit's picture for a celebration: "strike", "double", "turkey", "bagger_4" ..
    // "bagger_12" (longer runs show 12), "spare", "split", "gutter".
    static std::string screenMarkName(const Celebration& c);

  private:
    bool nearlyBack() const;
    void beginThrow();
    void throwCounted();
    void celebrate(const Celebration& c);
    void paceStep();
    void showTotals();

    bool wasRolling_ = false;
    bool recordingOn_ = false;
    bool replayReady_ = false;
    bool fastLatched_ = false;
    float applied_ = 1.0f;  // the time scale this director last set
    std::string thrower_;
    size_t slotsBefore_ = 0;
    int bannersShown_ = 0;
    Celebration last_;
    ShotMeter meter_;
    ThrowRecording recording_;
};

}  // namespace feedback
}  // namespace tenpin
