#pragma once

#include <condition_variable>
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
        if (!takeTurn(timeoutSeconds)) {
            return false;
        }
        Turn turn(*this);
        work(*database_);
        return true;
    }

  private:
    // Waits at most `timeoutSeconds` until no other work runs, then marks the queue busy.
    // A plain mutex and condition variable, which race detectors follow (a timed mutex's
    // timed lock is invisible to them).
    bool takeTurn(double timeoutSeconds);
    void endTurn();

    // The turn taken by inDatabase: marks the queue running on this thread and gives the
    // turn back when the work ends, even by an exception.
    class Turn {
      public:
        explicit Turn(QVLDatabaseQueue& queue);
        ~Turn();
        Turn(const Turn&) = delete;
        Turn& operator=(const Turn&) = delete;

      private:
        QVLDatabaseQueue& queue_;
        const QVLDatabaseQueue* previous_;
    };

    static const QVLDatabaseQueue* runningQueue();

    std::mutex mutex_;
    std::condition_variable turnEnded_;
    bool busy_ = false;
    std::unique_ptr<QVLSQLiteDatabase> database_;
};
