/*
 * Builds template instances in scenes and through Instantiate and checks how instance, template
 * and scene data combine. The fixture registers the classes, then adds the settings and the Golem
 * template; a test adds its own scene or template, builds it and reads components by path. Values
 * are settled in layers: the class default, the template's field, then the instance's members and
 * overrides. Ids follow the text they are written in: a template's ids stay inside each copy, ids
 * in overrides belong to the scene. Structural mistakes are refused on adding, the others are
 * logged on building.
 */
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/ObjectTreeAsset.h"

#include "engine/log/Log.h"
#include "engine/object/Transform.h"
#include "engine/world/World.h"
#include "tests/engine/math/MathAssertions.h"
#include "tests/support/Probe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Engine;
using namespace Engine::Testing;

namespace {

class TuningAsset : public SettingsAsset {
public:
    float Speed = 1;
    static void Describe(RecordBuilder<TuningAsset>& b) { b.Field("Speed", &TuningAsset::Speed); }
};

// The defaults 10 and 1 differ from the numbers in Golem, so a test can tell a value from the
// template from one that was never set.
class Rigged : public Behaviour {
public:
    int Health = 10;
    float Reach = 1;
    const TuningAsset* Tuning = nullptr;
    Handle<GameObject> Bone;
    Handle<GameObject> Anchor;

    static void Describe(RecordBuilder<Rigged>& b) {
        b.Field("Health", &Rigged::Health)
            .Field("Reach", &Rigged::Reach)
            .Field("Tuning", &Rigged::Tuning)
            .Field("Bone", &Rigged::Bone)
            .Field("Anchor", &Rigged::Anchor);
    }
};

// A boss authored once: a root that names its own bone, and an arm with a part of its own.
constexpr const char* Golem = R"({"objects": [{"name": "Golem", "layer": 9, "position": [5, 5, 5],
    "components": [{"type": "Rigged", "fields": {"Health": 100, "Tuning": "Slow", "Bone": 2}}],
    "children": [{"name": "Arm", "id": 2, "position": [1, 0, 0],
                  "components": [{"type": "Rigged", "fields": {"Health": 40, "Reach": 3}}]}]}]})";

// A class that a test registers only after a template naming it has been built.
class LateRigged : public Behaviour {
public:
    int Health = 1;
    static void Describe(RecordBuilder<LateRigged>& b) { b.Field("Health", &LateRigged::Health); }
};

class TemplateInstanceTest : public WorldFixture {
protected:
    // Slow and Fast have speeds 2 and 9, neither the default 1, so the value tells which asset an
    // instance points to. The settings class has to be registered before the assets that name it.
    TemplateInstanceTest() {
        TypeRegistry::Global().RegisterComponent<Rigged>("Rigged");
        TypeRegistry::Global().RegisterSettings<TuningAsset>("TuningAsset");
        EXPECT_TRUE(assets.AddSettings("Slow", R"({"type": "TuningAsset", "fields": {"Speed": 2}})"));
        EXPECT_TRUE(assets.AddSettings("Fast", R"({"type": "TuningAsset", "fields": {"Speed": 9}})"));
        EXPECT_TRUE(assets.AddTemplate("Golem", Golem));
    }

    Rigged* On(std::string_view path) {
        GameObject* go = world.Find(path);
        return go ? go->GetComponent<Rigged>() : nullptr;
    }
};

