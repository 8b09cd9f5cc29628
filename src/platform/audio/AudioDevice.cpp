/*
 * Plays the world's audio sources through OpenAL. Each sync() moves the listener, passes on
 * pauses, updates or releases the voices in use, then starts voices for sources that should sound
 * and have none. Short clips and one-shots play from cached buffers; long clips go through a
 * Stream, whose wanted state the game thread writes under a lock and the decoder thread carries
 * out. Serial numbers tell a new request from one already handled. sync() does nothing until
 * open() or openLoopback() has succeeded, and closing joins the decoder before deleting what it
 * uses.
 */
#include "platform/audio/AudioDevice.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/audio/OggFile.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/AudioClip.h"
#include "platform/render/AudioListener.h"
#include "platform/render/AudioSource.h"
#include "platform/render/Camera.h"

namespace engine {
namespace {

// A fixed pool. When it is full, a source's own clip is tried again at the next sync(), while a
// one-shot is dropped.
constexpr int kVoices = 64;
constexpr int kStreams = 4;
// Four buffers of 8192 frames hold about 0.74 s at 44.1 kHz, which is how late the decoder may be
// before the sound breaks off.
constexpr int kStreamBuffers = 4;
constexpr int kStreamFrames = 8192;    // per buffer: 0.19 s at 44.1 kHz
constexpr float kLongClipSeconds = 12; // longer clips stream instead of sitting decoded in memory
constexpr float kSilent = 0.0005f;     // below this gain a clip's voice is given back
constexpr float kMaxSpeed = 150;       // m/s: a teleport is not a Doppler shift

// The engine's world has z forward (left-handed); OpenAL's has -z forward.
void alVec(ALenum param, ALuint source, const Vec3& v) {
    alSource3f(source, param, v.x, v.y, -v.z);
}

// Shortens the vector but keeps its direction: 300 m/s is scaled by 0.5 to 150. A zero vector
// takes the other branch, so there is no division by zero.
Vec3 clampSpeed(Vec3 v) {
    float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return len > kMaxSpeed ? v * (kMaxSpeed / len) : v;
}

ALenum formatOf(int channels) {
    return channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
}

// A long clip played by the decoding thread. The game thread writes only `want` (under the lock) and
// the voice's gain, pitch and place; every play, stop and queue on the source happens on the thread.
struct Stream {
    // The game thread's latest request. A new serial means start over or stop; `paused` may change
    // without one, so that a pause does not reopen the file.
    struct Want {
        uint32_t serial = 0;
        bool active = false;
        bool paused = false;
        bool loop = false;
        double offset = 0;
        std::string path;
    };
    std::mutex lock;
    Want want;
    ALuint source = 0;
    std::array<ALuint, kStreamBuffers> buffers{};
    // The thread's own state.
    uint32_t serial = 0;
    // The file was opened for the current request; it stays true while the source is paused.
    bool playing = false;
    bool paused = false;
    // The file has no more samples to queue; buffers already queued may still be sounding.
    bool ended = false;
    bool loop = false;
    OggStream ogg;
    // The last serial fully carried out. Atomic because the decoder writes it without holding the
    // lock.
    std::atomic<uint32_t> caughtUp{0};
};

} // namespace

struct AudioDevice::Impl {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool loopback = false;

    // One slot of the pool. Its OpenAL source lives from start() to stop(); the other fields
    // describe the present user and are set anew by startVoice().
    struct Voice {
        ALuint source = 0;
        bool inUse = false;
        bool oneShot = false;
        bool spatial = false;
        // Index into `streams`, or -1. When set, the stream's source makes the sound and the
        // voice's own source stays idle.
        int stream = -1;
        Ref<AudioSource> owner;
        // Compared with the source's current clip to notice a swap, and not dereferenced, so it
        // need not keep the clip alive.
        const AudioClip* clip = nullptr;
        uint32_t serial = 0;
        float volumeScale = 1;
        Vec3 lastPosition;
        bool hasLast = false;
    };
    std::array<Voice, kVoices> voices{};
    std::array<Stream, kStreams> streams;
    // Keyed by file path and kept until stop(). A value of 0 marks a clip that could not be
    // loaded.
    std::unordered_map<std::string, ALuint, StringHash, std::equal_to<>> buffers;
    std::vector<int16_t> decoded;
    Vec3 lastEar;
    bool hasLastEar = false;
    bool paused = false;

