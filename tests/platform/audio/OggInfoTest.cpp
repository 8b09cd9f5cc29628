// A sound's format and length, read off its pages without the decoder, agree with what the decoder says,
// for every sound the game ships; what is not a plain Ogg Vorbis file goes to the decoder, which says why.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/audio/OggFile.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

const fs::path kSounds = fs::path(RACEGAME_TESTS_DIR) / ".." / "assets" / "audio";

// A file that can't be opened yields an empty vector, not an error, so callers check the size
// before indexing.
std::vector<char> bytesOf(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The process id in the name keeps test processes that run at once from overwriting each other's
// files. The temporary stream is closed at the end of its statement, so the bytes are written out
// before the path is returned. The caller removes the file.
fs::path written(const std::string& name, const std::vector<char>& bytes) {
    const fs::path p =
        fs::temp_directory_path() / ("racegame-ogg-" + std::to_string(::getpid()) + "-" + name);
    std::ofstream(p, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    return p;
}

TEST(OggInfo, PagesAgreeWithTheDecoderForEveryShippedSound) {
    int sounds = 0;
    for (const auto& entry : fs::recursive_directory_iterator(kSounds)) {
        if (entry.path().extension() != ".ogg") continue;
        ++sounds;
        OggInfo pages;
        std::string error;
        ASSERT_TRUE(readOggInfo(entry.path().string(), pages, error)) << entry.path() << ": " << error;
        OggStream decoder;
        ASSERT_TRUE(decoder.open(entry.path().string(), error)) << entry.path() << ": " << error;
        // The length is compared exactly, with no tolerance, so both ways of reading must arrive
        // at the same value to the last bit.
        EXPECT_EQ(pages.seconds, decoder.info().seconds) << entry.path();
        EXPECT_EQ(pages.frequency, decoder.info().frequency) << entry.path();
        EXPECT_EQ(pages.channels, decoder.info().channels) << entry.path();
    }
    // Without a least count, a wrong or empty folder would let the loop above pass without
    // checking a sound.
    EXPECT_GT(sounds, 10);
}

TEST(OggInfo, WhatIsNotAPlainSoundIsRefusedWithTheReason) {
    // Which sound is picked depends on the directory order, so the cases below may rely only on
    // what holds for an Ogg Vorbis file in general.
    fs::path some;
    for (const auto& entry : fs::recursive_directory_iterator(kSounds))
        if (entry.path().extension() == ".ogg") some = entry.path();
    ASSERT_FALSE(some.empty());
    const std::vector<char> whole = bytesOf(some);
    // Keeps the cut at 100 bytes and the write at index 29 inside the data.
    ASSERT_GT(whole.size(), 200u);
    struct Case {
        const char* name;
        std::vector<char> bytes;
    };
    std::vector<char> badHeader = whole;
    // An Ogg page header is 27 bytes plus one length byte for a single short packet. The packet
    // type then sits at 28 and the name starts at 29, so the "v" is what gets replaced.
    badHeader[29] = 'X'; // "vorbis" of the first header
    const Case cases[] = {
        {"empty", {}},
        {"text", {'n', 'o', 't', ' ', 'o', 'g', 'g'}},
        {"first-page-only", std::vector<char>(whole.begin(), whole.begin() + 100)},
        {"bad-header", badHeader},
    };
    for (const Case& c : cases) {
        const fs::path p = written(c.name, c.bytes);
        OggInfo info;
        std::string error;
        EXPECT_FALSE(readOggInfo(p.string(), info, error)) << c.name;
        // The message has to name the file, as a bare reason would not tell which sound is at
        // fault.
        EXPECT_NE(error.find(p.string()), std::string::npos) << c.name << ": " << error;
        fs::remove(p);
    }
}

} // namespace
