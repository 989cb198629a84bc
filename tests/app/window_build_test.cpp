// A player in the real window, on a virtual display, with synthetic pointer
// moves and clicks from outside the program (xdotool): start the battle,
// enter build mode, click a build location, the archer's card, buy, and the
// run's report counts one archer bought while the coin count on screen
// changes; a button lights up under the pointer and only there; the main
// menu's buttons show their labels at several window sizes (all read from
// screenshots, which are kept in the build folder's screenshots/ for a
// person to look at).
//
// Where to click is worked out here from the same scene, laid out for the
// window's size: the buttons' rectangles and the screen point where the main
// camera shows the build location.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "building/buy_location.h"
#include "common/scene_names.h"
#include "platform/input/input.h"
#include "platform/input/pointer_events.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/ui/layout.h"
#include "platform/ui/ui.h"
#include "support/level_battle_fixture.h"
#include "support/program_runner.h"

namespace ww::test {
namespace {

constexpr int kWidth = 1280, kHeight = 720;  // the window's size when it opens

struct Click {
    const char* what;
    int x = 0, y = 0;  // X11 pixels: origin at the top-left
};

// Clicks after which the camera glides to the building view (1.5 s).
bool GlidesAfter(const Click& click) {
    return std::string(click.what) == "build mode" || std::string(click.what) == "back";
}

class WindowBuildTest : public LevelBattleTest {
protected:
    Click OnWidget(const char* what, const char* name) {
        GameObject* widget = PointerEvents::FindByPath(name);  // hidden ones too
        EXPECT_NE(widget, nullptr) << name;
        if (!widget) return {what};
        Vec2 centre = ComputeScreenRect(*widget, Vec2(kWidth, kHeight)).center();
        return {what, int(centre.x), int(centre.y)};
    }

