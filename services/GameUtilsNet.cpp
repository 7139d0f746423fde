// The connectivity probe and the language test.
#include <memory>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Runtime.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpRequest.h"
#include "platform/services/Settings.h"
#include "platform/services/SystemLanguage.h"
#include "services/GameUtils.h"

namespace tenpin {

int GameUtils::netState = 0;
int GameUtils::isLinkingNet = 0;
double GameUtils::probeTimeoutSeconds = kProbeTimeoutSeconds;
// Settings keeps its table in function-local statics, so it is ready during static start-up.
std::string GameUtils::testURL = Settings::get(Settings::kProbeUrl);
unsigned long long GameUtils::probesStarted_ = 0;
unsigned long long GameUtils::probesAbandoned_ = 0;

bool GameUtils::isChineseVersion() {
    const std::string_view name = SystemLanguage::name(SystemLanguage::current());
    if (name == "Chinese" || name == "ChineseSimplified" || name == "ChineseTraditional") {
        testURL = Settings::get(Settings::kChineseProbeUrl);
        return true;
    }
    testURL = Settings::get(Settings::kProbeUrl);
    return false;
}

Routine GameUtils::getNetState() {
    isChineseVersion();
    isLinkingNet = 1;
    const unsigned long long probe = ++probesStarted_;
    Runtime* runtime = Runtime::current();
    std::shared_ptr<HttpRequest> request =
        runtime != nullptr
            ? HttpClient::of(*runtime).get(testURL, probeTimeoutSeconds)
            : HttpClient::failed(testURL, probeTimeoutSeconds, "no runtime to send the probe");
    // A named wait: GCC 12 mishandles temporaries with captures inside a co_await expression.
    RoutineWait answered =
        until([request, probe] { return request->isDone() || probe <= probesAbandoned_; });
    co_await answered;
    if (probe <= probesAbandoned_) {
        co_return;  // the request goes with this routine; the client ends its transfer
    }
    netState = request->error().empty() && request->responseCode() == 200 ? 1 : 0;
    isLinkingNet = 2;
}

RoutineHandle GameUtils::startNetProbe(Component& owner) {
    return owner.startRoutine(getNetState());
}

void GameUtils::abandonNetProbe() {
    probesAbandoned_ = probesStarted_;
    netState = 0;
    isLinkingNet = 0;
}

}  // namespace tenpin
