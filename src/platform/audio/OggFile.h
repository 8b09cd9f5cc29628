#pragma once
// Ogg Vorbis sound files through libvorbisfile: their length and format, whole decoding for short
// sounds, and a decoder that streams a long one (music) piece by piece.
#include <cstdint>
#include <string>
#include <vector>

typedef struct OggVorbis_File OggVorbis_File;

namespace engine {

struct OggInfo {
    float seconds = 0;
    int frequency = 0;
    int channels = 0;
};

// False (with the reason in `error`) when the file is missing or not an Ogg Vorbis sound.
bool readOggInfo(const std::string& path, OggInfo& info, std::string& error);
// The whole sound as 16-bit samples, channels interleaved.
bool decodeOgg(const std::string& path, std::vector<int16_t>& samples, OggInfo& info, std::string& error);

class OggStream {
  public:
    OggStream();
    ~OggStream();
    OggStream(const OggStream&) = delete;
    OggStream& operator=(const OggStream&) = delete;

    bool open(const std::string& path, std::string& error);
    void close();
    bool isOpen() const { return open_; }
    const OggInfo& info() const { return info_; }
    // Seconds from the start; false when the file cannot seek there.
    bool seek(double seconds);
    // Fills up to `frames` frames of interleaved 16-bit samples; returns the frames written, 0 at the end
    // (or on a damaged page, which ends the stream as the end would).
    int read(int16_t* out, int frames);

  private:
    OggVorbis_File* file_;
    bool open_ = false;
    OggInfo info_;
};

} // namespace engine
