// An engine and its objects belong to one engine and one thread: a handle looked up in another
// engine, and an engine run, loaded, made current or looked up from another thread, are refused
// with a contract failure naming both.
#include "platform/core/contract.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/ref.hpp"

#include "test_components.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

namespace {

/// Contract failures throw (debug builds would stop) while a test runs.
struct ThrowingContracts {
    ThrowingContracts() { ::setenv("GW_CONTRACT_THROWS", "1", 1); }
    ~ThrowingContracts() { ::unsetenv("GW_CONTRACT_THROWS"); }
};

/// What `call` failed with: the contract's message, or "" when it did not fail.
std::string failureOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const gw::ContractViolation& e) { return e.what(); }
    return "";
}

TEST(EngineOwnership, AHandleIsRefusedInAnotherEngineOfTheThread) {
    const ThrowingContracts throwing;
    gw::Engine a(gwtest::quietOptions());
    gw::SceneObject* inA = a.scene().createObject("InA");
    const gw::Ref<gw::SceneObject> ref(inA);
    gw::Engine b(gwtest::quietOptions()); // now current
    b.scene().createObject("InB")->handle();
    const std::string refused = failureOf([&] { (void)ref.get(); });
    EXPECT_NE(refused.find("engine #" + std::to_string(a.serial())), std::string::npos) << refused;
    EXPECT_NE(refused.find("engine #" + std::to_string(b.serial())), std::string::npos) << refused;
    a.makeCurrent();
    EXPECT_EQ(ref.get(), inA) << "found again in its own engine";
}

// The case that went through: a handle of another thread's engine, whose index and generation
// name an object of this thread's engine too.
TEST(EngineOwnership, AHandleFromAnotherThreadsEngineFindsNothingHere) {
    const ThrowingContracts throwing;
    gw::Handle theirs;
    std::thread([&] {
        gw::Engine there(gwtest::quietOptions());
        theirs = there.scene().createObject("There")->handle();
    }).join();
    gw::Engine here(gwtest::quietOptions());
    const gw::Handle ours = here.scene().createObject("Here")->handle();
    ASSERT_EQ(ours.index, theirs.index); // each thread's table starts alike
    ASSERT_EQ(ours.generation, theirs.generation);
    EXPECT_NE(failureOf([&] { (void)gw::EngineObject::lookup(theirs); }), "");
    EXPECT_EQ(gw::EngineObject::lookup(ours), here.scene().find("Here"));
}

TEST(EngineOwnership, EveryEntryFromAnotherThreadNamesBothThreads) {
    const ThrowingContracts throwing;
    gw::Engine engine(gwtest::quietOptions());
    engine.setScenePaths({"no-such-scene.json"});
    const struct {
        const char* what;
        std::function<void()> call;
    } cases[] = {
        {"runFrame", [&] { engine.runFrame(1.0 / 60); }},
        {"loadScene", [&] { engine.loadScene(0); }},
        {"makeCurrent", [&] { engine.makeCurrent(); }},
    };
    for (const auto& c : cases) {
        std::string refused;
        std::thread::id other;
        std::thread([&] {
            other = std::this_thread::get_id();
            refused = failureOf(c.call);
        }).join();
        SCOPED_TRACE(c.what);
        EXPECT_NE(refused.find(c.what), std::string::npos) << refused;
        std::ostringstream owner, caller;
        owner << engine.owner();
        caller << other;
        EXPECT_NE(refused.find("thread " + owner.str()), std::string::npos) << refused;
        EXPECT_NE(refused.find("thread " + caller.str()), std::string::npos) << refused;
    }
    EXPECT_EQ(engine.time().frameCount(), 0) << "no frame ran from the other thread";
}

} // namespace
