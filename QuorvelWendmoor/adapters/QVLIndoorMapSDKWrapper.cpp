/*
 * A process-wide counter that map adapters bump on each event-delegate set, so callers can detect
 * changes.
 */
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKWrapper.h"

#include <atomic>

namespace {

std::atomic<std::uint64_t> eventDelegateChangeCount{0};

}  // namespace

std::uint64_t QVLIndoorMapSDKWrapper::eventDelegateChanges() {
    return eventDelegateChangeCount.load();
}

void QVLIndoorMapSDKWrapper::noteEventDelegateChange() {
    eventDelegateChangeCount.fetch_add(1);
}
