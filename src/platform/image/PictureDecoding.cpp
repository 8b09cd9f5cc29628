/*
 * Runs decodePicture() on a detached thread and lets a routine wait for the outcome. start() fills
 * a shared Job and gives the thread its own reference, so the Job lives until both sides have let
 * go of it. The finished flag hands the result over, and the readers check it before touching the
 * rest of the Job.
 */
#include "platform/image/PictureDecoding.h"

#include <atomic>
#include <thread>
#include <vector>

namespace engine {

struct PictureDecoding::Job {
    std::vector<uint8_t> bytes;
    DecodedPicture picture;
    std::string error;
    bool ok = false;
    // Written last by the worker (release), read by the game thread (acquire): the result is whole once it
    // reads true.
    std::atomic<bool> finished{false};
};

PictureDecoding PictureDecoding::start(std::span<const uint8_t> data) {
    PictureDecoding d;
    d.job_ = std::make_shared<Job>();
    d.job_->bytes.assign(data.begin(), data.end());
    std::thread([job = d.job_] {
        job->ok = decodePicture(job->bytes, job->picture, job->error);
        job->bytes = {};
        job->finished.store(true, std::memory_order_release);
    }).detach();
    return d;
}

bool PictureDecoding::done() const {
    // An empty object, default-constructed or moved from, counts as done, so there is nothing to
    // wait for; succeeded() is then false.
    return !job_ || job_->finished.load(std::memory_order_acquire);
}

bool PictureDecoding::succeeded() const {
    return done() && job_ && job_->ok;
}

const std::string& PictureDecoding::error() const {
    static const std::string none;
    return done() && job_ ? job_->error : none;
}

DecodedPicture PictureDecoding::takePicture() {
    if (!succeeded()) return {};
    return std::move(job_->picture);
}

WaitUntil PictureDecoding::operator co_await() const {
    return WaitUntil{[](const void* self) { return static_cast<const PictureDecoding*>(self)->done(); },
                     this};
}

} // namespace engine
