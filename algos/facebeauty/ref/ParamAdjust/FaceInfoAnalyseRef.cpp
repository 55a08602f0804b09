/*
 * Extends the base face analysis with a wear-mask flag and with ratios that fade the mouth and
 * mask effects in and out. For a preview frame, process runs the base first and then fades, which
 * debounces the cover flags with temporal and turns a flag change into frame counts through fade
 * and computeGradientIntensityRatio. The counts, flags and ratios persist between frames, so one
 * object has to follow one face and be called once per frame.
 */
#include "FaceInfoAnalyseRef.h"

#include <cmath>

namespace {

// Capture mouth from 6 occluded points, preview mouth from 6; eye close leaves the pupils alone;
// the small-face flag is never set; the preview also takes the age.
constexpr FaceAnalysisLimits kLimitsRef{35.0f, 23.0f, -20.0f, 55, 10, false, 5, 5, false, false, true};

}  // namespace

FaceInfoAnalyseRef::FaceInfoAnalyseRef() : ::FaceInfoAnalyse(kLimitsRef) {}

void FaceInfoAnalyseRef::process(void* faceRecord, int* attributes, int width, int height, CountryRegion_t region,
                                 StreamType stream, int pointCount) {
    // Without a record, or for another stream, the fade state stays as the last preview frame left
    // it.
    if (faceRecord == nullptr || attributes == nullptr || stream != kStreamPreview) {
        ::FaceInfoAnalyse::process(faceRecord, attributes, width, height, region, stream, pointCount);
        return;
    }
    // Both values are read before the base call, which counts the frame and may change the mouth
    // flag; read afterwards, neither the first frame nor a change could be recognised.
    const bool first = getFrame_count() == 0;
    const bool mouthBefore = isMouthCover();
    ::FaceInfoAnalyse::process(faceRecord, attributes, width, height, region, stream, pointCount);
    fades(pointCount, mouthBefore, first);
}

// The counter holds how many frames in a row disagreed with the flag, and one agreeing frame
// resets it. The flag flips on the tenth disagreeing frame, when the counter reaches 10; the first
// frame sets it at once.
void FaceInfoAnalyseRef::temporal(uint8_t& flag, uint64_t& counter, bool x, bool first) {
    const uint8_t next = x ? 1 : 0;
    counter = next == flag ? 0 : counter + 1;
    if (counter > 9 || first) {
        flag = next;
        counter = 0;
    }
}

// The ratio call decrements the counts before using them, so the frame of the change already
// moves: a new cover gives 4/5 = 0.8, a new release (15 - 14)/15, about 0.07.
float FaceInfoAnalyseRef::fade(bool changed, bool covered, int* exitCount, int* enterCount) {
    if (changed) {
        if (covered)
            *enterCount = 5;
        else
            *exitCount = 15;
    }
    return computeGradientIntensityRatio(exitCount, enterCount, covered);
}

// The base logs its region ratios before these two lines (the order of the lines only).
void FaceInfoAnalyseRef::fades(int pointCount, bool mouthBefore, bool first) {
    const bool dense = pointCount == kFaceLandmarkSlots;
    const char* func = dense ? "computePreviewJointCover" : "computePreviewEyeCover";
    const int mouth = dense ? flagSum(194, 253) : flagSum(84, 103) + flagSum(47, 51);
    const bool mouthCover = mouth > 5;
    // A local copy of the flag, used only to advance mMouthCoverCount for the log; the fade below
    // goes by the base's own flag.
    uint8_t mouthFlag = mouthBefore ? 1 : 0;
    temporal(mouthFlag, mMouthCoverCount, mouthCover, first);
    mMouthGradientIntensityRatio = fade(!first && isMouthCover() != mouthBefore, isMouthCover(),
                                        &mMouthExitOcclusionCount, &mMouthEnterOcclusionCount);
    log(3,
        "[%s][%d]: mMouthCover: %d, mouthCover: %d, mMouthCover_count: %lld, count: %d,mMouthExitOcclusionCount: %d, "
        "mMouthEnterOcclusionCount: %d, mMouthGradientIntensityRatio: %f",
        func, __LINE__, isMouthCover(), mouthCover, static_cast<long long>(mMouthCoverCount), mouth,
        mMouthExitOcclusionCount, mMouthEnterOcclusionCount, static_cast<double>(mMouthGradientIntensityRatio));
    // The mouth sum is part of the mask sum, so covered mouth points count towards both decisions.
    const int masked = (dense ? flagSum(6, 30) : flagSum(6, 26)) + mouth;
    const bool maskCover = masked > (dense ? 30 : 20);
    const bool maskBefore = isWearMaskCover();
    temporal(mWearMaskCover, mWearMaskCoverCount, maskCover, first);
    mMaskGradientIntensityRatio = fade(!first && isWearMaskCover() != maskBefore, isWearMaskCover(),
                                       &mMaskExitOcclusionCount, &mMaskEnterOcclusionCount);
    log(3,
        dense ? "[%s][%d]: mWearMaskCover: %d, wearMaskCover: %d, mWearMaskCover_count: %lld, count: "
                "%d,mMaskExitOcclusionCount: %d, mMaskEnterOcclusionCount: %d, mMaskGradientIntensityRatio: %f"
              : "[%s][%d]: mWearMaskCover: %d, wearMaskCover: %d, mWearMaskCover_count: %lld, count: "
                "%d,mMaskExitOcclusionCount: %d, mMaskExitOcclusionCount: %d, mMaskGradientIntensityRatio: %f",
        func, __LINE__, mWearMaskCover, maskCover, static_cast<long long>(mWearMaskCoverCount), masked,
        mMaskExitOcclusionCount, mMaskEnterOcclusionCount, static_cast<double>(mMaskGradientIntensityRatio));
}

float FaceInfoAnalyseRef::computeGradientIntensityRatio(int* exitCount, int* enterCount, bool covered) {
    if (exitCount == nullptr || enterCount == nullptr) {
        log(1, "[%s][%d]: pExitOcclusionCount or pEnterOcclusionCount are nullptr!", __func__, __LINE__);
        return 1.0f;
    }
    int& exit = *exitCount;
    int& enter = *enterCount;
    enter = enter > 0 ? enter - 1 : 0;
    exit = exit > 0 ? exit - 1 : 0;
    log(3, "[%s][%d]: EnterOcclusionCount: %d, ExitOcclusionCount: %d", __func__, __LINE__, enter, exit);
    // With no fade running the ratio rests at its end value: 0 while covered, 1 while free.
    if (enter == 0 && exit == 0) return covered ? 0.0f : 1.0f;
    if (enter == 0) return static_cast<float>(15 - exit) / 15.0f;
    if (exit == 0) return static_cast<float>(enter) / 5.0f;
    // Both fades are running, so the remaining exit count is converted to the enter scale to avoid
    // a jump. With exit 3 the effect stood at 12/15 = 0.8; enter becomes 5 - 1 = 4, which is again
    // 0.8.
    if (enter > exit) {
        enter = static_cast<int>(5 - exit * 5 / 15.0);
        exit = 0;
        return static_cast<float>(enter) / 5.0f;
    }
    // The same conversion the other way: enter 2 stood at 2/5 = 0.4, exit becomes 15 - 6 = 9, and
    // (15 - 9)/15 is 0.4.
    if (exit > enter) {
        exit = static_cast<int>(15 - enter * 15 / 5.0);
        enter = 0;
        return static_cast<float>(15 - exit) / 15.0f;
    }
    return covered ? 0.0f : 1.0f;
}

