// The ghost of a ground troop: made from its template, its colours recorded
// renderer by renderer, tinted and restored exactly, text never touched.
#include "waves/pre_spwaned_character.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/ui/widgets.h"
#include "support/engine_fixture.h"

namespace ww::test {
namespace {

// A troop template with deliberately mixed materials is copied by the ghost, which records one
// colour per renderer when it is instantiated. Tests then tint the ghost, restore it or destroy
// it, and read the colours from its renderers and from the shared template materials. Instantiate
// has to come first, because tinting and restoring work through the records it makes. The colours
// differ from one another, so a value restored to the wrong place is noticed.
const Color kRootColor{0.2f, 0.4f, 0.6f, 1};
// The half alpha makes the restoring test cover transparency as well as the three colour channels.
const Color kArmColor{0.9f, 0.1f, 0.3f, 0.5f};
const Color kBothColor{0.1f, 0.2f, 0.3f, 1};
const Color kBothBase{0.7f, 0.7f, 0.7f, 1};
const Color kLabelColor{0.3f, 0.3f, 0.9f, 1};
const Color kTint = Color::red();

// A troop template: the root's renderer has "_Color"; child "arm" has
// "_BaseColor" and a grandchild "hand" a material with neither; child "cloak"
// has both properties; child "label" carries a 3D text and child "sign" a
// rich text, each beside a renderer. The materials are shared by every copy.
struct TroopTemplate {
    // Every copy gets the same pointers, so a tint written straight into one of these materials
    // would show on all troops made from the template.
    std::shared_ptr<Material> root = std::make_shared<Material>("root");
    std::shared_ptr<Material> arm = std::make_shared<Material>("arm");
    std::shared_ptr<Material> hand = std::make_shared<Material>("hand");
    std::shared_ptr<Material> cloak = std::make_shared<Material>("cloak");
    std::shared_ptr<Material> label = std::make_shared<Material>("label");

    // The hand's material is left without a colour on purpose: it stands for a renderer that has
    // nothing to tint.
    TroopTemplate() {
        root->SetColor("_Color", kRootColor);
        arm->SetColor("_BaseColor", kArmColor);
        cloak->SetColor("_Color", kBothColor);
        cloak->SetColor("_BaseColor", kBothBase);
        label->SetColor("_Color", kLabelColor);
    }

    Prefab prefab() const {
        // The template holds a pointer to this struct, so the struct must outlive every use of it;
        // in the fixture it is a member and lives for the whole test.
        return [this] {
            GameObject* o = GameObject::Create("Troop");
            o->AddComponent<MeshRenderer>()->material = root;
            o->AddComponent<BoxCollider>();
            GameObject* armObject = GameObject::Create("arm", &o->transform());
            armObject->AddComponent<MeshRenderer>()->material = arm;
            GameObject::Create("hand", &armObject->transform())
                ->AddComponent<MeshRenderer>()
                ->material = hand;
            GameObject::Create("cloak", &o->transform())->AddComponent<MeshRenderer>()->material =
                cloak;
            GameObject* labelObject = GameObject::Create("label", &o->transform());
            labelObject->AddComponent<TextMesh>()->text = "12";
            // The material beside each text does have a "_Color", so text stays untinted because
            // it is text and not for lack of a colour.
            labelObject->AddComponent<MeshRenderer>()->material = label;
            GameObject* sign = GameObject::Create("sign", &o->transform());
            sign->AddComponent<Text>()->text = "here";
            sign->AddComponent<MeshRenderer>()->material = label;
            return o;
        };
    }
};

class GhostTest : public EngineTest {
protected:
    TroopTemplate troop;
    PreSpwanedCharacter ghost;

