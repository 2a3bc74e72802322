/*
 * Calls wired as data or from code are loaded, invoked and compared with the strings the called
 * operations record. Small component classes publish their operations through Describe, the
 * fixture registers them under the names that the data uses, and the tests then load a scene or
 * template and press its doorbell by invoking the list. The tests clear `calls`, the shared log,
 * just before an Invoke, so that nothing recorded earlier counts. Good lists are checked for
 * order, targets, arguments, lost targets, changes during a run and a round trip through a dump.
 * Bad lists come from a table in which each case expects a single error while the rest of the
 * component still loads.
 */
#include "engine/assets/ActionList.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Dump.h"
#include "engine/assets/ObjectTreeAsset.h"
#include "engine/log/Log.h"
#include "engine/object/Transform.h"
#include "engine/world/World.h"
#include "tests/support/Probe.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

using namespace Engine;
using namespace Engine::Testing;

namespace {

// Writes every operation called on it, with the argument, into the probes' call log.
class Lamp : public Behaviour {
public:
    // Starts each record, so the log tells which of several lamps was called. It is read when the
    // operation runs, not when the call is wired, so a test may set it after loading.
    std::string Label;

    void Ping() { Probe::Record(Label + ".Ping"); }
    void SetLevel(int level) { Probe::Record(Label + ".SetLevel(" + std::to_string(level) + ")"); }
    // The %g format keeps the log short and readable: 0.25f becomes "0.25" and 0.1f becomes "0.1",
    // where std::to_string would give "0.100000". With its six significant digits a float needs
    // far less than the 32 characters.
    void SetGain(float gain) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", static_cast<double>(gain));
        Probe::Record(Label + ".SetGain(" + text + ")");
    }
    void Say(const std::string& text) { Probe::Record(Label + ".Say(" + text + ")"); }
    // Unlike the other operations this one returns a value, which shows that a method need not
    // return void to be registered. The result plays no part in what the tests expect.
    bool Toggle(bool on) {
        Probe::Record(Label + (on ? ".Toggle(true)" : ".Toggle(false)"));
        return on;
    }

    // The names are what the "operation" member in the data is matched with. Their order counts
    // too: the expected error texts list "Ping, SetLevel, SetGain, Say, Toggle, SetEnabled", so
    // renaming, adding or moving an operation here means changing those texts. SetEnabled is not
    // declared here, yet it is offered after the class's own operations.
    static void Describe(RecordBuilder<Lamp>& b) {
        b.Field("Label", &Lamp::Label)
            .Operation("Ping", &Lamp::Ping)
            .Operation("SetLevel", &Lamp::SetLevel)
            .Operation("SetGain", &Lamp::SetGain)
            .Operation("Say", &Lamp::Say)
            .Operation("Toggle", &Lamp::Toggle);
    }
};

// A derived class: the base's operations come with Base<> (one redefined), and data may name either class.
class Dimmer : public Lamp {
public:
    // Operations may also be lambdas that take the object as their first parameter, as here, in
    // place of member pointers.
    static void Describe(RecordBuilder<Dimmer>& b) {
        b.Base<Lamp>()
            .Operation("Dim", [](Dimmer& d) { Probe::Record(d.Label + ".Dim"); })
            .Operation("Say", [](Dimmer& d, const std::string& text) {
                // Logged under another word than Lamp's, so that the log shows which of the two
                // ran. On the same object "hello" sent through Dimmer gives "R.Whisper(hello)",
                // and "hi" sent through Lamp gives "R.Say(hi)".
                Probe::Record(d.Label + ".Whisper(" + text + ")");
            });
    }
};

// Runs a test's code when a list calls it.
class Rewirer : public Behaviour {
public:
    // Must be set before the list reaches "Run", since calling an empty std::function throws.
    std::function<void()> Rewire;
    static void Describe(RecordBuilder<Rewirer>& b) {
        b.Operation("Run", [](Rewirer& r) { r.Rewire(); });
    }
};

// Owns the list that the scenes and templates wire. The tests invoke OnPress directly.
class Doorbell : public Behaviour {
public:
    ActionList OnPress;
    // A plain neighbour of OnPress. The broken cases put it after the list in the data, so a
    // loaded 5 shows that reading goes on past a bad call.
    int Presses = 0;
    static void Describe(RecordBuilder<Doorbell>& b) {
        b.Field("OnPress", &Doorbell::OnPress).Field("Presses", &Doorbell::Presses);
    }
};

