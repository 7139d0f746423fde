// The HTTP client of the web build: the browser's fetch (emscripten_fetch) instead of libcurl.
// The browser verifies certificates, follows redirects and refuses a cross-origin address that
// does not allow the page; what it reports is all a page gets (a refused or blocked request is
// status 0 with no reason). With the browser offline (navigator.onLine false) a request fails
// at once.
#include <emscripten.h>
#include <emscripten/fetch.h>

#include <cmath>
#include <cstdio>
#include <utility>

#include "platform/net/HttpClient.h"
#include "platform/net/HttpRequest.h"

namespace tenpin {

namespace {

bool isHttpAddress(const std::string& url) {
    // Absolute http(s) addresses, or a path on the page's own origin.
    if (url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0) {
        return url.find_first_of(" \t\r\n") == std::string::npos;
    }
    return !url.empty() && url.find(':') == std::string::npos &&
           url.find_first_of(" \t\r\n") == std::string::npos;
}

}  // namespace

struct HttpClient::Transfer {
    emscripten_fetch_t* fetch = nullptr;
    std::weak_ptr<HttpRequest> request;
    bool finished = false;
    long status = HttpRequest::kNoResponse;
    std::string error;
};

HttpClient::HttpClient() = default;

HttpClient::~HttpClient() {
    dropAllTransfers();
}

std::shared_ptr<HttpRequest> HttpClient::get(const std::string& url, double timeoutSeconds) {
    timeoutSeconds = usableTimeout(timeoutSeconds);
    if (!isHttpAddress(url)) {
        return failed(url, timeoutSeconds, "the address could not be used: " + url);
    }
    if (EM_ASM_INT({ return navigator.onLine ? 0 : 1; }) != 0) {
        return failed(url, timeoutSeconds, "the browser is offline");
    }
    auto transfer = std::make_unique<Transfer>();
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::snprintf(attr.requestMethod, sizeof attr.requestMethod, "GET");
    // The body is not kept; nothing is stored in the browser's fetch cache either.
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY | EMSCRIPTEN_FETCH_REPLACE;
    attr.timeoutMSecs = static_cast<unsigned long>(std::ceil(timeoutSeconds * 1000.0));
    // Called by the browser on the main thread between frames; poll() hands the result on.
    static const auto complete = [](emscripten_fetch_t* fetch, bool success) {
        auto* done = static_cast<Transfer*>(fetch->userData);
        if (done == nullptr) {
            return;  // abandoned and closed
        }
        done->finished = true;
        done->status = fetch->status;
        if (!success && fetch->status == 0) {
            done->error = fetch->statusText[0] != '\0'
                              ? std::string(fetch->statusText)
                              : std::string("no response (refused, blocked or timed out)");
        }
    };
    attr.onsuccess = [](emscripten_fetch_t* fetch) { complete(fetch, true); };
    attr.onerror = [](emscripten_fetch_t* fetch) { complete(fetch, false); };
    attr.userData = transfer.get();
    transfer->fetch = emscripten_fetch(&attr, url.c_str());
    if (transfer->fetch == nullptr) {
        return failed(url, timeoutSeconds, "the transfer could not start");
    }
    auto request = std::make_shared<HttpRequest>(url, timeoutSeconds);
    transfer->request = request;
    transfers_.push_back(std::move(transfer));
    return request;
}

void HttpClient::poll() {
    for (size_t i = transfers_.size(); i-- > 0;) {
        Transfer& t = *transfers_[i];
        if (t.request.expired() || t.finished) {
            if (t.finished) {
                finish(t, 0);
            }
            remove(i);
        }
    }
}

void HttpClient::finish(Transfer& transfer, int /*result*/) {
    std::shared_ptr<HttpRequest> request = transfer.request.lock();
    if (!request) {
        return;
    }
    request->responseCode_ = transfer.status;
    request->error_ = transfer.error;
    request->done_ = true;
}

void HttpClient::remove(size_t index) {
    Transfer& transfer = *transfers_[index];
    if (transfer.fetch != nullptr) {
        // Still running, closing aborts it; its callbacks then find no transfer.
        transfer.fetch->userData = nullptr;
        emscripten_fetch_close(transfer.fetch);
    }
    transfers_.erase(transfers_.begin() + static_cast<std::ptrdiff_t>(index));
}

}  // namespace tenpin
