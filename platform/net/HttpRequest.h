#pragma once
// One HTTP GET sent through an HttpClient, as its sender sees it: whether it has completed,
// and then its final status code and its error text. Shared between the sender and the client;
// the client only fills it in. Dropping every sender's reference abandons the request: the
// client ends the transfer at its next poll. Main thread only.
#include <string>
#include <utility>

namespace tenpin {

class HttpRequest {
  public:
    // Status code given when no HTTP response arrived (refused, time-out, name lookup).
    static constexpr long kNoResponse = 0;

    const std::string& url() const { return url_; }
    // Seconds the whole transfer may take, connection included.
    double timeoutSeconds() const { return timeoutSeconds_; }

    // The transfer has ended, with a response or with an error.
    bool isDone() const { return done_; }
    // The final response's status code (after redirects); kNoResponse without one. A 404 or a
    // 500 is a response, not an error.
    long responseCode() const { return responseCode_; }
    // Empty when the transfer completed; otherwise why it did not (a refused connection, the
    // time-out, a certificate that does not verify, a response cut short).
    const std::string& error() const { return error_; }
    // Completed without an error text and answered exactly 200.
    bool isOk() const { return done_ && error_.empty() && responseCode_ == 200; }

    // Made by HttpClient::get.
    HttpRequest(std::string url, double timeoutSeconds)
        : url_(std::move(url)), timeoutSeconds_(timeoutSeconds) {}

  private:
    friend class HttpClient;

    std::string url_;
    double timeoutSeconds_;
    bool done_ = false;
    long responseCode_ = kNoResponse;
    std::string error_;
};

}  // namespace tenpin
