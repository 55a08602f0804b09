// Face restore, first generation: one library object for the process, thresholds from the
// configuration file or debug properties, and a flat input record of up to ten capture faces.
#include <cutils/properties.h>
#include <json.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "DIZAlgoBase_V2.h"
#include "DIZBufferAccess.h"
#include "DIZCropUtils.h"
#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "dizcommon/DIZFaceRecords.h"
#include "facerestore/VimoFaceRestoreInterface.h"
#include "glue/DIZGlueCommon.h"
#include "facerestore/v1/FaceRestoreV1Config.h"
#include "facerestore/v1/FaceRestoreV1Debug.h"
#include "facerestore/v2/VimoFaceRestoreV2.h"

namespace android {
namespace facerestorev1 {

namespace {

// Runs face restore on the first input frame through one library object held in gTzFaceRestore.
// faceRestoreRegisterV1 creates, loads and initialises that object and refreshes the ISO
// thresholds, simulation level and resource estimate. faceRestoreProcessV1 needs the object; it
// locks the frame, lets restoreLocked build the input record, run the library and do the debug
// output, then unlocks. faceRestoreUnregisterV1 tears the object down. The entry points share
// these globals without locking, so the caller must keep them from overlapping.
constexpr const char* kLibraryPath = "/odm/lib64/libTZAlgoCamFaceRestore.so";
constexpr const char* kEstimateKey = "com.tavro.diz.params.facerestore";
constexpr uint64_t kLockUsage = 51;

// Owned here; null means not registered. Only register sets it and only releaseLibrary clears it.
DIZAlgoBase_V2* gTzFaceRestore = nullptr;
// Reported as they stand until a register finds both figures in the JSON metadata.
int32_t gEstimateTime = 100;
int32_t gRunTimeMemSize = 500;
// Lives across registers: when the configuration file does not parse, the previous thresholds stay
// in force.
IsoThresholds gIsoThresholds = kDefaultIsoThresholds;
// Starts below 2, the level from which restoreLocked looks for a simulation image.
int32_t gFbSimulationLevel = 1;

// A debug property's integer, 0 unless the host's property switch is on.
int debugValue(const char* name, int unset = 0) {
    char value[PROPERTY_VALUE_MAX] = {};
    // Tested before unset is considered, so with the switch off even a caller's fallback is
    // ignored and the answer is 0.
    if (!g_PropEnableFlag) return 0;
    // An unset property takes the empty default and has length 0, which selects unset.
    if (property_get(name, value, "") <= 0) return unset;
    return std::atoi(value);
}

// Lets an entry point report success without doing anything. The callers ask before they check
// their argument, so even null data gives 0 in this mode.
bool emptyNode(const char* line) {
    if (debugValue("persist.camera.facerestore.emptynode") == 0) return false;
    DIZ_LOGI(ALGO_FACERESTORE, "%s", line);
    return true;
}

void blurThresholds(sFaceBlurDefThreshold& t) {
    if (debugValue("persist.camera.facerestore.setblurthbyprop") != 0) {
        DIZ_LOGI(ALGO_FACERESTORE, "Set blurth by prop!");
        // Each property falls back on its own to the number the JSON reader uses for a missing
        // key, so setting one threshold leaves the others at their defaults.
        t.slightBlurThreshold = debugValue("persist.camera.facerestore.slightblurth", 10);
        t.severeBlurThreshold = debugValue("persist.camera.facerestore.severeblurth", 220);
        t.slightMotionBlurThreshold = debugValue("persist.camera.facerestore.slightmotionblurth", 20);
        t.severeMotionBlurThreshold = debugValue("persist.camera.facerestore.severemotionblurth", 220);
        t.minMotionThreshold = debugValue("persist.camera.facerestore.minmotionth", 102);
    } else {
        DIZ_LOGI(ALGO_FACERESTORE, "Set blurth by config json!");
        // The result is not looked at: on failure t keeps what the caller put there, which is
        // zeros when called from buildInitRecord.
        getBlurDefThresholdConfig(kConfigPath, t);
    }
    DIZ_LOGI(ALGO_FACERESTORE,
             "slightBlurThreshold: %d, severeBlurThreshold: %d, slightMotionBlurThreshold: %d, "
             "severeMotionBlurThreshold: %d, minMotionThreshold: %d",
             t.slightBlurThreshold, t.severeBlurThreshold, t.slightMotionBlurThreshold, t.severeMotionBlurThreshold,
             t.minMotionThreshold);
}

void buildInitRecord(FaceRestoreInitParam_t& init) {
    // Clears the padding and the fields not set below too, so the library gets no leftover stack
    // bytes.
    std::memset(&init, 0, sizeof(init));
    init.word0 = 1;
    const int32_t isoDefaults[4] = {400, 6400, 12800, 19000};
    const float alphaDefaults[5] = {1.0f, 1.0f, 1.0f, 1.0f, 0.6f};
    // The defaults go in before the file is read, because readAlphaFusion overwrites only the
    // entries it finds.
    std::copy(std::begin(isoDefaults), std::end(isoDefaults), init.alphaFusionISOThreshold);
    std::copy(std::begin(alphaDefaults), std::end(alphaDefaults), init.alphaFusion);
    blurThresholds(init.blurThreshold);
    // Parsed afresh, since getBlurDefThresholdConfig has already released its own document.
    json_object* root = dizfs::jsonFromFile(kConfigPath);
    if (root == nullptr) {
        DIZ_LOGE(ALGO_FACERESTORE, "json file :%s open parse failed!!!", kConfigPath);
        // Not an error for the caller: initialisation goes on with the defaults above.
        return;
    }
    readAlphaFusion(root, init);
    json_object_put(root);
}

void readIsoConfig() {
    json_object* root = dizfs::jsonFromFile(kConfigPath);
    if (root == nullptr) {
        DIZ_LOGE(ALGO_FACERESTORE, "json file :%s open parse failed!!!", kConfigPath);
        return;
    }
    readIsoThresholds(root, gIsoThresholds);
    json_object_put(root);
}

void readFbSimulation() {
    std::string text;
    // An unreadable file keeps the earlier level, whereas a readable one without the "FbParams:"
    // line sets it to 0.
    if (!dizfs::readFile(kFbParamPath, &text)) return;
    // Capped so that the cast cannot turn negative and fall below 2: 4294967295 becomes
    // 2147483647.
    gFbSimulationLevel = static_cast<int32_t>(std::min<uint32_t>(fbSimulationLevel(text), INT32_MAX));
    // A tuning aid: no reader parses this line.
    DIZ_LOGI(ALGO_FACERESTORE, "fbSimulationLevel: %d", gFbSimulationLevel);
}

// Leaves status alone when nothing is registered, so callers preset it to 0.
void releaseLibrary(int& status) {
    if (gTzFaceRestore == nullptr) return;
    // uninitAlgo comes before the unload because it needs the library still loaded. Its failure is
    // logged and kept in status, yet the object is unloaded and deleted all the same.
    status = gTzFaceRestore->uninitAlgo(nullptr);
    if (status != 0) DIZ_LOGE(ALGO_FACERESTORE, "uninitAlgo failed! ret = %d", status);
    gTzFaceRestore->unLoadAlgoAPI();
    // The trace entry is looked up by the object's address, so it goes before the delete.
    DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(gTzFaceRestore, __FILE__, __LINE__));
    delete gTzFaceRestore;
    gTzFaceRestore = nullptr;
}

// Faces of the capture face block into the input record (at most ten).
void captureFaces(AlgoProcessData* data, const Image& image, FaceRestoreInputParam_t& in) {
    if (data->pSnapFaceInfo == nullptr) {
        DIZ_LOGE(ALGO_FACERESTORE, "snapFaceFFdData is null!");
        // The record came zeroed, so faceNum stays 0 and the capture goes on without faces.
        return;
    }
    SnapFaceFfdData& ffd = data->pSnapFaceInfo->snapFaceFFdData;
    // Bounds the loop by the ten places of the input record; a negative count becomes 0.
    const int count = std::clamp(ffd.faceNum, 0, kMaxFaces);
    DIZParamsHolder* params = data->pParamsHolder;
    // Both conditions must hold; otherwise the rectangles are taken as they are and the zoom is
    // not used.
    const bool rescale = params != nullptr && params->get<int>("rearSelfMode", 0) == 1 &&
                         params->get<int>("crop_stage", 0) == 16;
    const float zoom = rescale ? DIZCropUtils::getRearRealZoomRatio(data, 0) : 1.0f;
    in.faceNum = count;
    for (int i = 0; i < count; ++i) {
        // A reference into the capture's own face block, not a copy, so a change made to r here
        // outlasts this call.
        DIZFaceRect& r = ffd.rect[i];
        if (rescale) DIZCropUtils::faceInfoZoom(r, zoom, image.imageWidth, image.imageHeight);
        FaceRestoreInputFace& f = in.faces[i];
        // The ID given to the library is the index in the capture's face list.
        f.faceID = i;
        f.left = r.left;
        f.top = r.top;
        // Unsigned subtraction wraps where a signed one could overflow, which is undefined. Left
        // 100 and right 350 give 250; swapped edges give -250 after the cast.
        f.width = static_cast<int32_t>(static_cast<uint32_t>(r.right) - static_cast<uint32_t>(r.left));
        f.height = static_cast<int32_t>(static_cast<uint32_t>(r.bottom) - static_cast<uint32_t>(r.top));
        f.yaw = ffd.yaw[i];
        f.roll = ffd.roll[i];
        f.pitch = ffd.pitch[i];
        DIZ_LOGI(ALGO_FACERESTORE,
                 "CaptureFaceInfo: index: %d, faceNum: %d, faceID: %d, faceRect(left, top, width, height)[%d, %d, %d, %d]",
                 i, count, f.faceID, f.left, f.top, f.width, f.height);
    }
}

void chooseIsoThresholds(AlgoProcessData* data, FaceRestoreInputParam_t& in) {
    // A capture without a parameter holder counts as having no face beauty and takes the normal
    // set.
    const int fb = data->pParamsHolder != nullptr ? data->pParamsHolder->get<int>("face_beauty_enable", 0) : 0;
    const int32_t* set = fb != 0 ? gIsoThresholds.beauty : gIsoThresholds.normal;
    std::copy(set, set + 4, in.isoThreshold);
    DIZ_LOGI(ALGO_FACERESTORE,
             "fbEnable: %d, lowISOThreshold = %d, midISOThreshold = %d highISOThreshold = %d, topISOThreshold = %d", fb,
             set[0], set[1], set[2], set[3]);
}

void afterRestore(AlgoProcessData* data, Image& image, const FaceRestoreInputParam_t& in,
                  const FaceRestoreOutputParam_t& out, const Simulation& sim, int debug) {
    DIZParamsHolder* params = data->pParamsHolder;
    // Boxes and labels are drawn before the output dump, so they show in it as well as in the
    // delivered picture.
    if (debugValue("persist.camera.facerestore.drawfacerect") != 0) drawFaceBoxes(image, in);
    const bool visual = params != nullptr && params->get<bool>("picture_visualization_enable", false);
    if (debugValue("persist.camera.facerestore.drawprocinfo") != 0 || visual)
        drawFaceLabels(image, in, out, params == nullptr || params->get<int>("rearSelfMode", 0) != 0);
    // Writes the result text only; the pixels are not touched.
    if (debugValue("persist.camera.facerestore.dumpprocinfo") != 0) {
        char time[128] = {};
        getFormatTime(time, sizeof(time));
        writeResultFile(resultText(time, image, in, out));
    }
    if (debug != 0) {
        DIZ_LOGI(ALGO_FACERESTORE, "dump output");
        dumpCapture(image, nullptr, sim, "out");
    }
}

// The steps of a capture between the lock and the unlock of frame 0.
int restoreLocked(AlgoProcessData* data, DizBufferPlanes& planes, int debug) {
    Image image;
    if (gTzFaceRestore->prepareImage(&planes, &image, data, 0) != 0) {
        DIZ_LOGE(ALGO_FACERESTORE, "prepareImage failed!");
        return -1;
    }
    gTzFaceRestore->printfImage(&image);
    // Zeroed memory matters: captureFaces may return early, and the face places beyond faceNum
    // stay zero.
    auto* in = static_cast<FaceRestoreInputParam_t*>(
        DIZMemTrace::Native::calloc(1, sizeof(FaceRestoreInputParam_t), __FILE__, __LINE__));
    if (in == nullptr) {
        DIZ_LOGE(ALGO_FACERESTORE, "FaceRestoreInputParam_t malloc failed!");
        // Nothing has been allocated at this point, and the caller unlocks the frame on every
        // return.
        return -1;
    }
    captureFaces(data, image, *in);
    in->orientation = facerestorev2::faceRestoreGetOrientation(data);
    in->iso = facerestorev2::faceRestoreGetISO(data);
    Simulation sim;
    // Must follow the ISO read above, which would otherwise overwrite the simulated value.
    if (gFbSimulationLevel >= 2) sim = simulationFromFolder(*in);
    chooseIsoThresholds(data, *in);
    if (debug != 0) {
        DIZ_LOGI(ALGO_FACERESTORE, "dump input");
        // Dumped before processImage, because the same image holds the result afterwards.
        dumpCapture(image, in, sim, "in");
    }
    InputImage input;
    input.image = &image;
    input.imageNum = 0;
    // Passed as an empty output picture; the steps after the call go on with image, whose planes
    // are the locked frame's.
    Image empty;
    FaceRestoreOutputParam_t out{};
    int result = 0;
    const int ret = gTzFaceRestore->processImage(&input, &empty, in, &out, nullptr, TIME_PROCESS_NONE);
    if (ret != 0) {
        DIZ_LOGE(ALGO_FACERESTORE, "processImage failed! ret = %d", ret);
        // The library's own code appears only in the log; the caller sees -1. A failed run is
        // neither drawn on nor dumped as output.
        result = -1;
    } else {
        afterRestore(data, image, *in, out, sim, debug);
    }
    // Reached after success and failure of processImage alike, once afterRestore has finished
    // reading the record.
    DIZMemTrace::Native::free(in, __FILE__, __LINE__);
    return result;
}

}  // namespace

int faceRestoreRegisterV1(AlgoProcessData* data) {
    if (emptyNode("EmptyRegister")) return 0;
    if (data == nullptr) {
        DIZ_LOGE(ALGO_FACERESTORE, "Input param is null!");
        return 22;
    }
    const int64_t start = getPresentTime();
    // A register while registered gives the old object back first.
    int released = 0;
    // The old object's status is dropped on purpose of the flow here: a failed uninit does not
    // keep the new object from being created.
    releaseLibrary(released);
    int result = 0;
    auto* lib = new (std::nothrow) DIZAlgoBase_V2();
    if (lib == nullptr) return -1;
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(lib, sizeof(DIZAlgoBase_V2), __FILE__, __LINE__));
    // Stored before loading, so that releaseLibrary can still clean up after a failed load or
    // init.
    gTzFaceRestore = lib;
    if (const int ret = lib->loadAlgoAPI(kLibraryPath, "FaceRestore"); ret != 0) {
        DIZ_LOGE(ALGO_FACERESTORE, "loadAlgoAPI failed! ret = %d", ret);
        result = -1;
    } else {
        // Filled and handed over only after the load has succeeded, since initAlgo works through
        // the loaded library.
        FaceRestoreInitParam_t init;
        buildInitRecord(init);
        if (const int ret2 = lib->initAlgo(&init, 31); ret2 != 0) {
            DIZ_LOGE(ALGO_FACERESTORE, "initAlgo failed! ret = %d", ret2);
            result = -1;
        }
    }
    const void* value = nullptr;
    size_t count = 0;
    // Runs whatever the load result was. Fewer than two figures leave both estimates as they were,
    // so time and memory always change together.
    if (DIZJsonParser::getJsonMetadata(kEstimateKey, &value, &count, "") == 0 && value != nullptr && count >= 2) {
        int32_t figures[2] = {};
        // Copied out by bytes, so nothing is assumed about the alignment of the metadata.
        std::memcpy(figures, value, sizeof(figures));
        gEstimateTime = figures[0];
        gRunTimeMemSize = figures[1];
        DIZ_LOGI(ALGO_FACERESTORE, "estimateTime: %d, runTimeMemSize: %d", figures[0], figures[1]);
    }
    // These two refresh the globals even when result is already -1; neither changes the value
    // returned.
    readIsoConfig();
    readFbSimulation();
    DIZ_LOGI(ALGO_FACERESTORE, "faceRestoreRegisterV1 time = %lld ms", static_cast<long long>(getPresentTime() - start));
    return result;
}

