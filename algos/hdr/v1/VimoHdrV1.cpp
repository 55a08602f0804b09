// YUV multi-frame HDR, version 1: register loads the HDR-and-denoise library; every run reads the
// capture values, the tuning row and the noise table, initialises the engine, merges the burst
// over the last input frame (or falls back to the frame whose EV is nearest 0), delivers the
// result into the first input frame and releases the engine.
#include "hdr/v1/VimoHdrV1.h"

#include <dlfcn.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "DIZAlgoError.h"
#include "DIZBufferAccess.h"
#include "DIZDump.h"
#include "DIZFileSystem.h"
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
#include "mpbase.h"

namespace android {

// Merges a burst of YUV frames through an engine loaded at run time and leaves the picture in the
// first input buffer. Registration fills this shared record with the library handle and entry
// points, and a run without them ends with -1. A run first settles the plane lists, the camera
// mode and the tuning, then creates the engine, hands it the images and parameters, and copies the
// result out. The engine handle also lives in this record, so runs must not overlap one another or
// an unregister. The duration of a run feeds the time estimate reported to the host.
HdrLibV1* g_diz_hdr_lib = nullptr;

namespace {

constexpr const char* kLibrary = "/odm/lib64/libarcsoft_hdr_denoise_api.so";
constexpr uint64_t kLockUsage = 51;
constexpr int kFaceModeFront = 0x200;

// Module settings, read by every register.
struct Settings {
    bool denoise = true;
    bool aheadInverse = false;
    bool skipConfigSceneType = false;
    bool luxSceneType = false;
    // -1 means no limit; any other value is the largest burst that hdrProcess_v1 accepts.
    int32_t maxSupportedFrame = -1;
} gSettings;

int32_t gTimeEstimate = 470;     // ms
int64_t gLastProcessUs = 470;    // µs

// The first 32-bit value of a global key; false when absent.
bool readSetting(const char* key, int32_t& out) {
    // On false, out keeps the caller's value, which lets callers supply their own default. The
    // bytes are copied as they are, with no numeric conversion.
    const void* value = nullptr;
    size_t count = 0;
    DIZJsonParser::getJsonMetadata(key, &value, &count, "");
    if (value == nullptr || count == 0) {
        DIZ_LOGD(ALGO_HDR, "get json param %s failed json count %lu", key, static_cast<unsigned long>(count));
        return false;
    }
    std::memcpy(&out, value, sizeof(out));
    DIZ_LOGD(ALGO_HDR, "get json param %s get value %d", key, out);
    return true;
}

bool readFlag(const char* key) {
    int32_t v = 0;
    // Only the low byte counts: 1 gives true, while 256 (0x100) has a zero low byte and gives
    // false. An absent key is false too.
    return readSetting(key, v) && static_cast<uint8_t>(v & 0xFF) != 0;
}

void readSettings() {
    int32_t v = 0;
    // A missing denoise key leaves the value of the previous register in force, whereas the two
    // missing flags below and a missing frame limit go back to false and -1.
    if (readSetting("com.tavro.diz.params.hdr.denoise", v)) gSettings.denoise = v != 0;
    DIZ_LOGI(ALGO_HDR, "config HDR Denoise %s", gSettings.denoise ? "open" : "close");
    gSettings.aheadInverse = readFlag("com.tavro.diz.aheadhdr.need.inverse");
    gSettings.skipConfigSceneType = readFlag("com.tavro.diz.hdr.skip.configscenetype");
    gSettings.luxSceneType = readFlag("com.tavro.diz.hdr.luxdecisionscenetype");
    gSettings.maxSupportedFrame = readSetting("com.tavro.diz.hdr.maxsupportedframe", v) ? v : -1;
}

void freeRecord() {
    // A null record makes this a no-op, so unregister and unload may both run, in either order.
    // The library is closed before the record is freed because the handle is stored in it; after
    // that, no entry point taken from the record may be called.
    if (g_diz_hdr_lib == nullptr) return;
    if (g_diz_hdr_lib->handle != nullptr) dizfs::dlclose(g_diz_hdr_lib->handle);
    DIZMemTrace::Native::free(g_diz_hdr_lib, dizBaseName(__FILE__), __LINE__);
    g_diz_hdr_lib = nullptr;
}

// Scene type from the exposure list and the AI scene labels.
void applySceneRules(const hdr_param_t& p, HdrEngineParam& engine) {
    // An equal negative EV at positions 0 and 2 decides alone: {-12, 0, -12} gives scene type 5
    // and the AI labels are not looked at. With {0, -12, 0} the first test fails and the labels
    // are consulted, with the current scene type passed along.
    if (p.m_EV[0] < 0 && p.m_EV[0] == p.m_EV[2]) {
        engine.i32SceneType = 5;
        return;
    }
    engine.i32SceneType = hdrLabelSceneType(p.aiSceneID, p.aiSceneConfidenceLevel, {6, 1, 2}, engine.i32SceneType);
}

// Everything a run holds until its end.
struct Run {
    AlgoProcessData* pd = nullptr;
    // Sized once, before the first lock, and not resized afterwards: hdrProcess_v1 keeps a
    // reference to element 0 and raw plane pointers taken from the elements.
    std::vector<DizBufferPlanes> planes;  // locked, in input order
    // Holds just the buffers whose lock succeeded, so a failure halfway through the burst unlocks
    // those and no others.
    std::vector<void*> locked;
    HdrNoisePack ncf;
    HdrEngineInput input;

