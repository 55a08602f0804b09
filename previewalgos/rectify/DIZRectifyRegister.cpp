// Registration of the rectify node's engine: the libraries are bound, the module calibration is
// turned into correction maps by the own library (or the raw ArcSoft calibration is taken), and
// the chosen engine is initialised; unregistration releases all of it.
#include <dlfcn.h>

#include <cstring>

#include "DIZCmdThread.h"
#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZRectifyNode.h"
#include "DIZRectifyTavroLib.h"
#include "glue/DIZGlueCommon.h"
#include "rectify/RectifyMaps.h"
#include "rectify/RectifyMeta.h"
#include "rectify/arcsoft/VimoRectify.h"

namespace android {

namespace {

// Takes a preview frame's static metadata to a running rectify engine and back down again.
// rectifyRegister binds the libraries, has rectifyPrepareParam compute maps or, if that fails,
// rectifyPrepareArcsoftParam store a raw blob, and then lets rectifyInitArc or rectifyInitTavro
// feed the result to the engine. The steps share RectifyParam, which hangs off mRectifyLibHandle
// on both paths, while mDCLibHandle exists only on the Tavro path. The order is fixed: the init
// steps call bound function pointers without testing them, and they read what the prepare step
// left in RectifyParam. rectifyUnregister undoes everything, engine first and libraries last.
constexpr const char* kRegisterFile = "DIZRectifyRegister.cpp";
constexpr const char* kArcDCLibrary = "/odm/lib64/libarcsoft_distortion_correction.so";
constexpr const char* kOwnRectifyLibrary = "/odm/lib64/lib_rectify.so";

// dlerror returns null when no error is pending, and a null must not reach a %s, so it becomes an
// empty string. Reading the error also clears it, so a second call for the same failure gets
// nothing.
const char* rectifyLoaderError() {
    const char* e = dlerror();
    return e != nullptr ? e : "";
}

// The address is copied bytewise because standard C++ gives no portable cast from void* to a
// function pointer; F therefore has to be as large as a void*. A missing symbol still writes the
// slot, as null.
template <typename F>
bool rectifyBind(void* dl, const char* name, F* slot) {
    void* sym = dizfs::dlsym(dl, name);
    std::memcpy(slot, &sym, sizeof(sym));
    return sym != nullptr;
}

void* trackedCalloc(size_t count, size_t size) { return DIZMemTrace::Native::calloc(count, size, kRegisterFile, __LINE__); }

// Takes the pointer by reference so that the caller's own variable becomes null, which makes a
// second release of the same variable harmless.
template <typename T>
void trackedFree(T*& p) {
    if (p != nullptr) DIZMemTrace::Native::free(p, kRegisterFile, __LINE__);
    p = nullptr;
}

// A static-metadata vendor tag's bytes and element count; null when absent or empty.
const uint8_t* staticVendorTag(AlgoPreviewProcessData* frame, const char* name, size_t* count) {
    void* value = nullptr;
    *count = 0;
    // The caller should test the returned pointer and not the count, since a failed lookup may
    // leave the count in any state.
    if (frame->metadata == nullptr || frame->vendorTagMap == nullptr ||
        DIZMetadata::getMetadata(frame->metadata, frame->vendorTagMap, name, &value, count) != 0 || value == nullptr ||
        *count == 0)
        return nullptr;
    return static_cast<const uint8_t*>(value);
}

// Null means either an empty source or a failed allocation; callers handle both alike. The caller
// owns the block and releases it with trackedFree.
void* copyTracked(const void* data, size_t n) {
    void* block = n > 0 ? DIZMemTrace::Native::malloc(n, kRegisterFile, __LINE__) : nullptr;
    if (block != nullptr) std::memcpy(block, data, n);
    return block;
}

// The payload of the dual-camera calibration packet (after its 128-byte header), or the whole
// older blob without header. -1 for a header whose length is below 1 or beyond the packet.
int readDualCalibration(AlgoPreviewProcessData* frame, void** data, int32_t* length) {
    *data = nullptr;
    *length = 0;
    size_t bytes = 0;
    const uint8_t* packet = staticVendorTag(frame, "com.tavro.bokeh.dual.calibration", &bytes);
    // A missing packet is no failure: 0 is returned with null data and length 0, and
    // rectifyPrepareParam carries on with the distortion data alone.
    if (packet == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "Read DualCam Calibration data error!");
        return 0;
    }
    const rectifymeta::DualPacket d = rectifymeta::readDualPacket(packet, bytes);
    if (d.status == rectifymeta::PacketStatus::NoHeader) {
        *data = copyTracked(packet, bytes);
        *length = static_cast<int32_t>(bytes);
        DIZ_LOGE(ALGO_RECTIFY, "Read RectifyPacketHeader error, could be old calibration bin!");
        return *data != nullptr ? 0 : -1;
    }
    // With a header length of 512, bytes 128 to 639 of the packet are copied. A status other than
    // Ok skips the copy, so a bad header and a failed allocation both end in the null check that
    // follows.
    if (d.status == rectifymeta::PacketStatus::Ok)
        *data = copyTracked(packet + rectifymeta::kPacketHeaderBytes, d.length);
    if (*data == nullptr) {
        DIZ_LOGE(ALGO_RECTIFY, "pCaliData is NULL");
        return -1;
    }
    *length = static_cast<int32_t>(d.length);
    DIZ_LOGI(ALGO_RECTIFY, "Rectify caliDataHeader caliDataLen is %d", *length);
    return 0;
}


}  // namespace

