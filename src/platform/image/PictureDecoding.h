#pragma once
// A picture decoded on a worker thread, so that a large one (4096 × 4096 takes about 100 ms) never holds up a
// frame: `auto d = PictureDecoding::start(bytes); co_await d;` resumes the routine between two frames once
// the pixels are ready, on the game thread, where it takes them. The worker touches nothing but its own copy
// of the bytes and its result.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/core/Routine.h"
#include "platform/image/Picture.h"

namespace engine {

class PictureDecoding {
  public:
    // Copies `data` and starts decoding it at once.
    static PictureDecoding start(std::span<const uint8_t> data);

    PictureDecoding() = default;
    PictureDecoding(PictureDecoding&&) noexcept = default;
    PictureDecoding& operator=(PictureDecoding&&) noexcept = default;
    // A decoding given up (its routine ended first) finishes on its own and frees its memory then.
    ~PictureDecoding() = default;

    bool done() const;
    // After done(): whether the bytes were a picture, the reason when not, and the pixels (taken once).
    bool succeeded() const;
    const std::string& error() const;
    DecodedPicture takePicture();

    WaitUntil operator co_await() const;

    struct Job;

  private:
    std::shared_ptr<Job> job_;
};

} // namespace engine