// Holds the same kind of list in an asset that has no objects of its own for a target path to
// name. It also serves as a class name that is known to the registry but is no component.
class Wiring : public SettingsAsset {
public:
    ActionList Calls;
    static void Describe(RecordBuilder<Wiring>& b) { b.Field("Calls", &Wiring::Calls); }
};

class ActionListTest : public WorldFixture {
protected:
    // googletest builds a new fixture for each test, so this runs before any test body and the
    // names are known by the time a scene uses them. The registry is global, which means the same
    // classes are registered again for each test. Wiring goes in as settings and not as a
    // component, and one of the broken cases relies on that.
    ActionListTest() {
        TypeRegistry::Global().RegisterComponent<Lamp>("Lamp");
        TypeRegistry::Global().RegisterComponent<Dimmer>("Dimmer");
        TypeRegistry::Global().RegisterComponent<Doorbell>("Doorbell");
        TypeRegistry::Global().RegisterComponent<Rewirer>("Rewirer");
        TypeRegistry::Global().RegisterSettings<Wiring>("Wiring");
    }

    // Compares full paths, starting at a root, over the transforms found, and returns the first
    // match. The search has to reach inactive objects as well, because a test looks up "Right"
    // after switching it off. Where siblings share a path the result is simply the one that comes
    // first. Null means no such object, which a test uses to see that a destroyed one is gone.
    GameObject* At(std::string_view path) {
        std::vector<Transform*> all;
        world.FindObjectsOfType(all, true);
        for (Transform* t : all)
            if (t->GetGameObject().Path() == path)
                return &t->GetGameObject();
        return nullptr;
    }
    // Null stands for a missing object as well as for an object without a Doorbell, so one
    // ASSERT_NE in the caller covers both.
    Doorbell* DoorbellAt(std::string_view path) {
        GameObject* go = At(path);
        return go ? go->GetComponent<Doorbell>() : nullptr;
    }
};

// Ten calls leave eight records: SetEnabled and SetActive write nothing to the log, so their
// effect is checked on the objects at the end. Calls 3 and 4 reach one object under two class
// names, and the last call pings "Right" just after the call before it has made it inactive.
TEST_F(ActionListTest, CallsWiredInASceneRunInOrderWithTheirArguments) {
    // Panel's calls name "Right", which stands later in the file, so a target need not come before
    // the list that names it. "Right" is a root, hence a path of one name, while "Left" needs its
    // parent in front.
    ASSERT_TRUE(assets.AddScene("Hall", R"({"objects": [
      {"name": "Panel", "components": [{"type": "Doorbell", "fields": {"OnPress": [
          {"target": "Panel/Left", "component": "Lamp", "operation": "Ping"},
          {"target": "Right", "component": "Lamp", "operation": "SetLevel", "argument": -3},
          {"target": "Panel/Left", "component": "Lamp", "operation": "SetGain", "argument": 0.25},
          {"target": "Right", "component": "Dimmer", "operation": "Say", "argument": "hello"},
          {"target": "Right", "component": "Lamp", "operation": "Say", "argument": "hi"},
          {"target": "Right", "component": "Dimmer", "operation": "Dim"},
          {"target": "Panel/Left", "component": "Lamp", "operation": "Toggle", "argument": false},
          {"target": "Panel/Left", "component": "Lamp", "operation": "SetEnabled", "argument": false},
          {"target": "Right", "component": "GameObject", "operation": "SetActive", "argument": false},
          {"target": "Right", "component": "Lamp", "operation": "Ping"}]}}],
       "children": [{"name": "Left", "components": [{"type": "Lamp", "fields": {"Label": "L"}}]}]},
      {"name": "Right", "components": [{"type": "Dimmer", "fields": {"Label": "R"}}]}
    ]})"));
    LogCapture log;
    ASSERT_TRUE(world.LoadSceneNow("Hall"));
    // The text after << is evaluated only when the assertion fails, that is when there is an
    // entry, so front() is not reached on an empty log.
    ASSERT_TRUE(log.Entries().empty()) << log.Entries().front().Message;
    Doorbell* bell = DoorbellAt("Panel");
    ASSERT_NE(bell, nullptr);
    ASSERT_EQ(bell->OnPress.Count(), 10u);
    Lamp* left = At("Panel/Left")->GetComponent<Lamp>();
    // Calls() keeps the order of the data, so the index is the position in the array. The target
    // of a component call is the component, and that of a "GameObject" call is the object.
    EXPECT_EQ(bell->OnPress.Calls()[0].Target.Get(), left);
    EXPECT_EQ(bell->OnPress.Calls()[8].Target.Get(), At("Right")) << "the object itself";
    // The class named in the data is kept beside the target. The one component on "Right" answers
    // to both Lamp and Dimmer, so the target alone could not tell which Say is meant.
    EXPECT_EQ(bell->OnPress.Calls()[3].ClassName, "Dimmer");

    calls.clear();
    bell->OnPress.Invoke();
    EXPECT_EQ(calls, (CallLog{"L.Ping", "R.SetLevel(-3)", "L.SetGain(0.25)", "R.Whisper(hello)", "R.Say(hi)",
                              "R.Dim", "L.Toggle(false)", "R.Ping"}))
        << "an inactive object's component is still called";
    EXPECT_FALSE(left->Enabled());
    EXPECT_FALSE(At("Right")->ActiveSelf());
}