    std::thread decoder;
    // Guards no data; the condition variable needs it. A notification that arrives outside the
    // wait costs at most the 10 ms timeout.
    std::mutex wakeLock;
    std::condition_variable wake;
    std::atomic<bool> quit{false};
    std::atomic<uint64_t> passes{0}; // rounds of the decoder over every stream

    bool start(ALCdevice* d, const ALCint* attributes, std::string& error);
    void stop();
    ALuint bufferFor(const AudioClip& clip);
    int freeVoice() const;
    void release(int index);
    void startVoice(AudioSource& s, const std::shared_ptr<AudioClip>& clip, bool oneShot, float volumeScale,
                    const Vec3& ear);
    void place(Voice& v, AudioSource& s, float gain, float dt);
    void decodeLoop();
    void serviceStream(Stream& st, std::vector<int16_t>& scratch);
};

// Takes over `d`: on failure the device is closed here or in stop(), and both pointers are null
// again, which isOpen() relies on.
bool AudioDevice::Impl::start(ALCdevice* d, const ALCint* attributes, std::string& error) {
    device = d;
    context = alcCreateContext(device, attributes);
    if (!context || !alcMakeContextCurrent(context)) {
        error = "OpenAL could not start a context on the sound device";
        if (context) alcDestroyContext(context);
        context = nullptr;
        alcCloseDevice(device);
        device = nullptr;
        return false;
    }
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    // Lets each source use its own distance model, which startVoice() sets from the rolloff mode.
    if (alIsExtensionPresent("AL_EXT_source_distance_model")) alEnable(AL_SOURCE_DISTANCE_MODEL);
    alSpeedOfSound(343.3f);
    alDopplerFactor(1.0f);
    for (Voice& v : voices)
        alGenSources(1, &v.source);
    for (Stream& st : streams) {
        alGenSources(1, &st.source);
        alGenBuffers(kStreamBuffers, st.buffers.data());
    }
    // OpenAL keeps an error until it is read, so this one check covers all the calls above.
    if (alGetError() != AL_NO_ERROR) {
        error = "OpenAL could not make its voices";
        stop();
        return false;
    }
    quit = false;
    // Started last because the thread uses the stream sources and buffers at once.
    decoder = std::thread([this] { decodeLoop(); });
    return true;
}

// The order matters: the decoder is joined first because it uses the streams, sources go before
// the buffers attached to them, and the context and device go last.
void AudioDevice::Impl::stop() {
    if (decoder.joinable()) {
        quit = true;
        wake.notify_all();
        decoder.join();
    }
    if (!context) return;
    for (Voice& v : voices) {
        alSourceStop(v.source);
        // Detaches the buffer; OpenAL refuses to delete one that is still attached to a source.
        alSourcei(v.source, AL_BUFFER, 0);
        alDeleteSources(1, &v.source);
        // A one-shot did not claim its source's playerVoice, so it has nothing to give back.
        if (AudioSource* s = v.owner.get(); s && !v.oneShot) s->playerVoice = -1;
        v = Voice{};
    }
    for (Stream& st : streams) {
        alSourceStop(st.source);
        alSourcei(st.source, AL_BUFFER, 0);
        alDeleteSources(1, &st.source);
        alDeleteBuffers(kStreamBuffers, st.buffers.data());
        st.ogg.close();
        st.want = Stream::Want{};
        st.playing = st.ended = false;
    }
    for (auto& [path, buffer] : buffers)
        if (buffer) alDeleteBuffers(1, &buffer);
    buffers.clear();
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
    context = nullptr;
    device = nullptr;
}

// Decodes a clip at its first use and remembers the result, even 0, so that a bad file is read and
// reported once instead of at every attempt to play it.
ALuint AudioDevice::Impl::bufferFor(const AudioClip& clip) {
    if (auto it = buffers.find(clip.sourcePath); it != buffers.end()) return it->second;
    ALuint buffer = 0;
    OggInfo info;
    std::string error;
    if (decodeOgg(clip.sourcePath, decoded, info, error) && !decoded.empty()) {
        alGetError(); // a stale error from an earlier call is not this buffer's
        alGenBuffers(1, &buffer);
        alBufferData(buffer, formatOf(info.channels), decoded.data(),
                     static_cast<ALsizei>(decoded.size() * sizeof(int16_t)), info.frequency);
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &buffer);
            buffer = 0;
            error = clip.sourcePath + ": OpenAL refused its samples";
        }
    } else if (error.empty()) {
        error = clip.sourcePath + ": no samples";
    }
    if (!buffer) Log::warning("audio: " + error + "; the clip stays silent");
    // Empties the shared vector but keeps its memory for the next clip.
    decoded.clear();
    buffers.emplace(clip.sourcePath, buffer);
    return buffer;
}

