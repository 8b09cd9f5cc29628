#include "platform/audio/OggFile.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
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

namespace {
uint32_t le32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
int64_t le64(const unsigned char* p) {
    return int64_t(uint64_t(le32(p)) | uint64_t(le32(p + 4)) << 32);
}

// The format and length read off the stream's pages alone: the channels and rate from its first header,
// the length from the sample position of its last page. Opening the decoder unpacks the codebooks too,
// which costs a hundred times more. False where the file is not a plain single Ogg Vorbis stream (the
// caller then opens it with the decoder, which says what is wrong).
bool readPages(const std::string& path, OggInfo& info) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> closer(f, &std::fclose);
    unsigned char head[58];
    if (std::fread(head, 1, sizeof head, f) != sizeof head) return false;
    // The first page holds only the identification header: "OggS", version 0, first-page flag, one
    // segment, then 0x01 "vorbis", version 0, channels, rate.
    if (std::memcmp(head, "OggS", 4) != 0 || head[4] != 0 || !(head[5] & 0x02) || head[26] != 1 ||
        head[28] != 0x01 || std::memcmp(head + 29, "vorbis", 6) != 0 || le32(head + 35) != 0)
        return false;
    const uint32_t serial = le32(head + 14);
    const int channels = head[39];
    const uint32_t rate = le32(head + 40);
    if (channels < 1 || channels > 2 || rate == 0 || rate > 1000000) return false;

    // The last page: within the file's last 64 KiB (a page is at most 65307 bytes).
    if (std::fseek(f, 0, SEEK_END) != 0) return false;
    const long size = std::ftell(f);
    if (size < long(sizeof head)) return false;
    const long tailSize = std::min<long>(size, 65536 + 27);
    std::vector<unsigned char> tail(static_cast<size_t>(tailSize));
    if (std::fseek(f, size - tailSize, SEEK_SET) != 0 ||
        std::fread(tail.data(), 1, tail.size(), f) != tail.size())
        return false;
    for (long at = tailSize - 27; at >= 0; --at) {
        const unsigned char* page = tail.data() + at;
        if (std::memcmp(page, "OggS", 4) != 0 || page[4] != 0) continue;
        // Another stream's page at the end: a chained file, the decoder's to measure.
        if (le32(page + 14) != serial || !(page[5] & 0x04)) return false;
        const int64_t samples = le64(page + 6);
        if (samples < 0) return false;
        info.seconds = static_cast<float>(double(samples) / double(rate));
        info.frequency = static_cast<int>(rate);
        info.channels = channels;
        return true;
    }
    return false;
}
} // namespace

bool readOggInfo(const std::string& path, OggInfo& info, std::string& error) {
    if (readPages(path, info)) return true;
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
