/*
 * Makes an HTTP GET awaitable by a coroutine. The request is sent when the HttpGet is constructed,
 * not when it is awaited, and the waiting is left to until(), which watches isDone().
 */
#include "platform/net/HttpGet.h"

#include <utility>

#include "platform/core/Runtime.h"
#include "platform/net/HttpClient.h"

namespace tenpin {

namespace {

std::shared_ptr<HttpRequest> send(std::string url, double timeoutSeconds) {
    Runtime* runtime = Runtime::current();
    if (runtime == nullptr) {
        return HttpClient::failed(std::move(url), timeoutSeconds,
                                  "no runtime is running to send the request");
    }
    return HttpClient::of(*runtime).get(url, timeoutSeconds);
}

}  // namespace

HttpGet::HttpGet(std::string url, double timeoutSeconds)
    : request_(send(std::move(url), timeoutSeconds)) {}

void HttpGet::await_suspend(std::coroutine_handle<> h) const {
    // The condition holds its own reference, since the client drops a transfer once nobody holds
    // its request.
    std::shared_ptr<HttpRequest> request = request_;
    until([request] { return request->isDone(); }).await_suspend(h);
}

HttpGet httpGet(std::string url, double timeoutSeconds) {
    return HttpGet(std::move(url), timeoutSeconds);
}

}  // namespace tenpin