TEST_F(TemplateInstanceTest, EachInstanceIsAFreshCopyWithItsOwnMembersAndOverrides) {
    // Golem is used twice, once bare and once as Boss with overrides. An empty path means the
    // instance's root, and Arm is relative to it. Anchor 1 and 3 and Watcher's Bone 3 are scene
    // ids, where 3 is the Boss instance itself, while Bone 2 inside Golem is the template's own id
    // for its arm.
    ASSERT_TRUE(assets.AddScene("Arena", R"({"objects": [
      {"name": "Spot", "id": 1},
      {"template": "Golem"},
      {"name": "Boss", "id": 3, "template": "Golem", "position": [0, 0, 2], "rotation": [0, 180, 0],
       "overrides": [
         {"path": "", "component": "Rigged", "fields": {"Tuning": "Fast", "Anchor": 1}},
         {"path": "Arm", "component": "Rigged", "fields": {"Health": 55, "Anchor": 3}}]},
      {"name": "Watcher", "components": [{"type": "Rigged", "fields": {"Bone": 3}}]}
    ]})"));
    LogCapture log;
    ASSERT_TRUE(world.LoadSceneNow("Arena"));
    EXPECT_TRUE(log.Entries().empty()) << log.Entries().front().Message;

    Rigged* plain = On("Golem");
    ASSERT_NE(plain, nullptr) << "an instance without a name takes the template root's";
    EXPECT_TRUE(Near(plain->GetGameObject().GetTransform().LocalPosition(), Vector3(5, 5, 5)));
    EXPECT_EQ(plain->GetGameObject().Layer(), 9);
    EXPECT_EQ(plain->Tuning->Speed, 2);
    EXPECT_EQ(On("Golem/Arm")->Health, 40);

    Rigged* boss = On("Boss");
    ASSERT_NE(boss, nullptr);
    Transform& t = boss->GetGameObject().GetTransform();
    EXPECT_TRUE(Near(t.LocalPosition(), Vector3(0, 0, 2))) << "the instance's own position wins";
    EXPECT_TRUE(Near(t.Forward(), Vector3(0, 0, -1), 1e-5f));
    EXPECT_EQ(boss->GetGameObject().Layer(), 9) << "members the instance leaves out stay the template's";
    EXPECT_EQ(boss->Health, 100);
    EXPECT_FLOAT_EQ(boss->Tuning->Speed, 9);
    EXPECT_EQ(boss->Anchor.Get(), world.Find("Spot")) << "ids in overrides are the scene's";
    EXPECT_EQ(boss->Bone.Get(), world.Find("Boss/Arm")) << "the template's references point into its own copy";
    EXPECT_NE(plain->Bone.Get(), boss->Bone.Get());

    Rigged* arm = On("Boss/Arm");
    EXPECT_EQ(arm->Health, 55);
    EXPECT_FLOAT_EQ(arm->Reach, 3) << "fields the override leaves out stay the template's";
    EXPECT_EQ(arm->Anchor.Get(), &boss->GetGameObject()) << "the instance's id names its root";
    EXPECT_EQ(On("Watcher")->Bone.Get(), &boss->GetGameObject());
}

TEST_F(TemplateInstanceTest, TemplatesHoldInstancesOfOtherTemplates) {
    ASSERT_TRUE(assets.AddTemplate("Squad", R"({"objects": [{"name": "Squad", "children": [
        {"name": "Left", "template": "Golem", "position": [-2, 0, 0]},
        {"name": "Right", "template": "Golem", "position": [2, 0, 0],
         "overrides": [{"path": "Arm", "component": "Rigged", "fields": {"Health": 1}}]}]}]})"));
    GameObject* squad = world.Instantiate(assets.FindTemplate("Squad"));
    ASSERT_NE(squad, nullptr);
    EXPECT_EQ(On("Squad/Left/Arm")->Health, 40);
    EXPECT_EQ(On("Squad/Right/Arm")->Health, 1);
    // Squad stands at the origin, so the world position equals the instance's own one, and that
    // has replaced the 5, 5, 5 of Golem.
    EXPECT_TRUE(Near(squad->GetTransform().Find("Right")->Position(), Vector3(2, 0, 0)));
}

