// The scene's colour painter: blends of one second of game time that start
// from what is on screen, painting at start only in battles, the war palette
// around an air strike, and the war palette's file.
#include "levels/level_colors.h"

#include <gtest/gtest.h>

#include <string>

#include "airstrike/air_strike_controller.h"
#include "common/physics_layers.h"
#include "common/tags.h"
#include "levels/ground_renderer_detectors.h"
#include "platform/engine/game_object.h"
#include "platform/render/render.h"
#include "scenes/level_catalog.h"
#include "scenes/level_data.h"
#include "scenes/scenery_pieces.h"
#include "support/engine_fixture.h"
#include "support/level_battle_fixture.h"

namespace ww::test {
namespace {

// One step of an 8-bit channel. Colours read back from the screen into a template are rounded to
// such steps, so they can't be compared more closely.
constexpr float kByte = 1.0f / 255;

// A template whose every colour is `c`, but ground and path of their own.
LevelColorsTemplate Flat(Color32 c, Color32 ground, Color32 path) {
    // Relies on the field order of the template: the four sky and cloud pairs of values come with
    // the sun as the first six, then ground, then path.
    return {c, c, c, c, c, c, ground, path};
}

// The expected colour of a blend, worked out channel by channel apart from the game's own code. A
// red going from 40 to 200 is 120 / 255, about 0.47, at t = 0.5.
Color Mixed(Color32 a, Color32 b, float t) {
    const Color x = ToColor(a), y = ToColor(b);
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
            x.a + (y.a - x.a) * t};
}

// A tolerance of 0 asks for exactly the same value, which the tests use for meshes that must not
// have been painted at all. The label tells which of several colours failed.
void ExpectNear(const Color& actual, const Color& expected, float tolerance, const char* what) {
    EXPECT_NEAR(actual.r, expected.r, tolerance) << what;
    EXPECT_NEAR(actual.g, expected.g, tolerance) << what;
    EXPECT_NEAR(actual.b, expected.b, tolerance) << what;
    EXPECT_NEAR(actual.a, expected.a, tolerance) << what;
}

// The sky's five colours and the sun's, as the template fields they come from.
void ExpectShows(const Material& sky, const Light& sun, const LevelColorsTemplate& t) {
    ExpectNear(sky.GetColor(Skybox::kSkyTop), ToColor(t.skyTopColor), 1e-6f, "sky top");
    ExpectNear(sky.GetColor(Skybox::kSkyMiddle), ToColor(t.skyMedColor), 1e-6f, "sky middle");
    ExpectNear(sky.GetColor(Skybox::kSkyBottom), ToColor(t.skyBotColor), 1e-6f, "sky bottom");
    ExpectNear(sky.GetColor(Skybox::kCloudsLight), ToColor(t.cloudsColor), 1e-6f, "clouds");
    ExpectNear(sky.GetColor(Skybox::kCloudsShadow), ToColor(t.cloudShadowsColor), 1e-6f,
               "cloud shadows");
    ExpectNear(sun.color, ToColor(t.sunLightColor), 1e-6f, "sun");
}

// A scene without a battle controller: sky, sun, painter and one ground and
// one path mesh, each marked.
class LevelColorsTest : public EngineTest {
protected:
    // The three palettes differ in red, green and blue for each field, so a colour taken from the
    // wrong palette or the wrong field group shows up in the comparison.
    const LevelColorsTemplate peace =
        Flat({40, 120, 220, 255}, {60, 160, 60, 255}, {200, 170, 110, 255});
    const LevelColorsTemplate war = Flat({200, 40, 20, 255}, {90, 80, 50, 255}, {120, 90, 70, 255});
    const LevelColorsTemplate other =
        Flat({10, 240, 90, 255}, {20, 30, 200, 255}, {250, 10, 10, 255});

    Skybox* sky = nullptr;
    Light* sun = nullptr;
    LevelColors* painter = nullptr;
    MeshRenderer* ground = nullptr;
    MeshRenderer* path = nullptr;

    // Only builds the scene and fills the painter; it doesn't step. A test can therefore still
    // change the renderer lists before the painter starts on the first Step.
    void SetUp() override {
        BuildScope scope;
        sky = BuildSkybox(&peace);
        sun = EnsureSun();
        ground = Marked<GroundRendererDetector>("Ground mesh");
        path = Marked<GroundPathRendererDetector>("Path mesh");
        painter = GameObject::Create("Level colors")->AddComponent<LevelColors>();
        painter->sun = sun;
        painter->currentTemplate = peace;
        painter->warColor = war;
    }

