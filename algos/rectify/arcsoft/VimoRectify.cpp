/*
 * Runs the ArcSoft distortion correction for one registered object, from loading the engine to
 * releasing it. Register stores a snapshot of the request and, in parallel mode, sets the engine
 * up at once; otherwise the first process call does it. Set-up loads the libraries, reads the JSON
 * block, tries the own library's maps and falls back to the ArcSoft calibration. Process then
 * corrects one input buffer in place, and its duration feeds the time estimate. mRectifyLibHandle
 * and mInitStatus carry the state: a frame is corrected only when the handle is set and the status
 * is 0.
 */
#include "fusion/common/FusionMeta.h"
#include "rectify/arcsoft/VimoRectify.h"

#include <cutils/properties.h>
#include <dlfcn.h>
#include <system/camera_metadata_tags.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "DIZBufferAccess.h"
#include "DIZCaptureModeManager.h"
#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZTimeCalculater.h"
#include "DIZValueText.h"
#include "dizcommon/AlgoProcessData.h"
#include "glue/DIZGlueCommon.h"
#include "rectify/RectifyMeta.h"

namespace android {

namespace {

#define RECTIFY_FILE dizBaseName(__FILE__), __LINE__

constexpr uint64_t kCpuUsage = 51;

// One snapshot for the whole process: the first register creates it, and a later one, from
// whichever object, overwrites its fields.
AlgoProcessData* gRegisterCopy = nullptr;

// Keep in step with the switch in RectifyPrepareImage: a format accepted here but not mapped there
// would reach the engine with an image that was not filled in.
bool acceptedFormat(uint32_t f) {
    return f == DIZ_FMT_NV21 || f == DIZ_FMT_YCBCR_420_888 || f == DIZ_FMT_P010 || f == DIZ_FMT_P010_QC;
}

// The integer value of a property, or def when it is not set.
int propertyInt(const char* name, int def) {
    char text[PROPERTY_VALUE_MAX] = {};
    // atoi gives 0 for text that does not start with a number, so a switch set to "on" reads as 0
    // and not as def.
    return property_get(name, text, "") > 0 ? std::atoi(text) : def;
}

// The range is half open, and its two ends come from different JSON tables: a zoom equal to the
// lower end passes, one equal to the upper end does not. A request without zoom_ratio counts as
// 1.0.
bool zoomSupported(AlgoProcessData* data) {
    const float zoom = static_cast<float>(glue::param<double>(data, "zoom_ratio", 1.0));
    if (zoom >= DIZJsonParser::satUltraWideZoomRange[0] && zoom < DIZJsonParser::satSuperPhotoZoomRatioRange[1])
        return true;
    DIZ_LOGE(ALGO_RECTIFY, "zoomRatio:%f not support", zoom);
    return false;
}


}  // namespace

// Null until the first arcRectifyRegister, and RectifyInitArc refuses null, so an engine cannot be
// initialised before a register.
AlgoProcessData* rectifyRegisterCopy() { return gRegisterCopy; }

// releaseAll returns early when the engine is already gone, so deleting after an unregister frees
// nothing twice.
VimoRectify::~VimoRectify() { releaseAll(); }

// Loads this object's own copy of the block, from a separate key for camera-extension requests. If
// the key is missing or malformed, the error is logged and the object goes on with the values it
// had.
void VimoRectify::RectifyPrepareJsonParam(AlgoProcessData* data) {
    const bool extension = glue::param<bool>(data, "is_from_camera_extension", false);
    const char* key = extension ? "com.tavro.diz.params.extension.rectify" : "com.tavro.diz.params.rectify";
    const void* value = nullptr;
    size_t count = 0;
    DIZJsonParser::getJsonMetadata(key, &value, &count, "");
    // The eight values match the 32 bytes of RectifyConfig, which the memcpy below relies on.
    if (value == nullptr || count != 8) {
        DIZ_LOGE(ALGO_RECTIFY, "get %s failed", key);
        return;
    }
    std::memcpy(&mRectifyConfig, value, sizeof(mRectifyConfig));
    const RectifyConfig& c = mRectifyConfig;
    mEstimateTime = c.estimateTime;
    // Both times start from the configured estimate, so a query before the first frame returns it
    // unchanged: (50 + 50) / 2 = 50.
    mLastProcessTime = c.estimateTime;
    DIZ_LOGI(ALGO_RECTIFY,
             "rectify[snapshot] satCameraId: %d, ultraWideCameraId: %d, frontUltraWideCameraId:%d, caliDataLen: %d, "
             "estimateTime: %d, runTimeMemSize: %d",
             c.satCameraId, c.ultraWideCameraId, c.frontUltraWideCameraId, c.caliDataLen, c.estimateTime,
             c.runTimeMemSize);
}

// Allocates the records and loads the libraries once. The member is set at the very end, so a
// non-null handle means that both libraries are loaded and m_param exists; a failed attempt leaves
// it null and the next call tries again.
int VimoRectify::setupEngine() {
    if (mRectifyLibHandle != nullptr) return 0;
    // Zeroed memory matters: releaseAll and RectifyInitArc test hRectifySDK and the library
    // handles for null.
    auto* lib = static_cast<DizRectifyLibHandle*>(DIZMemTrace::Native::calloc(1, sizeof(DizRectifyLibHandle), RECTIFY_FILE));
    if (lib == nullptr) {
        DIZ_LOGE(ALGO_RECTIFY, "RectifyRegister malloc DizRectifyLibHandle failed!");
        return -1;
    }
    lib->m_param = static_cast<RectifyParam*>(DIZMemTrace::Native::calloc(1, sizeof(RectifyParam), RECTIFY_FILE));
    if (lib->m_param == nullptr) {
        DIZ_LOGE(ALGO_RECTIFY, "RectifyRegister malloc PRectifyParam failed!");
        DIZMemTrace::Native::free(lib, RECTIFY_FILE);
        return -1;
    }
    // RectifyLoadLib has already closed what it opened, so just the two blocks remain to be freed.
    if (RectifyLoadLib(lib) != 0) {
        DIZ_LOGE(ALGO_RECTIFY, " RectifyRegister Load lib failed!");
        DIZMemTrace::Native::free(lib->m_param, RECTIFY_FILE);
        DIZMemTrace::Native::free(lib, RECTIFY_FILE);
        return -1;
    }
    const auto* v = static_cast<const arcdc::ArcDCVersion*>(lib->ARC_DC_GetVersion());
    if (v != nullptr) {
        DIZ_LOGI(ALGO_RECTIFY, "Rectify lCodebase: %ld, lMajor: %ld, lMinor: %ld, lBuild: %ld", v->lCodebase, v->lMajor,
                 v->lMinor, v->lBuild);
        DIZ_LOGI(ALGO_RECTIFY, "Rectify Version: %s, BuildDate: %s, lMinor: %s", v->Version ? v->Version : "",
                 v->BuildDate ? v->BuildDate : "", v->CopyRight ? v->CopyRight : "");
    }
    mRectifyLibHandle = lib;
    return 0;
}

// Brings the loaded libraries to a working engine instance. Status 0 means that is done and makes
// later calls return at once; after a failure the next call repeats the whole preparation.
// setupEngine has to come first, as both preparations refuse a null handle.
int VimoRectify::prepareEngine(AlgoProcessData* request, AlgoProcessData* calibration) {
    if (mInitStatus == 0) return 0;
    if (request == nullptr || calibration == nullptr) {
        DIZ_LOGE(ALGO_RECTIFY, "param: %p or mRectifyLibHandle: %p is NULL return", static_cast<void*>(calibration),
                 static_cast<void*>(mRectifyLibHandle));
        return -1;
    }
    // Must come before the preparations, which take the calibration length and the camera ids from
    // this block.
    RectifyPrepareJsonParam(request);
    // A failure here is not final. It leaves no maps behind, and the ArcSoft preparation switches
    // the record to its own calibration source.
    if (RectifyPrepareParam(calibration, mRectifyLibHandle, mRectifyConfig) != 0) {
        DIZ_LOGE(ALGO_RECTIFY, "RectifyRegister RectifyPrepareParam failed: %d, try to RectifyPrepareArcsoftParam!", -1);
        if (RectifyPrepareArcsoftParam(request, mRectifyLibHandle, mRectifyConfig) != 0) {
            DIZ_LOGE(ALGO_RECTIFY, "RectifyRegister RectifyPrepareArcsoftParam failed: %d", -1);
            return -1;
        }
    }
    mInitStatus = RectifyInitArc(rectifyRegisterCopy(), mRectifyLibHandle);
    if (mInitStatus != 0) {
        DIZ_LOGE(ALGO_RECTIFY, "RectifyRegister RectifyInitArc failed: %d", mInitStatus);
        return -1;
    }
    return 0;
}

// Takes the snapshot and, for parallel captures, initialises early. For other requests it returns
// 0 without an engine, and arcRectifyProcess does the set-up.
int VimoRectify::arcRectifyRegister(AlgoProcessData* data) {
    AutoTimeCalculater timer("arcRectifyRegister");
    if (data == nullptr) {
        DIZ_LOGE(ALGO_RECTIFY, "arcRectifyRegister NULL param!");
        return -1;
    }
    // The snapshot keeps only what the calibration paths read; it owns nothing.
    if (gRegisterCopy == nullptr) gRegisterCopy = new AlgoProcessData();
    gRegisterCopy->staticMetadata = data->staticMetadata;
    gRegisterCopy->vendorTagMap = data->vendorTagMap;
    gRegisterCopy->capMode = data->capMode;
    gRegisterCopy->cameraId = data->cameraId;
    gRegisterCopy->logicCameraId = data->logicCameraId;
    gRegisterCopy->physicCameraId = data->physicCameraId;
    // The order of the conditions matters: arcRectifyInit runs only when both parallel checks
    // hold, and only its failure makes the register fail.
    if (glue::param<bool>(data, "is_diz_parallel_mode", false) && isParallelMode(data->capMode) &&
        arcRectifyInit(data) != 0) {
        DIZ_LOGE(ALGO_RECTIFY, "arcRectifyInit fail");
        return -1;
    }
    DIZ_LOGI(ALGO_RECTIFY, "arcRectifyRegister X");
    return 0;
}

// Returns 0 also when the zoom is unsupported, without having made an engine. Success therefore
// does not prove that the engine is ready, and arcRectifyProcess checks the handle and the status
// itself. Once the engine is up, further calls cost little, since both steps return early.
int VimoRectify::arcRectifyInit(AlgoProcessData* data) {
    if (g_PropEnableFlag && propertyInt("vendor.tavro.rectify.open", 1) == 0) {
        DIZ_LOGE(ALGO_RECTIFY, "tets no to arcRectifyInit");
        return -1;
    }
    if (data == nullptr) {
        DIZ_LOGE(ALGO_RECTIFY, "param: %p or mRectifyLibHandle: %p is NULL return", static_cast<void*>(data),
                 static_cast<void*>(mRectifyLibHandle));
        return -1;
    }
    DIZ_LOGI(ALGO_RECTIFY, "arcRectifyInit E, cameraId %d", data->logicCameraId);
    if (!zoomSupported(data)) return 0;
    if (setupEngine() != 0 || prepareEngine(data, data) != 0) return -1;
    DIZ_LOGI(ALGO_RECTIFY, "arcRectifyInit X");
    return 0;
}

// Resets the engine when the frame size differs from the last one. With 4000 x 3000 frames
// running, a 3264 x 2448 frame causes one reset and the next of that size none. The new size is
// remembered whatever the reset returned. The engine must exist, because the handle is not tested
// here.
void VimoRectify::resetOnSizeChange(int width, int height) {
    if (width == mLastWidth && height == mLastHeight) return;
    const int ret = mRectifyLibHandle->ARC_DC_Reset(mRectifyLibHandle->m_param->hRectifySDK);
    DIZ_LOGI(ALGO_RECTIFY, "last W*H:[%d, %d], now W*H:[%d, %d], do reset, ret = %d", mLastWidth, mLastHeight, width,
             height, ret);
    mLastWidth = width;
    mLastHeight = height;
}

// Corrects one frame in place. -1 reports a request that could not be handled, such as a disabled
// switch, a wrong format or missing metadata. 0 also covers the bypass cases, where the picture
// stays as it was: unsupported zoom, no ready engine or a failed lock. Otherwise the engine's own
// result is returned.
int VimoRectify::arcRectifyProcess(AlgoProcessData* data) {
    const int64_t start = getPresentTime();
    int debug = 0;
    if (g_PropEnableFlag) {
        // Read on each call, so a changed property takes effect with the next frame.
        const int open = propertyInt("vendor.tavro.rectify.open", 1);
        debug = propertyInt("persist.camera.rectify.debug", 0);
        if (open == 0) {
            DIZ_LOGE(ALGO_RECTIFY, "tets no to RectifyProcess");
            return -1;
        }
    }
    if (data == nullptr) {
        DIZ_LOGE(ALGO_RECTIFY, "param is NULL return");
        return -1;
    }
    // In parallel mode an existing handle is enough to skip the set-up, even if its initialisation
    // failed; such a frame is bypassed below instead of retrying. Other requests go through
    // arcRectifyInit each time.
    const bool earlyDone =
        glue::param<bool>(data, "is_diz_parallel_mode", false) && isParallelMode(data->capMode) && mRectifyLibHandle != nullptr;
    if (!earlyDone && arcRectifyInit(data) != 0) {
        DIZ_LOGE(ALGO_RECTIFY, "arcRectifyInit fail");
        return -1;
    }
    if (!zoomSupported(data)) return 0;
    // An unsupported zoom at set-up leaves no engine: nothing to correct with.
    if (mRectifyLibHandle == nullptr || mInitStatus != 0) {
        DIZ_LOGE(ALGO_RECTIFY, "rectify engine not ready, bypass");
        return 0;
    }
    // This checks input 0, which may not be the buffer chosen further down; that one has its
    // format checked after the lock.
    DizBufferDesc desc;
    if (data->dizInputBuff[0].imageBuffer == nullptr || camDizBufferDesc(data->dizInputBuff[0].imageBuffer, &desc) != 0 ||
        !acceptedFormat(desc.format)) {
        DIZ_LOGE(ALGO_RECTIFY, "format:%d not support", static_cast<int>(desc.format));
        return -1;
    }

    float sensorW = 1.0f, sensorH = 1.0f, cropW = 1.0f, cropH = 1.0f;
    // Sizes come from the standard crop and active-array tags, except for the sat camera, where
    // they come from the ultra-wide entry of the optical-zoom block.
    if (data->logicCameraId != mRectifyConfig.satCameraId) {
        if (!rectifymeta::cropAndActive(data->logicMeta[0], data->staticMetadata, true, &cropW, &cropH, &sensorW, &sensorH))
            return -1;
    } else {
        auto zoom = std::make_unique<fusion::InputMetadataOpticalZoom>();
        if (!fusion::opticalZoomOf(data->logicMeta[0], data->vendorTagMap, zoom.get())) {
            DIZ_LOGE(ALGO_RECTIFY, "get 'InputMetadataOpticalZoomDIZ' failed");
            return -1;
        }
        // From the fourth entry to the first: each ultra-wide entry is logged, the first one decides.
        for (int i = 3; i >= 0; --i) {
            const fusion::OpticalZoomCamera* e = &zoom->cameraMetadata[i];
            // If no entry is ultra-wide the four sizes stay at 1.0 and the zoom factor becomes 1.
            if (e->cameraId != fusion::CameraIdTypeUltraWide) continue;
            sensorW = static_cast<float>(e->activeWidth);
            sensorH = static_cast<float>(e->activeHeight);
            cropW = static_cast<float>(static_cast<uint32_t>(e->snapshotCrop.width));
            cropH = static_cast<float>(static_cast<uint32_t>(e->snapshotCrop.height));
            DIZ_LOGI(ALGO_RECTIFY, "sensorWidth:%f, sensorHeight:%f, cropWidth:%f, cropHeight:%f", sensorW, sensorH, cropW,
                     cropH);
        }
    }
    DIZ_LOGI(ALGO_RECTIFY, "frame number %d, crop region(%d, %d, %d, %d)", data->frameNum, 0, 0, 0, 0);

    int index = 0;
    // mSecondPass makes calls alternate between two buffers. With frameNum 3 and a buffer in that
    // slot, the first call corrects input 3 and sets the flag, the second corrects input 0 and
    // clears it, and the third takes 3 again. When the slot is out of range or empty, input 0 is
    // used and the flag stays clear.
    if (mSecondPass != 0) {
        mSecondPass = 0;
        DIZ_LOGI(ALGO_RECTIFY, "second goto rectify, usingIndex = %d", index);
    } else if (data->frameNum >= 0 && data->frameNum < AlgoProcessData::kMaxBuffers &&
               data->dizInputBuff[data->frameNum].imageBuffer != nullptr) {
        index = data->frameNum;
        mSecondPass = 1;
        DIZ_LOGI(ALGO_RECTIFY, "first goto rectify, usingIndex = %d", index);
    } else {
        DIZ_LOGI(ALGO_RECTIFY, "param->dizInputBuff[param->frameNum].imageBuffer is NULL, using default value");
    }
    void* buffer = data->dizInputBuff[index].imageBuffer;
    DizBufferPlanes planes;
    // Once the lock has succeeded, every way out below has to unlock the buffer.
    if (camDizBufferLockPlanes(buffer, &planes, kCpuUsage, -1) != 0) {
        DIZ_LOGE(ALGO_RECTIFY, "lock of frame %d failed, bypass", index);
        return 0;
    }
    DIZ_LOGI(ALGO_LAO, "role %d, width %d, height %d", data->dizInputBuff[index].role, planes.width, planes.height);
    float factor = 0.0f;
    arcdc::ArcDCProcessParam processParam;
    // The smaller ratio wins: a 4000 x 3000 sensor with a 2000 x 1000 crop gives min(2, 3) = 2. If
    // a size is 0 the division is skipped and zoomFactor keeps its default. The parameter holds
    // the address of factor, so factor must live until ARC_DC_Process returns.
    if (sensorW != 0 && sensorH != 0 && cropW != 0 && cropH != 0) {
        factor = std::min(sensorW / cropW, sensorH / cropH);
        processParam.zoomFactor = &factor;
    }
    DIZ_LOGI(ALGO_LAO, "zoomRatio = %f", factor);
    fusion::ASVLOffscreen image;
    if (!acceptedFormat(planes.format)) {
        DIZ_LOGE(ALGO_RECTIFY, "[ARC_TCF]: format is not supported!");
        camDizBufferUnlock(buffer);
        return 0;
    }
    RectifyPrepareImage(planes, &image);
    // Must precede the processing call, so that the engine does not meet a new frame size without
    // a reset.
    resetOnSizeChange(image.i32Width, image.i32Height);
    // Source and destination are the same image, so the result overwrites the locked buffer.
    const int ret = mRectifyLibHandle->ARC_DC_Process(mRectifyLibHandle->m_param->hRectifySDK, &image, &image,
                                                      &processParam, 1.0f);
    DIZ_LOGI(ALGO_RECTIFY, "ret = %d", ret);
    if ((debug & 1) != 0) dumpRectifyProcessParameters(mRectifyLibHandle->m_param, sensorW, sensorH, cropW, cropH, ret);
    camDizBufferUnlock(buffer);
    // Covers the whole call, including an engine set-up done in it. Early returns leave the
    // previous time in place.
    mLastProcessTime = getPresentTime() - start;
    DIZ_LOGI(ALGO_RECTIFY, "process_time:%lld, RectifyProcess X", static_cast<long long>(mLastProcessTime));
    return ret;
}

// Describes the locked buffer to the engine without copying pixels: the plane pointers are
// borrowed and hold only while the buffer is locked. An unsupported format leaves the image
// untouched, so callers check the format first.
void VimoRectify::RectifyPrepareImage(const DizBufferPlanes& planes, fusion::ASVLOffscreen* image) {
    uint32_t format = 0;
    switch (planes.format) {
        case DIZ_FMT_NV21:
            format = fusion::ASVL_PAF_NV21;
            DIZ_LOGI(ALGO_RECTIFY, "[ARC_TCF]: format is ASVL_PAF_NV21");
            break;
        case DIZ_FMT_YCBCR_420_888:
            format = fusion::ASVL_PAF_NV12;
            DIZ_LOGI(ALGO_RECTIFY, "[ARC_TCF]: format is ASVL_PAF_NV12");
            break;
        case DIZ_FMT_P010:
        case DIZ_FMT_P010_QC:
            format = fusion::ASVL_PAF_P010;
            DIZ_LOGI(ALGO_RECTIFY, "[ARC_TCF]: format is ASVL_PAF_DEPTH10_U16_LSB");
            break;
        default:
            DIZ_LOGE(ALGO_RECTIFY, "[ARC_TCF]: format is not supported!");
            return;
    }
    *image = fusion::ASVLOffscreen();
    image->u32PixelArrayFormat = format;
    image->i32Width = static_cast<int32_t>(planes.width);
    image->i32Height = static_cast<int32_t>(planes.height);
    // Caps the loop at four planes, however many the buffer reports.
    const int n = planes.planeCount < 4 ? static_cast<int>(planes.planeCount) : 4;
    for (int i = 0; i < n; ++i) {
        image->ppu8Plane[i] = static_cast<uint8_t*>(planes.planes[i].data);
        image->pi32Pitch[i] = static_cast<int32_t>(planes.planes[i].rowStride);
        DIZ_LOGD(ALGO_RECTIFY, "[ARC_TCF]: (stImage.ppu8Plane[i] : %p )", planes.planes[i].data);
    }
}

// Writes the engine result and the sizes used to a text file. Crop edges and map size come from
// the preparation, sensor and crop sizes from the current frame.
void VimoRectify::dumpRectifyProcessParameters(const RectifyParam* p, float sensorWidth, float sensorHeight,
                                               float cropWidth, float cropHeight, int status) {
    if (p == nullptr) return;
    std::string text = "Rectify:\n";
    DIZDump::printfParams(text, "Algo Ret", &status, 1);
    DIZDump::printfParams(text, "CropLeft", &p->crop.left, 1);
    DIZDump::printfParams(text, "CropTop", &p->crop.top, 1);
    DIZDump::printfParams(text, "CropRight", &p->crop.right, 1);
    DIZDump::printfParams(text, "CropBottom", &p->crop.bottom, 1);
    DIZDump::printfParams(text, "MapSizeW", &p->mapWidth, 1);
    DIZDump::printfParams(text, "MapSizeH", &p->mapHeight, 1);
    DIZDump::printfParams(text, "sensorWidth", &sensorWidth, 1);
    DIZDump::printfParams(text, "sensorHeight", &sensorHeight, 1);
    DIZDump::printfParams(text, "cropWidth", &cropWidth, 1);
    DIZDump::printfParams(text, "cropHeight", &cropHeight, 1);
    DIZDump::dumpParam("_rectify_arcsoft_para_output.txt", text, "");
}

// Converts origin and size to edges: left 100, top 50, width 640, height 480 becomes left 100, top
// 50, right 740, bottom 530.
void VimoRectify::RectifyChiRect2ArcRect(const fusion::APSRECT& in, fusion::ArcRect* out) {
    if (out == nullptr) return;
    out->left = in.left;
    out->top = in.top;
    out->right = in.left + in.width;
    out->bottom = in.top + in.height;
}

// Undoes setupEngine and prepareEngine in reverse. The instance is ended first, while its handle
// in m_param and the library code behind m_asUnit are still there; then the parameters, the
// libraries and last the record that holds their handles. Calling it again does nothing more.
void VimoRectify::releaseAll() {
    // Set even when there is no engine, so that a later prepareEngine runs in full instead of
    // taking an old 0 for a ready engine.
    mInitStatus = -1;
    DizRectifyLibHandle* lib = mRectifyLibHandle;
    if (lib == nullptr) return;
    if (lib->m_param != nullptr && lib->m_param->hRectifySDK != nullptr) {
        DIZ_LOGI(ALGO_RECTIFY, "mRectifyLibHandle->m_asUnit:%p, hRectifySDK: %p", reinterpret_cast<void*>(lib->m_asUnit),
                 lib->m_param->hRectifySDK);
        lib->m_asUnit(&lib->m_param->hRectifySDK);
        lib->m_param->hRectifySDK = nullptr;
    }
    RectifyDestroyParam(lib->m_param);
    lib->m_param = nullptr;
    if (lib->arcHandle != nullptr) dizfs::dlclose(lib->arcHandle);
    if (lib->ownHandle != nullptr) dizfs::dlclose(lib->ownHandle);
    DIZMemTrace::Native::free(lib, RECTIFY_FILE);
    mRectifyLibHandle = nullptr;
}

int VimoRectify::arcRectifyUnregister(AlgoProcessData* data) {
    (void)data;
    DIZ_LOGI(ALGO_RECTIFY, "arcRectifyUnregister E");
    releaseAll();
    DIZ_LOGI(ALGO_RECTIFY, "arcRectifyUnregister X");
    return 0;
}

// Moves the estimate halfway towards the last measured time on each query: from 50 with a last
// time of 150 it reports 100, and asked again without a new frame, 125. The sum is taken in 64
// bits so that it does not overflow before the halving.
int VimoRectify::arcRectifyGetInfoFunc(AlgoInfoData* info) {
    if (info == nullptr) return 0;
    mEstimateTime = static_cast<int32_t>((static_cast<int64_t>(mEstimateTime) + mLastProcessTime) / 2);
    info->processTimeEstimate = mEstimateTime;
    info->runTimeMemSize = mRectifyConfig.runTimeMemSize;
    return 0;
}

}  // namespace android
