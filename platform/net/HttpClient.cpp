/*
 * Runs GETs on a libcurl multi handle that moves only inside poll(). get() sets up an easy handle
 * and queues it with a weak reference to the request it returns, so the caller's pointer keeps the
 * transfer wanted. Each poll drops abandoned transfers, resumes paused ones, lets libcurl work,
 * then copies results into the requests through finish() and frees the handles through remove().
 * takeBody() runs inside libcurl's calls and shares bodyBytesThisPoll_ with poll() to limit the
 * data taken.
 */
#include "platform/net/HttpClient.h"

#include <curl/curl.h>

#include <cmath>
#include <mutex>
#include <utility>

#include "platform/core/Log.h"
#include "platform/net/HttpRequest.h"

namespace tenpin {

namespace {

CURLM* multiOf(void* m) {
    return static_cast<CURLM*>(m);
}

// A failed initialisation is logged once and not tried again, since call_once counts any normal
// return as done.
void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        const CURLcode rc = curl_global_init(CURL_GLOBAL_DEFAULT);
        if (rc != CURLE_OK) {
            Log::error(std::string("libcurl did not initialise: ") + curl_easy_strerror(rc));
        }
    });
}

}  // namespace

// Held by unique_ptr because libcurl keeps the addresses of the transfer and its errorText; these
// must not move when transfers_ grows or shifts.
struct HttpClient::Transfer {
    HttpClient* client = nullptr;
    bool paused = false;  // its body's share of a poll is used up
    CURL* easy = nullptr;
    std::weak_ptr<HttpRequest> request;
    char errorText[CURL_ERROR_SIZE] = {};
};

HttpClient::HttpClient() {
    initCurlOnce();
    multi_ = curl_multi_init();
    if (multi_ == nullptr) {
        Log::error("libcurl could not make a multi handle; HTTP requests will fail");
    }
}

HttpClient::~HttpClient() {
    // The easy handles must leave the multi handle before it is cleaned up.
    dropAllTransfers();
    if (multi_ != nullptr) {
        curl_multi_cleanup(multiOf(multi_));
    }
}

// Failures come back as a request that is already done with an error text, not as a null pointer.
std::shared_ptr<HttpRequest> HttpClient::get(const std::string& url, double timeoutSeconds) {
    timeoutSeconds = usableTimeout(timeoutSeconds);
    auto fail = [&](std::string why) { return failed(url, timeoutSeconds, std::move(why)); };
    if (multi_ == nullptr) {
        return fail("the HTTP client is not available");
    }
    auto transfer = std::make_unique<Transfer>();
    transfer->easy = curl_easy_init();
    if (transfer->easy == nullptr) {
        return fail("libcurl could not make a transfer");
    }
    transfer->client = this;
    CURL* easy = transfer->easy;
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorText);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
    // Keeps libcurl from using signals for its time-outs.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, takeBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // Rounded up because libcurl reads 0 as no time-out: 0.0004 s becomes 1 ms, not 0.
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS,
                     static_cast<long>(std::ceil(timeoutSeconds * 1000.0)));
    if (curl_easy_setopt(easy, CURLOPT_URL, url.c_str()) != CURLE_OK) {
        // Transfer does not free its easy handle, so each early return after its creation has to.
        curl_easy_cleanup(easy);
        return fail("the address could not be used: " + url);
    }
    const CURLMcode added = curl_multi_add_handle(multiOf(multi_), easy);
    if (added != CURLM_OK) {
        curl_easy_cleanup(easy);
        return fail(std::string("the transfer could not start: ") + curl_multi_strerror(added));
    }
    auto request = std::make_shared<HttpRequest>(url, timeoutSeconds);
    transfer->request = request;
    transfers_.push_back(std::move(transfer));
    return request;
}

// The response body is not kept; only its bytes are counted against the poll's share.
size_t HttpClient::takeBody(char* /*data*/, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    HttpClient& client = *transfer->client;
    const size_t bytes = size * count;
    // The first piece of a poll is always taken, so a piece larger than the share still moves.
    if (client.bodyBytesThisPoll_ > 0 && client.bodyBytesThisPoll_ + bytes > kBodyBytesPerPoll) {
        // With 60000 bytes already taken, a piece of 16384 would make 76384, over the share of
        // 65536, so it waits.
        transfer->paused = true;
        return CURL_WRITEFUNC_PAUSE;  // libcurl keeps the piece and offers it again
    }
    client.bodyBytesThisPoll_ += bytes;
    return bytes;
}

void HttpClient::poll() {
    bodyBytesThisPoll_ = 0;
    if (multi_ == nullptr) {
        return;
    }
    // Goes backwards so that erasing an entry does not shift those still to be visited.
    for (size_t i = transfers_.size(); i-- > 0;) {
        if (transfers_[i]->request.expired()) {
            remove(i);
        }
    }
    if (transfers_.empty()) {
        return;
    }
    // A new share: transfers paused by the last poll go on (the piece libcurl kept may be
    // offered at once, counted against this poll).
    for (const std::unique_ptr<Transfer>& t : transfers_) {
        if (t->paused) {
            // Cleared before the call, because curl_easy_pause may run takeBody() at once and
            // pause the transfer again; clearing it afterwards would lose that mark and the
            // transfer would never be resumed.
            t->paused = false;
            curl_easy_pause(t->easy, CURLPAUSE_CONT);
        }
    }
    int running = 0;
    const CURLMcode rc = curl_multi_perform(multiOf(multi_), &running);
    if (rc != CURLM_OK) {
        Log::error(std::string("HTTP transfers could not advance: ") + curl_multi_strerror(rc));
        return;
    }
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(multiOf(multi_), &queued)) {
        if (msg->msg != CURLMSG_DONE) {
            continue;
        }
        for (size_t i = 0; i < transfers_.size(); ++i) {
            if (transfers_[i]->easy == msg->easy_handle) {
                // finish() comes first: it needs the easy handle and the transfer, which remove()
                // destroys, and msg is no longer valid once the handle has left the multi handle.
                finish(*transfers_[i], static_cast<int>(msg->data.result));
                remove(i);
                break;
            }
        }
    }
}

void HttpClient::finish(Transfer& transfer, int result) {
    std::shared_ptr<HttpRequest> request = transfer.request.lock();
    if (!request) {
        return;
    }
    // libcurl calls a 404 or a 500 a success; the status code says what the server answered.
    long code = HttpRequest::kNoResponse;
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &code);
    request->responseCode_ = code;
    const auto curlResult = static_cast<CURLcode>(result);
    // A 404 thus ends with its status code and no error text; only a failure of the transfer
    // itself sets one.
    if (curlResult != CURLE_OK) {
        // libcurl does not fill the buffer for every failure, so the general text for the code
        // stands in.
        request->error_ = transfer.errorText[0] != '\0'
                              ? std::string(transfer.errorText)
                              : std::string(curl_easy_strerror(curlResult));
    }
    request->done_ = true;
}

// Detaches the handle, frees it, and only then erases the Transfer whose buffer it points to. The
// request is not marked done here.
void HttpClient::remove(size_t index) {
    Transfer& transfer = *transfers_[index];
    curl_multi_remove_handle(multiOf(multi_), transfer.easy);
    curl_easy_cleanup(transfer.easy);
    transfers_.erase(transfers_.begin() + static_cast<std::ptrdiff_t>(index));
}

}  // namespace tenpin
