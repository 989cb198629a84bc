// A player with the keyboard in the real window, on a virtual display, with
// synthetic key presses from outside the program (xdotool): Return plays
// Level 1 from the main menu and starts the battle, B enters build mode, Tab
// chooses a build location and Return opens it, one click picks the archer's
// card, Return buys it, Escape and B go back to play, 3 speeds up, and the
// battle is played to its end screen, fast-forwarded (--fast-forward), with
// Escape declining the offer to continue: the run's report says victory or
// defeat and counts the archer.
//
// The only click is worked out from the same scene laid out for the
// window's size; keys need no coordinates.
#include <gtest/gtest.h>
#include <unistd.h>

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
#include "platform/ui/layout.h"
#include "support/level_battle_fixture.h"
#include "support/program_runner.h"

namespace ww::test {
namespace {

constexpr int kWidth = 1280, kHeight = 720;  // the virtual display and the window
constexpr int kStepsPerFrame = 30;           // --fast-forward
constexpr int kLongestBattleSeconds = 240;   // real seconds the script waits for the end

// The one widget clicked; its centre comes from the scene laid out below.
constexpr const char* kArcherCard = "Battle UI/Troop menu/Cards/Normal troops/Card archername";

std::string Slurp(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class WindowKeysTest : public LevelBattleTest {
protected:
    // The Tab presses that reach the first location offering the normal troops.
    int TabsToNormalLocation() {
        const std::vector<BuyLocation*> all = FindObjectsOfType<BuyLocation>();
        for (std::size_t i = 0; i < all.size(); ++i)
            if (!all[i]->isSpecial) return int(i) + 1;
        ADD_FAILURE() << "no build location offers the normal troops";
        return 1;
    }
    std::pair<int, int> Centre(const char* path) {
        GameObject* widget = PointerEvents::FindByPath(path);  // hidden ones too
        EXPECT_NE(widget, nullptr) << path;
        if (!widget) return {0, 0};
        Vec2 centre = ComputeScreenRect(*widget, Vec2(kWidth, kHeight)).center();
        return {int(centre.x), int(centre.y)};
    }
};

TEST_F(WindowKeysTest, KeysPlayLevelOneFromTheMenuToItsEndScreen) {
    const char* program = std::getenv("WALLWATCH_PROGRAM");
    if (std::string why = WhyNoWindowRun(program, "xvfb-run xdotool"); !why.empty())
        GTEST_SKIP() << why;

    Screen::width = kWidth;
    Screen::height = kHeight;
    LoadLevel();
    const int tabs = TabsToNormalLocation();
    const auto card = Centre(kArcherCard);

    const auto dir =
        std::filesystem::temp_directory_path() / ("ww-window-keys-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const auto log = dir / "log.txt";
    std::ofstream script(dir / "play.sh");
    script << StartWindowCommand(program,
                                 "--seed 3 --fast-forward " + std::to_string(kStepsPerFrame) +
                                     " --report json --data-dir '" + (dir / "save").string() + "'",
                                 dir / "report.json", log)
           << "key() { xdotool key --window \"$window\" \"$1\"; sleep 0.7; }\n"
           << "sleep 2\n"
           << "key Return\nsleep 2\n"  // the menu's Play, then the loading screen
           << "key Return\n"           // the pre-battle panel's Start
           << "key b\n";
    for (int i = 0; i < tabs; ++i) script << "key Tab\n";
    script << "key Return\n"  // opens the chosen location's troop menu
           << "xdotool mousemove --window \"$window\" " << card.first << " " << card.second
           << " click 1\nsleep 0.7\n"
           << "key Return\n"  // Buy
           << "key Escape\n"  // back to build mode
           << "key b\n"       // back to play
           << "key 3\n"       // 2x
           // Escape declines the offer to continue after a defeat, as its "no" does.
           << "declined=\n"
           << "for i in $(seq 1 " << kLongestBattleSeconds << "); do\n"
           << "  grep -q 'the battle is over' '" << log.string() << "' && break\n"
           << "  if [ -z \"$declined\" ] && grep -q 'Showed popup continue' '" << log.string()
           << "'; then key Escape; declined=1; fi\n"
           << "  sleep 1\n"
           << "done\n"
           << "kill -TERM $game\nwait $game\n";
    script.close();

    const std::string command = "xvfb-run -a -s '-screen 0 " + std::to_string(kWidth) + "x" +
                                std::to_string(kHeight) + "x24' sh '" + (dir / "play.sh").string() +
                                "'";
    int status = std::system(command.c_str());
    const std::string errors = Slurp(log);
    EXPECT_EQ(status, 0) << errors;
    EXPECT_NE(errors.find("the battle is over"), std::string::npos) << errors;
    auto report = nlohmann::json::parse(Slurp(dir / "report.json"), nullptr, false);
    ASSERT_TRUE(report.is_object()) << Slurp(dir / "report.json") << errors;
    const std::string outcome = report["outcome"].get<std::string>();
    EXPECT_TRUE(outcome == "victory" || outcome == "defeat") << report.dump();
    EXPECT_EQ(report["troops"]["archer"]["bought"], 1) << report.dump() << "\n" << errors;
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace ww::test
