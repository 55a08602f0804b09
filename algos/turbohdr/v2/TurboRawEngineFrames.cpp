// The turbo raw engine's frames: one arriving frame handed to the SDK (pre-send), and the process
// step's input checks.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "DIZBufferAccess.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZParamsAccess.h"
#include "DIZTimeCalculater.h"
#include "turbohdr/TurboHdrInputInfo.h"
#include "turbohdr/v2/VimoTurboHdrV2.h"
#include "turbohdr/v2/TurboRawPropRows.h"

namespace android {

using turbohdr::param;
using turbohdr2::state;

namespace {

constexpr uint64_t kLockUsage = 51;

}  // namespace

void turbohdr2::setDumpName(TurboRaw& e, AlgoProcessData* data) {
    const std::string title =
        data != nullptr && data->pParamsHolder != nullptr ? data->pParamsHolder->getValue("picture_title") : "";
    char now[128] = {};
    getFormatTime(now, sizeof(now));
    const std::string& name = title.empty() ? std::string(now) : title;
    const size_t n = std::min(name.size(), sizeof(e.mDumpName) - 1);
    name.copy(e.mDumpName, n);
    e.mDumpName[n] = '\0';
}

int TurboRaw::preSendFrameOwned(AlgoProcessData* data) {
    const TRBokehOps& ops = mTRBokehOps;
    if (data == nullptr || data->pParamsHolder == nullptr || ops.AddOneInputInfo == nullptr || ops.SetParam == nullptr) {
        DIZ_LOGE(ALGO_TURBO_HDR, "param: %p is null or addTRImgInputInfo:%p is null or setTRParam:%p is null!",
                 static_cast<void*>(data), reinterpret_cast<void*>(ops.AddOneInputInfo),
                 reinterpret_cast<void*>(ops.SetParam));
        return -1;
    }
    int n = 0;
    const PreSendFrameInfo* found = turbohdr::preSentRecord(data, n);
    const bool inited = isInitedFor(data);
    if (found == nullptr || !inited) {
        DIZ_LOGE(ALGO_TURBO_HDR, "preSendFrameNum:%d is negative or curCameraIndex turbo:%d is not init!", n - 1,
                 inited ? 1 : 0);
        return -1;
    }
    const PreSendFrameInfo& rec = *found;
    DIZ_LOGI(ALGO_TURBO_HDR, "param:%p, imageBuffer:%p, logicMetadata:%p, physicMetadata:%p, frameId:%lld",
             static_cast<void*>(data), rec.imagePtr, static_cast<void*>(rec.logicMetadata),
             static_cast<void*>(rec.physicMetadata), static_cast<long long>(rec.frameId));
    const int i = rec.slotIndex;
    if (!turbohdr::preSentIndexOk(i)) return -1;
    if (n == 1) {
        parseTurboHdrInfo(data, rec.imagePtr, rec.logicMetadata);
        cameraState = turbohdr::preSendCameraState(data);
        turbohdr2::setDumpName(*this, data);
        burstStart = getPresentTime();
        maxExposure = 0.0f;
    }
    setProcessInputMode(data);
    setTRParam(41, &inputMode);
    DIZ_LOGI(ALGO_TURBO_HDR, "input mode: %d", inputMode);
    DizBufferPlanes planes;
    if (camDizBufferLockPlanes(rec.imagePtr, &planes, 3, -1) != 0 || planes.planes[0].data == nullptr) {
        DIZ_LOGE(ALGO_TURBO_HDR, "pre-sent frame %d does not lock", i);
        return -1;
    }
    if (!turbohdr::frameFitsRecord(planes, i, snapshotWidth, snapshotHeight, snapshotStride)) {
        camDizBufferUnlock(rec.imagePtr);
        return -1;
    }
    auto meta = std::make_unique<_tag_ARC_Turbo_RAW_MetaInfo>();
    *meta = _tag_ARC_Turbo_RAW_MetaInfo{};
    TRImgInputInfo in{};
    getEv0RawInfoMetaData(data, meta.get(), i, rec.logicMetadata, rec.physicMetadata);
    getRawInfoMetaData(data, meta.get(), i, rec.logicMetadata);
    const float exposure = meta->fShutter * meta->fSensorGain * meta->fISPGain * meta->fAdrcGain;
    if (std::isfinite(exposure)) maxExposure = std::max(maxExposure, exposure);
    in.cameraState = cameraState;
    in.index = i;
    in.imgNum = param<int>(data, "capture_request_num", 0);
    in.images[0].format = src_format;
    in.images[0].width = snapshotWidth;
    in.images[0].height = snapshotHeight;
    in.images[0].planes[0] = planes.planes[0].data;
    in.images[0].pitch[0] = snapshotStride;
    in.fd[0] = camDizBufferGetFd(rec.imagePtr);
    in.ev = static_cast<float>(mEvList[i]);
    getTurboShadingTable(data, meta.get(), i, rec.logicMetadata, rec.physicMetadata);
    const float drc = meta->fAdrcGain;
    meta->fAdrcGain = turbohdr::frameDrcGain(mEvList[i], maxExposure, exposure, drc, adrcForced);
    DIZ_LOGI(ALGO_TURBO_HDR, "[InputFrameIndex:%d], fAdrcGain: %f -> %f, maxExposure: %f, exposure: %f, ev: %d", i,
             static_cast<double>(drc), static_cast<double>(meta->fAdrcGain), static_cast<double>(maxExposure),
             static_cast<double>(exposure), mEvList[i]);
    if (turbohdr2::debugProperty(turbohdr2::Prop::Dump) == 1) {
        TRBufferInfo none;
        dumpTRParamsTxt(data, i, *meta, none);
    }
    const int r = ops.AddOneInputInfo(mTRHandle, meta.get(), &in);
    camDizBufferUnlock(rec.imagePtr);
    if (r == 0) turbohdr::markPreSent(data, i);
    DIZ_LOGI(ALGO_TURBO_HDR,
             "nRet:%ld, i32RawType:%d, fSensorGain:%f, fShutter:%f, fISPGain:%f, fTotalGain:%f, i32LuxIndex:%d, "
             "i32ExpIndex:%d, fAdrcGain:%f, fDarkBoostGain:%f, fCCT:%f, bEnableLSC:%ld",
             static_cast<long>(r), meta->i32RawType, meta->fSensorGain, meta->fShutter, meta->fISPGain,
             meta->fTotalGain, meta->i32LuxIndex, meta->i32ExpIndex, meta->fAdrcGain, meta->fDarkBoostGain, meta->fCCT,
             static_cast<long>(meta->bEnableLSC));
    return r;
}

int TurboRaw::getFirstValidIdx(AlgoProcessData* data) {
    if (data == nullptr) return 0;
    const int n = std::min(data->frameNum, AlgoProcessData::kMaxBuffers);
    for (int i = 0; i < n; ++i) {
        if (data->dizInputBuff[i].imageBuffer != nullptr) return i;
    }
    return 0;
}

int TurboRaw::checkInputFrameInfo(AlgoProcessData* data, TRBufferInfo& buffers) {
    if (data == nullptr) return -1;
    const int n = std::clamp(data->frameNum, 0, AlgoProcessData::kMaxBuffers);
    buffers.inputBufferPlanes.clear();
    for (int i = 0; i < n; ++i) {
        DizBufferPlanes planes;
        camDizBufferLockPlanes(data->dizInputBuff[i].imageBuffer, &planes, kLockUsage, -1);
        buffers.inputBufferPlanes.push_back(planes);
    }
    const int first = getFirstValidIdx(data);
    const int format =
        first < static_cast<int>(buffers.inputBufferPlanes.size()) ? static_cast<int>(buffers.inputBufferPlanes[first].format) : 0;
    if (data->frameNum > 3 && format == 32) return 0;
    DIZ_LOGE(ALGO_TURBO_HDR, "inputNum: %d, format: %d input params error! just Ignore it.", data->frameNum, format);
    for (int i = 0; i < n; ++i) camDizBufferUnlock(data->dizInputBuff[i].imageBuffer);
    return -1;
}

}  // namespace android
