// Front night, seventh generation: library binding, register-time settings, the engine's
// preparation, the capture under the time-out with its correct-image fall-back, unregister and
// get-info.
#include "frontnight/v7/VimoFrontNightV7.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "DIZBufferAccess.h"
#include "DIZCaptureSteps.h"
#include "DIZCropUtils.h"
#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "DIZTimeCalculater.h"
#include "DIZTimer.h"
#include "frontnight/FrontNightCommon.h"
#include "frontnight/VimoFrontNightInterface.h"
#include "hdr/VimoHdrSupport.h"
#include "supernight/SuperNightRaw.h"

namespace android {
namespace fnv7 {

namespace {

constexpr const char* kLibrary = "/odm/lib64/libarcsoft_turbo_fusion_raw_portrait_super_night.so";
constexpr uint32_t kRaw16 = 32;
constexpr int kTimerType = 8;

constexpr tfusion::SettingKeys kSettingKeys = {
    "persist.vendor.tavro.turbonight.bypass", "com.tavro.diz.supernight.runtime.memsize.v7",
    "com.tavro.diz.supernight.runtime.memsize.v7.lowmemory", "com.tavro.diz.supernight.process.canceltime",
    nullptr, "SuperNightV7", "frontnight"};

using Timed = frontnight::Timed<getPresentTime>;

// Leaves s.lib either null or fully loaded, so the rest of the code can take a non-null s.lib as
// proof that the library is bound. The struct is zero-filled, so entry points start as null and
// can be tested.
int loadLibrary(State& s) {
    s.lib = static_cast<FrontNightLibV7*>(std::calloc(1, sizeof(FrontNightLibV7)));
    if (s.lib == nullptr) {
        DIZ_LOGE(ALGO_SUPER_NIGHT, "gFrontNightLib malloc fail!");
        return -1;
    }
    FrontNightLibV7& lib = *s.lib;
    // Each row pairs an exported name with the address of the pointer that receives it, so a new
    // engine call needs a field in the struct and a row here.
    const tfusion::Symbol symbols[] = {
        {"ARC_TFRPSN_Init", reinterpret_cast<void**>(&lib.init)},
        {"ARC_TFRPSN_Uninit", reinterpret_cast<void**>(&lib.uninit)},
        {"ARC_TFRPSN_PreProcess", reinterpret_cast<void**>(&lib.preProcess)},
        {"ARC_TFRPSN_AddOneInputInfo", reinterpret_cast<void**>(&lib.addOneInputInfo)},
        {"ARC_TFRPSN_Process", reinterpret_cast<void**>(&lib.process)},
        {"ARC_TFRPSN_PostProcess", reinterpret_cast<void**>(&lib.postProcess)},
        {"ARC_TFRPSN_LoadBin", reinterpret_cast<void**>(&lib.loadBin)},
        {"ARC_TFRPSN_CorrectImage", reinterpret_cast<void**>(&lib.correctImage)},
        {"ARC_TFRPSN_GetBaseFrameIndex", reinterpret_cast<void**>(&lib.getBaseFrameIndex)},
        {"ARC_TFRPSN_GetVersion", reinterpret_cast<void**>(&lib.getVersion)},
    };
    if (tfusion::loadEngineLibrary(diztag::ALGO_SUPER_NIGHT, kLibrary, symbols, std::size(symbols), &lib.handle,
                                   &lib.qnn) != 0) {
        DIZ_LOGE(ALGO_SUPER_NIGHT, "frontNightLoadlib fail");
        // Freed and nulled on failure, so that the next register sees no library and tries the
        // load again.
        std::free(s.lib);
        s.lib = nullptr;
        return -1;
    }
    if (const void* record = lib.getVersion())
        DIZ_LOGI(ALGO_SUPER_NIGHT, "ARC_TFRPSN_GetVersion Version=%s\n", hdrVersionText(record));
    return 0;
}

// Closes the engine but keeps the library loaded, so a later capture can initialise again. It does
// not touch s.prepared: callers clear that themselves, otherwise the next capture would skip
// frontNightPrepare and run without a handle.
void uninit(State& s) {
    if (s.hHandle != nullptr && s.lib != nullptr) {
        Timed t("ARC_PSN_Uninit");
        s.lib->uninit(&s.hHandle);
    }
    s.hHandle = nullptr;
}

// Writes two blocks one after the other, such as luma and chroma. A null or empty block is
// skipped, and an existing file of that name is overwritten.
void writeFile(const char* name, const void* a, size_t aSize, const void* b, size_t bSize) {
    FILE* f = dizfs::fopen(name, "w");
    if (f == nullptr) {
        DIZ_LOGE(ALGO_SUPER_NIGHT, "the filename = %s is not exist", name);
        return;
    }
    if (a != nullptr && aSize > 0) std::fwrite(a, 1, aSize, f);
    if (b != nullptr && bSize > 0) std::fwrite(b, 1, bSize, f);
    std::fflush(f);
    std::fclose(f);
}

void rawDump(const supernight::LockedFrames& frames, const FrontParaInfo& g, const char* stamp) {
    DIZ_LOGI(ALGO_SUPER_NIGHT, "begin dump");
    DIZ_LOGI(ALGO_SUPER_NIGHT, "time:%s", stamp);
    // The smallest of the three counts is used, so neither the planes vector nor the engine's
    // frame limit is passed when the request claims more frames.
    const int count = std::min({g.frameNum, kMaxFrames, static_cast<int>(frames.planes.size())});
    for (int k = 0; k < count; ++k) {
        char name[512];
        std::snprintf(name, sizeof(name), "%sturbonight/%s_turbonight_psn_%dx%d_%02d.raw", DIZDump::getDumpPath().c_str(),
                      stamp, g.width, g.height, k);
        const DizBufferPlanes& p = frames.planes[static_cast<size_t>(k)];
        DIZDump::dumpImage(name, p.planes[0].data, p.size);
    }
    DIZ_LOGI(ALGO_SUPER_NIGHT, "end dump");
}

void outputDump(const tfusion::RunBuffer& out, const char* stamp) {
    const DizBufferPlane& y = out.planes.planes[0];
    const DizBufferPlane& uv = out.planes.planes[1];
    char name[512];
    // The size in the name is the row stride and scanline of the luma plane, not the picture's
    // width and height, because the padding is written as well.
    std::snprintf(name, sizeof(name), "%sturbonight/%s_turbonight_psn_%ux%u_out_face.p010", DIZDump::getDumpPath().c_str(),
                  stamp, y.rowStride, y.scanline);
    const size_t ySize = static_cast<size_t>(y.rowStride) * y.scanline;
    // The chroma plane's half, no more than the plane holds.
    const size_t uvHeld = static_cast<size_t>(uv.rowStride) * uv.scanline;
    // In P010 the chroma plane takes half the bytes of luma: a stride of 8192 with 3072 lines is
    // 25165824 bytes, so 12582912 follow. The minimum stops the write at the end of a smaller
    // chroma plane.
    writeFile(name, y.data, ySize, uv.data, std::min(ySize / 2, uvHeld));
}

// Any index outside the EV list gives 0, so callers can pass a frame number without checking it.
float evAt(const State& s, int index) {
    return index >= 0 && index < kEvs ? static_cast<float>(s.rawInfo.i32EV[index]) : 0.0f;
}

// Describes one frame in the single shared s.input, overwriting the previous one. It must
// therefore be called again before each engine call that takes an input image.
void fillInput(State& s, int index, int count, void* plane, int fd, float ev) {
    const FrontParaInfo& g = s.para;
    tfusion::fillImage(s.input, g.cameraState, index, count, g.srcFormat, g.width, g.height, plane, g.pitch, ev, fd);
}

// Every frame handed to the engine: 0 or the first failing status.
long handFrames(AlgoProcessData* data, const supernight::LockedFrames& frames, const char* stamp);

}  // namespace

// One instance serves register, capture, unregister and the timer callback, and it is created on
// first use. Apart from the time-out flag nothing in these functions guards it, so captures must
// not overlap.
State& state() {
    static State s;
    return s;
}

// Does not stop the engine itself. It raises a flag that processCancelCallback sees the next time
// the engine reports progress. The flag is atomic because the timer may run on another thread, and
// relaxed order is enough as no other data is passed with it.
void frontNightTimerFunc(union sigval value) {
    State& s = state();
    s.timeout.store(1, std::memory_order_relaxed);
    DIZ_LOGE(ALGO_INTERFACE, "timeout, sigval: %d, turboraw algo flag %d error!!!", value.sival_int,
             static_cast<int>(s.timeout.load(std::memory_order_relaxed)));
}

// Polled by the engine during process. Returning 0 lets it go on; once the timer has raised the
// flag, the stop code is returned. A time-out thus takes effect at the next progress call, not at
// the moment it expires.
long processCancelCallback(long progress, long status, void*) {
    State& s = state();
    DIZ_LOGE(ALGO_SUPER_NIGHT, "SuperNightV7 lProgress %ld lStatus %ld ", progress, status);
    const uint8_t flag = s.timeout.load(std::memory_order_relaxed);
    if (flag == 0) return 0;
    DIZ_LOGE(ALGO_SUPER_NIGHT, "SuperNightV7 process Callback, flag: %d, timeout: %lld ", static_cast<int>(flag),
             static_cast<long long>(s.processTimeout));
    return SN_PROGRESS_STOP;
}

}  // namespace fnv7

using namespace fnv7;

// Creates the engine and runs its preprocessing with the mode and size in s.para, so those must be
// filled first. It is called either early, from register, or by the first capture that finds
// s.prepared at 0. The return value is the status of the preprocessing, or -1 without a library.
int64_t frontNightPrepare() {
    State& s = state();
    if (s.lib == nullptr) {
        DIZ_LOGE(ALGO_SUPER_NIGHT, "frontNightPrepare: library not bound");
        return -1;
    }
    const int logLevel = supernight::propertyInt("persist.vendor.tavro.turbo.fusion.log", 0);
    const FrontParaInfo& g = s.para;
    long ret = 0;
    {
        Timed t("ARC_PSN_Init");
        ret = s.lib->init(&s.hHandle, g.cameraMode, g.cameraState, g.width, g.height, logLevel);
    }
    if (ret != 0 || s.hHandle == nullptr) DIZ_LOGI(ALGO_SUPER_NIGHT, "ARC_PSN_Init fail, return=%ld\n", ret);
    {
        Timed t("ARC_PSN_preProcess");
        // The text "null" in skelName stands for no name and is turned into a null pointer for the
        // engine.
        ret = std::strcmp(g.skelName, "null") == 0 ? s.lib->preProcess(s.hHandle, nullptr, nullptr)
                                                   : s.lib->preProcess(s.hHandle, g.skelName, nullptr);
    }
    if (ret != 0) {
        s.lib->postProcess(s.hHandle);
        DIZ_LOGE(ALGO_SUPER_NIGHT, "PSN::ARC_PSN_PreProcess::nRet = %ld \n", ret);
    }
    // Tells frontNightProcessV7 to skip this step. It holds over successful captures and is
    // cleared by register, by unregister and after a failed capture.
    s.prepared = 1;
    return ret;
}

// Reads the settings, binds the library and, if the tuning asks for it, prepares the engine ahead
// of the first capture. It accepts a null data, in which case no parameter holder is used. Only a
// failed library load makes it return -1.
int frontNightRegisterV7(AlgoProcessData* data) {
    DIZTraceScope trace("frontNightRegisterV7");
    AutoMemCalculator memory("frontNightV7");
    State& s = state();
    s.prepared = 0;
    DIZParamsHolder* holder = data != nullptr ? data->pParamsHolder : nullptr;
    tfusion::readSettings(diztag::ALGO_SUPER_NIGHT, kSettingKeys, holder, s);
    // A library that is still bound is kept, so registering twice does not load it twice.
    if (s.lib == nullptr && loadLibrary(s) != 0) return -1;
    s.para.cameraState = 2;
    int32_t early[8] = {};
    const int count = tfusion::jsonInts("com.tavro.diz.sn.v7.early.preprocess", early, 8);
    // The first value of the list is the switch. With the bypass on, the engine is not going to
    // run, so it is not prepared either.
    if (count >= 1 && early[0] != 0 && s.bypass == 0) {
        // A list too short for the mode and the size prepares nothing.
        if (count < 8) {
            DIZ_LOGE(ALGO_SUPER_NIGHT, "com.tavro.diz.sn.v7.early.preprocess holds %d values, 8 needed: no preparation",
                     count);
        } else {
            // Entry 2 is the camera mode, and entries 6 and 7 are the width and height. These
            // values serve the early preparation: frontNightProcessV7 resets s.para and reads its
            // own.
            s.para.cameraMode = early[2];
            s.para.width = early[6];
            s.para.height = early[7];
            if (frontNightPrepare() != 0) DIZ_LOGE(ALGO_SUPER_NIGHT, "frontNightPrepare failed");
        }
    }
    return 0;
}

// Takes things down in reverse order: postprocessing, engine handle, library, then the struct with
// its entry points. The engine's code lives in the library, so closing that first would leave the
// calls above pointing at unloaded code.
int frontNightUnregisterV7(AlgoProcessData*) {
    DIZTraceScope trace("frontNightUnregisterV7");
    State& s = state();
    if (s.hHandle != nullptr) {
        if (s.lib != nullptr) {
            long ret = 0;
            {
                Timed t("ARC_PSN_postProcess");
                ret = s.lib->postProcess(s.hHandle);
            }
            DIZ_LOGI(ALGO_SUPER_NIGHT, "PSN::ARC_PSN_PostProcess::nRet = %ld \n", ret);
            if (ret != 0) DIZ_LOGE(ALGO_SUPER_NIGHT, "PSN::ARC_PSN_PostProcess::error::nRet = %ld \n", ret);
        }
        uninit(s);
    }
    // Cleared together with the handle, so a later register and capture start with a fresh
    // preparation.
    s.prepared = 0;
    s.hHandle = nullptr;
    if (s.lib != nullptr) {
        tfusion::closeEngineLibrary(&s.lib->handle, &s.lib->qnn);
        std::free(s.lib);
        s.lib = nullptr;
    }
    return 0;
}

// Has nothing to do: a running capture is stopped by its own time-out, through the progress
// callback.
int frontNightCancelV7(AlgoProcessData*) { return 0; }

int frontNightGetInfoV7(AlgoInfoData* info) {
    tfusion::reportEstimate(state(), info);
    return 0;
}

namespace fnv7 {
namespace {

// Passes the frames to the engine in index order. The shared raw record already holds the common
// values from getEv0RawInfoMetaData, and each turn replaces the per-frame ones. It stops at the
// first failure and returns that status, which sends the capture to the fall-back.
long handFrames(AlgoProcessData* data, const supernight::LockedFrames& frames, const char* stamp) {
    State& s = state();
    const FrontParaInfo& g = s.para;
    Timed all("ARC_PSN::prepare rawInfo & add one input");
    const int count = std::min({g.frameNum, kMaxFrames, static_cast<int>(frames.planes.size())});
    for (int i = 0; i < count; ++i) {
        if (i >= kEvs) DIZ_LOGW(ALGO_SUPER_NIGHT, "frame %d has no EV entry, EV 0", i);
        fillInput(s, i, g.frameNum, frames.planes[static_cast<size_t>(i)].planes[0].data,
                  camDizBufferGetFd(data->dizInputBuff[i].imageBuffer), evAt(s, i));
        getRawInfoMetaData(data, &s.rawInfo, i);
        // Comes after the frame's gains and shutter were loaded and before the engine call, so the
        // text shows what the engine is given.
        if (supernight::propertyInt("persist.vendor.tavro.turbonight.dump", 0) == 1) saveParametes(i, stamp);
        long ret = 0;
        {
            Timed t("ARC_PSN_addOneInputInfo");
            ret = s.lib->addOneInputInfo(s.hHandle, &s.rawInfo, &s.input);
        }
        if (ret != 0) {
            DIZ_LOGE(ALGO_SUPER_NIGHT, "ARC_PSN_AddOneInputInfo error::index = %d, nRet = %ld \n", i, ret);
            DIZ_LOGE(ALGO_SUPER_NIGHT, "PSN::ARC_PSN_AddOneInputInfo::error::nRet = %ld \n", ret);
            return ret;
        }
    }
    return 0;
}

}  // namespace
}  // namespace fnv7

// Runs one capture: checks the frames, collects parameters, prepares the engine if needed, hands
// over the frames and processes them under a timer. If that fails, it tries to correct a single
// frame. It returns 0 on all paths; success or failure reaches the host through the last argument
// of handOver.
int frontNightProcessV7(AlgoProcessData* data) {
    if (data == nullptr) return 0;
    DIZTraceScope trace("frontNightProcessV7");
    State& s = state();
    DIZParamsHolder* holder = data->pParamsHolder;
    // The reference-frame index is metaIndex; baseFrameIndex is the request's other, base-frame index.
    s.refFrameIndex = holder != nullptr ? holder->get<int>("ref_frame_index", data->metaIndex) : data->metaIndex;
    // Cleared before the timer is started. A flag left over from an earlier time-out would make
    // the first progress callback stop this capture.
    s.timeout.store(0, std::memory_order_relaxed);
    DIZ_LOGI(ALGO_SUPER_NIGHT, "start");
    tfusion::setParam(holder, "turboraw_enable", "1");
    setCropStage(data, getCropType(data));
    const int dump = supernight::propertyInt("persist.vendor.tavro.turbonight.dump", 0);
    // Drops the values of the previous capture or of the early preparation. It has to come before
    // the exposure composition is stored on the next line and before prepareFrontParaInfo.
    s.para = FrontParaInfo{};
    s.para.exposureComposition = holder != nullptr ? holder->get<int>("exposure_composition_from_app", 0) : 0;
    const int64_t start = getPresentTime();
    char stamp[128] = {};
    getFormatTime(stamp, sizeof(stamp));
    tfusion::setParam(holder, "ipe_output_buffer_format", "17");
    tfusion::setParam(holder, "ipe_crop", "1");
    // A value of -1 means that no reference was chosen: metaIndex is left alone and the engine is
    // given -1.
    if (s.refFrameIndex != -1) {
        // An index outside the frames keeps the request's own.
        if (s.refFrameIndex >= 0 && s.refFrameIndex < std::min(data->frameNum, AlgoProcessData::kMaxBuffers)) {
            data->metaIndex = s.refFrameIndex;
        } else {
            DIZ_LOGE(ALGO_SUPER_NIGHT, "ref_frame_index %d outside the %d frames: metaIndex %d kept", s.refFrameIndex,
                     data->frameNum, data->metaIndex);
            s.refFrameIndex = data->metaIndex;
        }
    }
    stepwords::setSecondIpePass(*data, 1);

    supernight::LockedFrames frames;
    frames.lockAll(data);
    // Every frame locked and RAW16, not only the first.
    uint32_t format = frames.locked == static_cast<int>(frames.planes.size()) && frames.locked > 0 ? kRaw16 : 0;
    // Used for the log line alone; the test for an empty list keeps it from reading a frame that
    // is not there.
    const uint32_t format0 = frames.planes.empty() ? 0 : frames.planes[0].format;
    // Stops at the first frame of another format and leaves that format in the variable, so the
    // check below refuses the whole capture.
    for (int i = 0; i < frames.locked && format == kRaw16; ++i) format = frames.planes[static_cast<size_t>(i)].format;
    if (data->frameNum < kMinFrames || format != kRaw16 || s.lib == nullptr) {
        DIZ_LOGE(ALGO_SUPER_NIGHT, "inputRawNum: %d, p_buffer: %p, format: %d, input params error! just Ignore it.",
                 data->frameNum, static_cast<void*>(data), static_cast<int>(format0));
        // No boost is written into the reference frame: the remembered one would be an earlier capture's.
        return 0;
    }
    fnv7::prepareFrontParaInfo(data);
    const FrontParaInfo& g = s.para;
    long status = 0;
    // Together with status this steers the end of the function. Status 0 is success, a non-zero
    // status leads to correctImage, and a non-zero status with ended set skips it because there is
    // nothing to correct with.
    bool ended = false;  // a failure that skips the fall-back
    tfusion::RunBuffer reference, output;
    // Must follow prepareFrontParaInfo, which fills both the EV list and the frame count used
    // here.
    const int sourceFrame = snraw::fallbackFrame(s.rawInfo.i32EV, std::clamp(g.frameNum, 0, kEvs));
    if (!supernight::framesHoldRun(frames, g.width, g.height, g.pitch)) {
        // Sizes the frames do not hold: nothing runs, frame 0 stays.
        DIZ_LOGE(ALGO_SUPER_NIGHT, "run size %dx%d pitch %d beyond the frames", g.width, g.height, g.pitch);
        status = -1;
        ended = true;
    } else if (s.bypass != 0) {
        // The bypass allocates neither buffer, so the fall-back below finds no reference, just
        // logs that, and the capture is handed over as failed.
        status = 1;
    } else {
        const DizBufferPlanes& src = frames.planes[static_cast<size_t>(sourceFrame)];
        const DizBufferPlanes& first = frames.planes[0];
        if (reference.allocate(first.width, first.height, first.format) && reference.lock()) {
            // The smaller of the two plane sizes is copied, so a source frame with another stride
            // or height can neither be read nor written past its end.
            const size_t bytes = std::min(static_cast<size_t>(reference.planes.planes[0].rowStride) * reference.planes.planes[0].scanline,
                                          static_cast<size_t>(src.planes[0].rowStride) * src.planes[0].scanline);
            std::memcpy(reference.planes.planes[0].data, src.planes[0].data, bytes);
        } else {
            // Losing this copy does not end the capture. It only means that the fall-back has no
            // image if the engine fails later.
            reference.release();
        }
        // Without an output buffer neither the engine nor the fall-back has anywhere to write, so
        // this failure ends the run.
        if (!output.allocate(first.width, first.height, tfusion::outputFormat()) || !output.lock()) {
            DIZ_LOGE(ALGO_SUPER_NIGHT, "outputBuffer error, camDizBufferAllocate failed");
            output.release();
            status = -1;
            ended = true;
        } else {
            tfusion::fillOutputImage(s.output, g.cameraState, g.width, g.height, output);
            getEv0RawInfoMetaData(data);
            if (s.prepared == 0) {
                const int64_t prepared = frontNightPrepare();
                if (prepared != 0) {
                    DIZ_LOGE(ALGO_SUPER_NIGHT, "PSN::ARC_PSN_PreProcess::error::nRet = %ld \n", static_cast<long>(prepared));
                    // A failed preparation still goes to the fall-back, as ended is not set. A
                    // preparation that reports success but leaves no handle does end the run,
                    // since correctImage needs the handle as well.
                    status = static_cast<long>(prepared);
                } else if (s.hHandle == nullptr) {
                    status = -1;
                    ended = true;
                }
            }
            if (status == 0) status = handFrames(data, frames, stamp);
            if (status == 0) {
                if (dump != 0) rawDump(frames, g, stamp);
                int32_t crop[4] = {};
                long ret = 0;
                {
                    // The timer lives just as long as this block, so the time-out covers the
                    // process call and not the preparation or the hand-over of frames. The
                    // division is on integers: 3500 passes 3.
                    DIZTimer timer(kTimerType, frontNightTimerFunc, static_cast<long>(s.processTimeout / 1000), 0, 0);
                    Timed t("ARC_PSN_Process");
                    ret = s.lib->process(s.hHandle, &s.faces, &s.isp, &s.output, nullptr, g.sceneMode, crop,
                                         processCancelCallback, nullptr, g.exposureComposition, g.orientation,
                                         s.refFrameIndex);
                }
                DIZ_LOGI(ALGO_SUPER_NIGHT, "PSN::ARC_PSN_Process end, i32RefIndex: %d, exposureComposition: %d, return=%ld",
                         s.refFrameIndex, g.exposureComposition, ret);
                // Any non-zero result, whatever the cause, leads to the fall-back. The crop
                // rectangle is copied to the request only on success, so a failed run leaves the
                // request's own in place.
                if (ret != 0) {
                    DIZ_LOGI(ALGO_SUPER_NIGHT, "PSN::ARC_PSN_Process fail %ld\n", ret);
                    status = ret;
                } else {
                    data->cropRect.left = crop[0];
                    data->cropRect.top = crop[1];
                    data->cropRect.right = crop[2];
                    data->cropRect.bottom = crop[3];
                    DIZ_LOGI(ALGO_SUPER_NIGHT, "crop rect: <%d %d %d %d>", crop[0], crop[1], crop[2], crop[3]);
                    if (dump != 0) outputDump(output, stamp);
                }
            }
        }
    }
    if (status != 0 && !ended) {
        if (reference.buffer == nullptr) {
            DIZ_LOGE(ALGO_SUPER_NIGHT, "SN_EXIT saveBuffer is null");
        } else if (s.lib->correctImage != nullptr && s.hHandle != nullptr && output.buffer != nullptr) {
            // The copied frame is presented as a set of one, index 0 of 1, but with the EV of the
            // frame it came from.
            fillInput(s, 0, 1, reference.planes.planes[0].data, camDizBufferGetFd(reference.buffer), evAt(s, sourceFrame));
            // handFrames left the values of the last frame it reached in the raw record, so those
            // of the source frame are loaded again to match the copied image.
            getRawInfoMetaData(data, &s.rawInfo, sourceFrame);
            // Replaces the earlier status. If the correction succeeds, the capture counts as a
            // success from here on: its output is handed over and the engine stays prepared.
            status = s.lib->correctImage(s.hHandle, &s.rawInfo, &s.isp, &s.input, &s.output);
            DIZ_LOGE(ALGO_SUPER_NIGHT, "SN_EXIT correctImage nRet: %ld", status);
        }
    }
    // Input and output are unlocked before the result is handed over, because no pixel is read or
    // written here after this point.
    frames.unlockAll();
    output.unlock();
    if (status != 0) DIZ_LOGI(ALGO_SUPER_NIGHT, "error nRet %ld", status);
    tfusion::handOver(diztag::ALGO_SUPER_NIGHT, data, output, status == 0);
    tfusion::notifyHost(data);
    // The engine call that uses the rectangles is over on all paths by now. Captures that return
    // before this line leave theirs for prepareFrontParaInfo to release.
    supernight::releaseFaceRects(&s.faces);
    if (status != 0) {
        // After a failure the engine is closed and marked unprepared, so the next capture starts
        // with a new one. After a success it is kept, which saves that capture the preparation.
        uninit(s);
        s.prepared = 0;
    }
    reference.release();
    s.lastProcessTime = getPresentTime() - start;
    DIZ_LOGI(ALGO_SUPER_NIGHT, "end, process_time: %lld", static_cast<long long>(s.lastProcessTime));
    return 0;
}

}  // namespace android
