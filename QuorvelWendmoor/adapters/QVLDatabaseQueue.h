#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <string>

#include "QuorvelWendmoor/adapters/QVLSQLiteDatabase.h"

// Serial access to one database file: one piece of work at a time, in turn. The work runs
// on the calling thread once the queue's turn has come, as a synchronous dispatch onto a
// serial queue does, so a tile lookup pays for no thread hop.
class QVLDatabaseQueue {
  public:
    // A queue on the file at `path`, opened read-only (never created); null when it cannot
    // be opened (see QVLSQLiteDatabase::openReadOnly).
    static std::shared_ptr<QVLDatabaseQueue> databaseQueueWithPath(const std::string& path);

    explicit QVLDatabaseQueue(std::unique_ptr<QVLSQLiteDatabase> database);

    const std::string& path() const { return database_->path(); }

    // Runs `work(database)` in turn, waiting at most `timeoutSeconds` for the turn. Answers
    // false, without running the work, when the turn did not come in time. Work that asks
    // the same queue again from inside runs at once, instead of waiting for itself.
    template <class Work>
    bool inDatabase(Work&& work, double timeoutSeconds) {
        if (runningQueue() == this) {
            work(*database_);
            return true;
        }
        std::unique_lock turn(turn_, std::defer_lock);
        if (!turn.try_lock_for(std::chrono::duration<double>(timeoutSeconds))) {
            return false;
        }
        RunningMark mark(this);
        work(*database_);
        return true;
    }

  private:
    // Marks the queue whose work runs on this thread, for the same-queue case above.
    class RunningMark {
      public:
        explicit RunningMark(const QVLDatabaseQueue* queue);
        ~RunningMark();
        RunningMark(const RunningMark&) = delete;
        RunningMark& operator=(const RunningMark&) = delete;

      private:
        const QVLDatabaseQueue* previous_;
    };
    static const QVLDatabaseQueue* runningQueue();

    std::timed_mutex turn_;
    std::unique_ptr<QVLSQLiteDatabase> database_;
};
