/*
 * Exercises the notification center and its ordered dictionary. Registrations match by name and
 * sender, and each post reaches the matching observers in registration order, carrying its user
 * info dictionary along. Further cases cover removal by token, by observer, or by observer with
 * name and sender, and registrations changed from inside a delivery. They also cover weakly held
 * shared observers, concurrent posting and the single default center.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Platform/cl/Location.h"
#include "Platform/ns/NotificationCenter.h"

using ns::Notification;
using ns::NotificationCenter;

namespace {

// Records each notification's name, so the weakly held observer case can count deliveries made
// through a member function.
struct Listener {
    std::vector<std::string> seen;
    void heard(const Notification& n) { seen.push_back(n.name); }
};

}  // namespace

// Setting an existing key swaps its value in place, so TrueNorth stays first after its int 350
// becomes -10.0. numberValue reads int, float or double as a double and gives nullopt for a
// non-number or a missing key. valueAs gives a null pointer when the stored type differs.
TEST(Dictionary, KeepsInsertionOrderAndReadsNumbersOfAnyKind) {
    auto location = std::make_shared<const cl::Location>(48.1, 11.5);
    ns::Dictionary info{{"TrueNorth", 350}, {"location", cl::LocationPtr(location)}};
    info.set("MagneticHeading", 12.5f);
    info.set("TrueNorth", -10.0);  // replaces, keeps its place
    EXPECT_EQ(info.keys(), (std::vector<std::string>{"TrueNorth", "location", "MagneticHeading"}));
    EXPECT_EQ(info.numberValue("TrueNorth"), -10.0);
    EXPECT_EQ(info.numberValue("MagneticHeading"), 12.5);
    EXPECT_EQ(info.numberValue("location"), std::nullopt);
    EXPECT_EQ(info.numberValue("missing"), std::nullopt);
    ASSERT_NE(info.valueAs<cl::LocationPtr>("location"), nullptr);
    EXPECT_EQ(*info.valueAs<cl::LocationPtr>("location"), location);
    EXPECT_EQ(info.valueAs<double>("location"), nullptr);
    EXPECT_TRUE(info.remove("location"));
    EXPECT_FALSE(info.contains("location"));
}

// An empty name matches every name and a null sender every sender. So ping from senderA reaches
// all three observers, ping from senderB skips the one bound to senderA, and pong reaches only the
// catch-all.
TEST(NotificationCenter, DeliversByNameAndSenderInRegistrationOrder) {
    NotificationCenter center;
    int senderA = 0, senderB = 0;
    std::vector<std::string> calls;
    int anyone = 0, fromA = 0, everything = 0;
    center.addObserver(
        &anyone, [&](const Notification& n) { calls.push_back("any:" + n.name); }, "ping");
    center.addObserver(
        &fromA, [&](const Notification&) { calls.push_back("fromA"); }, "ping", &senderA);
    center.addObserver(
        &everything, [&](const Notification& n) { calls.push_back("all:" + n.name); }, "");
    center.post("ping", &senderA);
    center.post("ping", &senderB);
    center.post("pong");
    EXPECT_EQ(calls, (std::vector<std::string>{"any:ping", "fromA", "all:ping", "any:ping",
                                               "all:ping", "all:pong"}));
}

// The dictionary given to post arrives as is: the number reads back as 42 and the pointer is the
// very location sent.
TEST(NotificationCenter, UserInfoReachesObserversUnchanged) {
    NotificationCenter center;
    std::optional<double> north;
    cl::LocationPtr location;
    auto token = center.addObserverForName("heading", nullptr, [&](const Notification& n) {
        north = n.userInfo.numberValue("TrueNorth");
        if (auto* l = n.userInfo.valueAs<cl::LocationPtr>("location")) {
            location = *l;
        }
    });
    auto sent = std::make_shared<const cl::Location>(1.0, 2.0);
    center.post("heading", nullptr, {{"TrueNorth", 42.0}, {"location", cl::LocationPtr(sent)}});
    EXPECT_EQ(north, 42.0);
    EXPECT_EQ(location, sent);
}

// The counter's digits show which registrations remain. After the token goes, only +10 hears a.
// Then 1010 shows that removing by observer, name b and sender left the unbound +1000 one. The
// last removal leaves nothing at all.
TEST(NotificationCenter, RemovingByTokenByObserverAndByNameAndSender) {
    NotificationCenter center;
    int sender = 0, count = 0;
    int observer = 0;
    auto token = center.addObserverForName("a", nullptr, [&](const Notification&) { count += 1; });
    center.addObserver(
        &observer, [&](const Notification&) { count += 10; }, "a");
    center.addObserver(
        &observer, [&](const Notification&) { count += 100; }, "b", &sender);
    center.addObserver(
        &observer, [&](const Notification&) { count += 1000; }, "b");

    center.removeObserver(token);
    center.post("a");
    EXPECT_EQ(count, 10);

    center.removeObserver(&observer, "b", &sender);  // only the sender-bound one
    center.post("b", &sender);
    EXPECT_EQ(count, 1010);

    center.removeObserver(&observer);  // every remaining registration
    center.post("a");
    center.post("b");
    EXPECT_EQ(count, 1010);
    EXPECT_EQ(center.observerCount(), 0u);
}

// A removal made during a post holds for the rest of it, so second never runs, while late, added
// during the first post, only hears the second. The nested post of y is delivered before the outer
// post moves on, and the size bound stops any nesting loop.
TEST(NotificationCenter, ObserversChangingRegistrationsDuringAPostAreSafe) {
    NotificationCenter center;
    std::vector<std::string> calls;
    int first = 0, second = 0, third = 0, late = 0;
    center.addObserver(
        &first,
        [&](const Notification&) {
            calls.push_back("first");
            center.removeObserver(&first);   // itself
            center.removeObserver(&second);  // a later observer of the same post
            center.addObserver(
                &late, [&](const Notification&) { calls.push_back("late"); }, "x");
        },
        "x");
    center.addObserver(
        &second, [&](const Notification&) { calls.push_back("second"); }, "x");
    center.addObserver(
        &third,
        [&](const Notification&) {
            calls.push_back("third");
            if (calls.size() < 10) {
                center.post("y");  // nested post from inside a delivery
            }
        },
        "x");
    center.addObserver(
        &third, [&](const Notification&) { calls.push_back("nested"); }, "y");

    center.post("x");
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "third", "nested"}));
    calls.clear();
    center.post("x");
    EXPECT_EQ(calls, (std::vector<std::string>{"third", "nested", "late"}));
}

// Once the only strong reference is dropped, the next post must skip the listener, and by the
// count after it the registration is gone.
TEST(NotificationCenter, SharedObserverIsHeldWeaklyAndForgottenWhenGone) {
    NotificationCenter center;
    auto listener = std::make_shared<Listener>();
    center.addObserver(listener, &Listener::heard, "n");
    center.post("n");
    EXPECT_EQ(listener->seen.size(), 1u);
    EXPECT_EQ(center.observerCount(), 1u);
    listener.reset();
    center.post("n");  // must not reach the released observer
    EXPECT_EQ(center.observerCount(), 0u);
}

// Four threads post nonstop while the main thread adds and removes a registration 2000 times.
// delivered is atomic because callbacks run on the posting threads. The token is removed only
// after the posters are joined.
TEST(NotificationCenter, PostsFromManyThreadsWhileObserversComeAndGo) {
    NotificationCenter center;
    std::atomic<int> delivered{0};
    std::atomic<bool> stop{false};
    std::vector<std::thread> posters;
    for (int t = 0; t < 4; ++t) {
        posters.emplace_back([&] {
            while (!stop) {
                center.post("tick");
            }
        });
    }
    for (int i = 0; i < 2000; ++i) {
        auto token =
            center.addObserverForName("tick", nullptr, [&](const Notification&) { ++delivered; });
        center.removeObserver(token);
    }
    auto token =
        center.addObserverForName("tick", nullptr, [&](const Notification&) { ++delivered; });
    int before = delivered;
    while (delivered < before + 100) {
        std::this_thread::yield();
    }
    stop = true;
    for (auto& poster : posters) {
        poster.join();
    }
    center.removeObserver(token);
    EXPECT_EQ(center.observerCount(), 0u);
}

// defaultCenter hands back the same object on every call.
TEST(NotificationCenter, DefaultCenterIsOneObject) {
    EXPECT_EQ(&NotificationCenter::defaultCenter(), &NotificationCenter::defaultCenter());
}
