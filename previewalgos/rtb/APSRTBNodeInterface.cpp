// The version choice: the JSON support flag or the debug property picks generation 2 without
// opening anything; otherwise the camera's library is probed for "rtbSetCalibDataType"
// (found: 0, missing: 1). A failed probe leaves -1 and the next creation probes again.
#include "rtb/APSRTBNodeInterface.h"

#include <dlfcn.h>

#include <cstdlib>

#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZNodeUtils.h"
#include "rtb/v0/APSRTBNode.h"
#include "rtb/v1/APSRTBNodeV1.h"
#include "rtb/v2/APSRTBNodeV2.h"

// Keeps one bokeh generation for the whole process and routes node creation and the quick render
// by it. create runs getVersion(info) first and then dispatches on the stored number, while
// rtbQuickProcess and the getVersion without arguments only read it and trigger no choice. Relaxed
// ordering is enough, as the number guards no other data.
DIZ_EXPORT std::atomic<int32_t> g_rtbVersion{-1};

namespace android {

namespace {

constexpr const char* kRearLib = "/odm/lib64/libarcsoft_dualcam_bokeh_api.so";
constexpr const char* kFrontLib = "/odm/lib64/libarcsoft_dualcam_bokeh_frt_api.so";
constexpr const char* kPortraitLib = "/odm/lib64/libTZAlgoCamPreviewDualPortrait.so";

// Without creation data the id falls back to 0, which getVersion treats as the rear camera.
int32_t cameraIdOf(DIZNodeCreateInfo* info) {
    return info != nullptr && info->processData != nullptr ? info->processData->cameraId : 0;
}

}  // namespace

void APSRTBNodeInterface::getVersion(DIZNodeCreateInfo* info) {
    if (g_rtbVersion.load(std::memory_order_relaxed) != -1) return;
    const void* values = nullptr;
    size_t count = 0;
    DIZJsonParser::getJsonMetadata("com.tavro.diz.tavro.bokeh.support", &values, &count, "");
    const int32_t support = values != nullptr && count > 0 ? *static_cast<const int32_t*>(values) : 0;
    const int32_t property = nodeDebugProperty("persist.camera.diz.bokeh.HR.suport", 0) != 0 ? 1 : 0;
    const bool front = cameraIdOf(info) != 0;
    const char* path = front ? kFrontLib : kRearLib;
    if (support != 0 || property != 0) {
        g_rtbVersion.store(2, std::memory_order_relaxed);
        // This only changes the path shown in the log; no library is opened for generation 2.
        if (!front) path = kPortraitLib;
    } else {
        void* lib = dizfs::dlopen(path, RTLD_LAZY);
        if (lib == nullptr) {
            const char* err = dlerror();
            DIZ_LOGE(ALGO_RTB, "dlopen %s failed!!! dlerror:%s", path, err != nullptr ? err : "");
            return;
        }
        // The symbol serves purely as a marker: its address is compared with null and not kept, so
        // the library can be closed right away.
        const bool edition0 = dizfs::dlsym(lib, "rtbSetCalibDataType") != nullptr;
        dizfs::dlclose(lib);
        g_rtbVersion.store(edition0 ? 0 : 1, std::memory_order_relaxed);
    }
    DIZ_LOGI(ALGO_RTB, "DIZ RTB select: %s", path);
    DIZ_LOGI(ALGO_RTB, "DIZ RTB version %d", g_rtbVersion.load(std::memory_order_relaxed));
}

int APSRTBNodeInterface::getVersion() { return g_rtbVersion.load(std::memory_order_relaxed); }

DIZAlgoNode* APSRTBNodeInterface::create(DIZNodeCreateInfo* info) {
    getVersion(info);
    const int32_t version = g_rtbVersion.load(std::memory_order_relaxed);
    if (version == 2) return APSRTBNodeV2::create(info);
    if (version == 1) return APSRTBNodeV1::create(info);
    // Takes version 0 and also -1, so a failed probe still yields a node.
    return APSRTBNode::create(info);
}

int APSRTBNodeInterface::rtbQuickProcess(void* master, void* refocusParameters, long long timestamp, void* output) {
    // Generation 1 is refused with -1; any other value, including "not chosen yet", goes to
    // APSRTBNode.
    if (g_rtbVersion.load(std::memory_order_relaxed) == 1) return -1;
    return APSRTBNode::rtbQuickProcess(master, refocusParameters, timestamp, output);
}

}  // namespace android
