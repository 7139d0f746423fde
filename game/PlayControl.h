#pragma once
// The game controller on the ball object "BowlingBall". It owns the lane state of a game: the
// ball, the ten pins, the pinsetter and the sweeper, the camera, the score lists, the rival's
// level and the parameters of the current throw, and runs the throw cycle from its physics-step
// routine (fixedUpdate) and its frame routine (update).
//
// The scene owns every object, clip and texture the fields point at; the controller owns its
// lists and maps. playerInfo is shared with the menu controller, which fills it.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ray.h"
#include "platform/physics/Physics.h"
#include "rival/AIRivalLevel.h"
#include "services/GameUtils.h"

namespace tenpin {

class AudioClip;
class AudioSource;
class Camera;
class CleanerAnimation;
class GameObject;
class Rigidbody;
class Texture;
class Transform;

class PlayControl : public Component {
  public:
    using ClipList = std::vector<std::shared_ptr<AudioClip>>;

    // The ball's start on the approach, in lane coordinates.
    static constexpr Vector3 kBallStart{-0.915f, 0.2280002f, -6.58f};

    // ---- class-wide state -------------------------------------------------------------
    static bool isGameStarted;
    static bool isOverReseting;
    static bool isGiveupGame;
    static std::vector<std::string> playerInfo;
    static GameUtils::ShootParam shootParam;

    // ---- instance state, in declaration order -------------------------------------------
    ClipList shootStartAudio;
    ClipList ballRollAudio;
    ClipList ballHitStrikeAudio;
    ClipList ballHitInHalfAudio;
    ClipList ballHitLowAudio;
    std::vector<std::shared_ptr<Texture>> ballTexture;
    int curHitColumnNum = 0;
    Transform* UICanvas = nullptr;
    Camera* mainCam = nullptr;
    Vector3 mainCamStartPos{0.0f};
    float CamSportSpeed = 1.0f;
    Vector3 endCamSportPos{0.0f};
    Vector3 ballPos{0.0f};
    bool isBallSport = false;
    bool isFinishedHitBall = false;
    bool isAIShooting = false;
    std::vector<int> strikeCombo;
    AudioSource* ballAudioEffect = nullptr;
    std::vector<AIRivalLevel> AIRivalLevelList;
    int curAIRivalLevelIdx = 0;
    Vector3 AIShootStartPos{0.0f};
    Vector3 AIAimShootPos{0.0f};
    float AIShootForce = 0.0f;
    GameObject* ballReseter = nullptr;

  protected:
    std::vector<Vector2> touchedPoint;

  public:
    float curveAndStrightDiff = 0.03f;
    int maxCompareTouchPointCount = 10;
    float reseterStartupTime = 1.0f;
    float reseterStartupMaxTime = 5.0f;
    float reseterStartupTimer = 0.0f;
    float reseterWorkSpeed = 1.0f;
    int reseterWorkDirection = 0;
    bool isReseterFinishedWorking = true;
    int reseterWorkStep = 1;
    GameObject* ballCleaner = nullptr;
    bool isCleanerWorking = false;
    CleanerAnimation* cleanerAnimator = nullptr;
    bool isFinishedCheckBallColumn = false;
    std::vector<GameObject*> leftBallColumn;
    std::vector<int> leftBallColumnIdx;
    bool isResetingBall = false;
    bool isResetAllColumn = false;
    float resetCamTimer = 0.0f;
    float resetCamSpeed = 0.5f;
    bool isLeftRound = false;
    std::vector<GameObject*> ballColumn;
    GameObject* pinsPos = nullptr;
    Rigidbody* bodyRig = nullptr;
    GameObject* hitIndicator = nullptr;
    GameObject* ScorePanel = nullptr;
    int curPlayerIdx = 0;
    std::map<std::string, std::vector<int>> ScoreData;
    std::map<std::string, std::vector<int>> RoundScoreData;
    std::optional<std::map<std::string, int>> statistic;
    int curRoundNum = 1;
    int lastRoundNum = 1;
    int roundFirstNum = 0;
    int curRoundScore = 0;
    int curScoreRoundNum = 1;
    bool overScore = false;
    bool isGutterBall = false;
    bool isStartHitBall = false;
    bool playedBallHitAudioEffect = false;
    Vector3 shootDirection{0.0f};
    bool gotShootDirection = false;

  protected:
    float angularVelocity = 0.0f;

  public:
    float maxShootForce = 2350.0f;
    float minShootForce = 2000.0f;
    float shootForceUpAverageRatio = 10.0f;
    float angularRatio = 0.0f;
    float maxAngularRatio = 0.02f;
    float minAngularRatio = 0.01f;
    float maxCurveAngle = 40.0f;
    float minCurvature = 15.0f;
    float maxAngularVelocity = 30.0f;
    float increaseMutipleAngularVelocity = 1.01f;
    float baseCurveAccPosZ = 5.5f;
    float curveAccPosZ = 0.0f;
    float curveAccSpeed = 0.1f;
    float maxCurveAccSpeed = 0.09f;
    float minCurveAccSpeed = 0.005f;
    float minAiCurveShootAimPosZ = 11.572f;
    float maxAiCurveShootAimPosZ = 12.172f;
    Vector2 startTouchPos{0.0f};
    Vector3 endTouchPos{0.0f};
    Vector2 curPos{0.0f};
    Vector2 prePos{0.0f};
    float touchDirectionK = 0.0f;
    float sportDirectionK = 0.0f;
    float touchCurveK = 0.0f;
    Vector3 curBallPos{0.0f};
    Vector3 moveToPos{0.0f};
    Vector3 rotateToAngle{0.0f};
    Vector3 camStandPos{0.0f};
    RaycastHit hitInfo;
    RaycastHit hitInfo_pre;
    bool isStartControlBall = false;
    bool canMoveBall = false;
    bool canShootBall = false;
    float moveBallSpeed = 1.0f;
    Ray cameraRay;
    Ray cameraRay_pre;
    float recordTouchDirectionDistance = 1.2f;
    float forceTimer = 0.0f;
    float torgueTimer = 0.0f;
    float maxLeftMovePosX = -1.425f;
    float maxRightMovePosX = -0.392f;
    float minValidAimZ = -4.0f;
    float maxShootDirectionAngle = 0.0f;  // degrees; the scene sets it
    float minShootDirectionAngle = 0.0f;  // degrees; the scene sets it

