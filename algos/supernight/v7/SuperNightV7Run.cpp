// Super night, seventh generation: one capture run into a new 10-bit frame under the time-out,
// with the fall-back conversion of the reference frame, the hand-off and the dumps.
#include <cutils/properties.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "DIZBufferAccess.h"
#include "DIZCaptureSteps.h"
#include "DIZCmdThread.h"
#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZFrameCopy.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "DIZTimeCalculater.h"
#include "DIZTimer.h"
#include "mpbase.h"
#include "dizcommon/DIZRecordRelease.h"
#include "hdr/VimoHdrSupport.h"
#include "supernight/SuperNightFrames.h"
#include "supernight/v7/VimoSuperNightV7.h"

namespace android {
namespace snv7 {

namespace {

constexpr uint32_t kRaw16 = 32;
constexpr int kTimerType = 8;
constexpr int kMinFrames = 4;

int dumpLevel() {
    char value[PROPERTY_VALUE_MAX] = {};
    if (!g_PropEnableFlag || property_get("persist.vendor.tavro.turbonight.dump", value, "") <= 0) return 0;
    return std::atoi(value);
}

void fillInput(State& s, int index, int count, void* plane, int fd, float ev) {
    const GlobalParams& g = s.global;
    tfusion::fillImage(s.input, g.cameraState, index, count, g.rawFormat, g.width, g.height, plane, g.pitch, ev, fd);
}

float evAt(const State& s, int index) {
    return index >= 0 && index < kMaxEngineFrames ? static_cast<float>(s.rawInfo.i32EV[index]) : 0.0f;
}

void writeFile(const std::string& name, const void* a, size_t aSize, const void* b, size_t bSize) {
    FILE* f = dizfs::fopen(name.c_str(), "w");
    if (f == nullptr) {
        DIZ_LOGE(ALGO_SUPER_NIGHT, "the filename = %s is not exist", name.c_str());
        return;
    }
    if (a != nullptr && aSize > 0) std::fwrite(a, 1, aSize, f);
    if (b != nullptr && bSize > 0) std::fwrite(b, 1, bSize, f);
    std::fclose(f);
}

void rawDump(const supernight::LockedFrames& frames, const State& s, const char* stamp) {
    DIZ_LOGI(ALGO_SUPER_NIGHT, "begin dump");
    DIZ_LOGI(ALGO_SUPER_NIGHT, "m_formatTime:%s", stamp);
    const int count = std::min({s.global.frameNum, kMaxEngineFrames, static_cast<int>(frames.planes.size())});
    const size_t bytes = static_cast<size_t>(s.global.width) * static_cast<size_t>(s.global.height) * 2;
    for (int i = 0; i < count; ++i) {
        char name[512];  // no bound is set for the name; 512 holds the host's dump paths
        std::snprintf(name, sizeof(name), "%sturbonight/%s_turbonight_sn_%dx%d_%02d.raw", DIZDump::getDumpPath().c_str(), stamp,
                      s.global.width, s.global.height, i);
        writeFile(name, frames.planes[static_cast<size_t>(i)].planes[0].data, bytes, nullptr, 0);
    }
    DIZ_LOGI(ALGO_SUPER_NIGHT, "end dump");
}

void outputDump(const tfusion::RunBuffer& out, const char* stamp) {
    const DizBufferPlane& y = out.planes.planes[0];
    const DizBufferPlane& uv = out.planes.planes[1];
    char name[512];
    std::snprintf(name, sizeof(name), "%sturbonight/%s_turbonight_sn_%ux%u_out_face.p010", DIZDump::getDumpPath().c_str(), stamp,
                  y.rowStride, y.scanline);
    const size_t ySize = static_cast<size_t>(y.rowStride) * y.scanline;
    const size_t uvHeld = static_cast<size_t>(uv.rowStride) * uv.scanline;
    writeFile(name, y.data, ySize, uv.data, std::min(ySize / 2, uvHeld));
}

// The text dump of one frame's engine arguments (appended).
void textDump(const State& s, int frameIndex, bool last, const char* stamp) {
    const GlobalParams& g = s.global;
    const _tag_ARC_TFRSN_RawInfo& r = s.rawInfo;
    char name[512];
    std::snprintf(name, sizeof(name), "%sturbonight/%s_%dx%d_SN.txt", DIZDump::getDumpPath().c_str(), stamp, g.width, g.height);
    DIZ_LOGI(ALGO_SUPER_NIGHT, "saveParametes buf:%s", name);
    FILE* f = dizfs::fopen(name, "a+");
    if (f == nullptr) {
        DIZ_LOGE(ALGO_SUPER_NIGHT, "open file fail :%s", name);
        return;
    }
    if (frameIndex == 0) {
        if (s.lib != nullptr && s.lib->ARC_TFRSN_GetVersion != nullptr) {
            if (const void* record = s.lib->ARC_TFRSN_GetVersion()) std::fprintf(f, "SN Version:%.200s\n", hdrVersionText(record));
        }
        std::fprintf(f, "ArcsoftArgs SuperNight Algorithm\n");
    }
    int red = 0, blue = 3;
    {
        const float probe[4] = {0, 1, 2, 3};
        float ordered[4];
        orderGains(r.i32RawFormat, probe, ordered);
        for (int k = 0; k < 4; ++k) {
            if (ordered[k] == 0) red = k;
            if (ordered[k] == 3) blue = k;
        }
    }
    const float total = r.fSensorGain * r.fISPGain;
    std::fprintf(f, "\n[InputFrameIndex:%d]\n", frameIndex);
    std::fprintf(f, "redGain:%f\nblueGain:%f\n", static_cast<double>(r.fWBGain[red]), static_cast<double>(r.fWBGain[blue]));
    std::fprintf(f, "totalGain:%f\nsensorGain:%f\nispGain:%f\n", static_cast<double>(total), static_cast<double>(r.fSensorGain),
                 static_cast<double>(r.fISPGain));
    std::fprintf(f, "EV[%d]:%d\n", frameIndex, frameIndex < kMaxEngineFrames ? r.i32EV[frameIndex] : 0);
    std::fprintf(f, "ISO:%d\n", static_cast<int>(std::max(std::min(static_cast<double>(total) * 100.0, 2.0e9), -2.0e9)));
    std::fprintf(f, "bFlashUsed:0\n");
    std::fprintf(f, "CCM:");
    for (int i = 0; i < 9; ++i) std::fprintf(f, "%f%s", s.para.pCCM != nullptr ? static_cast<double>(s.para.pCCM[i]) : 0.0, i < 8 ? "," : "\n");
    std::fprintf(f, "shutter:%f\nluxIndex:%d\nexpIndex:%d\n", static_cast<double>(r.iShutter), r.i32LuxIndex, r.i32ExpIndex);
    std::fprintf(f, "blackLevel[0]:%d\nblackLevel[1]:%d\nblackLevel[2]:%d\nblackLevel[3]:%d\n", r.i32BlackLevel[0],
                 r.i32BlackLevel[1], r.i32BlackLevel[2], r.i32BlackLevel[3]);
    std::fprintf(f, "adrc_gain:%f\nscene_mode:%d\ninput_mode:%d\ncamera_state:%d\ncamera_mode:%d\n",
                 static_cast<double>(r.fADRCGain), g.sceneMode, g.inputMode, g.cameraState, g.cameraMode);
    std::fprintf(f, "raw_format:%d\n", r.i32RawFormat);
    std::fprintf(f, "device_orientation:%d\n", g.orientation);
    std::fprintf(f, "face_cnt:%d\n", s.faceInfo.i32FaceNum);
    for (int k = 0; k < s.faceInfo.i32FaceNum && s.faceInfo.pFaceRects != nullptr; ++k) {
        const SNFaceRect& fr = s.faceInfo.pFaceRects[k];
        std::fprintf(f, "left:%d\ntop:%d\nright:%d\nbottom:%d\nrotation:%d\n", fr.left, fr.top, fr.right, fr.bottom,
                     s.faceInfo.i32Orientation);
    }
    std::fprintf(f, "bEnableLSC:%ld\nnLscChannelLength:%d\nlsc_width:%d\nlsc_height:%d\n\n", static_cast<long>(r.bEnableLSC),
                 s.lscRows * 17, 17, s.lscRows);
    static const char* kHeadings[4] = {" =======LSC Table R=======\n", " =======LSC Table Gr=======\n",
                                       " =======LSC Table Gb=======\n", " =======LSC Table B=======\n"};
    const int rows = std::min(s.lscRows, 1024 / 17);
    for (int c = 0; c < 4; ++c) {
        std::fputs(kHeadings[c], f);
        for (int row = 0; row < rows; ++row) {
            for (int col = 0; col < 17; ++col) std::fprintf(f, "%f, ", static_cast<double>(r.fLscTable[c][row * 17 + col]));
            std::fputs("\n", f);
        }
    }
    if (last) {
        std::fprintf(f, "gamma_table_len:%d\n", s.para.i32GammaLen);
        auto table = [&](const char* label, auto values) {
            std::fputs(label, f);
            for (int i = 0; i < 256; ++i) std::fprintf(f, "%g%s", static_cast<double>(values(i)), i < 255 ? "," : "\n");
        };
        table("gamma_table_x=", [&](int i) { return g.gammaX[i]; });
        table("gamma_table_y=", [&](int i) { return g.gammaY[i]; });
        table("ipe_gamma_table_x=", [&](int i) { return s.ipeGammaX[i]; });
        table("ipe_gamma_table_y=", [&](int i) { return s.ipeGammaY[i]; });
        std::fprintf(f, "CCT:%d\n", g.cct);
        std::fprintf(f, "BaseFrameIndex:%d\n", s.refFrameSetting);
    }
    std::fclose(f);
}

}  // namespace

}  // namespace snv7

using namespace snv7;

int superNightProcessV7(AlgoProcessData* data) {
    if (data == nullptr) {
        DIZ_LOGE(ALGO_SUPER_NIGHT, "superNightProcessV7: request is null");
        return 0;
    }
    State& s = state();
    DIZParamsHolder* holder = data->pParamsHolder;
    s.refFrameSetting = holder != nullptr ? holder->get<int>("ref_frame_index", data->metaIndex) : data->metaIndex;
    s.timeout.store(0);
    DIZTraceScope trace("superNightProcessV7");
    DIZ_LOGI(ALGO_SUPER_NIGHT, "SN_process in");
    tfusion::setParam(holder, "turboraw_enable", "1");
    tfusion::setParam(holder, "crop_type", "2");
    tfusion::CoreBinding cores(diztag::ALGO_SUPER_NIGHT, "supernight", s);
    const int dump = dumpLevel();
    s.global = GlobalParams{};
    s.global.exposureComposition = holder != nullptr ? holder->get<int>("exposure_composition_from_app", 0) : 0;
    tfusion::setIpeHandOff(holder);
    if (s.refFrameSetting != -1) {
        if (s.refFrameSetting >= 0 && s.refFrameSetting < std::min(data->frameNum, AlgoProcessData::kMaxBuffers)) {
            data->metaIndex = s.refFrameSetting;
        } else {
            DIZ_LOGE(ALGO_SUPER_NIGHT, "ref_frame_index %d outside the %d frames: metaIndex %d kept", s.refFrameSetting,
                     data->frameNum, data->metaIndex);
        }
    }
    const int64_t start = getPresentTime();
    stepwords::setSecondIpePass(*data, 1);
    char stamp[128] = {};
    getFormatTime(stamp, sizeof(stamp));

    supernight::LockedFrames frames;
    frames.lockAll(data);
    const uint32_t format0 = frames.planes.empty() ? 0 : frames.planes[0].format;
    if (data->frameNum < kMinFrames || format0 != kRaw16 || data->metaIndex < 0 ||
        data->metaIndex >= static_cast<int>(frames.planes.size())) {
        DIZ_LOGE(ALGO_SUPER_NIGHT, "inputNum: %d, format: %d input params error! just Ignore it.", data->frameNum,
                 static_cast<int>(format0));
        return 0;
    }
    prepareParaInfo(data);
    if (!supernight::framesHoldRun(frames, s.global.width, s.global.height, s.global.pitch)) return 0;
    if (s.global.cameraState != s.lastCameraState) {
        std::memset(s.engineReady, 0, sizeof(s.engineReady));
        s.lastCameraState = s.global.cameraState;
    }
    const int camera = s.global.cameraId >= 0 && s.global.cameraId < kCameras ? s.global.cameraId : 0;
    const int count = std::min(s.global.frameNum, kMaxEngineFrames);
    long status = 0;
    tfusion::RunBuffer reference, output;
    bool haveOutput = false;
    if (s.bypass != 0) {
        status = 1;
    } else {
        const DizBufferPlanes& ref0 = frames.planes[0];
        if (reference.allocate(ref0.width, ref0.height, ref0.format) && reference.lock()) {
            copyBufferPlanes(frames.planes[static_cast<size_t>(data->metaIndex)], reference.planes);
        } else if (reference.buffer != nullptr) {
            DIZMemTrace::HardwareBuff::release(reference.take(), dizBaseName(__FILE__), __LINE__);
        }
        const uint32_t outFormat = tfusion::outputFormat();
        if (!output.allocate(static_cast<uint32_t>(s.global.width), static_cast<uint32_t>(s.global.height), outFormat) ||
            !output.lock()) {
            DIZ_LOGE(ALGO_SUPER_NIGHT, "outputBuffer error, camDizBufferAllocate failed");
            status = -1;
        } else {
            haveOutput = true;
            tfusion::fillOutputImage(s.output, s.global.cameraState, s.global.width, s.global.height, output);
            getEv0RawInfoMetaData(data);
            if (s.engineReady[camera] == 0) {
                const int64_t prepared = superNightPrepare(camera);
                if (prepared != 0 || s.hHandle == nullptr) {
                    DIZ_LOGE(ALGO_SUPER_NIGHT, "SN::ARC_SN_PreProcess::error::nRet = %ld \n", static_cast<long>(prepared));
                    status = prepared != 0 ? static_cast<long>(prepared) : -1;
                }
            }
            if (status == 0) {
                const char* label = "ARC_SN::prepare rawInfo & add one input";
                DIZ_LOGI(ALGO_SUPER_NIGHT, "%s start", label);
                const int64_t loop = getPresentTime();
                for (int i = 0; i < count && status == 0; ++i) {
                    fillInput(s, i, s.global.frameNum, frames.planes[static_cast<size_t>(i)].planes[0].data,
                              camDizBufferGetFd(data->dizInputBuff[i].imageBuffer), evAt(s, i));
                    DIZ_LOGI(ALGO_SUPER_NIGHT, "[InputFrameIndex:%d]", i);
                    getRawInfoMetaData(data, &s.rawInfo, i);
                    getSuperNightShadingTable(data, i);
                    if (dumpLevel() == 1) textDump(s, i, i == count - 1, stamp);
                    const int64_t t0 = getPresentTime();
                    DIZ_LOGI(ALGO_SUPER_NIGHT, "%s start", "ARC_SN_addOneInputInfo");
                    const long ret = s.lib->ARC_TFRSN_AddOneInputInfo(s.hHandle, &s.rawInfo, &s.input);
                    DIZ_LOGI(ALGO_SUPER_NIGHT, "%s process_time %ld ms", "ARC_SN_addOneInputInfo",
                             static_cast<long>(getPresentTime() - t0));
                    DIZ_LOGI(ALGO_SUPER_NIGHT, "ARC_SN_AddOneInputInfo nRet:%ld", ret);
                    if (ret != 0) {
                        DIZ_LOGE(ALGO_SUPER_NIGHT, "ARC_SN_AddOneInputInfo error::index = %d, nRet = %ld \n", i, ret);
                        DIZ_LOGE(ALGO_SUPER_NIGHT, "SN::ARC_SN_AddOneInputInfo::error::nRet = %ld \n", ret);
                        status = ret;
                    }
                }
                DIZ_LOGI(ALGO_SUPER_NIGHT, "%s process_time %ld ms", label, static_cast<long>(getPresentTime() - loop));
            }
            if (status == 0) {
                if (dump != 0) rawDump(frames, s, stamp);
                int32_t crop[4] = {};
                long ret = 0;
                {
                    DIZTimer timer(kTimerType, superNightTimerFunc, static_cast<long>(s.processTimeout / 1000), 0, 0);
                    const int64_t t0 = getPresentTime();
                    DIZ_LOGI(ALGO_SUPER_NIGHT, "%s start", "ARC_SN_Process");
                    ret = s.lib->ARC_TFRSN_Process(s.hHandle, &s.faceInfo, &s.para, &s.output, nullptr, s.global.sceneMode, crop,
                                                   processCancelCallback, nullptr, s.global.exposureComposition,
                                                   s.global.orientation, s.refFrameSetting);
                    DIZ_LOGI(ALGO_SUPER_NIGHT, "%s process_time %ld ms", "ARC_SN_Process", static_cast<long>(getPresentTime() - t0));
                }
                DIZ_LOGI(ALGO_SUPER_NIGHT, "SN::ARC_SN_Process end, i32RefIndex: %d, exposureComposition: %d, return=%ld",
                         s.refFrameSetting, s.global.exposureComposition, ret);
                if (ret != 0) {
                    DIZ_LOGE(ALGO_SUPER_NIGHT, "SN::ARC_SN_Process fail %ld\n", ret);
                    status = ret;
                } else {
                    if (dump != 0) outputDump(output, stamp);
                    data->cropRect.left = crop[0];
                    data->cropRect.top = crop[1];
                    data->cropRect.right = crop[2];
                    data->cropRect.bottom = crop[3];
                    DIZ_LOGI(ALGO_SUPER_NIGHT, "crop rect (%d,%d,%d,%d)", crop[0], crop[1], crop[2], crop[3]);
                }
            }
        }
    }
    if (status != 0 && haveOutput) {
        DIZ_LOGI(ALGO_SUPER_NIGHT, "SN_EXIT copy input to output");
        if (reference.buffer == nullptr || s.lib == nullptr) {
            DIZ_LOGE(ALGO_SUPER_NIGHT, "SN_EXIT saveBuffer is null");
        } else if (s.lib->ARC_TFRSN_CorrectImage != nullptr && s.hHandle != nullptr) {
            fillInput(s, 0, 1, reference.planes.planes[0].data, camDizBufferGetFd(reference.buffer), evAt(s, data->metaIndex));
            getRawInfoMetaData(data, &s.rawInfo, data->metaIndex);
            status = s.lib->ARC_TFRSN_CorrectImage(s.hHandle, &s.rawInfo, &s.para, &s.input, &s.output);
            DIZ_LOGE(ALGO_SUPER_NIGHT, "SN_EXIT correctImage nRet: %ld", status);
        }
    } else if (status != 0 && s.bypass != 0) {
        // A refused output ends the run without the fall-back.
        DIZ_LOGI(ALGO_SUPER_NIGHT, "SN_EXIT copy input to output");
        if (reference.buffer == nullptr) DIZ_LOGE(ALGO_SUPER_NIGHT, "SN_EXIT saveBuffer is null");
    }
    frames.unlockAll();
    output.unlock();
    if (status != 0) DIZ_LOGI(ALGO_SUPER_NIGHT, "error nRet %ld", status);
    tfusion::handOver(diztag::ALGO_SUPER_NIGHT, data, output, status == 0);
    cores.restore();
    tfusion::notifyHost(data);
    releaseFaces();
    if (status != 0) {
        // Every ready flag goes: no camera keeps a flag over a destroyed engine.
        if (s.hHandle != nullptr && s.lib != nullptr && s.lib->handle != nullptr) {
            const int64_t t0 = getPresentTime();
            s.lib->ARC_TFRSN_Uninit(&s.hHandle);
            DIZ_LOGI(ALGO_SUPER_NIGHT, "%s process_time %ld ms", "ARC_SN_Uninit", static_cast<long>(getPresentTime() - t0));
        }
        DIZ_LOGI(ALGO_SUPER_NIGHT, "clean init mask");
        std::memset(s.engineReady, 0, sizeof(s.engineReady));
        if (s.hHandle != nullptr) {
            MMemFree(nullptr, s.hHandle);
            s.hHandle = nullptr;
        }
    }
    s.lastProcessTime = getPresentTime() - start;
    DIZ_LOGI(ALGO_SUPER_NIGHT, "process_time:%lld", static_cast<long long>(s.lastProcessTime));
    return 0;
}

}  // namespace android
