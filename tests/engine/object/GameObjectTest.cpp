#include "engine/object/GameObject.h"

#include "engine/world/World.h"

#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>
#include <string>
#include <vector>

using namespace Engine;

namespace {

// What active in the hierarchy means: the object and every ancestor active.
bool WalkedActive(const GameObject& go) {
    for (const GameObject* g = &go; g; g = g->ParentObject())
        if (!g->ActiveSelf())
            return false;
    return true;
}

// A tree of five (Root > A > A1, A > A2; Root > B) and a second root, Other.
class ActiveInHierarchyTest : public testing::Test {
public:
    ActiveInHierarchyTest() {
        root = &world.CreateGameObject("Root");
        a = &world.CreateGameObject("A", &root->GetTransform());
        a1 = &world.CreateGameObject("A1", &a->GetTransform());
        a2 = &world.CreateGameObject("A2", &a->GetTransform());
        b = &world.CreateGameObject("B", &root->GetTransform());
        other = &world.CreateGameObject("Other");
    }
    std::vector<GameObject*> All() const { return {root, a, a1, a2, b, other}; }
    std::string Actives() const {
        std::string out;
        for (GameObject* go : All())
            out += go->ActiveInHierarchy() ? '1' : '0';
        return out;
    }

    World world;
    GameObject *root, *a, *a1, *a2, *b, *other;
};

TEST_F(ActiveInHierarchyTest, FollowsEveryChangeOfActiveFlagsAndParents) {
    struct Case {
        const char* what;
        std::function<void(ActiveInHierarchyTest&)> change;
        const char* expected; // Root A A1 A2 B Other
    };
    const std::vector<Case> cases = {
        {"everything active", [](auto&) {}, "111111"},
        {"A off", [](auto& t) { t.a->SetActive(false); }, "100011"},
        {"A1 off under an inactive A", [](auto& t) { t.a1->SetActive(false); }, "100011"},
        {"A on again, A1 stays off", [](auto& t) { t.a->SetActive(true); }, "110111"},
        {"Root off", [](auto& t) { t.root->SetActive(false); }, "000001"},
        {"A2 moved under Other", [](auto& t) { t.a2->GetTransform().SetParent(&t.other->GetTransform()); },
         "000101"},
        {"Other off takes A2", [](auto& t) { t.other->SetActive(false); }, "000000"},
        {"A2 made a root", [](auto& t) { t.a2->GetTransform().SetParent(nullptr); }, "000100"},
        {"Root on", [](auto& t) { t.root->SetActive(true); }, "110110"},
        {"A moved under inactive Other", [](auto& t) { t.a->GetTransform().SetParent(&t.other->GetTransform()); },
         "100110"},
        {"Other on", [](auto& t) { t.other->SetActive(true); }, "110111"},
        {"A1 on", [](auto& t) { t.a1->SetActive(true); }, "111111"},
        {"A back under B", [](auto& t) { t.a->GetTransform().SetParent(&t.b->GetTransform(), false); }, "111111"},
        {"B off takes A and A1", [](auto& t) { t.b->SetActive(false); }, "100101"},
    };
    for (const Case& c : cases) {
        c.change(*this);
        EXPECT_EQ(Actives(), c.expected) << c.what;
        for (GameObject* go : All())
            EXPECT_EQ(go->ActiveInHierarchy(), WalkedActive(*go)) << c.what << ": " << go->Name();
    }
}

TEST_F(ActiveInHierarchyTest, NewObjectsTakeTheirParentsState) {
    a->SetActive(false);
    GameObject& under = world.CreateGameObject("Under", &a1->GetTransform());
    EXPECT_FALSE(under.ActiveInHierarchy());
    GameObject& beside = world.CreateGameObject("Beside", &b->GetTransform());
    EXPECT_TRUE(beside.ActiveInHierarchy());
    a->SetActive(true);
    EXPECT_TRUE(under.ActiveInHierarchy());
}

// A behaviour that reads the flag of its own object from its callbacks.
class Reader : public Behaviour {
public:
    // Shared: OnEnable runs inside AddComponent, before a field could be set.
    static inline std::vector<std::string>* Log = nullptr;
    void OnEnable() override { Note("enable "); }
    void OnDisable() override { Note("disable "); }
    void Note(const char* what) const {
        if (Log)
            Log->push_back(what + std::string(Seen()));
    }
    const char* Seen() const { return GetGameObject().ActiveInHierarchy() ? "active" : "inactive"; }
};

TEST_F(ActiveInHierarchyTest, CallbacksSeeTheNewStateAlready) {
    std::vector<std::string> log;
    Reader::Log = &log;
    a1->AddComponent<Reader>();
    a->SetActive(false);
    a->SetActive(true);
    a1->GetTransform().SetParent(&other->GetTransform());
    other->SetActive(false);
    Reader::Log = nullptr;
    EXPECT_EQ(log, (std::vector<std::string>{"enable active", "disable inactive", "enable active",
                                             "disable inactive"}));
}

// Component classes for the searches by class: a chain (Shape > Round > Ball), one beside it, and one
// that also derives from a second base, so that a cast to that base moves the address.
struct Shape : Behaviour {};
struct Round : Shape {};
struct Ball final : Round {};
struct Plain final : Behaviour {};
struct Tagged {
    virtual ~Tagged() = default;
    int Mark = 7;
};
struct TaggedShape final : Shape, Tagged {};

template <class T> void ExpectCastsAsDynamicCast(const GameObject& go) {
    for (auto& c : go.Components())
        EXPECT_EQ(ComponentCast<T>(c.get()), dynamic_cast<T*>(c.get())) << typeid(*c).name() << " as " << typeid(T).name();
}

TEST(ComponentSearchTest, FindsWhatADynamicCastFindsEveryTimeAndSkipsDestroyedOnes) {
    World world;
    GameObject& go = world.CreateGameObject("Go");
    Plain& plain = go.AddComponent<Plain>();
    TaggedShape& tagged = go.AddComponent<TaggedShape>();
    Ball& ball = go.AddComponent<Ball>();
    Round& round = go.AddComponent<Round>();
    // Twice over: the first search works each answer out, the second finds it remembered.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        ExpectCastsAsDynamicCast<Shape>(go);
        ExpectCastsAsDynamicCast<Round>(go);
        ExpectCastsAsDynamicCast<Ball>(go);
        ExpectCastsAsDynamicCast<Plain>(go);
        ExpectCastsAsDynamicCast<Tagged>(go);
        EXPECT_EQ(ComponentCast<Tagged>(&tagged), static_cast<Tagged*>(&tagged));
        EXPECT_EQ(ComponentCast<Tagged>(&tagged)->Mark, 7);
        ExpectCastsAsDynamicCast<Behaviour>(go);
        ExpectCastsAsDynamicCast<Transform>(go);
        EXPECT_EQ(go.GetComponent<Shape>(), &tagged);
        EXPECT_EQ(go.GetComponent<Round>(), &ball);
        EXPECT_EQ(go.GetComponent<Plain>(), &plain);
        EXPECT_EQ(go.GetComponent<Transform>(), &go.GetTransform());
        EXPECT_EQ(go.GetComponent<Component>(), &go.GetTransform());
    }
    // A second object of the same classes in another order gets its own components.
    GameObject& other = world.CreateGameObject("Other");
    Round& otherRound = other.AddComponent<Round>();
    Ball& otherBall = other.AddComponent<Ball>();
    EXPECT_EQ(other.GetComponent<Round>(), &otherRound);
    EXPECT_EQ(other.GetComponent<Ball>(), &otherBall);
    EXPECT_EQ(other.GetComponent<Plain>(), nullptr);
    // Destroyed components are passed over; the next of the class is found.
    world.DestroyImmediate(tagged);
    world.DestroyImmediate(ball);
    EXPECT_EQ(go.GetComponent<Shape>(), &round);
    EXPECT_EQ(go.GetComponent<Round>(), &round);
    EXPECT_EQ(go.GetComponent<Ball>(), nullptr);
    std::vector<Shape*> shapes;
    go.GetComponents(shapes);
    EXPECT_EQ(shapes, (std::vector<Shape*>{&round}));
}

} // namespace
