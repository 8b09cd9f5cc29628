/*
 * Builds audio clips that carry length, frequency, channels and a source path, but no samples.
 * AudioClip::find() asks the asset database for kind "audio", for which loadClip() is registered
 * at the end. loadClip() tries an Ogg file, then a WAVE file, then a JSON description, and the
 * first that exists decides: if it is unreadable, loading fails without trying the next. WAVE
 * headers are read here by readWavLength(), Ogg ones by readOggInfo().
 */
#include "platform/render/AudioClip.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <utility>

#include "platform/audio/OggFile.h"
#include "platform/core/Log.h"
#include "platform/render/AssetFile.h"

namespace engine {

// Values out of range are replaced, not refused: a negative length becomes 0, a frequency of 0
// becomes 44100 and a channel count of 0 becomes 1.
std::shared_ptr<AudioClip> AudioClip::create(float lengthSeconds, int frequency, int channels) {
    auto c = std::make_shared<AudioClip>();
    c->length = lengthSeconds > 0 ? lengthSeconds : 0;
    c->frequency = frequency > 0 ? frequency : 44100;
    c->channels = channels > 0 ? channels : 1;
    return c;
}

// Returns null when loading fails or the asset is not an AudioClip. The warning is keyed by name,
// so repeated lookups of one missing clip give one message.
std::shared_ptr<AudioClip> AudioClip::find(const std::string& name) {
    std::string error;
    auto c = std::dynamic_pointer_cast<AudioClip>(AssetDatabase::instance().load("audio", name, error));
    if (!c)
        Log::warnOnce("audio:" + name,
                      "Audio clip not found: " + name + (error.empty() ? "" : " (" + error + ")"));
    return c;
}

Value AudioClip::value(std::string_view key) const {
    if (key == "length") {
        Value v = Value::ofFloat(length);
        v.single = true;
        return v;
    }
    return Asset::value(key);
}

// Reads only chunk headers and the format fields, not the samples. channels and frequency may
// already be changed when it returns false, so callers should use them only on success.
bool readWavLength(const std::string& path, float& seconds, int& frequency, int& channels) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    // WAVE numbers are little-endian; putting them together byte by byte gives the same result on
    // any host.
    auto u32 = [](const unsigned char* p) {
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    };
    auto u16 = [](const unsigned char* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; };
    unsigned char head[12];
    if (!in.read(reinterpret_cast<char*>(head), 12) || std::memcmp(head, "RIFF", 4) != 0 ||
        std::memcmp(head + 8, "WAVE", 4) != 0)
        return false;
    uint32_t byteRate = 0;
    bool haveFormat = false;
    // Walk the chunks up to "data"; a file of hundreds of chunks is not a sound this game ships.
    for (int guard = 0; guard < 64; ++guard) {
        unsigned char ch[8];
        if (!in.read(reinterpret_cast<char*>(ch), 8)) return false;
        uint32_t size = u32(ch + 4);
        if (std::memcmp(ch, "fmt ", 4) == 0) {
            unsigned char f[16];
            if (size < 16 || !in.read(reinterpret_cast<char*>(f), 16)) return false;
            channels = static_cast<int>(u16(f + 2));
            frequency = static_cast<int>(u32(f + 4));
            byteRate = u32(f + 8);
            haveFormat = true;
            // Skips what is left of the format chunk plus the padding byte that follows a chunk of
            // odd size. A chunk of 18 bytes leaves 2 to skip; without this the next header would
            // be read from the wrong place.
            in.seekg(size - 16 + (size & 1), std::ios::cur);
        } else if (std::memcmp(ch, "data", 4) == 0) {
            if (!haveFormat || byteRate == 0) return false;
            // Length is data bytes over bytes per second: 176400 bytes at 88200 per second give 2
            // seconds. The check above rules out a division by zero.
            seconds = static_cast<float>(static_cast<double>(size) / byteRate);
            return true;
        } else {
            in.seekg(size + (size & 1), std::ios::cur);
        }
    }
    return false;
}

namespace {
// assets/audio/<name>.ogg (Ogg Vorbis), assets/audio/<name>.wav, or assets/audio/<name>.json: either
// { "file": "sfx/horn.ogg" } (another name for a sound file) or { "length": 2.5, "frequency": 44100,
// "channels": 2 } (a silent clip of that length).
std::shared_ptr<Asset> loadClip(const std::string& name, std::string& error) {
    auto c = std::make_shared<AudioClip>();
    if (auto ogg = AssetDatabase::instance().resolve("audio/" + name + ".ogg")) {
        OggInfo info;
        if (!readOggInfo(ogg->string(), info, error)) return nullptr;
        c->length = info.seconds;
        c->frequency = info.frequency;
        c->channels = info.channels;
        c->sourcePath = ogg->string();
        return c;
    }
    if (auto wav = AssetDatabase::instance().resolve("audio/" + name + ".wav")) {
        if (!readWavLength(wav->string(), c->length, c->frequency, c->channels)) {
            error = wav->string() + ": not a readable PCM WAVE sound";
            return nullptr;
        }
        c->sourcePath = wav->string();
        return c;
    }
    JsonDoc doc;
    if (!loadAssetJson("audio", name, doc, error)) {
        // Only the missing-file message is replaced, since sound files were tried as well; parse
        // errors keep their position in the file.
        if (error.rfind("no file", 0) == 0) error = "no sound file audio/" + name + ".json or .wav";
        return nullptr;
    }
    const Json& j = doc.root;
    // "file" takes precedence: when it is present, a "length" in the same object is not read.
    if (j.contains("file")) {
        // Another name for a sound file: { "file": "sfx/horn.ogg" } plays audio/sfx/horn.ogg.
        auto path = j["file"].is_string()
                        ? AssetDatabase::instance().resolve("audio/" + j["file"].get<std::string>())
                        : std::nullopt;
        // A value that is not a string and a path that does not resolve both arrive here as an
        // empty optional.
        if (!path) {
            error = assetError(doc, "/file", "\"file\" names an Ogg Vorbis sound under audio/");
            return nullptr;
        }
        OggInfo info;
        if (!readOggInfo(path->string(), info, error)) return nullptr;
        c->length = info.seconds;
        c->frequency = info.frequency;
        c->channels = info.channels;
        c->sourcePath = path->string();
        return c;
    }
    if (!j.contains("length") || !jsonNumber(j["length"], c->length) || c->length < 0) {
        error = assetError(doc, j.contains("length") ? "/length" : "",
                           "\"length\" is the length in seconds, 0 or more");
        return nullptr;
    }
    // Both keys are optional and keep the defaults of the class when absent. A present one must be
    // written as an integer, so 2.0 is refused, as is 0.
    for (auto [key, field] : {std::pair{"frequency", &c->frequency}, std::pair{"channels", &c->channels}})
        if (j.contains(key) && (!j[key].is_number_integer() || !jsonNumber(j[key], *field) || *field <= 0)) {
            error = assetError(doc, std::string("/") + key,
                               std::string("\"") + key + "\" is a whole number from 1 to " +
                                   std::to_string(std::numeric_limits<int>::max()));
            return nullptr;
        }
    return c;
}

const AssetKindRegistrar clips("audio", loadClip);
} // namespace

} // namespace engine
