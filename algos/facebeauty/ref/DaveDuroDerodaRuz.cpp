// Reference-frame face beauty: the quick capture's preview-sized reference frame, held in GL
// textures, beautified by the 2D slender library with the reference parameter machinery.
#include <dlfcn.h>

#include <cutils/properties.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "DIZAlgoEntries.h"
#include "DIZCropUtils.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "DIZTimeCalculater.h"
#include "FaceBeautyMetaRef.h"
#include "FbRefEntrySteps.h"
#include "ParamAdjust/BeautyParamsParseRef.h"
#include "ParamAdjust/FaceBeautyParamRef.h"
#include "ParamAdjust/FaceInfoAnalyseRef.h"
#include "ParamAdjust/ParamStrategyRef.h"
#include "Utils/FbUtilsRef.h"
#include "dizcommon/DIZFaceRecords.h"
#include "dizcommon/DIZSaturate.h"
#include "facebeauty/v0/AiFaceBeauty/stages/ProcessDecrator.h"

using namespace fbref;

namespace {

using SlenderInitFn = void* (*)(void*);
using SlenderProcessFn = int (*)(void*, int, int*, void*);
using SlenderDestroyFn = int (*)(void*);

constexpr const char* kSlenderLibrary = "/odm/lib64/lib2DSlender.so";
// The same directory that faceBeautyRefRegister builds for the init record. Process hands out this
// constant instead, so the two must be changed together.
constexpr const char* kModelDir = "/odm/etc/camera/fb_model/";

// Module state: one instance per process, from register to unregister.
void* g_libHandle = nullptr;
// Made by g_init and given back only through g_destroy. It is null when the library is absent or
// its init failed, and process then skips the library call.
void* g_slenderHandle = nullptr;
// The three entry points are addresses inside the library and are valid only while g_libHandle is
// open.
SlenderInitFn g_init = nullptr;
SlenderProcessFn g_process = nullptr;
SlenderDestroyFn g_destroy = nullptr;
// Owns fbParam and factory. Non-null does not mean ready: a register that finds the feature
// disabled returns -3 and keeps the handle without either object.
FbRefModule* g_faceBeautyHandle = nullptr;
// Size of the reference frame, measured once at register. Process scales landmarks with it and
// passes it to the texture dumps without measuring again.
int32_t g_refWidth = 0;
int32_t g_refHeight = 0;

using facebeauty::trackedDelete;
using facebeauty::trackedNew;

// Gates register and process alike. A missing request, a missing parameter holder or an absent key
// (read as 1) makes both return 0 without doing anything; unregister does not ask.
bool quickJpegV2(android::AlgoProcessData* r) {
    return r != nullptr && r->pParamsHolder != nullptr && r->pParamsHolder->get<int>("quick_jpeg_version", 1) == 2;
}

// Stops at the first failure and leaves the later pointers null. If Slender2D_process is not
// found, g_init is set but g_process and g_destroy are null, and libraryLoaded reports false.
void loadLibrary() {
    android::AutoTimeCalculater timer("refFaceBeautyLoadlib");
    // RTLD_NOW resolves every undefined symbol at this point, so an unmet dependency fails the
    // load here and not in the middle of a frame.
    g_libHandle = dizfs::dlopen(kSlenderLibrary, RTLD_NOW | RTLD_GLOBAL);
    if (g_libHandle == nullptr) {
        // dlerror clears the message as it returns it and may give null, so it is called once and
        // its result is tested before it reaches the format.
        const char* why = dlerror();
        DIZ_LOGE(ALGO_FACEBEAUTY, "loadlibrary lib2DSlender failed reason = %s", why != nullptr ? why : "");
        return;
    }
    g_init = reinterpret_cast<SlenderInitFn>(dizfs::dlsym(g_libHandle, "Slender2D_init"));
    if (g_init == nullptr) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "loadlibrary: find Slender2D_init failed");
        return;
    }
    g_process = reinterpret_cast<SlenderProcessFn>(dizfs::dlsym(g_libHandle, "Slender2D_process"));
    if (g_process == nullptr) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "loadlibrary: find Slender2D_process failed");
        return;
    }
    // The lookup name must match the exported symbol letter for letter, so its spelling has to
    // stay as it is.
    g_destroy = reinterpret_cast<SlenderDestroyFn>(dizfs::dlsym(g_libHandle, "Slender2D_destory"));
    if (g_destroy == nullptr) DIZ_LOGE(ALGO_FACEBEAUTY, "loadlibrary: find Slender2D_destory failed");
}

// A library without its destroy entry is not used: each handle it made would outlive unregister.
bool libraryLoaded() { return g_libHandle != nullptr && g_init != nullptr && g_process != nullptr && g_destroy != nullptr; }

