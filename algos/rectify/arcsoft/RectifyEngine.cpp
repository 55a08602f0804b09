// Engine layer of the ArcSoft rectify: binding, calibration paths, engine creation, release.
#include <cutils/properties.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "dizcommon/AlgoProcessData.h"
#include "glue/DIZGlueCommon.h"
#include "rectify/RectifyMaps.h"
#include "rectify/RectifyMeta.h"
#include "rectify/arcsoft/VimoRectify.h"

namespace android {

namespace {

constexpr const char* kArcPath = "/odm/lib64/libarcsoft_distortion_correction.so";
constexpr const char* kOwnPath = "/odm/lib64/lib_rectify.so";
constexpr int kOpenMode = RTLD_NODELETE | RTLD_LAZY;
// RTLD_NODELETE keeps a library mapped after dlclose, so closing a handle does not unload its
// code. The assert stops the build where the platform's flag values differ.
static_assert(kOpenMode == 0x1001, "the device's loader flags");

// Expands to two arguments, file and line, for the tracked allocator. It has to be a macro so that
// __LINE__ is that of the call.
#define RECTIFY_FILE dizBaseName(__FILE__), __LINE__

// dlerror returns null when no error is pending and clears the error it reports, so a failure can
// be read once. The empty string keeps null out of the %s arguments.
const char* loaderError() {
    const char* e = dlerror();
    return e != nullptr ? e : "";
}

// Looks up a symbol and stores its address in a function pointer. The bytes are copied because
// standard C++ does not guarantee a cast from void* to a function pointer. A failed lookup writes
// null into the slot.
template <typename F>
bool bindSymbol(void* dl, const char* name, F* slot) {
    void* sym = dizfs::dlsym(dl, name);
    std::memcpy(slot, &sym, sizeof(sym));
    return sym != nullptr;
}

// The static-metadata tag's bytes, with its size; null when absent.
const uint8_t* staticTag(AlgoProcessData* data, const char* name, size_t* bytes) {
    void* value = nullptr;
    *bytes = 0;
    if (data->staticMetadata == nullptr ||
        DIZMetadata::getMetadata(data->staticMetadata, data->vendorTagMap, name, &value, bytes) != 0)
        return nullptr;
    return static_cast<const uint8_t*>(value);
}

// A tracked copy of n bytes of data.
void* copyBlock(const void* data, size_t n) {
    // The caller owns the block and releases it with freeBlock. Null means the allocation failed.
    void* block = DIZMemTrace::Native::malloc(n, RECTIFY_FILE);
    if (block != nullptr) std::memcpy(block, data, n);
    return block;
}

void freeBlock(void*& p) {
    DIZMemTrace::Native::free(p, RECTIFY_FILE);
    p = nullptr;
}
template <typename T>
void freeTyped(T*& p) {
    DIZMemTrace::Native::free(p, RECTIFY_FILE);
    p = nullptr;
}

// What a previous preparation left (maps, ArcSoft copy, engine records): freed before another.
void clearPrepared(RectifyParam& p) {
    // hRectifySDK, cropMeta and secondRecord are not touched here; RectifyInitArc replaces them.
    // Crop and map size also keep their old values until the next preparation sets them.
    freeTyped(p.mapX);
    freeTyped(p.mapY);
    freeTyped(p.workMapX);
    freeTyped(p.workMapY);
    freeBlock(p.arcCalibration);
    p.arcCalibrationLength = 0;
    p.mapReady = 0;
}

// The stereo data of the dual-camera calibration packet: a 128-byte header ("ruvi" or "tavro"),
// the data length at byte 48. Returns -1 for a packet that fails the path, 0 otherwise (with or
// without stereo data).
int readStereo(AlgoProcessData* data, void** stereo, int32_t* length) {
    *stereo = nullptr;
    *length = 0;
    size_t bytes = 0;
    const uint8_t* packet = staticTag(data, "com.tavro.bokeh.dual.calibration", &bytes);
    // A missing packet is logged but is no failure: the calibration then runs with null stereo
    // data of length 0.
    if (packet == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "Read DualCam Calibration data error!");
        return 0;
    }
    const rectifymeta::DualPacket d = rectifymeta::readDualPacket(packet, bytes);
    if (d.status == rectifymeta::PacketStatus::NoHeader) {
        DIZ_LOGE(ALGO_RECTIFY, "Read PacketHeader error, could be old calibration bin!");
        return 0;
    }
    // A length of 0 stands both for a header that says 0 and for a packet too short to hold the
    // field.
    const uint32_t n = d.length;
    if (n < 1) {
        DIZ_LOGE(ALGO_BOKEH, "pCaliData is NULL !");
        return -1;
    }
    if (d.status != rectifymeta::PacketStatus::Ok) {
        DIZ_LOGE(ALGO_RECTIFY, "dual calibration packet of %zu bytes is shorter than its header and %u bytes", bytes, n);
        return -1;
    }
    *stereo = copyBlock(packet + rectifymeta::kPacketHeaderBytes, n);
    if (*stereo == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "pCaliData is NULL !");
        return -1;
    }
    *length = static_cast<int32_t>(n);
    DIZ_LOGI(ALGO_RECTIFY, "Rectify caliDataHeader caliDataLen is %d", *length);
    return 0;
}

