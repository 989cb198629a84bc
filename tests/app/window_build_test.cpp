// A player in the real window, on a virtual display, with synthetic pointer
// moves and clicks from outside the program (xdotool): start the battle,
// enter build mode, click a build location, the archer's card, buy, and the
// run's report counts one archer bought; a button lights up under the
// pointer and only there (read from screenshots).
//
// Where to click is worked out here from the same scene, laid out for the
// window's size: the buttons' rectangles and the screen point where the main
// camera shows the build location.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "building/buy_location.h"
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

// Why the window cannot be driven here, or empty when it can: the program,
// the `tools` (a space-separated list of commands) and a build with the
// window. A build without it would play the long runs below headless, with no
// window for the pointer to find.
std::string WhyNoWindowRun(const char* program, const std::string& tools) {
    if (!program) return "WALLWATCH_PROGRAM is not set";
    std::istringstream names(tools);
    for (std::string tool; names >> tool;)
        if (std::system(("command -v " + tool + " > /dev/null 2>&1").c_str()) != 0)
            return tool + " is not installed";
    if (RunProgram("--frames 0", "xvfb-run -a").output.find("not available in this build") !=
        std::string::npos)
        return "this build has no window backend";
    return {};
}

TEST_F(WindowBuildTest, ClicksOnALocationACardAndBuyPlaceATroop) {
    const char* program = std::getenv("WALLWATCH_PROGRAM");
    if (std::string why = WhyNoWindowRun(program, "xvfb-run xdotool"); !why.empty())
        GTEST_SKIP() << why;

    Screen::width = kWidth;
    Screen::height = kHeight;
    LoadLevel();
    const std::vector<Click> clicks = {
        OnWidget("start", "Battle UI/Pre battle/Start battle"),
        OnWidget("build mode", "Battle UI/Game/Build"),
        OnLocation("b_meet_west"),
        OnWidget("the archer's card", "Battle UI/Troop menu/Cards/Normal troops/Card archername"),
        OnWidget("buy", "Battle UI/Troop menu/Buy"),
    };

    const auto dir =
        std::filesystem::temp_directory_path() / ("ww-window-build-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream script(dir / "play.sh");
    script << "#!/bin/sh\n"
           << "'" << program << "' --level 1 --seed 3 --frames 100000000 --report json"
           << " --data-dir '" << (dir / "save").string() << "' > '"
           << (dir / "report.json").string() << "' 2> '" << (dir / "log.txt").string() << "' &\n"
           << "game=$!\n"
           << "window=$(timeout 60 xdotool search --sync --name Wallwatch | head -n 1)\n"
           << "sleep 3\n";
    for (const Click& c : clicks)
        script << "# " << c.what << "\n"
               << "xdotool mousemove --window \"$window\" " << c.x << " " << c.y
               << " click 1\nsleep 1.5\n";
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
    EXPECT_EQ(report["troops"]["archer"]["bought"], 1) << report.dump() << "\n" << log;
    EXPECT_LT(report["coins_spent"].get<int>(), 300 + 1) << report.dump();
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
    const Click start = OnWidget("start", "Battle UI/Pre battle/Start battle");
    const Click empty{"empty sky", kWidth / 2, 40};
    const auto dir =
        std::filesystem::temp_directory_path() / ("ww-window-hover-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const auto pixels = dir / "pixels.txt";
    std::ofstream script(dir / "hover.sh");
    script << "#!/bin/sh\n"
           << "'" << program << "' --level 1 --seed 3 --frames 100000000 --data-dir '"
           << (dir / "save").string() << "' > /dev/null 2>&1 &\n"
           << "game=$!\n"
           << "window=$(timeout 60 xdotool search --sync --name Wallwatch | head -n 1)\n"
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

}  // namespace
}  // namespace ww::test
