// The scene detection node's libraries: which generation, loading and binding, the first-frame
// initialisation and the release of each generation.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "APSASDNode.h"
#include "APSASDTexts.h"
#include "DIZAlgoBase_V2.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZNodeUtils.h"
#include "DIZTimeCalculater.h"

namespace android {

namespace {

constexpr const char* kFile = "APSASDLibs.cpp";
// All absolute: a relative "odm/lib64/..." would be looked up from the working directory.
constexpr const char* kVdLib = "/odm/lib64/libVDPostureDetection.so";
constexpr const char* kHdrLib = "/odm/lib64/libHDRDetection.so";
constexpr const char* kMotionLib = "/odm/lib64/libTAVROMotionDetection.so";
constexpr const char* kAisdLib = "/odm/lib64/libaisd.so";
constexpr const char* kAisdFullFovLib = "/odm/lib64/libaisd_fullfov.so";
constexpr const char* kPerceptionLib = "/odm/lib64/libai_perception_scene_detect.so";
constexpr const char* kGroupLib = "/odm/lib64/libTZAlgoCamGroupClassifier.so";
using asdtext::kVersionTextMax;

const char* loaderError() {
    const char* e = dlerror();
    return e != nullptr ? e : "";
}

template <typename F>
bool bindSymbol(void* lib, const char* name, F& out) {
    out = reinterpret_cast<F>(dlsym(lib, name));
    return out != nullptr;
}

// Binds required entry points in order; the first one missing stops the binding. Each found
// entry is logged under the library's log word, when given ("vdlib", "TAVROlib").
struct EntryBinder {
    void* lib;
    const char* word;
    const char* missing = nullptr;