    // The frame-rate step of the swipe's reading and of the curve push: each is worked out
    // once per this much game time, whatever the frame rate, as a 60 Hz loop does once per
    // frame. Seconds.
    static constexpr float kReadingTick = 1.0f / 60.0f;

    // A ball whose centre has passed the end of the pin deck has no lane under it: its height is
    // let go there and it drops into the pit, as it does on meeting the kickbacks or the curtain.
    // Without this a ball slowed by the lane and stopped by pins lying in the pit before it
    // reaches the curtain floats at the lane's height, sliding sideways over them.
    bool dropsPastDeckEnd = true;

    // ---- engine entries ---------------------------------------------------------------
    void start() override;
    void fixedUpdate() override;
    void update() override;
    void onCollisionEnter(const Collision& collision) override;

    // ---- operations ---------------------------------------------------------------------
    void initGame(const std::vector<std::string>& players);
    void clearGameParam();
    void caculateCurveAccParam(bool aiShooting, Vector2 AIAimPos);
    static bool floatCompare(float a, float b);

    // Plans and starts the next throw as the rival would, whoever's turn it is: for tools that
    // measure the rival's levels by letting it bowl a whole game.
    void throwAsRival() { execAIShoot(); }

    // Read-only views for tools and tests.
    const std::vector<Vector2>& swipePath() const { return touchedPoint; }

  protected:
    void touchMoveEvent(Vector3 pos);
    void setAngularParam();

  private:
    friend class PlayControlProbe;  // white-box access for the unit tests

    // Frame routine pieces.
    void pointerPress();
    void pointerHold();
    // The swipe's reading for the pointer's path from (fromTime, fromPos) to this frame's
    // curPos: one reading per reading tick of game time in between, at the path's point then.
    void readSwipe(double fromTime, Vector2 fromPos);
    void readSwipeAt(Vector2 pixel, float sinceTick, bool& torqueStarted);
    void torqueTimerStep();
    void pointerRelease();
    void clearSwipe();
    void launch();
    void curvePush();
    // Physics-step branches.
    void ballBranch();
    void giveUpBranch();
    bool pinsSettledOrTimedOut();
    void rollingSound();
    void playFirstHitSound(GameObject& pin);
    void sweeperBranch();
    void aiApproachBranch();

    void resetBallPos(Vector3 ballPosition);
    Vector3 gotShootDirectionVector3();
    void generateAIRivalLevel();
    void matchAIRivalLevel(int userAverageScore);
    void triggerBallReseter();
    // Pieces of the pinsetter's cycle.
    void lowerReseter(const Vector3& travel, const Vector3& carry);
    void raiseReseter(const Vector3& travel, const Vector3& carry);
    void startSweep();
    void finishReseterCycle();
    void triggerResetBall();
    void checkBallColumn();
    void resetAllBallColumn();
    void setScore(bool leftRound, int roundScore);
    void playerTurnAround();
    void refreshScoreText();
    void clearScorePanel(bool isInit);
    void execAIShoot();
    bool checkIsShootingValid();
    // Pieces of the rival's plan.
    Vector2 planFullRackThrow(float curveDraw);
    Vector2 planSpareThrow();
    void planCurvedRivalThrow(float aimZ, float timer, float forceRatio, Vector2& aim);
    void planStraightRivalThrow(float forceRatio);
    float rivalForce(float ratio) const;
    // The curve pushes due in this frame: one per reading tick of game time it passed.
    void curvePushes();
    // The lane point under the pointer at the release: the cast's hit, or where the ray meets
    // the plane of the ball's centre when the cast meets nothing (the pointer above the lane's
    // end), or the ray's far point when it rises.
    Vector3 releaseLanePoint(const Ray& ray) const;

    Vector2 screenPositionOf(const Vector3& laneWorld) const;
    Ray rayThrough(Vector2 pixel) const;
    bool cast(const Ray& ray, RaycastHit& hit, float maxDistance) const;
    void putRandomBallTexture();
    void playRandomClip(const ClipList& clips);
    void rejectLaunch();
    // Lights or darkens the pin diagram's light "indicator_" + the pin's number text.
    void setPinLight(const std::string& numberText, bool lit);
    // Writes and shows a cell of the score sheet.
    void writeCell(const std::string& cell, const std::string& text);
    // Sets a cell's text and leaves its activation as it is.
    void setCellText(const std::string& cell, const std::string& text);
    // Shows entry `index` of playerInfo on the sheet's name label.
    void showPlayerName(size_t index);

    // The pointer at the previous frame of the user's press or hold, and its game time: the
    // start of the path this frame's reading interpolates along.
    Vector2 readingFromPos{0.0f};
    double readingFromTime = 0.0;
};

}  // namespace tenpin