    // Gives the first renderer whose object has this name, the root's included, or null if there
    // is none. The names in the troop are unique, so each one finds a single renderer.
    static MeshRenderer* RendererOf(GameObject* root, const std::string& name) {
        for (MeshRenderer* r : root->GetComponentsInChildren<MeshRenderer>(true))
            if (r->gameObject()->name() == name) return r;
        return nullptr;
    }
    MeshRenderer* Ghost(const std::string& name) const {
        return RendererOf(ghost.characterPrefeb.get(), name);
    }
};

TEST_F(GhostTest, InstantiateMakesACopyWhereItIsAskedAndKeepsTheDistance) {
    GameObject* parent = GameObject::Create("Holder");
    parent->transform().SetPosition({10, 0, 0});
    const Quat turn = AngleAxis(90, kUp);
    PreSpwanedCharacter& same =
        ghost.Instantiate(troop.prefab(), {0, -1000, 0}, turn, &parent->transform(), 2.5f);
    // Instantiate returns the ghost it was called on, not a new one, so calls can be chained.
    EXPECT_EQ(&same, &ghost);
    ASSERT_TRUE(ghost.characterPrefeb);
    GameObject* made = ghost.characterPrefeb.get();
    EXPECT_EQ(made->name(), "Troop");
    EXPECT_EQ(made->transform().parent(), &parent->transform());
    // The parent sits at x = 10, yet the position read back is the one asked for. The position is
    // therefore a world position; taken as a local one it would end up at {10, -1000, 0}.
    EXPECT_EQ(made->transform().position(), (Vec3{0, -1000, 0}));
    // The dot product of two equal unit quaternions is 1, which allows a small rounding error
    // where comparing components exactly would not.
    EXPECT_NEAR(glm::dot(made->transform().rotation(), turn), 1, 1e-5f);
    EXPECT_EQ(ghost.minDistanceFromEnemy, 2.5f);
    EXPECT_EQ(ghost.TransformX(), &made->transform());

    PreSpwanedCharacter other;
    other.Instantiate(troop.prefab(), {0, 0, 0}, Quat{1, 0, 0, 0}, nullptr, 1);
    EXPECT_NE(other.characterPrefeb.get(), made) << "each ghost is a copy of its own";
}

TEST_F(GhostTest, RecordsTheRootRendererFirstThenEveryRendererInHierarchyOrder) {
    ghost.Instantiate(troop.prefab(), {0, 0, 0}, Quat{1, 0, 0, 0}, nullptr, 1);
    GameObject* root = ghost.characterPrefeb.get();
    MeshRenderer* rootRenderer = root->GetComponent<MeshRenderer>();
    // The root's renderer stands here twice, once on its own and once as part of the hierarchy, so
    // six renderers give seven records. Code that goes by record index has to allow for this
    // shift.
    const MeshRenderer* expected[] = {rootRenderer,   rootRenderer,   Ghost("arm"), Ghost("hand"),
                                      Ghost("cloak"), Ghost("label"), Ghost("sign")};
    ASSERT_EQ(ghost.renderers.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(ghost.renderers[i].render.get(), expected[i]) << "record " << i;

    struct Recorded {
        std::size_t record;
        Color color;
    };
    // The cloak has both properties and "_Color" wins; the arm has only "_BaseColor", so that one
    // is recorded. The hand has neither and the last two carry text, so their records are
    // transparent black.
    const Recorded recorded[] = {
        {0, kRootColor}, {1, kRootColor},     {2, kArmColor},      {3, Color::clear()},
        {4, kBothColor}, {5, Color::clear()}, {6, Color::clear()},
    };
    for (const Recorded& r : recorded) {
        ASSERT_EQ(ghost.renderers[r.record].colorOfMaterial.size(), 1u) << "record " << r.record;
        EXPECT_EQ(ghost.renderers[r.record].colorOfMaterial[0], r.color) << "record " << r.record;
    }
}

TEST_F(GhostTest, TintsOnlyMainColoursAndNeverText) {
    ghost.Instantiate(troop.prefab(), {0, 0, 0}, Quat{1, 0, 0, 0}, nullptr, 1);
    ghost.SetColor(kTint);
    EXPECT_EQ(Ghost("Troop")->material->GetColor("_Color"), kTint);
    EXPECT_EQ(Ghost("arm")->material->GetColor("_BaseColor"), kTint);
    // Reading a colour would not be enough here: the tint must not create a property on a material
    // that had none.
    EXPECT_FALSE(Ghost("hand")->material->HasColor("_Color")) << "no colour is added";
    EXPECT_FALSE(Ghost("hand")->material->HasColor("_BaseColor"));
    EXPECT_EQ(Ghost("cloak")->material->GetColor("_Color"), kTint);
    EXPECT_EQ(Ghost("cloak")->material->GetColor("_BaseColor"), kBothBase)
        << "only the main colour is tinted";
    EXPECT_EQ(Ghost("label")->material->GetColor("_Color"), kLabelColor);
    EXPECT_EQ(Ghost("sign")->material->GetColor("_Color"), kLabelColor);
}

TEST_F(GhostTest, RestoringBringsBackTheExactRecordedColours) {
    ghost.Instantiate(troop.prefab(), {0, 0, 0}, Quat{1, 0, 0, 0}, nullptr, 1);
    // The second round shows that a tint does not overwrite the records: if it did, the second
    // restoring would bring back red.
    for (int round = 0; round < 2; ++round) {
        ghost.SetColor(kTint);
        ghost.SetOriginalColor();
        EXPECT_EQ(Ghost("Troop")->material->GetColor("_Color"), kRootColor);
        EXPECT_EQ(Ghost("arm")->material->GetColor("_BaseColor"), kArmColor);
        EXPECT_FALSE(Ghost("hand")->material->HasColor("_Color"));
        EXPECT_EQ(Ghost("cloak")->material->GetColor("_Color"), kBothColor);
        EXPECT_EQ(Ghost("cloak")->material->GetColor("_BaseColor"), kBothBase);
        // The record for a text is transparent black, so writing it back would make the label
        // vanish. Restoring has to skip text just as tinting does.
        EXPECT_EQ(Ghost("label")->material->GetColor("_Color"), kLabelColor);
    }
}

TEST_F(GhostTest, ATintNeverReachesOtherObjectsSharingTheMaterials) {
    // This copy is not a ghost, so it keeps using the template's shared materials and would show
    // any tint that leaked into them.
    GameObject* placed = Instantiate(troop.prefab());  // a troop already on the field
    ghost.Instantiate(troop.prefab(), {0, 0, 0}, Quat{1, 0, 0, 0}, nullptr, 1);
    ghost.SetColor(kTint);
    EXPECT_EQ(RendererOf(placed, "Troop")->material->GetColor("_Color"), kRootColor);
    EXPECT_EQ(RendererOf(placed, "arm")->material->GetColor("_BaseColor"), kArmColor);
    EXPECT_EQ(troop.root->GetColor("_Color"), kRootColor);
    EXPECT_EQ(troop.cloak->GetColor("_Color"), kBothColor);
    // The ghost's renderer has a material of its own, which is what keeps the tint from the other
    // troops.
    EXPECT_NE(Ghost("Troop")->material, troop.root);
}

TEST_F(GhostTest, AFreshRecordOfATextRendererIsTransparentBlackAndChangesNothing) {
    GameObject* o = GameObject::Create("Price");
    o->AddComponent<TextMesh>()->text = "50";
    auto* renderer = o->AddComponent<MeshRenderer>();
    // The material gets a real colour before the record is made, so the transparent black below
    // comes from the text beside the renderer, not from a missing property.
    renderer->material->SetColor("_Color", kLabelColor);
    PreSpawnedRenderes record(renderer);
    ASSERT_EQ(record.colorOfMaterial.size(), 1u);
    EXPECT_EQ(record.colorOfMaterial[0], Color::clear());
    record.SetColor(kTint);
    record.SetOriginalColor();
    EXPECT_EQ(renderer->material->GetColor("_Color"), kLabelColor);
}

TEST_F(GhostTest, DestroyRemovesTheGhostAndForgetsItsColours) {
    ghost.Instantiate(troop.prefab(), {0, 0, 0}, Quat{1, 0, 0, 0}, nullptr, 1);
    // A second reference is kept because Destroy clears the ghost's own at once, while the object
    // itself lives until the step. It shows when the object is really gone.
    Ref<GameObject> made = ghost.characterPrefeb;
    ghost.Destroy();
    EXPECT_TRUE(ghost.renderers.empty());
    EXPECT_FALSE(ghost.characterPrefeb);
    Step();
    EXPECT_FALSE(made) << "destroyed at the end of the frame";
    // With the records cleared, tinting has nothing to loop over. Moving is different: it needs
    // the object, and reports an error when there is none.
    ghost.SetColor(kTint);  // nothing left to tint
    LogCapture log;
    ghost.SetPosition({1, 0, 1});
    EXPECT_TRUE(log.Contains(LogLevel::Error, "No character prefab"));
}

TEST_F(GhostTest, ColoursOfAGhostDestroyedElsewhereAreLeftAlone) {
    ghost.Instantiate(troop.prefab(), {0, 0, 0}, Quat{1, 0, 0, 0}, nullptr, 1);
    // The object is destroyed behind the ghost's back, so all seven records stay but their
    // renderer references become empty. Tinting and restoring have to check each reference before
    // using it.
    ww::Destroy(ghost.characterPrefeb.get());
    Step();
    ghost.SetColor(kTint);
    ghost.SetOriginalColor();
    EXPECT_EQ(ghost.renderers.size(), 7u);
    for (const PreSpawnedRenderes& r : ghost.renderers) EXPECT_FALSE(r.render);
}

TEST_F(GhostTest, WithoutATemplateThereIsNoGhost) {
    LogCapture log;
    // The distance is stored even though no copy can be made, so it reads 3 while the object and
    // the records stay empty.
    ghost.Instantiate(Prefab{}, {0, 0, 0}, Quat{1, 0, 0, 0}, nullptr, 3);
    EXPECT_FALSE(ghost.characterPrefeb);
    EXPECT_TRUE(ghost.renderers.empty());
    EXPECT_EQ(ghost.minDistanceFromEnemy, 3.0f);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no template"));
}

TEST_F(GhostTest, BodySwitchesStillWorkOnAnInstantiatedGhost) {
    ghost.Instantiate(troop.prefab(), {0, 0, 0}, Quat{1, 0, 0, 0}, nullptr, 1);
    auto* box = ghost.characterPrefeb->GetComponent<BoxCollider>();
    // The box sits on the copy's root, and switching the bodies off and on again must act on that
    // copy's own collider.
    ghost.SetCollidersAndNavMeshEnabled(false);
    EXPECT_FALSE(box->enabled());
    ghost.SetCollidersAndNavMeshEnabled(true);
    EXPECT_TRUE(box->enabled());
}

}  // namespace
}  // namespace ww::test