    template <typename F>
    void operator()(const char* name, F& fn) {
        if (missing != nullptr) return;
        if (!bindSymbol(lib, name, fn)) {
            missing = name;
        } else if (word != nullptr) {
            DIZ_LOGD(ALGO_ASD, "ASD init load %s find %s successed !", word, name);
        }
    }
};

// The libraries' code of a host buffer format; -1 for an unknown format.
int formatCode(int32_t format) {
    switch (format) {
        case 17: return 10;
        case 35: return 11;
        case 54:
        case 0x7FA30C0A: return 17;
        default: return -1;
    }
}

bool exists(const char* path) { return dizfs::access(path, F_OK) == 0; }

}  // namespace

int APSASDNode::getASDLibInfo() {
    if (m_pASDLibInfo == nullptr) return 0;
    ASDLibInfo& t = *m_pASDLibInfo;
    t.init_mask = 0;
    t.curr_scene = t.last_scene = t.motion_cnt = t.not_motion_cnt = 0;
    std::memset(t.sceneValueHistory, 0, sizeof(t.sceneValueHistory));
    if (m_pASDConfig != nullptr) {
        t.width = m_pASDConfig->width;
        t.height = m_pASDConfig->height;
        t.stride = m_pASDConfig->stride;
        t.scanline = m_pASDConfig->scanline;
        t.vendorMask = m_pASDConfig->vendorMask;
    }
    t.vd_format = 1;
    t.tableWord = 2049;
    t.under_exposure_factor = 1.0f;
    t.over_exposure_factor = 1.0f;
    t.vd_hdr_threshold = 20;
    t.vd_hdr_threshold_face = 110;
    DIZ_LOGD(ALGO_ASD, "get asd lib info init_mask: %d, curr_scene: %d, last_scene: %d, motion_cnt: %d, not_motion_cnt: %d",
             t.init_mask, t.curr_scene, t.last_scene, t.motion_cnt, t.not_motion_cnt);
    DIZ_LOGD(ALGO_ASD,
             "get vd_format: %d, under_exposure_factor: %f, over_exposure_factor: %f, vd_hdr_threshold: %d, "
             "vd_hdr_threshold_face: %d",
             t.vd_format, t.under_exposure_factor, t.over_exposure_factor, t.vd_hdr_threshold, t.vd_hdr_threshold_face);
    return 0;
}

bool APSASDNode::openVdLib(int mode) {
    dlerror();
    m_pVdASDdl = dizfs::dlopen(kVdLib, mode);
    if (m_pVdASDdl == nullptr) {
        DIZ_LOGE(ALGO_ASD, "ASD init load vdlib failed because of dlopen error!");
        return false;
    }
    DIZ_LOGD(ALGO_ASD, "ASD init open vdlib successed !");
    return true;
}

bool APSASDNode::vdBindFailed(const char* missing) {
    if (missing == nullptr) return false;
    DIZ_LOGE(ALGO_ASD, "ASD init load vdlib failed because load library find %s failed", missing);
    dizfs::dlclose(m_pVdASDdl);
    m_pVdASDdl = nullptr;
    m_pASDLibInfo->vdHandle = nullptr;
    return true;
}

int APSASDNode::loadVDlib() {
    if (!openVdLib(RTLD_LAZY)) return -1;
    ASDLibInfo& t = *m_pASDLibInfo;
    EntryBinder need{m_pVdASDdl, "vdlib"};
    need("VDPostureDetectionAPI_initialize", t.VDPostureDetectionAPI_initialize);
    need("VDPostureDetectionAPI_initialize_hdrdetector", t.VDPostureDetectionAPI_initialize_hdrdetector);
    need("VDPostureDetectionAPI_release", t.VDPostureDetectionAPI_release);
    need("VDPostureDetectionAPI_getPosture", t.VDPostureDetectionAPI_getPosture);
    need("VDPostureDetectionAPI_getPostureAndHDRScore", t.VDPostureDetectionAPI_getPostureAndHDRScore);
    need("VDPostureDetectionAPI_getHDRScore", t.VDPostureDetectionAPI_getHDRScore);
    if (vdBindFailed(need.missing)) return -1;
    if (!bindSymbol(m_pVdASDdl, "VDPostureDetectionAPI_setHDRAnalysisFrameSkip",
                    t.VDPostureDetectionAPI_setHDRAnalysisFrameSkip)) {
        DIZ_LOGW(ALGO_ASD, "can't find method %s in library %s", "VDPostureDetectionAPI_setHDRAnalysisFrameSkip",
                 kVdLib);
    }
    t.vdHandle = m_pVdASDdl;
    DIZ_LOGI(ALGO_ASD,
             "vdlib m_pVdASDdl: %p , dlVD_PostureDetectInit_FuncPtr: %p, dlVD_PostureHdrDetectInit_FuncPtr: %p, "
             "dlVD_DetectRelease_FuncPtr: %p, dlVD_PostureDetectGet_FuncPtr: %p, dlVD_PostureHdrDetectGet_FuncPtr: %p, "
             "dlVD_HdrDetectGet_FuncPtr: %p",
             m_pVdASDdl, reinterpret_cast<void*>(t.VDPostureDetectionAPI_initialize),
             reinterpret_cast<void*>(t.VDPostureDetectionAPI_initialize_hdrdetector),
             reinterpret_cast<void*>(t.VDPostureDetectionAPI_release),
             reinterpret_cast<void*>(t.VDPostureDetectionAPI_getPosture),
             reinterpret_cast<void*>(t.VDPostureDetectionAPI_getPostureAndHDRScore),
             reinterpret_cast<void*>(t.VDPostureDetectionAPI_getHDRScore));
    return 0;
}

int APSASDNode::loadVDlib_v2() {
    if (!openVdLib(RTLD_NODELETE)) return -1;
    ASDLibInfo& t = *m_pASDLibInfo;
    EntryBinder need{m_pVdASDdl, "vdlib"};
    need("VDPostureDetectionGetDefaultInitParameters", t.VDPostureDetectionGetDefaultInitParameters);
    need("VDPostureDetectionGetDefaultProcessParameters", t.VDPostureDetectionGetDefaultProcessParameters);
    need("VDPostureDetectionInitialize", t.VDPostureDetectionInitialize);
    need("VDPostureDetectionAddFrame", t.VDPostureDetectionAddFrame);
    need("VDPostureDetectionProcess", t.VDPostureDetectionProcess);
    need("VDPostureDetectionRelease", t.VDPostureDetectionRelease);
    if (vdBindFailed(need.missing)) return -1;
    t.vdHandle = m_pVdASDdl;
    DIZ_LOGI(ALGO_ASD,
             "vdlib m_pVdASDdl: %p , dlVD_PostureDetectGetDefaultInitParam_FuncPtr: %p, "
             "dlVD_PostureDetectGetDefaultProcessParam_FuncPtr: %p, dlVD_PostureDetectInit_FuncPtr: %p, "
             "dlVD_PostureDetectAddFrame_FuncPtr: %p, dlVD_PostureDetectProcess_FuncPtr: %p, "
             "dlVD_PostureDetectRelease_FuncPtr: %p",
             m_pVdASDdl, reinterpret_cast<void*>(t.VDPostureDetectionGetDefaultInitParameters),
             reinterpret_cast<void*>(t.VDPostureDetectionGetDefaultProcessParameters),
             reinterpret_cast<void*>(t.VDPostureDetectionInitialize),
             reinterpret_cast<void*>(t.VDPostureDetectionAddFrame), reinterpret_cast<void*>(t.VDPostureDetectionProcess),
             reinterpret_cast<void*>(t.VDPostureDetectionRelease));
    return 0;
}

int APSASDNode::loadTavrolib() {
    dlerror();
    m_pTavroHdrdl = dizfs::dlopen(kHdrLib, RTLD_NODELETE);
    if (m_pTavroHdrdl == nullptr) {
        DIZ_LOGE(ALGO_ASD, "ASD init load TAVROlib failed because of dlopen error!");
        return -1;
    }
    DIZ_LOGD(ALGO_ASD, "ASD init open TAVROlib successed !");
    ASDLibInfo& t = *m_pASDLibInfo;
    EntryBinder hdr{m_pTavroHdrdl, "TAVROlib"};
    hdr("HDRDetection_Initialize", t.HDRDetection_Initialize);
    hdr("HDRDetection_Process", t.HDRDetection_Process);
    hdr("HDRDetection_AddFrame", t.HDRDetection_AddFrame);
    hdr("HDRDetection_Release", t.HDRDetection_Release);
    hdr("HDRDetection_GetVersion", t.HDRDetection_GetVersion);
    if (hdr.missing != nullptr) {
        DIZ_LOGE(ALGO_ASD, "ASD init load TAVROlib failed because load library find %s failed", hdr.missing);
        dizfs::dlclose(m_pTavroHdrdl);
        m_pTavroHdrdl = nullptr;
        t.hdrHandle = nullptr;
        return -1;
    }
    t.hdrHandle = m_pTavroHdrdl;
    DIZ_LOGI(ALGO_ASD,
             "tavrolib m_pTavroHdrdl: %p, tavro_asd_dll.dl_HDRDetectInit_FuncPtr: %p,tavro_asd_dll.dl_HDRDetectProcess_"
             "FuncPtr: %p, asd_dll.dl_HDRDetectAddFrame_FuncPtr: %p, tavro_asd_dll.dl_HDRDetectRelease_FuncPtr: %p",
             m_pTavroHdrdl, reinterpret_cast<void*>(t.HDRDetection_Initialize),
             reinterpret_cast<void*>(t.HDRDetection_Process), reinterpret_cast<void*>(t.HDRDetection_AddFrame),
             reinterpret_cast<void*>(t.HDRDetection_Release));
    const char* version = t.HDRDetection_GetVersion();
    DIZ_LOGI(ALGO_ASD, "hdr detection version: %.*s", kVersionTextMax, version != nullptr ? version : "");
    if (m_asdLibGeneration != 3) return 0;

    m_pTAVROMOTIONdl = dizfs::dlopen(kMotionLib, RTLD_NODELETE);
    if (m_pTAVROMOTIONdl == nullptr) {
        DIZ_LOGE(ALGO_ASD, "ASD init load m_pTAVROMOTIONdl failed because of dlopen error!");
        return -1;
    }
    DIZ_LOGD(ALGO_ASD, "ASD init open m_pTAVROMOTIONdl successed !");
    EntryBinder motion{m_pTAVROMOTIONdl, "TAVROlib"};
    motion("MotionDetection_GetDefaultInitParameters", t.MotionDetection_GetDefaultInitParameters);
    motion("MotionDetection_Initialize", t.MotionDetection_Initialize);
    motion("MotionDetection_GetDefaultProcessParameters", t.MotionDetection_GetDefaultProcessParameters);
    motion("MotionDetection_Process", t.MotionDetection_Process);
    motion("MotionDetection_AddFrame", t.MotionDetection_AddFrame);
    motion("MotionDetection_Release", t.MotionDetection_Release);
    if (motion.missing != nullptr) {
        DIZ_LOGE(ALGO_ASD, "ASD init load library find %s failed", motion.missing);
        dizfs::dlclose(m_pTAVROMOTIONdl);
        m_pTAVROMOTIONdl = nullptr;
        t.motionHandle = nullptr;
        return -1;
    }
    t.motionHandle = m_pTAVROMOTIONdl;
    return 0;
}

int APSASDNode::loadAISDlib(asd_dll_export_t& table, bool isSubView) {
    if (table.handle != nullptr) return 0;
    dlerror();
    void* lib = dizfs::dlopen(isSubView ? kAisdFullFovLib : kAisdLib, RTLD_NOW);
    if (lib == nullptr) {
        DIZ_LOGE(ALGO_ASD, "ASD init load ASDlib failed because of dlopen error = %s!", loaderError());
        return -1;
    }
    asd_dll_export_t t{};
    t.handle = lib;
    EntryBinder need{lib, nullptr};
    need("AISceneInit", t.AISceneInit);
    need("AISceneGetVersion", t.AISceneGetVersion);
    need("AISceneExecute", t.AISceneExecute);
    need("AISceneUnInit", t.AISceneUnInit);
    if (need.missing != nullptr) {
        DIZ_LOGE(ALGO_ASD, "ASD init load ASDlib failed because load library find %s failed", need.missing);
        dizfs::dlclose(lib);
        table = asd_dll_export_t{};
        return -1;
    }
    const char* version = t.AISceneGetVersion();
    if (!bindSymbol(lib, "AISceneSetFramNum", t.AISceneSetFramNum)) {
        DIZ_LOGE(ALGO_ASD, "ASD set skip frame num not support, please check asd version(%.*s)!", kVersionTextMax,
                 version != nullptr ? version : "");
    }
    if (!bindSymbol(lib, "AISceneExecSegCls", t.AISceneExecSegCls)) {
        DIZ_LOGE(ALGO_ASD, "ASD init load ASDlib failed because load library find %s failed", "AISceneExecSegCls");
    }
    if (!bindSymbol(lib, "AISceneExecSegClsV2", t.AISceneExecSegClsV2)) {
        DIZ_LOGE(ALGO_ASD, "ASD init load ASDlib failed because load library find %s failed", "AISceneExecSegClsV2");
    }
    DIZ_LOGE(ALGO_ASD, "the address of AIScene_Execute is: %p, AIScene_ExecSegCls is: %p, isSubView: %d",
             reinterpret_cast<void*>(t.AISceneExecute), reinterpret_cast<void*>(t.AISceneExecSegCls), isSubView);
    table = t;
    return 0;
}

int APSASDNode::loadAIPerceptionLib(ai_perception::AIPerceptionMethods& methods) {
    if (m_aiPerceptionHandle != nullptr) return 0;
    dlerror();
    m_aiPerceptionHandle = dizfs::dlopen(kPerceptionLib, RTLD_NOW);
    if (m_aiPerceptionHandle == nullptr) {
        DIZ_LOGE(ALGO_ASD, "load  aiPerceptionLib failed because of dlopen error = %s!", loaderError());
        return -1;
    }
    ai_perception::AIPerceptionMethods m{};
    EntryBinder need{m_aiPerceptionHandle, nullptr};
    need("AIPerceptionSceneDetectShowLog", m.AIPerceptionSceneDetectShowLog);
    need("AIPerceptionSceneDetectGetVersion", m.AIPerceptionSceneDetectGetVersion);
    need("AIPerceptionSceneDetectInit", m.AIPerceptionSceneDetectInit);
    need("AIPerceptionSceneDetectExecute", m.AIPerceptionSceneDetectExecute);
    need("AIPerceptionSceneDetectDeInit", m.AIPerceptionSceneDetectDeInit);
    if (need.missing != nullptr) {
        DIZ_LOGE(ALGO_ASD, "aiPerceptionLib load function %s failed", need.missing);
        dizfs::dlclose(m_aiPerceptionHandle);
        m_aiPerceptionHandle = nullptr;
        return -1;
    }
    methods = m;
    return 0;
}

int APSASDNode::doTavroASDInit() {
    if ((m_asdLibGeneration != 2 && m_asdLibGeneration != 3) || m_pASDConfig == nullptr || m_pASDLibInfo == nullptr ||
        (m_pASDConfig->vendorMask & 1) == 0 || (m_pASDLibInfo->init_mask & 1) != 0)
        return 0;
    ASDLibInfo& t = *m_pASDLibInfo;
    const ASDFileStatics s = asdFileStatics();
    int rc = 0;
    if (m_asdLibGeneration == 3) {
        if (m_isDisableHdrAndMotion) return 0;
        DIZ_LOGD(ALGO_ASD, "asd init width=%d, height=%d, stride=%d, scanline=%d, padW=%d, padH=%d", t.width, t.height,
                 t.stride, t.scanline, t.stride - t.width, t.scanline - t.height);
    } else {
        DIZ_LOGD(ALGO_ASD, "ASD_TYPE_VD_MOTION stride %d, scanline %d", t.stride, t.scanline);
    }
    m_hdrInitParam = LibParamBlock{};
    m_hdrInitParam.words[asdword::kHdrInitWord0] = 1;
    m_hdrInitParam.words[asdword::kHdrInitGeneration] = m_asdLibGeneration == 2 ? 1 : 0;
    m_hdrInitParam.words[asdword::kHdrInitInterval] = int32_t(s.hdrInterval);
    m_detectorsNeedRelease = true;
    const bool hdrReady = t.HDRDetection_Initialize(&m_hdrInitParam, &m_hdrHandle) == 0;
    if (!hdrReady) {
        DIZ_LOGE(ALGO_ASD, "asd init HDRDetectInit failed");
        rc = -1;
    } else {
        DIZ_LOGD(ALGO_ASD, "asd init HDRDetectInit successed");
    }
    if (m_asdLibGeneration == 3 && t.MotionDetection_Initialize != nullptr) {
        t.MotionDetection_GetDefaultInitParameters(&m_motionInitParam);
        m_motionInitParam.words[asdword::kMotionInitInterval] = int32_t(s.motionInterval);
        const int code = formatCode(m_pASDConfig->format);
        if (code < 0) {
            DIZ_LOGE(ALGO_ASD, "asd init format is not NV12/NV21/P010, please check");
        } else {
            m_motionInitParam.words[asdword::kMotionInitFormat] = code;
        }
        m_motionReady = t.MotionDetection_Initialize(&m_motionInitParam, &m_motionHandle) == 0;
        if (!m_motionReady) {
            DIZ_LOGE(ALGO_ASD, "asd init  failed");
            rc = -1;
        } else {
            DIZ_LOGD(ALGO_ASD, "asd init  successed");
            t.MotionDetection_GetDefaultProcessParameters(&m_motionProcessParam, m_motionHandle);
        }
    }
    // Bit 0 only for a detector that initialised: a failed one was released above and must not run.
    if (hdrReady) t.init_mask |= 1;
    return rc;
}

int APSASDNode::doASDInit(AlgoPreviewProcessData* frame) {
    DIZ_LOGI(ALGO_ASD, "E");
    AutoTimeCalculater timing("APSASDNode::doASDInit", 20, 0);
    DIZTraceScope trace("APSASDNode::doASDInit");
    if (frame == nullptr) {
        DIZ_LOGE(ALGO_ASD, "input param is NULL");
        return -22;
    }
    m_printAIresult = nodeDebugProperty("vendor.diz.asd.printInfo") > 0;
    m_dumpParams = nodeDebugProperty("vendor.diz.asd.dumpParams") > 0;
    m_isDisableHdrAndMotion = nodeDebugProperty("vendor.diz.asd.isDisableHdrAndMotion") > 0;
    m_isDisableMotion = nodeDebugProperty("vendor.diz.asd.isDisableMotion") > 0;
    AutoMemCalculator memory("asdNode");
    parseJsonParams(frame);
    int result = 0;

    if (m_groupDetectionEnable && !m_groupLoadFailed && m_groupDetectionHandle == nullptr) {
        m_groupDetectionHandle = new (std::nothrow) DIZAlgoBase_V2();
        if (m_groupDetectionHandle == nullptr) {
            DIZ_LOGE(ALGO_ASD, "DIZAlgoBase_V2 handle failed");
            return -1;
        }
        DIZMemTrace::nativeMemAdd(
            DIZMemTrace::mapInsert(m_groupDetectionHandle, sizeof(DIZAlgoBase_V2), kFile, __LINE__));
        if (m_groupDetectionHandle->loadAlgoAPI(kGroupLib, "groupClassifier") != 0) {
            DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(m_groupDetectionHandle, kFile, __LINE__));
            delete m_groupDetectionHandle;
            m_groupDetectionHandle = nullptr;
            DIZ_LOGE(ALGO_ASD, "m_groupDetectionHandle dlopen libTZAlgoCamGroupClassifier.so failed %s", loaderError());
            // Tried once per stream; the rest of the initialisation goes on without it.
            m_groupLoadFailed = true;
            result = -1;
        } else {
            DIZ_LOGI(ALGO_ASD, "do Load Lib sucessfully!");
            m_groupDetectionHandle->initAlgo(nullptr, 1);
            GroupParamBlock block{};
            block.skipFrames = m_skipFrameCntOutside;
            m_groupDetectionHandle->setParameters(&block);
        }
    }
    if (m_groupDetectionEnable && frame->streamKind == 1) {
        m_isASDInited = true;
        return result;
    }