int AudioDevice::Impl::freeVoice() const {
    for (int i = 0; i < kVoices; ++i)
        if (!voices[static_cast<size_t>(i)].inUse) return i;
    return -1;
}

// Frees a voice. A streamed one is not stopped here: its request is marked inactive under a new
// serial, and the decoder stops the source when it sees that.
void AudioDevice::Impl::release(int index) {
    Voice& v = voices[static_cast<size_t>(index)];
    if (v.stream >= 0) {
        Stream& st = streams[static_cast<size_t>(v.stream)];
        {
            std::lock_guard<std::mutex> hold(st.lock);
            st.want.active = false;
            ++st.want.serial;
        }
        wake.notify_all();
    } else {
        alSourceStop(v.source);
        alSourcei(v.source, AL_BUFFER, 0);
    }
    // Cleared only if it still names this voice; the source may have moved on to another.
    if (AudioSource* s = v.owner.get(); s && !v.oneShot && s->playerVoice == index) s->playerVoice = -1;
    v.inUse = false;
    v.owner = nullptr;
    v.clip = nullptr;
    v.stream = -1;
}

void AudioDevice::Impl::place(Voice& v, AudioSource& s, float gain, float dt) {
    ALuint source = v.stream >= 0 ? streams[static_cast<size_t>(v.stream)].source : v.source;
    alSourcef(source, AL_GAIN, gain);
    // OpenAL needs a positive pitch, so -1 plays as 1 and 0 as 0.05.
    alSourcef(source, AL_PITCH, std::clamp(std::fabs(s.pitch), 0.05f, 4.0f));
    if (!v.spatial) return;
    Vec3 p = s.transform().position();
    Vec3 velocity{};
    // Speed is the distance moved over dt: 0.5 m in 0.02 s is 25 m/s. A voice's first placement
    // has no earlier position and gets zero. The Doppler level scales the speed after the limit.
    if (v.hasLast && dt > 0) velocity = clampSpeed((p - v.lastPosition) * (1.0f / dt)) * s.dopplerLevel;
    alVec(AL_POSITION, source, p);
    alVec(AL_VELOCITY, source, velocity);
    v.lastPosition = p;
    v.hasLast = true;
}

