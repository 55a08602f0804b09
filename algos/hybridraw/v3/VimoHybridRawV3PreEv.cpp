// Hybrid raw, staged version: the burst's EV plan the pre-process hands the library: the
// "input_ev_list:" values, rewritten by the 2-DOL rules from the frames' identity and kind words,
// and each frame's entry adjusted by its exposure.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "hybridraw/HybridRawMeta.h"
#include "hybridraw/v3/HybridRawV3Meta.h"
#include "hybridraw/v3/HybridRawV3StageKeys.h"

namespace android {

using hybridraw3::StageKey;
using hybridraw3::stageKey;

using namespace hybridraw;

// The 2-DOL EV list: the first negative value goes to frames that are not half of a pair.
void rewriteTwoDolEvList(AlgoProcessData* data, int32_t* ev, int n) {
    // Stays 0 when the list has no negative value, and every entry then becomes 0. The caller
    // guarantees n >= 1, as entry 0 is written without a test.
    int32_t m = 0;
    bool found = false;
    for (int i = 0; i < n; ++i) {
        if (ev[i] < 0) {
            DIZ_LOGI(ALGO_HYBRIDRAW, "current capture psl ev-- val:%d", ev[i]);
            // The flag keeps the first hit: {0, -12, -24} gives -12.
            if (!found) m = ev[i];
            found = true;
        }
    }
    const DIZBufferInfo* s = data->dizInputBuff;
    // The count is tested first, so for a single frame slot 1 is not compared. Entry 0 stands
    // apart from the loop because it has no frame before it.
    if (n == 1 || s[0].frameId != s[1].frameId)
        ev[0] = s[0].qbcMode == 6 ? 0 : m;
    else
        ev[0] = 0;
    // Frames with equal frameId next to each other form a pair, and both halves get 0, as do
    // frames of qbcMode 6. With frameIds 10, 10, 11, 12, 12, no qbcMode 6 and m = -12 the list
    // becomes 0, 0, -12, 0, 0.
    for (int i = 1; i < n; ++i) {
        const bool pairedNext = i < n - 1 && s[i].frameId == s[i + 1].frameId;
        ev[i] = pairedNext || s[i].frameId == s[i - 1].frameId || s[i].qbcMode == 6 ? 0 : m;
    }
    for (int i = 0; i < n; ++i) DIZ_LOGI(ALGO_HYBRIDRAW, "decision evlist during hr process[%d]: %d", i, ev[i]);
}

// Builds the whole list in the staged capture first, then copies it to the caller one entry at a
// time, adjusting each. The order matters, because hybridRawGetEvValue reads isHR2Dol and the
// staged list. The caller gets at most capacity entries.
int hybridRawGetPreprocessEvlist(AlgoProcessData* data, int* evList, int capacity, int faceCount) {
    if (data == nullptr || evList == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "pParam:%p,evlist:%p!", static_cast<void*>(data), static_cast<void*>(evList));
        return -1;
    }
    hybridraw3::StagedCapture& c = hybridraw3::staged();
    const int feature = paramInt(data, stageKey(StageKey::CaptureFeatureType));
    // The staged capture outlives a request, so the previous burst's values and its 2-DOL mark are
    // wiped before anything is read.
    std::memset(c.evList, 0, sizeof(c.evList));
    c.isHR2Dol = 0;
    paramInts(data, "input_ev_list:", c.evList, kHybridRawMaxFrames);
    // Kept between 0 and the list's length, so a negative frame count leads to no frames rather
    // than a bad index.
    const int n = std::max(0, std::min(data->frameNum, kHybridRawMaxFrames));
    if (feature == 61 || feature == 62 || feature == 77 || feature == 78) {
        c.isHR2Dol = 1;
        if (n >= 1) rewriteTwoDolEvList(data, c.evList, n);
    }
    // The entry is stored before the call because hybridRawGetEvValue changes it in place. Its
    // result is ignored: a frame without metadata just keeps the list's value.
    for (int i = 0; i < std::min(capacity, n); ++i) {
        evList[i] = c.evList[i];
        hybridRawGetEvValue(data, evList, i, faceCount);
    }
    return 0;
}

