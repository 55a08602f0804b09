// YUV multi-frame HDR, version 2: register loads the version-4 library and initialises its
// engine; every run reads the capture values, the tuning row and the noise table, merges the
// first four frames into a new buffer (or into the last input buffer) and puts that buffer into
// the first input slot.
#include "hdr/v2/VimoHdrV2.h"

#include <cutils/properties.h>
#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "DIZAlgoError.h"
#include "DIZBufferAccess.h"
#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostPasses.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZParamsAccess.h"
#include "DIZTimeCalculater.h"
#include "hdr/VimoHdrDebug.h"
#include "hdr/VimoHdrInterface.h"
#include "hdr/VimoHdrMeta.h"
#include "hdr/VimoHdrRegister.h"
#include "hdr/VimoHdrSupport.h"
#include "hdr/VimoHdrSymbols.h"
#include "hdr/VimoHdrTuning.h"
#include "hdr/v2/VimoHdrV2Debug.h"
#include "mpbase.h"

namespace android {

// Drives a vendor merge library through a single process-wide record that holds its handle, its
// function pointers and the current engine. Register loads the settings, binds the library and
// starts the engine; each run uses that record, and unregister shuts the engine down before the
// library is closed. A run works through a stack object that owns its locks and memory, so an
// early return needs no cleanup of its own. Register must come before a run, and the duration of
// each completed run feeds the time estimate reported by the info call.
HdrLibV2* g_diz_hdr_lib_v2 = nullptr;

namespace {

constexpr const char* kLibrary = "/odm/lib64/libarcsoft_hdr_denoise_api_v4.so";
constexpr uint64_t kLockUsage = 51;
constexpr uint64_t kOutputUsage = 0x20003;
constexpr int kFaceModeFront = 0x200;
constexpr int kFeatureZoomHdr = 57;
constexpr uint32_t kFormatNv21 = 17;
constexpr uint32_t kFormatYuv420 = 35;

// Starts with the struct's defaults, is overwritten by readSettings during register, and is read
// by the run and by the info call.
HdrV2Settings gSettings;
int32_t gTimeEstimate = 470;   // ms
// Held in microseconds while the estimate above is in milliseconds, so hdrGetInfoFunc_v2 divides
// it by 1000 before averaging.
int64_t gLastProcessUs = 470;  // µs

void readSettings() {
    const void* value = nullptr;
    size_t count = 0;
    DIZJsonParser::getJsonMetadata("com.tavro.diz.params.hdr.v2", &value, &count, "");
    if (value == nullptr || count == 0) {
        DIZ_LOGI(ALGO_HDR, "HDRV2 com.tavro.diz.params.hdr.v2 JsonMeta is null");
        return;
    }
    // Prefilled with the current values so that a short metadata entry changes only what it
    // contains: with a count of 1, estimateTime is replaced and the other two keep their values.
    // Entries past the third are ignored.
    int32_t v[3] = {gSettings.estimateTime, gSettings.runTimeMemSize, gSettings.bufferReuse};
    std::memcpy(v, value, sizeof(int32_t) * std::min<size_t>(count, 3));
    gSettings.estimateTime = v[0];
    gSettings.runTimeMemSize = v[1];
    gSettings.bufferReuse = v[2];
    DIZ_LOGI(ALGO_HDR, "HDRV2, estimateTime: %d, runTimeMemSize: %d, bufferReuseFlag: %d", v[0], v[1], v[2]);
}

// May be called repeatedly or without an engine, because the library call is skipped for a null
// engine and the pointer is cleared in either case. It needs the library still open, so it has to
// run before freeRecord.
void uninitEngine(HdrLibV2& lib) {
    if (lib.engine != nullptr && lib.hdrApiUninit != nullptr) lib.hdrApiUninit(&lib.engine);
    lib.engine = nullptr;
}

// hdrApiInit with denoise on and input mode 3; a failure leaves no engine.
long initEngine(HdrLibV2& lib, AlgoProcessData* pd) {
    const long status = lib.hdrApiInit(&lib.engine, 1, getCapMode(pd), kHdrV2InputMode);
    // Init receives the address of lib.engine and may have written a handle before failing.
    // Shutting that down and clearing the pointer is what lets the null test in hdrProcess_v2
    // start the engine again.
    if (status != 0) {
        DIZ_LOGE(ALGO_HDR, "hdrApiInit error: %ld", status);
        uninitEngine(lib);
    }
    return status;
}

// The handle is stored inside the record, so the library is closed first and the memory freed
// second. Clearing the global makes a second call return at once and makes a later run report that
// nothing is registered. All bound function pointers are invalid from here on.
void freeRecord() {
    if (g_diz_hdr_lib_v2 == nullptr) return;
    if (g_diz_hdr_lib_v2->handle != nullptr) dizfs::dlclose(g_diz_hdr_lib_v2->handle);
    DIZMemTrace::Native::free(g_diz_hdr_lib_v2, dizBaseName(__FILE__), __LINE__);
    g_diz_hdr_lib_v2 = nullptr;
}

// "vendor.tavro.hdr.open" set to 0 while debug properties are allowed.
bool switchedOff() {
    if (!g_PropEnableFlag) return false;
    char value[PROPERTY_VALUE_MAX] = {};
    // property_get returns the length of the value, so only a non-empty value can switch the run
    // off. atoi also yields 0 for text without leading digits: "0" and "off" both switch off, "1"
    // does not.
    return property_get("vendor.tavro.hdr.open", value, "") > 0 && std::atoi(value) == 0;
}

// Tells whether the run must reorder its input slots. A mixed-format request is required in any
// case; parallel mode then suffices, and otherwise the first 32-bit value of the metadata entry
// decides, with a missing entry counting as 0.
bool mixedFormatReorder(AlgoProcessData* pd) {
    DIZParamsHolder* holder = pd->pParamsHolder;
    if (holder == nullptr || !holder->get<bool>("previewdecision_request_mixed_format", false)) return false;
    if (holder->get<bool>("is_diz_parallel_mode", false)) return true;
    const void* value = nullptr;
    size_t count = 0;
    DIZJsonParser::getJsonMetadata("com.tavro.diz.params.hdrv4.enable", &value, &count, "");
    int32_t enable = 0;
    if (value != nullptr && count != 0) std::memcpy(&enable, value, sizeof(enable));
    return enable != 0;
}

// Scene type of the exposure list and the AI scene labels (camera modes 0 and 0x500).
void applySceneRules(const hdr_param_v2_t& p, HdrEngineParamV4& engine) {
    // With a face present, a negative first EV that equals the third forces type 4 and the scene
    // labels are ignored: EVs of -12, 0, -12 with one face give 4. Otherwise the labels decide,
    // with the current scene type handed over as the last argument.
    if (p.faceNum >= 1 && p.m_EV[0] < 0 && p.m_EV[0] == p.m_EV[2]) {
        engine.i32SceneType = 4;
        return;
    }
    engine.i32SceneType = hdrLabelSceneType(p.aiSceneID, p.aiSceneConfidenceLevel, {0, 1, 2}, engine.i32SceneType);
}

// The output buffer's format: the input's, except NV21 on platform 1 (YCbCr 4:2:0 for camera 0).
uint32_t outputFormat(uint32_t input, const AlgoProcessData& pd) {
    // On platform 1 an NV21 input gives format 35 for camera 0 and stays 17 for other cameras; on
    // other platforms 17 stays 17.
    if (getPlatform() == 1 && input == kFormatNv21) return pd.cameraId == 0 ? kFormatYuv420 : kFormatNv21;
    return input;
}

// Copies an image plane by plane, each row the shorter of the two pitches, over the rows both hold.
void copyImage(const HdrOffscreen& from, const HdrOffscreen& to, int height) {
    // The second plane holds interleaved chroma at half the vertical resolution, hence half as
    // many rows.
    const int rows[2] = {height, height / 2};
    for (int plane = 0; plane < 2; ++plane) {
        // A missing plane is skipped, and so is one that both images share, where the copy would
        // overlap itself.
        if (from.ppu8Plane[plane] == nullptr || to.ppu8Plane[plane] == nullptr || from.ppu8Plane[plane] == to.ppu8Plane[plane])
            continue;
        // The shorter pitch keeps both the read and the write inside their rows. From a pitch of
        // 4096 to one of 4032, 4032 bytes are copied per row and the last 64 of the source row are
        // left out.
        const int bytes = std::min(from.pi32Pitch[plane], to.pi32Pitch[plane]);
        for (int r = 0; r < rows[plane]; ++r) {
            MMemCpy(to.ppu8Plane[plane] + static_cast<size_t>(r) * to.pi32Pitch[plane],
                    from.ppu8Plane[plane] + static_cast<size_t>(r) * from.pi32Pitch[plane], bytes);
        }
    }
}

// Builds a description only: no pixels are copied, and the plane pointers are usable just as long
// as the buffer stays locked. The format is a separate argument because the engine uses its own
// format codes, not the buffer's.
HdrOffscreen imageOf(const DizBufferPlanes& planes, uint32_t format, int width, int height) {
    HdrOffscreen img;
    img.u32PixelArrayFormat = format;
    img.i32Width = width;
    img.i32Height = height;
    img.ppu8Plane[0] = static_cast<uint8_t*>(planes.planes[0].data);
    img.ppu8Plane[1] = static_cast<uint8_t*>(planes.planes[1].data);
    img.pi32Pitch[0] = static_cast<int32_t>(planes.planes[0].rowStride);
    img.pi32Pitch[1] = static_cast<int32_t>(planes.planes[1].rowStride);
    return img;
}

// Everything a run holds until its end: locks, the noise pack, the image list and the output
// buffer, released on every path.
struct Run {
    // Must be set before lockInputs or deliver is called, as both go through its slots.
    AlgoProcessData* pd = nullptr;
    DizBufferPlanes planes[kHdrV4Frames];
    // The handles in the order they were locked; unlocking uses these and not the slots, whose
    // buffers can change.
    void* locked[AlgoProcessData::kMaxBuffers] = {};
    DizBufferPlanes lockedPlanes;  // views of the frames past the fourth (not used)
    int lockedCount = 0;
    // Kept until the run ends because the table handed to the engine comes from this pack.
    HdrNoisePack ncf;
    HdrEngineInputV4 input;
    // Owned by the run until deliver passes it to slot 0 and clears this pointer; if still set at
    // the end, the destructor releases it.
    void* output = nullptr;
    bool outputLocked = false;

