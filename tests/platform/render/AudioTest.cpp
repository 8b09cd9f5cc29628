/*
 * Checks clip playback against a stepped clock, and the volume and quality settings that live
 * outside a single source. The tests make sources on fresh objects, advance the world in frames of
 * an eighth of a second and compare state and position with exact values. Listener pause and
 * volume, bus volumes and the quality level are set through static or free functions, so one call
 * reaches sources made elsewhere. The bus test also clears and refills the prefs store, from which
 * loadBusVolumes() takes its values.
 */
#include "platform/render/AudioSource.h"

#include "RenderFixture.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/AudioClip.h"
#include "platform/render/AudioListener.h"
#include "platform/render/QualitySettings.h"

using namespace engine;

namespace {

class AudioTest : public rendertest::RenderFixture {
  protected:
    // Each call makes its own object, so sources from repeated calls play independently although
    // the objects share one name. The clip is set only after addComponent has returned, so nothing
    // sounds until a test calls play() or enables the source again.
    AudioSource* source(bool loop = false) {
        auto* s = w.createObject("Music")->addComponent<AudioSource>();
        s->clip = AudioClip::find("test_tone"); // one second
        s->loop = loop;
        return s;
    }
};

TEST_F(AudioTest, ASourcePlaysItsClipInRealTimeAndStopsAtTheEndUnlessLooping) {
    AudioSource* once = source();
    AudioSource* looped = source(true);
    EXPECT_FALSE(once->isPlaying()); // the clip came after the source woke
    once->play();
    looped->play();
    Time::setTimeScale(0.02f); // the finish slows the game, not the music
    // Seven steps of 0.125 s make 0.875 s, just short of the one-second clip; the eighth reaches
    // 1.0 and ends it. The looped source wraps instead: ten steps are 1.25 s, so it reads 0.25.
    frames(7);
    EXPECT_TRUE(once->isPlaying());
    EXPECT_FLOAT_EQ(once->time(), 0.875f);
    frames(1);
    EXPECT_FALSE(once->isPlaying());
    EXPECT_TRUE(looped->isPlaying());
    frames(2);
    EXPECT_FLOAT_EQ(looped->time(), 0.25f);
}

TEST_F(AudioTest, PauseHoldsThePlaceAndDisablingSilences) {
    AudioSource* s = source();
    s->play();
    frames(2);
    s->pause();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(s->isPaused());
    frames(4);
    EXPECT_FLOAT_EQ(s->time(), 0.25f);
    s->unPause();
    frames(1);
    EXPECT_FLOAT_EQ(s->time(), 0.375f);

    // A listener pause freezes the position at 0.375 but leaves the source's own state alone, so
    // isPlaying() stays true, unlike after pause().
    AudioListener::setPause(true);
    frames(2);
    EXPECT_FLOAT_EQ(s->time(), 0.375f);
    EXPECT_TRUE(s->isPlaying());
    AudioListener::setPause(false);

    s->setEnabled(false);
    EXPECT_FALSE(s->isPlaying());
    s->playOnAwake = false;
    s->setEnabled(true);
    EXPECT_FALSE(s->isPlaying());
    s->playOnAwake = true;
    s->setEnabled(false);
    s->setEnabled(true); // enabled again with play-on-awake: starts over
    EXPECT_TRUE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->time(), 0.0f);
}

TEST_F(AudioTest, VolumeHeardIsClampedMutedAndScaledByTheListener) {
    AudioSource* s = source();
    s->volume = 1.7f;
    EXPECT_FLOAT_EQ(s->effectiveVolume(), 1.0f);
    // The source's volume is clamped to 1 before the listener scales it: 1.7 becomes 1 and then
    // 0.5, where clamping last would give 0.85.
    AudioListener::setVolume(0.5f);
    EXPECT_FLOAT_EQ(s->effectiveVolume(), 0.5f);
    s->mute = true;
    EXPECT_FLOAT_EQ(s->effectiveVolume(), 0.0f);
}

