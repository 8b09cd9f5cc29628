// The game's sound as a listener would get it: the real scenes played through OpenAL Soft's loopback
// device, the mix pulled frame by frame and measured.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "FreshGame.h"
#include "GameDriver.h"
#include "platform/app/GameLoop.h"
#include "platform/audio/AudioBus.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/AudioClip.h"
#include "platform/render/AudioSource.h"
#include "platform/render/Camera.h"
#include "platform/vehicle/AiDriver.h"
#include "platform/vehicle/EngineSound.h"

using namespace engine;

namespace {

constexpr int kRate = 44100;
constexpr int kPerFrame = kRate / 60;

void fft(std::vector<std::complex<double>>& a) {
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> w = std::polar(1.0, -2 * M_PI / static_cast<double>(len));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> wk = 1;
            for (size_t k = 0; k < len / 2; ++k, wk *= w) {
                auto u = a[i + k], v = a[i + k + len / 2] * wk;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
}

// The magnitude spectrum of 8192 mono samples from `start`, on a log-frequency axis from 25 Hz to 2.5 kHz
// (`bins` steps), in decibels.
std::vector<double> logSpectrum(const std::vector<float>& mono, size_t start, int bins) {
    constexpr size_t kN = 8192;
    std::vector<std::complex<double>> a(kN);
    for (size_t i = 0; i < kN; ++i) {
        double hann = 0.5 - 0.5 * std::cos(2 * M_PI * static_cast<double>(i) / kN);
        a[i] = start + i < mono.size() ? mono[start + i] * hann : 0.0;
    }
    fft(a);
    std::vector<double> out(static_cast<size_t>(bins));
    const double lo = std::log(25.0), hi = std::log(2500.0);
    for (int b = 0; b < bins; ++b) {
        double f = std::exp(lo + (hi - lo) * b / (bins - 1));
        double pos = f * kN / kRate;
        size_t k = static_cast<size_t>(pos);
        double t = pos - static_cast<double>(k);
        double m = std::abs(a[k]) * (1 - t) + std::abs(a[k + 1]) * t;
        out[static_cast<size_t>(b)] = 20 * std::log10(m + 1e-9);
    }
    return out;
}

// How much higher the sound at `b` is pitched than at `a`: the shift of the log spectrum that lines
// their harmonics up best (every harmonic moves by the same ratio when the pitch does).
double pitchRatio(const std::vector<float>& mono, size_t a, size_t b) {
    constexpr int kBins = 1200;
    const double step = (std::log(2500.0) - std::log(25.0)) / (kBins - 1);
    auto sa = logSpectrum(mono, a, kBins), sb = logSpectrum(mono, b, kBins);
    for (auto* s : {&sa, &sb}) {
        double mean = 0;
        for (double v : *s)
            mean += v / kBins;
        for (double& v : *s)
            v -= mean;
    }
    int best = 0;
    double bestScore = -1e300;
    for (int shift = -800; shift <= 800; ++shift) {
        double score = 0;
        int count = 0;
        for (int i = 0; i < kBins; ++i) {
            int j = i + shift;
            if (j < 0 || j >= kBins) continue;
            score += sa[static_cast<size_t>(i)] * sb[static_cast<size_t>(j)];
            ++count;
        }
        if (count > kBins / 3 && score / count > bestScore) {
            bestScore = score / count;
            best = shift;
        }
    }
    return std::exp(best * step);
}

double rms(const std::vector<float>& mono, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to && i < mono.size(); ++i)
        sum += mono[i] * mono[i];
    return std::sqrt(sum / static_cast<double>(std::max<size_t>(1, to - from)));
}

class LoopbackTest : public testsupport::FreshGameTest {
  protected:
    void SetUp() override {
        FreshGameTest::SetUp();
        std::string error;
        ASSERT_TRUE(device.openLoopback(kRate, error)) << error;
    }
    void TearDown() override {
        device.close();
        FreshGameTest::TearDown();
    }

