/*
 * Runs HTTP GETs as heap-allocated Transfer objects, each owned by a WebRequest and driven by one
 * shared client. get() checks the address, obtains libcurl, configures an easy handle and adds it
 * to the client's multi handle. At each end of frame the client advances the transfers, and
 * writeBody collects their bytes. A finished transfer leaves the multi handle before its status is
 * set and its easy handle freed. The awaiting routine sees the end by testing that status.
 */
#include "platform/net/WebRequest.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/app/GameLoop.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/net/CurlLibrary.h"

namespace engine {

// libcurl and the client hold raw pointers to this object, so its address must not change. Moving
// a WebRequest moves only the owning pointer.
struct WebRequest::Transfer {
    std::string url;
    RequestLimits limits;
    CURL* easy = nullptr;
    RequestStatus status = RequestStatus::InFlight;
    long responseCode = 0;
    std::string error;
    std::string body;
    bool overCap = false;
    // libcurl writes here during the transfer, so the buffer has to live as long as the easy
    // handle.
    char curlError[CURL_ERROR_SIZE] = {};
    const CurlLibrary* curl = nullptr; // set with `easy`

    ~Transfer();
};

namespace {

// The accessors return references, so an empty request needs a string that outlasts the call.
const std::string kNoError;

// The multi handle and its per-frame poll. Created on the first request and never destroyed: transfers
// owned by routines may outlive every static object at exit.
class HttpClient final : public EngineSystem {
  public:
    static HttpClient& instance() {
        static auto* client = new HttpClient;
        return *client;
    }

    // The transfer must be fully configured and have its `curl` set. On failure it ends as Failed
    // with its handle freed and is not counted as in flight.
    void add(WebRequest::Transfer& t) {
        if (!registered_) {
            World::instance().addSystem(this);
            registered_ = true;
        }
        curl_ = t.curl;
        if (!multi_) multi_ = curl_->multiInit();
        // A missing multi handle is turned into an error code so that both failures take the same
        // path.
        CURLMcode rc = multi_ ? curl_->multiAddHandle(multi_, t.easy) : CURLM_OUT_OF_MEMORY;
        if (rc != CURLM_OK) {
            finish(t, RequestStatus::Failed, curl_->multiStrerror(rc));
            return;
        }
        active_.push_back(&t);
        ++FramePacing::requestsInFlight;
    }

    // Takes an unfinished transfer out of the multi handle (its request was destroyed).
    void cancel(WebRequest::Transfer& t) {
        auto it = std::find(active_.begin(), active_.end(), &t);
        // Transfers that were not added, or have already been removed, stop here, which keeps the
        // in-flight count balanced.
        if (it == active_.end()) return;
        active_.erase(it);
        curl_->multiRemoveHandle(multi_, t.easy);
        --FramePacing::requestsInFlight;
    }

    int inFlight() const { return static_cast<int>(active_.size()); }

    void endOfFrame() override { poll(); }

    void poll() {
        // An active transfer implies that curl_ and multi_ are set, so this test also guards the
        // calls below.
        if (active_.empty()) return;
        int running = 0;
        curl_->multiPerform(multi_, &running);
        int queued = 0;
        while (CURLMsg* msg = curl_->multiInfoRead(multi_, &queued)) {
            if (msg->msg != CURLMSG_DONE) continue;
            WebRequest::Transfer* t = nullptr;
            // Recovers the Transfer stored with CURLOPT_PRIVATE; libcurl hands that pointer back
            // through a char**.
            curl_->easyGetinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
            // Copied out now because removing the handle in cancel() invalidates the message.
            CURLcode result = msg->data.result;
            if (!t) continue;
            // The easy handle must leave the multi handle before complete() frees it.
            cancel(*t);
            complete(*t, result);
        }
    }

    // Also serves requests that fail before they have a handle. Clearing `easy` keeps the
    // destructor from freeing it a second time.
    static void finish(WebRequest::Transfer& t, RequestStatus status, std::string error) {
        t.status = status;
        t.error = std::move(error);
        if (t.easy) {
            t.curl->easyCleanup(t.easy);
            t.easy = nullptr;
        }
    }

  private:
    HttpClient() = default;

    static void complete(WebRequest::Transfer& t, CURLcode result) {
        // Read before any finish(), which frees the handle. The code stays available after an
        // error status such as 404.
        t.curl->easyGetinfo(t.easy, CURLINFO_RESPONSE_CODE, &t.responseCode);
        // Tested first because a stop by writeBody reaches here as a general write error; the flag
        // allows the clearer text, such as "body over 65536 bytes".
        if (t.overCap || result == CURLE_FILESIZE_EXCEEDED) {
            finish(t, RequestStatus::Failed, "body over " + std::to_string(t.limits.maxBodyBytes) + " bytes");
        } else if (result != CURLE_OK) {
            // The buffer usually holds more detail than the general text for the code, but it can
            // be empty.
            std::string why = t.curlError[0] ? t.curlError : t.curl->easyStrerror(result);
            finish(t, RequestStatus::Failed, why);
        } else if (t.responseCode < 200 || t.responseCode > 299) {
            // A 404 or 500 arrives as a complete transfer; only a 2xx answer is a result.
            finish(t, RequestStatus::Failed, "HTTP status " + std::to_string(t.responseCode));
        } else {
            finish(t, RequestStatus::Succeeded, "");
        }
    }