// The template's paths begin at its own root, "Turret/Lamp", although both copies are placed below
// "Spawned". Each copy's calls therefore have to be bound to the objects made along with it.
TEST_F(ActionListTest, EveryTemplateCopyCallsItsOwnObjects) {
    ASSERT_TRUE(assets.AddTemplate("Turret", R"({"objects": [{"name": "Turret",
        "components": [{"type": "Doorbell", "fields": {"OnPress": [
            {"target": "Turret/Lamp", "component": "Lamp", "operation": "Ping"},
            {"target": "Turret/Lamp", "component": "GameObject", "operation": "SetActive", "argument": false}]}}],
        "children": [{"name": "Lamp", "components": [{"type": "Lamp"}]}]}]})"));
    GameObject& parent = world.CreateGameObject("Spawned");
    GameObject* first = world.Instantiate(assets.FindTemplate("Turret"), &parent.GetTransform());
    GameObject* second = world.Instantiate(assets.FindTemplate("Turret"), &parent.GetTransform());
    ASSERT_TRUE(first && second);
    GameObject& firstLamp = first->ChildObject(0);
    GameObject& secondLamp = second->ChildObject(0);
    // Both lamps come from the same data and start with the same label, so they are told apart
    // here. The wiring is not affected, because a call holds its target and not a label.
    firstLamp.GetComponent<Lamp>()->Label = "first";
    secondLamp.GetComponent<Lamp>()->Label = "second";

    const ActionList& wiring = second->GetComponent<Doorbell>()->OnPress;
    ASSERT_EQ(wiring.Count(), 2u);
    EXPECT_EQ(wiring.Calls()[0].Target.Get(), secondLamp.GetComponent<Lamp>())
        << "paths are the file's own, wherever the copy is placed";
    calls.clear();
    wiring.Invoke();
    EXPECT_EQ(calls, CallLog{"second.Ping"});
    // Only the second copy's list ran. The first lamp staying active shows that SetActive(false)
    // did not reach the other copy.
    EXPECT_FALSE(secondLamp.ActiveSelf());
    EXPECT_TRUE(firstLamp.ActiveSelf());
}

// Two kinds of loss are covered: Row/B goes as a whole object, taking the targets of calls 1 and 2
// with it, while Row/C loses its Lamp but stays in the scene. Of the four calls, the one to Row/A
// is left.
TEST_F(ActionListTest, ACallWhoseTargetIsGoneIsSkippedAndTheOthersRun) {
    ASSERT_TRUE(assets.AddScene("Row", R"({"objects": [
      {"name": "Row", "components": [{"type": "Doorbell", "fields": {"OnPress": [
          {"target": "Row/A", "component": "Lamp", "operation": "Ping"},
          {"target": "Row/B", "component": "Lamp", "operation": "Ping"},
          {"target": "Row/B", "component": "GameObject", "operation": "SetActive", "argument": true},
          {"target": "Row/C", "component": "Lamp", "operation": "Ping"}]}}],
       "children": [{"name": "A", "components": [{"type": "Lamp", "fields": {"Label": "A"}}]},
                    {"name": "B", "components": [{"type": "Lamp", "fields": {"Label": "B"}}]},
                    {"name": "C", "components": [{"type": "Lamp", "fields": {"Label": "C"}}]}]}
    ]})"));
    ASSERT_TRUE(world.LoadSceneNow("Row"));
    Doorbell* bell = DoorbellAt("Row");
    world.Destroy(*At("Row/B"));
    world.Destroy(*At("Row/C")->GetComponent<Lamp>());
    // Both destructions are expected to have taken effect after one step, so the list is invoked
    // and dumped only then.
    Steps(1);
    ASSERT_EQ(At("Row/B"), nullptr);

    calls.clear();
    bell->OnPress.Invoke();
    EXPECT_EQ(calls, CallLog{"A.Ping"}) << "a destroyed object and a destroyed component are both skipped";
    EXPECT_EQ(nlohmann::json::parse(*ComponentFieldJson(*bell, "OnPress")).size(), 1u)
        << "a dump leaves out calls that can do nothing";
}