    // Runs on every return after the locks begin, so the early exits in hdrProcess_v1 need no
    // clean-up of their own. The tests for null cover exits that come before the image array or
    // the engine exists. The engine pointer is cleared after release so that the next run's
    // destructor cannot release the same engine again.
    ~Run() {
        for (void* buffer : locked) camDizBufferUnlock(buffer, 0);
        ncf.release();
        if (input.pInputImages != nullptr) MMemFree(nullptr, input.pInputImages);
        if (g_diz_hdr_lib != nullptr && g_diz_hdr_lib->engine != nullptr && g_diz_hdr_lib->hdrApiUninit != nullptr) {
            g_diz_hdr_lib->hdrApiUninit(&g_diz_hdr_lib->engine);
            g_diz_hdr_lib->engine = nullptr;
        }
    }
};

// Copies height * stride bytes of Y and half as many of UV, so both planes must share one stride
// and the chroma must be 4:2:0. A stride of 4096 and a height of 3072 move 12,582,912 and
// 6,291,456 bytes. A plane that already lies at its destination is skipped, which happens when the
// result was written straight into the output frame.
void copyPlanes(const HdrOffscreen& from, uint8_t* toY, uint8_t* toUV, int height, int stride) {
    if (from.ppu8Plane[0] != toY) MMemCpy(toY, from.ppu8Plane[0], static_cast<long>(height) * stride);
    if (from.ppu8Plane[1] != toUV) MMemCpy(toUV, from.ppu8Plane[1], static_cast<long>(height) * stride / 2);
}

}  // namespace

namespace {
constexpr hdr::GenerationTexts kV1Texts{"hdr_v1_loadlib", "hdr_v1_register", "hdrRegisterV1", "hdrV1"};
}  // namespace

int hdrLoadlib_v1() {
    return hdr::loadWith(kV1Texts, g_diz_hdr_lib, kLibrary, [](HdrLibV1& lib) {
        // Pairs each exported name with the field of the record that receives its address. The
        // array size has to follow the list: one entry too many does not compile, and one too few
        // leaves an empty entry at the end.
        return std::array<HdrSymbol, 7>{{
            {"hdrApiInit", hdrSlot(lib.hdrApiInit)},
            {"hdrApiGetHDRVersion", hdrSlot(lib.hdrApiGetHDRVersion)},
            {"hdrApiGetDenoiseVersion", hdrSlot(lib.hdrApiGetDenoiseVersion)},
            {"hdrApiUninit", hdrSlot(lib.hdrApiUninit)},
            {"hdrApiProcess", hdrSlot(lib.hdrApiProcess)},
            {"hdrApiParameterDetect", &lib.hdrApiParameterDetect},
            {"hdrApiSetCallback", &lib.hdrApiSetCallback},
        }};
    });
}

int hdrRegister_v1(AlgoProcessData* data) {
    return hdr::registerWith(kV1Texts, data, g_diz_hdr_lib, readSettings, hdrLoadlib_v1, freeRecord, nullptr);
}

int hdrUnregister_v1(AlgoProcessData* data) {
    DIZ_LOGI(ALGO_HDR, "hdr_v1_unregister param=%p", static_cast<void*>(data));
    // Same work as hdrUnloadlib_v1; whichever is called second finds no record and does nothing.
    freeRecord();
    return 0;
}

DIZ_EXPORT int hdrUnloadlib_v1() {
    freeRecord();
    return 0;
}

int hdrGetInfoFunc_v1(AlgoInfoData* info) {
    if (info == nullptr) return 0;
    // Averages the old estimate with the last run's time, turned from microseconds to
    // milliseconds. With 470 held and a last run of 600000 µs, the result is (470 + 600) / 2 =
    // 535. The average moves on every query, not on every run, so repeated queries drift towards
    // the last run's time.
    gTimeEstimate = static_cast<int32_t>((gTimeEstimate + static_cast<int32_t>(gLastProcessUs / 1000)) / 2);
    info->processTimeEstimate = gTimeEstimate;
    info->runTimeMemSize = 160;
    return 0;
}

// Returns -1 or the engine's own status on failure, and 0 only when the merge succeeded. A nonzero
// status from the process step still comes with a picture: the frame chosen as a substitute is
// delivered through the same copy as a merged one.
int hdrProcess_v1(AlgoProcessData* pd) {
    DIZTraceScope trace("hdrProcessV1");
    if (pd == nullptr) {
        DIZ_LOGE(ALGO_HDR, "param is NULL !!!");
        return -1;
    }
    const int frames = pd->frameNum;
    // A refused run reports a failure (not 0), so the host does not take frame 0 for the merge.
    if (gSettings.maxSupportedFrame != -1 && frames > gSettings.maxSupportedFrame) {
        DIZ_LOGE(ALGO_HDR, "frameNum(should >= %d):%d, param:%p error !!!", gSettings.maxSupportedFrame, frames,
                 static_cast<void*>(pd));
        return -1;
    }
    const auto start = std::chrono::steady_clock::now();
    hdr_param_t param;
    HdrEngineParam engine;
    HdrDenoiseParam denoise;
    HdrFaceRect faceRects[kHdrMaxFaces];
    int32_t faceOrient[kHdrMaxFaces] = {};
    HdrFaceInfo faceInfo;
    HdrApiParams block;
    HdrOffscreen result;
    // Later steps read m_EV[2] and the frame id of input 1 without further checks, so three frames
    // is the least a run can work with.
    if (frames < 3 || frames > AlgoProcessData::kMaxBuffers) {
        DIZ_LOGE(ALGO_HDR, "param is NULL !!!");
        return -1;
    }
    if (g_diz_hdr_lib == nullptr || g_diz_hdr_lib->handle == nullptr) {
        DIZ_LOGE(ALGO_HDR, "g_diz_hdr_lib hdr not register.");
        return -1;
    }
    HdrLibV1& lib = *g_diz_hdr_lib;

    // Declared after the parameter records, so it is destroyed before them: the engine is released
    // while the face, tuning and result structures it was given still exist. Keep this order when
    // adding locals.
    Run run;
    run.pd = pd;
    run.planes.resize(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        void* buffer = pd->dizInputBuff[i].imageBuffer;
        if (camDizBufferLockPlanes(buffer, &run.planes[static_cast<size_t>(i)], kLockUsage, -1) != 0) {
            DIZ_LOGE(ALGO_HDR, "input buffer %d (%p) cannot be locked", i, buffer);
            return -1;
        }
        run.locked.push_back(buffer);
    }
    const DizBufferPlanes& first = run.planes[0];
    // Size, stride and format come from the first frame and are later applied to every image, so
    // all frames of a burst must share one layout.
    param.width = static_cast<int32_t>(first.width);
    param.height = static_cast<int32_t>(first.height);
    param.stride = static_cast<int32_t>(first.planes[0].rowStride);
    param.scanline = static_cast<int32_t>(first.planes[0].scanline);
    param.outWidth = param.width;
    param.outHeight = param.height;
    param.format = formatVimoToHdr_v1(static_cast<int>(first.format));
    getHDRAlgoMetaDataV1(&param, pd);

    int merge = frames;
    const void* forced = nullptr;
    size_t forcedCount = 0;
    DIZJsonParser::getJsonMetadata("com.tavro.diz.params.hdrframenum", &forced, &forcedCount, "");
    if (forced != nullptr && forcedCount != 0) {
        std::memcpy(&merge, forced, sizeof(merge));
        DIZ_LOGI(ALGO_HDR, "force hdr input frame number is %d", merge);
    }
    // The merge count indexes the per-frame value arrays as well as the input buffers, so the
    // smaller of the two bounds applies. A forced count outside the range is replaced by the
    // limit: with a limit of 5, both 0 and 9 become 5.
    const int limit = frames < kHdrPerFrameValues ? frames : kHdrPerFrameValues;
    if (merge < 1 || merge > limit) {
        DIZ_LOGW(ALGO_HDR, "hdr frame number %d out of 1..%d, %d merged", merge, limit, limit);
        merge = limit;
    }
    std::vector<uint8_t*> yPlanes(static_cast<size_t>(merge)), uvPlanes(static_cast<size_t>(merge));
    for (int i = 0; i < merge; ++i) {
        yPlanes[static_cast<size_t>(i)] = static_cast<uint8_t*>(run.planes[static_cast<size_t>(i)].planes[0].data);
        uvPlanes[static_cast<size_t>(i)] = static_cast<uint8_t*>(run.planes[static_cast<size_t>(i)].planes[1].data);
        DIZ_LOGI(ALGO_HDR, "[%d %d] inputYBuffers:%p_inputUVBuffers_%p,frame_idx %lld", i, merge,
                 static_cast<void*>(yPlanes[static_cast<size_t>(i)]), static_cast<void*>(uvPlanes[static_cast<size_t>(i)]),
                 static_cast<long long>(pd->dizInputBuff[i].frameId));
        if (yPlanes[static_cast<size_t>(i)] == nullptr || uvPlanes[static_cast<size_t>(i)] == nullptr) {
            DIZ_LOGE(ALGO_HDR, "input buff is null_%d", i);
        }
    }
    DIZ_LOGI(ALGO_HDR, "HDR imgNum:%d inputImg wxh{%dx%d} stride_scanline{%dx%d} inputBuffSize:%d", merge, param.width,
             param.height, param.stride, param.scanline, static_cast<int>(first.size));

    const int featureType = pd->pParamsHolder != nullptr ? pd->pParamsHolder->get<int>("capture_feature_type", 0) : 0;
    // A first frame id higher than the second marks a list that runs backwards, and the images are
    // then handed over from last to first. Feature types 30 and 24 keep their order whatever the
    // ids say. Without a parameter holder the feature type is 0.
    const bool inverse = pd->dizInputBuff[0].frameId > pd->dizInputBuff[1].frameId && featureType != 30 && featureType != 24;
    DIZ_LOGI(ALGO_HDR, "inverse_input_order %d, featureType = %d", inverse ? 1 : 0, featureType);
    if ((featureType == 24 || featureType == 27 || featureType == 32 || featureType == 34) && merge > 2 &&
        param.m_EV[0] == param.m_EV[2]) {
        // Slot 2 now points at frame 0, so that frame is used twice and frame 2 is left out. Since
        // the result is written over the last slot, a merge of three then lands directly in the
        // output frame.
        yPlanes[2] = yPlanes[0];
        uvPlanes[2] = uvPlanes[0];
    } else if (featureType == 30 && merge > 2) {
        if (param.m_EV[0] == param.m_EV[1]) {
            yPlanes[2] = yPlanes[0];
            uvPlanes[2] = uvPlanes[0];
        }
        if (gSettings.aheadInverse && param.m_EV[2] == 0) {
            // Turns the slots {F0, F1, F2} into {F0, F2, F1}. Only these working lists change;
            // run.planes stays in input order, and the fallback after a failed merge relies on
            // that.
            std::swap(yPlanes[1], yPlanes[2]);
            std::swap(uvPlanes[1], uvPlanes[2]);
            DIZ_LOGD(ALGO_HDR, "AHEAD_HDR change yuv list to [0 - 0]");
        }
    }

    const std::string dumpFolder = DIZDump::getDumpPath() + "hdrdump/";
    if (DIZDump::createDumpDirectory(dumpFolder) == -1) DIZ_LOGE(ALGO_HDR, "createDumpDirectory: %s failed !!", dumpFolder.c_str());
    const int debug = hdrDebugLevel();
    // Must come before the section and row are chosen, since the replaced ISO, face count and lux
    // index steer both. The slot changes above have already used the captured EVs.
    if ((debug & kHdrDebugSimulate) != 0 && !DIZDump::isDumpPropEnable()) {
        hdrApplySimulation(param.iso, param.m_EV, 3, param.faceNum, param.luxIndex);
        DIZ_LOGI(ALGO_HDR, "hdr simulation input, ISO:%d, ev:[%d,%d,%d], fLux:%f", param.iso, param.m_EV[0], param.m_EV[1],
                 param.m_EV[2], static_cast<double>(param.luxIndex));
    }

    int cameraMode = 0;
    {
        const void* value = nullptr;
        size_t count = 0;
        // A value stored for the sensor wins over the position. Otherwise positions 1 and 4 give
        // 0x200, position 2 gives 0x500 and any other position leaves 0.
        DIZJsonParser::getJsonMetadata("NORMAL_YUVHDR_CAMERAMODE", &value, &count, param.sensorName);
        if (value != nullptr && count != 0) {
            std::memcpy(&cameraMode, value, sizeof(cameraMode));
            DIZ_LOGI(ALGO_HDR, "sensorname:%s, cameraMode:%x", param.sensorName, cameraMode);
        } else if (param.position == 1 || param.position == 4) {
            cameraMode = kFaceModeFront;
        } else if (param.position == 2) {
            cameraMode = 0x500;
        }
    }
    hdr_array_lux_to_scenetype luxTable[kHdrLuxRows];
    hdrLoadLuxTable(param.sensorName, luxTable);

    std::string section = "diz.params.snapshot.hdr";
    const bool frontPosition = param.position == 1 || param.position == 4;
    // Faces select a section only away from positions 1 and 4; at those positions the burst length
    // decides. Position 1 with 8 frames reads "diz.params.snapshot.hdr.fiveframe" even if faces
    // were found, and position 2 with one face reads "diz.params.snapshot.hdr.face". The test uses
    // the number of frames received, not the merge count.
    if (param.faceNum >= 1 && !frontPosition) {
        section += ".face";
    } else if ((frames == 5 || frames == 8) && frontPosition) {
        section += ".fiveframe";
    }
    DIZ_LOGI(ALGO_HDR, "position %d, cameraMode:%x", param.position, cameraMode);

    arcsoft_hdr_sensor_param_t tuning;
    const int row = hdrLoadTuningRow(section.c_str(), param.sensorName, param.iso, false, tuning);
    hdrApplyTuningRow(tuning, row, engine, denoise);

    // Replaces the scene type that came with the tuning row. The scene rules further down may
    // replace it once more, so the order of these steps sets the precedence.
    if (gSettings.luxSceneType) {
        engine.i32SceneType = getSceneTypeByLux(luxTable, kHdrLuxRows, hdrToInt32(param.luxIndex));
        DIZ_LOGD(ALGO_HDR, "luxindex: %f, use scenetype: %d", static_cast<double>(param.luxIndex), engine.i32SceneType);
    }
    DIZ_LOGI(ALGO_LAO, "sensor_name:%s, iso:%d, iso index:%d, lux: %f, lux index: %d, nfc:%ld", param.sensorName, param.iso,
             row, static_cast<double>(param.luxIndex), hdrToInt32(param.luxIndex), static_cast<long>(denoise.needNcf));

    engine.i32SceneRatio = 0;
    engine.i32EnableFD = cameraMode == kFaceModeFront ? 1 : 0;
    hdrBuildFaceInfo(param, faceInfo, faceRects, faceOrient);
    if ((debug & kHdrDebugSimulate) != 0) hdrApplyFaceProperties(faceInfo);
    // The engine record keeps a pointer to a local, so faceInfo has to outlive the process call.
    engine.pFaceInfo = &faceInfo;

    // Applies in modes 0 and 0x500 only; in mode 0x200 the scene type from the row or the lux
    // table stands.
    if (!gSettings.skipConfigSceneType && (cameraMode == 0 || cameraMode == 0x500)) applySceneRules(param, engine);
    DIZ_LOGI(ALGO_HDR, "i32SceneType %d aiSceneID %d %d %d aiSceneConfidenceLevel %f %f %f", engine.i32SceneType,
             param.aiSceneID[0], param.aiSceneID[1], param.aiSceneID[2], static_cast<double>(param.aiSceneConfidenceLevel[0]),
             static_cast<double>(param.aiSceneConfidenceLevel[1]), static_cast<double>(param.aiSceneConfidenceLevel[2]));

    // Writes the engine handle into the shared record, where Run's destructor finds it. If init
    // fails but has set a handle, that handle is released as well.
    const long initStatus = lib.hdrApiInit(&lib.engine, gSettings.denoise ? 1 : 0, cameraMode);
    if (initStatus != 0) {
        DIZ_LOGE(ALGO_HDR, "hdrApiInit error:%ld", initStatus);
        return static_cast<int>(initStatus);  // the engine's status, not 0: nothing was merged
    }
    DIZ_LOGI(ALGO_HDR, "get HDRParams hdr_handle %p", lib.engine);
    long versionStatus = 0;
    const char* versionText = "";
    if (lib.engine != nullptr) {
        versionStatus = lib.hdrApiGetHDRVersion(lib.engine, reinterpret_cast<void**>(&block));
        versionText = hdrVersionText(block.version);
        DIZ_LOGI(ALGO_HDR, "hdrApiGetVersion: %s", versionText);
    }
    if (denoise.needNcf == 1) {
        // The table points into a buffer owned by run.ncf and is valid until the run ends. needNcf
        // goes in by reference, so the flag and the table the engine receives stay in agreement.
        denoise.pNcfTable = run.ncf.choose(param.sensorName, param.width, param.height, param.iso, denoise.needNcf);
    }
    DIZ_LOGI(ALGO_HDR, "hdrInput frame number is %d", merge);

    const std::string timeText = debug != 0 ? hdrTimeText() : std::string();
    HdrDumpView view;
    // The view stores addresses, not copies. The parameter dump below therefore shows the values
    // before the scene and tuning properties are applied, while the error text after a failed
    // merge shows the final ones.
    view.faces = &faceInfo;
    view.engine = &engine;
    view.denoise = &denoise;
    view.param = &param;
    view.cameraMode = cameraMode;
    view.version = versionText;
    if (debug != 0) {
        DIZ_LOGI(ALGO_HDR, "ratio: %f, enable bit %d frameNum %d", static_cast<double>(param.aec3hdrRatio), param.ipe2Enable,
                 merge);
        for (int i = 0; i < merge; ++i) {
            // Dumps follow the order in which the engine receives the images, so the index in the
            // file name is the engine's, while the frame id is the one of the input.
            const int src = inverse ? merge - 1 - i : i;
            if ((debug & kHdrDebugDump) != 0) {
                char name[160];
                snprintf(name, sizeof(name), "hdr_%s_%d_%dx%d_iso%d_idx%lld", timeText.c_str(), i, param.stride, param.scanline,
                         param.iso, static_cast<long long>(pd->dizInputBuff[src].frameId));
                vimo_dump_v1(yPlanes[static_cast<size_t>(src)], param.stride, param.scanline, name);
                if (i == 0) {
                    DIZ_LOGI(ALGO_HDR, "begin to dump txt to save debug info");
                    hdrWriteParamDump(view, timeText);
                }
            }
            if ((debug & kHdrDebugSimulate) != 0) {
                if (i == 0) hdrApplySceneProperty(engine);
                char path[256];
                snprintf(path, sizeof(path), "%shdrdump/hdrin%d.yuv", DIZDump::getDumpPath().c_str(), i);
                const size_t wanted = static_cast<size_t>(param.stride) * static_cast<size_t>(param.scanline) * 3 / 2;
                hdrInjectFrame(path, yPlanes[static_cast<size_t>(i)], wanted, run.planes[static_cast<size_t>(i)].size);
            }
            // Applied once, after the table, the lux choice, the scene rules and the scene
            // property, so these values win over all of them.
            if ((debug & kHdrDebugTune) != 0 && i == 0) hdrApplyTuningProperties(engine, denoise, true);
        }
    }
    DIZ_LOGI(ALGO_HDR, "i32LuminDenoiseLevel = %d", denoise.i32LuminDenoiseLevel);
    DIZ_LOGI(ALGO_HDR, "i32ColorDenoiseLevel = %d", denoise.i32ColorDenoiseLevel);
    DIZ_LOGI(ALGO_HDR, "i32SharpLevel        = %d", denoise.i32SharpLevel);
    DIZ_LOGI(ALGO_HDR, "i32RingNoiseLevel    = %d", denoise.i32RingNoiseLevel);
    DIZ_LOGI(ALGO_HDR, "needNcf              = %ld", static_cast<long>(denoise.needNcf));
    DIZ_LOGI(ALGO_HDR, "i32ToneLength        = %d", engine.i32ToneLength);
    DIZ_LOGI(ALGO_HDR, "i32Contrast          = %d", engine.i32Contrast);
    DIZ_LOGI(ALGO_HDR, "i32Brightness        = %d", engine.i32Brightness);
    DIZ_LOGI(ALGO_HDR, "i32Saturation        = %d", engine.i32Saturation);
    DIZ_LOGI(ALGO_HDR, "i32SceneType         = %d", engine.i32SceneType);

    run.input.pInputImages = static_cast<HdrOffscreen*>(MMemAlloc(nullptr, static_cast<long>(merge) * sizeof(HdrOffscreen)));
    if (run.input.pInputImages == nullptr) {
        DIZ_LOGE(ALGO_HDR, "hdrInput.pInputImages malloc failed!");
        return versionStatus != 0 ? static_cast<int>(versionStatus) : -1;  // never 0: nothing was merged
    }
    // The allocation is raw memory; clearing it makes every field that the loop below does not set
    // reach the engine as zero.
    std::memset(run.input.pInputImages, 0, static_cast<size_t>(merge) * sizeof(HdrOffscreen));
    run.input.i32ImgNum = merge;
    for (int i = 0; i < merge; ++i) {
        // Planes and per-frame values are taken with the same index, which keeps each image
        // together with its own capture values. For a merge of 4 in inverse order, src runs 3, 2,
        // 1, 0.
        const int src = inverse ? merge - 1 - i : i;
        HdrOffscreen& img = run.input.pInputImages[i];
        img.u32PixelArrayFormat = param.format;
        img.i32Width = param.width;
        img.i32Height = param.height;
        img.ppu8Plane[0] = yPlanes[static_cast<size_t>(src)];
        img.ppu8Plane[1] = uvPlanes[static_cast<size_t>(src)];
        img.pi32Pitch[0] = param.stride;
        img.pi32Pitch[1] = param.stride;
        run.input.perFrame[i] = param.perFrame[src];
    }
    run.input.extra = param.engineExtra;
    // Takes format, size and pitch from the first image, then points at the last slot of the
    // working list, so the engine writes over an input and no output buffer is allocated. That
    // slot is the engine's last image in normal order and its first in inverse order.
    result = run.input.pInputImages[0];
    result.ppu8Plane[0] = yPlanes[static_cast<size_t>(merge - 1)];
    result.ppu8Plane[1] = uvPlanes[static_cast<size_t>(merge - 1)];
    if (result.ppu8Plane[0] == nullptr) {
        DIZ_LOGE(ALGO_HDR, "resultOffscreen.ppu8Plane[0] malloc failed!");
        return versionStatus != 0 ? static_cast<int>(versionStatus) : -1;
    }
    // Both pointers have to be set before the process call, which receives the address of the
    // engine field as the start of the parameter block.
    block.engine = &engine;
    block.denoise = &denoise;

    const long status = lib.hdrApiProcess(lib.engine, &run.input, &result, reinterpret_cast<void**>(&block.engine));
    if (status != 0) {
        DIZAlgoError error;
        error.setAlgoError("diz_algo_hdr", "process", static_cast<int>(status),
                           "[21: input EV too low];[22: input EV too high];[23: Align stride fail];[24: Evlist error];"
                           "[25: input portrait ghost above algo threshold];");
        if (DIZDump::mDumpEnable) {
            for (int i = 0; i < frames; ++i) {
                error.setImage(static_cast<int>(pd->dizInputBuff[i].frameId), &run.planes[static_cast<size_t>(i)], "");
            }
            error.setParameter(hdrErrorParameterText(view));
            DIZDump::dumpAlgoError(error);
        }
        int copy = 0;
        // Looks for the EV nearest zero among the received frames, up to kHdrV1MaxEv, not just the
        // merged ones. For {-12, 24, -6} it starts at frame 0 with 12, passes over 24 and ends at
        // frame 2 with 6. An EV of 0 ends the search at once, and on a tie the earlier frame
        // stays.
        int best = std::abs(param.m_EV[0]);
        const int evs = frames < kHdrV1MaxEv ? frames : kHdrV1MaxEv;
        for (int i = 0; i < evs; ++i) {
            if (param.m_EV[i] == 0) {
                copy = i;
                break;
            }
            if (std::abs(param.m_EV[i]) < best) {
                copy = i;
                best = std::abs(param.m_EV[i]);
            }
        }
        param.copyIndex = copy;
        DIZ_LOGE(ALGO_HDR, "hdr process error %ld, Copy input[%d] to output.", status, copy);
        HdrOffscreen source = result;
        // Read from run.planes because copy is an input index; the working lists may have been
        // swapped or may name one frame twice.
        source.ppu8Plane[0] = static_cast<uint8_t*>(run.planes[static_cast<size_t>(copy)].planes[0].data);
        source.ppu8Plane[1] = static_cast<uint8_t*>(run.planes[static_cast<size_t>(copy)].planes[1].data);
        // Puts the chosen frame where the merge would have been, so the delivery below is the same
        // for both cases. Nothing is copied if the chosen frame already is the result slot.
        copyPlanes(source, result.ppu8Plane[0], result.ppu8Plane[1], param.height, param.stride);
    }

    // Covers the run up to this point, a fallback copy included, but not the final copy into the
    // output frame. Runs that returned earlier leave the previous time in place.
    gLastProcessUs = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
    DIZ_LOGI(ALGO_HDR, "process_time = %llu", static_cast<unsigned long long>(gLastProcessUs));
    uint8_t* outY = static_cast<uint8_t*>(first.planes[0].data);
    uint8_t* outUV = static_cast<uint8_t*>(first.planes[1].data);
    DIZ_LOGI(ALGO_HDR, "hdr_handle %p, input %p %p, output %p %p, size %d %d", lib.engine, static_cast<void*>(yPlanes[0]),
             static_cast<void*>(uvPlanes[0]), static_cast<void*>(result.ppu8Plane[0]), static_cast<void*>(result.ppu8Plane[1]),
             param.width, param.height);
    if (outY == nullptr) {
        DIZ_LOGE(ALGO_HDR, "fatal p_platform->outputYBuffer.buffer is NULL!!!");
    } else if (static_cast<long long>(first.size) >= static_cast<long long>(param.stride) * param.scanline * 3 / 2) {
        copyPlanes(result, outY, outUV, param.height, param.stride);
        if (debug != 0) {
            char name[160];
            snprintf(name, sizeof(name), "hdr_%s_out_%dx%d_iso%d", timeText.c_str(), param.stride, param.scanline, param.outIso);
            vimo_dump_v1(outY, param.stride, param.scanline, name);
        }
    } else {
        DIZ_LOGE(ALGO_HDR, "buffer size mismatch!!");
    }
    return static_cast<int>(status);
}

}  // namespace android