// Changes evList[frameIndex] for 2-DOL captures and otherwise leaves it. 0 therefore means
// "nothing wrong", not "value changed"; -1 stands for missing metadata, a missing list or an index
// past the limit.
int hybridRawGetEvValue(AlgoProcessData* data, int* evList, int frameIndex, int faceCount) {
    if (data == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "pParam:%p", static_cast<void*>(data));
        return -1;
    }
    camera_metadata* meta = frameMeta(data, frameIndex);
    if (meta == nullptr || evList == nullptr || frameIndex >= kHybridRawMaxFrames) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "pMetadata is nullptr");
        return -1;
    }
    float zero = 0.0f;
    // Six steps double the gain: an adjusted value of 6 gives 2.0, and a frame without the tag
    // gives 1.0.
    const float g = firstValue(vendorTag(data, meta, "com.qti.stats_control.hdr_EV_Zero"), &zero)
                        ? std::exp2(adjustEvValue(zero) / 6.0f)
                        : 1.0f;
    float x = 1.0f;
    float d = 0.0f;
    // The extra factor g applies only when there are faces and the gain is not 1. A gain of 2 with
    // g = 1.5 gives 3 with a face and 2 without.
    if (firstValue(vendorTag(data, meta, "com.qti.stats_control.drc_gain"), &d))
        x = d * (std::fabs(d - 1.0f) > 0.000001f && faceCount > 0 ? g : 1.0f);
    const hybridraw3::StagedCapture& c = hybridraw3::staged();
    const DIZBufferInfo& slot = data->dizInputBuff[frameIndex];
    if (c.isHR2Dol != 1 || !vendorTag(data, meta, "com.tavro.DolExposureInfo") || slot.qbcMode == 6) return 0;
    // A burst capture type of 2 forces mode 1; any other type leaves the choice to
    // MotionCaptureEnable. Mode 1 keeps the list as it is.
    const int mode = paramInt(data, stageKey(StageKey::BurstCaptureType)) == 2
                         ? 1
                         : paramInt(data, stageKey(StageKey::MotionCaptureEnable));
    if (mode == 1) {
        DIZ_LOGI(LOGIC, "no change fo ev");
        return 0;
    }
    int& e = evList[frameIndex];
    if (e == 0) {
        // Looks ahead only, so the first half of a pair keeps 0 and the second half gets the
        // computed value. The index is checked against the frame count and the slot array before
        // the next slot is read.
        const bool paired = frameIndex + 1 < data->frameNum && frameIndex + 1 < AlgoProcessData::kMaxBuffers &&
                            data->dizInputBuff[frameIndex + 1].frameId == slot.frameId;
        if (!paired) {
            // This is -6 * log2(x): a gain of 4 gives about -12 and a gain of 1 gives 0.
            const auto ev = static_cast<float>(static_cast<double>(std::log(x) * -6.0f) / std::log(2.0));
            e = toInt32(ev);
            DIZ_LOGI(ALGO_HYBRIDRAW, "2dol case short frame, fAdrcGain %f, EVValue %f, rawInfo->i32EV[frameIndex] %d",
                     static_cast<double>(x), static_cast<double>(ev), e);
        }
    } else if (e < 0) {
        // At odd positions, or with an AisState of 7, the staged value is used; elsewhere it
        // becomes 0. Two unpaired frames at -12 thus end as 0, -12. Positive entries pass through
        // both branches unchanged.
        e = frameIndex % 2 != 0 || paramInt(data, stageKey(StageKey::AisState)) == 7 ? c.evList[frameIndex] : 0;
    }
    return 0;
}

}  // namespace android
