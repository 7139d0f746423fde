#pragma once
// Process-wide statics shared by the game's components: the connectivity probe of a matched
// game's search with its result, the loaders of sounds and textures by resource path, and the
// value record of one throw. No instance is made; everything runs on the main thread.
#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "platform/core/Routine.h"

namespace tenpin {

class AudioClip;
class AudioSource;
class Component;
class Texture;

class GameUtils {
  public:
    // Aim side, hook side and curve angle of one throw.
    struct ShootParam {
        int shootingDirection = 0;  // 0 straight up the screen, 1 left of the ball, 2 right
        int angularDirection = 0;   // hook side: 1 toward smaller lane x, 2 toward larger x
        float angularAngle = 0.0f;  // curve angle, degrees; only a value above 0 hooks
        Vector3 curveTopPos{0.0f};
        Vector3 relativeTouchedPoint{0.0f};
    };

    // --- Connectivity probe --------------------------------------------------------------
    // Seconds one probe may take before it counts as offline; 15 (tests shorten it).
    static constexpr double kProbeTimeoutSeconds = 15.0;
    static double probeTimeoutSeconds;

    // Result of the last probe: 1 online, 0 offline or no result.
    static int netState;
    // 0 idle (or the result already taken), 1 a probe in flight, 2 finished with its result in
    // netState. The reader of a result sets it back to 0.
    static int isLinkingNet;
    // Where the next probe goes; rewritten from the system language at the start of each one.
    static std::string testURL;

    // The probe, a routine to start on the caller's component: isLinkingNet becomes 1 at once;
    // one GET of testURL (time-out probeTimeoutSeconds) follows without blocking a frame, and
    // on its completion netState = 1 exactly when it has no error text and answered 200, and
    // isLinkingNet = 2. A probe abandoned meanwhile (abandonNetProbe) ends without touching
    // either, and so does one whose component is disabled or destroyed (isLinkingNet stays 1).
    static Routine getNetState();
    // Starts getNetState on `owner`; the handle stops it like any routine.
    static RoutineHandle startNetProbe(Component& owner);
    // For the caller leaving the screen that waits for a probe: every probe started so far is
    // abandoned (its request dropped at the next frame, its result never written), and the
    // probe state goes back to no result: netState = 0, isLinkingNet = 0.
    static void abandonNetProbe();
    // True when the system language's name is "Chinese", "ChineseSimplified" or
    // "ChineseTraditional"; sets testURL to the matching probe address from the settings.
    static bool isChineseVersion();

    // --- Loaders -------------------------------------------------------------------------
    // Loads the clip at resource `fileName` and plays it on `player` (put on it as its clip).
    // Nothing happens without a player or when the clip does not exist.
    static void playSound(AudioSource* player, const std::string& fileName);
    // The clip at resource `fileName` ("Audio/Music/Main"), or nullptr (logged) when missing.
    static std::shared_ptr<AudioClip> loadMusicFileToVarClip(const std::string& fileName);
    // The texture at resource `texturePath` (".png", then ".jpg"), sized from its file, or
    // nullptr (logged) when missing or unreadable.
    static std::shared_ptr<Texture> loadTexture(const std::string& texturePath);

  private:
    // Probes are numbered from 1 as they start; those numbered up to probesAbandoned_ have
    // been abandoned.
    static unsigned long long probesStarted_;
    static unsigned long long probesAbandoned_;
};

}  // namespace tenpin
