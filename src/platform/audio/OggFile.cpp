/*
 * Opens and decodes sounds through two shared helpers: one opens a file, checks its format and
 * fills in the info, the other loops until enough frames are read. The free functions open, use
 * and clear a decoder within one call. A stream keeps its decoder between calls, and its open flag
 * decides whether there is anything to read, seek or clear.
 */
#include "platform/audio/OggFile.h"

#include <vorbis/vorbisfile.h>

#include <memory>

namespace engine {
namespace {

// On true the caller holds an opened `file` and must ov_clear it; on false nothing is left to
// clear and `info` is untouched.
bool openFile(const std::string& path, OggVorbis_File& file, OggInfo& info, std::string& error) {
    int rc = ov_fopen(path.c_str(), &file);
    if (rc != 0) {
        error = path + (rc == OV_ENOTVORBIS ? ": not an Ogg Vorbis sound" : ": cannot be read as Ogg Vorbis");
        return false;
    }
    vorbis_info* vi = ov_info(&file, -1);
    double seconds = ov_time_total(&file, -1);
    if (!vi || vi->channels < 1 || vi->channels > 2 || vi->rate <= 0 || seconds < 0) {
        error = path + ": an Ogg Vorbis sound must have one or two channels and a length";
        ov_clear(&file);
        return false;
    }
    info.seconds = static_cast<float>(seconds);
    info.frequency = static_cast<int>(vi->rate);
    info.channels = vi->channels;
    return true;
}

// Reads up to `frames` frames; ov_read returns at most one page at a time, so it loops.
int readFrames(OggVorbis_File& file, int channels, int16_t* out, int frames) {
    // Two bytes a sample: 1024 stereo frames are 1024 * 2 * 2 = 4096 bytes.
    const int bytesWanted = frames * channels * 2;
    int got = 0;
    while (got < bytesWanted) {
        int section = 0;
        // 0, 2, 1 ask for little-endian, 16-bit, signed samples. The result counts bytes, as `got`
        // does.
        long n = ov_read(&file, reinterpret_cast<char*>(out) + got, bytesWanted - got, 0, 2, 1, &section);
        if (n == OV_HOLE) continue; // a gap in the data: skip it
        if (n <= 0) break;
        got += static_cast<int>(n);
    }
    return got / (channels * 2);
}

} // namespace

bool readOggInfo(const std::string& path, OggInfo& info, std::string& error) {
    OggVorbis_File file;
    if (!openFile(path, file, info, error)) return false;
    ov_clear(&file);
    return true;
}

bool decodeOgg(const std::string& path, std::vector<int16_t>& samples, OggInfo& info, std::string& error) {
    OggVorbis_File file;
    if (!openFile(path, file, info, error)) return false;
    ogg_int64_t total = ov_pcm_total(&file, -1);
    samples.resize(static_cast<size_t>(total > 0 ? total : 0) * static_cast<size_t>(info.channels));
    int frames = readFrames(file, info.channels, samples.data(), static_cast<int>(total));
    // Trims the buffer to what was really decoded, in case reading stopped before the announced
    // total.
    samples.resize(static_cast<size_t>(frames) * static_cast<size_t>(info.channels));
    ov_clear(&file);
    return true;
}

OggStream::OggStream() : file_(new OggVorbis_File{}) {}

OggStream::~OggStream() {
    close();
    delete file_;
}

bool OggStream::open(const std::string& path, std::string& error) {
    close();
    // After a failed open, info_ still describes the last sound that opened.
    open_ = openFile(path, *file_, info_, error);
    return open_;
}

void OggStream::close() {
    if (open_) ov_clear(file_);
    open_ = false;
}

bool OggStream::seek(double seconds) {
    return open_ && ov_time_seek(file_, seconds) == 0;
}

int OggStream::read(int16_t* out, int frames) {
    if (!open_ || frames <= 0) return 0;
    return readFrames(*file_, info_.channels, out, frames);
}

} // namespace engine