// The module handle, its objects, the slender handle and the library.
void releaseModule() {
    // The two objects go before the module, because their pointers are stored in it.
    if (g_faceBeautyHandle != nullptr) {
        trackedDelete(g_faceBeautyHandle->fbParam, __LINE__);
        trackedDelete(g_faceBeautyHandle->factory, __LINE__);
        trackedDelete(g_faceBeautyHandle, __LINE__);
    } else {
        DIZ_LOGE(ALGO_FACEBEAUTY, "faceBeautyHandle is null, return");
    }
    // The handle must be destroyed while the library is still open, since the code of g_destroy
    // lives in that library.
    if (g_slenderHandle != nullptr) {
        if (g_destroy != nullptr) g_destroy(g_slenderHandle);
        g_slenderHandle = nullptr;
    }
    if (g_libHandle != nullptr) {
        dizfs::dlclose(g_libHandle);
        g_libHandle = nullptr;
    }
    // After dlclose these addresses no longer lead to loaded code. Clearing them makes
    // libraryLoaded false until the next register.
    g_init = nullptr;
    g_process = nullptr;
    g_destroy = nullptr;
}

void readProperties(FbRefModule* m) {
    char value[PROPERTY_VALUE_MAX] = {};
    // property_get returns the length of the value, so an unset property with its empty default
    // gives 0 and ffdDump keeps its value. atoi turns text that is not a number into 0.
    if (property_get("tavro.camera.facebeautyref.ffddump", value, "") > 0) m->ffdDump = std::atoi(value);
    if (property_get("tavro.camera.facebeautyref.logLevel", value, "") > 0) {
        const int n = std::atoi(value);
        // Level 0 is ignored, which also covers text that is not a number. releaseModule does not
        // reset g_refLogLevel, so a level set once lasts for later registers, even if the property
        // is cleared.
        if (n != 0 && n != g_refLogLevel) g_refLogLevel = n;
    }
    FBREF_LOG(2, "ffddump set %d, g_logLevel set %d", m->ffdDump, g_refLogLevel);
}

// A vendor tag of at least size bytes of the request's frame metadata; null otherwise.
const void* frameTag(android::AlgoProcessData* r, const char* name, size_t size) {
    // The index comes with the request and is checked against the array bound before logicMeta is
    // read.
    if (r->vendorTagMap == nullptr || r->metaIndex < 0 || r->metaIndex >= android::AlgoProcessData::kMaxBuffers)
        return nullptr;
    camera_metadata* meta = r->logicMeta[r->metaIndex];
    if (meta == nullptr) return nullptr;
    void* data = nullptr;
    size_t count = 0, elementSize = 0;
    android::DIZMetadata::getMetadata(meta, *r->vendorTagMap, name, &data, &count, &elementSize);
    // The size is the element count times the element size: 100 elements of 4 bytes satisfy a
    // request for up to 400. A longer tag is accepted too, and the callers read only the part they
    // asked for.
    return data != nullptr && count * elementSize >= size ? data : nullptr;
}


// Uses new[] so that each object is constructed, and enters the block in the memory tracker by
// hand. The array must therefore go back through refDeleteArray and not through Native::free.
FaceInfoAnalyseRef* refNewArray(int n, int line) {
    auto* p = new (std::nothrow) FaceInfoAnalyseRef[static_cast<size_t>(n)];
    if (p != nullptr) DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(p, sizeof(FaceInfoAnalyseRef) * n, __FILE__, line));
    return p;
}

// Takes the pointer by reference and nulls it. The tracker entry is removed before the memory is
// freed, as the address may be handed out again right afterwards.
void refDeleteArray(FaceInfoAnalyseRef*& p, int, int line) {
    if (p == nullptr) return;
    DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(p, __FILE__, line));
    delete[] p;
    p = nullptr;
}

// "picture_title", else the host's current time (200 characters).
void imageName(android::DIZParamsHolder* params, char* out, size_t size) {
    const std::string title = params->getValue("picture_title");
    if (!title.empty()) {
        // The title is passed as an argument and not as the format, so a percent sign in it is
        // harmless. It is cut to fit: the 200-byte buffer in process holds 199 characters.
        std::snprintf(out, size, "%s", title.c_str());
        return;
    }
    char now[128] = {};
    android::getFormatTime(now, sizeof now);
    std::snprintf(out, size, "%s", now);
}