// Returns 0 once an engine is initialised, otherwise the code of the step that failed. What was
// built before a failure stays in the members, where rectifyUnregister finds and releases it.
int DIZRectifyNode::rectifyRegister(AlgoPreviewProcessData* frame) {
    DIZTraceScope trace("rectifyRegister");
    DIZ_LOGI(ALGO_RECTIFY, "rectifyRegister E");
    int32_t priority = 0;
    if (glue::jsonFirstInt("com.tavro.diz.params.rectify.registerPriority", &priority)) {
        DIZCmdThread::setPriority(priority);
        DIZ_LOGI(ALGO_RECTIFY, "rectify register thread priority: %d", priority);
    }
    // Set anew at each registration so that a mode read by an earlier one does not carry over. The
    // value reaches the engine through DC_APIInit, so it matters to the Tavro path alone.
    mMapMode = 1;
    glue::jsonFirstInt("com.tavro.diz.params.preview.rectify.mapmode", &mMapMode);
    if (frame == nullptr) {
        DIZ_LOGE(ALGO_RECTIFY, "rectifyRegister NULL param!");
        return -1;
    }
    const bool arc = mConfig.useArcForPreview != 0;
    if (mRectifyLibHandle == nullptr) {
        // The zero fill matters: no constructor runs, and both rectifyPrepareParam and
        // rectifyUnregister take a null entry to mean "not bound" or "not opened".
        mRectifyLibHandle = static_cast<DizRectifyLibHandle*>(trackedCalloc(1, sizeof(DizRectifyLibHandle)));
        if (mRectifyLibHandle == nullptr) {
            DIZ_LOGE(ALGO_RECTIFY, "rectifyRegister malloc DizRectifyLibHandle failed!");
            return -1;
        }
        mRectifyLibHandle->m_param = static_cast<RectifyParam*>(trackedCalloc(1, sizeof(RectifyParam)));
        if (mRectifyLibHandle->m_param == nullptr) {
            DIZ_LOGE(ALGO_RECTIFY, "rectifyRegister malloc PRectifyParam failed!");
            return -1;
        }
        // The Arc loader fills the handle passed in, while the Tavro loader fills mDCLibHandle and
        // leaves the function entries of mRectifyLibHandle null.
        if ((arc ? rectifyLoadLibArc(mRectifyLibHandle) : rectifyLoadLibTavro()) != 0) {
            DIZ_LOGE(ALGO_RECTIFY, "rectifyRegister Load lib failed!");
            return -1;
        }
    }
    // The computed maps are tried first whichever engine is configured. Each prepare step records
    // itself in calibrationSource, 0 for maps and 1 for the raw blob, and rectifyInitArc branches
    // on that value.
    int ret = rectifyPrepareParam(frame, mRectifyLibHandle);
    if (ret != 0) {
        DIZ_LOGE(ALGO_RECTIFY, "rectifyRegister rectifyPrepareParam failed: %d, try to rectifyPrepareArcsoftParam!", ret);
        ret = rectifyPrepareArcsoftParam(frame, mRectifyLibHandle);
        if (ret != 0) {
            DIZ_LOGE(ALGO_RECTIFY, "rectifyRegister rectifyPrepareArcsoftParam failed: %d!", ret);
            return ret;
        }
    }
    ret = arc ? rectifyInitArc(frame, mRectifyLibHandle) : rectifyInitTavro(frame, mRectifyLibHandle);
    if (ret != 0) {
        DIZ_LOGE(ALGO_RECTIFY, "rectifyRegister init failed: %d", ret);
        return ret;
    }
    // The arrays are allocated only when absent, so a repeated registration keeps them and merely
    // resets the face count.
    if (mFaces.rects == nullptr) mFaces.rects = static_cast<int32_t*>(trackedCalloc(40, sizeof(int32_t)));
    if (mFaces.i32faceOrient == nullptr)
        mFaces.i32faceOrient = static_cast<int32_t*>(trackedCalloc(10, sizeof(int32_t)));
    mFaces.faceCount = 0;
    DIZ_LOGI(ALGO_RECTIFY, "rectifyRegister X");
    return 0;
}