// Writes all of mapX and then all of mapY as raw floats, without a header: 4000 x 3000 maps make
// 96,000,000 bytes. The size is not in the file, so a reader has to know it.
void writeMapDump(const RectifyParam& p) {
    std::string path = DIZDump::getDumpPath() + "rectify/DistortionMap.bin";
    if (path.size() > 255) path.resize(255);
    // An existing dump is kept, so the file shows the first maps written until someone deletes it.
    // O_EXCL below covers a file that appears between this check and the open.
    if (dizfs::access(path.c_str(), F_OK) == 0) return;
    const int fd = dizfs::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0660);
    FILE* fp = fd >= 0 ? fdopen(fd, "wb") : nullptr;
    if (fp == nullptr) {
        // When fdopen fails the descriptor is still ours to close; when it succeeds, fclose closes
        // it too.
        if (fd >= 0) ::close(fd);
        DIZ_LOGE(ALGO_RECTIFY, "open %s failed", path.c_str());
        return;
    }
    const size_t n = static_cast<size_t>(p.mapWidth) * static_cast<size_t>(p.mapHeight);
    fwrite(p.mapX, sizeof(float), n, fp);
    fwrite(p.mapY, sizeof(float), n, fp);
    fclose(fp);
}

}  // namespace

// Opens both libraries and binds their entry points, all or nothing as far as the handles go: on
// failure whatever was opened is closed and its handle set to null. Function slots bound before
// the failure keep their addresses, so the caller has to discard the record after a -1.
int RectifyLoadLib(DizRectifyLibHandle* lib) {
    if (lib == nullptr) {
        DIZ_LOGE(ALGO_RECTIFY, "RectifyLoadLib NULL pLibHandle");
        return -1;
    }
    lib->arcHandle = dizfs::dlopen(kArcPath, kOpenMode);
    if (lib->arcHandle == nullptr) {
        DIZ_LOGE(ALGO_RECTIFY, "RectifyLoadLib dlopen failed %s", loaderError());
        return -1;
    }
    void* dl = lib->arcHandle;
    const char* missing = nullptr;
// Relies on the locals lib, dl and missing. Once one lookup has failed the later ones are skipped,
// so missing names the first absent symbol and the loader's error text still belongs to it.
#define RECTIFY_BIND(member, symbol, shown) \
    if (missing == nullptr && !bindSymbol(dl, symbol, &lib->member)) missing = shown;
    RECTIFY_BIND(ARC_DC_GetVersion, "ARC_DC_GetVersion", "ARC_DC_GetVersion")
    RECTIFY_BIND(ARC_DC_Init, "ARC_DC_Init", "ARC_DC_Init")
    RECTIFY_BIND(ARC_DC_SET_MapInfo, "ARC_DC_SET_MapInfo", "ARC_DC_SET_MapInfo")
    RECTIFY_BIND(m_asSetCalib, "ARC_DC_SET_CaliData", "m_asSetCalib")
    RECTIFY_BIND(ARC_DC_SET_CropSize, "ARC_DC_SET_CropSize", "ARC_DC_SET_CropSize")
    RECTIFY_BIND(ARC_DC_Process, "ARC_DC_Process", "ARC_DC_Process")
    RECTIFY_BIND(ARC_DC_Reset, "ARC_DC_Reset", "ARC_DC_Reset")
    RECTIFY_BIND(m_asUnit, "ARC_DC_Uninit", "ARC_DC_Uninit")
    if (missing != nullptr) {
        // Logged before dlclose, which could replace the pending loader error.
        DIZ_LOGE(ALGO_RECTIFY, "RectifyLoadLib dlsym %s failed %s", missing, loaderError());
        dizfs::dlclose(lib->arcHandle);
        lib->arcHandle = nullptr;
        return -1;
    }
    lib->ownHandle = dizfs::dlopen(kOwnPath, kOpenMode);
    if (lib->ownHandle == nullptr) {
        DIZ_LOGE(ALGO_RECTIFY, "RectifyLoadLib dlopen %s failed, %s", kOwnPath, loaderError());
        // The record is released by the caller: nothing may stay open behind it.
        dizfs::dlclose(lib->arcHandle);
        lib->arcHandle = nullptr;
        return -1;
    }
    // The macro reads dl, so it must point at the second library before the next two lookups.
    // missing is still null here.
    dl = lib->ownHandle;
    RECTIFY_BIND(getWideSingleCalibrationData, "getWideSingleCalibrationData", "getWideSingleCalibrationData")
    RECTIFY_BIND(WideAngleDistortionProcessFast, "WideAngleDistortionProcessFast", "WideAngleDistortionProcessFast")
#undef RECTIFY_BIND
    if (missing != nullptr) {
        DIZ_LOGE(ALGO_RECTIFY, "RectifyLoadLib dlsym %s failed %s", missing, loaderError());
        dizfs::dlclose(lib->ownHandle);
        lib->ownHandle = nullptr;
        dizfs::dlclose(lib->arcHandle);
        lib->arcHandle = nullptr;
        return -1;
    }
    return 0;
}