// "ref_<n>_ffd.txt": each face's points, then its gender, feature and id.
void dumpLandmarks(int64_t number, const FfdFace* faces, int faceNum, int pointCount, const PreviewFaceInfo& info) {
    char path[512];
    std::snprintf(path, sizeof path, "%sref_%lld_ffd.txt", kRefDumpDir, static_cast<long long>(number));
    FBREF_LOG(1, "FBDEBUG: ffddump >> %s", path);
    // Mode w+ empties an existing file, so a second dump with the same request number replaces the
    // first.
    FILE* f = dizfs::fopen(path, "w+");
    if (f == nullptr) {
        FBREF_LOG(1, "FBDEBUG: ffddump open txt fail errno = %d reason = %s", errno, std::strerror(errno));
        return;
    }
    for (int i = 0; i < faceNum; ++i) {
        for (int j = 0; j < pointCount; ++j) {
            // These are the points already scaled to the reference frame, with the flag turned
            // round from the tag's visibility. The gender printed below is also the converted one,
            // 100 where the tag had 1.
            const FfdPoint& p = faces[i].points[j];
            std::fprintf(f, "%d, %d, %d\n", p.x, p.y, p.flag);
        }
        std::fprintf(f, "gender %d, feature %d, faceid %d\n", info.gender[i], info.feature[i], info.faceId[i]);
    }
    std::fclose(f);
}

}  // namespace

