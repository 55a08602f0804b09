// The first generation's frame pre-send and process run, up to the end of the SDK's run.
#include "turbohdr/v1/VimoTurboHdrRun.h"

#include <system/camera_metadata.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "DIZBufferAccess.h"
#include "DIZCmdThread.h"
#include "DIZCropUtils.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZParamsAccess.h"
#include "DIZTimeCalculater.h"
#include "DIZTimer.h"
#include "DIZCodecs.h"
#include "turbohdr/TurboHdrAssembly.h"
#include "turbohdr/TurboHdrDumps.h"
#include "turbohdr/TurboHdrHandBack.h"
#include "turbohdr/TurboHdrInputInfo.h"
#include "turbohdr/TurboHdrInputMode.h"
#include "turbohdr/TurboHdrRawInfo.h"
#include "turbohdr/TurboRawLib.h"
#include "turbohdr/v1/VimoTurboHdr.h"
#include "turbohdr/v1/VimoTurboHdrLocal.h"
#include "turbohdr/v1/VimoTurboHdrParamText.h"
#include "turbohdr/v1/VimoTurboHdrParams.h"
#include "turbohdr/v1/VimoTurboHdrPropRows.h"

namespace android {

TRImgInputInfo gTurboHdrOutputInfo = {};

using turbohdr::jsonInts;
using turbohdr::param;
using turbohdr1::Run;
using turbohdr1::state;

namespace {


void setText(AlgoProcessData* data, const char* key, long long value) {
    if (data->pParamsHolder != nullptr) data->pParamsHolder->setValue(key, std::to_string(value));
}

// A capture-mode switch: absent false; one value (value == 1); more values a table of 64 whose
// entry 0 starts as 1.
bool modeTable(const char* key, int mode, size_t* countOut = nullptr) {
    int32_t table[64] = {1};
    const size_t n = jsonInts(key, table, 64);
    if (countOut != nullptr) *countOut = n;
    if (n == 0) return false;
    if (n == 1) return table[0] == 1;
    return turbohdr::modeTableEntry(table, 64, mode) != 0;
}

bool firstIsOne(const char* key) {
    int32_t v = 0;
    return jsonInts(key, &v, 1) > 0 && v == 1;
}

bool localHdrEnabled(AlgoProcessData* data, int scene, int bypass) {
    const int m = static_cast<int>(data->capMode);
    if (!param<bool>(data, "is_from_system_camera", true) || param<bool>(data, "tilt_shift", false) ||
        param<bool>(data, "auto_composition_enable", false) || param<int>(data, "high_pic_size_enable", 0) != 0 ||
        m > 35 || m < 0) {
        return false;
    }
    bool enable = false;
    if (turbohdr::nightScene(scene)) {
        if (m == 0 || m == 4 || m == 23 || m == 35) enable = modeTable("com.tavro.diz.localhdr.enable", m);
        else if (m == 1 || m == 5) enable = firstIsOne("com.tavro.diz.psn.localhdr.enable");
        else if (m == 2) enable = firstIsOne("com.tavro.diz.bokeh.localhdr.enable");
    } else {
        if (m == 0 || m == 1 || m == 4 || m == 5 || m == 23 || m == 35) enable = modeTable("com.tavro.diz.localhdr.enable", m);
        else if (m == 2) enable = firstIsOne("com.tavro.diz.bokeh.localhdr.enable");
    }
    if (bypass != 0) {
        DIZ_LOGI(ALGO_TURBO_HDR, "bypass localhdr");
        enable = false;
    }
    return enable;
}

void describeImage(TRImgInputInfo& rec, int k, int32_t format, uint32_t width, uint32_t height,
                   const DizBufferPlanes& p, void* buffer, bool twoPlanes) {
    TRImgDesc& d = rec.images[k];
    d.format = format;
    d.width = static_cast<int32_t>(width);
    d.height = static_cast<int32_t>(height);
    d.planes[0] = p.planes[0].data;
    d.pitch[0] = static_cast<int32_t>(p.planes[0].rowStride);
    d.planes[1] = twoPlanes ? p.planes[1].data : nullptr;
    d.pitch[1] = twoPlanes ? static_cast<int32_t>(p.planes[1].rowStride) : 0;
    rec.fd[k] = camDizBufferGetFd(buffer);
}

void clearImage(TRImgInputInfo& rec, int k) {
    rec.images[k].planes[0] = nullptr;
    rec.fd[k] = -1;
}

// Face rectangles drawn into a RAW16 plane, each clipped to the image (a face wholly outside it
// draws nothing).
void drawFaces(DizBufferPlanes& planes) {
    const DizBufferPlane& p = planes.planes[0];
    if (p.data == nullptr || planes.width == 0 || planes.height == 0) return;
    auto* bytes = static_cast<uint8_t*>(p.data);
    const int w = static_cast<int>(planes.width), h = static_cast<int>(std::min(planes.height, p.scanline));
    const int rowBytes = std::min(static_cast<int>(p.rowStride), w * 2);
    for (int k = 0; k < gTurboHdrFaceParam.faceNum && k < kMaxFaces && gTurboHdrFaceParam.pFaceRects != nullptr; ++k) {
        const TRFaceRect& f = gTurboHdrFaceParam.pFaceRects[k];
        if (f.right < 0 || f.bottom < 0 || f.left > w - 1 || f.top > h - 1) continue;
        const int l = std::clamp(f.left, 0, w - 1), r = std::clamp(f.right, 0, w - 1);
        const int t = std::clamp(f.top, 0, h - 1), b = std::clamp(f.bottom, 0, h - 1);
        if (l > r || t > b) continue;
        for (int x = l * 2; x <= r * 2 + 1 && x < rowBytes; ++x) {
            bytes[static_cast<size_t>(t) * p.rowStride + x] = 255;
            bytes[static_cast<size_t>(b) * p.rowStride + x] = 255;
        }
        for (int y = t + 1; y < b; ++y) {
            bytes[static_cast<size_t>(y) * p.rowStride + l * 2] = 255;
            if (r * 2 < rowBytes) bytes[static_cast<size_t>(y) * p.rowStride + r * 2] = 255;
        }
        DIZ_LOGI(ALGO_TURBO_HDR, "Drawed Face Rect[%d]:(left,top,right,bottom) = (%d,%d,%d,%d) (w,h) = (%d,%d), rowStride:%d",
                 k, l, t, r, b, w, h, static_cast<int>(p.rowStride));
    }
}

// The crop type of the run, by the status rule and the capture's mode.
int32_t cropTypeOf(AlgoProcessData* data, bool frontZoomCrop) {
    const int m = static_cast<int>(data->capMode);
    const int32_t status = gTurboHdrParam.cropStatus;
    bool statusRule = status == 1 || status == 3;
    if (frontZoomCrop && m == 1 && !param<bool>(data, "is_from_camera_extension", false)) statusRule = false;
    int32_t candidate = getCropType(data);
    if (m == DIZ_CAPMODE_REAR_BOKEH) {
        const bool bokehKind = param<int>(data, "operation_mode", 0x8011) == 0x8030 || DIZUtils::isRearBokeh_1_5X(data) ||
                               DIZUtils::isRearBokeh_3_7X(data);
        if (getPlatform() == 2 && bokehKind && data->dizInputBuff[0].sizeOverride == 0 && !state().lastIZoomMode) {
            candidate = 2;
        } else if (bokehKind) {
            candidate = param<int>(data, "capture_feature_type", 0) == 48 ? 2 : 0;
        } else {
            candidate = 0;
        }
    }
    int32_t type = (status == 0 || statusRule) ? candidate : status;
    if (param<int>(data, "rearSelfMode", 0) == 1 && m != DIZ_CAPMODE_REAR_BOKEH) type = 3;
    return type;
}

void* allocate(uint32_t w, uint32_t h, int32_t format, const char* name) {
    void* buffer = nullptr;
    if (w == 0 || h == 0) return nullptr;
    DIZMemTrace::HardwareBuff::allocate(w, h, static_cast<uint32_t>(format), &buffer, turbohdr1::kRunUsage, name,
                                        __FILE__, __LINE__);
    return buffer;
}

void masterPipeline(AlgoProcessData* data) {
    int32_t pipeline = -1;
    camera_metadata* meta = turbohdr::frameMeta(data, data->baseFrameIndex);
    if (const int32_t* v = turbohdr::metaValues<int32_t>(data, meta, "com.tavro.diz.sat.snapshot.master.pipeline")) {
        pipeline = *v;
        DIZ_LOGI(ALGO_TURBO_HDR, "get master pipeline: %d", pipeline);
    } else if (data->capMode == DIZ_CAPMODE_REAR_BOKEH) {
        pipeline = param<int>(data, "operation_mode", 0x8011) == 0x8010 ? 2 : 1;
    } else {
        DIZ_LOGI(ALGO_TURBO_HDR, "get master pipeline null");
    }
    setText(data, "capture_master_pipeline", pipeline);
}

// SDK parameters of the run.
void setRunParams(AlgoProcessData* data, TurboHdrLib* lib, void* engine) {
    if (lib->setParam != nullptr) {
        lib->setParam(engine, 5, &gTurboHdrParam.irratio);
        DIZ_LOGI(ALGO_TURBO_HDR, "set irData:%f", static_cast<double>(gTurboHdrParam.irratio));
        const long long grf = param<long long>(data, "thdr_grf_info", 0LL);
        if (grf != 0) {
            void* info = reinterpret_cast<void*>(static_cast<intptr_t>(grf));
            lib->setParam(engine, 9, info);
            DIZ_LOGI(ALGO_TURBO_HDR, "set grf info: %p", info);
        }
        if (gTurboHdrParam.supportSetIpeGamma) {
            struct {
                int64_t count;
                uint16_t* x;
                uint16_t* y;
            } gamma{kGammaEntries, gIPEGammaTable.x, gIPEGammaTable.y};
            lib->setParam(engine, 1, &gamma);
        }
        if (data->capMode == DIZ_CAPMODE_REAR_BOKEH && arcBackGroundParam.index != 0) {
            lib->setParam(engine, 2, &arcBackGroundParam);
        }
        if (gTurboHdrParam.supportSetFaceCcm) lib->setParam(engine, 10, gTurboHdrParam.faceCcm);
        lib->setParam(engine, 35, &gTurboHdrParam.isSunset);
    }
    if (lib->setTMCStatus != nullptr && gTmcParam.turnONTMC != 0) {
        lib->setTMCStatus(engine, gTmcParam.turnONTMC, gTmcParam.turnONTMCEV, gTmcParam.eVFixAE);
    }
}

// Buffers of the run, their locks and the output record. False when the SDK must not run.
bool prepareBuffers(AlgoProcessData* data, Run& run, bool localHdr) {
    const uint32_t w = static_cast<uint32_t>(std::max(gTurboHdrParam.src_w, 0));
    const uint32_t h = static_cast<uint32_t>(std::max(gTurboHdrParam.src_h, 0));
    const int base = data->baseFrameIndex;
    DizBufferDesc first;
    camDizBufferDesc(data->dizInputBuff[0].imageBuffer, &first);
    run.backup = allocate(first.width, first.height, static_cast<int32_t>(first.format), "TRBackup");
    if (run.backup != nullptr) {
        camDizBufferLockPlanes(run.backup, &run.backupPlanes, turbohdr1::kLockUsage, -1);
        if (base >= 0 && static_cast<size_t>(base) < run.inputs.size()) turbohdr::copyPlaneRows(run.inputs[base], run.backupPlanes);
    }
    const int32_t outFormat = getOutputFormat(run.raw2raw);
    run.output = allocate(w, h, outFormat, "TROut");
    if (run.output == nullptr) {
        DIZ_LOGE(ALGO_TURBO_HDR, "outputBuffer error, camDizBufferAllocate failed");
        run.result = -1;
        return false;
    }
    camDizBufferLockPlanes(run.output, &run.outputPlanes, turbohdr1::kLockUsage, -1);
    TRImgInputInfo& out = gTurboHdrOutputInfo;
    // Cleared whole for each run: an image this run does not describe would keep a released buffer's planes.
    std::memset(&out, 0, sizeof(out));
    out.cameraState = gTurboHdrParam.camera_state;
    out.imgNum = run.spotlight ? 3 : ((localHdr || run.frontSpotlight) ? 2 : 1);
    describeImage(out, 0, run.raw2raw ? gTurboHdrParam.src_format : 3842, w, h, run.outputPlanes, run.output, true);
    DIZ_LOGI(ALGO_LAO, "turbohdr, i32ImgNum: %d", out.imgNum);
    uint32_t mw = w >> 1, mh = h >> 1;
    if ((data->capMode == 1 || data->capMode == 5)) {
        int32_t small = 0;
        if (!(jsonInts("com.tavro.diz.localhdr.smallfrontsize.support", &small, 1) > 0 && small == 1)) {
            mw = w;
            mh = h;
        }
    }
    bool imageOne = false;
    if (localHdr) {
        DIZ_LOGI(ALGO_LAO, "linearMaskWidth: %d, linearMaskHeight: %d", mw, mh);
        run.mask = allocate(mw, mh, 32, nullptr);
        if (run.mask == nullptr) {
            DIZ_LOGE(ALGO_TURBO_HDR, "linearMaskBuffer error, camDizBufferAllocate failed");
            clearImage(out, 1);
        } else {
            camDizBufferLockPlanes(run.mask, &run.maskPlanes, turbohdr1::kLockUsage, -1);
            DIZ_LOGI(ALGO_TURBO_HDR, "turbohdr, linearMaskBufferPlanes.size: %d", run.maskPlanes.size);
            describeImage(out, 1, kTRFormatMask, mw, mh, run.maskPlanes, run.mask, false);
            imageOne = true;
        }
    } else if (run.frontSpotlight) {
        void* spot = allocate(w, h, turbohdr1::kY16, nullptr);
        if (spot == nullptr) {
            DIZ_LOGE(ALGO_TURBO_HDR, "linearMaskBuffer error, camDizBufferAllocate failed");
            clearImage(out, 1);
        } else {
            // A spotlight image the request already holds is released first, else it would be lost.
            if (data->spotlightImgo != nullptr) DIZMemTrace::HardwareBuff::release(data->spotlightImgo, __FILE__, __LINE__);
            data->spotlightImgo = spot;
            DizBufferPlanes p;
            camDizBufferLockPlanes(spot, &p, turbohdr1::kLockUsage, -1);
            DIZ_LOGI(ALGO_TURBO_HDR, "turbohdr, spotlightImgPlanes.size: %d", p.size);
            describeImage(out, 1, kTRFormatMask, w, h, p, spot, false);
            camDizBufferUnlock(spot);
        }
    }
    if (run.spotlight) {
        void* spot = allocate(w, h, turbohdr1::kY16, "spotlightImg");
        if (spot == nullptr) {
            DIZ_LOGE(ALGO_TURBO_HDR, "spotlightImg error, camDizBufferAllocate failed");
            // No spotlight image means no run: the output would stay unwritten.
            run.result = -1;
            return false;
        }
        // As above: the request's earlier spotlight image is released first.
        if (data->spotlightImgo != nullptr) DIZMemTrace::HardwareBuff::release(data->spotlightImgo, __FILE__, __LINE__);
        data->spotlightImgo = spot;
        camDizBufferLockPlanes(spot, &run.spotPlanes, turbohdr1::kLockUsage, -1);
        run.spotLocked = true;
        if (!imageOne) clearImage(out, 1);
        describeImage(out, 2, kTRFormatSpotlight, w, h, run.spotPlanes, spot, false);
    }
    return true;
}

}  // namespace

namespace turbohdr1 {

void unlockInputs(AlgoProcessData* data, Run& run) {
    for (size_t i = 0; i < run.locked.size(); ++i) {
        if (run.locked[i]) camDizBufferUnlock(data->dizInputBuff[i].imageBuffer);
        run.locked[i] = false;
    }
}

void restoreThread(AlgoProcessData* data, Run& run) {
    if (run.priorityRaised || state().settings.threadPriority != 0 || param<int>(data, "defer_job_trigger_type", -1) == 0) {
        DIZCmdThread::setPriority(0);
    }
    run.priorityRaised = false;
    if (!isTbrV1BypassInnerQmvWhenDeferJob(data)) removeThdrInnerVrms(data);
}

}  // namespace turbohdr1

int turbohdrPreSendFrameV1(AlgoProcessData* data) {
    // Frames of a capture that does not own the generation are added by its process step.
    if (data != nullptr && !state().owner.mayPreSend(data, "turbohdrPreSendFrame")) return -1;
    std::lock_guard<std::recursive_mutex> guard(turbohdr1::lifecycleLock());
    TurboHdrLib* lib = gTurboHdrLib;
    if (data == nullptr || lib == nullptr || lib->addOneInputInfo == nullptr || lib->setParam == nullptr) {
        DIZ_LOGE(ALGO_TURBO_HDR, "param: %p is null or addOneInputInfo:%p is null or setParam:%p is null!",
                 static_cast<void*>(data), lib != nullptr ? reinterpret_cast<void*>(lib->addOneInputInfo) : nullptr,
                 lib != nullptr ? reinterpret_cast<void*>(lib->setParam) : nullptr);
        return -1;
    }
    turbohdr1::State& s = state();
    int n = 0;
    const PreSendFrameInfo* found = turbohdr::preSentRecord(data, n);
    const int size = static_cast<int>(data->preSendFrameInfos.size());
    const bool inited = s.engine != nullptr && s.cameraIndex >= 0 && s.cameraIndex < turbohdr::kCameraSlots &&
                        s.engineInited[s.cameraIndex];
    if (found == nullptr || !inited) {
        DIZ_LOGE(ALGO_TURBO_HDR, "init dependency: %d fail or preSendFrameNum %d is negative! size: %d", inited ? 1 : 0,
                 n - 1, size);
        return -1;
    }
    const PreSendFrameInfo& rec = *found;
    DIZ_LOGI(ALGO_TURBO_HDR,
             "param:%p, preSendFrameNum:%d, idx in all: %d, imageBuffer:%p, logicMeta:%p, physicMeta:%p, frameId:%lld",
             static_cast<void*>(data), n - 1, rec.slotIndex, rec.imagePtr, static_cast<void*>(rec.logicMetadata),
             static_cast<void*>(rec.physicMetadata), static_cast<long long>(rec.frameId));
    const int i = rec.slotIndex;
    if (!turbohdr::preSentIndexOk(i)) return -1;
    if (n == 1) {
        parseTurboHdrInfo(data, rec.imagePtr, rec.logicMetadata);
        gTurboHdrParam.camera_state = turbohdr::preSendCameraState(data);
        const std::string title = data->pParamsHolder != nullptr ? data->pParamsHolder->getValue("picture_title") : "";
        if (!title.empty()) setTurboHdrDumpName(title.c_str());
        gMaxExposure = 0.0f;
    }
    parseInputMode(data);
    lib->setParam(s.engine, 41, &gTurboHdrParam.inputMode);
    DIZ_LOGI(ALGO_TURBO_HDR, "set inputmode: %d", gTurboHdrParam.inputMode);
    DizBufferPlanes planes;
    if (camDizBufferLockPlanes(rec.imagePtr, &planes, 3, -1) != 0 || planes.planes[0].data == nullptr) {
        DIZ_LOGE(ALGO_TURBO_HDR, "pre-sent frame %d does not lock", i);
        return -1;
    }
    int32_t recordW = 0, recordH = 0;
    turbohdr1::inputRecordSize(&recordW, &recordH);
    if (!turbohdr::frameFitsRecord(planes, i, recordW, recordH, gTurboHdrParam.src_stride)) {
        camDizBufferUnlock(rec.imagePtr);
        return -1;
    }
    getEv0RawInfoMetaData(data, &g_SNRAWInfo, i, rec.logicMetadata, rec.physicMetadata);
    auto scratch = std::make_unique<TRMetaInfo>();
    std::memset(scratch.get(), 0, sizeof(TRMetaInfo));
    getRawInfoMetaData(data, scratch.get(), i, rec.logicMetadata);
    g_SNRAWInfo.fShutter = scratch->fShutter;
    g_SNRAWInfo.fSensorGain = scratch->fSensorGain;
    g_SNRAWInfo.fISPGain = scratch->fISPGain;
    g_SNRAWInfo.i32LuxIndex = scratch->i32LuxIndex;
    g_SNRAWInfo.fAdrcGain = scratch->fAdrcGain;
    const float product = scratch->fShutter * scratch->fSensorGain * scratch->fISPGain * scratch->fAdrcGain;
    gTurboHdrParam.fExposure[i] = product;
    gTurboHdrParam.fAdrcGain[i] = scratch->fAdrcGain;
    if (std::isfinite(product)) gMaxExposure = std::max(gMaxExposure, product);
    TRImgInputInfo& in = gTurboHdrInputInfo;
    std::memset(&in, 0, sizeof(in));
    in.cameraState = gTurboHdrParam.camera_state;
    in.index = i;
    in.imgNum = param<int>(data, "capture_request_num", 0);
    in.images[0].format = gTurboHdrParam.src_format;
    in.images[0].width = recordW;
    in.images[0].height = recordH;
    in.images[0].pitch[0] = gTurboHdrParam.src_stride;
    in.images[0].planes[0] = planes.planes[0].data;
    in.fd[0] = camDizBufferGetFd(rec.imagePtr);
    in.ev = static_cast<float>(g_SNRAWInfo.i32EV[i]);
    getTurboShadingTable(data, &g_SNRAWInfo, i, rec.logicMetadata, rec.physicMetadata);
    std::memcpy(g_SNRAWInfo.i32BlackLevel, scratch->i32BlackLevel, sizeof(g_SNRAWInfo.i32BlackLevel));
    DIZ_LOGI(ALGO_BLOCK, "i32ImgNum:%d, fShutter:%f, fSensorGain:%f, fISPGain:%f, fAdrcGain:%f, i32BlackLevel:%d",
             in.imgNum, g_SNRAWInfo.fShutter, g_SNRAWInfo.fSensorGain, g_SNRAWInfo.fISPGain, g_SNRAWInfo.fAdrcGain,
             g_SNRAWInfo.i32BlackLevel[0]);
    if (gTurboHdrParam.is2Dol && g_SNRAWInfo.i32EV[i] == 0 && scratch->i32EV[i] != 0) {
        g_SNRAWInfo.i32EV[i] = turbohdr::saturateToInt(std::trunc(static_cast<double>(gTurboHdrLargestEv[i])));
        in.ev = static_cast<float>(g_SNRAWInfo.i32EV[i]);
    }
    const int32_t e = g_SNRAWInfo.i32EV[i];
    g_SNRAWInfo.fAdrcGain =
        turbohdr::frameDrcGain(e, gMaxExposure, product, gTurboHdrParam.fAdrcGain[i], gTurboHdrParam.adrcForced);
    DIZ_LOGI(ALGO_TURBO_HDR,
             "[InputFrameIndex:%d], set inputMode: %d, gTurboHdrParam.fAdrcGain: %f, g_SNRAWInfo.fAdrcGain: %f, "
             "gMaxExposure: %f, gTurboHdrParam.fExposure[i]: %f, g_SNRAWInfo.i32EV[i]_evgain: %f",
             i, gTurboHdrParam.inputMode, gTurboHdrParam.fAdrcGain[i], g_SNRAWInfo.fAdrcGain, gMaxExposure, product,
             std::exp2(e / 6.0));
    if (turbohdr1::paramDumpOn()) {
        std::vector<DizBufferPlanes> none;
        saveParametes(data, i, g_SNRAWInfo, none);
    }
    const int r = lib->addOneInputInfo(s.engine, &g_SNRAWInfo, &in);
    camDizBufferUnlock(rec.imagePtr);
    if (r == 0) {
        turbohdr::markPreSent(data, i);
    } else {
        DIZ_LOGE(ALGO_TURBO_HDR, "pre add inputInfo to turbo fail!");
    }
    DIZ_LOGI(ALGO_BLOCK,
             "nRet:%ld, i32RawType:%d, fSensorGain:%f, fShutter:%f, fISPGain:%f, fTotalGain:%f,         i32LuxIndex:%d, "
             "i32ExpIndex:%d, fAdrcGain:%f, fDarkBoostGain:%f, fCCT:%f, bEnableLSC:%ld",
             static_cast<long>(r), g_SNRAWInfo.i32RawType, g_SNRAWInfo.fSensorGain, g_SNRAWInfo.fShutter,
             g_SNRAWInfo.fISPGain, g_SNRAWInfo.fTotalGain, g_SNRAWInfo.i32LuxIndex, g_SNRAWInfo.i32ExpIndex,
             g_SNRAWInfo.fAdrcGain, g_SNRAWInfo.fDarkBoostGain, g_SNRAWInfo.fCCT, static_cast<long>(g_SNRAWInfo.bEnableLSC));
    return r;
}

int turboHdrProcessV1(AlgoProcessData* data) {
    if (data == nullptr || data->pParamsHolder == nullptr) {
        DIZ_LOGE(ALGO_TURBO_HDR, "turboHdrProcess: no request");
        return -1;
    }
    turbohdr1::State& s = state();
    // Waits while another capture owns the generation; owned until this step returns.
    turbohdr::CaptureHold hold(s.owner, data, "turboHdrProcess");
    if (!hold) return -1;
    std::lock_guard<std::recursive_mutex> guard(turbohdr1::lifecycleLock());
    Run run;
    const int refFrame = param<int>(data, "ref_frame_index", -1);
    run.spotlight = data->capMode == DIZ_CAPMODE_REAR_BOKEH && s.settings.spotlightEnable != 0;
    run.frontSpotlight = data->capMode == 3 && s.settings.singlePortraitSpotlightEnable != 0;
    run.raw2raw = s.settings.raw2raw;
    DIZ_LOGI(ALGO_TURBO_HDR, "spotlightImgEnable: %d, frontSpotLightImageEnable: %d", run.spotlight ? 1 : 0,
             run.frontSpotlight ? 1 : 0);
    DIZTraceScope trace("turboHdrProcess");
    DIZ_LOGI(ALGO_TURBO_HDR, "turboHdrProcess in");
    gTurboHdrStatus.store(0);
    run.dumpLevel = turbohdr1::debugProperty(turbohdr1::Prop::Dump);
    const int bypass = turbohdr1::debugProperty(turbohdr1::Prop::Bypass);
    const int localBypass = turbohdr1::debugProperty(turbohdr1::Prop::LocalHdrBypass);
    if (param<int>(data, "defer_job_trigger_type", -1) == 0) {
        DIZCmdThread::setPriority(2);
        run.priorityRaised = true;
    } else if (s.settings.threadPriority != 0 && getSystemMemInfo("MemAvailable") < s.settings.lowMemoryThreshold) {
        DIZCmdThread::setPriority(s.settings.threadPriority);
        run.priorityRaised = true;
        DIZ_LOGI(ALGO_TURBO_HDR, "set turbohdr thread priority: %d", s.settings.threadPriority);
    }
    const int ipeFormat = param<bool>(data, "10bits_enable", false) ? turbohdr1::kOutputPlatformFormat : 17;
    const int scene = param<int>(data, "turbo_raw_sence", 0);
    const bool localHdr = localHdrEnabled(data, scene, localBypass);
    if (!isTbrV1BypassInnerQmvWhenDeferJob(data)) addThdrInnerVrms(data);
    if (gTurboHdrLib == nullptr && turboHdrRegisterV1(data) != 0) {
        turbohdr1::restoreThread(data, run);
        return -1;
    }
    size_t tripodCount = 0;
    bool tripod = modeTable("com.tavro.diz.daytime.tripod.enable", static_cast<int>(data->capMode), &tripodCount);
    if (tripodCount == 0) {
        DIZ_LOGI(ALGO_TURBO_HDR, "get json data com.tavro.diz.daytime.tripod.enable failed, count:%d", 0);
        tripod = true;
    }
    int32_t frontZoom = 0;
    jsonInts("com.tavro.diz.upscale.frontzoomsupport", &frontZoom, 1);
    DIZ_LOGI(ALGO_TURBO_HDR, "enable front zoom crop in upscale: %d", frontZoom != 0 ? 1 : 0);
    DIZ_LOGI(ALGO_TURBO_HDR,
             "enableLocalHDR: %d, isFromSystemCamera: %d, isTiltShiftMode: %d, highPicSizeEnable: %d, "
             "enableDaytimeTripod: %d, capMode: %d, isNightScene: %d",
             localHdr ? 1 : 0, param<bool>(data, "is_from_system_camera", true) ? 1 : 0,
             param<bool>(data, "tilt_shift", false) ? 1 : 0, param<int>(data, "high_pic_size_enable", 0),
             tripod ? 1 : 0, static_cast<int>(data->capMode), turbohdr::nightScene(scene) ? 1 : 0);
    gTurboHdrParam = TurboHdrParam{};
    gTurboHdrParam.is2Dol = is2DolCapture(param<int>(data, "capture_feature_type", 0));
    gTurboHdrParam.exposureComposition = param<int>(data, "exposure_composition_from_app", 0);
    gTurboHdrParam.camera_state = (scene == 3 || (scene == 4 && tripod)) ? 1 : 2;
    setText(data, "ipe_output_buffer_format", ipeFormat);
    setText(data, "ipe_crop", 1);
    setText(data, "turboraw_enable", 1);
    run.start = getPresentTime();
    s.processStart.store(run.start);
    data->need2IPE = 1;
    char now[128] = {};
    getFormatTime(now, sizeof(now));
    const std::string title = data->pParamsHolder->getValue("picture_title");
    setTurboHdrDumpName(title.empty() ? now : title.c_str());
    s.timedOut.store(false);
    run.parseResult = parseTurboHdrInfo(data, nullptr, nullptr);
    const double zoom = param<double>(data, "zoom_ratio", 1.0);
    const float z = zoom > 0.0 && std::isfinite(zoom) ? static_cast<float>(zoom) : 1.0f;
    run.zoomW = turbohdr::saturateToInt(static_cast<float>(gTurboHdrParam.src_w) / z);
    run.zoomH = turbohdr::saturateToInt(static_cast<float>(gTurboHdrParam.src_h) / z);
    const bool drawing = turbohdr1::debugProperty(turbohdr1::Prop::FaceRoiDrawing) != 0;
    const int frames = std::clamp(data->frameNum, 0, AlgoProcessData::kMaxBuffers);
    run.inputs.resize(static_cast<size_t>(frames));
    run.locked.assign(static_cast<size_t>(frames), false);
    for (int i = 0; i < frames; ++i) {
        DIZ_LOGI(ALGO_TURBO_HDR, "frame:%lld, timestamp:%lld", static_cast<long long>(data->dizInputBuff[i].frameId),
                 static_cast<long long>(data->dizInputBuff[i].timestamp));
        void* b = data->dizInputBuff[i].imageBuffer;
        if (b != nullptr && camDizBufferLockPlanes(b, &run.inputs[i], turbohdr1::kLockUsage, -1) == 0) {
            run.locked[i] = true;
            if (drawing && gTurboHdrFaceParam.faceNum > 0) drawFaces(run.inputs[i]);
        }
    }
    if (frames < 4 || !run.locked[0] || run.inputs[0].format != 32) return turbohdr1::refuseRun(data, run);
    if (s.bindCpuMask != s.lastCpuMask) {
        DIZCmdThread::bindCpuCores(s.bindCpuMask);
        DIZ_LOGI(ALGO_TURBO_HDR, "turbomoon DIZ thread set cpu cores mask 0x%x", DIZCmdThread::getCpuCores());
    }
    masterPipeline(data);
    turboHdrPreProcess(data);
    camera_metadata* baseMeta = turbohdr::frameMeta(data, data->baseFrameIndex);
    if (const float* v = turbohdr::metaValues<float>(data, baseMeta, "com.tavro.aec.preRealAdjMaxEV")) {
        gTurboHdrParam.exposureComposition = turbohdr::limitComposition(gTurboHdrParam.exposureComposition, *v);
        DIZ_LOGI(ALGO_TURBO_HDR, "prepareParaInfo get preRealAdjMaxEV: %f, exposureComposition: %d",
                 static_cast<double>(*v), gTurboHdrParam.exposureComposition);
    }
    if (refFrame != -1) {
        if (refFrame >= 0 && refFrame < frames) {
            data->baseFrameIndex = refFrame;
        } else {
            DIZ_LOGE(ALGO_TURBO_HDR, "ref_frame_index %d outside the %d frames: base frame %d kept", refFrame, frames,
                     data->baseFrameIndex);
        }
    }
    if (data->baseFrameIndex < 0 || data->baseFrameIndex >= frames) data->baseFrameIndex = 0;
    run.cropType = cropTypeOf(data, frontZoom != 0);
    setText(data, "crop_type", run.cropType);
    parseInputMode(data);
    const int feature = param<int>(data, "capture_feature_type", 0);
    int32_t binning = 0;
    jsonInts("com.tavro.diz.support.bokeh2x.binning", &binning, 1);
    const bool izoomBinning = getPlatform() == 1 && feature == 48 &&
                              param<int>(data, "operation_mode", 0x8011) == 0x8030 && binning == 0;
    gTurboHdrParam.zoomModeData = (feature == 49 || feature == 65 || feature == 66 || feature == 74 || feature == 76 ||
                                   izoomBinning)
                                      ? 2
                                      : (feature == 48 ? 1 : 0);
    DIZ_LOGI(ALGO_LAO, "zoomModeData: %d, inputMode: %d, turboRawScene: %d, camera_state: %d, is2Dol: %d",
             gTurboHdrParam.zoomModeData, gTurboHdrParam.inputMode, scene, gTurboHdrParam.camera_state,
             gTurboHdrParam.is2Dol ? 1 : 0);
    if (!prepareBuffers(data, run, localHdr)) return turbohdr1::completeRun(data, run);
    if (bypass != 0) {
        // Nothing writes the output of a bypassed run: it counts as failed, slot 0 keeps its frame.
        DIZ_LOGI(ALGO_TURBO_HDR, "turbohdr bypass: no SDK run");
        run.result = -1;
        return turbohdr1::completeRun(data, run);
    }
    const int prepared = prepareTurboHdrInputInfo(data, run.inputs);
    if (prepared != 0) {
        DIZ_LOGE(ALGO_TURBO_HDR, "prepareTurboHdrInputInfo fail, nRet = %ld \n", static_cast<long>(prepared));
        run.result = prepared;
        return turbohdr1::completeRun(data, run);
    }
    if (run.dumpLevel != 0) inputDump(data, run.inputs);
    DIZ_LOGI(ALGO_BLOCK, "%s start", "ARC_Turbo_HDR_Process");
    const int64_t t0 = getPresentTime();
    TurboHdrLib* lib = gTurboHdrLib;
    const bool inited = s.engine != nullptr && s.engineInited[s.cameraIndex];
    int32_t refIndex = 0;
    if (!inited || lib->process == nullptr) {
        run.result = -1;
    } else {
        setRunParams(data, lib, s.engine);
        refIndex =
            (refFrame == -1 && !param<bool>(data, "quick_jpeg", false)) ? -2 : data->baseFrameIndex;
        std::memset(run.crop, 0, sizeof(run.crop));
        const long seconds = static_cast<long>(std::max<int64_t>(s.settings.canceltime, 0) / 1000);
        {
            turbohdr::RunMark mark(s.owner, data, false);
            DIZTimer timer(8, turboHdrTimerFunc, seconds, 0, 0);
            run.result = lib->process(s.engine, &gTurboHdrFaceParam, &gTurboHdrProcParam, &gTurboHdrOutputInfo, nullptr,
                                      gTurboHdrParam.scene_mode, gTurboHdrParam.camera_state, gTurboHdrParam.inputMode,
                                      gTurboHdrParam.faceLumaRatio, 0.0f, gTurboHdrParam.zoomModeData, run.crop,
                                      processCallback, nullptr, gFace1DLut.enable == 1 ? &gFace1DLut : nullptr, nullptr,
                                      gTurboHdrParam.exposureComposition, gTurboHdrParam.deviceOrientation, refIndex);
        }
        run.sdkRan = true;
    }
    // The time first, then the end line of a run the SDK took.
    DIZ_LOGI(ALGO_BLOCK, "%s process_time %ld ms", "ARC_Turbo_HDR_Process", static_cast<long>(getPresentTime() - t0));
    if (run.sdkRan)
        DIZ_LOGI(ALGO_LAO, "ARC_Turbo_HDR_Process end, i32RefIndex: %d, exposureComposition: %d, return=%ld", refIndex,
                 gTurboHdrParam.exposureComposition, static_cast<long>(run.result));
    if (run.result != 0) {
        DIZ_LOGE(ALGO_TURBO_HDR, "ARC_Turbo_HDR_Process fail , nRet = %ld\n", static_cast<long>(run.result));
    } else if (run.dumpLevel != 0) {
        outputDump(&run.outputPlanes, run.raw2raw);
        if (run.spotlight) spotlightImgDump(&run.spotPlanes, false);
    }
    return turbohdr1::completeRun(data, run);
}

}  // namespace android