// Needs two libraries: the own one supplies the calibration and map functions used by
// rectifyPrepareParam, the ArcSoft one the correction engine. If the second cannot be loaded, the
// first stays open in ownHandle until rectifyUnregister closes it.
int DIZRectifyNode::rectifyLoadLibArc(DizRectifyLibHandle* handle) {
    if (handle == nullptr) {
        DIZ_LOGE(ALGO_RECTIFY, "pLibHandle is NULL");
        return -1;
    }
    // Discards an older pending loader error, so that a message logged below does not report a
    // stale one.
    dlerror();
    // RTLD_NODELETE keeps the library mapped after dlclose, so its code and static data stay in
    // place across a later unregister.
    handle->ownHandle = dizfs::dlopen(kOwnRectifyLibrary, RTLD_LAZY | RTLD_NODELETE);
    if (handle->ownHandle == nullptr) {
        DIZ_LOGE(ALGO_RECTIFY, "dlopen %s failed, %s", kOwnRectifyLibrary, rectifyLoaderError());
        return -1;
    }
    const char* missing = nullptr;
    void* dl = handle->ownHandle;
// Once a symbol is missing, the remaining binds are skipped, so the log names the first one that
// failed. The third argument is the name to log and can differ from the symbol:
// ARC_DC_SET_CaliData is reported as m_asSetCalib.
#define RECTIFY_NODE_BIND(member, symbol, shown) \
    if (missing == nullptr && !rectifyBind(dl, symbol, &handle->member)) missing = shown;
    RECTIFY_NODE_BIND(getWideSingleCalibrationData, "getWideSingleCalibrationData", "getWideSingleCalibrationData")
    RECTIFY_NODE_BIND(WideAngleDistortionProcessFast, "WideAngleDistortionProcessFast", "WideAngleDistortionProcessFast")
    if (missing != nullptr) {
        DIZ_LOGE(ALGO_RECTIFY, "dlsym %s failed %s", missing, rectifyLoaderError());
        // The handle is nulled along with the close, otherwise rectifyUnregister would close it a
        // second time.
        dizfs::dlclose(handle->ownHandle);
        handle->ownHandle = nullptr;
        return -1;
    }
    handle->arcHandle = dizfs::dlopen(kArcDCLibrary, RTLD_LAZY | RTLD_NODELETE);
    if (handle->arcHandle == nullptr) {
        DIZ_LOGE(ALGO_RECTIFY, "dlopen failed %s", rectifyLoaderError());
        return -1;
    }
    dl = handle->arcHandle;
    // From here the binds go to the ArcSoft library. The version comes first and is logged at
    // once, so it shows up even when one of the later symbols turns out to be missing.
    RECTIFY_NODE_BIND(ARC_DC_GetVersion, "ARC_DC_GetVersion", "ARC_DC_GetVersion")
    if (missing == nullptr) {
        const auto* v = static_cast<const arcdc::ArcDCVersion*>(handle->ARC_DC_GetVersion());
        DIZ_LOGI(ALGO_RECTIFY, "Rectify Version: %s, BuildDate: %s", v != nullptr && v->Version ? v->Version : "",
                 v != nullptr && v->BuildDate ? v->BuildDate : "");
    }
    RECTIFY_NODE_BIND(ARC_DC_Init, "ARC_DC_Init", "ARC_DC_Init")
    RECTIFY_NODE_BIND(ARC_DC_SET_MapInfo, "ARC_DC_SET_MapInfo", "ARC_DC_SET_MapInfo")
    RECTIFY_NODE_BIND(m_asSetCalib, "ARC_DC_SET_CaliData", "m_asSetCalib")
    RECTIFY_NODE_BIND(ARC_DC_SET_CropSize, "ARC_DC_SET_CropSize", "ARC_DC_SET_CropSize")
    RECTIFY_NODE_BIND(ARC_DC_Process, "ARC_DC_Process", "ARC_DC_Process")
    RECTIFY_NODE_BIND(ARC_DC_Reset, "ARC_DC_Reset", "ARC_DC_Reset")
    RECTIFY_NODE_BIND(m_asUnit, "ARC_DC_Uninit", "ARC_DC_Uninit")
#undef RECTIFY_NODE_BIND
    if (missing != nullptr) {
        DIZ_LOGE(ALGO_RECTIFY, "dlsym %s failed %s", missing, rectifyLoaderError());
        dizfs::dlclose(handle->arcHandle);
        handle->arcHandle = nullptr;
        return -1;
    }
    return 0;
}