TEST_F(TemplateInstanceTest, ABrokenInstanceIsNamedAndTheSceneStillLoads) {
    // Both templates are accepted here although neither can serve as an instance: two roots, or a
    // template that holds itself, come to light only when something builds an instance of it.
    ASSERT_TRUE(assets.AddTemplate("Twins", R"({"objects": [{"name": "A"}, {"name": "B"}]})"));
    ASSERT_TRUE(assets.AddTemplate("Mirror", R"({"objects": [{"name": "Mirror", "children": [
        {"name": "Inner", "template": "Mirror"}]}]})"));
    struct Case {
        const char* Instance;
        const char* Says;
        const char* File = "Level.json"; // the file whose object is at fault
    };
    // The scene's object is at fault in all but one case. For Mirror the faulty object is inside
    // the template, so the expected text names Mirror.json and the path Mirror/Inner.
    const Case cases[] = {
        {R"({"name": "Broken", "template": "Nobody"})",
         "object 'Broken', member 'template': there is no object template named [Nobody]"},
        {R"({"name": "Broken", "template": "Twins"})", "the template [Twins] has 2 root objects"},
        {R"({"name": "Broken", "template": "Mirror"})", "does [Mirror] contain an instance of itself?",
         "Mirror.json: object 'Mirror/Inner', member 'template'"},
        {R"({"name": "Broken", "template": "Golem", "overrides": [
            {"path": "Leg", "component": "Rigged", "fields": {"Health": 1}}]})",
         "object 'Broken', overrides[0], member 'path': no object has the path 'Leg' in the template"},
        {R"({"name": "Broken", "template": "Golem", "overrides": [
            {"path": "Arm", "component": "Probe", "fields": {}}]})",
         "overrides[0], member 'component': the object 'Broken/Arm' has no Probe"},
        {R"({"name": "Broken", "template": "Golem", "overrides": [
            {"component": "Nothing", "fields": {}}]})",
         "there is no component class named [Nothing]"},
        {R"({"name": "Broken", "template": "Golem", "overrides": [
            {"component": "Rigged", "fields": {"Health": "lots"}}]})",
         "object 'Broken', component Rigged, field 'Health'"},
    };
    for (const Case& c : cases) {
        // Adding under the name Level again replaces the text of the previous case. Fine follows
        // the broken instance, so it shows that loading went on.
        ASSERT_TRUE(assets.AddScene("Level", std::string(R"({"objects": [)") + c.Instance +
                                                 R"(, {"name": "Fine"}]})"))
            << c.Says;
        LogCapture log;
        ASSERT_TRUE(world.LoadSceneNow("Level"));
        EXPECT_GE(log.Count(LogLevel::Error), 1) << c.Says;
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.File)) << c.Says;
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.Says))
            << (log.Entries().empty() ? std::string("no error") : log.Entries()[0].Message);
        EXPECT_NE(world.Find("Broken"), nullptr) << c.Says;
        EXPECT_NE(world.Find("Fine"), nullptr) << c.Says;
    }
}

TEST_F(TemplateInstanceTest, AnInstanceThatDescribesItselfIsRejectedWhenRead) {
    // These faults can be seen in the scene's own text, without building anything, so AddScene
    // refuses them. Golem exists, yet an instance takes its components and children from the
    // template alone, an override needs both component and fields, and overrides without a
    // template have nothing to change.
    const struct {
        const char* Json;
        const char* Says;
    } cases[] = {
        {R"({"objects": [{"name": "X", "template": "Golem", "components": [{"type": "Rigged"}]}]})",
         "object 'X': an instance of a template takes no 'components'"},
        {R"({"objects": [{"name": "X", "template": "Golem", "children": []}]})", "takes no 'children'"},
        {R"({"objects": [{"name": "X", "template": 3}]})", "member 'template': expected the name"},
        {R"({"objects": [{"name": "X", "overrides": []}]})", "'overrides' belong to an instance of a template"},
        {R"({"objects": [{"name": "X", "template": "Golem", "overrides": [{"component": "Rigged"}]}]})",
         "object 'X', overrides[0]: expected"},
        {R"({"objects": [{"name": "X", "template": "Golem", "overrides": [
            {"component": "Rigged", "fields": {}, "target": "Arm"}]}]})",
         "overrides[0]: unknown member 'target'"},
    };
    for (const auto& c : cases) {
        LogCapture log;
        EXPECT_FALSE(assets.AddScene("Bad", c.Json)) << c.Says;
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.Says))
            << (log.Entries().empty() ? std::string("no error") : log.Entries()[0].Message);
    }
}

