#include "QuorvelWendmoor/adapters/QVLDatabaseQueue.h"

namespace {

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

QVLDatabaseQueue::RunningMark::RunningMark(const QVLDatabaseQueue* queue)
    : previous_(queueRunningOnThisThread) {
    queueRunningOnThisThread = queue;
}

QVLDatabaseQueue::RunningMark::~RunningMark() {
    queueRunningOnThisThread = previous_;
}