TEST_F(AudioTest, EachBusScalesOnlyItsOwnSourcesAndKeepsItsVolumeInTheSavedProgress) {
    PrefsStore::instance().clearMemoryAndDisk();
    AudioSource* music = source();
    music->bus = AudioBus::Music;
    AudioSource* effect = source();
    effect->volume = 0.5f;
    setBusVolume(AudioBus::Music, 0.25f);
    EXPECT_FLOAT_EQ(music->effectiveVolume(), 0.25f);
    EXPECT_FLOAT_EQ(effect->effectiveVolume(), 0.5f);
    EXPECT_FLOAT_EQ(PrefsStore::instance().getFloat("MusicVolume"), 0.25f);
    // An out-of-range volume is clamped before it is stored, so 3 is saved as 1.
    setBusVolume(AudioBus::Effects, 3);
    EXPECT_FLOAT_EQ(PrefsStore::instance().getFloat("EffectsVolume"), 1.0f);

    // What the next boot reads: a missing or non-float key is full volume, out of range is clamped.
    struct Case {
        const char* saved;
        float value;
        float music;
        bool reported;
    } cases[] = {{"float", 0.4f, 0.4f, false}, {"none", 0, 1, false}, {"int", 0, 1, false},
                 {"float", -2, 0, true},       {"float", 7, 1, true}, {"float", 0, 0, false}};
    for (const auto& c : cases) {
        PrefsStore::instance().clearMemoryAndDisk();
        if (std::string(c.saved) == "float") PrefsStore::instance().setFloat("MusicVolume", c.value);
        // The stored int is 0 so that taking it for a volume would give silence instead of the
        // full volume expected.
        if (std::string(c.saved) == "int") PrefsStore::instance().setInt("MusicVolume", 0);
        Log::clear();
        loadBusVolumes();
        EXPECT_FLOAT_EQ(busVolume(AudioBus::Music), c.music) << c.saved << " " << c.value;
        EXPECT_FLOAT_EQ(busVolume(AudioBus::Effects), 1.0f);
        EXPECT_EQ(Log::contains("MusicVolume"), c.reported) << c.value;
    }
    PrefsStore::instance().clearMemoryAndDisk();
}

TEST_F(AudioTest, FindAllSeesEnabledSourcesOnActiveObjectsOnly) {
    AudioSource* a = source();
    AudioSource* b = source();
    AudioSource* c = source();
    b->setEnabled(false);
    c->gameObject().setActive(false);
    std::vector<AudioSource*> found;
    AudioSource::findAll(found);
    EXPECT_EQ(found, std::vector<AudioSource*>{a});
    EXPECT_EQ(AudioSource::live(), found);
    c->gameObject().setActive(true);
    w.destroy(&a->gameObject());
    frames(1);
    EXPECT_EQ(AudioSource::live(), std::vector<AudioSource*>{c});
}

TEST_F(AudioTest, QualityLevelsOutsideTheRangeAreClampedAndReported) {
    struct Case {
        int asked, got;
    } cases[] = {{2, 2}, {0, 0}, {5, 5}, {9, 5}, {-1, 0}};
    for (const auto& c : cases) {
        Log::clear();
        QualitySettings::setQualityLevel(c.asked, true);
        EXPECT_EQ(QualitySettings::qualityLevel(), c.got) << c.asked;
        EXPECT_EQ(Log::contains("outside"), c.asked != c.got) << c.asked;
    }
    // The level-of-detail cap belongs to the preset in use, and each preset keeps its own.
    QualitySettings::setQualityLevel(2);
    QualitySettings::setMaximumLODLevel(0);
    QualitySettings::setQualityLevel(1);
    QualitySettings::setMaximumLODLevel(1);
    QualitySettings::setQualityLevel(0);
    QualitySettings::setMaximumLODLevel(2);
    // Levels 2, 1 and 0 were given caps 0, 1 and 2; a single cap shared by them would make preset
    // 1 read 2 here.
    EXPECT_EQ(QualitySettings::preset(1).maximumLODLevel, 1);
    EXPECT_EQ(QualitySettings::maximumLODLevel(), 2);
    EXPECT_EQ(QualitySettings::names().size(), 6u);
}

} // namespace