// Finds all it needs before marking a voice as used, so an early return leaves nothing half taken.
// A source's own clip that gets no voice is tried again by later sync() calls.
void AudioDevice::Impl::startVoice(AudioSource& s, const std::shared_ptr<AudioClip>& clip, bool oneShot,
                                   float volumeScale, const Vec3& ear) {
    // One-shots are decoded whole whatever their length, and so is a clip of exactly 12 s.
    const bool streamed = !oneShot && clip->length > kLongClipSeconds;
    const bool spatial = s.spatialBlend >= 0.5f;
    // Logarithmic sources are exempt because their gain levels off at maxDistance instead of
    // reaching zero.
    if (spatial && s.rolloffMode != AudioRolloffMode::Logarithmic &&
        distance(ear, s.transform().position()) > s.maxDistance)
        return; // out of earshot: no voice until it comes closer
    int index = freeVoice();
    if (index < 0) return;
    int streamIndex = -1;
    ALuint buffer = 0;
    if (streamed) {
        // A stream is free when no voice in use holds its index; with all four taken the clip has
        // to wait.
        for (int i = 0; i < kStreams && streamIndex < 0; ++i)
            if (std::none_of(voices.begin(), voices.end(),
                             [i](const Voice& v) { return v.inUse && v.stream == i; }))
                streamIndex = i;
        if (streamIndex < 0) return;
    } else {
        buffer = bufferFor(*clip);
        if (!buffer) return;
    }
    Voice& v = voices[static_cast<size_t>(index)];
    v.inUse = true;
    v.oneShot = oneShot;
    v.spatial = spatial;
    v.stream = streamIndex;
    v.owner = &s;
    v.clip = clip.get();
    v.serial = s.playSerial();
    v.volumeScale = volumeScale;
    v.hasLast = false;
    ALuint source = streamed ? streams[static_cast<size_t>(streamIndex)].source : v.source;
    // A sound that is not spatial sits at the listener itself with no rolloff, so camera movement
    // does not change it. OpenAL sources keep their parameters between uses, hence each is set
    // again here.
    alSourcei(source, AL_SOURCE_RELATIVE, spatial ? AL_FALSE : AL_TRUE);
    alSourcef(source, AL_ROLLOFF_FACTOR, spatial ? 1.0f : 0.0f);
    alSourcef(source, AL_REFERENCE_DISTANCE, std::max(s.minDistance, 0.01f));
    // The linear model divides by the maximum minus the reference distance, so equal distances of
    // 5 become 5 and 5.01.
    alSourcef(source, AL_MAX_DISTANCE, std::max(s.maxDistance, s.minDistance + 0.01f));
    alSourcei(source, AL_DISTANCE_MODEL,
              s.rolloffMode == AudioRolloffMode::Logarithmic ? AL_INVERSE_DISTANCE_CLAMPED
                                                             : AL_LINEAR_DISTANCE_CLAMPED);
    if (!spatial) {
        alSource3f(source, AL_POSITION, 0, 0, 0);
        alSource3f(source, AL_VELOCITY, 0, 0, 0);
    }
    // Done before playback starts, so the sound does not begin with the last user's gain or place.
    // A dt of 0 gives no velocity.
    place(v, s, s.effectiveVolume() * volumeScale, 0);
    if (streamed) {
        Stream& st = streams[static_cast<size_t>(streamIndex)];
        {
            std::lock_guard<std::mutex> hold(st.lock);
            // Changed together with the rest of the request under the lock, so the decoder cannot
            // see a new serial with an old path.
            ++st.want.serial;
            st.want.active = true;
            st.want.paused = paused;
            st.want.loop = s.loop;
            // Takes up the clip at the source's own clock, so music whose voice was released for
            // silence returns at the right place.
            st.want.offset = s.time();
            st.want.path.assign(clip->sourcePath);
        }
        wake.notify_all();
    } else {
        alSourcei(v.source, AL_BUFFER, static_cast<ALint>(buffer));
        alSourcei(v.source, AL_LOOPING, !oneShot && s.loop ? AL_TRUE : AL_FALSE);
        // A looping source's time can exceed the clip: 7.5 s into a 3 s clip starts at 1.5 s. The
        // length test keeps fmod() from dividing by zero.
        if (!oneShot && clip->length > 0)
            alSourcef(v.source, AL_SEC_OFFSET, std::fmod(s.time(), clip->length));
        if (!paused) alSourcePlay(v.source);
    }
    // One-shots may overlap the source's own clip and each other, so they do not claim this field.
    if (!oneShot) s.playerVoice = index;
}