    Click OnLocation(const char* id) {
        for (BuyLocation* l : FindObjectsOfType<BuyLocation>()) {
            if (l->gameObject()->name() != std::string("Build location ") + id) continue;
            Aabb box = l->buyCollider->bounds();
            Vec2 seen;
            EXPECT_TRUE(Camera::main()->WorldToScreenPoint((box.min + box.max) * 0.5f, seen));
            // The camera's screen points have their origin at the bottom-left.
            return {id, int(seen.x), int(float(kHeight) - seen.y)};
        }
        ADD_FAILURE() << "no build location " << id;
        return {id};
    }
};

std::string Slurp(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Where screenshots are kept for a person to look at: next to the program.
std::filesystem::path ScreenshotFolder(const char* program) {
    auto folder = std::filesystem::path(program).parent_path() / "screenshots";
    std::filesystem::create_directories(folder);
    return folder;
}

// Shell lines that save the whole virtual display as a PNG.
std::string SaveScreenCommand(const std::filesystem::path& png) {
    return "xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng > '" + png.string() + "'\n";
}

// Shell lines that write the pixels of `rect` (clipped to the screen) as a
// plain-text PPM.
std::string RegionCommand(const ScreenRect& rect, const std::filesystem::path& into) {
    int left = std::max(0, int(rect.min.x)), top = std::max(0, int(rect.min.y));
    int width = std::max(1, int(rect.width())), height = std::max(1, int(rect.height()));
    return "xwd -root -silent | xwdtopnm 2>/dev/null | pnmcut -left " + std::to_string(left) +
           " -top " + std::to_string(top) + " -width " + std::to_string(width) + " -height " +
           std::to_string(height) + " | pnmnoraw > '" + into.string() + "'\n";
}

// A plain-text PPM's pixels; empty when the file is not one.
std::vector<std::array<int, 3>> ReadPlainPpm(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::string magic;
    int width = 0, height = 0, top = 0;
    if (!(in >> magic >> width >> height >> top) || magic != "P3") return {};
    std::vector<std::array<int, 3>> pixels(std::size_t(width) * std::size_t(height));
    for (auto& p : pixels)
        if (!(in >> p[0] >> p[1] >> p[2])) return {};
    return pixels;
}

// The part of the screen where the battlefield shows between the HUD's top
// row and its bottom row of buttons and cards.
constexpr ScreenRect kField{{0.1f * kWidth, 0.2f * kHeight}, {0.9f * kWidth, 0.75f * kHeight}};

// Pixels of the build markers' gold, lit or in shade.
int GoldPixels(const std::vector<std::array<int, 3>>& pixels) {
    int gold = 0;
    for (const auto& p : pixels)
        if (p[0] > 150 && p[1] > 0.6 * p[0] && p[1] < 0.9 * p[0] && p[2] < 0.45 * p[0]) ++gold;
    return gold;
}

// The share of pixels far from the region's most common colour: a label's
// strokes over a button's face, whatever colours the theme gives both. The
// face's own shading stays well below `far` (summed channel distance).
float ShareUnlikeBackground(const std::vector<std::array<int, 3>>& pixels, int far = 150) {
    if (pixels.empty()) return 0;
    std::map<std::array<int, 3>, int> counts;
    for (const auto& p : pixels) ++counts[p];
    auto common = std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) {
                      return a.second < b.second;
                  })->first;
    int unlike = 0;
    for (const auto& p : pixels) {
        int distance = 0;
        for (std::size_t c = 0; c < 3; ++c) distance += std::abs(p[c] - common[c]);
        if (distance > far) ++unlike;
    }
    return float(unlike) / float(pixels.size());
}

TEST_F(WindowBuildTest, ClicksOnALocationACardAndBuyPlaceATroop) {
    const char* program = std::getenv("WALLWATCH_PROGRAM");
    if (std::string why = WhyNoWindowRun(program, "xvfb-run xdotool"); !why.empty())
        GTEST_SKIP() << why;

    Screen::width = kWidth;
    Screen::height = kHeight;
    LoadLevel();
    std::vector<Click> clicks = {
        OnWidget("start", "Battle UI/Pre battle/Start battle"),
        OnWidget("build mode", "Battle UI/Game/Build"),
    };
    // The location is seen from the building view, where the camera glides
    // once build mode is on: played here the same way, to see it from there.
    ASSERT_TRUE(UI::Click("Start battle"));
    Step(5);
    ASSERT_TRUE(UI::Click("Build"));
    StepSeconds(2);
    // An archer beside each meeting road, so that whichever way the first
    // enemies take, one of them is shot at.
    for (const char* location : {"b_meet_west", "b_meet_east"}) {
        if (clicks.size() > 2) clicks.push_back(OnWidget("back", "Battle UI/Troop menu/Return"));
        clicks.push_back(OnLocation(location));
        clicks.push_back(OnWidget("the archer's card",
                                  "Battle UI/Troop menu/Cards/Normal troops/Card archername"));
        clicks.push_back(OnWidget("buy", "Battle UI/Troop menu/Buy"));
    }

    const auto dir =
        std::filesystem::temp_directory_path() / ("ww-window-build-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream script(dir / "play.sh");
    script << StartWindowCommand(
                  program,
                  "--level 1 --seed 3 --frames 100000000 --report json --data-dir '" +
                      (dir / "save").string() + "'",
                  dir / "report.json", dir / "log.txt")
           << "sleep 3\n";
    GameObject* coins = PointerEvents::FindByPath("Battle UI/Game/Coins/Amount");
    ASSERT_NE(coins, nullptr);
    const ScreenRect coinLabel = ComputeScreenRect(*coins, Vec2(kWidth, kHeight));
    const auto shots = ScreenshotFolder(program);
    for (std::size_t i = 0; i < clicks.size(); ++i) {
        const Click& c = clicks[i];
        script << "# " << c.what << "\n"
               << "xdotool mousemove --window \"$window\" " << c.x << " " << c.y
               << " click 1\nsleep " << (GlidesAfter(c) ? "3" : "1.5") << "\n"
               << SaveScreenCommand(shots / ("build-" + std::to_string(i + 1) + ".png"));
        // The coin count once the HUD shows, and once the archer is paid for.
        if (i == 0) script << RegionCommand(coinLabel, dir / "coins-before.ppm");
        // The field between the HUD's rows, playing and then building.
        if (i == 0 || i == 1)
            script << RegionCommand(kField, dir / ("field-" + std::to_string(i) + ".ppm"));
        if (i + 1 == clicks.size()) script << RegionCommand(coinLabel, dir / "coins-after.ppm");
    }
    // Back out of the menu and build mode, play at 2x and let the archers
    // shoot: the coin count follows the kills' pay.
    script << "xdotool key --window \"$window\" Escape\nsleep 1\n"
           << "xdotool key --window \"$window\" Escape\nsleep 1\n"
           << "xdotool key --window \"$window\" 3\nsleep 35\n"
           << RegionCommand(coinLabel, dir / "coins-after-kills.ppm")
           << SaveScreenCommand(shots / "build-fighting.png");
    script << "kill -TERM $game\nwait $game\n";
    script.close();

    const std::string command = "xvfb-run -a -s '-screen 0 " + std::to_string(kWidth) + "x" +
                                std::to_string(kHeight) + "x24' sh '" + (dir / "play.sh").string() +
                                "'";
    int status = std::system(command.c_str());
    std::string log = Slurp(dir / "log.txt");
    EXPECT_EQ(status, 0) << log;
    auto report = nlohmann::json::parse(Slurp(dir / "report.json"), nullptr, false);
    ASSERT_TRUE(report.is_object()) << Slurp(dir / "report.json") << log;
    EXPECT_EQ(report["troops"]["archer"]["bought"], 2) << report.dump() << "\n"
                                                       << log << "\nclicks:\n"
                                                       << Slurp(dir / "play.sh");
    EXPECT_LT(report["coins_spent"].get<int>(), 300 + 1) << report.dump();
    // The label drew its number both times, and the number on screen changed.
    const auto before = ReadPlainPpm(dir / "coins-before.ppm");
    const auto after = ReadPlainPpm(dir / "coins-after.ppm");
    // A blank label has no pixel unlike its background; digits cover a few per cent.
    EXPECT_GT(ShareUnlikeBackground(before), 0.01f) << "the coin count is drawn";
    EXPECT_GT(ShareUnlikeBackground(after), 0.01f) << "the coin count is drawn";
    EXPECT_EQ(before.size(), after.size());
    EXPECT_NE(before, after) << "the coin count on screen follows the purchase";
    EXPECT_GT(report["enemies_killed"].get<int>(), 0) << report.dump();
    const auto afterKills = ReadPlainPpm(dir / "coins-after-kills.ppm");
    EXPECT_EQ(afterKills.size(), after.size());
    EXPECT_NE(afterKills, after) << "the coin count on screen follows the kills";
    // Build mode shows the gold markers over the build spots.
    const int playingGold = GoldPixels(ReadPlainPpm(dir / "field-0.ppm"));
    const int buildingGold = GoldPixels(ReadPlainPpm(dir / "field-1.ppm"));
    EXPECT_GT(buildingGold, playingGold + 25) << playingGold << " -> " << buildingGold;
    std::filesystem::remove_all(dir);
}

// The colour of one pixel of the virtual display, read from a screenshot:
// "r g b", or empty when it could not be taken.
std::string PixelCommand(const Click& at, const std::filesystem::path& into) {
    return "xwd -root -silent | xwdtopnm 2>/dev/null | pnmcut -left " + std::to_string(at.x) +
           " -top " + std::to_string(at.y) + " -width 1 -height 1 | pnmnoraw | tail -n 1 >> '" +
           into.string() + "'\n";
}

TEST_F(WindowBuildTest, AButtonIsHighlightedOnlyWhileThePointerIsOverIt) {
    const char* program = std::getenv("WALLWATCH_PROGRAM");
    if (std::string why = WhyNoWindowRun(program, "xvfb-run xdotool xwd pnmcut"); !why.empty())
        GTEST_SKIP() << why;

    Screen::width = kWidth;
    Screen::height = kHeight;
    LoadLevel();
    // On the face beside the label: the label's strokes keep their colour.
    Click start = OnWidget("start", "Battle UI/Pre battle/Start battle");
    if (GameObject* button = PointerEvents::FindByPath("Battle UI/Pre battle/Start battle"))
        start.x = int(ComputeScreenRect(*button, Vec2(kWidth, kHeight)).min.x) + 12;
    const Click empty{"empty sky", kWidth / 2, 40};
    const auto dir =
        std::filesystem::temp_directory_path() / ("ww-window-hover-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const auto pixels = dir / "pixels.txt";
    std::ofstream script(dir / "hover.sh");
    script << StartWindowCommand(program, "--level 1 --seed 3 --frames 100000000 --data-dir '" +
                                              (dir / "save").string() + "'")
           << "sleep 3\n";
    // Away, over the button, away again: a colour each time, at the button.
    for (const Click& pointer : {empty, start, empty})
        script << "xdotool mousemove --window \"$window\" " << pointer.x << " " << pointer.y
               << "\nsleep 1\n"
               << PixelCommand(start, pixels);
    script << "kill -TERM $game\nwait $game\n";
    script.close();

    const std::string command = "xvfb-run -a -s '-screen 0 " + std::to_string(kWidth) + "x" +
                                std::to_string(kHeight) + "x24' sh '" +
                                (dir / "hover.sh").string() + "'";
    std::system(command.c_str());
    std::istringstream lines(Slurp(pixels));
    std::vector<std::string> seen;
    for (std::string line; std::getline(lines, line);) seen.push_back(line);
    std::filesystem::remove_all(dir);
    ASSERT_EQ(seen.size(), 3u) << "three screenshots";
    EXPECT_NE(seen[1], seen[0]) << "the button lights up under the pointer";
    EXPECT_EQ(seen[2], seen[0]) << "and goes back once the pointer has left";
}

// The main menu at several window sizes: every labelled button it shows lies
// on the screen and draws its label (strokes unlike its face) where the
// layout puts it.
struct MenuSize {
    int width, height;
};

class MainMenuWindowTest : public WindowBuildTest,
                           public ::testing::WithParamInterface<MenuSize> {};

TEST_P(MainMenuWindowTest, ButtonsShowTheirLabelsOnScreen) {
    const char* program = std::getenv("WALLWATCH_PROGRAM");
    if (std::string why = WhyNoWindowRun(program, "xvfb-run xdotool xwd pnmcut pnmtopng");
        !why.empty())
        GTEST_SKIP() << why;
    const MenuSize size = GetParam();
    const Vec2 screen(float(size.width), float(size.height));
    Screen::width = size.width;
    Screen::height = size.height;
    RegisterGameScenes(engine->scenes());
    ASSERT_TRUE(engine->scenes().LoadScene(kMainMenuScene));
    Step(kSettleFrames);

    struct Labelled {
        std::string name;
        ScreenRect rect;
    };
    std::vector<Labelled> buttons;
    for (Button* button : FindObjectsOfType<Button>()) {
        Text* label = button->label();
        if (!button->gameObject()->activeInHierarchy() || !label || label->text.empty()) continue;
        ScreenRect r = ComputeScreenRect(*button->gameObject(), screen);
        EXPECT_GE(r.min.x, 0) << button->gameObject()->name();
        EXPECT_GE(r.min.y, 0) << button->gameObject()->name();
        EXPECT_LE(r.max.x, screen.x) << button->gameObject()->name();
        EXPECT_LE(r.max.y, screen.y) << button->gameObject()->name();
        // The middle of the face, clear of its rim, shadow and pressed lip.
        Vec2 inset = r.size() * Vec2(0.12f, 0.2f);
        buttons.push_back({button->gameObject()->name(), {r.min + inset, r.max - inset}});
    }
    ASSERT_FALSE(buttons.empty()) << "the main menu shows labelled buttons";

    const std::string tag = std::to_string(size.width) + "x" + std::to_string(size.height);
    const auto dir = std::filesystem::temp_directory_path() /
                     ("ww-window-menu-" + tag + "-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir / "save");
    // The window opens where it last closed: here, over the whole screen.
    std::ofstream(dir / "save" / "window.txt")
        << "wallwatch-window 1\n0 0 " << size.width << " " << size.height << "\n";
    std::ofstream script(dir / "menu.sh");
    script << StartWindowCommand(program,
                                 "--frames 100000000 --data-dir '" + (dir / "save").string() + "'")
           << "sleep 3\n"
           << SaveScreenCommand(ScreenshotFolder(program) / ("main-menu-" + tag + ".png"));
    for (std::size_t i = 0; i < buttons.size(); ++i)
        script << RegionCommand(buttons[i].rect, dir / ("button-" + std::to_string(i) + ".ppm"));
    script << "kill -TERM $game\nwait $game\n";
    script.close();
    std::system(
        ("xvfb-run -a -s '-screen 0 " + tag + "x24' sh '" + (dir / "menu.sh").string() + "'")
            .c_str());
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        auto pixels = ReadPlainPpm(dir / ("button-" + std::to_string(i) + ".ppm"));
        ASSERT_FALSE(pixels.empty()) << "a screenshot of " << buttons[i].name;
        EXPECT_GT(ShareUnlikeBackground(pixels), 0.02f)
            << buttons[i].name << " shows its label at " << tag;
    }
    std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, MainMenuWindowTest,
                         ::testing::Values(MenuSize{800, 600}, MenuSize{1920, 1080}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace ww::test
