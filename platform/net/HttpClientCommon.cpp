// The bookkeeping both HTTP clients share (libcurl's on the desktop, the browser's fetch on the
// web): the runtime's client, the time-out check, the requests that fail before they start and
// dropping every transfer.
#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpRequest.h"

namespace tenpin {

HttpClient& HttpClient::of(Runtime& runtime) {
    if (HttpClient* client = runtime.service<HttpClient>()) {
        return *client;
    }
    HttpClient* client = runtime.ownService<HttpClient>(std::make_unique<HttpClient>());
    runtime.addFrameStartHook([client] { client->poll(); });
    return *client;
}

std::shared_ptr<HttpRequest> HttpClient::failed(std::string url, double timeoutSeconds,
                                                std::string why) {
    auto request = std::make_shared<HttpRequest>(std::move(url), timeoutSeconds);
    request->done_ = true;
    request->error_ = std::move(why);
    return request;
}

double HttpClient::usableTimeout(double timeoutSeconds) {
    if (std::isfinite(timeoutSeconds) && timeoutSeconds > 0.0) {
        return timeoutSeconds;
    }
    Log::error("an HTTP time-out of " + std::to_string(timeoutSeconds) + " s was refused; using " +
               std::to_string(kDefaultTimeout) + " s");
    return kDefaultTimeout;
}

void HttpClient::dropAllTransfers() {
    while (!transfers_.empty()) {
        remove(transfers_.size() - 1);
    }
}

}  // namespace tenpin