namespace android {

// Builds the module in order: library, module record, frame size, settings, parameter objects,
// slender handle. It returns -3 when memory runs out or the feature is disabled. A library that is
// absent or fails to initialise is only logged and still gives 0; process then runs without
// calling it.
int faceBeautyRefRegister(AlgoProcessData* request) {
    if (!quickJpegV2(request)) return 0;
    DIZTraceScope traceScope("faceBeautyRefRegister");
    android::AutoTimeCalculater timer("faceBeautyRefRegister");
    DIZ_LOGI(ALGO_FACEBEAUTY, "faceBeautyRefRegister E");
    // A register without an unregister before it: the earlier state goes first.
    if (g_faceBeautyHandle != nullptr || g_libHandle != nullptr) releaseModule();
    loadLibrary();
    const bool front = request->cameraId == 1;
    char paramFile[256];
    std::snprintf(paramFile, sizeof paramFile, "%s%s", "/odm", "/etc/camera/fb_default");
    // A file without the keys leaves both 0; the ids are not given for that case.
    int versionId = 0, platformId = 0;
    getFbVersionIDRef(paramFile, &versionId, LOG_LEVEL_INFO);
    getFbPlatformRef(paramFile, &platformId, LOG_LEVEL_INFO);
    FBREF_LOG(2,
              "preview fbVersionIDFromJsonFile: %d, fbComputePlatformID:%d, fbParamFile: %sm_versionID: %d, "
              "m_isNewVersion: %d, front_camera_flag: %d, isVideoMode: %d, isStickerMode: %d",
              versionId, platformId, paramFile, versionId, versionId > 5 ? 1 : 0, front ? 1 : 0, 0, 0);
    g_faceBeautyHandle = trackedNew<FbRefModule>(__LINE__);
    if (g_faceBeautyHandle == nullptr) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "g_faceBeautyHandle is null, memory alloc failed, return");
        // The library goes with the failed register: nothing can use it without the module handle.
        // Its release logs the missing handle, as the unregister the host would call next does.
        releaseModule();
        return -3;
    }
    FbRefModule* m = g_faceBeautyHandle;
    // Has to come before readProperties and readSimulationFile, which fill in fields. The null
    // fbParam and factory also mark the module as half built until they are created.
    std::memset(m, 0, sizeof *m);
    face_beauty_meta_t meta{};
    getAlgoMetaData_Ref(&meta, request);
    const int64_t size = DIZCropUtils::getRefBufferSize(request, request->pRefBuffer);
    // Width is in the low 32 bits and height in the high ones: 1440x1080 arrives as 0x438000005A0.
    // The height is shifted as an unsigned value, so a set top bit is not copied downwards.
    g_refWidth = static_cast<int32_t>(size & 0xffffffff);
    g_refHeight = static_cast<int32_t>(static_cast<uint64_t>(size) >> 32);
    const int region = getCountryRegionRef(meta.version, meta.region, meta.locale);
    readProperties(m);
    bool trace = false;
    // The record was just zeroed and readProperties does not touch pfbEnable, so only this call
    // can switch the feature on. It must stay ahead of the check below.
    readSimulationFile(m, &trace);
    if (m->pfbEnable == 0) {
        FBREF_LOG(1, "pfb disable, return!");
        // The module handle and the library are kept here. Process sees pfbEnable 0 and returns,
        // and the next register or unregister frees them.
        return -3;
    }
    const configParam_t logConfig{kRefLogTag, g_refLogLevel, trace ? 1 : 0};
    m->fbParam = trackedNew<FaceBeautyParamRef>(__LINE__, &logConfig);
    if (m->fbParam == nullptr) DIZ_LOGE(ALGO_FACEBEAUTY, "new fbParam faild!!!");
    fbref::FaceBeautyConfigParam_t factoryConfig;
    std::memset(&factoryConfig, 0, sizeof factoryConfig);
    // Version 4 selects mode 10, version 9 selects mode 9 and any other version, including the 0
    // of a file without the key, selects 8.
    factoryConfig.paramAdjustMode = versionId == 4 ? 10 : versionId == 9 ? 9 : 8;
    factoryConfig.logTag = kRefLogTag;
    factoryConfig.logLevel = g_refLogLevel;
    factoryConfig.traceFlag = trace ? 1 : 0;
    m->factory = trackedNew<ParamAdjustFactoryRef>(__LINE__, &factoryConfig);
    if (m->factory == nullptr) DIZ_LOGE(ALGO_FACEBEAUTY, "new ParamAdjustFactory faild!!!");
    if (m->fbParam == nullptr || m->factory == nullptr) {
        // Nothing later works without both: everything goes.
        releaseModule();
        return -3;
    }
    FaceBeautyParamRef* holder = m->fbParam;
    // Points into the module record, so the holder must not outlive it; releaseModule deletes the
    // holder first.
    holder->fbCommand = &m->command;
    holder->countryRegion = region;
    holder->makeUpEnable = meta.makeUpValue > 0 ? 1 : 0;
    fileParseInfo_t info;
    std::memset(&info, 0, sizeof info);
    std::snprintf(info.fb_param_xml_path, sizeof info.fb_param_xml_path, "%s%s", "/odm", "/etc/camera/");
    // The precision limits how many characters are read as well as written, so a sensor name that
    // fills its field without a terminator is not overrun.
    std::snprintf(info.sensor_name, sizeof info.sensor_name, "%.*s", int(sizeof info.sensor_name) - 1, meta.sensorName);
    // Here front is 0 and back is 1, the reverse of the isFrontCamera fields that process fills
    // in.
    info.camera_type = front ? 0 : 1;
    info.stream_type = 0;
    info.region_type = region;
    info.capmode_type = refCapModeType(static_cast<int>(request->capMode));
    const int read = m->factory->getClassicAndOriginalModeParamFromFile(holder, &info);
    // A failed read does not stop the register. Process tests paramSet for null before it reads
    // fields from it.
    if (read != 0) DIZ_LOGE(ALGO_FACEBEAUTY, "read json failed! error = %d", read);
    FBREF_LOG(2, "region_type: %d, camera_type: %d, project_name: %s, sensor_name: %s, fb_param_dir: %s",
              info.region_type, info.camera_type, info.project_name, info.sensor_name, info.fb_param_xml_path);
    char modelDir[256], shaderDir[256];
    std::snprintf(modelDir, sizeof modelDir, "%s%s", "/odm", "/etc/camera/fb_model/");
    chooseShaderDir(shaderDir, sizeof shaderDir);
    // Filled by position, so the order of the values must follow the members of InitInputs.
    InitInputs in{g_refWidth, g_refHeight, versionId, platformId, region,
                  request->pParamsHolder->get<bool>("ultra_hdr_enable", false) ? 1 : 0, meta.makeUpType, front,
                  modelDir, shaderDir};
    SlenderInitRecord init;
    fillInitRecord(&init, holder->paramSet, in);
    FBREF_LOG(2,
              "pfb_init width: %d, height: %d, versionID: %d, region: %d, path: %s, shaderPath: %s, skinSoftenType: "
              "%d, skinwhitenType: %d, faceMorphType: %d, featureFlag: %d, netwidth: %d, netheight: %d, format: %d",
              init.width, init.height, init.versionId, init.countryRegion, modelDir, shaderDir, init.skinSoftenType,
              init.skinWhitenType, init.faceMorphType, init.featureFlag, init.netWidth, init.netHeight, init.format);
    if (libraryLoaded()) {
        g_slenderHandle = g_init(&init);
        if (g_slenderHandle == nullptr) FBREF_LOG(1, "Slender2D_init failed!!!");
    } else {
        FBREF_LOG(1, "load Slender2D failed while Slender2D_init!!!");
    }
    DIZ_LOGI(ALGO_FACEBEAUTY, "faceBeautyRefRegister X");
    return 0;
}