// Add returns false and fills `error` when the argument's kind or the operation's name is wrong;
// nothing is converted to make it fit. The second half lets a call replace the whole list while
// that list is being invoked.
TEST_F(ActionListTest, CallsAddedFromCodeAreCheckedAndAChangeDuringARunWaitsForTheNext) {
    GameObject& a = world.CreateGameObject("A");
    a.AddComponent<Lamp>().Label = "A";
    GameObject& b = world.CreateGameObject("B");
    b.AddComponent<Lamp>().Label = "B";
    ActionList list;
    std::string error;
    EXPECT_FALSE(list.Add(a, "Lamp", "SetLevel", std::string("four"), error));
    EXPECT_NE(error.find("'SetLevel' of Lamp takes an argument of kind int, not string"), std::string::npos)
        << error;
    EXPECT_FALSE(list.Add(a, "Lamp", "Blink", {}, error));
    EXPECT_NE(error.find("(known: Ping, SetLevel, SetGain, Say, Toggle, SetEnabled)"), std::string::npos)
        << error;

    GameObject& rewirer = world.CreateGameObject("Rewirer");
    // Captures the list, `b` and other locals by reference, so it may be called only while this
    // test body runs. Clearing the list here removes the very call that is being made, so Invoke
    // must not depend on the list keeping its contents.
    rewirer.AddComponent<Rewirer>().Rewire = [&] {
        list.Clear();
        std::string e;
        EXPECT_TRUE(list.Add(b, "Lamp", "Ping", {}, e)) << e;
    };
    ASSERT_TRUE(list.Add(rewirer, "Rewirer", "Run", {}, error)) << error;
    ASSERT_TRUE(list.Add(a, "Lamp", "SetLevel", 4, error)) << error;
    // Starts from a call already accepted and changes only the argument, from the int 4 to a
    // float. The overload for a ready-made call must check the kind again instead of relying on
    // where the call came from.
    ActionCall mismatched = list.Calls()[1];
    mismatched.Argument = 2.5f;
    EXPECT_FALSE(list.Add(mismatched)) << "an argument of another kind than the operation's";
    // Two calls were accepted. The two failed attempts further up and the mismatched copy have
    // left nothing behind.
    EXPECT_EQ(list.Count(), 2u);

    calls.clear();
    list.Invoke();
    EXPECT_EQ(calls, CallLog{"A.SetLevel(4)"}) << "the run goes on with the calls it started with";
    // The log is not cleared between the runs, so the second expectation repeats the first record.
    // This run adds just "B.Ping", because the rewiring call was cleared along with the call to A.
    list.Invoke();
    EXPECT_EQ(calls, (CallLog{"A.SetLevel(4)", "B.Ping"}));
}

// The bad field does not make the asset fail: AddSettings still returns true, the error names the
// file and the field, and the list stays empty.
TEST_F(ActionListTest, ASettingsAssetCannotWireCalls) {
    LogCapture log;
    EXPECT_TRUE(assets.AddSettings("Loose", R"({"type": "Wiring", "fields": {"Calls": [
        {"target": "Anything", "component": "Lamp", "operation": "Ping"}]}})"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Loose.json: settings Wiring, field 'Calls'"))
        << log.Entries()[0].Message;
    EXPECT_TRUE(log.Contains(LogLevel::Error, "only in scene and template files"));
    EXPECT_EQ(assets.Settings<Wiring>("Loose")->Calls.Count(), 0u);
}

