/*
 * Tests the global rt::ClassRegistry: registration, lookup by name and interface, unregistering,
 * and scoped removal. Each test unregisters the names it registered. The file also tests
 * rt::Exception's name, reason and what() text, and checks that rt::Once runs its action a single
 * time.
 */
#include <gtest/gtest.h>

#include "Platform/rt/ClassRegistry.h"
#include "Platform/rt/Exception.h"
#include "Platform/rt/Once.h"

namespace {

struct Greeter {
    virtual ~Greeter() = default;
    virtual std::string greet() const = 0;
};

// Derives from both rt::Class and Greeter, so lookupAs<Greeter> can reach the interface from the
// registered object.
struct GreeterClass : rt::Class, Greeter {
    std::string className() const override { return "Test.Greeter"; }
    std::string greet() const override { return "hello"; }
};

}  // namespace

TEST(ClassRegistry, RegisteredClassIsFoundByNameAndInterface) {
    rt::ClassRegistry::registerClass("Test.Greeter", std::make_shared<GreeterClass>());
    auto greeter = rt::ClassRegistry::lookupAs<Greeter>("Test.Greeter");
    ASSERT_NE(greeter, nullptr);
    EXPECT_EQ(greeter->greet(), "hello");
    EXPECT_EQ(rt::ClassRegistry::lookup("Test.Missing"), nullptr);
    EXPECT_TRUE(rt::ClassRegistry::unregisterClass("Test.Greeter"));
    EXPECT_FALSE(rt::ClassRegistry::isRegistered("Test.Greeter"));
    // Unregistering a name that is not registered returns false.
    EXPECT_FALSE(rt::ClassRegistry::unregisterClass("Test.Greeter"));
}

TEST(ClassRegistry, ScopedRemovalPutsTheClassBack) {
    rt::ClassRegistry::registerClass("Test.Scoped", std::make_shared<GreeterClass>());
    {
        // The class is hidden only while this object lives; its destructor registers the class
        // again.
        rt::ClassRegistry::ScopedRemoval hidden("Test.Scoped");
        EXPECT_FALSE(rt::ClassRegistry::isRegistered("Test.Scoped"));
    }
    EXPECT_TRUE(rt::ClassRegistry::isRegistered("Test.Scoped"));
    rt::ClassRegistry::unregisterClass("Test.Scoped");
}

TEST(Exception, CarriesNameAndReason) {
    try {
        throw rt::Exception("NoMapBundleException", "missing bundle");
    } catch (const std::runtime_error& e) {
        // dynamic_cast on a reference throws std::bad_cast if the caught error is not an
        // rt::Exception.
        auto& named = dynamic_cast<const rt::Exception&>(e);
        EXPECT_EQ(named.name(), "NoMapBundleException");
        EXPECT_EQ(named.reason(), "missing bundle");
        // what() joins the name and the reason with ": ".
        EXPECT_STREQ(e.what(), "NoMapBundleException: missing bundle");
    }
}

TEST(Once, RunsOnlyTheFirstTime) {
    rt::Once once;
    int calls = 0;
    once.run([&] { ++calls; });
    once.run([&] { ++calls; });
    EXPECT_EQ(calls, 1);
}
