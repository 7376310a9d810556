/*
 * Hands one read-only database to one piece of work at a time. takeTurn waits on the mutex and
 * condition variable until busy_ is clear, then sets it. The Turn built right after records, in a
 * per-thread pointer, which queue this thread is serving, so a nested inDatabase call on the same
 * queue runs at once instead of waiting for itself. Turn's destructor restores the earlier pointer
 * and calls endTurn, which clears busy_ and wakes one waiter.
 */
#include "QuorvelWendmoor/adapters/QVLDatabaseQueue.h"

#include <chrono>

namespace {

// The queue whose turn this thread holds, or null. Turn saves and restores it, so nested turns on
// different queues unwind in order.
thread_local const QVLDatabaseQueue* queueRunningOnThisThread = nullptr;

}  // namespace

std::shared_ptr<QVLDatabaseQueue> QVLDatabaseQueue::databaseQueueWithPath(const std::string& path) {
    auto database = QVLSQLiteDatabase::openReadOnly(path);
    if (!database) {
        return nullptr;
    }
    return std::make_shared<QVLDatabaseQueue>(std::move(database));
}

QVLDatabaseQueue::QVLDatabaseQueue(std::unique_ptr<QVLSQLiteDatabase> database)
    : database_(std::move(database)) {}

const QVLDatabaseQueue* QVLDatabaseQueue::runningQueue() {
    return queueRunningOnThisThread;
}

bool QVLDatabaseQueue::takeTurn(double timeoutSeconds) {
    std::unique_lock lock(mutex_);
    // A timeout that is no number or below zero does not wait; one too large to add to a
    // clock waits as long as it takes.
    if (!(timeoutSeconds >= 0)) {
        timeoutSeconds = 0;
    }
    // Timeouts of 1e9 seconds or more, infinity among them, wait with no deadline. E.g. 2.5 waits
    // up to 2.5 s and answers false if busy_ is still set by then.
    const bool bounded = timeoutSeconds < 1e9;
    if (!bounded) {
        turnEnded_.wait(lock, [this] { return !busy_; });
    } else if (!turnEnded_.wait_for(lock, std::chrono::duration<double>(timeoutSeconds),
                                    [this] { return !busy_; })) {
        return false;
    }
    busy_ = true;
    return true;
}

void QVLDatabaseQueue::endTurn() {
    {
        std::lock_guard lock(mutex_);
        busy_ = false;
    }
    // Notified after the lock is released, so the woken waiter can take the mutex at once.
    turnEnded_.notify_one();
}

QVLDatabaseQueue::Turn::Turn(QVLDatabaseQueue& queue)
    : queue_(queue), previous_(queueRunningOnThisThread) {
    queueRunningOnThisThread = &queue;
}

QVLDatabaseQueue::Turn::~Turn() {
    queueRunningOnThisThread = previous_;
    queue_.endTurn();
}
