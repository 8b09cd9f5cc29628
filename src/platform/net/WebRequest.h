#pragma once
// HTTP GET requests that a timed routine awaits: `auto r = WebRequest::get(url); co_await r;`. Transfers run
// on libcurl's multi interface, polled once a frame on the game thread; the awaiting routine resumes in the
// routine moment of the frame after the transfer ended. No threads and no callbacks of our own run
// anywhere else.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/core/Routine.h"

namespace engine {

// What the body is for: it sets the size cap (64 KiB of text, 8 MiB for a picture).
enum class BodyKind { Text, Picture };

struct RequestLimits {
    long connectTimeoutMs = 10'000;
    long totalTimeoutMs = 30'000;
    size_t maxBodyBytes = 64 * 1024;
    long maxRedirects = 3;

    static RequestLimits forKind(BodyKind kind);
};

enum class RequestStatus { InFlight, Succeeded, Failed };

class WebRequest {
  public:
    // Starts a GET of `url` at once. Only http and https addresses are fetched; any other address, an error
    // status (anything but 2xx), a refused connection, a timeout or a body over the cap fails the request.
    static WebRequest get(std::string url, BodyKind kind = BodyKind::Text);
    static WebRequest get(std::string url, const RequestLimits& limits);

    WebRequest();
    WebRequest(WebRequest&&) noexcept;
    WebRequest& operator=(WebRequest&&) noexcept;
    // Destroying a request that is still in flight cancels its transfer.
    ~WebRequest();

    RequestStatus status() const;
    bool done() const { return status() != RequestStatus::InFlight; }
    bool succeeded() const { return status() == RequestStatus::Succeeded; }
    bool failed() const { return status() == RequestStatus::Failed; }
    // The final HTTP status, 0 when no response arrived.
    long responseCode() const;
    // Why the request failed, for the console and tests; empty while in flight or after success.
    const std::string& error() const;
    const std::string& url() const;
    // The body received (also after a failure, up to where it stopped).
    std::string_view text() const;
    std::span<const uint8_t> bytes() const;
    // Frees the body's memory.
    void releaseBody();

    // Suspends the awaiting routine until the request has ended; an empty request counts as ended.
    WaitUntil operator co_await() const;

    struct Transfer;

  private:
    explicit WebRequest(std::unique_ptr<Transfer> t);
    std::unique_ptr<Transfer> transfer_;
};

// Requests in flight right now (all programs); the runner's frame pacing reads FramePacing instead.
int webRequestsInFlight();

} // namespace engine
