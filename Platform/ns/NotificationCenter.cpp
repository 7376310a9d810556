/*
 * Keeps every observer as a shared Registration in one mutex-guarded vector, in registration
 * order. A post copies the matching registrations under the lock, pruning weak observers that have
 * died, then calls the handlers with the lock released. A removal clears the atomic active flag of
 * each registration it takes out, and a running post checks that flag before every call. Both
 * removeWhere and the pruning free the registrations they take out only after the mutex is
 * unlocked.
 */
#include "Platform/ns/NotificationCenter.h"

#include <algorithm>
#include <atomic>

namespace ns {

struct NotificationCenter::Registration {
    // The address that removeObserver compares against: the observer itself, or the token for
    // block registrations. It is never dereferenced.
    const void* identity = nullptr;
    // Set only for shared_ptr observers; plain-identity and block registrations leave it empty
    // with isWeak false, so they are never pruned.
    std::weak_ptr<const void> weakObserver;
    bool isWeak = false;
    Handler handler;
    std::string name;
    const void* object = nullptr;
    // Cleared on removal, so a post that already picked this registration skips it.
    std::atomic<bool> active{true};

    // An empty name or a null object in the registration acts as a wildcard, while the
    // notification's own fields are compared exactly.
    bool matches(const Notification& notification) const {
        return (name.empty() || name == notification.name) &&
               (object == nullptr || object == notification.object);
    }
    bool observerGone() const { return isWeak && weakObserver.expired(); }
};

NotificationCenter& NotificationCenter::defaultCenter() {
    // Never destroyed: observers may still post from static destructors.
    static auto* center = new NotificationCenter();
    return *center;
}

void NotificationCenter::addRegistration(const void* identity,
                                         std::weak_ptr<const void> weakObserver, bool isWeak,
                                         Handler handler, const std::string& name,
                                         const void* object) {
    // An empty handler is dropped without a trace, so there is nothing to remove later.
    if (!handler) {
        return;
    }
    auto registration = std::make_shared<Registration>();
    registration->identity = identity;
    registration->weakObserver = std::move(weakObserver);
    registration->isWeak = isWeak;
    registration->handler = std::move(handler);
    registration->name = name;
    registration->object = object;
    std::lock_guard lock(mutex_);
    registrations_.push_back(std::move(registration));
}

void NotificationCenter::addObserver(const void* observer, Handler handler, const std::string& name,
                                     const void* object) {
    addRegistration(observer, {}, false, std::move(handler), name, object);
}

NotificationObserverTokenPtr NotificationCenter::addObserverForName(const std::string& name,
                                                                    const void* object,
                                                                    Handler block) {
    std::uint64_t id;
    {
        std::lock_guard lock(mutex_);
        id = nextTokenId_++;
    }
    auto token = std::make_shared<NotificationObserverToken>(id);
    // The token's address is the registration's identity; the centre keeps no
    // reference to the token itself.
    addRegistration(token.get(), {}, false, std::move(block), name, object);
    return token;
}

void NotificationCenter::removeWhere(const std::function<bool(const Registration&)>& matches) {
    std::vector<RegistrationPtr> removed;  // released outside the lock: handlers own captures
    {
        std::lock_guard lock(mutex_);
        // stable_partition keeps the survivors in registration order, the order in which post
        // delivers; the matches move to the tail.
        auto keep = std::stable_partition(registrations_.begin(), registrations_.end(),
                                          [&](const RegistrationPtr& r) { return !matches(*r); });
        // A post on another thread may already hold one of these; the cleared flag stops it before
        // it calls the handler.
        for (auto it = keep; it != registrations_.end(); ++it) {
            (*it)->active = false;
            removed.push_back(std::move(*it));
        }
        registrations_.erase(keep, registrations_.end());
    }
}

void NotificationCenter::removeObserver(const void* observer) {
    if (!observer) {
        return;
    }
    removeWhere([observer](const Registration& r) { return r.identity == observer; });
}

void NotificationCenter::removeObserver(const void* observer, const std::string& name,
                                        const void* object) {
    if (!observer) {
        return;
    }
    // Wildcards apply to the arguments only: removeObserver(o, "X", nullptr) ends o's
    // registrations for "X", but not one that o made with an empty name.
    removeWhere([&](const Registration& r) {
        return r.identity == observer && (name.empty() || r.name == name) &&
               (object == nullptr || r.object == object);
    });
}

void NotificationCenter::removeObserver(const NotificationObserverTokenPtr& token) {
    removeObserver(token.get());
}

std::vector<NotificationCenter::RegistrationPtr> NotificationCenter::matchingRegistrations(
    const Notification& notification) {
    std::vector<RegistrationPtr> matching;
    std::vector<RegistrationPtr> gone;
    // Declared after `gone`, so the mutex is unlocked before `gone` destroys the dead
    // registrations and the captures of their handlers.
    std::lock_guard lock(mutex_);
    auto alive = std::stable_partition(registrations_.begin(), registrations_.end(),
                                       [](const RegistrationPtr& r) { return !r->observerGone(); });
    for (auto it = alive; it != registrations_.end(); ++it) {
        (*it)->active = false;
        gone.push_back(std::move(*it));
    }
    registrations_.erase(alive, registrations_.end());
    for (const auto& registration : registrations_) {
        if (registration->matches(notification)) {
            // These shared copies keep each registration alive for the whole post, even if it is
            // removed in the meantime.
            matching.push_back(registration);
        }
    }
    return matching;
}

void NotificationCenter::post(const Notification& notification) {
    for (const auto& registration : matchingRegistrations(notification)) {
        // Checked just before each call, so a handler that removes a later observer keeps that
        // observer from being called in this post.
        if (registration->active) {
            registration->handler(notification);
        }
    }
}

void NotificationCenter::post(const std::string& name, const void* object, Dictionary userInfo) {
    post(Notification{name, object, std::move(userInfo)});
}

std::size_t NotificationCenter::observerCount() const {
    std::lock_guard lock(mutex_);
    // Prunes nothing, since this is const; expired weak observers are simply left out of the
    // count.
    return static_cast<std::size_t>(
        std::count_if(registrations_.begin(), registrations_.end(),
                      [](const RegistrationPtr& r) { return !r->observerGone(); }));
}

}  // namespace ns