// Every path returns 0, also without a module, memory or library. The sign of success is in the
// request: its input and output textures have been swapped.
int faceBeautyRefProcess(AlgoProcessData* request) {
    if (!quickJpegV2(request)) return 0;
    DIZTraceScope traceScope("faceBeautyRefProcess");
    android::AutoTimeCalculater timer("faceBeautyRefProcess");
    DIZ_LOGI(ALGO_FACEBEAUTY, "E");
    DIZParamsHolder* params = request->pParamsHolder;
    // The landmark tags are in preview coordinates, so this size is the divisor of the scale
    // below. 1440x1080 is assumed when the host does not give one.
    const int previewWidth = params->get<int>("preview_width", 1440);
    const int previewHeight = params->get<int>("preview_height", 1080);
    FbRefModule* m = g_faceBeautyHandle;
    if (m == nullptr) {
        FBREF_LOG(1, "g_pFaceBeautyHandle is NULL!!!");
        return 0;
    }
    if (m->pfbEnable == 0) {
        FBREF_LOG(1, "pfb disable, return!");
        return 0;
    }
    if (m->fbParam == nullptr) {
        FBREF_LOG(1, "fbParam is NULL!!!");
        return 0;
    }
    if (m->factory == nullptr) {
        FBREF_LOG(1, "paramAdjustFactory is NULL!!!");
        return 0;
    }
    FaceBeautyParamRef* holder = m->fbParam;
    // Zeroed as a whole, so a field that is not set below reaches the factory as 0.
    fbref::FaceBeautyConfigParam_t config;
    std::memset(&config, 0, sizeof config);
    FaceValues values;
    std::memset(&values, 0, sizeof values);
    face_beauty_meta_t meta{};
    getAlgoMetaData_Ref(&meta, request);
    const bool front = request->cameraId == 1;

    PreviewFaceInfo info;
    std::memset(&info, 0, sizeof info);
    int faceNum = 0;
    if (const void* tag = frameTag(request, "com.tavro.fb.face.info", sizeof info)) {
        // Works on a copy, because the loop below rewrites the genders and the request's metadata
        // must not change.
        std::memcpy(&info, tag, sizeof info);
        // A negative count of the tag counts as no face: the library is never handed a negative count.
        faceNum = std::clamp(info.faceCount, 0, kRefMaxFaces);
        // The smaller count wins, and a negative preview count is ignored: 3 faces in the tag with
        // a preview count of 2 give 2, with -1 they stay 3.
        if (meta.previewFaceNum >= 0) faceNum = std::min(faceNum, meta.previewFaceNum);
        DIZ_LOGI(ALGO_FACEBEAUTY, "get fb.face.info pointCount = %d", info.pointCount);
    } else {
        DIZ_LOGE(ALGO_FACEBEAUTY, "get fb face info fail!!!");
        // info stays zeroed on this path. Each counted face then gets points at 0, 0 with flag 1,
        // unless the dense landmarks below are present.
        faceNum = std::clamp(meta.previewFaceNum, 0, kRefMaxFaces);
    }
    const PreviewDenseLandmarks* dense = nullptr;
    int pointCount = kInfoPoints;
    // The dense tag is looked up only when a make-up type is set; otherwise the points of the face
    // info tag are used.
    const void* denseTag = meta.makeUpType != 0 ? frameTag(request, "com.tavro.preview.ffd", sizeof *dense) : nullptr;
    if (denseTag != nullptr) {
        int32_t count = 0;
        std::memcpy(&count, static_cast<const uint8_t*>(denseTag) + offsetof(PreviewDenseLandmarks, pointCount),
                    sizeof count);
        DIZ_LOGI(ALGO_FACEBEAUTY, "get preview ffd pointCount = %d", count);
        // Any other count is refused: dense stays null and pointCount stays kInfoPoints. The two
        // must change together, since the loop below picks its source by dense and its length by
        // pointCount.
        if (count == kDensePoints) {
            pointCount = kDensePoints;
            dense = static_cast<const PreviewDenseLandmarks*>(denseTag);
        }
    } else {
        DIZ_LOGI(ALGO_FACEBEAUTY, "get preview ffd fail");
    }
    DIZ_LOGI(ALGO_FACEBEAUTY, "previewFaceNum: %d, faceNum: %d, pointCount: %d", meta.previewFaceNum, faceNum,
             pointCount);

    // Sized for the maximum and not for faceNum, so it is valid with no face as well. Every exit
    // after this allocation has to free it.
    auto* faces = static_cast<FfdFace*>(
        DIZMemTrace::Native::malloc(sizeof(FfdFace) * kRefMaxFaces, dizBaseName(__FILE__), __LINE__));
    if (faces == nullptr) {
        FBREF_LOG(1, "malloc p_faces_array faild!!!");
        return 0;
    }
    std::memset(faces, 0, sizeof(FfdFace) * kRefMaxFaces);
    // Sized for the dense case. Faces are packed by the actual pointCount, so face 1 starts at
    // index 3 * pointCount and no gap is left when fewer points are in use.
    int32_t landmarks[kRefMaxFaces * kDensePoints * 3] = {};
    // Each axis has its own scale. A reference frame 720 wide over a preview 1440 wide gives 0.5,
    // so x 300 becomes 150.
    const float sx = static_cast<float>(g_refWidth) / static_cast<float>(previewWidth);
    const float sy = static_cast<float>(g_refHeight) / static_cast<float>(previewHeight);
    for (int i = 0; i < faceNum; ++i) {
        for (int j = 0; j < pointCount; ++j) {
            const int x = dense ? dense->faces[i].x[j] : info.faces[i].x[j];
            const int y = dense ? dense->faces[i].y[j] : info.faces[i].y[j];
            const int vis = dense ? dense->faces[i].visibility[j] : info.faces[i].visibility[j];
            FfdPoint& p = faces[i].points[j];
            p.x = dizcommon::saturatedInt32(sx * static_cast<float>(x));
            p.y = dizcommon::saturatedInt32(sy * static_cast<float>(y));
            // The meaning is reversed: visibility 0 in the tag becomes flag 1, and any other value
            // becomes 0.
            p.flag = vis == 0 ? 1 : 0;
            int32_t* l = landmarks + 3 * (i * pointCount + j);
            l[0] = p.x;
            l[1] = p.y;
            l[2] = p.flag;
        }
        // A tag value of 1 becomes 100 before the score is taken; other values stay. The change is
        // made in info itself, so the dump and the factory see it too.
        if (info.gender[i] == 1) info.gender[i] = 100;
        const int score = refGenderScore(info.gender[i], info.feature[i]);
        values.genderScore[i] = score;
        // The limit is strict: a score of 50 gives 0 and 51 gives 1.
        values.genderFlag[i] = score > 50 ? 1 : 0;
        values.faceId[i] = info.faceId[i];
        FBREF_LOG(2, "gender[%d]: %d, feature[%d]: %d \n", i, info.gender[i], i, info.feature[i]);
    }
    // Copied only after the loop, so that the factory receives the converted genders.
    std::memcpy(config.faceInfo, &info, sizeof info);
    FBREF_LOG(2,
              "faceNum: %d, point_count: %d, gender: [%d, %d, %d, %d], ffd[0]: (%d, %d, %d), faceid[%d, %d, %d, %d]\n",
              faceNum, pointCount, values.genderScore[0], values.genderScore[1], values.genderScore[2],
              values.genderScore[3], landmarks[0], landmarks[1], landmarks[2], values.faceId[0], values.faceId[1],
              values.faceId[2], values.faceId[3]);
    // Exactly 1 turns the dump on; other values of the property do nothing here.
    if (m->ffdDump == 1) dumpLandmarks(request->refRequestNumber, faces, faceNum, pointCount, info);

    config.iso = info.iso;
    // The tag carries the ratio in thousandths: 1250 becomes 1.25.
    config.faceLumaRatio = static_cast<float>(info.faceLumaRatio) / 1000.0f;
    std::memcpy(config.faceLuma, info.faceLuma, sizeof config.faceLuma);
    config.colorTemperature = info.colorTemperature;
    std::memcpy(config.lipHSV, info.lipHSV, sizeof config.lipHSV);
    FBREF_LOG(3, "iso: %d, faceLuma[0]: %d, faceLumaRatio: %.2f, colorTemperature: %d, lip_HSV[0]: [%d, %d, %d]\n",
              config.iso, config.faceLuma[0], static_cast<double>(config.faceLumaRatio), config.colorTemperature,
              config.lipHSV[0][0], config.lipHSV[0][1], config.lipHSV[0][2]);
    // These fields are refreshed for every request, as the user's settings can change between
    // frames. The country region is not: it stays as register found it.
    holder->faceBeautyEnable = meta.faceBeautyEnable;
    holder->makeUpType = meta.makeUpType;
    holder->makeUpEnable = meta.makeUpValue > 0 ? 1 : 0;
    holder->isFrontCamera = front ? 1 : 0;

    const configParam_t logConfig{kRefLogTag, g_refLogLevel, 0};
    // At least one object is made, because the factory calls below take the array even when there
    // is no face.
    const int objects = std::max(faceNum, 1);
    FaceInfoAnalyseRef* analyses = refNewArray(objects, __LINE__);
    if (analyses == nullptr) {
        FBREF_LOG(1, "malloc p_faces_array faild!!!");
        // refNewArray gave nothing to release, so the landmark array is the only block to free on
        // this exit.
        DIZMemTrace::Native::free(faces, dizBaseName(__FILE__), __LINE__);
        return 0;
    }
    for (int i = 0; i < objects; ++i) {
        FaceInfoAnalyseRef& a = analyses[i];
        a.setLogTraceInfo(&logConfig);
        a.setFaceNum(std::min(faceNum, kRefMaxFaces));
        a.setIso(info.iso);
        // Without a face the single object gets its log settings, count, ISO and region but no
        // analysis, since there are no landmarks to pass on.
        if (faceNum < 1) {
            a.setCountryRegion(static_cast<CountryRegion_t>(holder->countryRegion));
            break;
        }
        int attributes[kFaceAttrSlots];
        // Only the gender slot gets a value; the others go to the analysis as -1.
        std::fill(std::begin(attributes), std::end(attributes), -1);
        attributes[kAttrGender] = values.genderScore[i];
        // The angles must be stored before a.process, which receives them as part of the face.
        faces[i].yaw = static_cast<float>(info.yaw[i]);
        faces[i].pitch = static_cast<float>(info.pitch[i]);
        faces[i].roll = static_cast<float>(info.roll[i]);
        a.process(&faces[i], attributes, g_refWidth, g_refHeight, static_cast<CountryRegion_t>(holder->countryRegion),
                  kStreamPreview, pointCount);
    }

    fbref::AppFaceBeautyParam_t app;
    std::memset(&app, 0, sizeof app);
    app.customParams = meta.customParams;
    app.customParamNum = 8;
    // Pointer and count switch together: with the portrait parameters off, the factory gets null
    // and 0.
    app.portraitParams = meta.portraitParaEnable ? meta.portraitParams : nullptr;
    app.portraitParamNum = meta.portraitParaEnable ? 5 : 0;
    app.makeUpValue = meta.makeUpValue;
    app.makeUpType = meta.makeUpType;
    app.supportMakeUp = meta.supportMakeUp;
    app.narrowFace = meta.narrowFace;
    app.fullTemple = meta.fullTemple;
    app.squeezeZygoma = meta.squeezeZygoma;
    app.dragHairline = meta.dragHairline;
    app.stretchFace = meta.stretchFace;
    app.skinWhiten = meta.skinWhiten;
    DIZ_LOGI(ALGO_FACEBEAUTY,
             "facebeauty input app process get additional paramsstretchFace %d narrowFace %d dragHairline %d "
             "fullTemple %d squeezeZygoma %d",
             app.stretchFace, app.narrowFace, app.dragHairline, app.fullTemple, app.squeezeZygoma);
    const fbref::FaceBeautyParamSet_t* set = holder->paramSet;
    config.isFrontCamera = front ? 1 : 0;
    // Fixed at 8, whereas the factory itself was created with a mode that depends on the version.
    config.paramAdjustMode = 8;
    config.logTag = kRefLogTag;
    config.logLevel = g_refLogLevel;
    config.traceFlag = 0;
    config.versionId = set ? set->versionId : 0;
    config.videoAllFeatureFlag = set ? set->video_allfeature_flag : 0;
    // Without a parameter set the field keeps the 0 from the memset above.
    if (set) config.whitenTypeFlag = set->whitenType_flag;
    config.countryRegion = holder->countryRegion;
    config.makeUpType = meta.makeUpType;
    config.makeUpEnable = meta.makeUpValue > 0 ? 1 : 0;
    config.faceBeautyType = meta.faceBeautyType;
    // Both calls must be done before setFaceParameters and the process record, which take the
    // resulting values from holder.
    m->factory->updateOriginParam(holder, &app, analyses, &config);
    m->factory->adjustParameters(holder, analyses, &config);
    FBREF_LOG(4, "adjust fb param finish");

    char name[200] = {};
    char path[512];
    const int32_t textureIn = request->refTextureIn;
    if (m->command.fbdump >= 1) {
        // The name is made once and used again for the output dump, so the two images of a request
        // share it even when it comes from the clock.
        imageName(params, name, sizeof name);
        std::snprintf(path, sizeof path, "%s%s_%lld_%dx%d_ref_in.bmp", kRefDumpDir, name,
                      static_cast<long long>(request->refRequestNumber), g_refWidth, g_refHeight);
        saveTexture(static_cast<uint32_t>(textureIn), g_refWidth, g_refHeight, path);
    }
    // Returns the deblemish level and receives values by pointer. It must run before the library
    // call, because the record holds only addresses inside values.
    const float aiDeblemishLevel = setFaceParameters(&values, holder, set, analyses, faceNum);

    SlenderProcessRecord record;
    std::memset(&record, 0, sizeof record);
    record.countryRegion = holder->countryRegion;
    // On the back camera the library is told there is no face unless the parameter set allows all
    // features there: 2 faces with that flag at 0 are passed as 0.
    record.faceNum = front || (set && set->supportBackCameraAllfeatureFlag != 0) ? faceNum : 0;
    // This and the other addresses of values, like that of landmarks, point into this function's
    // stack frame and are valid only until it returns.
    record.genderFlag = values.genderFlag;
    record.zeros = values.zeros;
    record.modelDir = kModelDir;
    record.landmarks = landmarks;
    record.beautyParam = &values.beautyParam[0][0];
    // The first face decides the lookup table for the whole frame; without face parameters it is
    // 0.
    record.skinLutType = holder->faceParams ? holder->faceParams[0].skinLutType : 0;
    record.contourOptiFlag = set && set->contourOptiFlag != 0 ? 1 : 0;
    record.aiMakeUpType = holder->makeUpType;
    record.regionRatio = &values.regionRatio[0][0];
    record.faceId = values.faceId;
    record.aiDeblemishLevel = aiDeblemishLevel;
    record.age = values.age;
    record.isFrontal = values.isFrontal;
    record.faceShapeParam = values.faceShapeParam;
    record.isQuickJpeg = 1;
    // The network size is used only when the set enables it. Otherwise both sides are 0, whatever
    // the set contains.
    const fbref::ModelData_t net = set ? set->aiDeblemishRatio_flag : fbref::ModelData_t{0, 0, 0, 0};
    record.netWidth = net.enable ? net.netwidth : 0;
    record.netHeight = net.enable ? net.netheight : 0;
    // Carried as a 64-bit integer, since a 32-bit one would cut an address short; 0 when the host
    // gives none.
    record.hlgGammaTable = params->get<int64_t>("refHdrTransformHLGGamma", 0);
    record.srgbGammaTable = params->get<int64_t>("refHdrTransformSRGBGamma", 0);
    FBREF_LOG(4, "faceid[%d, %d, %d, %d]", values.faceId[0], values.faceId[1], values.faceId[2], values.faceId[3]);
    // The library gets the address of this copy, so a value it writes there does not reach the
    // request.
    int32_t textureOut = request->refTextureOut;
    FBREF_LOG(2,
              "process textureIn: %d, textureOut: %p--%d, ffd_points: %p, faceNum: %d, gender: %p, beauty_param: %p, "
              "video_flag: %d, sticker_flag: %d, skinLutType: %d, contourOptiFlag: %d, AIMakeUpType: %d, "
              "aiDeblemishLevel: %f, aiDeblemishNetWidth: %d, aiDeblemishNetHeight: %d, isQuickJpeg: %d, "
              "hlgGammaTable: %p, srgbGammaTable: %p",
              textureIn, static_cast<void*>(&textureOut), textureOut, static_cast<void*>(record.landmarks),
              record.faceNum, static_cast<void*>(record.genderFlag), static_cast<void*>(record.beautyParam),
              record.videoFlag, record.stickerFlag, record.skinLutType, record.contourOptiFlag, record.aiMakeUpType,
              static_cast<double>(record.aiDeblemishLevel), record.netWidth, record.netHeight, record.isQuickJpeg,
              reinterpret_cast<void*>(record.hlgGammaTable), reinterpret_cast<void*>(record.srgbGammaTable));
    // Stays 0 when the library is not called, which the test below treats as a failure.
    int result = 0;
    if (libraryLoaded() && g_slenderHandle != nullptr)
        result = g_process(g_slenderHandle, textureIn, &textureOut, &record);
    if (m->command.fbdump >= 1) {
        std::snprintf(path, sizeof path, "%s%s_%lld_%dx%d_ref_out.bmp", kRefDumpDir, name,
                      static_cast<long long>(request->refRequestNumber), g_refWidth, g_refHeight);
        // Written whatever the result was, so after a failure it shows what the output texture
        // held at that moment.
        saveTexture(static_cast<uint32_t>(request->refTextureOut), g_refWidth, g_refHeight, path);
    }
    // The library reports success with 1, not 0. The swap puts the beautified texture under
    // refTextureIn and must follow the dump above, which still reads refTextureOut. After any
    // other result the request keeps its original frame as input.
    if (result == 1) {
        std::swap(request->refTextureIn, request->refTextureOut);
    } else {
        DIZ_LOGE(ALGO_FACEBEAUTY, "Slender2D_process faild!!! ret = %d", result);
    }
    // Released only now, since both the factory calls and setFaceParameters read the analyses.
    refDeleteArray(analyses, objects, __LINE__);
    DIZMemTrace::Native::free(faces, dizBaseName(__FILE__), __LINE__);
    DIZ_LOGI(ALGO_FACEBEAUTY, "X");
    return 0;
}

// Does not look at the request, so the module is freed whatever version the request names. Without
// an earlier register it only logs the missing handle.
int faceBeautyRefUnregister(AlgoProcessData*) {
    DIZ_LOGI(ALGO_FACEBEAUTY, "E");
    releaseModule();
    DIZ_LOGI(ALGO_FACEBEAUTY, "X");
    return 0;
}

}  // namespace android
