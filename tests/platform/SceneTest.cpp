/*
 * Checks how scene objects and their components live: callback order, visibility, deferred
 * destruction, transforms, lookup, scene changes and slot reuse. Objects come from the static
 * World, and FrameLoop::Frame advances it by one frame, which is when starts, updates, queued
 * destruction and queued scene changes happen. Recorder components write each callback as
 * "id:event" into the fixture's log through gLog, so a test compares whole sequences. Tests clear
 * the log after setup to look at one step alone.
 */
#include <string>
#include <vector>

#include "platform/EngineFixture.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/World.h"

using namespace rs;

namespace {

// Recorders are built by Add and know nothing of the fixture, so they reach its log through this
// pointer. While it is null their callbacks record nothing.
std::vector<std::string>* gLog = nullptr;

class Recorder : public Component {
public:
    explicit Recorder(std::string id) : mId(std::move(id)) {}
    void OnCreate() override { Note("create"); }
    void OnShow() override { Note("show"); }
    void Start() override { Note("start"); }
    void Update(float) override { Note("update"); }
    void OnHide() override { Note("hide"); }
    void OnDestroy() override { Note("destroy"); }

private:
    void Note(const char* what) {
        if (gLog) gLog->push_back(mId + ":" + what);
    }
    std::string mId;
};

}  // namespace

// gLog points at the fixture's own vector, so it must be set before a test adds a Recorder and
// cleared before the fixture dies. The base teardown runs first, while the pointer is still valid,
// so a callback sent during it lands in a live vector.
class SceneTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        gLog = &log;
    }
    void TearDown() override {
        EngineTest::TearDown();
        gLog = nullptr;
    }
    std::vector<std::string> log;
};

TEST_F(SceneTest, ShowAndHideReachParentBeforeChildrenAndStartRunsBeforeFirstUpdate) {
    SceneObject& parent = World::Create("parent");
    SceneObject& child = World::Create("child", &parent);
    parent.Add<Recorder>("p");
    child.Add<Recorder>("c");
    // Add sends create and then show before it returns, because both objects are active. Start is
    // not among them; it waits for a frame.
    EXPECT_EQ(log, (std::vector<std::string>{"p:create", "p:show", "c:create", "c:show"}));

    log.clear();
    parent.SetActive(false);
    EXPECT_EQ(log, (std::vector<std::string>{"p:hide", "c:hide"}));
    // Hiding the parent leaves the child's own flag on; only the state combined over the parent
    // chain turns off. That is why showing the parent again also brings the child back.
    EXPECT_TRUE(child.ActiveSelf());
    EXPECT_FALSE(child.ActiveInHierarchy());

    log.clear();
    FrameLoop::Frame(1 / 60.f);  // hidden: no start, no update
    EXPECT_TRUE(log.empty());

    parent.SetActive(true);
    // Two frames tell once-only from repeated callbacks: start appears once per component, update
    // twice. Both starts come before either update, so a component can rely on its neighbours
    // having started.
    FrameLoop::Frame(1 / 60.f);
    FrameLoop::Frame(1 / 60.f);
    // Start runs before a component's first fixed step or update, whichever comes first.
    EXPECT_EQ(log, (std::vector<std::string>{"p:show", "c:show", "p:start", "c:start", "p:update", "c:update",
                                             "p:update", "c:update"}));
}

TEST_F(SceneTest, HidingAChildUnderAHiddenParentSendsNothing) {
    SceneObject& parent = World::Create("parent");
    SceneObject& child = World::Create("child", &parent);
    child.Add<Recorder>("c");
    parent.SetActive(false);
    log.clear();
    // The child is already out of sight, so this changes only its own flag. The flag then keeps it
    // hidden when the parent returns, and the log stays empty until the child itself is switched
    // on.
    child.SetActive(false);
    parent.SetActive(true);
    EXPECT_TRUE(log.empty());
    child.SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"c:show"}));
}

