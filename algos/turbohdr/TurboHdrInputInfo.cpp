// The frames of a burst added to the SDK at the start of the process step.
#include "turbohdr/TurboHdrInputInfo.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include <unistd.h>

#include "DIZBufferAccess.h"
#include "DIZInterfaceLog.h"
#include "DIZParamsAccess.h"
#include "DIZParamsHolder.h"
#include "DIZTimeCalculater.h"
#include "turbohdr/TurboHdrShared.h"
#include "turbohdr/v1/VimoTurboHdrParams.h"

namespace android {

float gMaxExposure = 0.0f;

namespace turbohdr {

namespace {

// Length of the "is_preSendAlgo" array, which markPreSent and prepareInputInfo must read and write
// alike. It exceeds the number of frames prepareInputInfo visits, so marked[i] stays in range
// there.
constexpr int kPreSendSlots = 24;

// Per-frame values from the parameters that take the place of the measured ones in
// prepareInputInfo.
struct Overrides {
    bool present = false;
    float sensor[kEvEntries] = {}, isp[kEvEntries] = {}, adrc[kEvEntries] = {}, total[kEvEntries] = {},
          shutter[kEvEntries] = {};
    int32_t ev[kEvEntries] = {};
};

// Joins the values with commas for the log; v must hold kEvEntries of them.
template <typename T>
std::string listText(const T* v) {
    std::string s;
    for (int i = 0; i < kEvEntries; ++i) s += (i ? "," : "") + std::to_string(v[i]);
    return s;
}

void readOverrides(DIZParamsHolder* h, Overrides& o) {
    // This one key decides for the whole group: without it the other lists are not read, even if
    // they are set.
    if (h == nullptr || !h->hasValue("thdr_sensor_gain")) return;
    o.present = true;
    h->getArray<float>("thdr_sensor_gain", o.sensor, kEvEntries);
    h->getArray<float>("thdr_isp_gain", o.isp, kEvEntries);
    h->getArray<float>("thdr_adrc_gain", o.adrc, kEvEntries);
    h->getArray<float>("thdr_total_gain", o.total, kEvEntries);
    h->getArray<float>("thdr_shutter", o.shutter, kEvEntries);
    h->getArray<int>("thdr_ev_list", o.ev, kEvEntries);
    DIZ_LOGI(ALGO_TURBO_HDR, "refframe info, fSensorGain: %s", listText(o.sensor).c_str());
    DIZ_LOGI(ALGO_TURBO_HDR, "refframe info, fISPGain: %s", listText(o.isp).c_str());
    DIZ_LOGI(ALGO_TURBO_HDR, "refframe info, fAdrcGain: %s", listText(o.adrc).c_str());
    DIZ_LOGI(ALGO_TURBO_HDR, "refframe info, fTotalGain: %s", listText(o.total).c_str());
    DIZ_LOGI(ALGO_TURBO_HDR, "refframe info, fShutter: %s", listText(o.shutter).c_str());
    DIZ_LOGI(ALGO_TURBO_HDR, "refframe info, i32EV: %s", listText(o.ev).c_str());
}

}  // namespace

const PreSendFrameInfo* preSentRecord(AlgoProcessData* data, int& number) {
    // The key carries the calling thread's id, so the lookup has to run on the thread the number
    // was stored for. Numbers count from 1, and 0 means none: number 1 is element 0. The caller
    // gets the number even when the result is null.
    number = param<int>(data, ("process_type" + std::to_string(gettid())).c_str(), 0);
    const int size = data != nullptr ? static_cast<int>(data->preSendFrameInfos.size()) : 0;
    if (number < 1 || number > size || data->preSendFrameInfos[number - 1].imagePtr == nullptr) return nullptr;
    // Points into the request's vector, so it holds until that vector changes.
    return &data->preSendFrameInfos[number - 1];
}

bool preSentIndexOk(int index) {
    if (index >= 0 && index < kEvEntries) return true;
    DIZ_LOGE(ALGO_TURBO_HDR, "pre-sent frame index %d outside 0..%d, refused", index, kEvEntries - 1);
    return false;
}

int32_t preSendCameraState(AlgoProcessData* data) {
    const int scene = param<int>(data, "turbo_raw_sence", 0);
    // Scenes 3 and 4 give state 1; any other scene, and an absent one, which reads as 0, gives 2.
    return (scene == 3 || scene == 4) ? 1 : 2;
}

bool frameFitsRecord(const DizBufferPlanes& planes, int index, int32_t width, int32_t height, int32_t stride) {
    // A needed size of zero or less sets no limit. Testing that first also keeps a negative value
    // out of the cast, where -1 would become 4294967295 and refuse each frame.
    const auto below = [](uint32_t have, int32_t need) { return need > 0 && have < static_cast<uint32_t>(need); };
    if (!below(planes.width, width) && !below(planes.height, height) && !below(planes.planes[0].rowStride, stride)) {
        return true;
    }
    DIZ_LOGE(ALGO_TURBO_HDR, "input frame %d %ux%u stride %u smaller than the snapshot %dx%d stride %d: not added", index,
             planes.width, planes.height, planes.planes[0].rowStride, width, height, stride);
    return false;
}

void markPreSent(AlgoProcessData* data, int index) {
    if (data == nullptr || data->pParamsHolder == nullptr || index < 0 || index >= kPreSendSlots) return;
    bool sent[kPreSendSlots] = {};
    // The array is stored as a whole, so the marks of other frames are read first and written back
    // with the new one.
    data->pParamsHolder->getArray<bool>("is_preSendAlgo", sent, kPreSendSlots);
    sent[index] = true;
    data->pParamsHolder->setArray<bool>("is_preSendAlgo", sent, kPreSendSlots);
}

// Gain that lifts a frame to the brightest exposure of the burst, shifted by its EV, where 6 steps
// are a factor of 2. With ev -6, maxExposure 100, exposure 50 and drc 1.5 it is 0.5 x 2 x 1.5 =
// 1.5.
float frameDrcGain(int32_t ev, float maxExposure, float exposure, float drc, bool adrcForced) {
    // Written as a negated comparison so that a NaN exposure is caught along with zero and
    // negative ones, before the division.
    if (adrcForced || !(exposure > 0.0f) || !std::isfinite(exposure)) return 1.0f;
    float gain;
    if (ev != 0) {
        gain = static_cast<float>(std::exp2(ev / 6.0) * (static_cast<double>(maxExposure) / exposure) * drc);
    } else {
        gain = drc * (maxExposure / exposure);
    }
    // The gain never darkens: ev -12 with equal exposures and drc 2 gives 0.25 x 2 = 0.5, returned
    // as 1. NaN and infinity also become 1.
    return std::isfinite(gain) && gain >= 1.0f ? gain : 1.0f;
}

// Works in two passes, since each frame's DRC gain needs the largest exposure of the whole burst:
// the first measures the frames, the second fills R and in and adds them one by one. The buffers
// must be locked beforehand, and evList must have room for kEvEntries values. A failure ends the
// call at that frame, and frames added before it are not taken back.
int prepareInputInfo(InputInfoSource& s, AlgoProcessData* data, std::vector<DizBufferPlanes>& buffers, TRMetaInfo& R,
                     TRImgInputInfo& in) {
    if (data == nullptr || s.raw.evList == nullptr) return -1;
    DIZ_LOGI(ALGO_BLOCK, "%s start", "prepareTurboHdrInputInfo");
    const int64_t start = getPresentTime();
    const int gen = s.raw.generation;
    // The second generation starts from an empty record; the first keeps what the caller already
    // put into R.
    if (gen == 2) R = TRMetaInfo{};
    // Measuring goes into a separate record, so R keeps its EV0 values through the first pass.
    // After that pass it stays as the last measured frame left it, and its i32EV is read again
    // below.
    auto scratch = std::make_unique<TRMetaInfo>();
    s.maxExposure = 0.0f;
    fillEv0(s.raw, data, R, data->baseFrameIndex, nullptr, nullptr);
    Overrides o;
    readOverrides(data->pParamsHolder, o);
    const int frames = std::max(0, std::min(data->frameNum, kEvEntries));
    float shutter[kEvEntries] = {}, sensor[kEvEntries] = {}, isp[kEvEntries] = {};
    int32_t lux[kEvEntries] = {};
    int32_t black[kEvEntries][4] = {};
    for (int i = 0; i < frames; ++i) {
        fillFrame(s.raw, data, *scratch, i, nullptr);
        shutter[i] = scratch->fShutter;
        sensor[i] = scratch->fSensorGain;
        isp[i] = scratch->fISPGain;
        // Total exposure is the shutter times the three gains: 20 x 4 x 1 x 2 = 160.
        s.exposure[i] = scratch->fShutter * scratch->fSensorGain * scratch->fISPGain * scratch->fAdrcGain;
        s.drc[i] = scratch->fAdrcGain;
        lux[i] = scratch->i32LuxIndex;
        std::memcpy(black[i], scratch->i32BlackLevel, sizeof(black[i]));
        // Frames sent earlier are measured here too, so the maximum covers the whole burst even
        // though the second pass skips them.
        s.maxExposure = std::max(s.maxExposure, s.exposure[i]);
        // First generation code shares these values through gTurboHdrParam, so they are stored
        // there as well.
        if (gen == 1) {
            gTurboHdrParam.fExposure[i] = s.exposure[i];
            gTurboHdrParam.fAdrcGain[i] = s.drc[i];
        }
    }
    bool marked[kPreSendSlots] = {};
    if (data->pParamsHolder != nullptr) data->pParamsHolder->getArray<bool>("is_preSendAlgo", marked, kPreSendSlots);
    const bool skipDrc = gen == 2 && param<int>(data, "decision_bracket_mode", 0) == 39;
    // A lux frame past the 20 measured frames reads entry 19.
    const int luxFrame = gen == 1 ? std::min(frames - 1, kEvEntries - 1) : std::min(std::max(s.refFrame, 0), kEvEntries - 1);
    for (int i = 0; i < frames; ++i) {
        if (marked[i]) continue;
        if (gen == 1 && s.setParam != nullptr && s.handle != nullptr) {
            s.setParam(s.handle, 41, &s.inputMode);
            DIZ_LOGI(ALGO_TURBO_HDR, "set inputmode: %d", s.inputMode);
        }
        // in is reused for each frame; clearing it keeps planes, descriptors or sizes of the frame
        // before from showing through.
        std::memset(&in, 0, sizeof(in));
        in.cameraState = s.cameraState;
        in.index = i;
        in.imgNum = data->frameNum;
        in.images[0].format = s.raw.rawType;
        in.images[0].width = s.width;
        in.images[0].height = s.height;
        in.images[0].pitch[0] = s.stride;
        // Such a frame may differ in size from the snapshot, so its geometry comes from its own
        // buffer. If the description cannot be read, the snapshot geometry set above stays.
        if (gen == 2 && data->dizInputBuff[i].qbcMode == 6) {
            DizBufferDesc desc;
            if (camDizBufferDesc(data->dizInputBuff[i].imageBuffer, &desc) == 0) {
                in.images[0].format = s.raw.rawType + 1036;
                in.images[0].width = static_cast<int32_t>(desc.width);
                in.images[0].height = static_cast<int32_t>(desc.height);
                in.images[0].pitch[0] = static_cast<int32_t>(desc.rowStride);
            }
        }
        // An unlocked frame ends the whole call instead of being skipped.
        if (static_cast<size_t>(i) >= buffers.size() || buffers[i].planes[0].data == nullptr) {
            DIZ_LOGE(ALGO_TURBO_HDR, "input frame %d is not locked", i);
            return -1;
        }
        const auto& want = in.images[0];
        // Tested against the geometry just chosen, which for a qbcMode 6 frame is the buffer's
        // own.
        if (!frameFitsRecord(buffers[i], i, want.width, want.height, want.pitch[0])) return -1;
        in.images[0].planes[0] = buffers[i].planes[0].data;
        in.fd[0] = camDizBufferGetFd(data->dizInputBuff[i].imageBuffer);
        in.ev = static_cast<float>(s.raw.evList[i]);
        // R still holds the frame added before, so the values measured for this frame are put back
        // before each add.
        R.fShutter = shutter[i];
        R.fSensorGain = sensor[i];
        R.fISPGain = isp[i];
        // The frames share one lux index: that of the last measured frame in the first generation
        // (entry 7 of 8 frames), that of refFrame in the second.
        R.i32LuxIndex = lux[std::max(0, luxFrame)];
        fillShading(s.raw, data, R, i, nullptr, nullptr);
        // Written after fillShading, so the black level measured for this frame is the one the SDK
        // receives.
        std::memcpy(R.i32BlackLevel, black[i], sizeof(black[i]));
        // For 2DOL a frame listed with EV 0 but measured with another takes its largestEv, cut
        // toward zero: 6.9 becomes 6. The list itself is changed, and this has to come before the
        // DRC gain, which reads the EV from it.
        if (gen == 1 && s.raw.is2Dol && s.raw.evList[i] == 0 && scratch->i32EV[i] != 0 && s.raw.largestEv != nullptr) {
            s.raw.evList[i] = saturateToInt(std::trunc(static_cast<double>(s.raw.largestEv[i])));
            in.ev = static_cast<float>(s.raw.evList[i]);
        }
        if (!skipDrc) {
            const int32_t e = s.raw.evList[i];
            R.fAdrcGain = frameDrcGain(e, s.maxExposure, s.exposure[i], s.drc[i], s.adrcForced);
            DIZ_LOGI(ALGO_TURBO_HDR, "[InputFrameIndex:%d] maxExposure: %f, exposure: %f, evGain: %f, fAdrcGain: %f", i,
                     s.maxExposure, s.exposure[i], std::exp2(e / 6.0), R.fAdrcGain);
        }
        // Comes after the computed values so that the overrides win. The whole EV list is replaced
        // at the first frame added, so later frames compute their gain from the override EVs.
        if (o.present) {
            std::memcpy(s.raw.evList, o.ev, sizeof(o.ev));
            R.fAdrcGain = o.adrc[i];
            R.fTotalGain = o.total[i];
            R.fISPGain = o.isp[i];
            R.fSensorGain = o.sensor[i];
            R.fShutter = o.shutter[i];
            in.ev = static_cast<float>(s.raw.evList[i]);
        }
        if (gen == 2) {
            DIZ_LOGI(ALGO_TURBO_HDR, "addTRImgInputInfo index:%d i32RawType:%d curIndex:%d imgNum:%d w:%d, h:%d, ev:%f", i,
                     R.i32RawType, in.index, in.imgNum, in.images[0].width, in.images[0].height, in.ev);
        }
        // Reached when there is a frame to add; a burst whose frames were all sent earlier returns
        // 0 without needing a handle.
        if (s.add == nullptr || s.handle == nullptr) {
            DIZ_LOGE(ALGO_TURBO_HDR, "ARC_Turbo_HDR_AddOneInputInfo fail, index = %d, nRet = %ld \n", i, -1L);
            return -1;
        }
        // Dumped before the call, so the record is kept even when the SDK refuses it.
        if (s.dump) s.dump(i, R);
        const int r = s.add(s.handle, &R, &in);
        DIZ_LOGI(ALGO_BLOCK, "ARC_Turbo_HDR_AddOneInputInfo nRet = %d, cureIndex:%d", r, i);
        // The SDK's own code goes back to the caller, while the checks above return -1.
        if (r != 0) {
            DIZ_LOGE(ALGO_TURBO_HDR, "ARC_Turbo_HDR_AddOneInputInfo fail, index = %d, nRet = %ld \n", i,
                     static_cast<long>(r));
            return r;
        }
    }
    DIZ_LOGI(ALGO_BLOCK, "%s process_time %ld ms", "prepareTurboHdrInputInfo",
             static_cast<long>(getPresentTime() - start));
    return 0;
}

}  // namespace turbohdr
}  // namespace android
