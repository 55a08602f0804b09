// Scheduling groups of threads. This host records each request; no cgroup is touched.
#pragma once

#include <mutex>
#include <utility>
#include <vector>

class DIZThreadGroupUtil {
public:
    static DIZThreadGroupUtil* getInstance();

    // Moves a thread into a group; 0 (recorded), -1 for a tid below 1.
    int setThread2CamBgGroup(int tid, int group);
    int setThreads2CamBgGroup(const std::vector<int>& tids, int group);

    // (tid, group) of every accepted request, oldest first.
    std::vector<std::pair<int, int>> getRecords();
    void clearRecords();

private:
    DIZThreadGroupUtil() = default;
    std::mutex mLock;
    std::vector<std::pair<int, int>> mRecords;
};