    getASDConfig(frame);
    m_statics = asdFileStatics();
    m_isVDNewLib = int32_t(m_statics.isVDNewLib);
    if (exists(kHdrLib) && exists(kMotionLib)) {
        m_asdLibGeneration = 3;
    } else if (exists(kHdrLib)) {
        m_asdLibGeneration = 2;
    } else {
        m_asdLibGeneration = m_isVDNewLib != 0 ? 1 : 0;
    }
    if (m_pASDLibInfo != nullptr) {
        DIZ_LOGI(ALGO_ASD, "need to clear the exsited asdlib info");
        clearLibTable(m_asdLibGeneration);
    }
    void* block = DIZMemTrace::Native::malloc(sizeof(ASDLibInfo), kFile, __LINE__);
    if (block != nullptr) {
        std::memset(block, 0, sizeof(ASDLibInfo));
        m_pASDLibInfo = new (block) ASDLibInfo();
        DIZ_LOGD(ALGO_ASD, "ASD create asdlibptr successed!");
        getASDLibInfo();  // the defaults go to the table the libraries use
        m_pASDLibInfo->aisd = m_aisdLib;
    } else {
        DIZ_LOGE(ALGO_ASD, "ASD create asdlibptr failed!");
    }

    int load = -1;
    if (frame->streamKind != 9 && m_pASDLibInfo != nullptr) {
        switch (m_asdLibGeneration) {
            case 0: load = loadVDlib(); break;
            case 1: load = loadVDlib_v2(); break;
            default: load = loadTavrolib(); break;
        }
    }
    if (m_pASDLibInfo != nullptr) {
        DIZ_LOGI(ALGO_ASD, "get asd lib info init_mask: %d, vd_format: %d, curr_scene: %d", m_pASDLibInfo->init_mask,
                 m_pASDLibInfo->vd_format, m_pASDLibInfo->curr_scene);
    } else {
        DIZ_LOGE(ALGO_ASD, "get asd failed!");
    }
    if (load != 0) {
        DIZ_LOGE(ALGO_ASD, "ASD init load vdlib failed!");
        result = -1;
    } else if (m_asdLibGeneration >= 2) {
        if (doTavroASDInit() != 0) result = -1;
    } else if (m_pASDConfig != nullptr && m_pASDLibInfo != nullptr && (m_pASDConfig->vendorMask & 1) != 0 &&
               (m_pASDLibInfo->init_mask & 1) == 0) {
        // As for the own libraries: a posture detector whose initialisation failed is not run,
        // but released with the table.
        ASDLibInfo& t = *m_pASDLibInfo;
        if (m_asdLibGeneration == 1 && !m_isDisableHdrAndMotion) {
            DIZ_LOGD(ALGO_ASD, "asd init width=%d, height=%d, stride=%d, scanline=%d, padW=%d, padH=%d", t.width,
                     t.height, t.stride, t.scanline, t.stride - t.width, t.scanline - t.height);
            t.VDPostureDetectionGetDefaultInitParameters(m_pASDConfig->width, m_pASDConfig->height, &m_vdInitParam);
            m_vdInitParam.words[asdword::kVdInitHdrInterval] = int32_t(m_statics.hdrInterval);
            m_vdInitParam.words[asdword::kVdInitMotionInterval] = int32_t(m_statics.motionInterval);
            const int code = formatCode(m_pASDConfig->format);
            if (code < 0) {
                DIZ_LOGE(ALGO_ASD, "asd init format is not NV12/NV21/P010, please check");
            } else {
                m_vdInitParam.words[asdword::kVdInitFormat] = code;
            }
            m_detectorsNeedRelease = true;
            if (t.VDPostureDetectionInitialize(&m_vdInitParam, &m_vdHandle) != 0) {
                DIZ_LOGE(ALGO_ASD, "asd init dlVD_PostureDetectInit failed");
                result = -1;
            } else {
                DIZ_LOGD(ALGO_ASD, "asd init dlVD_PostureDetectInit successed");
                t.VDPostureDetectionGetDefaultProcessParameters(&m_vdProcessParam, m_vdHandle);
                t.init_mask |= 1;
            }
        } else if (m_asdLibGeneration == 0) {
            DIZ_LOGD(ALGO_ASD, "ASD_TYPE_VD_MOTION stride %d, scanline %d", t.stride, t.scanline);
            m_detectorsNeedRelease = true;
            if (t.VDPostureDetectionAPI_initialize_hdrdetector(m_pASDConfig->stride, m_pASDConfig->scanline) != 0) {
                DIZ_LOGE(ALGO_ASD, "asd init dlVD_PostureHdrDetectInit failed");
                result = -1;
            } else {
                DIZ_LOGD(ALGO_ASD, "asd init dlVD_PostureHdrDetectInit successed");
                if (t.VDPostureDetectionAPI_setHDRAnalysisFrameSkip != nullptr) {
                    t.VDPostureDetectionAPI_setHDRAnalysisFrameSkip(0);
                    DIZ_LOGI(ALGO_ASD, "set hdr analysis frame skip 0");
                }
                t.init_mask |= 1;
            }
        }
    }