    const CurlLibrary* curl_ = nullptr;
    CURLM* multi_ = nullptr; // made with the first transfer
    std::vector<WebRequest::Transfer*> active_;
    bool registered_ = false;
};

// A body sent without Content-Length is not stopped by CURLOPT_MAXFILESIZE, so the cap is kept here.
size_t writeBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<WebRequest::Transfer*>(user);
    size_t n = size * count;
    // A piece that would pass the cap is dropped whole. With a cap of 65536 and 60000 bytes held,
    // 5536 more fit exactly, while 8000 more stop the transfer and leave the 60000 in place.
    if (t->body.size() + n > t->limits.maxBodyBytes) {
        t->overCap = true;
        return CURL_WRITEFUNC_ERROR;
    }
    t->body.append(data, n);
    return n;
}

bool httpAddress(std::string_view url) {
    auto colon = url.find("://");
    if (colon == std::string_view::npos) return false;
    std::string scheme(url.substr(0, colon));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return scheme == "http" || scheme == "https";
}

} // namespace

WebRequest::Transfer::~Transfer() {
    // Takes the handle out of the multi handle before the cleanup below; a finished transfer has
    // already let go of both.
    if (status == RequestStatus::InFlight) HttpClient::instance().cancel(*this);
    if (easy) curl->easyCleanup(easy);
}

// Only the size cap depends on the kind; the timeouts and redirect limit keep their defaults.
RequestLimits RequestLimits::forKind(BodyKind kind) {
    RequestLimits l;
    l.maxBodyBytes = kind == BodyKind::Picture ? 8u * 1024 * 1024 : 64u * 1024;
    return l;
}

WebRequest WebRequest::get(std::string url, BodyKind kind) {
    return get(std::move(url), RequestLimits::forKind(kind));
}

WebRequest WebRequest::get(std::string url, const RequestLimits& limits) {
    auto t = std::make_unique<Transfer>();
    t->url = std::move(url);
    t->limits = limits;
    // The address is checked before libcurl is requested, so a rejected one doesn't load the
    // library.
    if (!httpAddress(t->url)) {
        HttpClient::finish(*t, RequestStatus::Failed, "only http and https addresses are fetched");
        return WebRequest(std::move(t));
    }
    for (unsigned char c : t->url)
        if (c <= 0x20 || c == 0x7f) {
            HttpClient::finish(*t, RequestStatus::Failed, "the address holds spaces or control characters");
            return WebRequest(std::move(t));
        }
    std::string why;
    t->curl = CurlLibrary::get(why);
    if (!t->curl) {
        Log::warnOnce("net.library", "web requests fail: " + why);
        HttpClient::finish(*t, RequestStatus::Failed, why);
        return WebRequest(std::move(t));
    }
    t->easy = t->curl->easyInit();
    if (!t->easy) {
        HttpClient::finish(*t, RequestStatus::Failed, "no transfer handle");
        return WebRequest(std::move(t));
    }
    CURL* e = t->easy;
    // easy_setopt is variadic and converts nothing, so each value must already have the type its
    // option expects: long for the timeouts, curl_off_t for the large size.
    auto set = t->curl->easySetopt;
    set(e, CURLOPT_URL, t->url.c_str());
    set(e, CURLOPT_PRIVATE, t.get());
    set(e, CURLOPT_ERRORBUFFER, t->curlError);
    set(e, CURLOPT_WRITEFUNCTION, writeBody);
    set(e, CURLOPT_WRITEDATA, t.get());
    // Timers and name lookups must not raise signals in the game's process.
    set(e, CURLOPT_NOSIGNAL, 1L);
    set(e, CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs);
    set(e, CURLOPT_TIMEOUT_MS, limits.totalTimeoutMs);
    set(e, CURLOPT_PROTOCOLS_STR, "http,https");
    set(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    set(e, CURLOPT_FOLLOWLOCATION, 1L);
    set(e, CURLOPT_MAXREDIRS, limits.maxRedirects);
    // Refuses early when the server announces a longer body; the write callback catches the rest.
    set(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBodyBytes));
    // Added only once all options are set. The request can already be Failed on return if the
    // multi handle refuses it.
    HttpClient::instance().add(*t);
    return WebRequest(std::move(t));
}

WebRequest::WebRequest() = default;
WebRequest::WebRequest(std::unique_ptr<Transfer> t) : transfer_(std::move(t)) {}
WebRequest::WebRequest(WebRequest&&) noexcept = default;
WebRequest& WebRequest::operator=(WebRequest&&) noexcept = default;
WebRequest::~WebRequest() = default;

// An empty request reads as Failed, yet its error() is empty.
RequestStatus WebRequest::status() const {
    return transfer_ ? transfer_->status : RequestStatus::Failed;
}
long WebRequest::responseCode() const {
    return transfer_ ? transfer_->responseCode : 0;
}
const std::string& WebRequest::error() const {
    return transfer_ ? transfer_->error : kNoError;
}
const std::string& WebRequest::url() const {
    return transfer_ ? transfer_->url : kNoError;
}
// The view points into the body: it can become invalid when more data arrives, and does when the
// body is released or the request destroyed.
std::string_view WebRequest::text() const {
    return transfer_ ? std::string_view(transfer_->body) : std::string_view();
}

std::span<const uint8_t> WebRequest::bytes() const {
    if (!transfer_) return {};
    return {reinterpret_cast<const uint8_t*>(transfer_->body.data()), transfer_->body.size()};
}

void WebRequest::releaseBody() {
    // Swapping with an empty string gives up the capacity too, which clear() would normally keep.
    if (transfer_) std::string().swap(transfer_->body);
}

// The wait holds a raw pointer to the Transfer, so the request must outlive it. Moving the request
// meanwhile is fine, since the Transfer stays where it is.
WaitUntil WebRequest::operator co_await() const {
    return WaitUntil{[](const void* arg) {
                         auto* t = static_cast<const Transfer*>(arg);
                         return !t || t->status != RequestStatus::InFlight;
                     },
                     transfer_.get()};
}

int webRequestsInFlight() {
    return HttpClient::instance().inFlight();
}

} // namespace engine