// Builds the correction maps with the own library from the distortion calibration and, where
// present, the stereo data. The calibration call fills cal, and computeMaps uses both cal and the
// same input to make the maps in p. Source 0 tells RectifyInitArc to hand these maps to the
// engine. On failure no map is left in p, so the ArcSoft preparation can follow on the same
// record.
int RectifyPrepareParam(AlgoProcessData* data, DizRectifyLibHandle* lib, const RectifyConfig& config) {
    if (lib == nullptr || lib->m_param == nullptr || data == nullptr) {
        DIZ_LOGE(ALGO_RECTIFY, "NULL Pointer pLibHandle or m_param");
        return -1;
    }
    RectifyParam& p = *lib->m_param;
    clearPrepared(p);
    lib->calibrationSource = 0;
    size_t bytes = 0;
    const uint8_t* tag = staticTag(data, "com.tavro.distortion.calibration", &bytes);
    if (tag == nullptr) {
        DIZ_LOGE(ALGO_RECTIFY, "Read Distortion Calibration Data error!");
        return -1;
    }
    // The tag may be longer than caliDataLen but not shorter: with the initial 3441, a tag of 3440
    // bytes is refused, while one of 4000 has its first 3441 copied. A length below 1 skips this
    // check and fails at the null copy below.
    if (config.caliDataLen >= 1 && bytes < static_cast<size_t>(config.caliDataLen)) {
        DIZ_LOGE(ALGO_RECTIFY, "distortion calibration of %zu bytes is shorter than caliDataLen %d", bytes,
                 config.caliDataLen);
        return -1;
    }
    void* distortion = config.caliDataLen >= 1 ? copyBlock(tag, static_cast<size_t>(config.caliDataLen)) : nullptr;
    if (distortion == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "pCaliData is NULL !");
        return -1;
    }
    DIZ_LOGI(ALGO_RECTIFY, "Read Distortion Calibration Data OK!");
    void* stereo = nullptr;
    dcshot::WideCalibInput input;
    // When readStereo fails it leaves stereo null, so the distortion copy is the one block to
    // free.
    if (readStereo(data, &stereo, &input.stereoLength) != 0) {
        freeBlock(distortion);
        return -1;
    }
    input.stereoData = stereo;
    input.distortionData = distortion;
    input.distortionLength = config.caliDataLen;
    // Captures by reference, so the pointers are cleared as well. input keeps its own copies of
    // them and must not be used after this has run.
    auto freeCopies = [&]() {
        freeBlock(distortion);
        freeBlock(stereo);
    };
    dcshot::WideCalibResult cal;
    int ret = lib->getWideSingleCalibrationData(&input, &cal);
    if (ret != 0) {
        DIZ_LOGE(ALGO_RECTIFY, "Get calibration data failed, ret %d", ret);
        DIZ_LOGI(ALGO_RECTIFY, "free distortionCaliData");
        if (stereo != nullptr) DIZ_LOGI(ALGO_RECTIFY, "free stereoCaliData");
        freeCopies();
        return -1;
    }
    rectifymaps::logDistortionParam(cal);
    ret = rectifymaps::computeMaps(p, cal, input, lib->WideAngleDistortionProcessFast);
    // The copies have to outlive computeMaps, because the library's map function reads them
    // through input. They are freed here whatever its result.
    freeCopies();
    if (ret != 0) {
        clearPrepared(p);
        return -1;
    }
    DIZ_LOGI(ALGO_RECTIFY, "RectifyPrepareParam X");
    return 0;
}

