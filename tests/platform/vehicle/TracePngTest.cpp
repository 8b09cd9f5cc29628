// racegame-sim --trace-png: a picture of the run is written, and an unwritable path is an error.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Saved settings stay in memory and output is thrown away, so just the exit status tells runs
// apart; -1 stands for a run that did not exit normally.
int runSim(const std::string& script, const std::string& png) {
    std::string cmd = std::string(RACEGAME_SIM_PATH) +
                      " --prefs :memory: --assets " RACEGAME_TEST_DATA "/assets --script " + script +
                      " --trace-png " + png + " > /dev/null 2>&1";
    int rc = std::system(cmd.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

TEST(TracePng, ARaceRunLeavesAPictureOfTheTrackAndTheCars) {
    fs::path dir = fs::temp_directory_path() / ("trace-test-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::path script = dir / "race.scn";
    // The stream is a temporary: it is flushed and closed at the end of this statement, before the
    // simulator opens the script.
    std::ofstream(script) << "start TestTrackRace\nrun 8\nexpect \"Car0#VehicleController.speed\" > 20\n";
    fs::path png = dir / "race.png";
    ASSERT_EQ(runSim(script.string(), png.string()), 0);
    // libpng's simplified reader needs a zeroed struct with the version set before the first call.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, png.string().c_str())) << image.message;
    EXPECT_GT(image.width, 400u);
    EXPECT_GT(image.height, 400u);
    EXPECT_LE(std::max(image.width, image.height), 1600u);
    png_image_free(&image);

    // The folder is never created, so the picture cannot be opened for writing.
    EXPECT_EQ(runSim(script.string(), (dir / "no-such-folder" / "x.png").string()), 2);
    fs::remove_all(dir);
}

} // namespace
