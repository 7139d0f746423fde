#pragma once
// The awaitable of an HTTP GET inside a routine:
//   std::shared_ptr<HttpRequest> answer = co_await httpGet(url, 15.0);
// sends the request through the current runtime's HttpClient and resumes the routine in the
// routine phase of the frame in which the request completes. A routine that ends early (its
// component disabled or destroyed) drops the request, and the client ends the transfer.
#include <memory>
#include <string>

#include "platform/core/Routine.h"
#include "platform/net/HttpRequest.h"

namespace tenpin {

class HttpGet {
  public:
    HttpGet(std::string url, double timeoutSeconds);

    bool await_ready() const noexcept { return request_->isDone(); }
    void await_suspend(std::coroutine_handle<> h) const;
    // The completed request.
    std::shared_ptr<HttpRequest> await_resume() const noexcept { return request_; }

    const std::shared_ptr<HttpRequest>& request() const { return request_; }

  private:
    std::shared_ptr<HttpRequest> request_;
};

// Outside a running runtime the request is done at once with an error text.
HttpGet httpGet(std::string url, double timeoutSeconds);

}  // namespace tenpin
