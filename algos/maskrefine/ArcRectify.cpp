// Horizon-line correction on the mask: one engine for the current mask size, the request's
// gravity reading, and the upright mask corrected from the work block into the mask.
#include "maskrefine/ArcRectify.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "DIZTimeCalculater.h"
#include "ArcRectifyRecords.h"
#include "landscaperectify/arc/HlcLibrary.h"

namespace android {

namespace {

using ArcMaskRectifyLib = ArcHlcLib;

// Pixel format given to the library for both the source and the result mask; only plane 0 and its
// pitch are filled in for it.
constexpr int kGray = 0x701;

// A request without a parameter holder gives an empty string, which readGravity then treats as no
// reading.
std::string textParam(AlgoProcessData* data, const char* key) {
    return data->pParamsHolder != nullptr ? data->pParamsHolder->getValue(key) : std::string();
}

// "[a, b, c]": the numbers between the brackets, at most ten.
int readGravity(const std::string& text, double* out) {
    // The first and last characters are dropped without checking that they are brackets, so
    // anything shorter than two characters yields no numbers. "[0.5, 9.7, 1]" becomes "0.5 9.7 1"
    // and fills three entries. Reading stops at the first token that is not a number, and out must
    // have room for ten.
    if (text.size() < 2) return 0;
    std::string body = text.substr(1, text.size() - 2);
    std::replace(body.begin(), body.end(), ',', ' ');
    std::istringstream in(body);
    int n = 0;
    float v = 0;
    while (n < 10 && (in >> v)) out[n++] = double(v);
    return n;
}

}  // namespace

namespace {
// The library record, its engine and the size of the last mask are shared by all calls here. A
// size of 0 means that no mask has been through the current engine yet.
ArcMaskRectifyLib* arcMaskRectifyLib = nullptr;
void* arcMaskHandle = nullptr;
int32_t lastWidth = 0;
int32_t lastHeight = 0;
}  // namespace

// Fills the record that arcRectifyInit has just allocated, so it must not be called before that
// allocation.
int rectifyLoadArcLib() {
    DIZ_LOGI(ALGO_AI_RECTIFY, "aiRectifyLoadLib E");
    // A missing entry leaves the handle for the caller to close.
    if (hlcLoadLibrary(*arcMaskRectifyLib, "unknown", false) != 0) return -1;
    DIZ_LOGI(ALGO_AI_RECTIFY, "aiRectifyLoadLib X");
    return 0;
}

// Loads the library only when there is no record, but creates an engine on each call. An engine
// that already exists must go through arcRectifyUninit first, or its handle would be overwritten.
int arcRectifyInit() {
    if (arcMaskRectifyLib == nullptr) {
        arcMaskRectifyLib = static_cast<ArcMaskRectifyLib*>(
            DIZMemTrace::Native::calloc(1, sizeof(ArcMaskRectifyLib), dizBaseName(__FILE__), __LINE__));
        if (arcMaskRectifyLib == nullptr) {
            DIZ_LOGE(ALGO_AI_RECTIFY, "arcMaskRectifyLib is null.");
            return -1;
        }
        if (rectifyLoadArcLib() != 0) {
            DIZ_LOGE(ALGO_AI_RECTIFY, "load Rectify lib failed.");
            // The record was zeroed on allocation, so a non-null library here means that it was
            // opened and only an entry was missing. It has to be closed before the record holding
            // its handle is freed.
            if (arcMaskRectifyLib->library != nullptr) dizfs::dlclose(arcMaskRectifyLib->library);
            DIZMemTrace::Native::free(arcMaskRectifyLib, dizBaseName(__FILE__), __LINE__);
            arcMaskRectifyLib = nullptr;
            return -1;
        }
    }
    const long r = arcMaskRectifyLib->init(&arcMaskHandle, 0);
    if (r != 0) DIZ_LOGE(ALGO_AI_RECTIFY, "arc hlc init failed. result:%ld", r);
    // Clearing the size lets the first mask after an init have any dimensions without causing
    // another rebuild.
    lastWidth = lastHeight = 0;
    DIZ_LOGI(ALGO_AI_RECTIFY, "aiRectifyRegister X");
    return 0;
}

int arcRectifyUninit() {
    DIZ_LOGI(ALGO_AI_RECTIFY, "arcRectifyUninit E!");
    if (arcMaskRectifyLib != nullptr && arcMaskRectifyLib->library != nullptr) {
        // The engine goes first because its uninit function lives in the library that is closed
        // next. Clearing both pointers afterwards makes a repeated call harmless and the next init
        // load again.
        if (arcMaskHandle != nullptr) arcMaskRectifyLib->uninit(&arcMaskHandle);
        arcMaskHandle = nullptr;
        dizfs::dlclose(arcMaskRectifyLib->library);
        DIZMemTrace::Native::free(arcMaskRectifyLib, dizBaseName(__FILE__), __LINE__);
        arcMaskRectifyLib = nullptr;
    }
    DIZ_LOGI(ALGO_AI_RECTIFY, "arcRectifyUninit X!");
    return 0;
}

// Returns -1 for a null request or mask record, or when the library cannot be loaded. Errors from
// the engine's sensor and process calls are only logged, and the result is still 0.
int arcRectifyProcess(AlgoProcessData* data, MaskInfo* info, int width, int height) {
    if (data == nullptr || info == nullptr) {
        DIZ_LOGE(ALGO_AI_RECTIFY, "param : %p is nullptr.", static_cast<void*>(data));
        return -1;
    }
    const std::string title = textParam(data, "picture_title");
    DIZ_LOGI(ALGO_AI_RECTIFY, "E,  pictureTitle:%s", title.empty() ? "nullptr" : title.c_str());
    // An engine serves one mask size. After a 1024 x 768 mask, one of 768 x 1024 rebuilds it,
    // while another of 1024 x 768 reuses it.
    if (arcMaskHandle == nullptr || (lastWidth != 0 && lastWidth != width) || (lastHeight != 0 && lastHeight != height)) {
        DIZ_LOGI(ALGO_AI_RECTIFY, "need reInit. lastWidth:%d, current width:%d, last height:%d, current height:%d",
                 lastWidth, width, lastHeight, height);
        arcRectifyUninit();
        arcRectifyInit();
        if (arcMaskRectifyLib == nullptr) return -1;
    }
    lastWidth = width;
    lastHeight = height;
    // Zero-initialised, so axes that the gravity text does not supply stay 0.
    archlc::SensorData sensor{};
    sensor.type = 9;
    sensor.timestamp = getPresentTime();
    sensor.count = 4;
    const std::string gravity = textParam(data, "ai_gravity_value");
    DIZ_LOGI(ALGO_AI_DE_HAZY, "gradientAngleStr:%s", gravity.c_str());
    readGravity(gravity, sensor.fData);
    DIZ_LOGI(ALGO_AI_RECTIFY, "sensordata fData[0]:%f, fData[1]:%f, fData[2]:%f, fData[3]:%f", sensor.fData[0],
             sensor.fData[1], sensor.fData[2], sensor.fData[3]);
    long r = arcMaskRectifyLib->setSensorData(arcMaskHandle, &sensor);
    if (r != 0) {
        DIZ_LOGE(ALGO_AI_RECTIFY, "mArcHlcSetSensorData failed. ret:%ld", r);
    } else {
        archlc::Offscreen src{}, dst{};
        for (archlc::Offscreen* img : {&src, &dst}) {
            img->u32PixelArrayFormat = kGray;
            img->i32Width = width;
            img->i32Height = height;
            // The pitch equals the width, so both buffers must hold rows without padding.
            img->pi32Pitch[0] = width;
        }
        src.ppu8Plane[0] = static_cast<uint8_t*>(info->workBuffer);
        dst.ppu8Plane[0] = static_cast<uint8_t*>(info->maskBuffer);
        DIZ_LOGI(ALGO_AI_RECTIFY,
                 "srcImg.i32Width = %d, srcImg.i32Height = %d, srcImg.u32PixelArrayFormat = %d, srcImg.pi32Pitch[0] = %d, "
                 "srcImg.pi32Pitch[1] = %d.",
                 width, height, kGray, width, 0);
        archlc::Meta meta{};
        meta.i32FrameID = data->frameIndex;
        meta.i32CameraMode = 0;
        meta.i32DeviceOrientation = data->pParamsHolder != nullptr ? data->pParamsHolder->get<int>("orientation", 0) : 0;
        // The field of view follows the physical camera: id 0 gives 71.8, id 2 gives 95.9, and any
        // other id gives 40.3.
        meta.fFov = data->physicCameraId == 0 ? 71.8f : data->physicCameraId == 2 ? 95.9f : 40.3f;
        // Both rectangles span the whole mask, so no crop is described to the engine.
        meta.rectActive = meta.rectSecond = {0, 0, width, height};
        DIZ_LOGI(ALGO_AI_RECTIFY,
                 "meta i32DeviceOrientation:%d, fFov:%f, i32CameraMode:%d, i32FrameID:%d, rectActive left:%d, top:%d, "
                 "right:%d, bottom:%d",
                 meta.i32DeviceOrientation, double(meta.fFov), meta.i32CameraMode, meta.i32FrameID, 0, 0, width, height);
        archlc::Result result{};
        r = arcMaskRectifyLib->process(arcMaskHandle, &src, &meta, &dst, &result);
        DIZ_LOGI(ALGO_AI_RECTIFY, "mArcHlcProcess result:%ld", r);
    }
    if (r != 0) DIZ_LOGE(ALGO_AI_RECTIFY, "rectify process failed, ret:%ld", r);
    DIZ_LOGI(ALGO_AI_RECTIFY, "RectifyProcess X");
    return 0;
}

}  // namespace android