  public:
    // One game frame (unless the caller ran it), then that frame's share of the mix (mono).
    void frame(std::vector<float>& mono, bool runGame = true) {
        if (runGame) GameLoop::frame(testsupport::kFrameDt);
        device.waitForStreams();
        float stereo[kPerFrame * 2];
        device.renderLoopback(stereo, kPerFrame);
        for (int i = 0; i < kPerFrame; ++i)
            mono.push_back(0.5f * (stereo[2 * i] + stereo[2 * i + 1]));
    }
    AudioDevice device;
};

// A looping engine in front of the ears, placed and moved by hand: `frames` frames of its sound.
std::vector<float> heardFrom(LoopbackTest& t, Vec3 from, Vec3 velocity, int frames, float doppler = 1) {
    World& w = World::instance();
    GameObject* ears = w.createObject("Main Camera");
    ears->setTag("MainCamera");
    ears->addComponent<Camera>();
    GameObject* car = w.createObject("Car");
    car->transform().setPosition(from);
    auto* s = car->addComponent<AudioSource>();
    s->clip = AudioClip::find("engine/sport_2500_on");
    s->loop = true;
    s->spatialBlend = 1;
    s->dopplerLevel = doppler;
    s->play();
    std::vector<float> heard;
    for (int i = 0; i < frames; ++i) {
        car->transform().setPosition(car->transform().position() + velocity * (1.0f / 60));
        w.frame(1.0 / 60);
        t.frame(heard, false);
    }
    w.destroy(car);
    w.destroy(ears);
    w.frame(1.0 / 60);
    return heard;
}

TEST_F(LoopbackTest, ASourceFadesWithDistanceAndRisesInPitchAsItComesCloser) {
    engine::GameLoop::resetAll();
    const auto near = heardFrom(*this, {0, 0, 2}, {}, 30);
    const auto far = heardFrom(*this, {0, 0, 8}, {}, 30);
    // Inverse distance from the one-metre reference: a quarter at four times the distance.
    EXPECT_NEAR(rms(near, 8192, near.size()) / rms(far, 8192, far.size()), 4.0, 0.6);

    const auto still = heardFrom(*this, {0, 0, 60}, {}, 40);
    const auto coming = heardFrom(*this, {0, 0, 60}, {0, 0, -40}, 40);
    const auto going = heardFrom(*this, {0, 0, 10}, {0, 0, 40}, 40);
    // 40 m/s towards the ears: 343.3 / (343.3 - 40) higher; away: 343.3 / (343.3 + 40) lower.
    EXPECT_NEAR(pitchRatio(still, 8192, 16384), 1.0, 0.01);
    std::vector<float> both = still;
    both.insert(both.end(), coming.begin(), coming.end());
    EXPECT_NEAR(pitchRatio(both, 12000, still.size() + 12000), 343.3 / 303.3, 0.02);
    both.insert(both.end(), going.begin(), going.end());
    EXPECT_NEAR(pitchRatio(both, 12000, still.size() + coming.size() + 12000), 343.3 / 383.3, 0.02);
}

TEST_F(LoopbackTest, TheMenuPlaysItsMusicOnTheMusicBusAndFallsSilentWithIt) {
    GameLoop::boot("Menu");
    std::vector<float> heard;
    for (int i = 0; i < 120; ++i)
        frame(heard);
    EXPECT_GT(rms(heard, heard.size() / 2, heard.size()), 0.01) << "the menu's music is not heard";
    setBusVolume(AudioBus::Music, 0);
    heard.clear();
    for (int i = 0; i < 30; ++i)
        frame(heard);
    EXPECT_LT(rms(heard, heard.size() / 2, heard.size()), 0.001);
}

TEST_F(LoopbackTest, ARacesFirstTenSecondsSoundTheEngineWhosePitchRisesWithTheRpm) {
    PrefsStore::instance().setFloat(busVolumeKey(AudioBus::Music), 0);
    GameLoop::boot("Menu");
    testsupport::frames(10);
    ASSERT_TRUE(testsupport::click("Canvas/MainPanel/StartButton"));
    GameLoop::frame(testsupport::kFrameDt);
    ASSERT_TRUE(testsupport::click("RaceLevels/1"));
    ASSERT_TRUE(
        testsupport::framesUntil([] { return World::instance().activeSceneName() == "Track1"; }, 600));

    // Ten seconds from the race's start; only the player's engine is let through to the ears, and the
    // autopilot drives once the car is released.
    std::vector<float> heard;
    std::vector<float> rpmAtFrame;
    EngineSound* engine = nullptr;
    for (int f = 0; f < 600; ++f) {
        GameObject* player = World::instance().findWithTag("Player");
        if (player && !engine) {
            engine = player->getComponent<EngineSound>();
            AiDriver::engage(*player, true);
        }
        for (AudioSource* s : AudioSource::live()) {
            const GameObject& o = s->gameObject();
            bool playersEngine =
                engine && o.name() == "EngineLoops" && o.transform().parent() == &engine->transform();
            s->mute = !playersEngine;
        }
        frame(heard);
        rpmAtFrame.push_back(engine ? engine->rpm() : 0);
    }
    ASSERT_NE(engine, nullptr) << "the player's car has no engine sound";

    // The quietest and the fastest moments of the engine, at least half a second apart.
    auto lowest = std::min_element(rpmAtFrame.begin() + 30, rpmAtFrame.end() - 20);
    auto highest = std::max_element(rpmAtFrame.begin() + 30, rpmAtFrame.end() - 20);
    ASSERT_GT(*highest, 2 * *lowest) << "the engine never revved: " << *lowest << " to " << *highest;
    const size_t low = static_cast<size_t>(lowest - rpmAtFrame.begin()) * kPerFrame;
    const size_t high = static_cast<size_t>(highest - rpmAtFrame.begin()) * kPerFrame;
    EXPECT_GT(rms(heard, low, low + 8192), 0.002) << "the engine is not heard at idle";
    EXPECT_GT(rms(heard, high, high + 8192), 0.002) << "the engine is not heard at speed";
    // The window of 8192 samples starts a few frames before the rpm read-out it is compared with.
    const size_t back = 4096;
    const double ratio = pitchRatio(heard, low - std::min(low, back), high - std::min(high, back));
    const double expected = *highest / *lowest;
    EXPECT_NEAR(ratio / expected, 1.0, 0.15) << "pitch ratio " << ratio << ", rpm ratio " << expected << " ("
                                             << *lowest << " to " << *highest << " rpm)";
}

} // namespace
