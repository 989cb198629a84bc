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

}  // namespace