    if (m_pASDLibInfo != nullptr) {
        const int th1 = nodeDebugProperty("vendor.camera.asd.vd_th1");
        const int th2 = nodeDebugProperty("vendor.camera.asd.vd_th2");
        if (th1 >= 1) m_pASDLibInfo->vd_hdr_threshold = th1;
        if (th2 >= 1) m_pASDLibInfo->vd_hdr_threshold_face = th2;
        m_isVdThresholdFromProp = th2 >= 1;
    }

    // A failed AI scene load, or (without the AI scene step) a failed earlier step, skips the
    // perception library.
    bool skipPerception = result != 0;
    if (m_pASDConfig != nullptr && m_pASDLibInfo != nullptr && (m_pASDConfig->vendorMask & 16) != 0 &&
        (m_pASDLibInfo->init_mask & 16) == 0) {
        int loaded = 0;
        {
            DIZTraceScope loadTrace("APSASDNode::loadasdlib");
            loaded = loadAISDlib(m_aisdLib, false);
        }
        skipPerception = loaded != 0;
        if (loaded != 0) {
            DIZ_LOGE(ALGO_ASD, "ASD init load ASDlib failed!");
            result = -1;
        } else {
            const int netMask = nodeDebugProperty("persist.camera.tavro_asd.net_mask");
            if (!m_aisdInited && m_aisdLib.AISceneInit != nullptr) {
                int status = 0;
                {
                    DIZTraceScope initTrace("APSASDNode::inittavrolib");
                    m_aisdLib.AISceneInit(netMask);
                }
                m_aisdInited = true;
                if (m_aisdLib.AISceneSetFramNum != nullptr) status = m_aisdLib.AISceneSetFramNum(m_skipFrameCnt);
                DIZ_LOGD(ALGO_ASD, "NetType : %d", netMask);
                DIZ_LOGI(ALGO_ASD, "AISCENE INIT , Skip Frame count:%d ret:%d", m_skipFrameCnt, status & 1);
            }
            m_pASDLibInfo->aisd = m_aisdLib;
            m_pASDLibInfo->init_mask |= 16;
            const char* text = m_aisdLib.AISceneGetVersion();
            const int number = asdtext::versionNumber(text);
            aiSceneVersion = number > 2 ? 2 : (number == 2 ? 1 : 0);
            // The version line gives the library's whole text; the cut at the first "_" only reads the number.
            DIZ_LOGI(ALGO_ASD, "AI_SCENE_VERSION: %.*s, aiSceneVersion: %d", kVersionTextMax, text != nullptr ? text : "",
                     aiSceneVersion);
        }
    }
    if (!skipPerception) {
        if (loadAIPerceptionLib(m_aiPerceptionMethods) != 0) {
            result = -1;
        } else {
            if (!m_isAIPerceptionInited) {
                const char* model = getPlatform() == 1 ? "/odm/etc/camera/asd/ai_perception_scene_detect.bin"
                                                       : "/odm/etc/camera/asd/ai_perception_scene_detect.dla";
                m_aiPerceptionMethods.AIPerceptionSceneDetectShowLog(
                    nodeDebugProperty("persist.ai.perception.log.level", 5));
                m_isAIPerceptionInited = m_aiPerceptionMethods.AIPerceptionSceneDetectInit(model, "/odm/lib64", 0);
                const char* version = m_aiPerceptionMethods.AIPerceptionSceneDetectGetVersion();
                DIZ_LOGI(ALGO_ASD, "AI_PERCEPTION_VERSION: %.*s, init resule: %d", kVersionTextMax,
                         version != nullptr ? version : "", m_isAIPerceptionInited);
            }
            result = 0;
        }
    }
    m_isASDInited = true;
    if (m_pASDLibInfo != nullptr) DIZ_LOGI(ALGO_ASD, "initialized mask: %d", m_pASDLibInfo->init_mask);
    return result;
}