// What a template's first build works out (the classes, the fields the members name) is kept for
// the next builds: a class registered since is found, each copy reads its own fresh values and
// reports its own problems, and a template replaced by new text builds from the new text.
TEST_F(TemplateInstanceTest, LaterBuildsOfATemplateFindNewClassesAndReadFreshValues) {
    // The registry is global and keeps LateRigged after this test, so in a repeated run within one
    // process the class is already known and the checks for the unknown class are skipped.
    const bool registeredBefore = TypeRegistry::Global().Find("LateRigged") != nullptr;
    ASSERT_TRUE(assets.AddTemplate("Late", R"({"objects": [{"name": "Late", "components": [
        {"type": "LateRigged", "fields": {"Health": 7, "Nope": 1}},
        {"type": "Rigged", "fields": {"Health": 3}}]}]})"));
    // Copies the messages out because the capture ends with the call. It appends, so the caller
    // clears errors between builds.
    auto build = [&](std::vector<std::string>& errors) {
        LogCapture log;
        GameObject* go = world.Instantiate(assets.FindTemplate("Late"));
        for (const LogEntry& e : log.Entries())
            errors.push_back(e.Message);
        return go;
    };

    std::vector<std::string> errors;
    GameObject* first = build(errors);
    ASSERT_NE(first, nullptr);
    if (!registeredBefore) {
        // The unknown class costs one error and its component. Nope is not reported yet, since
        // without the class there are no fields to compare it with, and Rigged is still built.
        EXPECT_EQ(first->GetComponent<LateRigged>(), nullptr);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("there is no component class named [LateRigged]"), std::string::npos) << errors[0];
    }
    ASSERT_NE(first->GetComponent<Rigged>(), nullptr);
    EXPECT_EQ(first->GetComponent<Rigged>()->Health, 3);
    // Changes the first copy only. Later copies must still get 3, which they would not if builds
    // shared values with it.
    first->GetComponent<Rigged>()->Health = 99;

    // The template is not added again, so the next build has to look the class name up anew.
    TypeRegistry::Global().RegisterComponent<LateRigged>("LateRigged");
    // The first round finds the new class, the second runs on what that build kept. Both must
    // report Nope once.
    for (int copy = 0; copy < 2; ++copy) {
        errors.clear();
        GameObject* go = build(errors);
        ASSERT_NE(go, nullptr);
        ASSERT_NE(go->GetComponent<LateRigged>(), nullptr) << "copy " << copy;
        EXPECT_EQ(go->GetComponent<LateRigged>()->Health, 7);
        EXPECT_EQ(go->GetComponent<Rigged>()->Health, 3) << "each copy starts from the file's values";
        ASSERT_EQ(errors.size(), 1u) << "copy " << copy;
        EXPECT_NE(errors[0].find("Late.json: object 'Late', component LateRigged, field 'Nope': no such field"),
                  std::string::npos)
            << errors[0];
    }

    ASSERT_TRUE(assets.AddTemplate("Late", R"({"objects": [{"name": "Late", "components": [
        {"type": "Rigged", "fields": {"Reach": 4}}]}]})"));
    errors.clear();
    GameObject* replaced = build(errors);
    ASSERT_NE(replaced, nullptr);
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(replaced->GetComponent<LateRigged>(), nullptr);
    ASSERT_NE(replaced->GetComponent<Rigged>(), nullptr);
    // The new text leaves Health out, so the class default 10 applies, not the 3 of the old text
    // or the 99 written to the first copy.
    EXPECT_EQ(replaced->GetComponent<Rigged>()->Health, 10);
    EXPECT_EQ(replaced->GetComponent<Rigged>()->Reach, 4);
}

} // namespace
