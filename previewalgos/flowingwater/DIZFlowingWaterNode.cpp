// The flowing water node: the library by the exposure property, the run on the capture's last
// frame, the image record and the release.
#include "DIZFlowingWaterNode.h"

#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <cstring>

#include "DIZAlgoPipeline.h"
#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZNodeCreate.h"
#include "DIZNodeParams.h"
#include "DIZNodeUtils.h"
#include "DIZTimeCalculater.h"

namespace android {

namespace {

constexpr const char* kFlowFile = "DIZFlowingWaterNode.cpp";

const char* flowText(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

DIZFlowingWaterNode* DIZFlowingWaterNode::create(DIZNodeCreateInfo* info) {
    return createTrackedNode<DIZFlowingWaterNode>(info, kFlowFile, __LINE__);
}

DIZFlowingWaterNode::~DIZFlowingWaterNode() {
    if (algoState_ == 1 && mApi.stop_process != nullptr && mAlgoHandle != nullptr) mApi.stop_process(mAlgoHandle);
    if (mApi.release != nullptr && mAlgoHandle != nullptr) mApi.release(mAlgoHandle);
    mAlgoHandle = nullptr;
    closeLibrary();
}

void DIZFlowingWaterNode::closeLibrary() {
    if (mLibrary != nullptr) dizfs::dlclose(mLibrary);
    mLibrary = nullptr;
    mApi = FlowingWaterApi{};
}

int DIZFlowingWaterNode::doLoadlib(const char* symbol, const char* path) {
    if (symbol == nullptr || path == nullptr) {
        DIZ_LOGE(ALGO_FLOWING_WATER, "algoFunName %p lib_path %p", static_cast<const void*>(symbol),
                 static_cast<const void*>(path));
        return -22;
    }
    dlerror();
    mLibrary = dizfs::dlopen(path, RTLD_NOW | RTLD_GLOBAL);
    if (mLibrary == nullptr) {
        DIZ_LOGE(ALGO_FLOWING_WATER, "loadlibrary: %s failed reason = %s", path, flowText(dlerror()));
        return -1;
    }
    DIZ_LOGI(ALGO_FLOWING_WATER, "loadlibrary:dlopen in %s sucessed", path);
    auto entry = reinterpret_cast<int (*)(void*)>(dlsym(mLibrary, symbol));
    if (entry == nullptr || entry(&mApi) != 0) {
        DIZ_LOGE(ALGO_FLOWING_WATER, "loadlibrary:find image_algo_get_api failed!");
        closeLibrary();
        return -1;
    }
    return 0;
}

int DIZFlowingWaterNode::doFlowingwaterInit(int logStatus, const char* algoName) {
    std::snprintf(mAlgoName, sizeof(mAlgoName), "%s", flowText(algoName));
    DIZ_LOGI(ALGO_FLOWING_WATER, "algoName %s", mAlgoName);
    if (mApi.get_version != nullptr) {
        DIZ_LOGI(ALGO_FLOWING_WATER, "algo: %s version:%s", mAlgoName, flowText(mApi.get_version()));
    } else {
        DIZ_LOGE(ALGO_FLOWING_WATER, "algo: %s function get_version is null", mAlgoName);
    }
    if (mApi.init_handle != nullptr) {
        mAlgoHandle = mApi.init_handle();
    } else {
        DIZ_LOGE(ALGO_FLOWING_WATER, "algo: %s function init_handle is null", mAlgoName);
    }
    if (mApi.set_log_status != nullptr) {
        mApi.set_log_status(logStatus);
    } else {
        DIZ_LOGE(ALGO_FLOWING_WATER, "algo: %s function set_log_status is null", mAlgoName);
    }
    return 0;
}

int DIZFlowingWaterNode::doInit(AlgoPreviewProcessData* frame) {
    AutoMemCalculator memory("flowingWaterNode");
    DIZTraceScope trace("DIZ FW doInit");
    if (frame == nullptr) {
        DIZ_LOGE(ALGO_FLOWING_WATER, "input param is NULL");
        return -22;
    }
    DIZAlgoNode::doInit(frame);
    const bool traffic = nodeDebugProperty("ro.tavro.exposure.time", 0) != 0;
    const char* name = traffic ? "flowing_traffic" : "flowing_water";
    // A second doInit loads afresh; the handle of the first is released before its library closes
    // (it would otherwise be lost with the library).
    if (mApi.release != nullptr && mAlgoHandle != nullptr) mApi.release(mAlgoHandle);
    mAlgoHandle = nullptr;
    closeLibrary();
    if (traffic) {
        doLoadlib("flowing_traffic_get_API", "/odm/lib64/libTrafficMode.so");
    } else {
        doLoadlib("flowing_water_get_API", "/odm/lib64/libWaterMode.so");
    }
    doFlowingwaterInit(1, name);
    return 0;
}

int DIZFlowingWaterNode::startProcess() {
    if (mAlgoHandle == nullptr || mApi.start_process == nullptr) {
        DIZ_LOGE(ALGO_FLOWING_WATER, "algo:%s handle %p start_process %p", mAlgoName, mAlgoHandle,
                 reinterpret_cast<void*>(mApi.start_process));
        return -1;
    }
    return mApi.start_process(mAlgoHandle);
}

int DIZFlowingWaterNode::stopProcess() {
    if (mAlgoHandle == nullptr || mApi.stop_process == nullptr) {
        DIZ_LOGE(ALGO_FLOWING_WATER, "algo:%s handle %p stop_process:%p", mAlgoName, mAlgoHandle,
                 reinterpret_cast<void*>(mApi.stop_process));
        return -22;
    }
    mApi.stop_process(mAlgoHandle);
    return 0;
}

int DIZFlowingWaterNode::prepareImage(DizBufferPlanes* planes, FlowingWaterImage* image) {
    if (planes == nullptr || image == nullptr) {
        DIZ_LOGE(ALGO_FLOWING_WATER, "bufferPlanes %p image %p", static_cast<void*>(planes), static_cast<void*>(image));
        return -22;
    }
    std::memset(image, 0, sizeof(*image));
    image->width = planes->width;
    image->height = planes->height;
    image->planeCount = planes->planeCount;
    image->one = 1;
    const auto plane = [&](int i, uint32_t rows) {
        FlowingWaterPlane& p = image->planes[i];
        p.width = planes->width;
        p.height = rows;
        p.stride = planes->planes[i].rowStride;
        p.scanline = planes->planes[i].scanline;
        p.data = planes->planes[i].data;
    };
    if (planes->format == 0x11 || planes->format == 0x23) {
        image->format = planes->format == 0x11 ? 4 : 5;
        plane(0, planes->height);
        plane(1, planes->height / 2);
        DIZ_LOGI(ALGO_FLOWING_WATER, "algo:%s width %d height %d stride %d scan_line %d plane_num %d data[0] %p, [1] %p [2] %p",
                 mAlgoName, image->width, image->height, image->planes[0].stride, image->planes[0].scanline,
                 image->planeCount, image->planes[0].data, image->planes[1].data, image->planes[2].data);
    } else if (planes->format == 0x20) {
        const void* data = nullptr;
        size_t count = 0;
        // Looked up globally: the node knows no sensor name to look it up under.
        DIZJsonParser::getJsonMetadata("NIGHT_SCENE_SENSOR_BAYER_PATTERN", &data, &count, "");
        if (data == nullptr)
            DIZ_LOGW(ALGO_FLOWING_WATER, "algo:%s sensor %s : bayer pattern not config !!!", mAlgoName, "");
        image->format = 10;
        plane(0, planes->height);
    }
    return 0;
}

int DIZFlowingWaterNode::runImage(AlgoPreviewProcessData* frame, ImageCall call) {
    NodeBufferLock lock(frame->inputImages[0].imageBuffer, 0x33);
    if (!lock.ok()) return -22;
    DIZ_LOGI(ALGO_FLOWING_WATER, "algo:%s; handle %p; api.process_image %p; param %p; frameNum %lu", mAlgoName,
             mAlgoHandle, reinterpret_cast<void*>(call), static_cast<void*>(frame),
             static_cast<unsigned long>(frame->inputImages.size()));
    FlowingWaterImage image;
    prepareImage(&lock.planes(), &image);
    uint32_t record[4] = {0, 0, lock.planes().width, lock.planes().height};
    return call(mAlgoHandle, &image, record);
}

int DIZFlowingWaterNode::singleProcessImage(AlgoPreviewProcessData* frame) {
    if (mAlgoHandle == nullptr || mApi.process_image == nullptr || frame->inputImages.empty()) {
        DIZ_LOGE(ALGO_FLOWING_WATER, "algo:%s; handle %p; api.process_image %p", mAlgoName, mAlgoHandle,
                 reinterpret_cast<void*>(mApi.process_image));
        return -22;
    }
    return runImage(frame, mApi.process_image);
}

int DIZFlowingWaterNode::getResultProcessImage(AlgoPreviewProcessData* frame) {
    if (mAlgoHandle == nullptr || mApi.get_process_image_result == nullptr || frame->inputImages.empty()) {
        DIZ_LOGE(ALGO_FLOWING_WATER, "algo:%s handle %p api.get_process_image_result %p param %p", mAlgoName,
                 mAlgoHandle, reinterpret_cast<void*>(mApi.get_process_image_result), static_cast<void*>(frame));
        return -22;
    }
    return runImage(frame, mApi.get_process_image_result);
}

int DIZFlowingWaterNode::doProcess(AlgoPreviewProcessData* frame) {
    DIZTraceScope trace("DIZ FW doProcess");
    if (frame == nullptr) {
        DIZ_LOGE(ALGO_FLOWING_WATER, "input param is NULL");
        return -22;
    }
    const auto start = std::chrono::steady_clock::now();
    const bool last = param<bool>(frame, "capture_last_frame", false);
    frame->faceBeautyFlag = 1;  // the frame's skip flag
    DIZ_LOGI(ALGO_FLOWING_WATER, "captureFrameOrder %d algoState %d", last, algoState_);
    if (last) {
        const int rc = startProcess();
        if (rc != 0) {
            DIZ_LOGE(ALGO_FLOWING_WATER, "startProcess failed, ret = %d", rc);
            return rc;
        }
        algoState_ = 1;
        singleProcessImage(frame);
        DIZ_LOGI(ALGO_FLOWING_WATER, "captureFrameOrder DIZ_CAPTURE_FRAME_LAST");
        stopProcess();
        getResultProcessImage(frame);
        algoState_ = 0;
    } else {
        DIZ_LOGI(ALGO_FLOWING_WATER, "first frame coming in as FRAME_LAST, bypass algo process");
    }
    if (mPipeline != nullptr) mPipeline->deliverBuffer(this, frame, 0);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    DIZ_LOGI(ALGO_FLOWING_WATER, "flowingWaterProcess X, process time %d", int(ms.count()));
    return 0;
}

int DIZFlowingWaterNode::doUninit(AlgoPreviewProcessData* frame) {
    DIZTraceScope trace("DIZ FW doUninit");
    DIZAlgoNode::doUninit(frame);
    if (algoState_ == 1) {
        DIZ_LOGI(ALGO_FLOWING_WATER, "api.stop_process to reset algo state");
        stopProcess();
        algoState_ = 0;
    }
    int rc = 0;
    if (mApi.release != nullptr && mAlgoHandle != nullptr) {
        DIZ_LOGI(ALGO_FLOWING_WATER, "algo: %s release_function: %p algoHandle: %p", mAlgoName,
                 reinterpret_cast<void*>(mApi.release), mAlgoHandle);
        rc = mApi.release(mAlgoHandle);
        mAlgoHandle = nullptr;
    } else {
        DIZ_LOGE(ALGO_FLOWING_WATER, "algo: %s release_function: %p algoHandle: %p", mAlgoName,
                 reinterpret_cast<void*>(mApi.release), mAlgoHandle);
    }
    closeLibrary();
    return rc;
}

}  // namespace android