int APSASDNode::clearLibTable(int generation) {
    switch (generation) {
        case 2:
        case 3: return clearASDTavroLibInfo(nullptr);
        case 1: return clearASDLibInfo_v2(nullptr);
        default: return clearASDLibInfo(nullptr);
    }
}

namespace {

// The table is gone with its detectors; the AI scene library stays with the node.
void freeTable(ASDLibInfo*& table) {
    table->init_mask &= ~16;
    table->~ASDLibInfo();
    DIZMemTrace::Native::free(table, "APSASDLibs.cpp", __LINE__);
    table = nullptr;
    DIZ_LOGI(ALGO_ASD, "the exsited asdlib info cleared");
}

}  // namespace

int APSASDNode::clearASDLibInfo(AlgoPreviewProcessData*) {
    if (m_pASDLibInfo == nullptr) return 0;
    ASDLibInfo& t = *m_pASDLibInfo;
    if (m_detectorsNeedRelease && t.VDPostureDetectionAPI_release != nullptr) {
        if (t.VDPostureDetectionAPI_release() != 0) DIZ_LOGD(ALGO_ASD, "dlVD_DetectRelease failed");
    }
    m_detectorsNeedRelease = false;
    unLoadVDlib();
    t.init_mask &= ~1;
    freeTable(m_pASDLibInfo);
    return 0;
}