// Fills mDCLibHandle from the own library alone, which here supplies calibration, mapping and
// correction. The struct is stored in the member before the library is opened, so after a failure
// rectifyUnregister still frees it.
int DIZRectifyNode::rectifyLoadLibTavro() {
    mDCLibHandle = static_cast<DizRectifyTavroLib*>(trackedCalloc(1, sizeof(DizRectifyTavroLib)));
    if (mDCLibHandle == nullptr) {
        DIZ_LOGE(ALGO_RECTIFY, "mDCLibHandle malloc fail!");
        return -1;
    }
    DizRectifyTavroLib& t = *mDCLibHandle;
    dlerror();
    // Opened without RTLD_NODELETE, unlike on the Arc path, so the last dlclose may unmap the
    // code; the engine has to be uninitialised before that.
    t.handle = dizfs::dlopen(kOwnRectifyLibrary, RTLD_LAZY);
    if (t.handle == nullptr) {
        DIZ_LOGE(ALGO_RECTIFY, "dlopen failed %s", rectifyLoaderError());
        return -1;
    }
    const char* missing = nullptr;
// The member name is turned into the symbol string, so each member of DizRectifyTavroLib has to be
// spelled exactly like the library's export. Renaming one breaks the lookup at run time, not at
// compile time.
#define RECTIFY_OWN_BIND(member) \
    if (missing == nullptr && !rectifyBind(t.handle, #member, &t.member)) missing = #member;
    RECTIFY_OWN_BIND(DC_APIGetVersion)
    if (missing == nullptr) DIZ_LOGI(ALGO_RECTIFY, "Rectify Lib Version: %s", t.DC_APIGetVersion() ?: "");
    RECTIFY_OWN_BIND(DC_APIInit)
    RECTIFY_OWN_BIND(DC_APISET_MapInfo)
    RECTIFY_OWN_BIND(DC_APISET_CropSize)
    RECTIFY_OWN_BIND(DC_APIProcess)
    RECTIFY_OWN_BIND(DC_APIReset)
    RECTIFY_OWN_BIND(DC_APIUninit)
    RECTIFY_OWN_BIND(DC_APIWrapMap)
    RECTIFY_OWN_BIND(DC_APIGetMapBytes)
    RECTIFY_OWN_BIND(getWideSingleCalibrationData)
    RECTIFY_OWN_BIND(WideAngleDistortionProcessFast)
#undef RECTIFY_OWN_BIND
    if (missing != nullptr) {
        DIZ_LOGE(ALGO_RECTIFY, "loadlibrary: find %s failed", missing);
        dizfs::dlclose(t.handle);
        t.handle = nullptr;
        return -1;
    }
    return 0;
}

// Copies both calibration tags, has the library turn them into a calibration result and computes
// the maps in RectifyParam from it. It returns -22 when the distortion tag is absent and -1 for
// other failures; rectifyRegister reacts to either by trying the ArcSoft blob.
int DIZRectifyNode::rectifyPrepareParam(AlgoPreviewProcessData* frame, DizRectifyLibHandle* handle) {
    DIZTraceScope trace("rectifyPrepareParam");
    if (frame == nullptr || handle == nullptr || handle->m_param == nullptr) {
        DIZ_LOGE(ALGO_RECTIFY, "NULL Pointer pLibHandle or m_param");
        return -1;
    }
    RectifyParam& p = *handle->m_param;
    // Source and ready flag are reset before anything can fail, so an aborted attempt does not
    // leave the flag of an earlier registration standing.
    handle->calibrationSource = 0;
    p.mapReady = 0;
    size_t count = 0;
    const uint8_t* tag = staticVendorTag(frame, "com.tavro.distortion.calibration", &count);
    if (tag == nullptr) {
        DIZ_LOGE(ALGO_RECTIFY, "Read Distortion Calibration Data Error!");
        return -22;
    }
    void* distortion = copyTracked(tag, count);
    void* dual = nullptr;
    dcshot::WideCalibInput input;
    // Only the distortion copy needs freeing here, because readDualCalibration returns -1 solely
    // when it has left the dual pointer null.
    if (distortion == nullptr || readDualCalibration(frame, &dual, &input.stereoLength) != 0) {
        trackedFree(distortion);
        return -1;
    }
    input.stereoData = dual;
    input.distortionData = distortion;
    input.distortionLength = static_cast<int32_t>(count);
    // input holds bare pointers to both copies and goes to the calibration function and to
    // computeMaps, so the copies may be freed only after the last of these calls or on the error
    // exit between them.
    auto freeCopies = [&] {
        trackedFree(distortion);
        trackedFree(dual);
    };
    // On the Arc path the entry sits in the handle; on the Tavro path that entry is null and the
    // one in mDCLibHandle is taken. If neither table offers it, the result is null, which ends as
    // ret -1 below. The mapper is chosen in the same way.
    auto calibration = handle->getWideSingleCalibrationData != nullptr || mDCLibHandle == nullptr
                           ? handle->getWideSingleCalibrationData
                           : mDCLibHandle->getWideSingleCalibrationData;
    auto mapper = handle->WideAngleDistortionProcessFast != nullptr || mDCLibHandle == nullptr
                      ? handle->WideAngleDistortionProcessFast
                      : mDCLibHandle->WideAngleDistortionProcessFast;
    dcshot::WideCalibResult cal;
    int ret = calibration != nullptr ? calibration(&input, &cal) : -1;
    if (ret != 0) {
        freeCopies();
        DIZ_LOGE(ALGO_RECTIFY, "Get calibration data failed, ret %d", ret);
        return -1;
    }
    rectifymaps::logDistortionParam(cal);
    ret = rectifymaps::computeMaps(p, cal, input, mapper);
    freeCopies();
    if (ret != 0) return -1;
    DIZ_LOGI(ALGO_RECTIFY, "rectifyPrepareParam X");
    return 0;
}

// Stores the raw ArcSoft blob for the engine to interpret and computes no maps. It relies on
// mConfig.caliDataLen, and a configured length below 1 fails just like a failed allocation.
int DIZRectifyNode::rectifyPrepareArcsoftParam(AlgoPreviewProcessData* frame, DizRectifyLibHandle* handle) {
    DIZTraceScope trace("RectifyPrepareParam");
    DIZ_LOGI(ALGO_RECTIFY, "RectifyPrepareParam E");
    if (frame == nullptr || handle == nullptr || handle->m_param == nullptr) {
        DIZ_LOGE(ALGO_RECTIFY, "NULL Pointer pLibHandle or m_param");
        return -1;
    }
    RectifyParam& p = *handle->m_param;
    handle->calibrationSource = 1;
    size_t count = 0;
    const uint8_t* tag = staticVendorTag(frame, "com.tavro.arc.distortion.calibration", &count);
    // The configured length decides the size, not the tag. With caliDataLen 2048, a tag of 3000
    // bytes is cut to its first 2048, and one of 1000 is followed by 1048 zero bytes; the engine
    // is told 2048 in both cases.
    const int32_t length = mConfig.caliDataLen;
    // The blob of an earlier registration is released before its pointer is replaced. Pointer and
    // length are emptied together, so an error return below leaves no length without data.
    trackedFree(p.arcCalibration);
    p.arcCalibrationLength = 0;
    void* copy = length >= 1 ? trackedCalloc(static_cast<size_t>(length), 1) : nullptr;
    if (copy == nullptr) {
        DIZ_LOGE(ALGO_RECTIFY, "NULL Pointer pCaliData !");
        return -1;
    }
    if (tag == nullptr) {
        trackedFree(copy);
        DIZ_LOGE(ALGO_RECTIFY, "Get arc distortionsPrams data failed");
        return -22;
    }
    // A tag shorter than the configured length is copied as far as it goes; the rest stays zero.
    std::memcpy(copy, tag, std::min(count, static_cast<size_t>(length)));
    // Ownership passes to RectifyParam; the blob is freed by rectifyDestroyParam or by the next
    // call of this method.
    p.arcCalibration = copy;
    p.arcCalibrationLength = length;
    // Maps left from an earlier attempt are dropped, since the raw blob takes their place. The
    // crop and map size then describe one fixed full frame of 3264 by 2448, with the crop starting
    // at 0, 0.
    rectifymaps::freeMaps(p);
    p.crop = arcdc::ArcDCRect{0, 0, 3264, 2448};
    p.mapWidth = 3264;
    p.mapHeight = 2448;
    DIZ_LOGI(ALGO_RECTIFY, "RectifyPrepareParam X");
    return 0;
}

// Creates the ArcSoft engine, then gives it the calibration and lastly the crop. rectifyLoadLibArc
// must have succeeded before. If a step after ARC_DC_Init fails, the engine stays in hRectifySDK,
// so rectifyUnregister can still uninitialise it.
int DIZRectifyNode::rectifyInitArc(AlgoPreviewProcessData* frame, DizRectifyLibHandle* handle) {
    DIZTraceScope trace("rectifyInitArc");
    DIZ_LOGI(ALGO_RECTIFY, "rectifyInitArc E");
    if (frame == nullptr || handle == nullptr || handle->m_param == nullptr) {
        DIZ_LOGE(ALGO_RECTIFY, "NULL Pointer pLibHandle or m_param");
        return -1;
    }
    RectifyParam& p = *handle->m_param;
    p.hRectifySDK = nullptr;
    int ret = handle->ARC_DC_Init(&p.hRectifySDK, 5);
    if (ret != 0) {
        DIZ_LOGE(ALGO_RECTIFY, "ARC_DC_Init failed, ret %d", ret);
        return ret;
    }
    // Source 1 hands over the raw blob of rectifyPrepareArcsoftParam; otherwise the maps from
    // rectifyPrepareParam are set. The engine receives one or the other, not both.
    if (handle->calibrationSource == 1) {
        ret = handle->m_asSetCalib(p.hRectifySDK, p.arcCalibration, p.arcCalibrationLength);
        if (ret != 0) {
            DIZ_LOGI(ALGO_RECTIFY, "m_asSetCalib failed %d", ret);
            return -1;
        }
        DIZ_LOGI(ALGO_RECTIFY, "m_asSetCalib success %d", ret);
    } else {
        arcdc::ArcDCMapInfo map{p.mapWidth, p.mapHeight, p.mapX, p.mapY};
        ret = handle->ARC_DC_SET_MapInfo(p.hRectifySDK, &map);
        if (ret != 0) {
            DIZ_LOGE(ALGO_RECTIFY, "ARC_DC_SET_MapInfo failed %d", ret);
            return -1;
        }
    }
    ret = handle->ARC_DC_SET_CropSize(p.hRectifySDK, p.crop);
    if (ret != 0) {
        DIZ_LOGE(ALGO_RECTIFY, "ARC_DC_SET_CropSize failed %d", ret);
        return -1;
    }
    if (p.mapX != nullptr) DIZ_LOGD(ALGO_RECTIFY, "release mapInfo.mapX in initArc");
    if (p.mapY != nullptr) DIZ_LOGD(ALGO_RECTIFY, "release mapInfo.mapY in initArc");
    // Reached only after all setters have succeeded; on an earlier error return the maps stay in
    // RectifyParam until the next release, at the latest in rectifyDestroyParam.
    rectifymaps::freeMaps(p);
    DIZ_LOGI(ALGO_RECTIFY, "rectifyInitArc X");
    return 0;
}

// Creates the own library's engine with mMapMode and passes it the map size and pointers. A failed
// init returns the library's code, a failed map call -1, with the engine left in hRectifySDK for
// rectifyUnregister.
int DIZRectifyNode::rectifyInitTavro(AlgoPreviewProcessData* frame, DizRectifyLibHandle* handle) {
    DIZTraceScope trace("rectifyInitTavro");
    if (frame == nullptr || handle == nullptr || handle->m_param == nullptr || mDCLibHandle == nullptr) {
        DIZ_LOGE(ALGO_RECTIFY, "NULL Pointer pLibHandle or m_param");
        return -1;
    }
    RectifyParam& p = *handle->m_param;
    p.hRectifySDK = nullptr;
    int ret = mDCLibHandle->DC_APIInit(&p.hRectifySDK, mMapMode);
    if (ret != 0) {
        DIZ_LOGE(ALGO_RECTIFY, "DC_APIInit failed, ret %d", ret);
        return ret;
    }
    dcshot::DCMapSource map;  // width, height, mapX, mapY, 16 zero bytes
    map.width = p.mapWidth;
    map.height = p.mapHeight;
    map.mapX = p.mapX;
    map.mapY = p.mapY;
    ret = mDCLibHandle->DC_APISET_MapInfo(p.hRectifySDK, &map);
    if (ret != 0) {
        DIZ_LOGE(ALGO_RECTIFY, "DC_APISET_MapInfo failed %d", ret);
        return -1;
    }
    rectifymaps::freeMaps(p);
    return 0;
}

// Frees the maps, the ArcSoft blob and the struct itself, but does not touch hRectifySDK, so the
// caller has to uninitialise the engine first. The pointer comes in by value, which is why the
// caller nulls its own copy afterwards.
int DIZRectifyNode::rectifyDestroyParam(RectifyParam* param) {
    DIZ_LOGI(ALGO_RECTIFY, "rectifyDestroyParam E");
    if (param != nullptr) {
        rectifymaps::freeMaps(*param);
        trackedFree(param->arcCalibration);
        DIZMemTrace::Native::free(param, kRegisterFile, __LINE__);
    }
    DIZ_LOGI(ALGO_RECTIFY, "rectifyDestroyParam X");
    return 0;
}

int DIZRectifyNode::rectifyUnregister(AlgoPreviewProcessData* frame) {
    DIZ_LOGI(ALGO_RECTIFY, "rectifyUnregister E");
    // A null frame returns before anything is released, although the frame is not used further
    // down.
    if (frame == nullptr) return -1;
    trackedFree(mFaces.rects);
    DIZ_LOGI(ALGO_RECTIFY, "release ptr i32faceOrient");
    trackedFree(mFaces.i32faceOrient);
    mFaces.faceCount = 0;
    DIZ_LOGI(ALGO_RECTIFY, "release mDCLibHandle");
    // The Tavro block must run first: it uninitialises the engine with the library that made it
    // and nulls m_param. The block below then finds no param and skips the ArcSoft uninit; on the
    // Arc path mDCLibHandle is null and that block does the work.
    if (mDCLibHandle != nullptr) {
        if (mRectifyLibHandle != nullptr && mRectifyLibHandle->m_param != nullptr) {
            RectifyParam*& p = mRectifyLibHandle->m_param;
            if (p->hRectifySDK != nullptr && mDCLibHandle->DC_APIUninit != nullptr)
                mDCLibHandle->DC_APIUninit(&p->hRectifySDK);
            p->hRectifySDK = nullptr;
            rectifyDestroyParam(p);
            p = nullptr;
        }
        // Closed only after the uninit call, whose code lives in this library.
        if (mDCLibHandle->handle != nullptr) dizfs::dlclose(mDCLibHandle->handle);
        trackedFree(mDCLibHandle);
    }
    DIZ_LOGI(ALGO_RECTIFY, "release mRectifyLibHandle");
    if (mRectifyLibHandle != nullptr) {
        if (mRectifyLibHandle->m_param != nullptr) {
            RectifyParam*& p = mRectifyLibHandle->m_param;
            if (p->hRectifySDK != nullptr && mRectifyLibHandle->m_asUnit != nullptr)
                mRectifyLibHandle->m_asUnit(&p->hRectifySDK);
            p->hRectifySDK = nullptr;
            rectifyDestroyParam(p);
            p = nullptr;
        }
        // Either handle can be null here, on the Tavro path or after a load that failed and closed
        // it.
        if (mRectifyLibHandle->arcHandle != nullptr) dizfs::dlclose(mRectifyLibHandle->arcHandle);
        if (mRectifyLibHandle->ownHandle != nullptr) dizfs::dlclose(mRectifyLibHandle->ownHandle);
        trackedFree(mRectifyLibHandle);
    }
    DIZ_LOGI(ALGO_RECTIFY, "RectifyUnregister X");
    return 0;
}

}  // namespace android
