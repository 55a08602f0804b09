// Front night, third generation: register with the optional QNN runtime, the run into a new
// output buffer, the kept engine, the fallbacks and the offline hand-back of one frame.
#include "frontnight/v3/VimoFrontNightV3.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <cstring>
#include <string>
#include <utility>

#include "DIZBufferAccess.h"
#include "DIZDump.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "DIZTimeCalculater.h"
#include "frontnight/FrontNightCommon.h"
#include "hdr/VimoHdrSupport.h"
#include "supernight/SuperNightFrames.h"
#include "supernight/SuperNightRaw.h"
#include "supernight/TurboFusionEngine.h"

namespace android {
namespace fnv3 {

namespace {

constexpr const char* kLibrary = "/odm/lib64/libarcsoft_portrait_super_night_raw.so";
constexpr uint32_t kRaw16 = 32;
constexpr int32_t kRunTimeMemSize = 600;  // MB

using Timed = frontnight::Timed<getPresentTime>;

long postProcess(State& s) {
    long ret = 0;
    {
        Timed t("ARC_PSN_postProcess");
        ret = s.lib->postProcess(s.hHandle);
    }
    DIZ_LOGI(ALGO_SUPER_NIGHT, "PSN::ARC_PSN_PostProcess::nRet = %ld \n", ret);
    if (ret != 0) DIZ_LOGI(ALGO_SUPER_NIGHT, "PSN::ARC_PSN_PostProcess::error::nRet = %ld \n", ret);
    return ret;
}

void uninit(State& s) {
    if (s.hHandle != nullptr && s.lib != nullptr) {
        Timed t("ARC_PSN_Uninit");
        s.lib->uninit(&s.hHandle);
    }
    s.hHandle = nullptr;
    s.engineKept = false;
}

bool holdsRows(const DizBufferPlanes& p, int width, int height) {
    return p.planes[0].data != nullptr && p.planes[0].rowStride >= static_cast<uint32_t>(2 * width) &&
           p.planes[0].scanline >= static_cast<uint32_t>(height);
}

std::string formatTime() {
    char text[128] = {};
    getFormatTime(text, sizeof(text));
    return text;
}

void dumpInputs(const supernight::LockedFrames& frames) {
    const ParamsV3& g = state().params;
    DIZ_LOGI(ALGO_SUPER_NIGHT, "begin dump");
    const std::string time = formatTime();
    DIZ_LOGI(ALGO_SUPER_NIGHT, "time:%s", time.c_str());
    const int count = std::min({g.frameNum, fnv1::kMaxFrames, static_cast<int>(frames.planes.size())});
    for (int k = 0; k < count; ++k) {
        char name[512];
        std::snprintf(name, sizeof(name), "%srawhdr/%s_rawhdrdump_%dx%d_%02d.raw", DIZDump::getDumpPath().c_str(),
                      time.c_str(), g.width, g.height, k);
        const DizBufferPlanes& p = frames.planes[static_cast<size_t>(k)];
        DIZDump::dumpImage(name, p.planes[0].data, p.size);
    }
    DIZ_LOGI(ALGO_SUPER_NIGHT, "end dump");
}

enum class RunEnd { Success, Failure };

// Steps from the engine's version to its post-process; output is allocated on the way.
RunEnd runEngine(AlgoProcessData* data, supernight::LockedFrames& locked, int dumpLevel, tfusion::RunBuffer& output) {
    State& s = state();
    const ParamsV3& g = s.params;
    {
        Timed t("ARC_PSN_getVersion");
        if (const void* record = s.lib->getVersion())
            DIZ_LOGI(ALGO_SUPER_NIGHT, "ARC_PSN_GetVersion Version=%s\n", hdrVersionText(record));
    }
    long ret = 0;
    if (!s.engineKept) {
        {
            Timed t("ARC_PSN_Init");
            ret = s.lib->init(&s.hHandle, g.cameraMode, g.width, g.height, 0);
        }
        DIZ_LOGI(ALGO_SUPER_NIGHT, "PSN::ARC_PSN_init::nRet = %ld \n", ret);
        if (ret != 0 || s.hHandle == nullptr) {
            DIZ_LOGI(ALGO_SUPER_NIGHT, "ARC_PSN_Init fail, return=%ld\n", ret);
            return ret != 0 ? RunEnd::Failure : RunEnd::Success;
        }
        {
            Timed t("ARC_PSN_preProcess");
            ret = s.lib->preProcess(s.hHandle, std::strcmp(g.skelName, "null") != 0 ? g.skelName : nullptr, nullptr);
        }
        s.engineKept = s.isNeedDelete != 0;
        if (ret != 0) {
            s.lib->postProcess(s.hHandle);
            DIZ_LOGE(ALGO_SUPER_NIGHT, "PSN::ARC_PSN_PreProcess::nRet = %ld \n", ret);
            return RunEnd::Failure;
        }
    }
    ret = handOver(data, locked);
    if (ret != 0) {
        s.lib->postProcess(s.hHandle);
        DIZ_LOGI(ALGO_SUPER_NIGHT, "PSN::ARC_PSN_AddOneInputInfo::error::nRet = %ld \n", ret);
        return RunEnd::Failure;
    }
    if (dumpLevel == 1) dumpInputs(locked);
    DizBufferDesc desc;
    camDizBufferDesc(data->dizInputBuff[0].imageBuffer, &desc);
    if (!output.allocate(desc.width, desc.height, desc.format) || !output.lock() ||
        !holdsRows(output.planes, g.width, g.height)) {
        DIZ_LOGE(ALGO_SUPER_NIGHT, "outputBuffer error, camDizBufferAllocate failed");
        output.release();
        return RunEnd::Success;
    }
    const int backup = snraw::fallbackFrame(s.rawInfo.i32EV, std::min(g.frameNum, kEvs));
    DIZ_LOGI(ALGO_SUPER_NIGHT, "backup input %d to output", backup);
    copyRows(locked.planes[static_cast<size_t>(backup)], output.planes, g.width, g.height);
    PSNImages& out = s.outputImages;
    out = PSNImages{};
    out.i32CameraState = g.cameraState;
    out.i32FrameIndex = 0;
    out.i32FrameNum = 1;
    out.i32Format = g.srcFormat;
    out.i32Width = g.width;
    out.i32Height = g.height;
    out.pPlane[0] = output.planes.planes[0].data;
    // The output buffer's own row stride, which may differ from the frames' pitch.
    out.i32Pitch[0] = static_cast<int32_t>(output.planes.planes[0].rowStride);
    out.i32Fd = camDizBufferGetFd(output.buffer);
    int32_t crop[4] = {};
    {
        Timed t("ARC_PSN_Process");
        ret = s.lib->process(s.hHandle, &s.faceInfo, &out, nullptr, g.sceneMode, crop, nullptr, nullptr, 0, 0);
    }
    DIZ_LOGI(ALGO_SUPER_NIGHT, "PSN::ARC_PSN_Process end, return=%ld \n", ret);
    if (ret != 0) {
        s.lib->postProcess(s.hHandle);
        DIZ_LOGI(ALGO_SUPER_NIGHT, "PSN::ARC_PSN_Process fail %ld\n", ret);
        return RunEnd::Failure;
    }
    const long post = s.isNeedDelete == 0 ? postProcess(s) : 0;
    data->cropRect.left = crop[0];
    data->cropRect.top = crop[1];
    data->cropRect.right = crop[2];
    data->cropRect.bottom = crop[3];
    DIZ_LOGI(ALGO_SUPER_NIGHT, "crop rect: <%d %d %d %d>", crop[0], crop[1], crop[2], crop[3]);
    if (dumpLevel != 0) {
        char name[512];
        std::snprintf(name, sizeof(name), "%srawhdr/%s_rawhdrdump_%dx%d_out_face.raw", DIZDump::getDumpPath().c_str(),
                      formatTime().c_str(), g.width, g.height);
        std::string bytes;
        for (int y = 0; y < g.height; ++y)
            bytes.append(static_cast<const char*>(output.planes.planes[0].data) +
                             static_cast<size_t>(y) * output.planes.planes[0].rowStride,
                         static_cast<size_t>(g.width) * 2);
        DIZDump::dumpImage(name, bytes.data(), bytes.size());
    }
    return post != 0 ? RunEnd::Failure : RunEnd::Success;
}

bool offlineRequested(AlgoProcessData* data) {
    if (!isAlgoEnabled(data, DIZ_ALGO_RAW2YUV)) return false;
    int32_t support = 0;
    return tfusion::jsonInts("com.tavro.supernight.offline.support", &support, 1) >= 1 && support != 0;
}

}  // namespace

State& state() {
    static State s;
    return s;
}

void copyRows(const DizBufferPlanes& from, DizBufferPlanes& to, int width, int height) {
    const size_t bytes = static_cast<size_t>(width) * 2;
    for (int y = 0; y < height; ++y)
        std::memcpy(static_cast<uint8_t*>(to.planes[0].data) + static_cast<size_t>(y) * to.planes[0].rowStride,
                    static_cast<const uint8_t*>(from.planes[0].data) + static_cast<size_t>(y) * from.planes[0].rowStride,
                    bytes);
}

}  // namespace fnv3

using namespace fnv3;

int frontNightRegisterV3(AlgoProcessData*) {
    DIZ_LOGI(ALGO_SUPER_NIGHT, "start");
    DIZTraceScope trace("frontNightRegisterV3");
    AutoMemCalculator memory("frontNightV3");
    State& s = state();
    s.engineKept = false;
    if (s.lib == nullptr) {
        s.lib = static_cast<Lib*>(std::calloc(1, sizeof(Lib)));
        if (s.lib == nullptr) {
            DIZ_LOGE(ALGO_SUPER_NIGHT, "gFrontNightLib malloc fail!");
            return -1;
        }
        const tfusion::Symbol symbols[] = {
            {"ARC_PSN_Init", reinterpret_cast<void**>(&s.lib->init)},
            {"ARC_PSN_Uninit", reinterpret_cast<void**>(&s.lib->uninit)},
            {"ARC_PSN_PreProcess", reinterpret_cast<void**>(&s.lib->preProcess)},
            {"ARC_PSN_AddOneInputInfo", reinterpret_cast<void**>(&s.lib->addOneInputInfo)},
            {"ARC_PSN_Process", reinterpret_cast<void**>(&s.lib->process)},
            {"ARC_PSN_PostProcess", reinterpret_cast<void**>(&s.lib->postProcess)},
            {"ARC_PSN_GetVersion", reinterpret_cast<void**>(&s.lib->getVersion)},
        };
        if (tfusion::loadEngineLibrary(diztag::ALGO_SUPER_NIGHT, kLibrary, symbols, std::size(symbols), &s.lib->handle,
                                       &s.lib->qnn) != 0) {
            DIZ_LOGE(ALGO_SUPER_NIGHT, "frontNightLoadlib fail");
            std::free(s.lib);
            s.lib = nullptr;
            return -1;
        }
    }
    DIZ_LOGI(ALGO_SUPER_NIGHT, "end");
    return 0;
}

int frontNightUnregisterV3(AlgoProcessData*) {
    DIZ_LOGI(ALGO_SUPER_NIGHT, "start");
    State& s = state();
    if (s.hHandle != nullptr && s.lib != nullptr) postProcess(s);
    uninit(s);
    if (s.lib != nullptr) {
        tfusion::closeEngineLibrary(&s.lib->handle, &s.lib->qnn);
        std::free(s.lib);
        s.lib = nullptr;
    }
    DIZ_LOGI(ALGO_SUPER_NIGHT, "end");
    return 0;
}

int frontNightCancelV3(AlgoProcessData*) { return 0; }

int frontNightGetInfoV3(AlgoInfoData* info) {
    if (info == nullptr) return 0;
    State& s = state();
    supernight::reportEstimate(s.timeEstimate, s.lastProcessTime, kRunTimeMemSize, info);
    return 0;
}

int frontNightProcessV3(AlgoProcessData* data) {
    DIZ_LOGI(ALGO_SUPER_NIGHT, "start");
    const int64_t start = getPresentTime();
    if (data == nullptr) return 0;
    State& s = state();
    const int enable = supernight::propertyInt("vendor.tavro.dizSN.algo.enable", 1);
    const int dumpLevel = supernight::propertyInt("vendor.tavro.rawhdr.dump", 0);
    DIZTraceScope trace("frontNightProcessV3");
    if (data->frameNum >= 2) rotateEv0Zsl(data);
    const bool offline = offlineRequested(data);
    if (offline) DIZ_LOGI(ALGO_SUPER_NIGHT, "FrontNight offlineR2y");
    const bool tenBits = data->pParamsHolder != nullptr && data->pParamsHolder->get<bool>("10bits_enable", false);
    if (offline) {
        tfusion::setParam(data->pParamsHolder, "ipe_output_buffer_format", tenBits ? "2141391882" : "17");
        tfusion::setParam(data->pParamsHolder, "ipe_crop", "1");
    }
    supernight::LockedFrames locked;
    locked.lockAll(data);
    tfusion::RunBuffer output;
    bool success = true;
    if (enable == 0) {
        DIZ_LOGI(ALGO_SUPER_NIGHT, "PSN_else copy input to output");
    } else {
        // Every frame locked and RAW16, not only the first.
        uint32_t format = locked.locked == static_cast<int>(locked.planes.size()) && locked.locked > 0 ? kRaw16 : 0;
        for (int i = 0; i < locked.locked && format == kRaw16; ++i) format = locked.planes[static_cast<size_t>(i)].format;
        if (data->frameNum < kMinFrames || format != kRaw16 || s.lib == nullptr) {
            DIZ_LOGE(ALGO_SUPER_NIGHT, "inputRawNum: %d, p_buffer: %p, format: %d, input params error! just Ignore it.",
                     data->frameNum, static_cast<void*>(data), static_cast<int>(format));
            // The reference frame's boost entry stays as it is: a saved value would be an earlier request's.
            return 0;
        }
        // Without frame 0's metadata, or with sizes the frames do not hold, nothing runs.
        if (!gatherParams(data) ||
            !supernight::framesHoldRun(locked, s.params.width, s.params.height, s.params.pitch)) {
            supernight::releaseFaceRects(&s.faceInfo);
            return 0;
        }
        success = runEngine(data, locked, dumpLevel, output) == RunEnd::Success;
        if (!success) {
            if (output.buffer != nullptr) {
                copyRows(output.planes, locked.planes[0], s.params.width, s.params.height);
            } else {
                const int backup = snraw::fallbackFrame(s.rawInfo.i32EV, std::min(s.params.frameNum, kEvs));
                DIZ_LOGE(ALGO_SUPER_NIGHT, "SN_EXIT copy input %d to output", backup);
                locked.unlockAll();
                std::swap(data->dizInputBuff[0].imageBuffer, data->dizInputBuff[backup].imageBuffer);
            }
        }
    }
    locked.unlockAll();
    supernight::releaseFaceRects(&s.faceInfo);
    if (!(success && s.isNeedDelete != 0 && s.hHandle != nullptr)) uninit(s);
    if (offline) {
        tfusion::handOver(diztag::ALGO_SUPER_NIGHT, data, output, success);
    } else if (success && output.buffer != nullptr) {
        DIZMemTrace::HardwareBuff::release(data->dizInputBuff[0].imageBuffer, dizBaseName(__FILE__), __LINE__);
        data->dizInputBuff[0].imageBuffer = output.take();
    }
    output.release();
    if (offline) tfusion::notifyHost(data);
    s.lastProcessTime = getPresentTime() - start;
    DIZ_LOGI(ALGO_SUPER_NIGHT, "end, process_time: %lld", static_cast<long long>(s.lastProcessTime));
    return 0;
}

}  // namespace android
