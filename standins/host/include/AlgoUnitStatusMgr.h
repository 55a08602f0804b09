// Host record of initialised sub-algorithms, so that their release can run later.
#pragma once

#include <map>
#include <mutex>
#include <vector>

#include "DIZCommon.h"

namespace android {

class AlgoUnitStatusMgr {
public:
    using StepFunc = int (*)(AlgoProcessData*);
    struct InitStatus {
        AlgoType algoType = DIZ_ALGO_NONE;
        SubAlgoType subAlgoType = DIZ_SUB_ALGO_NONE;
        StepFunc uninitFunc = nullptr;
        StepFunc otherFunc = nullptr;
        bool flag = false;
    };

    static AlgoUnitStatusMgr* getInstance();

    // Records (or replaces) the entry of subAlgoType.
    void addInitStatusLocked(AlgoType algoType, SubAlgoType subAlgoType, StepFunc uninitFunc,
                             StepFunc otherFunc, bool flag);
    void removeInitStatusLocked(SubAlgoType subAlgoType);

    bool getInitStatus(SubAlgoType subAlgoType, InitStatus* out) const;
    std::vector<InitStatus> getAllInitStatus() const;
    void clear();

private:
    mutable std::mutex mMutex;
    std::map<int, InitStatus> mStatus;
};

}  // namespace android
