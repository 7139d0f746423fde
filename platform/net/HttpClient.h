#pragma once
// HTTP GETs that never block a frame: every request is a transfer on one libcurl multi handle
// (in the web build, a browser fetch: HttpClientWeb.cpp),
// advanced by poll(), which the runtime calls once per frame (at the frame's start) for the
// client it owns. Certificates and host names are always verified; only http and https are
// spoken, redirects are followed (at most kMaxRedirects, http and https only) and the response
// body is discarded. Main thread only.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace tenpin {

class HttpRequest;
class Runtime;

class HttpClient {
  public:
    static constexpr long kMaxRedirects = 32;
    // Response body bytes taken in by one poll, over all transfers: a transfer that has had
    // its share waits (paused, its data left in the socket) for the next poll, so a fast endless
    // body cannot make one frame's poll long.
    static constexpr std::size_t kBodyBytesPerPoll = 64 * 1024;

    HttpClient();
    // Ends every transfer still running; their requests stay not done.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // The runtime's client: on first use one is made, owned by the runtime as its service, and
    // polled from a frame-start hook.
    static HttpClient& of(Runtime& runtime);

    // Starts a GET of `url` that ends with an error after `timeoutSeconds` (a value that is not
    // finite or not above 0 is refused, logged and taken as 15). A URL the client cannot start
    // gives a request that is already done with an error text. Nothing happens on the network
    // before the next poll.
    std::shared_ptr<HttpRequest> get(const std::string& url, double timeoutSeconds);

    // A request that is done already, with `why` as its error text (for senders that cannot
    // reach a client).
    static std::shared_ptr<HttpRequest> failed(std::string url, double timeoutSeconds,
                                               std::string why);

    // Advances every transfer as far as it goes without waiting, completes the finished ones and
    // drops those whose requests nobody holds any more.
    void poll();

    // Transfers not yet completed or dropped.
    int activeTransfers() const { return static_cast<int>(transfers_.size()); }
    // Body bytes the last poll took in.
    std::size_t bodyBytesLastPoll() const { return bodyBytesThisPoll_; }

  private:
    struct Transfer;
    static constexpr double kDefaultTimeout = 15.0;  // seconds, for a time-out refused

    // `timeoutSeconds`, or (logged) kDefaultTimeout for one that is not finite or not above 0.
    static double usableTimeout(double timeoutSeconds);
    void dropAllTransfers();

    void finish(Transfer& transfer, int result);
    void remove(size_t index);
    static size_t takeBody(char* data, size_t size, size_t count, void* transfer);

    [[maybe_unused]] void* multi_ = nullptr;  // CURLM*, owned (desktop; the web fetches)
    std::vector<std::unique_ptr<Transfer>> transfers_;
    std::size_t bodyBytesThisPoll_ = 0;
};

}  // namespace tenpin