TEST_F(SceneTest, DestroyIsDeferredToTheEndOfTheFrameAndReferencesGoStale) {
    SceneObject& obj = World::Create("ball");
    SceneObject& kid = World::Create("kid", &obj);
    obj.Add<Recorder>("b");
    // References are taken before Destroy, since the plain C++ references must not be used once
    // the frame has freed the objects.
    ObjRef ref = obj.Ref();
    ObjRef kidRef = kid.Ref();
    obj.Destroy();
    EXPECT_FALSE(ref.Alive());  // reads as gone at once
    EXPECT_EQ(World::Find("ball"), nullptr);
    // The log also holds create and show, so only the destroy entries are counted: none until the
    // frame ends, then exactly one.
    EXPECT_EQ(std::count(log.begin(), log.end(), "b:destroy"), 0);
    FrameLoop::Frame(1 / 60.f);
    EXPECT_EQ(std::count(log.begin(), log.end(), "b:destroy"), 1);
    // The child was never destroyed by name; it goes with its parent.
    EXPECT_FALSE(kidRef.Alive());
    // The slot is reused by a new object; the old reference must not see it.
    SceneObject& again = World::Create("other");
    EXPECT_FALSE(ref.Alive());
    EXPECT_TRUE(again.Ref().Alive());
}

TEST_F(SceneTest, WorldTransformFollowsTheParentChain) {
    SceneObject& centre = World::Create("centre");
    centre.SetLocalPosition({1, 2, 0});
    centre.SetLocalEuler({0, 0, 90});
    centre.SetLocalScale(2.0f);
    SceneObject& ball = World::Create("ball", &centre);
    ball.SetLocalPosition({1, 0, 0});
    // Scale, then turn, then move: local (1, 0) doubles to (2, 0), turns 90 degrees to (0, 2), and
    // the centre at (1, 2) brings it to (1, 4).
    Vec3 p = ball.Position();
    EXPECT_NEAR(p.x, 1.0f, 1e-5f);
    EXPECT_NEAR(p.y, 4.0f, 1e-5f);
    EXPECT_NEAR(ball.RotationZ(), 90.0f, 1e-5f);
    EXPECT_NEAR(ball.LossyScale().x, 2.0f, 1e-6f);

    // The same steps undone in reverse: (1, 4) less (1, 2) is (0, 2), turned back it is (2, 0),
    // halved it is (1, 0).
    Vec3 back = centre.InverseTransformPoint(p);
    EXPECT_NEAR(back.x, 1.0f, 1e-5f);
    EXPECT_NEAR(back.y, 0.0f, 1e-5f);

    // Leaving the parent with keepWorld keeps where it is.
    ball.SetParent(nullptr, true);
    EXPECT_NEAR(ball.Position().x, 1.0f, 1e-5f);
    EXPECT_NEAR(ball.Position().y, 4.0f, 1e-5f);
    EXPECT_NEAR(ball.LocalScale().x, 2.0f, 1e-6f);
    // Setting a world position under a turned parent lands there.
    ball.SetParent(&centre, true);
    // The local position has to be solved for: the offset from the centre is (-4, 3), turned back
    // (3, 4), halved (1.5, 2).
    ball.SetPosition({-3, 5, 0});
    EXPECT_NEAR(ball.Position().x, -3.0f, 1e-4f);
    EXPECT_NEAR(ball.Position().y, 5.0f, 1e-4f);
}

TEST_F(SceneTest, LookupByNameTagLayerAndChildPath) {
    SceneObject& a = World::Create("GlobalObjs");
    SceneObject& b = World::Create("Walls", &a);
    SceneObject& c = World::Create("left", &b);
    c.SetTag("Wall");
    c.SetLayer(std::string_view("Wall"));
    EXPECT_EQ(World::Find("left"), &c);
    EXPECT_EQ(World::FindWithTag("Wall"), &c);
    // The layer set by the name "Wall" is number 1, and lookup by number finds the same object.
    EXPECT_EQ(World::FindAllInLayer(1).size(), 1u);
    EXPECT_EQ(a.FindChild("Walls/left"), &c);
    EXPECT_EQ(a.FindChild("Walls/right"), nullptr);
    b.SetActive(false);
    EXPECT_EQ(World::Find("left"), nullptr);  // only active objects are found
    LogCapture cap;
    // An unknown name is logged as an error and the object keeps the layer it had, here 1.
    c.SetLayer(std::string_view("NoSuchLayer"));
    EXPECT_TRUE(cap.Contains("unknown layer", LogLevel::Error));
    EXPECT_EQ(c.Layer(), 1);
}