    // Makes an object with an empty mesh, a renderer and the given marker. The base colour begins
    // as mid grey, which is in none of the palettes, so an unpainted mesh can be told from a
    // painted one.
    template <class Marker>
    static MeshRenderer* Marked(const char* name) {
        GameObject* object = GameObject::Create(name);
        object->AddComponent<MeshFilter>()->mesh = std::make_shared<Mesh>();
        auto* renderer = object->AddComponent<MeshRenderer>();
        renderer->material->SetColor(LevelColors::kBaseColor, Color{0.5f, 0.5f, 0.5f, 1});
        object->AddComponent<Marker>();
        return renderer;
    }
    Color top() const { return sky->material->GetColor(Skybox::kSkyTop); }
    Color groundColor() const { return ground->material->GetColor(LevelColors::kBaseColor); }
};

TEST_F(LevelColorsTest, WithoutABattleControllerNothingIsSearchedOrPaintedAtStart) {
    Step();
    // Both marked meshes are in the scene, so the lists are empty because no search was made and
    // not because there was nothing to find.
    EXPECT_TRUE(painter->groundRenderers.empty());
    EXPECT_TRUE(painter->groundPathRenderers.empty());
    ExpectNear(groundColor(), {0.5f, 0.5f, 0.5f, 1}, 0, "ground as built");
    ExpectNear(path->material->GetColor(LevelColors::kBaseColor), {0.5f, 0.5f, 0.5f, 1}, 0,
               "path as built");
    EXPECT_EQ(painter->currentTemplate, peace);
    EXPECT_FALSE(painter->isChanging);
}

TEST_F(LevelColorsTest, AChangeBlendsOverOneSecondOfGameTimeAndEndsExactly) {
    Step();
    // The blend lasts one second of game time, so at this scale it has to finish within half a
    // real second.
    Time::timeScale = 2;  // game time runs twice as fast: half a second of real time
    painter->ChangeToWar();
    EXPECT_TRUE(painter->isChanging);
    // The change applies its first frame within the call, before any Step, and that frame still
    // shows the starting palette.
    ExpectNear(top(), ToColor(peace.skyTopColor), 1e-6f, "at t = 0");
    StepSeconds(0.25f);  // 0.5 s of game time
    // At 60 frames a second one frame is 1/30 of this blend and moves blue, the channel with the
    // longest way, by about 0.026. The tolerance forgives being one frame off, but not two.
    ExpectNear(top(), Mixed(peace.skyTopColor, war.skyTopColor, 0.5f), 0.04f, "half way");
    // 0.55 real seconds in all, or 1.1 of game time, just past the end. The colours must then
    // match the war palette itself and not the last blended frame.
    StepSeconds(0.3f);
    EXPECT_FALSE(painter->isChanging);
    ExpectShows(*sky->material, *sun, war);
    EXPECT_EQ(painter->currentTemplate, war);
    // The scale is static, so it is put back here and doesn't carry over to other tests.
    Time::timeScale = 1;
}

TEST_F(LevelColorsTest, ASecondChangeStartsFromTheColoursOnScreen) {
    Step();
    painter->ChangeToWar();
    // At t = 0.4 the sky's red is on its way from 40 to 200 and stands near 104, a value in
    // neither palette. A restart from a stored palette would be seen as a jump.
    StepSeconds(0.4f);
    const Color reached = top();
    const Color sunReached = sun->color;
    painter->ChangeToPeacefull(other);
    // The new blend runs at once to its first frame: t = 0 is what was on screen.
    ExpectNear(top(), reached, kByte, "sky where the first blend left it");
    ExpectNear(sun->color, sunReached, kByte, "sun where the first blend left it");
    // The blend's starting template is now the one read back from the scene and no longer the
    // peace palette.
    EXPECT_EQ(painter->currentTemplate, painter->auxTemplate);
    StepSeconds(1.05f);
    ExpectShows(*sky->material, *sun, other);
}

TEST_F(LevelColorsTest, AnInterruptedGroundBlendGoesOnFromTheTemplateThatWasCurrent) {
    // The lists are filled by hand, because without a battle controller the painter doesn't search
    // for the marked meshes.
    painter->groundRenderers = {ground};
    painter->groundPathRenderers = {path};
    Step();
    // Change blends the ground and paths along with the sky, while ChangeToWar below blends only
    // sky and sun. The test needs both kinds to see what the second leaves behind.
    painter->Change(other);
    StepSeconds(0.5f);
    const Color groundReached = groundColor();
    // Half way, the ground's blue is near 130 on its way from 60 to 200, about 0.27 from the
    // start. Without this check the test could pass with a ground that had never moved.
    ASSERT_GT(std::abs(groundReached.b - ToColor(peace.groundColor).b), 0.1f) << "ground moving";
    painter->ChangeToWar();
    // Sky and sun were read back; ground and path are the old template's.
    EXPECT_EQ(painter->currentTemplate.groundColor, peace.groundColor);
    EXPECT_EQ(painter->currentTemplate.pathColor, peace.pathColor);
    EXPECT_NE(painter->currentTemplate.skyTopColor, peace.skyTopColor);
    StepSeconds(1.05f);
    // A sky-only blend leaves the ground where the interrupted one left it.
    ExpectNear(groundColor(), groundReached, 1e-6f, "ground untouched");
    ExpectShows(*sky->material, *sun, war);
}

TEST_F(LevelColorsTest, GroundAndPathsShareOneMaterialEach) {
    MeshRenderer* second = Marked<GroundRendererDetector>("Second ground");
    painter->groundRenderers = {ground, second};
    painter->groundPathRenderers = {path};
    // Sets the colours at t = 1 directly, with no blend over time. The two flags choose what is
    // painted: here ground and paths are, sky and sun are not.
    painter->Lerp(peace, other, 1, true, false);
    // Compares the material objects, not their colours: one write has to reach every ground mesh,
    // and the paths need a material apart so that they can keep another colour.
    EXPECT_EQ(ground->material, second->material);
    EXPECT_NE(ground->material, path->material);
    ExpectNear(groundColor(), ToColor(other.groundColor), 1e-6f, "ground");
    ExpectNear(path->material->GetColor(LevelColors::kBaseColor), ToColor(other.pathColor), 1e-6f,
               "path");
    ExpectNear(top(), ToColor(peace.skyTopColor), 1e-6f, "sky left alone");
}

TEST_F(LevelColorsTest, APathMarkerPutsItsObjectOnTheGroundForTheRays) {
    // The marker changes its object's tag and layer when it starts, so one frame has to run first.
    Step();
    EXPECT_TRUE(path->gameObject()->CompareTag(tags::kGround));
    EXPECT_EQ(path->gameObject()->layer(), layers::kPaths);
    // Pins the number itself, so renumbering the layers fails here even if the code agrees with
    // itself.
    EXPECT_EQ(layers::kPaths, 16);
}

// ---- in a shipped battle

class BattleColorsTest : public LevelBattleTest {
protected:
    // Reads level 1's record from its file again, so the painted scene is compared with the data
    // and not with what the painter holds.
    LevelColorsTemplate LevelTemplate() const {
        DataResult<LevelRecordData> record = LoadLevelRecord(LevelRecordPath(1));
        EXPECT_TRUE(record) << record.error;
        return *MakeColorsTemplate(record.value->colors);
    }
    // Takes the first sky in the render list, which is the right one as long as the scene has just
    // one; the first battle test checks that.
    static Material& Sky() { return *RenderList<Skybox>::all().front()->material; }
};

TEST_F(BattleColorsTest, TheBattlePaintsSkySunGroundAndPathsFromItsLevelAtStart) {
    LoadLevel();
    const LevelColorsTemplate colors = LevelTemplate();
    ASSERT_NE(LevelColors::instance, nullptr);
    ASSERT_EQ(RenderList<Skybox>::all().size(), 1u);
    ExpectShows(Sky(), *LevelColors::instance->sun, colors);
    // The markers are counted while their colours are checked. The counts then have to match the
    // painter's lists, and to be above zero, or the loops would have checked nothing.
    int grounds = 0, paths = 0;
    for (GroundRendererDetector* marker : FindObjectsOfType<GroundRendererDetector>()) {
        ExpectNear(marker->GetComponent<MeshRenderer>()->material->GetColor("_BaseColor"),
                   ToColor(colors.groundColor), 1e-6f, marker->name().c_str());
        ++grounds;
    }
    for (GroundPathRendererDetector* marker : FindObjectsOfType<GroundPathRendererDetector>()) {
        ExpectNear(marker->GetComponent<MeshRenderer>()->material->GetColor("_BaseColor"),
                   ToColor(colors.pathColor), 1e-6f, marker->name().c_str());
        EXPECT_EQ(marker->gameObject()->layer(), layers::kPaths);
        ++paths;
    }
    EXPECT_GT(grounds, 0);
    EXPECT_GT(paths, 0);
    EXPECT_EQ(LevelColors::instance->groundRenderers.size(), std::size_t(grounds));
    EXPECT_EQ(LevelColors::instance->groundPathRenderers.size(), std::size_t(paths));
}

TEST_F(BattleColorsTest, AnAirStrikeTurnsTheSkyToWarAndBack) {
    LoadLevel();
    PlayWithoutWaves();
    std::optional<LevelColorsTemplate> war = LoadWarColors();
    ASSERT_TRUE(war);
    const LevelColorsTemplate colors = LevelTemplate();
    // If both palettes had the same sky top, the checks below would pass without any change of
    // colour.
    ASSERT_NE(war->skyTopColor, colors.skyTopColor);
    // Puts one air strike in stock for the call below to use.
    AirStrikeController::totalAirstrikes = 1;
    // Times are measured in game time from the moment of the strike. The first wait, 1.1 s, ends
    // just after the one-second blend to war.
    const double start = Time::time;
    controller->UseAirstrike();
    EXPECT_TRUE(LevelColors::instance->isChanging);
    while (Time::time - start < 1.1) Step();
    ExpectNear(Sky().GetColor(Skybox::kSkyTop), ToColor(war->skyTopColor), 1e-6f, "war sky");
    ExpectNear(Sky().GetColor(Skybox::kCloudsShadow), ToColor(war->cloudShadowsColor), 1e-6f,
               "war clouds");
    // 4 s of rocks, 1 s of pause, then a 1 s blend back.
    while (Time::time - start < 5.5) Step();
    // The way back runs from about 5 s to 6 s after the strike, so 5.5 s falls in the middle of it
    // and 6.2 s lies after its end.
    EXPECT_TRUE(LevelColors::instance->isChanging);
    while (Time::time - start < 6.2) Step();
    EXPECT_FALSE(LevelColors::instance->isChanging);
    ExpectNear(Sky().GetColor(Skybox::kSkyTop), ToColor(colors.skyTopColor), 1e-6f, "level sky");
    ExpectNear(Sky().GetColor(Skybox::kSkyBottom), ToColor(colors.skyBotColor), 1e-6f,
               "level sky bottom");
}

// ---- the war palette's file

TEST(WarColorsFile, TheShippedPaletteLoads) {
    // Reads the real file of the game's data, so a broken edit to the palette is caught here with
    // the loader's own message.
    DataResult<LevelColorsData> file = LoadColorsFile(WarColorsPath());
    ASSERT_TRUE(file) << file.error;
}

TEST(WarColorsFile, RefusesWhatItCannotUse) {
    // Seven of the eight colours. The path colour is left out so that each case can give a good
    // one, a bad one or none.
    const std::string colours =
        R"("skyTopColor": "#102030", "skyMedColor": "#102030", "skyBotColor": "#102030",
           "cloudsColor": "#102030", "cloudShadowsColor": "#102030", "sunLightColor": "#102030",
           "groundColor": "#102030")";
    struct Case {
        std::string text;
        std::string error;  // empty: read
    };
    // Errors name the file, then the object where it applies, then the field. A misspelt "colours"
    // is reported as the missing "colors", and a file without a version is refused even when its
    // colours are complete.
    const Case cases[] = {
        {R"({"version": 1, "colors": {)" + colours + R"(, "pathColor": "#405060AA"}})", ""},
        {R"({"version": 1, "colors": {)" + colours + "}}",
         "war.colors.json: colors: missing field \"pathColor\""},
        {R"({"version": 1, "colors": {)" + colours + R"(, "pathColor": "red"}})",
         "war.colors.json: colors: field \"pathColor\" must be a colour \"#RRGGBB\" or "
         "\"#RRGGBBAA\", not \"red\""},
        {R"({"version": 1, "colours": {}})", "war.colors.json: missing field \"colors\""},
        {R"({"colors": {)" + colours + R"(, "pathColor": "#405060"}})",
         "war.colors.json: missing field \"version\""},
    };
    for (const Case& c : cases) {
        // The text is parsed directly, without a file on disk; the name is passed in only to
        // appear in the messages.
        DataResult<LevelColorsData> read = ParseColorsFile(c.text, "war.colors.json");
        EXPECT_EQ(read.error, c.error) << c.text;
        EXPECT_EQ(read.ok(), c.error.empty()) << c.text;
        if (read && c.error.empty()) {
            // Eight digits carry their own alpha, here AA, while the six digits of the sky colour
            // get full alpha, FF.
            EXPECT_EQ(read.value->pathColor, (Rgba8{0x40, 0x50, 0x60, 0xAA}));
            EXPECT_EQ(read.value->skyTopColor, (Rgba8{0x10, 0x20, 0x30, 0xFF}));
        }
    }
}

}  // namespace
}  // namespace ww::test