// One decoder round for one stream: copies the request under the lock, then reads files and calls
// OpenAL without it, so the game thread does not wait on decoding. `scratch` must hold
// kStreamFrames stereo frames.
void AudioDevice::Impl::serviceStream(Stream& st, std::vector<int16_t>& scratch) {
    Stream::Want want;
    {
        std::lock_guard<std::mutex> hold(st.lock);
        want.serial = st.want.serial;
        want.active = st.want.active;
        want.paused = st.want.paused;
        want.loop = st.want.loop;
        want.offset = st.want.offset;
        // The path is needed only for a new request; skipping it spares a string copy in the other
        // rounds.
        if (want.serial != st.serial) want.path = st.want.path;
    }
    // Reads the next samples and queues them, rewinding once at the end of a looping clip. Returns
    // false, with the buffer unqueued, when there is nothing to play. A full stereo buffer is 8192
    // × 2 × 2 = 32768 bytes.
    auto fill = [&](ALuint buffer) {
        int got = st.ogg.read(scratch.data(), kStreamFrames);
        if (got == 0 && st.loop && st.ogg.seek(0)) got = st.ogg.read(scratch.data(), kStreamFrames);
        if (got == 0) return false;
        alBufferData(buffer, formatOf(st.ogg.info().channels), scratch.data(),
                     got * st.ogg.info().channels * static_cast<int>(sizeof(int16_t)),
                     st.ogg.info().frequency);
        alSourceQueueBuffers(st.source, 1, &buffer);
        return true;
    };
    if (want.serial != st.serial) {
        // Taken over before opening, so a file that fails is not tried again until the next
        // request.
        st.serial = want.serial;
        alSourceStop(st.source);
        // Clears the stopped source's whole queue, which frees all the buffers for refilling.
        alSourcei(st.source, AL_BUFFER, 0);
        st.playing = st.ended = false;
        st.loop = want.loop;
        if (want.active) {
            std::string error;
            if (!st.ogg.open(want.path, error)) {
                Log::warnOnce("audio stream " + want.path, "audio: " + error + "; the music stays silent");
            } else {
                if (want.offset > 0) st.ogg.seek(want.offset);
                // A short file may fill fewer than four buffers; the first empty read ends the
                // filling.
                for (ALuint b : st.buffers)
                    if (!fill(b)) break;
                st.playing = true;
                st.paused = false;
            }
        } else {
            st.ogg.close();
        }
    }
    if (st.playing) {
        ALint processed = 0;
        alGetSourcei(st.source, AL_BUFFERS_PROCESSED, &processed);
        // Each buffer that has been played is taken off the queue, refilled and put back at its
        // end.
        while (processed-- > 0 && !st.ended) {
            ALuint b = 0;
            alSourceUnqueueBuffers(st.source, 1, &b);
            if (!fill(b)) st.ended = true;
        }
        // Only pausing needs a call here; after a resume, the state check below starts the source
        // again.
        if (want.paused != st.paused) {
            st.paused = want.paused;
            if (st.paused) alSourcePause(st.source);
        }
        ALint state = 0, queued = 0;
        alGetSourcei(st.source, AL_SOURCE_STATE, &state);
        alGetSourcei(st.source, AL_BUFFERS_QUEUED, &queued);
        // Started, resumed, or run dry while the decoder was late: play what is queued.
        if (!st.paused && state != AL_PLAYING && queued > 0) alSourcePlay(st.source);
    }
    // Published after the work, so a reader that sees this serial knows the request was carried
    // out.
    st.caughtUp = st.serial;
}

void AudioDevice::Impl::decodeLoop() {
    // Room for two channels, the widest layout that formatOf() names.
    std::vector<int16_t> scratch(static_cast<size_t>(kStreamFrames) * 2);
    alcMakeContextCurrent(context);
    while (!quit) {
        for (Stream& st : streams)
            serviceStream(st, scratch);
        ++passes;
        std::unique_lock<std::mutex> hold(wakeLock);
        // A request wakes the thread early; otherwise it looks every 10 ms or so, many times
        // within one buffer's 0.19 s. A needless wake-up costs one extra round.
        wake.wait_for(hold, std::chrono::milliseconds(10));
    }
}

