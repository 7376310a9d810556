#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/ns/Notification.h"

namespace ns {

// Handle of a block registration: removeObserver(token) ends it. Dropping the token
// does NOT end the registration (as on the platform), it only loses the handle.
class NotificationObserverToken {
  public:
    explicit NotificationObserverToken(std::uint64_t id) : id_(id) {}
    std::uint64_t id() const { return id_; }

  private:
    std::uint64_t id_;
};
using NotificationObserverTokenPtr = std::shared_ptr<NotificationObserverToken>;

// Delivers notifications synchronously, on the posting thread, to the observers
// registered for their name (an empty name observes every name) and for their sender
// (a nullptr object observes every sender), in registration order.
//
// Posting is re-entrant and thread-safe: the observers of a post are taken when the
// post starts; an observer removed during the post (by itself or by another observer)
// is not called afterwards, an observer added during the post is first called by the
// next post. No lock is held while observers run.
//
// Observers registered with a shared_ptr are held weakly and forgotten once gone.
// Observers registered by plain identity must be removed before they go away.
class NotificationCenter {
  public:
    using Handler = std::function<void(const Notification&)>;

    NotificationCenter() = default;
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    static NotificationCenter& defaultCenter();

    // Calls `selector` on `observer` for every matching notification while the observer
    // is alive. Its identity for removeObserver() is the address `observer.get()`.
    template <class T>
    void addObserver(const std::shared_ptr<T>& observer, void (T::*selector)(const Notification&),
                     const std::string& name, const void* object = nullptr) {
        std::weak_ptr<T> weakObserver = observer;
        addRegistration(
            observer.get(), std::weak_ptr<const void>(observer), true,
            [weakObserver, selector](const Notification& notification) {
                if (auto strong = weakObserver.lock()) {
                    ((*strong).*selector)(notification);
                }
            },
            name, object);
    }
    // Registers `handler` under the identity `observer`; removeObserver(observer) ends it.
    void addObserver(const void* observer, Handler handler, const std::string& name,
                     const void* object = nullptr);
    // A block observer; keep the token to remove it.
    NotificationObserverTokenPtr addObserverForName(const std::string& name, const void* object,
                                                    Handler block);

    // Ends every registration of `observer`.
    void removeObserver(const void* observer);
    // Ends the registrations of `observer` for `name` (empty: any name) and `object`
    // (nullptr: any sender).
    void removeObserver(const void* observer, const std::string& name, const void* object);
    void removeObserver(const NotificationObserverTokenPtr& token);

    void post(const Notification& notification);
    void post(const std::string& name, const void* object = nullptr, Dictionary userInfo = {});

    // Live registrations (tests, diagnostics).
    std::size_t observerCount() const;

  private:
    struct Registration;
    using RegistrationPtr = std::shared_ptr<Registration>;

    void addRegistration(const void* identity, std::weak_ptr<const void> weakObserver, bool isWeak,
                         Handler handler, const std::string& name, const void* object);
    std::vector<RegistrationPtr> matchingRegistrations(const Notification& notification);
    void removeWhere(const std::function<bool(const Registration&)>& matches);

    mutable std::mutex mutex_;
    std::vector<RegistrationPtr> registrations_;
    std::uint64_t nextTokenId_ = 1;
};

}  // namespace ns
