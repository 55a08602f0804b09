// The decision-tree preview decision. Its class-wide values are shared with the capture code of
// the turbo-raw and hybrid-raw engines, which read and write them from capture threads.
#pragma once

#include <atomic>
#include <cstdint>

#include "DIZExport.h"

class DizPreviewDecisionTree {
public:
    // Handle of the performance hint a capture algorithm holds now; -1 when none.
    DIZ_EXPORT static std::atomic<int64_t> mAlgoTuneloRequest;
    // A quick shot is in progress: capture engines apply no hint while it is set.
    DIZ_EXPORT static std::atomic<bool> mIsQuickShot;
};
