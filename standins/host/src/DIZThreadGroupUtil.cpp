// Thread scheduling groups: requests are recorded, nothing else is done.
#include "DIZThreadGroupUtil.h"

#include "HostCoreLog.h"

DIZThreadGroupUtil* DIZThreadGroupUtil::getInstance() {
    static DIZThreadGroupUtil instance;
    return &instance;
}

int DIZThreadGroupUtil::setThread2CamBgGroup(int tid, int group) {
    if (tid < 1) {
        HOST_LOGE("setThread2CamBgGroup: bad tid %d", tid);
        return -1;
    }
    // Taken after the tid check, so refused requests leave no record.
    std::lock_guard<std::mutex> g(mLock);
    mRecords.emplace_back(tid, group);
    HOST_LOGD("thread %d to group %d", tid, group);
    return 0;
}

int DIZThreadGroupUtil::setThreads2CamBgGroup(const std::vector<int>& tids, int group) {
    int rc = 0;
    for (int tid : tids) {
        // A bad tid does not stop the loop: {5, 0, 7} records 5 and 7 and returns -1. The mutex is
        // taken per tid, so records from other threads may fall in between.
        if (setThread2CamBgGroup(tid, group) != 0) rc = -1;
    }
    return rc;
}

std::vector<std::pair<int, int>> DIZThreadGroupUtil::getRecords() {
    std::lock_guard<std::mutex> g(mLock);
    return mRecords;
}

void DIZThreadGroupUtil::clearRecords() {
    std::lock_guard<std::mutex> g(mLock);
    mRecords.clear();
}