// The second way to calibrate: the ArcSoft tag is copied as it is for the engine to interpret, and
// no maps are made. Source 1 makes RectifyInitArc pass that copy instead of maps.
int RectifyPrepareArcsoftParam(AlgoProcessData* data, DizRectifyLibHandle* lib, const RectifyConfig& config) {
    if (lib == nullptr || lib->m_param == nullptr || data == nullptr) {
        DIZ_LOGE(ALGO_RECTIFY, "NULL Pointer pLibHandle or m_param");
        return -1;
    }
    RectifyParam& p = *lib->m_param;
    clearPrepared(p);
    lib->calibrationSource = 1;
    DIZ_LOGI(ALGO_RECTIFY, "param->logicCameraId:%d", data->logicCameraId);
    const int32_t id = data->logicCameraId;
    // The front tag is used only when the id is the front one and neither of the other two. With
    // ids front 5, ultra-wide 2 and sat 7, camera 5 reads the front tag; if front and ultra-wide
    // were both 2, camera 2 would read the ordinary one.
    const bool front = id == config.frontUltraWideCameraId && id != config.ultraWideCameraId && id != config.satCameraId;
    const char* name = front ? "com.tavro.arc.front.distortion.calibration" : "com.tavro.arc.distortion.calibration";
    size_t bytes = 0;
    const uint8_t* tag = staticTag(data, name, &bytes);
    // Tested before the casts to size_t, which would turn a negative length into a huge one.
    if (config.caliDataLen < 1) {
        DIZ_LOGE(ALGO_RECTIFY, "pCaliData is NULL !");
        return -1;
    }
    if (tag == nullptr || bytes < static_cast<size_t>(config.caliDataLen)) {
        DIZ_LOGE(ALGO_RECTIFY, "Get arc distortionsPrams data failed");
        return -1;
    }
    // p owns this copy. Unlike the copies in RectifyPrepareParam it has to stay, since
    // RectifyInitArc passes it to the engine later; clearPrepared frees it.
    p.arcCalibration = copyBlock(tag, static_cast<size_t>(config.caliDataLen));
    if (p.arcCalibration == nullptr) {
        DIZ_LOGE(ALGO_RECTIFY, "pCaliData is NULL !");
        return -1;
    }
    p.arcCalibrationLength = config.caliDataLen;
    // No size is read from the ArcSoft tag, so crop and map size are fixed on this path.
    // RectifyInitArc gives the crop to the engine and puts the map size into cropMeta.
    p.crop = arcdc::ArcDCRect{0, 0, 3264, 2448};
    p.mapWidth = 3264;
    p.mapHeight = 2448;
    DIZ_LOGI(ALGO_RECTIFY, "RectifyPrepareArcsoftParam X");
    return 0;
}