// The first load gives the reference text, and the dumped object is then loaded as a second scene
// and must give the same text. Four calls leave three records when invoked, because SetEnabled on
// the Doorbell writes nothing to the log.
TEST_F(ActionListTest, ADumpOfTheObjectLoadsBackToTheSameCalls) {
    ASSERT_TRUE(assets.AddScene("Desk", R"({"objects": [
      {"name": "Desk", "components": [{"type": "Doorbell", "fields": {"Presses": 2, "OnPress": [
          {"target": "Desk/Lamp", "component": "Dimmer", "operation": "SetGain", "argument": 0.1},
          {"target": "Desk", "component": "Doorbell", "operation": "SetEnabled", "argument": true},
          {"target": "Desk/Lamp", "component": "Lamp", "operation": "Say", "argument": "a \"quoted\" word"},
          {"target": "Desk/Lamp", "component": "Dimmer", "operation": "Dim"}]}}],
       "children": [{"name": "Lamp", "components": [{"type": "Dimmer", "fields": {"Label": "D"}}]}]}
    ]})"));
    ASSERT_TRUE(world.LoadSceneNow("Desk"));
    // Copied into a string, since the doorbell it was read from is gone once the second scene is
    // loaded.
    const std::string wired = *ComponentFieldJson(*DoorbellAt("Desk"), "OnPress");
    // ordered_json keeps members in the order they were written, so the comparison checks that
    // order as well as the values. The float also has to come out as 0.1 and not with the extra
    // digits it would show when widened to a double.
    EXPECT_EQ(nlohmann::ordered_json::parse(wired)[0].dump(),
              R"({"target":"Desk/Lamp","component":"Dimmer","operation":"SetGain","argument":0.1})");
    EXPECT_EQ(nlohmann::ordered_json::parse(wired)[3].dump(),
              R"({"target":"Desk/Lamp","component":"Dimmer","operation":"Dim"})")
        << "no argument member for an operation that takes none";

    // The dump is one bare object, so it needs the "objects" array around it to become a scene.
    // The capture begins before AddScene here, so complaints from adding the scene would count
    // too.
    const std::string dump = DumpObject(*At("Desk"));
    LogCapture log;
    ASSERT_TRUE(assets.AddScene("DeskAgain", "{\"objects\": [" + dump + "]}"));
    ASSERT_TRUE(world.LoadSceneNow("DeskAgain"));
    EXPECT_TRUE(log.Entries().empty()) << log.Entries().front().Message;
    Doorbell* again = DoorbellAt("Desk");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(*ComponentFieldJson(*again, "OnPress"), wired);
    EXPECT_EQ(again->OnPress.Calls()[0].Target.Get(), At("Desk/Lamp")->GetComponent<Dimmer>())
        << "the new copy, not the unloaded one";
    calls.clear();
    again->OnPress.Invoke();
    EXPECT_EQ(calls, (CallLog{"D.SetGain(0.1)", "D.Say(a \"quoted\" word)", "D.Dim"}))
        << "the class named in the data decides which of two operations of one name runs";
}

struct BrokenCall {
    const char* Title;
    const char* Field;     // the value of the field "OnPress" of the object "Parent/Broken"
    const char* Expected;  // what the error says besides the file, the object path and the field
    const char* FieldPath; // how the error names the field
    // 2 when only the middle one of three calls is dropped, 0 when the value is no list at all.
    size_t CallsKept;
};

// googletest finds this by argument lookup and prints the title in its messages; without it the
// struct would appear as raw bytes.
void PrintTo(const BrokenCall& c, std::ostream* out) { *out << c.Title; }

class BrokenCallTest : public ActionListTest, public testing::WithParamInterface<BrokenCall> {};

// Each case is a list of three calls whose middle one is broken, unless it says otherwise.
constexpr const char* Good = R"({"target": "Parent/Lamp", "component": "Lamp", "operation": "Ping"})";

