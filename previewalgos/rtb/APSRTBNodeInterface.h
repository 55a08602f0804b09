// The preview dual-camera bokeh's version choice: one generation per process, picked at the
// first node creation, and the capture side's reference render through it.
#pragma once

#include <atomic>
#include <cstdint>

#include "DIZAlgoNode.h"
#include "DIZExport.h"

// -1 until chosen, then 0, 1 or 2 for the rest of the process; read by the capture side.
extern DIZ_EXPORT std::atomic<int32_t> g_rtbVersion;
static_assert(sizeof(std::atomic<int32_t>) == 4 && std::atomic<int32_t>::is_always_lock_free, "a plain int32");

namespace android {

class APSRTBNodeInterface {
public:
    static void getVersion(DIZNodeCreateInfo* info);
    static DIZ_EXPORT int getVersion();
    static DIZ_EXPORT DIZAlgoNode* create(DIZNodeCreateInfo* info);
    static DIZ_EXPORT int rtbQuickProcess(void* master, void* refocusParameters, long long timestamp, void* output);
};

}  // namespace android