int faceRestoreProcessV1(AlgoProcessData* data) {
    if (emptyNode("EmptyProcess")) return 0;
    if (data == nullptr) {
        DIZ_LOGE(ALGO_FACERESTORE, "Input param is null!");
        return 22;
    }
    if (gTzFaceRestore == nullptr) {
        DIZ_LOGE(ALGO_FACERESTORE, "gTzFaceRestore is null!");
        return -1;
    }
    const int64_t start = getPresentTime();
    const int debug = debugValue("persist.camera.facerestore.debug");
    void* frame = data->dizInputBuff[0].imageBuffer;
    DizBufferPlanes planes;
    // A null frame stops the condition before the lock is tried. Either failure returns without an
    // unlock, as no lock is held.
    if (frame == nullptr || camDizBufferLockPlanes(frame, planes, kLockUsage, -1) != 0) {
        DIZ_LOGE(ALGO_FACERESTORE, "prepareImage failed!");
        return -1;
    }
    // restoreLocked has several exits; keeping the unlock out here pairs it with the lock on each
    // of them.
    const int result = restoreLocked(data, planes, debug);
    camDizBufferUnlock(frame, 0);
    DIZ_LOGI(ALGO_FACERESTORE, "faceRestoreProcessV1 time = %lld ms", static_cast<long long>(getPresentTime() - start));
    return result;
}

int faceRestoreUnregisterV1(AlgoProcessData* data) {
    (void)data;
    if (emptyNode("EmptyUnregister")) return 0;
    const int64_t start = getPresentTime();
    // Stays 0 when nothing is registered, so a second unregister also succeeds.
    int status = 0;
    releaseLibrary(status);
    DIZ_LOGI(ALGO_FACERESTORE, "faceRestoreUnregisterV1 time = %lld ms",
             static_cast<long long>(getPresentTime() - start));
    return status;
}

// Gives the figures of the latest register that found them, or 100 and 500 before that.
int faceRestoreGetInfoFuncV1(AlgoInfoData* info) {
    return glue::fillEstimate(info, gEstimateTime, gRunTimeMemSize);
}

}  // namespace facerestorev1
}  // namespace android