// Creates the engine and configures it in order: calibration or maps, crop, metadata records, then
// release of the maps. One of the two preparations must have succeeded before. data is tested for
// null and not read otherwise. A failure after ARC_DC_Init leaves the instance in hRectifySDK,
// where the next call or VimoRectify::releaseAll ends it.
int RectifyInitArc(AlgoProcessData* data, DizRectifyLibHandle* lib) {
    if (data == nullptr || lib == nullptr || lib->m_param == nullptr) {
        DIZ_LOGE(ALGO_RECTIFY, "NULL Pointer pLibHandle or m_param");
        return -1;
    }
    RectifyParam& p = *lib->m_param;
    int debug = 0;
    char text[PROPERTY_VALUE_MAX] = {};
    // property_get returns the length of the value, so an unset property leaves debug at 0.
    if (g_PropEnableFlag && property_get("persist.camera.rectify.debug", text, "") > 0) debug = std::atoi(text);
    // An instance left by a failed initialisation is ended before another is made.
    if (p.hRectifySDK != nullptr) lib->m_asUnit(&p.hRectifySDK);
    p.hRectifySDK = nullptr;
    int ret = lib->ARC_DC_Init(&p.hRectifySDK, 4);
    if (ret != 0) {
        DIZ_LOGE(ALGO_RECTIFY, "ARC_DC_Init failed, ret %d", ret);
        return ret;
    }
    DIZ_LOGI(ALGO_RECTIFY, "mRectifyLibHandle->m_asUnit:%p, hRectifySDK: %p", reinterpret_cast<void*>(lib->m_asUnit),
             p.hRectifySDK);
    // The source set by the last preparation decides what is valid in p: the calibration copy for
    // 1, the maps for 0.
    if (lib->calibrationSource == 1) {
        ret = lib->m_asSetCalib(p.hRectifySDK, p.arcCalibration, p.arcCalibrationLength);
        if (ret != 0) {
            DIZ_LOGE(ALGO_RECTIFY, "m_asSetCalib failed %d", ret);
            return -1;
        }
        DIZ_LOGI(ALGO_RECTIFY, "m_asSetCalib success %d", ret);
    } else {
        arcdc::ArcDCMapInfo map{p.mapWidth, p.mapHeight, p.mapX, p.mapY};
        ret = lib->ARC_DC_SET_MapInfo(p.hRectifySDK, &map);
        if (ret != 0) {
            DIZ_LOGE(ALGO_RECTIFY, "ARC_DC_SET_MapInfo failed %d", ret);
            return -1;
        }
    }
    ret = lib->ARC_DC_SET_CropSize(p.hRectifySDK, p.crop);
    if (ret != 0) {
        DIZ_LOGE(ALGO_RECTIFY, "ARC_DC_SET_CropSize failed %d", ret);
        return -1;
    }
    // A retry after a failed initialisation can find records from the earlier attempt; they are
    // freed before new ones replace them.
    freeTyped(p.cropMeta);
    freeTyped(p.secondRecord);
    p.cropMeta = static_cast<int32_t*>(DIZMemTrace::Native::calloc(4, sizeof(int32_t), RECTIFY_FILE));
    p.secondRecord = static_cast<uint64_t*>(DIZMemTrace::Native::calloc(3, sizeof(uint64_t), RECTIFY_FILE));
    if (p.cropMeta == nullptr || p.secondRecord == nullptr) {
        DIZ_LOGE(ALGO_RECTIFY, "malloc metaInfo failed");
        return -1;
    }
    // calloc left the first two values at 0, so the record reads 0, 0, width, height.
    p.cropMeta[2] = p.mapWidth;
    p.cropMeta[3] = p.mapHeight;
    // Bit 0 of the debug property asks for the dump. It has to come before the maps are freed
    // below, and there is nothing to dump on the ArcSoft path, where both are null.
    if ((debug & 1) != 0 && p.mapX != nullptr && p.mapY != nullptr) writeMapDump(p);
    DIZ_LOGI(ALGO_RECTIFY, "release mapX: %p, mapY: %p", static_cast<void*>(p.mapX), static_cast<void*>(p.mapY));
    if (p.mapX != nullptr) DIZ_LOGD(ALGO_RECTIFY, "release mapInfo.mapX in initArc");
    if (p.mapY != nullptr) DIZ_LOGD(ALGO_RECTIFY, "release mapInfo.mapY in initArc");
    // From here p holds no maps, so anything that reads them belongs above. mapWidth and mapHeight
    // remain for the parameter dump.
    freeTyped(p.mapX);
    freeTyped(p.mapY);
    DIZ_LOGI(ALGO_RECTIFY, "RectifyInitArc X");
    return 0;
}

// Frees the record itself as well as its contents, so the caller must drop its pointer. The engine
// instance is not ended here: do that first, because its handle is lost with the record.
int RectifyDestroyParam(RectifyParam* param) {
    if (param == nullptr) return 0;
    DIZ_LOGI(ALGO_RECTIFY, "RectifyDestroyParam E");
    freeTyped(param->cropMeta);
    if (param->secondRecord != nullptr) {
        // Words 1 and 2 are taken as addresses of tracked blocks, word 0 is not. They have to go
        // before the array that holds them.
        for (int i = 1; i < 3; ++i) DIZMemTrace::Native::free(reinterpret_cast<void*>(param->secondRecord[i]), RECTIFY_FILE);
        freeTyped(param->secondRecord);
    }
    clearPrepared(*param);
    DIZMemTrace::Native::free(param, RECTIFY_FILE);
    DIZ_LOGI(ALGO_RECTIFY, "RectifyDestroyParam X");
    return 0;
}

}  // namespace android
