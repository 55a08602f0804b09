// Third and sixth super night generations: library binding, register, unregister, get-info and
// one capture run with the fall-backs, the time-out (sixth) and the offline hand-off (sixth).
#include <cutils/properties.h>
#include <dlfcn.h>
#include <system/camera_metadata_tags.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>

#include "DIZBufferAccess.h"
#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZFrameCopy.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "DIZTimeCalculater.h"
#include "DIZTimer.h"
#include "hdr/VimoHdrMeta.h"
#include "hdr/VimoHdrSupport.h"
#include "mpbase.h"
#include "supernight/SuperNightRaw.h"
#include "supernight/TurboFusionEngine.h"

namespace android {
namespace snraw {

namespace {

constexpr const char* kLibrary = "/odm/lib64/libarcsoft_super_night_raw.so";
constexpr const char* kSeLibrary = "/odm/lib64/libarcsoft_super_night_se_raw.so";
constexpr const char* kBinFile = "/odm/lib64/libarcsoft_super_night_raw_bin.so";
constexpr uint32_t kRaw16 = 32;
// Smallest burst process() will run: with 3 frames it leaves the request as it came and returns 0.
constexpr int kMinFrames = 4;
constexpr int kTimerType = 8;
constexpr int32_t kRunTimeMemSize = 600;  // MB
// These two values travel as decimal text in the ipe_output_buffer_format parameter, so
// kP010Platform is written as "2141391882".
constexpr uint32_t kNv21 = 17;
constexpr uint32_t kP010Platform = 0x7FA30C0A;


// Level 1 makes runEngine write both the input frames and the fused frame, while another non-zero
// level writes the fused frame alone. The DIZDump switch wins over the property and gives level 1.
int dumpLevel() {
    if (DIZDump::isDumpPropEnable()) return 1;
    return supernight::propertyInt("persist.vendor.tavro.rawhdr.dump", 0);
}

// Used on the exits of process() that skip the engine for a bypass or an unsuitable request. It
// runs before metaIndex has been checked there, so it tests the index itself against both the
// frame count and the fixed number of slots. A frame without metadata is passed over.
void writeBoost(State& s, AlgoProcessData* data) {
    if (data->metaIndex < 0 || data->metaIndex >= std::min(data->frameNum, AlgoProcessData::kMaxBuffers)) return;
    camera_metadata* meta = data->logicMeta[data->metaIndex];
    if (meta != nullptr) DIZMetadata::setMetadata(meta, ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, &s.savedBoost, 1);
}

// Writes width * height consecutive bytes. The width is in bytes, not samples, so the callers pass
// twice the image width: a 4000x3000 frame arrives as 8000 and 3000 and gives 24,000,000 bytes.
// With null data the file is still created, but stays empty.
void vimo_SN_dumraw(const DIZLogModule& tag, const void* data, const char* path, int width, int height) {
    FILE* f = dizfs::fopen(path, "w");
    if (f == nullptr) {
        DIZ_LOGE_TAG(tag, "the filename = %s is not exist", path);
        return;
    }
    // One factor is widened before multiplying so that the product of two ints cannot overflow.
    const int64_t bytes = static_cast<int64_t>(width) * height;
    if (data != nullptr && bytes > 0) std::fwrite(data, 1, static_cast<size_t>(bytes), f);
    std::fflush(f);
    std::fclose(f);
}

void rawDump(const State& s, const supernight::LockedFrames& frames) {
    char stamp[128] = {};
    getFormatTime(stamp, sizeof(stamp));
    // The count is held to the smallest of the run's frame number, the engine's limit and the
    // planes at hand, because the loop indexes frames.planes with no further check.
    const int count = std::min({s.global.frameNum, kMaxEngineFrames, static_cast<int>(frames.planes.size())});
    for (int i = 0; i < count; ++i) {
        char name[512];
        std::snprintf(name, sizeof(name), "%srawhdr/%s_rawhdrdump_%dx%d_%02d.raw", DIZDump::getDumpPath().c_str(), stamp,
                      s.global.width, s.global.height, i);
        vimo_SN_dumraw(snTag(s), frames.planes[static_cast<size_t>(i)].planes[0].data, name, s.global.width * 2, s.global.height);
    }
}

// Uses the same name pattern as the input dumps, but ends in "_out_face" instead of a frame
// number. The caller must pass the plane of a locked buffer.
void outputDump(const State& s, const void* plane) {
    char stamp[128] = {};
    getFormatTime(stamp, sizeof(stamp));
    char name[512];
    std::snprintf(name, sizeof(name), "%srawhdr/%s_rawhdrdump_%dx%d_out_face.raw", DIZDump::getDumpPath().c_str(), stamp,
                  s.global.width, s.global.height);
    vimo_SN_dumraw(snTag(s), plane, name, s.global.width * 2, s.global.height);
}

// Rows of width samples from src (its stride) into slot 0's first plane.
void copyRows(const uint8_t* src, size_t srcStride, const DizBufferPlanes& dst, const GlobalParams& g) {
    const DizBufferPlane& p = dst.planes[0];
    if (src == nullptr || p.data == nullptr) return;
    // Two bytes per sample. Only this much of each row is copied, since source and target may pad
    // their rows differently: with a width of 4000, a source stride of 8064 and a target stride of
    // 8000, row 2 is read at 16128 and written at 16000.
    const size_t row = static_cast<size_t>(g.width) * 2;
    for (int y = 0; y < g.height; ++y)
        std::memcpy(static_cast<uint8_t*>(p.data) + static_cast<size_t>(y) * p.rowStride, src + static_cast<size_t>(y) * srcStride,
                    row);
}

// Ends the engine instance and leaves hHandle null, so a second call does nothing. It does not
// touch engineReady; the callers clear those flags themselves, or the next run would take a
// stopped engine for a prepared one.
void stopEngine(State& s) {
    if (s.hHandle != nullptr && s.lib != nullptr) {
        RunCall call(s, "ARC_SN_Uninit");
        // The address of the handle is passed, so the engine can clear it. The test below relies
        // on this to tell whether anything remains to be freed.
        s.lib->uninit(&s.hHandle);
    }
    // A handle the engine left behind is its MMemAlloc block.
    if (s.hHandle != nullptr) MMemFree(nullptr, s.hHandle);
    s.hHandle = nullptr;
}

// The engine's PostProcess; timed where the SE run times it.
long postProcess(State& s, bool timed, int64_t (*clock)() = getPresentTime) {
    // Neither path checks s.lib or s.hHandle, so callers must hold both. The result is returned
    // only for logging, as the teardown goes on whatever it is.
    if (!timed) return s.lib->postProcess(s.hHandle);
    RunCall call(s, "ARC_SN_postProcess", clock);
    return s.lib->postProcess(s.hHandle);
}

// Frees the record only. The library handles are stored inside it, so they must be closed
// beforehand, as unregisterGeneration does and as the failing paths of loadLibrary do.
void freeRecord(State& s) {
    DIZMemTrace::Native::free(s.lib, dizBaseName(__FILE__), __LINE__);
    s.lib = nullptr;
}

// The SE engine's entries under their own names; a missing one is logged by its common name.
int loadSeLibrary(State& s) {
    Lib& lib = *s.lib;
    // Each entry pairs an exported name with the address of the field that receives it, and the
    // loader writes straight into the record. The SE entries fill the same fields as the other
    // generations, which lets the rest of the code call the engine without knowing which library
    // is loaded.
    const tfusion::Symbol symbols[] = {
        {"ARC_SNSE_Init", reinterpret_cast<void**>(&lib.init), "ARC_SN_Init"},
        {"ARC_SNSE_Uninit", reinterpret_cast<void**>(&lib.uninit), "ARC_SN_Uninit"},
        {"ARC_SNSE_PreProcess", reinterpret_cast<void**>(&lib.preProcess), "ARC_SN_PreProcess"},
        {"ARC_SNSE_AddOneInputInfo", reinterpret_cast<void**>(&lib.addOneInputInfo), "ARC_SN_AddOneInputInfo"},
        {"ARC_SNSE_Process", reinterpret_cast<void**>(&lib.process), "ARC_SN_Process"},
        {"ARC_SNSE_PostProcess", reinterpret_cast<void**>(&lib.postProcess), "ARC_SN_PostProcess"},
        {"ARC_SNSE_CorrectImage", reinterpret_cast<void**>(&lib.correctImage), "ARC_SN_CorrectImage"},
        {"ARC_SNSE_GetVersion", reinterpret_cast<void**>(&lib.getVersion), "ARC_SN_GetVersion"},
    };
    return tfusion::loadEngineLibrary(snTag(s), kSeLibrary, symbols, std::size(symbols), &lib.handle, &lib.qnn);
}

int loadLibrary(State& s) {
    if (s.generation == kSeGeneration) return loadSeLibrary(s);
    Lib& lib = *s.lib;
    const tfusion::Symbol symbols[] = {
        {"ARC_SN_Init", reinterpret_cast<void**>(&lib.init)},
        {"ARC_SN_Uninit", reinterpret_cast<void**>(&lib.uninit)},
        {"ARC_SN_PreProcess", reinterpret_cast<void**>(&lib.preProcess)},
        {"ARC_SN_AddOneInputInfo", reinterpret_cast<void**>(&lib.addOneInputInfo)},
        {"ARC_SN_Process", reinterpret_cast<void**>(&lib.process)},
        {"ARC_SN_PostProcess", reinterpret_cast<void**>(&lib.postProcess)},
        {"ARC_SN_CorrectImage", reinterpret_cast<void**>(&lib.correctImage)},
        {"ARC_SN_GetVersion", reinterpret_cast<void**>(&lib.getVersion)},
    };
    if (tfusion::loadEngineLibrary(diztag::ALGO_SUPER_NIGHT, kLibrary, symbols, std::size(symbols), &lib.handle, &lib.qnn) != 0)
        return -1;
    // The bin entry is looked up for generation 3 alone, and only when the configured value is
    // exactly 1. Otherwise the pointer keeps the null from calloc, which runEngine reads as "no
    // bin step".
    int32_t loadBin = 0;
    if (s.generation == 3 && hdrJsonFirstInt("com.tavro.feature.supernight.arcsoft.loadbin", "", loadBin) && loadBin == 1) {
        lib.loadBin = reinterpret_cast<ArcSnLoadBinFn>(dizfs::dlsym(lib.handle, "ARC_SN_LoadBin"));
        if (lib.loadBin == nullptr) {
            DIZ_LOGE_TAG(snTag(s), "loadlibrary: find ARC_SN_LoadBin failed!");
            // The engine library is already open at this point, so it has to be closed here before
            // registration fails and the record holding its handle is freed.
            tfusion::closeEngineLibrary(&lib.handle, &lib.qnn);
            return -1;
        }
    }
    return 0;
}

// The sixth generation's offline raw-to-YUV decision; true when the hand-off applies.
bool offlineDecision(const State& s, AlgoProcessData* data) {
    int32_t support = 0;
    // Both the request's algorithm flag and a non-zero configuration value are needed. A missing
    // key leaves support at 0 and so means no hand-off.
    const bool offline = isAlgoEnabled(data, DIZ_ALGO_RAW2YUV) &&
                         hdrJsonFirstInt("com.tavro.supernight.offline.support", "", support) && support != 0;
    if (!offline) return false;
    DIZ_LOGI_TAG(snTag(s), "%s", s.generation == kSeGeneration ? "supernightse offlineR2y" : "supernight offlineR2y");
    DIZParamsHolder* holder = data->pParamsHolder;
    // Without a params holder the output counts as 8-bit and NV21 is chosen; setParam then ignores
    // the null holder.
    const bool tenBits = holder != nullptr && holder->get<bool>("10bits_enable", false);
    tfusion::setParam(holder, "ipe_output_buffer_format", std::to_string(tenBits ? kP010Platform : kNv21));
    tfusion::setParam(holder, "ipe_crop", "1");
    return true;
}

// Turns the request into a single-frame one and tells the host. metaIndex must already be in
// range, which process() checks. With 6 frames and metaIndex 2, metadata 0 and 2 change places,
// slots 1 to 5 are released and frameNum becomes 1.
void offlineHandOff(AlgoProcessData* data) {
    std::swap(data->logicMeta[0], data->logicMeta[data->metaIndex]);
    data->metaIndex = 0;
    // This loop needs the old frame count, so frameNum may be set to 1 only afterwards.
    for (int i = 1; i < std::min(data->frameNum, AlgoProcessData::kMaxBuffers); ++i) data->releaseInputBuffer(i);
    data->frameNum = 1;
    tfusion::notifyHost(data);
}

// Done means slot 0 holds the fused frame. Failed sends process() to fallBack and stops the
// engine. NoOutput skips the fall-back, so slot 0 keeps the buffer it came with.
enum class Step { Done, Failed, NoOutput };

// Steps from the engine start to the fusion on frames that hold the run; the output buffer
// takes slot 0's place on success.
Step runEngine(State& s, AlgoProcessData* data, supernight::LockedFrames& frames, int camera, int dump,
               tfusion::RunBuffer& copy, tfusion::RunBuffer& output) {
    Lib& lib = *s.lib;
    GlobalParams& g = s.global;
    const bool se = s.generation == kSeGeneration;
    long ret = 0;
    // A zero flag means no engine is prepared for this camera. One handle serves all cameras, so
    // an instance left from another camera or camera state is ended first and all flags are
    // cleared with it.
    if (s.engineReady[camera] == 0) {
        if (s.hHandle != nullptr) {
            ret = lib.postProcess(s.hHandle);
            if (se) DIZ_LOGI_TAG(snTag(s), "SN::ARC_SN_PostProcess::nRet = %ld \n", ret);
            stopEngine(s);
            std::memset(s.engineReady, 0, sizeof(s.engineReady));
        }
        // The bin file is loaded before Init, and a failure ends the attempt before a handle
        // exists.
        if (lib.loadBin != nullptr) {
            RunCall call(s, "ARC_SN_LoadBin");
            ret = lib.loadBin(kBinFile, 0);
            if (ret != 0) {
                DIZ_LOGE_TAG(snTag(s), "ARC_SN_Init fail, return=%ld\n", ret);
                return Step::Failed;
            }
        }
        {
            RunCall call(s, "ARC_SN_Init");
            ret = lib.init(&s.hHandle, g.cameraMode, g.cameraState, g.width, g.height);
        }
        if (se) DIZ_LOGI_TAG(snTag(s), "SN::ARC_SN_init::nRet = %ld \n", ret);
        // A zero result alone is not enough: without a handle none of the later engine calls could
        // be made.
        if (ret != 0 || s.hHandle == nullptr) {
            DIZ_LOGE_TAG(snTag(s), "ARC_SN_Init fail, return=%ld\n", ret);
            // The SE run ends without output when the engine came back without a handle.
            return ret == 0 && s.generation == kSeGeneration ? Step::NoOutput : Step::Failed;
        }
    }
    if (dump == 1) rawDump(s, frames);
    // The flag has not changed since the first test, so PreProcess runs exactly when Init has just
    // run. A kept engine skips both and goes straight to its input frames.
    if (s.engineReady[camera] == 0) {
        // The text "null" stands for no name and is turned into a null pointer for the engine.
        const char* name = std::strcmp(g.skelName, "null") == 0 ? nullptr : g.skelName;
        if (se) DIZ_LOGI_TAG(snTag(s), "SN::ARC_SN_PreProcess::g_hHandle = %p \n", s.hHandle);
        {
            RunCall call(s, "ARC_SN_preProcess");
            ret = lib.preProcess(s.hHandle, name, nullptr);
        }
        // The flag takes the value of isNeedDelete: non-zero keeps the engine for the next run on
        // this camera, while 0 makes that run start a new one. Setting it before ret is checked
        // does no harm, because process() clears it again after a failure.
        s.engineReady[camera] = s.isNeedDelete;
        if (se) DIZ_LOGI_TAG(snTag(s), "SN::ARC_SN_PreProcess::nRet = %ld \n", ret);
        if (ret != 0) {
            lib.postProcess(s.hHandle);
            DIZ_LOGE_TAG(snTag(s), "SN::ARC_SN_PreProcess::error::nRet = %ld \n", ret);
            return Step::Failed;
        }
    }
    const int added = prepareInputInfo(s, data, frames);
    if (added != 0) {
        lib.postProcess(s.hHandle);
        if (se) DIZ_LOGI_TAG(snTag(s), "SN::ARC_SN_AddOneInputInfo::error::nRet = %ld \n", static_cast<long>(added));
        return Step::Failed;
    }
    const DizBufferPlanes& f0 = frames.planes[0];
    // The base frame is copied before the fusion so that fallBack has an image to correct and
    // return. A failure here does not stop the run: release() leaves copy.buffer null, and
    // fallBack then swaps frames instead.
    if (copy.allocate(f0.width, f0.height, f0.format) && copy.lock()) {
        copyBufferPlanes(frames.planes[static_cast<size_t>(data->metaIndex)], copy.planes);
        s.correctImage.pPlane[0] = copy.planes.planes[0].data;
        s.correctImage.i32Pitch[0] = static_cast<int32_t>(copy.planes.planes[0].rowStride);
        s.correctImage.i32Fd = camDizBufferGetFd(copy.buffer);
    } else {
        copy.release();
    }
    // Unlike the copy, the output buffer is essential. Without it the SE generation ends with slot
    // 0 unchanged, and the others go to the fall-back.
    if (!output.allocate(f0.width, f0.height, f0.format) || !output.lock()) {
        output.release();
        if (s.generation == 6) {
            DIZ_LOGE_TAG(snTag(s), "outputBuffer error, DIZ_MEM_HARDWARE_RELEASE failed");
        } else {
            DIZ_LOGE_TAG(snTag(s), "outputBuffer error, camDizBufferAllocate failed");
        }
        return s.generation == kSeGeneration ? Step::NoOutput : Step::Failed;
    }
    tfusion::fillImage(s.outputImages, g.cameraState, 0, 1, g.rawFormat, g.width, g.height, output.planes.planes[0].data,
                       g.pitch, 0.0f, camDizBufferGetFd(output.buffer));
    // Zeroed first, so the crop rectangle is defined even if the engine writes nothing into it.
    int32_t crop[4] = {};
    if (s.generation == 6) {
        {
            // The timer lives in this inner block, so it covers the Process call and is gone
            // before the result is handled. The integer division drops any remainder: a
            // processTimeout of 2500 gives 2.
            DIZTimer timer(kTimerType, s.timerFunc, static_cast<long>(static_cast<int32_t>(s.processTimeout / 1000)), 0, 0);
            RunCall call(s, "ARC_SN_Process");
            ret = lib.process(s.hHandle, &s.faceInfo, &s.outputImages, nullptr, g.sceneMode, crop, s.progress, nullptr, 0,
                              s.deviceOrientation);
        }
    } else {
        RunCall call(s, "ARC_SN_Process");
        // Of the two generations that come here, only SE passes a progress callback. Neither
        // passes the device orientation.
        ret = lib.process(s.hHandle, &s.faceInfo, &s.outputImages, nullptr, g.sceneMode, crop,
                          s.generation == kSeGeneration ? s.progress : nullptr, nullptr, 0, 0);
    }
    DIZ_LOGI_TAG(snTag(s), "SN::ARC_SN_Process end, return=%ld \n", ret);
    if (ret != 0) {
        DIZ_LOGE_TAG(snTag(s), "SN::ARC_SN_Process fail %ld\n", ret);
        return Step::Failed;
    }
    if (dump != 0) outputDump(s, output.planes.planes[0].data);
    // With isNeedDelete at 0, process() stops the engine right after this run, so the run is
    // closed here first. A kept engine gets its PostProcess later, at a restart or when it is
    // unregistered.
    if (s.isNeedDelete == 0) postProcess(s, se, GetCurrentTime);
    // The engine's four values are taken in the order left, top, right, bottom.
    data->cropRect.left = crop[0];
    data->cropRect.top = crop[1];
    data->cropRect.right = crop[2];
    data->cropRect.bottom = crop[3];
    DIZ_LOGI_TAG(snTag(s), "crop rect (%d,%d,%d,%d)", crop[0], crop[1], crop[2], crop[3]);
    // Slot 0 takes the fused frame; its old buffer is released with the output's.
    void* old = data->dizInputBuff[0].imageBuffer;
    // take() unlocks the output and empties it before the old buffer moves in. The RunBuffer
    // therefore counts as unlocked, and its later release() frees the old buffer without trying to
    // unlock it.
    data->dizInputBuff[0].imageBuffer = output.take();
    output.buffer = old;
    return Step::Done;
}

// The failure path: the (corrected) copy of the base frame into slot 0, else a frame chosen by
// the EVs moved there.
void fallBack(State& s, AlgoProcessData* data, supernight::LockedFrames& frames, tfusion::RunBuffer& copy) {
    // The state of copy picks the way: a non-null buffer was allocated, locked and filled by
    // runEngine. The frames must still be locked here, because the first way writes through
    // frames.planes[0].
    DIZ_LOGI_TAG(snTag(s), "SN_EXIT copy input to output");
    if (copy.buffer != nullptr) {
        const uint8_t* src = static_cast<const uint8_t*>(copy.planes.planes[0].data);
        size_t stride = copy.planes.planes[0].rowStride;
        if (s.lib->correctImage != nullptr && s.hHandle != nullptr) {
            const long ret = s.lib->correctImage(s.hHandle, &s.correctRawInfo, &s.correctImage);
            // A non-zero result leaves src and stride on the uncorrected copy, so the base frame
            // is returned as it was captured.
            if (ret == 0 && s.correctImage.pPlane[0] != copy.planes.planes[0].data) {
                // An image the engine put elsewhere has the run's pitch.
                src = static_cast<const uint8_t*>(s.correctImage.pPlane[0]);
                stride = static_cast<size_t>(s.global.pitch);
            }
            s.lib->postProcess(s.hHandle);
            if (s.generation == 6) {
                DIZ_LOGE_TAG(snTag(s), "SN_EXIT copy input to output %d", static_cast<int>(ret));
            } else {
                DIZ_LOGE_TAG(snTag(s), "SN_EXIT copy input to output %ld", ret);
            }
        }
        copyRows(src, stride, frames.planes[0], s.global);
        return;
    }
    // Reached when the run failed before the copy was made or when the copy could not be
    // allocated. Only buffer pointers are exchanged, so no pixels are copied, and a choice of 0
    // leaves the request as it is.
    const int count = std::min({data->frameNum, kMaxEngineFrames, static_cast<int>(frames.planes.size())});
    const int chosen = fallbackFrame(s.rawInfo.i32EV, count);
    std::swap(data->dizInputBuff[0].imageBuffer, data->dizInputBuff[chosen].imageBuffer);
    if (s.generation == kSeGeneration) {
        DIZ_LOGE_TAG(snTag(s), "SN_EXIT copy input %d to output", chosen);
    } else {
        DIZ_LOGI_TAG(snTag(s), "SN_EXIT copy input %d to output", chosen);
    }
}

}  // namespace

// May be called again while registered: it clears the ready flags, reads the time-out for
// generation 6 and keeps the loaded library. The cleared flags make the next run replace an engine
// that is still alive.
int registerGeneration(State& s, const char* memoryScope) {
    AutoMemCalculator memory(memoryScope);
    std::memset(s.engineReady, 0, sizeof(s.engineReady));
    if (s.generation == 6) {
        int32_t cancel = 0;
        if (tfusion::jsonInts("com.tavro.diz.supernightV6.process.canceltime", &cancel, 1) >= 1) {
            s.processTimeout = cancel;
            DIZ_LOGI_TAG(snTag(s), "set process timeout threshold to %d", cancel);
        }
    }
    if (s.lib != nullptr) return 0;
    // The record must start zeroed, since a null loadBin or library handle carries meaning
    // elsewhere.
    s.lib = static_cast<Lib*>(DIZMemTrace::Native::calloc(1, sizeof(Lib), dizBaseName(__FILE__), __LINE__));
    if (s.lib == nullptr) {
        if (s.generation == 6) {
            DIZ_LOGE_TAG(snTag(s), "g_diz_super_night_lib DIZ_MEM_MALLOC fail!");
        } else {
            DIZ_LOGE_TAG(snTag(s), "g_diz_super_night_lib malloc fail!");
        }
        return -1;
    }
    if (loadLibrary(s) != 0) {
        DIZ_LOGE_TAG(snTag(s), "%s", s.generation == kSeGeneration ? "SNSELoadlib fail" : "superNightLoadlib fail");
        // Freeing the record keeps s.lib null after a failed load, so a later registration tries
        // again instead of returning early.
        freeRecord(s);
        return -1;
    }
    return 0;
}

// Order matters: PostProcess and Uninit are code inside the library, so the engine has to be
// stopped before the library is closed, and the record goes last. An engine error is logged but
// does not stop the teardown, and the result is 0.
int unregisterGeneration(State& s) {
    if (s.hHandle != nullptr) {
        if (s.lib != nullptr) {
            const bool se = s.generation == kSeGeneration;
            const long ret = postProcess(s, se);
            if (se) DIZ_LOGI_TAG(snTag(s), "SN::ARC_SN_PostProcess::nRet = %d \n", static_cast<int>(ret));
            if (ret != 0) DIZ_LOGE_TAG(snTag(s), "SN::ARC_SN_PostProcess::error::nRet = %d \n", static_cast<int>(ret));
        }
        stopEngine(s);
        std::memset(s.engineReady, 0, sizeof(s.engineReady));
    }
    if (s.lib != nullptr) {
        tfusion::closeEngineLibrary(&s.lib->handle, &s.lib->qnn);
        freeRecord(s);
    }
    return 0;
}

// A null info is logged and still answered with 0. The estimate draws on lastProcessTime, which
// process() updates only when it gets as far as the engine steps.
int getInfo(State& s, AlgoInfoData* info) {
    if (info == nullptr) {
        DIZ_LOGE_TAG(snTag(s), "superNightGetInfo: info is null");
        return 0;
    }
    supernight::reportEstimate(s.timeEstimate, s.lastProcessTime, kRunTimeMemSize, info);
    return 0;
}

// Returns 0 on every path, so the outcome shows only in the request itself. The checks come first,
// then runEngine, the fall-back if needed, the cleanup and the optional hand-off.
int process(State& s, AlgoProcessData* data) {
    if (data == nullptr) {
        DIZ_LOGE_TAG(snTag(s), "superNightProcess: request is null");
        return 0;
    }
    const int64_t start = getPresentTime();
    if (s.generation == 6) s.timeout.store(0);
    if (s.generation == kSeGeneration) s.processStart = GetCurrentTime();
    const std::string dumpDir = DIZDump::getDumpPath() + "rawhdr/";
    // A directory that cannot be created is only logged, and the capture goes on.
    if (DIZDump::createDumpDirectory(dumpDir) == -1) DIZ_LOGE_TAG(snTag(s), "createDumpDirectory: %s failed !!", dumpDir.c_str());
    const int enable = supernight::propertyInt("vendor.tavro.dizSN.algo.enable", 1);
    const int dump = dumpLevel();
    const bool offline = (s.generation == 6 || s.generation == kSeGeneration) && offlineDecision(s, data);

    supernight::LockedFrames frames;
    frames.lockAll(data);
    if (enable == 0) {
        writeBoost(s, data);
        DIZ_LOGI_TAG(snTag(s), "bypass supernihgt return");
        return 0;
    }
    // Format 0 stands for "nothing locked" and fails the RAW16 test below, so an empty request
    // leaves by the same exit as a wrong format.
    const uint32_t format0 = frames.planes.empty() || frames.locked == 0 ? 0 : frames.planes[0].format;
    if (data->frameNum < kMinFrames || format0 != kRaw16) {
        writeBoost(s, data);
        DIZ_LOGE_TAG(snTag(s), "inputNum: %d, format: %d input params error! just Ignore it.", data->frameNum,
                 static_cast<int>(format0));
        return 0;
    }
    // From here on metaIndex is used as a plain index, by the base frame copy in runEngine and by
    // offlineHandOff, so this test must stay ahead of both.
    if (data->metaIndex < 0 || data->metaIndex >= static_cast<int>(frames.planes.size())) {
        DIZ_LOGE_TAG(snTag(s), "metaIndex %d outside the %d frames: no run", data->metaIndex,
                 static_cast<int>(frames.planes.size()));
        return 0;
    }
    if (s.lib == nullptr || s.lib->handle == nullptr) {
        DIZ_LOGE_TAG(snTag(s), "g_diz_super_night_lib super night not register.");
        return 0;
    }
    // Fills s.global, which the checks and engine calls below read. Exits after this point also
    // have to call releaseFaces.
    prepareParaInfo(s, data);
    // The dumps, row copies and engine calls use the run's width, height and pitch on the frames,
    // so frames that do not fit them end the request here.
    if (!supernight::framesHoldRun(frames, s.global.width, s.global.height, s.global.pitch)) {
        releaseFaces(s);
        return 0;
    }
    const void* version = nullptr;
    if (s.generation == kSeGeneration) {
        RunCall call(s, "ARC_SN_getVersion");
        version = s.lib->getVersion();
    } else {
        version = s.lib->getVersion();
    }
    if (version != nullptr) DIZ_LOGI_TAG(snTag(s), "ARC_SN_GetVersion Version=%s\n", hdrVersionText(version));
    // Init was given the camera state, so a changed state makes an existing engine unusable.
    // Clearing the flags makes runEngine build a new one.
    if (s.global.cameraState != s.lastCameraState) {
        std::memset(s.engineReady, 0, sizeof(s.engineReady));
        s.lastCameraState = s.global.cameraState;
    }
    // Limits the index into engineReady: an id outside 0 to kCameras - 1 shares entry 0.
    const int camera = s.global.cameraId >= 0 && s.global.cameraId < kCameras ? s.global.cameraId : 0;
    tfusion::RunBuffer copy, output;
    const Step step = runEngine(s, data, frames, camera, dump, copy, output);
    if (step == Step::Failed) fallBack(s, data, frames, copy);
    // The unlock must precede output.release(). After a successful run output holds the old buffer
    // of slot 0, which is one of the frames locked above.
    frames.unlockAll();
    releaseFaces(s);
    // A failed run drops the engine even where isNeedDelete asks to keep it, so the next capture
    // starts from a new Init.
    if (step == Step::Failed || s.isNeedDelete == 0) {
        stopEngine(s);
        s.engineReady[camera] = 0;
    }
    output.release();
    copy.release();
    // Comes after the unlock and after slot 0 has its final image, because it releases the other
    // input buffers and then informs the host.
    if (offline) offlineHandOff(data);
    // Failed runs are measured too, and the time includes the fall-back and the host notification.
    s.lastProcessTime = getPresentTime() - start;
    DIZ_LOGI_TAG(snTag(s), "process_time:%lld", static_cast<long long>(s.lastProcessTime));
    return 0;
}

}  // namespace snraw
}  // namespace android