// The field's text is spliced into the scene as it is, so a case can supply any JSON value, array
// or not. The two objects named "Twin" are there for the case of a shared path.
TEST_P(BrokenCallTest, NamesTheFileTheObjectAndTheFieldAndDropsOnlyThatCall) {
    const BrokenCall& c = GetParam();
    const std::string scene = std::string(R"({"objects": [{"name": "Parent", "children": [
        {"name": "Lamp", "components": [{"type": "Lamp", "fields": {"Label": "P"}}]},
        {"name": "Twin"}, {"name": "Twin"},
        {"name": "Broken", "components": [{"type": "Doorbell", "fields": {"OnPress": )") +
                              c.Field + R"(, "Presses": 5}}]}]}]})";
    LogCapture log;
    ASSERT_TRUE(assets.AddScene("Wired", scene));
    ASSERT_TRUE(world.LoadSceneNow("Wired"));

    // Exactly one error: a broken call must neither be reported twice nor cause complaints about
    // its neighbours. The checks below read entry 0, so nothing else may be logged ahead of it.
    ASSERT_EQ(log.Count(LogLevel::Error), 1) << c.Title;
    const std::string& message = log.Entries()[0].Message;
    EXPECT_NE(message.find("Wired.json"), std::string::npos) << message;
    EXPECT_NE(message.find("object 'Parent/Broken'"), std::string::npos) << message;
    // The closing quote belongs to the search. With it 'OnPress' does not match 'OnPress[1]',
    // which keeps an error about the list apart from one about a single call.
    EXPECT_NE(message.find(std::string("field '") + c.FieldPath + "'"), std::string::npos) << message;
    EXPECT_NE(message.find(c.Expected), std::string::npos) << message;

    Doorbell* bell = DoorbellAt("Parent/Broken");
    ASSERT_NE(bell, nullptr);
    EXPECT_EQ(bell->Presses, 5) << "the other fields load";
    EXPECT_EQ(bell->OnPress.Count(), c.CallsKept);
    calls.clear();
    bell->OnPress.Invoke();
    // The parentheses select the constructor that takes a count and a value: 2 gives two "P.Ping"
    // records and 0 gives an empty log.
    EXPECT_EQ(calls, CallLog(c.CallsKept, "P.Ping"));
}

// The broken call sits at index 1, which is why the cases expect "OnPress[1]", and a good call on
// each side shows that those before and after it survive. The first piece is made a std::string
// because two plain character pointers cannot be added.
std::string ThreeCalls(const std::string& middle) {
    return std::string("[") + Good + ", " + middle + ", " + Good + "]";
}

// The cases keep only c_str() pointers into these strings, so the array must outlive the tests and
// stay unchanged. Cases refer to entries by index, so a new entry in the middle shifts all later
// ones; adding at the end is simpler.
const std::string brokenFields[] = {
    ThreeCalls(R"({"target": "Parent/Nobody", "component": "Lamp", "operation": "Ping"})"),
    ThreeCalls(
        R"({"target": "Parent/Twin", "component": "GameObject", "operation": "SetActive", "argument": true})"),
    ThreeCalls(R"({"target": "Lamp", "component": "Lamp", "operation": "Ping"})"),
    ThreeCalls(R"({"target": "Parent/Lamp", "component": "Lmap", "operation": "Ping"})"),
    ThreeCalls(R"({"target": "Parent/Lamp", "component": "Wiring", "operation": "Ping"})"),
    ThreeCalls(R"({"target": "Parent/Lamp", "component": "Doorbell", "operation": "Ping"})"),
    ThreeCalls(R"({"target": "Parent/Lamp", "component": "Lamp", "operation": "Pnig"})"),
    ThreeCalls(R"({"target": "Parent/Lamp", "component": "GameObject", "operation": "Ping"})"),
    ThreeCalls(R"({"target": "Parent/Lamp", "component": "Lamp", "operation": "SetLevel"})"),
    ThreeCalls(R"({"target": "Parent/Lamp", "component": "Lamp", "operation": "SetLevel", "argument": "3"})"),
    ThreeCalls(R"({"target": "Parent/Lamp", "component": "Lamp", "operation": "SetLevel", "argument": 2.5})"),
    ThreeCalls(
        R"({"target": "Parent/Lamp", "component": "Lamp", "operation": "SetLevel", "argument": 3000000000})"),
    ThreeCalls(R"({"target": "Parent/Lamp", "component": "Lamp", "operation": "SetGain", "argument": 1e39})"),
    ThreeCalls(R"({"target": "Parent/Lamp", "component": "Lamp", "operation": "Toggle", "argument": 1})"),
    ThreeCalls(R"({"target": "Parent/Lamp", "component": "Lamp", "operation": "Say", "argument": null})"),
    ThreeCalls(R"({"target": "Parent/Lamp", "component": "Lamp", "operation": "Ping", "argument": true})"),
    ThreeCalls(R"({"target": "Parent/Lamp", "component": "Lamp", "operation": "Ping", "agrument": 1})"),
    ThreeCalls(R"({"target": "Parent/Lamp", "component": "Lamp"})"),
    ThreeCalls(R"({"target": 3, "component": "Lamp", "operation": "Ping"})"),
    ThreeCalls(R"("Parent/Lamp.Ping")"),
};

// Expected is only a part of the message, picked to tell one reason from another: 2.5 and
// 3000000000 are both refused for an int, and the number found tells them apart. The last case
// passes a single good call where an array belongs, so the error names the whole field.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenCallTest,
    testing::Values(
        BrokenCall{"no object at the path", brokenFields[0].c_str(), "no object has the path 'Parent/Nobody'",
                   "OnPress[1]", 2},
        BrokenCall{"a path two siblings share", brokenFields[1].c_str(),
                   "more than one object has the path 'Parent/Twin'", "OnPress[1]", 2},
        BrokenCall{"a path that does not start at a root", brokenFields[2].c_str(),
                   "no object has the path 'Lamp'", "OnPress[1]", 2},
        BrokenCall{"an unknown component class", brokenFields[3].c_str(), "no component class named [Lmap]",
                   "OnPress[1]", 2},
        BrokenCall{"a settings class named as a component", brokenFields[4].c_str(),
                   "no component class named [Wiring]", "OnPress[1]", 2},
        BrokenCall{"an object without that component", brokenFields[5].c_str(), "'Lamp' has no Doorbell",
                   "OnPress[1]", 2},
        BrokenCall{
            "an unknown operation", brokenFields[6].c_str(),
            "Lamp has no operation named 'Pnig' (known: Ping, SetLevel, SetGain, Say, Toggle, SetEnabled)",
            "OnPress[1]", 2},
        BrokenCall{"an operation the object itself lacks", brokenFields[7].c_str(),
                   "GameObject has no operation named 'Ping' (known: SetActive, Destroy)", "OnPress[1]", 2},
        BrokenCall{"a missing argument", brokenFields[8].c_str(), "needs an \"argument\" of kind int",
                   "OnPress[1]", 2},
        BrokenCall{"a string for an int", brokenFields[9].c_str(), "takes an integer that fits an int",
                   "OnPress[1]", 2},
        BrokenCall{"a fraction for an int", brokenFields[10].c_str(), "found 2.5", "OnPress[1]", 2},
        BrokenCall{"an int out of range", brokenFields[11].c_str(), "found 3000000000", "OnPress[1]", 2},
        BrokenCall{"a float out of range", brokenFields[12].c_str(), "takes a number that fits a float",
                   "OnPress[1]", 2},
        BrokenCall{"a number for a bool", brokenFields[13].c_str(), "takes true or false", "OnPress[1]", 2},
        BrokenCall{"null for a string", brokenFields[14].c_str(), "takes a string", "OnPress[1]", 2},
        BrokenCall{"an argument for an operation that takes none", brokenFields[15].c_str(),
                   "'Ping' of Lamp takes no \"argument\"", "OnPress[1]", 2},
        BrokenCall{"an unknown member", brokenFields[16].c_str(), "unknown member 'agrument'", "OnPress[1]",
                   2},
        BrokenCall{"a missing operation", brokenFields[17].c_str(), "needs \"operation\" as a string",
                   "OnPress[1]", 2},
        BrokenCall{"a target that is not a path", brokenFields[18].c_str(), "needs \"target\" as a string",
                   "OnPress[1]", 2},
        BrokenCall{"a call that is not an object", brokenFields[19].c_str(), "expected a call", "OnPress[1]",
                   2},
        BrokenCall{"a list that is not an array", Good, "expected an array of calls", "OnPress", 0}),
    [](const testing::TestParamInfo<BrokenCall>& info) {
        // googletest accepts only letters, digits and underscores in these names, and they must be
        // unique, so titles may not differ in punctuation alone. "a string for an int" becomes
        // "a_string_for_an_int". The cast is needed because isalnum is undefined for negative char
        // values.
        std::string name;
        for (const char* p = info.param.Title; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

} // namespace
