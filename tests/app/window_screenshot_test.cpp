// The window's --screenshot: a real run on a virtual display writes its last
// frame as a PNG of the window's size, with the sky drawn over the top of the
// picture and the battlefield under it. The PNG is read back through netpbm's
// decoder, not ours.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine/log.h"
#include "platform/services/key_value_store.h"
#include "support/program_runner.h"

namespace {

using ww::test::RunProgram;

constexpr int kWidth = 1280, kHeight = 720;  // the window's size when it opens

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;  // rows from the top

    // The mean colour of a rectangle given in fractions of the picture.
    std::vector<double> Mean(double x0, double y0, double x1, double y1) const {
        std::vector<double> sum(3, 0);
        int n = 0;
        for (int y = int(y0 * height); y < int(y1 * height); ++y)
            for (int x = int(x0 * width); x < int(x1 * width); ++x, ++n)
                for (int c = 0; c < 3; ++c) sum[c] += rgb[(std::size_t(y) * width + x) * 3 + c];
        for (double& v : sum) v /= n > 0 ? n : 1;
        return sum;
    }
};

// A binary PPM ("P6", 8 bits) as pngtopnm writes it.
bool ReadPpm(const std::filesystem::path& path, Picture& picture) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int most = 0;
    if (!(in >> magic >> picture.width >> picture.height >> most) || magic != "P6" || most != 255)
        return false;
    in.get();  // the one whitespace after the header
    picture.rgb.resize(std::size_t(picture.width) * picture.height * 3);
    return bool(
        in.read(reinterpret_cast<char*>(picture.rgb.data()), std::streamsize(picture.rgb.size())));
}

bool Blue(const std::vector<double>& c) {
    return c[2] > c[0] + 20 && c[2] >= c[1];
}

