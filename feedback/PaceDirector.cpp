/*
 * Follows the game controller by polling its flags. On physics steps, the start of a roll calls
 * beginThrow, the steps after it feed the recording and the meter, and the finished pin count
 * calls throwCounted, which picks the celebration and may start the replay. On frames, paceStep
 * sets the time scale and the buttons, and showTotals writes the score line. The two sides meet in
 * replayReady_, which is set at the count and cleared when the next throw begins.
 */
#include "feedback/PaceDirector.h"

#include <algorithm>

#include "feedback/Banner.h"
#include "feedback/PaceOptions.h"
#include "feedback/ReplayPlayer.h"
#include "game/PlayControl.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Text.h"
#include "presentation/ScreenAnimation.h"
#include "services/Sound.h"
#include "ui/UICore.h"

namespace tenpin::feedback {

namespace {

// A player's list in a score map, without adding a missing name (the maps are the game's).
const std::vector<int>& listOf(const std::map<std::string, std::vector<int>>& map,
                               const std::string& name) {
    // Static, so the reference returned for a missing name stays valid after the call.
    static const std::vector<int> none;
    auto it = map.find(name);
    return it != map.end() ? it->second : none;
}

Vector4 colourOf(Mark mark) {
    switch (mark) {
        case Mark::Strike:
        case Mark::Double:
        case Mark::Turkey:
        case Mark::Bagger:
            return {1.0f, 0.82f, 0.2f, 1.0f};
        case Mark::Spare:
            return {0.45f, 0.85f, 1.0f, 1.0f};
        case Mark::Split:
            return {1.0f, 0.55f, 0.25f, 1.0f};
        case Mark::Gutter:
            return {0.8f, 0.82f, 0.9f, 1.0f};
        case Mark::None:
            break;
    }
    return Vector4(1.0f);
}

bool pressOffButtons() {
    if (!Input::getPointerDown()) {
        return false;
    }
    Runtime* rt = Runtime::current();
    // Without a runtime there are no buttons to look up, so the press counts.
    return rt == nullptr || EventSystem::buttonAt(*rt, Input::pointerPosition()) == nullptr;
}

}  // namespace

std::string PaceDirector::screenMarkName(const Celebration& c) {
    if (c.mark == Mark::Bagger) {
        return "bagger_" + std::to_string(std::min(c.run, 12));
    }
    return nameOf(c.mark);
}

bool PaceDirector::inMachineCycle() const {
    // Either of the two flags is enough, so a reset that runs while isGameStarted is false still
    // belongs to the cycle.
    if (control == nullptr || PlayControl::isGiveupGame ||
        !(PlayControl::isGameStarted || PlayControl::isOverReseting)) {
        return false;
    }
    return (control->isBallSport && control->isFinishedHitBall) || control->isResetingBall;
}

bool PaceDirector::nearlyBack() const {
    if (control == nullptr || !control->isResetingBall || control->mainCam == nullptr) {
        return false;
    }
    const Vector3 at = control->mainCam->transform().position();
    return glm::distance(at, control->mainCamStartPos) < kSlowDownDistance;
}

void PaceDirector::fixedUpdate() {
    if (control == nullptr) {
        return;
    }
    PlayControl& pc = *control;
    const bool rolling = pc.isBallSport && PlayControl::isGameStarted;
    // Comparing with the previous step makes beginThrow run once per throw, not on each step of
    // the roll.
    if (rolling && !wasRolling_) {
        beginThrow();
    }
    wasRolling_ = rolling;
    if (!recordingOn_) {
        return;
    }
    // replayReady_ stays false, as beginThrow left it, so a throw that was never counted cannot be
    // replayed.
    if (!pc.isBallSport || PlayControl::isGiveupGame) {
        recordingOn_ = false;  // given up before the count
        return;
    }
    // Comes before the test for the count, so the step on which the pins are counted is recorded
    // too.
    recording_.record(recorded, pc.isStartHitBall);
    // The meter stops when the ball's run is over, while the recording goes on until the count.
    if (!pc.isFinishedHitBall && pc.bodyRig != nullptr) {
        meter_.step(pc.transform().localPosition(), pc.bodyRig->velocity());
    }
    if (pc.isFinishedCheckBallColumn) {
        // Switched off here so that the flag, if it stays set on later steps, does not count the
        // same throw again.
        recordingOn_ = false;
        throwCounted();
    }
}

void PaceDirector::beginThrow() {
    PlayControl& pc = *control;
    // A negative index turns into a very large size_t, so the single comparison below rejects it
    // as well.
    const auto idx = static_cast<size_t>(pc.curPlayerIdx);
    // The name is kept from the start of the throw, so a change of curPlayerIdx before the count
    // cannot credit it to another player.
    thrower_ = idx < PlayControl::playerInfo.size() ? PlayControl::playerInfo[idx] : "";
    slotsBefore_ = listOf(pc.RoundScoreData, thrower_).size();
    recording_.clear(static_cast<int>(recorded.size()));
    meter_.begin();
    recordingOn_ = true;
    replayReady_ = false;
    if (replay != nullptr) {
        replay->stop();
    }
    if (readoutPanel != nullptr) {
        readoutPanel->setActive(false);
    }
}

void PaceDirector::throwCounted() {
    PlayControl& pc = *control;
    const std::vector<int>& slots = listOf(pc.RoundScoreData, thrower_);
    // Without a new slot the last ball on the sheet is an older one, and its mark would be
    // celebrated twice. A sheet of 4 slots at the start must have at least 5 here.
    if (slots.size() <= slotsBefore_) {
        return;
    }
    // Kept even when celebrations are switched off, because the strike replay below depends on it.
    last_ = celebrationFor(slots, pc.leftBallColumnIdx, pc.isGutterBall);
    if (last_.mark != Mark::None && PaceOptions::isOn(PaceOptions::celebrationsKey)) {
        celebrate(last_);
    }
    if (readout != nullptr && PaceOptions::isOn(PaceOptions::shotReadoutKey)) {
        readout->setText(readoutLine(meter_.figures(), miles));
        if (readoutPanel != nullptr) {
            readoutPanel->setActive(true);
        }
    }
    // Any counted throw with recorded steps can be replayed by the button; only strikes go on to
    // start the replay by themselves.
    replayReady_ = replay != nullptr && recording_.steps() > 0;
    const bool strike = last_.mark == Mark::Strike || last_.mark == Mark::Double ||
                        last_.mark == Mark::Turkey || last_.mark == Mark::Bagger;
    if (strike && replayReady_ && PaceOptions::isOn(PaceOptions::strikeReplayKey)) {
        replay->play(recording_);
    }
}

void PaceDirector::celebrate(const Celebration& c) {
    // Counts celebrations even when no banner is set.
    ++bannersShown_;
    if (banner != nullptr) {
        banner->show(bannerText(c), colourOf(c.mark));
    }
    if (audio != nullptr && Sound::isAudioOn == 1) {
        auto it = sounds.find(c.mark);
        if (it != sounds.end() && it->second != nullptr) {
            audio->setClip(it->second);
            audio->play();
        }
    }
    if (screen != nullptr) {
        // Uses find, so a mark without a picture is skipped and no null entry is added to the map.
        auto it = screenMarks.find(screenMarkName(c));
        if (it != screenMarks.end()) {
            screen->showMark(it->second, kScreenMarkSeconds);
        }
    }
}

void PaceDirector::playReplay() {
    // replayReady_ outlasts the cycle, so the cycle has to be tested as well.
    if (replay != nullptr && replayReady_ && inMachineCycle()) {
        replay->play(recording_);
    }
}

void PaceDirector::update() {
    paceStep();
    showTotals();
}

void PaceDirector::paceStep() {
    const bool held = menu != nullptr && menu->isGameHeld();
    const bool cycle = inMachineCycle() && !held;
    if (cycle && pressOffButtons()) {
        // Latched, so one tap keeps the machine fast until the cycle ends or the camera is nearly
        // home.
        fastLatched_ = true;
        if (replay != nullptr) {
            replay->stop();  // the tap that skips the replay also hurries the machine
        }
    }
    // Asks again instead of using cycle, which is also false while the menu holds the game. With
    // cycle, opening the menu would drop the latch and stop the replay.
    if (!inMachineCycle()) {
        fastLatched_ = false;
        if (replay != nullptr) {
            replay->stop();  // the ball is back: the next throw is the player's to watch
        }
    }
    const bool ending = nearlyBack();
    const bool fast =
        cycle && !ending && (fastLatched_ || PaceOptions::isOn(PaceOptions::fastPinsetterKey));
    // The time scale is left alone while the menu holds the game, since writing 1 or 4 would set
    // time running. Otherwise it is written only on a change, and applied_ remembers the value for
    // fastForwarding.
    if (!held) {
        const float want = fast ? kFastTimeScale : 1.0f;
        if (want != applied_) {
            Time::setTimeScale(want);
            applied_ = want;
        }
    }
    if (fastHint != nullptr) {
        fastHint->setActive(cycle && !fast && !ending && !fastLatched_);
    }
    if (replayButton != nullptr) {
        replayButton->setActive(cycle && replayReady_ && replay != nullptr && !replay->playing());
    }
}

void PaceDirector::showTotals() {
    if (totals == nullptr || control == nullptr) {
        return;
    }
    const bool matched = PlayControl::playerInfo.size() >= 2 && PlayControl::isGameStarted;
    totals->gameObject().setActive(matched);
    if (!matched) {
        return;
    }
    std::string line;
    for (const std::string& name : PlayControl::playerInfo) {
        const std::vector<int>& t = listOf(control->ScoreData, name);
        // The separator, a middle dot in UTF-8, goes before each name but the first. The last
        // entry of a player's list is the total shown, or 0 while the list is empty.
        line += (line.empty() ? "" : " \xC2\xB7 ") + name + " " +
                std::to_string(t.empty() ? 0 : t.back());
    }
    // Leaves the label untouched on frames where the totals have not changed.
    if (totals->text() != line) {
        totals->setText(line);
    }
}

}  // namespace tenpin::feedback