TEST_F(SceneTest, SceneChangeKeepsPersistentObjectsOnly) {
    int built = 0;
    World::RegisterScene("Menu", [&] { World::Create("MenuRoot"); ++built; });
    World::RegisterScene("Game", [&] { World::Create("GameRoot"); ++built; });
    // OpenSceneNow switches without waiting for a frame, so GlobalObjs is created inside Menu and
    // would go with it if it were not marked to be kept.
    World::OpenSceneNow("Menu");
    SceneObject& globals = World::Create("GlobalObjs");
    globals.KeepAcrossScenes();
    World::Create("child", &globals);
    World::OpenScene("Game");
    EXPECT_EQ(World::CurrentScene(), "Menu");  // takes effect at the end of the frame
    FrameLoop::Frame(1 / 60.f);
    EXPECT_EQ(World::CurrentScene(), "Game");
    // Each builder ran once: Menu's at once, Game's at the end of the frame.
    EXPECT_EQ(built, 2);
    EXPECT_EQ(World::Find("MenuRoot"), nullptr);
    EXPECT_NE(World::Find("GameRoot"), nullptr);
    // Keeping the root keeps its children, though the child was never marked itself.
    EXPECT_NE(World::Find("child"), nullptr);
    LogCapture cap;
    World::OpenSceneNow("Nowhere");
    EXPECT_TRUE(cap.Contains("No scene named Nowhere", LogLevel::Error));
    EXPECT_EQ(World::CurrentScene(), "Game");
}

TEST_F(SceneTest, ComponentsAreFoundAndRemovedByType) {
    SceneObject& o = World::Create("o");
    SceneObject& k = World::Create("k", &o);
    k.Add<Recorder>("r");
    EXPECT_EQ(o.Get<Recorder>(), nullptr);
    EXPECT_NE(o.GetInChildren<Recorder>(), nullptr);
    log.clear();
    // Removal takes effect at once, unlike Destroy, and a visible component is hidden before it is
    // destroyed.
    EXPECT_TRUE(k.Remove<Recorder>());
    EXPECT_EQ(log, (std::vector<std::string>{"r:hide", "r:destroy"}));
    EXPECT_FALSE(k.Remove<Recorder>());
}

// Whatever order objects went in, a fresh world gives its slots out lowest first again (so a frame
// walks objects in the order they were made), and references from before still read as gone.
TEST_F(SceneTest, ResetHandsSlotsOutLowestFirstAndOldReferencesStayGone) {
    std::vector<ObjRef> old;
    for (const char* name : {"a", "b", "c", "d"}) old.push_back(World::Create(name).Ref());
    // Destroying the second and fourth objects frees slots out of line with the rest, so Reset has
    // to restore the order rather than merely continue from it.
    World::DestroyImmediate(*old[1].Get());
    World::DestroyImmediate(*old[3].Get());
    World::Reset();
    std::vector<ObjRef> fresh;
    for (const char* name : {"w", "x", "y", "z"}) fresh.push_back(World::Create(name).Ref());
    for (std::size_t i = 0; i < fresh.size(); ++i) EXPECT_EQ(fresh[i].index, i);
    // New objects now sit at low indexes again, so an index alone cannot show that an old
    // reference is stale; Get must still return null.
    for (const ObjRef& r : old) EXPECT_EQ(r.Get(), nullptr);
    EXPECT_EQ(World::AllObjects().front()->Name(), "w");
}
