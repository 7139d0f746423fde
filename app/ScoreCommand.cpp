/*
 * Plays a list of pin counts as throws in a headless game and prints the score sheet that results.
 * The arguments are parsed before the scene is built; then each count waits for the lane, is
 * checked against the pins still standing and is staged by moving pins and ball by hand, after
 * which the game's own cycle does the scoring. The first step that fails sets the status to 2 and
 * ends the loop, and the sheet so far is still printed.
 */
#include "app/ScoreCommand.h"

#include <charconv>
#include <ostream>

#include "app/GameHarness.h"
#include "game/PlayControl.h"
#include "lane/PinStanding.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Rigidbody.h"
#include "scene/GameScene.h"

namespace tenpin::app {

namespace {

constexpr double kWaitLimit = 120.0;  // simulated seconds for one throw's lane cycle

// Also false when no game is on, so the caller tests isGameStarted first; otherwise a finished
// game would be waited on until the limit.
bool laneWaits(const PlayControl& pc) {
    return PlayControl::isGameStarted && !pc.isBallSport && !pc.isResetingBall &&
           !PlayControl::isOverReseting;
}

void printSheet(const GameHarness& h, std::ostream& out) {
    for (int f = 1; f <= 10; ++f) {
        const std::string n = std::to_string(f);
        out << "frame " << f << ":";
        // Only the tenth frame has a third cell; for the others the name is empty and skipped. An
        // empty cell prints as a dot, so the columns keep their meaning.
        for (const std::string& cell :
             {"round_" + n, "leftRound_" + n, std::string(f == 10 ? "attachRound_10" : "")}) {
            if (!cell.empty()) {
                const std::string mark = h.cellText(cell);
                out << " " << (mark.empty() ? "." : mark);
            }
        }
        const std::string total = h.cellText("score_" + n);
        out << "  " << (total.empty() ? "" : total) << "\n";
    }
}

}  // namespace

int runScore(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::vector<int> counts;
    for (const std::string& a : args) {
        int v = 0;
        const auto [end, ec] = std::from_chars(a.data(), a.data() + a.size(), v);
        // The whole argument must be a number: "7x" stops at the x and is refused, and so is an
        // empty string. "-1" passes here and is caught by the range check on the pins.
        if (ec != std::errc() || end != a.data() + a.size()) {
            err << "tenpin score: \"" << a << "\" is not a pin count\n"
                << "usage: tenpin score PINS...\n";
            return 2;
        }
        counts.push_back(v);
    }

    // Quiet until the end of the function. No return may be added in between without switching it
    // back.
    Log::setQuiet(true);
    GameHarness h;
    const scene::GameSceneObjects& game = h.game;
    PlayControl& pc = h.control();
    h.startGame({"You"});
    Rigidbody* ball = game.lane.ball->getComponent<Rigidbody>();

    int status = 0;
    for (size_t i = 0; i < counts.size() && status == 0; ++i) {
        const int count = counts[i];
        if (!PlayControl::isGameStarted) {
            err << "tenpin score: the game is complete; count " << i + 1 << " (" << count
                << ") has no throw\n";
            status = 2;
            break;
        }
        if (!h.runUntil([&] { return laneWaits(pc); }, kWaitLimit)) {
            err << "tenpin score: the lane did not get ready for throw " << i + 1 << "\n";
            status = 2;
            break;
        }
        // Gathered afresh for each throw, because the game's own cycle decides which pins stand
        // after the last one.
        std::vector<GameObject*> standing;
        for (size_t p = 0; p < std::min<size_t>(pc.ballColumn.size(), 10); ++p) {
            if (!isPinDown(pc.ballColumn[p]->transform())) {
                standing.push_back(pc.ballColumn[p]);
            }
        }
        // With three pins standing, 3 is accepted and 4 refused.
        if (count < 0 || count > static_cast<int>(standing.size())) {
            err << "tenpin score: count " << i + 1 << " (" << count << ") must be between 0 and "
                << standing.size() << ", the pins standing\n";
            status = 2;
            break;
        }
        // Knock `count` pins down into the pit, and send the ball to the end of the lane.
        for (int k = 0; k < count; ++k) {
            GameObject* pin = standing[static_cast<size_t>(k)];
            auto* body = pin->getComponent<Rigidbody>();
            body->setIsKinematic(false);
            // Leftover motion is cleared so that the pin does not carry it to its new place.
            body->setVelocity(Vector3(0.0f));
            body->setAngularVelocity(Vector3(0.0f));
            const Vector3 at = pin->transform().position();
            // Laid on its side with its x kept, each pin 2 cm behind the one before: k = 3 lands
            // at z 13.06.
            pin->transform().setPosition(
                Vector3(at.x, 0.0f, 13.0f + 0.02f * static_cast<float>(k)));
            pin->transform().setEulerAngles(Vector3(0.0f, 0.0f, 90.0f));
        }
        ball->setVelocity(Vector3(0.0f));
        // A kinematic body is not moved by forces or gravity, so the ball stays where the next
        // line puts it.
        ball->setIsKinematic(true);
        game.lane.ball->transform().setPosition(Vector3(-0.92f, 0.2f, 13.1f));
        // Stands in for a real launch: the controller now takes a throw to be under way. Pins and
        // ball must be in place first, and the wait below ends when this flag and the reset flag
        // are both down.
        pc.isBallSport = true;
        if (!h.runUntil([&] { return !pc.isBallSport && !pc.isResetingBall; }, kWaitLimit)) {
            err << "tenpin score: the lane did not finish its cycle after throw " << i + 1 << "\n";
            status = 2;
        }
    }
    if (status == 0 || !counts.empty()) {
        printSheet(h, out);
        // The key must be the name given to startGame() above.
        const std::vector<int>& totals = pc.ScoreData["You"];
        if (PlayControl::isGameStarted || PlayControl::isOverReseting) {
            if (PlayControl::isGameStarted) {
                out << "the game is not complete\n";
            }
        }
        out << "total: " << (totals.empty() ? 0 : totals.back()) << "\n";
    }
    Log::setQuiet(false);
    return status;
}

}  // namespace tenpin::app