AudioDevice::AudioDevice() : impl_(std::make_unique<Impl>()) {}

AudioDevice::~AudioDevice() {
    close();
}

bool AudioDevice::open(std::string& error) {
    close();
    // OpenAL's own error lines would say again what the caller reports in one line.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    ALCdevice* d = alcOpenDevice(nullptr);
    if (!d) {
        error = "no sound device";
        return false;
    }
    if (!impl_->start(d, nullptr, error)) return false;
    // Registered only once start() has succeeded; close() undoes the steps in reverse order.
    World::instance().addSystem(this);
    return true;
}

// Mixes into memory instead of a sound card: time advances in the mix only as renderLoopback()
// asks for frames.
bool AudioDevice::openLoopback(int rate, std::string& error) {
    close();
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        error = "OpenAL has no loopback device";
        return false;
    }
    ALCdevice* d = alcLoopbackOpenDeviceSOFT(nullptr);
    if (!d) {
        error = "OpenAL could not open a loopback device";
        return false;
    }
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,
                                 rate,
                                 0};
    // start() does not own the device yet, so this branch closes it itself.
    if (!alcIsRenderFormatSupportedSOFT(d, rate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
        alcCloseDevice(d);
        error = "the loopback device cannot mix stereo floats";
        return false;
    }
    if (!impl_->start(d, attributes, error)) return false;
    impl_->loopback = true;
    World::instance().addSystem(this);
    return true;
}

void AudioDevice::close() {
    // Makes a second close harmless, so both open functions and the destructor can call it freely.
    if (!impl_->context) return;
    World::instance().removeSystem(this);
    impl_->stop();
}

bool AudioDevice::isOpen() const {
    return impl_->context != nullptr;
}

// `out` needs room for two floats per frame, as the mix is stereo. Without a loopback device it is
// left untouched.
void AudioDevice::renderLoopback(float* out, int frames) {
    if (impl_->loopback && impl_->device) alcRenderSamplesSOFT(impl_->device, out, frames);
}