    // Unlocks before releasing, so no buffer is given back while still mapped. Each step tests its
    // own state, which makes it correct from any point at which the run stops.
    ~Run() {
        for (int i = 0; i < lockedCount; ++i) camDizBufferUnlock(locked[i], 0);
        if (outputLocked) camDizBufferUnlock(output, 0);
        if (output != nullptr) DIZMemTrace::HardwareBuff::release(output, dizBaseName(__FILE__), __LINE__);
        ncf.release();
        if (input.pInputImages != nullptr) MMemFree(nullptr, input.pInputImages);
    }
    // Locks every input frame, in slot order; false (with the locks undone) when one fails.
    bool lockInputs(int frames) {
        for (int i = 0; i < frames; ++i) {
            void* buffer = pd->dizInputBuff[i].imageBuffer;
            // Frames past the fourth are locked too but share one view that each of them
            // overwrites: with 6 frames, slots 4 and 5 both write lockedPlanes, and only the last
            // remains.
            DizBufferPlanes& view = i < kHdrV4Frames ? planes[i] : lockedPlanes;
            if (camDizBufferLockPlanes(buffer, &view, kLockUsage, -1) != 0) {
                DIZ_LOGE(ALGO_HDR, "input buffer %d (%p) cannot be locked", i, buffer);
                return false;
            }
            // Counted only after the lock succeeded, so when a later frame fails the destructor
            // unlocks exactly the frames before it.
            locked[lockedCount++] = buffer;
        }
        return true;
    }
    // The merged frame goes to slot 0: the output buffer replaces its buffer, or (reuse) the
    // first and the last merged slot exchange their buffers.
    void deliver(int merged, bool reuse) {
        // All inputs are unlocked before any buffer changes owner or is released. Resetting the
        // count stops the destructor from unlocking them a second time.
        for (int i = 0; i < lockedCount; ++i) camDizBufferUnlock(locked[i], 0);
        lockedCount = 0;
        if (reuse) {
            // Both buffers stay owned by the slots, so nothing is released. With four merged
            // frames slot 0 receives the buffer of slot 3 and the reverse; only the buffer
            // pointers move, while the frame ids stay in place.
            std::swap(pd->dizInputBuff[0].imageBuffer, pd->dizInputBuff[merged - 1].imageBuffer);
            return;
        }
        if (output == nullptr) return;
        camDizBufferUnlock(output, 0);
        outputLocked = false;
        // Slot 0 gives up its old buffer here, since overwriting the pointer first would leak it.
        // Clearing output afterwards marks the ownership as passed on, so the destructor leaves
        // the new buffer alone.
        DIZMemTrace::HardwareBuff::release(pd->dizInputBuff[0].imageBuffer, dizBaseName(__FILE__), __LINE__);
        pd->dizInputBuff[0].imageBuffer = output;
        output = nullptr;
    }
};

void logLevels(const HdrEngineParamV4& e, const HdrDenoiseParam& d) {
    hdrLogLevels({d.i32LuminDenoiseLevel, d.i32ColorDenoiseLevel, d.i32SharpLevel, d.i32RingNoiseLevel,
                  static_cast<long>(d.needNcf), e.i32ToneLength, e.i32Brightness, e.i32Saturation, e.i32SceneType});
}

}  // namespace

const HdrV2Settings& hdrV2Settings() { return gSettings; }

namespace {
constexpr hdr::GenerationTexts kV2Texts{"hdr_v2_loadlib", "hdr_v2_register", "hdrRegisterV2", "hdrV2"};
}  // namespace

// The table pairs each exported name with the address of its slot in the record, so a name and the
// slot's function type must be kept matching by hand. The array size has to follow the entries:
// too few would leave empty symbols at the end, too many do not compile.
int hdrLoadlib_v2() {
    return hdr::loadWith(kV2Texts, g_diz_hdr_lib_v2, kLibrary, [](HdrLibV2& lib) {
        return std::array<HdrSymbol, 6>{{
            {"hdrApiInit", hdrSlot(lib.hdrApiInit)},
            {"hdrApiGetHDRVersion", hdrSlot(lib.hdrApiGetHDRVersion)},
            {"hdrApiGetDenoiseVersion", hdrSlot(lib.hdrApiGetDenoiseVersion)},
            {"hdrApiUninit", hdrSlot(lib.hdrApiUninit)},
            {"hdrApiProcess", hdrSlot(lib.hdrApiProcess)},
            {"hdrApiSetCallback", &lib.hdrApiSetCallback},
        }};
    });
}

int hdrRegister_v2(AlgoProcessData* data) {
    // A failed engine start is retried by the run.
    return hdr::registerWith(kV2Texts, data, g_diz_hdr_lib_v2, readSettings, hdrLoadlib_v2, freeRecord,
                             [](HdrLibV2& lib, AlgoProcessData* d) { initEngine(lib, d); });
}

// The engine goes first because its shutdown function lives in the library that freeRecord closes.
// Without a record both steps do nothing and the result is still 0.
int hdrUnregister_v2(AlgoProcessData* data) {
    DIZ_LOGI(ALGO_HDR, "hdr_v2_unregister param=%p", static_cast<void*>(data));
    if (g_diz_hdr_lib_v2 != nullptr) uninitEngine(*g_diz_hdr_lib_v2);
    freeRecord();
    return 0;
}

DIZ_EXPORT int hdrUnloadlib_v2() {
    freeRecord();
    return 0;
}

int hdrGetInfoFunc_v2(AlgoInfoData* info) {
    if (info == nullptr) return 0;
    // Averages the previous estimate with the last run, so old runs fade out by half per call.
    // With an estimate of 470 and a run of 300000 µs the result is (470 + 300) / 2 = 385; a
    // further call without a new run gives 342.
    gTimeEstimate = static_cast<int32_t>((gTimeEstimate + static_cast<int32_t>(gLastProcessUs / 1000)) / 2);
    info->processTimeEstimate = gTimeEstimate;
    info->runTimeMemSize = gSettings.runTimeMemSize;
    DIZ_LOGD(ALGO_HDR, "processTimeEstimate: %d, runTimeMemSize: %d", info->processTimeEstimate, info->runTimeMemSize);
    return 0;
}

// Returns -1 for a failure before the engine's process call, in which case no merged frame is
// delivered. After that call the result is the engine's status, and a buffer is delivered to slot
// 0 even when the status is an error.
int hdrProcess_v2(AlgoProcessData* pd) {
    AutoTimeCalculater timer("hdrProcess");
    DIZTraceScope trace("hdrProcessV2");
    if (switchedOff()) {
        DIZ_LOGE(ALGO_HDR, "tets no to hdrProcess");
        return -1;
    }
    if (pd == nullptr) {
        DIZ_LOGE(ALGO_HDR, "param is NULL !!!");
        return -1;
    }
    const int featureType = pd->pParamsHolder != nullptr ? pd->pParamsHolder->get<int>("capture_feature_type", 0) : 0;
    std::string section = "diz.params.snapshot.hdr";
    if (featureType == kFeatureZoomHdr) section += ".zoomhdr";
    const auto start = std::chrono::steady_clock::now();
    const int frames = pd->frameNum;
    // Fewer frames than four could not fill the engine's input, and more than kMaxBuffers would
    // overrun the array of locked handles in Run.
    if (frames < kHdrV4Frames || frames > AlgoProcessData::kMaxBuffers) {
        DIZ_LOGE(ALGO_HDR, "frameNum:%d, param:%p error !!!", frames, static_cast<void*>(pd));
        return -1;
    }
    if (g_diz_hdr_lib_v2 == nullptr || g_diz_hdr_lib_v2->handle == nullptr) {
        DIZ_LOGE(ALGO_HDR, "g_diz_hdr_lib hdr not register.");
        return -1;
    }
    HdrLibV2& lib = *g_diz_hdr_lib_v2;
    // Normally the engine from register is reused; it is started here when that attempt failed. A
    // second failure ends the run before any slot has been reordered or locked.
    if (lib.engine == nullptr && initEngine(lib, pd) != 0) return -1;
    // The input record describes four frames: the first four are merged.
    const int merged = kHdrV4Frames;
    if (frames > merged) DIZ_LOGW(ALGO_HDR, "%d input frames, the first %d are merged", frames, merged);

    if (mixedFormatReorder(pd)) {
        DIZBufferManager* slots = DIZBufferManager::getInstance();
        // Slots A B C D become A D C B and then A C D B, so the first stays and the old second
        // moves to the end. This has to precede the locking, because the views, descriptors and
        // frame ids below are all read by slot number.
        slots->swapBufferInfo(pd, 1, 3);
        slots->swapBufferInfo(pd, 1, 2);
    }

    // From here on every return is cleaned up by the destructor of this object.
    Run run;
    run.pd = pd;
    if (!run.lockInputs(frames)) return -1;
    hdr_param_v2_t param;
    for (int i = 0; i < merged; ++i) param.bufferFd[i] = camDizBufferGetFd(pd->dizInputBuff[i].imageBuffer);
    const DizBufferPlanes& first = run.planes[0];
    // The first frame's size, stride and format describe all four inputs, so the frames of a burst
    // must share one layout.
    param.width = static_cast<int32_t>(first.width);
    param.height = static_cast<int32_t>(first.height);
    param.stride = static_cast<int32_t>(first.planes[0].rowStride);
    param.scanline = static_cast<int32_t>(first.planes[0].scanline);
    param.outWidth = param.width;
    param.outHeight = param.height;
    param.format = formatVimoToHdr(static_cast<int>(first.format));
    getHDRAlgoMetaDataV2(&param, pd);
    // The fourth frame takes the EV of the first whatever the metadata supplied, so this must
    // follow the metadata call.
    param.m_EV[3] = param.m_EV[0];
    DIZ_LOGI(ALGO_HDR, "param:%p,paramPtr:%p ", static_cast<void*>(pd), static_cast<void*>(&param));
    for (int i = 0; i < merged; ++i) {
        const DizBufferPlanes& v = run.planes[i];
        DIZ_LOGI(ALGO_HDR, "[%d %d] inputYBuffers:%p_inputUVBuffers_%p,frame_idx %lld", i, merged, v.planes[0].data,
                 v.planes[1].data, static_cast<long long>(pd->dizInputBuff[i].frameId));
        if (v.planes[0].data == nullptr || v.planes[1].data == nullptr) DIZ_LOGE(ALGO_HDR, "input buff is null_%d", i);
    }
    DIZ_LOGI(ALGO_HDR, "HDR imgNum:%d inputImg wxh{%dx%d} stride_scanline{%dx%d} inputBuffSize:%d", merged, param.width,
             param.height, param.stride, param.scanline, static_cast<int>(first.size));
    // Descending frame ids in the first two slots mean that the burst is stored backwards. Slot i
    // is then read as 3 - i: ids 13, 12, 11, 10 reach the engine as 10, 11, 12, 13. Only the first
    // pair is compared.
    const bool inverse = pd->dizInputBuff[0].frameId > pd->dizInputBuff[1].frameId;

    if (DIZDump::createDumpDirectory(kHdrV2DumpFolder) == -1) {
        DIZ_LOGE(ALGO_HDR, "createDumpDirectory: %s failed !!", kHdrV2DumpFolder);
    }
    const int debug = hdrDebugLevel();
    // Placed before the section name and the tuning row are chosen, so that simulated values steer
    // both.
    if ((debug & kHdrDebugSimulate) != 0 && !DIZDump::isDumpPropEnable()) {
        hdrApplySimulation(param.iso, param.m_EV, kHdrV4Frames, param.faceNum, param.luxIndex);
        DIZ_LOGI(ALGO_HDR, "hdr simulation input, ISO:%d, ev:[%d, %d, %d, %d], fLux:%f", param.iso, param.m_EV[0],
                 param.m_EV[1], param.m_EV[2], param.m_EV[3], static_cast<double>(param.luxIndex));
    }
    const int cameraMode = getCapMode(pd);
    // The suffixes add up: a zoom capture with a face reads
    // "diz.params.snapshot.hdr.zoomhdr.face".
    if (param.faceNum >= 1) section += ".face";
    DIZ_LOGI(ALGO_HDR, "position %d, cameraMode:%x", param.position, cameraMode);

    arcsoft_hdr_sensor_param_t tuning;
    const int row = hdrLoadTuningRow(section.c_str(), param.sensorName, param.iso, true, tuning);
    HdrEngineParamV4 engine;
    HdrDenoiseParam denoise;
    hdrApplyTuningRow(tuning, row, engine, denoise);
    // The first column of the chosen row serves as the threshold; it is set after
    // hdrApplyTuningRow so that this value stands.
    engine.i32IsoThreshold = tuning.rows[row][0];
    DIZ_LOGI(ALGO_HDR, "sensor_name:%s, iso:%d, iso index:%d, lux: %f, lux index: %d, nfc:%ld", param.sensorName, param.iso,
             row, static_cast<double>(param.luxIndex), static_cast<int>(param.luxIndex), static_cast<long>(denoise.needNcf));

    // These arrays and faceInfo must live until the process call returns, because the engine
    // record keeps a pointer to faceInfo.
    HdrFaceRect faceRects[kHdrMaxFaces];
    int32_t faceOrient[kHdrMaxFaces] = {};
    HdrFaceInfo faceInfo;
    engine.i32SceneRatio = 0;
    engine.i32EnableFD = cameraMode == kFaceModeFront ? 1 : 0;
    hdrBuildFaceInfo(param, faceInfo, faceRects, faceOrient);
    // Follows hdrBuildFaceInfo so that the debug properties override the captured faces and are
    // not overwritten by them.
    if ((debug & kHdrDebugSimulate) != 0) hdrApplyFaceProperties(faceInfo);
    engine.pFaceInfo = &faceInfo;
    if (cameraMode == 0 || cameraMode == 0x500) applySceneRules(param, engine);
    DIZ_LOGI(ALGO_HDR, "i32SceneType %d aiSceneID %d %d %d aiSceneConfidenceLevel %f %f %f", engine.i32SceneType,
             param.aiSceneID[0], param.aiSceneID[1], param.aiSceneID[2], static_cast<double>(param.aiSceneConfidenceLevel[0]),
             static_cast<double>(param.aiSceneConfidenceLevel[1]), static_cast<double>(param.aiSceneConfidenceLevel[2]));

    DIZ_LOGI(ALGO_HDR, "get HDRParams hdr_handle %p", lib.engine);
    HdrApiParams block;
    const char* versionText = "";
    // The library writes into the block through this address, and the version text is read from it
    // right afterwards.
    long status = lib.hdrApiGetHDRVersion(lib.engine, reinterpret_cast<void**>(&block));
    versionText = hdrVersionText(block.version);
    DIZ_LOGI(ALGO_HDR, "hdrApiGetVersion: %s", versionText);
    if (denoise.needNcf == 1) {
        denoise.pNcfTable = run.ncf.choose(param.sensorName, param.width, param.height, param.iso, denoise.needNcf);
    }

    // Taken once so that all dumps of one run carry the same time in their names.
    const std::string timeText = debug != 0 ? hdrTimeText() : std::string();
    // Holds pointers to the live records, not copies, so the error report further down shows the
    // levels after any debug changes.
    HdrV2DumpView view;
    view.faces = &faceInfo;
    view.engine = &engine;
    view.denoise = &denoise;
    view.param = &param;
    view.cameraMode = cameraMode;
    view.version = versionText;
    if (debug != 0) {
        DIZ_LOGI(ALGO_HDR, "ratio: %f, enable bit %d", static_cast<double>(param.aec3hdrRatio), param.ipe2Enable);
        for (int i = 0; i < merged; ++i) {
            const int src = inverse ? merged - 1 - i : i;
            if ((debug & kHdrDebugDump) != 0) {
                char name[160];
                snprintf(name, sizeof(name), "hdr_%s_%d_%dx%d_iso%d_idx%lld", timeText.c_str(), i, param.stride,
                         param.scanline, param.iso, static_cast<long long>(pd->dizInputBuff[src].frameId));
                vimo_dump_v2(run.planes[src].planes[0].data, param.stride, param.scanline, name);
                if (i == 0) {
                    DIZ_LOGI(ALGO_HDR, "begin to dump txt to save debug info");
                    hdrV2WriteParamDump(view, timeText);
                }
            }
            if ((debug & kHdrDebugSimulate) != 0) {
                if (i == 0) {
                    // The property helper takes the older record type, so the scene type travels
                    // through a temporary one and only that field is copied back.
                    HdrEngineParam scene;
                    scene.i32SceneType = engine.i32SceneType;
                    hdrApplySceneProperty(scene);
                    engine.i32SceneType = scene.i32SceneType;
                }
                char path[256];
                snprintf(path, sizeof(path), "%shdrin%d.yuv", kHdrV2DumpFolder, i);
                // Size of a 4:2:0 image with 8-bit samples: a stride of 4096 and 3072 lines give
                // 18874368 bytes. The actual buffer size is passed along with it.
                const size_t wanted = static_cast<size_t>(param.stride) * static_cast<size_t>(param.scanline) * 3 / 2;
                hdrInjectFrame(path, run.planes[i].planes[0].data, wanted, run.planes[i].size);
            }
            if ((debug & kHdrDebugTune) != 0 && i == 0) {
                // The same detour for the three tone fields; the denoise record has a common type
                // and is changed directly.
                HdrEngineParam tune;
                tune.i32ToneLength = engine.i32ToneLength;
                tune.i32Brightness = engine.i32Brightness;
                tune.i32Saturation = engine.i32Saturation;
                hdrApplyTuningProperties(tune, denoise, false);
                engine.i32ToneLength = tune.i32ToneLength;
                engine.i32Brightness = tune.i32Brightness;
                engine.i32Saturation = tune.i32Saturation;
            }
        }
    }
    // Logged after the debug steps, so the levels shown are those the engine receives.
    logLevels(engine, denoise);

    // The list comes from the library's allocator and is returned to it by the destructor of Run.
    // The memory is raw, hence the clearing below before images are assigned.
    run.input.pInputImages = static_cast<HdrOffscreen*>(MMemAlloc(nullptr, static_cast<long>(merged) * sizeof(HdrOffscreen)));
    if (run.input.pInputImages == nullptr) {
        DIZ_LOGE(ALGO_HDR, "hdrInput.pInputImages malloc failed!");
        return -1;  // not the version query's 0: nothing was merged
    }
    std::memset(run.input.pInputImages, 0, static_cast<size_t>(merged) * sizeof(HdrOffscreen));
    run.input.i32ImgNum = merged;
    for (int i = 0; i < merged; ++i) {
        // Image, EV and descriptor all use the same source index, which keeps the three lists
        // aligned when the order is reversed.
        const int src = inverse ? merged - 1 - i : i;
        HdrOffscreen& img = run.input.pInputImages[i];
        img = imageOf(run.planes[src], param.format, param.width, param.height);
        // Replaces the strides taken from the buffer view: both planes of every input get the
        // first frame's luma stride.
        img.pi32Pitch[0] = param.stride;
        img.pi32Pitch[1] = param.stride;
        run.input.fEV[i] = static_cast<float>(param.m_EV[src]);
        run.input.i32InputFd[i] = param.bufferFd[src];
    }

    const bool reuse = gSettings.bufferReuse != 0;
    HdrOffscreen result;
    if (reuse) {
        // The result shares memory with the last merged slot, which saves an allocation but
        // overwrites that frame's pixels. deliver later exchanges this buffer with the one in slot
        // 0.
        result = imageOf(run.planes[merged - 1], param.format, param.width, param.height);
        run.input.i32OutputFd = param.bufferFd[merged - 1];
    } else {
        const uint32_t format = outputFormat(first.format, *pd);
        DizBufferPlanes out;
        // The handle is written straight into the run object, so a failure in the steps below
        // still releases the buffer.
        if (DIZMemTrace::HardwareBuff::allocate(first.width, first.height, format, &run.output, kOutputUsage,
                                                dizBaseName(__FILE__), __LINE__) != 0 ||
            run.output == nullptr) {
            DIZ_LOGE(ALGO_HDR, "outputBuffer error, DIZ_MEM_HARDWARE_ALLOCATE failed");
            return -1;  // as above: a failure, nothing was merged
        }
        if (camDizBufferLockPlanes(run.output, &out, kLockUsage, -1) != 0) {
            DIZ_LOGE(ALGO_HDR, "outputBuffer error, the output buffer cannot be locked");
            return -1;
        }
        // Set only once the lock is held; otherwise the destructor would unlock a buffer that was
        // never locked.
        run.outputLocked = true;
        // The buffer's own pitches: the engine writes rows as the buffer lays them out.
        result = imageOf(out, param.format, param.width, param.height);
        run.input.i32OutputFd = camDizBufferGetFd(run.output);
    }
    if (result.ppu8Plane[0] == nullptr) {
        DIZ_LOGE(ALGO_HDR, "resultOffscreen.ppu8Plane[0] malloc failed!");
        return -1;
    }
    // Filled in after the version query, which receives the same block, so that the query cannot
    // overwrite these pointers. The cast is needed because the slot is declared for the older
    // record, while this library is given the version-4 one.
    block.engine = reinterpret_cast<HdrEngineParam*>(&engine);
    block.denoise = &denoise;

    status = lib.hdrApiProcess(lib.engine, &run.input, &result, reinterpret_cast<void**>(&block.engine));
    if (status != 0) {
        DIZAlgoError error;
        error.setAlgoError("diz_algo_hdr", "process", static_cast<int>(status),
                           "[128:HDR5.0 need input 4 frames,beyond frames];[129:GPU init fail];[130:ISO ERROR,need "
                           "Between 0-5000;[131:Face info error];[132:Input mode error];[133:Evlist error];[134:input "
                           "image error];[135:The average brightness difference between the first frame and the fourth "
                           "frame (from EV- to EV0) is large, resulting in the error value returned];[144:Scentype "
                           "error];[147:Input parameter error];[149:Incorrect image angle];[4097:Appear in some "
                           "misaligned scenes,ex: a large shaking];");
        if (DIZDump::mDumpEnable) {
            for (int i = 0; i < merged; ++i) {
                error.setImage(static_cast<int>(pd->dizInputBuff[i].frameId), &run.planes[i], "");
            }
            error.setParameter(hdrV2ErrorParameterText(view));
            DIZDump::dumpAlgoError(error);
        }
        DIZ_LOGE(ALGO_HDR, "hdr process error %ld,", status);
        // The first frame is delivered in place of the engine's partial output.
        HdrOffscreen source = imageOf(run.planes[0], param.format, param.width, param.height);
        // Uses slot 0 whether or not the order was reversed. The caller thus gets a plain single
        // frame together with the error status.
        copyImage(source, result, param.height);
    }

    // Covers the locking, any late engine start, the debug dumps and the fallback copy, but not
    // the output dump or the delivery below. Debug runs therefore raise the reported estimate.
    gLastProcessUs = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
    DIZ_LOGI(ALGO_HDR, "process_time = %llu", static_cast<unsigned long long>(gLastProcessUs));
    DIZ_LOGI(ALGO_HDR, "hdr_handle %p, input %p %p, output %p %p, input size %d %d, output size %d %d, i32OutputFd %d",
             lib.engine, first.planes[0].data, first.planes[1].data, static_cast<void*>(result.ppu8Plane[0]),
             static_cast<void*>(result.ppu8Plane[1]), param.width, param.height, result.i32Width, result.i32Height,
             run.input.i32OutputFd);
    if (first.planes[0].data == nullptr) DIZ_LOGE(ALGO_HDR, "fatal p_platform->outputYBuffer.buffer is NULL!!!");
    if (debug != 0) {
        char name[160];
        snprintf(name, sizeof(name), "hdr_%s_out_%dx%d_iso%d", timeText.c_str(), param.stride, param.scanline, param.outIso);
        vimo_dump_v2(result.ppu8Plane[0], static_cast<int>(first.planes[0].rowStride), static_cast<int>(first.planes[0].scanline),
                     name);
    }
    // Must stay last: it unlocks the inputs and the output, so the plane pointers in run.planes
    // and result may not be read afterwards. The output dump above depends on that order.
    run.deliver(merged, reuse);
    return static_cast<int>(status);
}

}  // namespace android