int APSASDNode::clearASDLibInfo_v2(AlgoPreviewProcessData*) {
    if (m_pASDLibInfo == nullptr) return 0;
    ASDLibInfo& t = *m_pASDLibInfo;
    if (m_detectorsNeedRelease && m_vdHandle != nullptr && t.VDPostureDetectionRelease != nullptr) {
        if (t.VDPostureDetectionRelease(&m_vdHandle) != 0) DIZ_LOGD(ALGO_ASD, "dlVD_PostureDetectRelease failed");
    }
    m_vdHandle = nullptr;
    m_detectorsNeedRelease = false;
    unLoadVDlib();
    t.init_mask &= ~1;
    freeTable(m_pASDLibInfo);
    return 0;
}

int APSASDNode::clearASDTavroLibInfo(AlgoPreviewProcessData*) {
    if (m_pASDLibInfo == nullptr) return 0;
    ASDLibInfo& t = *m_pASDLibInfo;
    if (m_hdrHandle != nullptr && t.HDRDetection_Release != nullptr) {
        if (t.HDRDetection_Release(m_hdrHandle) != 0) DIZ_LOGD(ALGO_ASD, "dl_HDRDetectRelease_FuncPtr failed");
    }
    if (m_motionHandle != nullptr && t.MotionDetection_Release != nullptr) {
        if (t.MotionDetection_Release(m_motionHandle) != 0) DIZ_LOGD(ALGO_ASD, "dl_MotionDetectRelease_FuncPtr failed");
    }
    m_hdrHandle = nullptr;
    m_motionHandle = nullptr;
    m_motionReady = false;
    m_detectorsNeedRelease = false;
    unLoadTavrolib();
    t.init_mask &= ~1;
    freeTable(m_pASDLibInfo);
    return 0;
}

int APSASDNode::unLoadVDlib() {
    if (m_pVdASDdl != nullptr) {
        dizfs::dlclose(m_pVdASDdl);
        m_pVdASDdl = nullptr;
    }
    if (m_pASDLibInfo != nullptr) m_pASDLibInfo->vdHandle = nullptr;
    return 0;
}

int APSASDNode::unLoadTavrolib() {
    if (m_pTavroHdrdl != nullptr) {
        dizfs::dlclose(m_pTavroHdrdl);
        m_pTavroHdrdl = nullptr;
    }
    if (m_pTAVROMOTIONdl != nullptr) {
        dizfs::dlclose(m_pTAVROMOTIONdl);
        m_pTAVROMOTIONdl = nullptr;
    }
    if (m_pASDLibInfo != nullptr) {
        m_pASDLibInfo->hdrHandle = nullptr;
        m_pASDLibInfo->motionHandle = nullptr;
    }
    return 0;
}

int APSASDNode::unLoadAISDlib(asd_dll_export_t& table) {
    if (table.handle != nullptr) dizfs::dlclose(table.handle);
    table = asd_dll_export_t{};
    return 0;
}

}  // namespace android