TEST(WindowScreenshot, TheLastFrameIsWrittenWithSkyAboveAndTheBattlefieldBelow) {
    if (!std::getenv("WALLWATCH_PROGRAM")) GTEST_SKIP() << "WALLWATCH_PROGRAM is not set";
    for (const char* tool : {"xvfb-run", "pngtopnm"})
        if (std::system(("command -v " + std::string(tool) + " > /dev/null 2>&1").c_str()) != 0)
            GTEST_SKIP() << tool << " is not installed";
    const auto dir =
        std::filesystem::temp_directory_path() / ("ww-screenshot-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const auto png = dir / "shot.png", ppm = dir / "shot.ppm";
    // A screen larger than the window, so that it opens at its own size.
    ww::test::RunResult run =
        RunProgram("--level 1 --seed 3 --frames 90 --screenshot '" + png.string() + "'",
                   "xvfb-run -a -s '-screen 0 1600x900x24'");
    if (run.output.find("not available in this build") != std::string::npos)
        GTEST_SKIP() << "this build has no window backend";
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_TRUE(std::filesystem::exists(png)) << run.output;
    ASSERT_EQ(std::system(("pngtopnm '" + png.string() + "' > '" + ppm.string() + "'").c_str()), 0);
    Picture picture;
    ASSERT_TRUE(ReadPpm(ppm, picture));
    std::filesystem::remove_all(dir);
    EXPECT_EQ(picture.width, kWidth);
    EXPECT_EQ(picture.height, kHeight);

    // The sky: blue, and a gradient (a cleared frame is one flat colour).
    const auto high = picture.Mean(0.3, 0.02, 0.7, 0.05);
    const auto lower = picture.Mean(0.3, 0.12, 0.7, 0.15);
    EXPECT_TRUE(Blue(high)) << high[0] << " " << high[1] << " " << high[2];
    EXPECT_GT(
        std::abs(high[0] - lower[0]) + std::abs(high[1] - lower[1]) + std::abs(high[2] - lower[2]),
        6)
        << "the top of the picture is one flat colour";
    // The battlefield: ground and roads, which are not sky blue.
    const auto field = picture.Mean(0.35, 0.7, 0.65, 0.85);
    EXPECT_FALSE(Blue(field)) << field[0] << " " << field[1] << " " << field[2];
}

// The main menu as a run with these saved accessibility options shows it
// after a few seconds; false (with the reason) when no picture was taken.
::testing::AssertionResult MenuWith(const std::string& options, Picture& picture) {
    const auto dir =
        std::filesystem::temp_directory_path() /
        ("ww-access-" + std::to_string(getpid()) + "-" + std::to_string(options.size()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "save");
    {
        ww::LogCapture quiet;
        ww::SqliteKeyValueStore store(dir / "save" / "prefs.sqlite3");
        store.SetString("accessibility", options);
        store.Flush();
    }
    const auto png = dir / "menu.png", ppm = dir / "menu.ppm";
    ww::test::RunResult run = RunProgram("--data-dir '" + (dir / "save").string() +
                                             "' --frames 150 --screenshot '" + png.string() + "'",
                                         "xvfb-run -a -s '-screen 0 1600x900x24'");
    const bool taken =
        run.status == 0 && std::filesystem::exists(png) &&
        std::system(("pngtopnm '" + png.string() + "' > '" + ppm.string() + "'").c_str()) == 0 &&
        ReadPpm(ppm, picture);
    std::filesystem::remove_all(dir);
    if (!taken) return ::testing::AssertionFailure() << run.output;
    return ::testing::AssertionSuccess();
}

// Pixels of the picture's rectangle (fractions) that `match` accepts.
template <typename Match>
int Count(const Picture& p, double x0, double y0, double x1, double y1, Match match) {
    int n = 0;
    for (int y = int(y0 * p.height); y < int(y1 * p.height); ++y)
        for (int x = int(x0 * p.width); x < int(x1 * p.width); ++x) {
            const unsigned char* c = &p.rgb[(std::size_t(y) * p.width + x) * 3];
            if (match(int(c[0]), int(c[1]), int(c[2]))) ++n;
        }
    return n;
}

bool WindowTestsCanRun() {
    if (!std::getenv("WALLWATCH_PROGRAM")) return false;
    // A build without the window plays headless and says so.
    const ww::test::RunResult probe = RunProgram("--frames 1", "env -u DISPLAY");
    if (probe.output.find("not available in this build") != std::string::npos) return false;
    for (const char* tool : {"xvfb-run", "pngtopnm"})
        if (std::system(("command -v " + std::string(tool) + " > /dev/null 2>&1").c_str()) != 0)
            return false;
    return true;
}

// The village's "under attack" in the menu: pure red, or the colour-blind
// palette's vermillion (213, 94, 0).
TEST(WindowAccessibility, TheColourBlindPaletteRepaintsTheMenusWarning) {
    if (!WindowTestsCanRun())
        GTEST_SKIP() << "no window in this build, no virtual display or no netpbm";
    Picture plain, safe;
    ASSERT_TRUE(MenuWith("False:100:100:False:False:False:", plain));
    ASSERT_TRUE(MenuWith("True:100:100:False:False:False:", safe));
    auto red = [](int r, int g, int b) { return r > 220 && g < 40 && b < 40; };
    auto vermillion = [](int r, int g, int b) {
        return std::abs(r - 213) < 24 && std::abs(g - 94) < 24 && b < 24;
    };
    // The status line sits under the village's name, at the top's middle.
    EXPECT_GT(Count(plain, 0.35, 0.1, 0.65, 0.25, red), 40);
    EXPECT_LT(Count(safe, 0.35, 0.1, 0.65, 0.25, red), 5);
    EXPECT_GT(Count(safe, 0.35, 0.1, 0.65, 0.25, vermillion), 40);
}

// At 150 % the buttons' bright faces cover about 2.25 times the pixels.
TEST(WindowAccessibility, TheUiScaleGrowsTheButtons) {
    if (!WindowTestsCanRun())
        GTEST_SKIP() << "no window in this build, no virtual display or no netpbm";
    Picture normal, large;
    ASSERT_TRUE(MenuWith("False:100:100:False:False:False:", normal));
    ASSERT_TRUE(MenuWith("False:150:100:False:False:False:", large));
    auto face = [](int r, int g, int b) { return r > 235 && g > 130 && g < 200 && b < 90; };
    const int before = Count(normal, 0, 0, 1, 1, face), after = Count(large, 0, 0, 1, 1, face);
    ASSERT_GT(before, 1000) << "no button faces found";
    EXPECT_GT(float(after) / float(before), 1.6f) << before << " -> " << after;
}

}  // namespace
