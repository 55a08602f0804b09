#include "rectify/VimoRectifyInterface.h"

#include <cstring>
#include <mutex>

#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "glue/DIZGlueCommon.h"

namespace android {

RectifyConfig gRectifyConfig;

namespace {

// One path's objects: at most one exists, of the class its register chose.
struct Path {
    VimoDCShot* dcShot = nullptr;
    VimoRectify* arc = nullptr;
};
Path gCapture;    // gRectifyDCShot, gRectifyArc
Path gReference;  // gRefRectifyDCShot, gRefRectifyArc

// Refreshes the block from an eight-element JSON value; any other value changes nothing.
void getRectifyVersion() {
    if (!readRectifyConfig(gRectifyConfig)) return;
    const RectifyConfig& c = gRectifyConfig;
    DIZ_LOGI(ALGO_RECTIFY,
             "satCameraId: %d, ultraWideCameraId: %d, caliDataLen: %d, estimateTime: %d, runTimeMemSize: %d, "
             "useArcForPreview: %d, useArcForCapture: %d",
             c.satCameraId, c.ultraWideCameraId, c.caliDataLen, c.estimateTime, c.runTimeMemSize, c.useArcForPreview,
             c.useArcForCapture);
}

// Unregisters and deletes whatever object the path holds; their results are not passed on.
void releasePath(Path& path, AlgoProcessData* data) {
    if (path.dcShot != nullptr) {
        path.dcShot->tavroRectifyUnregister(data);
        delete path.dcShot;
        path.dcShot = nullptr;
    }
    if (path.arc != nullptr) {
        path.arc->arcRectifyUnregister(data);
        delete path.arc;
        path.arc = nullptr;
    }
}

// A second register on a path releases the first object, which would leak otherwise.
int registerPath(Path& path, AlgoProcessData* data) {
    if (path.dcShot != nullptr || path.arc != nullptr) {
        DIZ_LOGE(ALGO_RECTIFY, "rectify registered again before its unregister, the old object is released");
        releasePath(path, data);
    }
    if (gRectifyConfig.useArcForCapture == 0) {
        path.dcShot = new VimoDCShot();
        return path.dcShot->tavroRectifyRegister(data);
    }
    path.arc = new VimoRectify();
    return path.arc->arcRectifyRegister(data);
}

// The object the path registered, whatever the block says now: a block changed by the other
// path's register would otherwise skip the correction and still report success.
int processPath(Path& path, AlgoProcessData* data) {
    if (path.arc != nullptr) return path.arc->arcRectifyProcess(data);
    if (path.dcShot != nullptr) return path.dcShot->tavroRectifyProcess(data);
    return 0;
}

// Overlapping captures share the paths: unlocked, one capture's object could be lost.
std::mutex gPathMutex;

bool quickJpegV2(AlgoProcessData* data) { return glue::param<int32_t>(data, "quick_jpeg_version", 1) == 2; }

}  // namespace

bool readRectifyConfig(RectifyConfig& config) {
    const void* value = nullptr;
    size_t count = 0;
    DIZJsonParser::getJsonMetadata("com.tavro.diz.params.rectify", &value, &count, "");
    if (value == nullptr || count != 8) return false;
    std::memcpy(&config, value, sizeof(config));
    return true;
}

int RectifyRegister(AlgoProcessData* data) {
    std::lock_guard<std::mutex> lock(gPathMutex);
    getRectifyVersion();
    return registerPath(gCapture, data);
}

int RectifyUnregister(AlgoProcessData* data) {
    std::lock_guard<std::mutex> lock(gPathMutex);
    releasePath(gCapture, data);
    return 0;
}

int RectifyProcess(AlgoProcessData* data) {
    std::lock_guard<std::mutex> lock(gPathMutex);
    return processPath(gCapture, data);
}

// The object registered, as processPath does.
int RectifyGetInfoFunc(AlgoInfoData* info) {
    std::lock_guard<std::mutex> lock(gPathMutex);
    if (gCapture.arc != nullptr) return gCapture.arc->arcRectifyGetInfoFunc(info);
    if (gCapture.dcShot != nullptr) return gCapture.dcShot->tavroRectifyGetInfoFunc(info);
    return 0;
}

int rectifyRefRegister(AlgoProcessData* data) {
    std::lock_guard<std::mutex> lock(gPathMutex);
    if (data == nullptr || !quickJpegV2(data)) return 0;
    getRectifyVersion();
    return registerPath(gReference, data);
}

int rectifyRefUnregister(AlgoProcessData* data) {
    std::lock_guard<std::mutex> lock(gPathMutex);
    releasePath(gReference, data);
    return 0;
}

// The process result is not passed on.
int rectifyRefProcess(AlgoProcessData* data) {
    if (data == nullptr || !quickJpegV2(data)) return 0;
    std::lock_guard<std::mutex> lock(gPathMutex);
    processPath(gReference, data);
    return 0;
}

// The fusion callers reach the capture path's object: under the same lock, and by the object
// registered, as processPath does.
int FusionRectifyProcess(AlgoProcessData* data) {
    std::lock_guard<std::mutex> lock(gPathMutex);
    return gCapture.arc != nullptr ? gCapture.arc->arcFusionRectifyProcess(data) : 0;
}

int FusionRectifyProcessShift(AlgoProcessData* data, rect_info_t rect) {
    std::lock_guard<std::mutex> lock(gPathMutex);
    if (gCapture.arc == nullptr) return 0;
    return gCapture.arc->arcFusionRectifyProcessShift(data, rect);
}

}  // namespace android