void AudioDevice::waitForStreams() {
    Impl& m = *impl_;
    bool any = false;
    for (Stream& st : m.streams) {
        std::lock_guard<std::mutex> hold(st.lock);
        any = any || st.want.active || st.caughtUp.load() != st.want.serial;
    }
    if (!any || !m.decoder.joinable()) return;
    // Two rounds after this call: the second began after every request made so far.
    const uint64_t target = m.passes.load() + 2;
    // Gives up after 1000 sleeps of 200 µs, at least 0.2 s, so a slow decoder cannot hang the
    // caller.
    for (int tries = 0; tries < 1000 && m.passes.load() < target; ++tries) {
        m.wake.notify_all();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

int AudioDevice::voicesInUse() const {
    return static_cast<int>(std::count_if(impl_->voices.begin(), impl_->voices.end(),
                                          [](const Impl::Voice& v) { return v.inUse; }));
}

// Gives back all voices while their sources still exist. Decoded buffers stay cached for the next
// scene.
void AudioDevice::beforeSceneUnload() {
    for (int i = 0; i < kVoices; ++i)
        if (impl_->voices[static_cast<size_t>(i)].inUse) impl_->release(i);
}

void AudioDevice::sync() {
    Impl& m = *impl_;
    if (!m.context) return;
    const float dt = Time::unscaledDeltaTime();
    // Holds the changes back until alProcessUpdatesSOFT() at the end, so listener and voices move
    // together in the mix.
    alDeferUpdatesSOFT();

    // The ears ride on the main camera.
    Vec3 ear{};
    // Without a main camera the listener stays where it was, and the earshot test below measures
    // from the origin.
    if (Camera* cam = Camera::main()) {
        const Transform& t = cam->transform();
        ear = t.position();
        Vec3 velocity{};
        // The first placement has no earlier position, so it gets no speed.
        if (m.hasLastEar && dt > 0) velocity = clampSpeed((ear - m.lastEar) * (1.0f / dt));
        Vec3 f = t.forward(), u = t.up();
        // Forward, then up, as OpenAL expects them, with z negated as for positions.
        const ALfloat orientation[] = {f.x, f.y, -f.z, u.x, u.y, -u.z};
        alListener3f(AL_POSITION, ear.x, ear.y, -ear.z);
        alListener3f(AL_VELOCITY, velocity.x, velocity.y, -velocity.z);
        alListenerfv(AL_ORIENTATION, orientation);
        m.lastEar = ear;
        m.hasLastEar = true;
    }

    // While the listener pauses, every voice holds where it is.
    if (AudioListener::pause() != m.paused) {
        m.paused = AudioListener::pause();
        for (Impl::Voice& v : m.voices) {
            if (!v.inUse) continue;
            if (v.stream >= 0) {
                Stream& st = m.streams[static_cast<size_t>(v.stream)];
                std::lock_guard<std::mutex> hold(st.lock);
                // The serial stays the same, so the decoder pauses or resumes in place instead of
                // reopening the file.
                st.want.paused = m.paused;
            } else if (m.paused) {
                alSourcePause(v.source);
            } else {
                ALint state = 0;
                alGetSourcei(v.source, AL_SOURCE_STATE, &state);
                // Resumes only what was paused; a clip that had already finished would otherwise
                // play again from its start.
                if (state == AL_PAUSED) alSourcePlay(v.source);
            }
        }
        m.wake.notify_all();
    }

    for (int i = 0; i < kVoices; ++i) {
        Impl::Voice& v = m.voices[static_cast<size_t>(i)];
        if (!v.inUse) continue;
        AudioSource* s = v.owner.get();
        bool keep = s && s->isActiveAndEnabled();
        // A source's own clip loses its voice when it stops sounding, is played again or is
        // swapped. In the last two cases the loop below can start it afresh in this same call.
        if (keep && !v.oneShot)
            keep = s->clipSounding() && s->playSerial() == v.serial && s->clip.get() == v.clip;
        float gain = keep ? s->effectiveVolume() * v.volumeScale : 0;
        // One-shots keep a silent voice because they cannot be taken up again midway, as a
        // source's own clip can.
        if (keep && !v.oneShot && gain < kSilent) keep = false;
        // A one-shot's end is learned from OpenAL's state, since the source's clock follows its
        // own clip.
        if (keep && v.oneShot && !m.paused) {
            ALint state = 0;
            alGetSourcei(v.source, AL_SOURCE_STATE, &state);
            keep = state != AL_STOPPED;
        }
        if (keep)
            m.place(v, *s, gain, dt);
        else
            m.release(i);
    }

    // Nothing starts during a pause. One-shot serials are not advanced either, so shots still
    // listed when it ends can start then.
    if (!m.paused) {
        for (AudioSource* s : AudioSource::live()) {
            // If serial 3 was the last one seen and 5 is the newest, shots 4 and 5 are started.
            if (s->oneShotSerial() != s->playerOneShotSerial) {
                for (const auto& shot : s->recentOneShots())
                    if (shot.serial > s->playerOneShotSerial && shot.clip && !shot.clip->sourcePath.empty() &&
                        s->effectiveVolume() * shot.volumeScale >= kSilent)
                        m.startVoice(*s, shot.clip, true, shot.volumeScale, ear);
                // Advanced even when a shot found no voice or was too quiet: it is dropped rather
                // than played late.
                s->playerOneShotSerial = s->oneShotSerial();
            }
            if (!s->clipSounding() || !s->clip || s->clip->sourcePath.empty()) continue;
            // The slot's owner is checked as well as the index, because another source may have
            // taken the slot since.
            if (s->playerVoice >= 0 && s->playerVoice < kVoices &&
                m.voices[static_cast<size_t>(s->playerVoice)].owner.get() == s)
                continue;
            if (s->effectiveVolume() < kSilent) continue;
            m.startVoice(*s, s->clip, false, 1, ear);
        }
    }
    alProcessUpdatesSOFT();
}

} // namespace engine
