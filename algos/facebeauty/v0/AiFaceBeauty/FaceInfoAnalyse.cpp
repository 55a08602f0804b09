#include "FaceInfoAnalyse.h"

#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdlib>

namespace {

// Landmark groups of the 296-point layout (inclusive ranges).
struct Range {
    int first;
    int last;
};
constexpr Range kContour{0, 36};
constexpr Range kLeftBrow{71, 90};
constexpr Range kRightBrow{91, 110};
constexpr Range kNoseA{111, 124};
constexpr Range kNoseB{181, 193};
constexpr Range kLeftEye{125, 148};
constexpr Range kRightEye{149, 172};
constexpr Range kEyes{125, 172};
constexpr Range kMouth{194, 253};
constexpr Range kLeftPupil{256, 274};
constexpr Range kRightPupil{276, 294};

// Squared distance of two points, as a float of the exact integer.
float dist2(const FfdPoint& a, const FfdPoint& b) {
    // Exact for every coordinate a frame can have; the far ends of int32 cannot overflow.
    const double dx = static_cast<double>(a.x) - b.x;
    const double dy = static_cast<double>(a.y) - b.y;
    return static_cast<float>(dx * dx + dy * dy);
}

// Image size over face size, the larger of the two quotients: the small-face ratio.
float smallFaceRatio(int width, int height, int faceWidth, int faceHeight) {
    const float rw = faceWidth != 0 ? static_cast<float>(width) / static_cast<float>(faceWidth) : INFINITY;
    const float rh = faceHeight != 0 ? static_cast<float>(height) / static_cast<float>(faceHeight) : INFINITY;
    const float r = rw > rh ? rw : rh;
    if (r > 13.0f) return 0.0f;
    if (r > 11.0f) return (r - 13.0f) * -0.5f;
    return 1.0f;
}

// A difference of two block coordinates, held within int32.
int span32(int64_t v) { return static_cast<int>(v > INT32_MAX ? INT32_MAX : (v < INT32_MIN ? INT32_MIN : v)); }

float clamp01(double v) { return static_cast<float>(v < 0 ? 0 : (v > 1 ? 1 : v)); }

}  // namespace

void FaceInfoAnalyse::setLogTraceInfo(const configParam_t* config) {
    if (config == nullptr) return;
    mLogTag = config->logTag != nullptr ? config->logTag : "";
    mLogLevel = config->logLevel;
    mOption = static_cast<uint8_t>(config->option);
}

void FaceInfoAnalyse::log(int level, const char* format, ...) const {
    if (mLogLevel < level) return;
    va_list args;
    va_start(args, format);
    faceinfo::logPrintV(mLogTag.c_str(), level, format, args);
    va_end(args);
}

void FaceInfoAnalyse::process(void* faceRecord, int* attributes, int width, int height, CountryRegion_t region,
                              StreamType stream, int landmarkCount) {
    if (faceRecord == nullptr || attributes == nullptr) {
        log(1, "[%s][%d]: ffdResult or faceAttr is NULL!!!", __func__, __LINE__);
        return;
    }
    if (stream != kStreamPreview && stream != kStreamCapture) {
        ++mFrameCount;
        return;
    }
    mFaceRecord = faceRecord;
    mAttributes = attributes;
    mWidth = width;
    mHeight = height;
    mCountryRegion = region;
    if (stream == kStreamCapture) {
        computeJointCover();
        computeEyeClose();
        computeFaceArea();
        computeFacePose();
        computeFaceType();
        computeFaceLuma();
        computeSkinType();
        computeRaceInfo();
        computeHumanType();
    } else {
        computePreviewFacePose();
        if (landmarkCount == kFaceLandmarkSlots) {
            computeEyeClose();
            computePreviewJointCover();
            computePreviewNewFaceArea();
        } else {
            computePreviewEyeClose();
            computePreviewEyeCover();
            computePreviewFaceArea();
        }
        computePreviewFaceType();
        computeFaceLuma();
        computeSkinType();
        computeRaceInfo();
        computePreviewHumanType();
    }
    ++mFrameCount;
}

void FaceInfoAnalyse::cleanOcclusion(int count) {
    auto* record = static_cast<FaceFfdResult*>(mFaceRecord);
    for (int i = 0; i < count; ++i) {
        FfdPoint& p = record->points[i];
        if (p.x < 0 || p.y < 0 || p.x >= mWidth || p.y >= mHeight) p.flag = 0;
    }
}

int FaceInfoAnalyse::flagSum(int first, int last) const {
    int sum = 0;
    for (int i = first; i <= last; ++i) sum += face()->points[i].flag;
    return sum;
}

void FaceInfoAnalyse::computeJointCover() {
    if (mFaceRecord == nullptr) return;
    cleanOcclusion(kFaceLandmarkSlots);
    const int eyes = flagSum(kEyes.first, kEyes.last);
    const int contour = flagSum(kContour.first, kContour.last);
    const int mouth = flagSum(kMouth.first, kMouth.last);
    const int noseB = flagSum(kNoseB.first, kNoseB.last);
    const int nose = flagSum(kNoseA.first, kNoseA.last) + noseB;
    if (eyes > 10) mEyeCover = 1;
    if (contour > 8) mFaceCover = 1;
    if (mouth > mLimits.captureMouthOver) mMouthCover = 1;
    if (nose > 7) mNoseCover = 1;
    log(3, "[%s][%d]: mEyeCover: %d, mFaceCover: %d, mMouthCover: %d, mNoseCover: %d,", __func__, __LINE__,
        mEyeCover, mFaceCover, mMouthCover, mNoseCover);
    const int leftEye = flagSum(kLeftEye.first, kLeftEye.last) + flagSum(kLeftPupil.first, kLeftPupil.last);
    const int rightEye = flagSum(kRightEye.first, kRightEye.last) + flagSum(kRightPupil.first, kRightPupil.last);
    RegionRatioInfo& r = mRatios;
    r.fullFaceRatio = noseB >= 4 ? 0.0f : 1.0f;
    r.leftEyebrownRatio = flagSum(kLeftBrow.first, kLeftBrow.last) >= 4 ? 0.0f : 1.0f;
    r.rightEyebrownRatio = flagSum(kRightBrow.first, kRightBrow.last) >= 4 ? 0.0f : 1.0f;
    r.leftEyeRatio = r.leftPupilRatio = leftEye >= 6 ? 0.0f : 1.0f;
    r.rightEyeRatio = r.rightPupilRatio = rightEye >= 6 ? 0.0f : 1.0f;
    r.mouthRatio = mouth >= 4 ? 0.0f : 1.0f;
    log(3,
        "[%s][%d]: CapfullFaceRatio = %.2f, CapleftEyebrownRatio = %.2f, CaprightEyebrownRatio = %.2f, "
        "CapleftEyeRatio = %.2f, CaprightEyeRatio = %.2f, CapleftPupilRatio = %.2f, CaprightPupilRatio = %.2f, "
        "CapmouthRatio = %.2f",
        __func__, __LINE__, r.fullFaceRatio, r.leftEyebrownRatio, r.rightEyebrownRatio, r.leftEyeRatio,
        r.rightEyeRatio, r.leftPupilRatio, r.rightPupilRatio, r.mouthRatio);
}

void FaceInfoAnalyse::computeEyeClose() {
    if (mFaceRecord == nullptr) return;
    const FfdPoint* p = face()->points;
    mEyeClose = 0;
    const float wA = dist2(p[137], p[125]);
    const float wB = dist2(p[161], p[149]);
    if (wA == 0.0f || wB == 0.0f) {
        mEyeClose = 1;
        if (mLimits.eyeCloseClearsPupils) mRatios.leftPupilRatio = mRatios.rightPupilRatio = 0.0f;
        return;
    }
    const float rA = dist2(p[131], p[143]) / wA;
    const float rB = dist2(p[155], p[167]) / wB;
    const bool closedA = static_cast<double>(rA) < 0.05;
    const bool closedB = static_cast<double>(rB) < 0.05;
    if (closedA || closedB) mEyeClose = 1;
    if (!mLimits.eyeCloseClearsPupils) return;
    if (closedB) mRatios.leftPupilRatio = 0.0f;
    if (closedA) mRatios.rightPupilRatio = 0.0f;
}

void FaceInfoAnalyse::computeFaceArea() {
    if (mFaceRecord == nullptr) return;
    const int faceWidth = span32(static_cast<int64_t>(face()->right) - face()->left);
    const int faceHeight = span32(static_cast<int64_t>(face()->bottom) - face()->top);
    mSmallFaceRatio = smallFaceRatio(mWidth, mHeight, faceWidth, faceHeight);
    log(3, "[%s][%d]: mSmallFace faceWidth:%d, faceHeight:%d", __func__, __LINE__, faceWidth, faceHeight);
    if (mLimits.captureSmallFaceFlag && (faceWidth < 150 || faceHeight < 180)) mSmallFace = 1;
}

void FaceInfoAnalyse::computeFacePose() {
    if (mFaceRecord == nullptr) return;
    mYaw = std::fabs(face()->yaw);
    const float pitch = face()->pitch;
    if (mLimits.reportsPose) {
        mPitch = std::fabs(pitch);
        log(3, "[%s][%d]: YAW_THRESHOLD: %d, PITCH_DOWN_THRESHOLD: %d, PITCH_UP_THRESHOLD: %d", __func__, __LINE__,
            static_cast<int>(mLimits.yaw), static_cast<int>(mLimits.pitchDown), static_cast<int>(mLimits.pitchUp));
        log(3, "[%s][%d]: yaw: %.2f, pitch: %.2f", __func__, __LINE__, static_cast<double>(face()->yaw),
            static_cast<double>(pitch));
    }
    if (mYaw > mLimits.yaw || pitch > mLimits.pitchDown || pitch < mLimits.pitchUp) mBigDegree = 1;
}

void FaceInfoAnalyse::computeFaceLuma() {
    if (mAttributes != nullptr) mSkinLuma = mAttributes[kAttrSkinLuma];
}

void FaceInfoAnalyse::computeSkinType() {
    if (mAttributes != nullptr) mSkinType = mAttributes[kAttrSkinType];
}

void FaceInfoAnalyse::computeRaceInfo() {
    if (mAttributes == nullptr) return;
    const int* s = mAttributes + kAttrYellow;
    bool anyValid = false;
    for (int i = 0; i < 4; ++i) anyValid = anyValid || (s[i] >= 0 && s[i] <= 100);
    if (!anyValid) {
        mRaceKnown = 0;
        mRace = 0;
        log(3, "[%s][%d]: race detect result not reasonable, return", __func__, __LINE__);
        return;
    }
    mRaceKnown = 1;
    int best = 0;
    int bestScore = s[0] > 0 ? s[0] : 0;
    for (int i = 1; i < 4; ++i) {
        if (s[i] > bestScore) {
            bestScore = s[i];
            best = i;
        }
    }
    if (bestScore > 69) {
        mRace = best;
    } else {
        mRace = 0;
        log(3, "[%s][%d]: race detect not accurate!", __func__, __LINE__);
    }
}

void FaceInfoAnalyse::computeHumanType() {
    if (mAttributes == nullptr) return;
    const int a = mAttributes[kAttrAge];
    const int g = mAttributes[kAttrGender];
    mGender = g;
    mAge = a;
    if (mCountryRegion == kRegion2 && mRace == kRaceWhite) {
        mRegion2Female = g < 51 ? 1 : 0;
        mRegion2Male = g > 50 ? 1 : 0;
    }
    if (a < 1)
        mHumanType = 4;
    else if (a >= mLimits.elderAge)
        mHumanType = g > 50 ? 1 : 0;
    else if (a < mLimits.childAge)
        mHumanType = 4;
    else if (mRegion2Female != 0)
        mHumanType = 5;
    else if (mRegion2Male != 0)
        mHumanType = 6;
    else
        mHumanType = g > 50 ? 3 : 2;
}

// ---- Preview variant ------------------------------------------------------------------------

void FaceInfoAnalyse::hysteresis(uint8_t& flag, uint64_t& counter, bool decision) {
    const uint8_t next = decision ? 1 : 0;
    counter = next == flag ? 0 : counter + 1;
    if (counter > 9 || mFrameCount == 0) {
        flag = next;
        counter = 0;
    }
}

void FaceInfoAnalyse::computePreviewJointCover() {
    if (mFaceRecord == nullptr) return;
    cleanOcclusion(kFaceLandmarkSlots);
    const int noseB = flagSum(kNoseB.first, kNoseB.last);
    const int mouth = flagSum(kMouth.first, kMouth.last);
    hysteresis(mEyeCover, mCoverCounters[0], flagSum(kEyes.first, kEyes.last) > 10);
    hysteresis(mFaceCover, mCoverCounters[1], flagSum(kContour.first, kContour.last) > 8);
    hysteresis(mMouthCover, mCoverCounters[2], mouth > mLimits.previewMouthOver);
    hysteresis(mNoseCover, mCoverCounters[3], flagSum(kNoseA.first, kNoseA.last) + noseB > 6);
    const bool first = mFrameCount == 0;
    auto smooth = [first](float& stored, double v) {
        v = clamp01(v);
        stored = first ? static_cast<float>(v) : static_cast<float>(0.85 * stored + 0.15 * v);
    };
    RegionRatioInfo& r = mRatios;
    smooth(r.fullFaceRatio, 1 - 0.15 * (noseB - 2));
    smooth(r.leftEyebrownRatio, 1 - 0.1 * (flagSum(kLeftBrow.first, kLeftBrow.last) - 3));
    smooth(r.rightEyebrownRatio, 1 - 0.1 * (flagSum(kRightBrow.first, kRightBrow.last) - 3));
    smooth(r.leftEyeRatio, 1 - 0.14 * (flagSum(kLeftEye.first, kLeftEye.last) - 5));
    smooth(r.rightEyeRatio, 1 - 0.14 * (flagSum(kRightEye.first, kRightEye.last) - 5));
    smooth(r.leftPupilRatio, flagSum(kLeftPupil.first, kLeftPupil.last) > 5 ? 0 : 1);
    smooth(r.rightPupilRatio, flagSum(kRightPupil.first, kRightPupil.last) > 5 ? 0 : 1);
    smooth(r.mouthRatio, 1 - 0.06 * (mouth - 10));
    log(3,
        "[%s][%d]: PrefullFaceRatio = %.2f, PreleftEyebrownRatio = %.2f, PrerightEyebrownRatio = %.2f, "
        "PreleftEyeRatio = %.2f, PrerightEyeRatio = %.2f, PreleftPupilRatio = %.2f, PrerightPupilRatio = %.2f, "
        "PremouthRatio = %.2f",
        __func__, __LINE__, r.fullFaceRatio, r.leftEyebrownRatio, r.rightEyebrownRatio, r.leftEyeRatio,
        r.rightEyeRatio, r.leftPupilRatio, r.rightPupilRatio, r.mouthRatio);
}

void FaceInfoAnalyse::computePreviewEyeClose() {
    if (mFaceRecord == nullptr) return;
    const FfdPoint* p = face()->points;
    mEyeClose = 0;
    mRatios.leftPupilRatio = mRatios.rightPupilRatio = 1.0f;
    const float wA = dist2(p[55], p[52]);
    const float wB = dist2(p[61], p[58]);
    if (wA == 0.0f || wB == 0.0f) {
        mEyeClose = 1;
        return;
    }
    if (static_cast<double>(dist2(p[72], p[73]) / wA) < 0.05 || static_cast<double>(dist2(p[75], p[76]) / wB) < 0.05)
        mEyeClose = 1;
}

void FaceInfoAnalyse::computePreviewEyeCover() {
    if (mFaceRecord == nullptr) return;
    cleanOcclusion(137);
    const FfdPoint* p = face()->points;
    const int nose = p[43].flag + p[44].flag + p[45].flag + p[80].flag + p[81].flag + p[82].flag;
    hysteresis(mEyeCover, mCoverCounters[0], flagSum(52, 62) > 5);
    hysteresis(mFaceCover, mCoverCounters[1], flagSum(0, 32) > 8);
    hysteresis(mMouthCover, mCoverCounters[2], flagSum(47, 51) + flagSum(84, 103) > mLimits.previewMouthOver);
    hysteresis(mNoseCover, mCoverCounters[3], nose > 2);
}

void FaceInfoAnalyse::computePreviewNewFaceArea() {
    if (mFaceRecord == nullptr) return;
    const FfdPoint* p = face()->points;
    mSmallFace = 0;
    auto span = [](const FfdPoint& a, const FfdPoint& b) {
        const double dx = std::fabs(static_cast<double>(a.x) - b.x);
        const double dy = std::fabs(static_cast<double>(a.y) - b.y);
        return span32(static_cast<int64_t>(dx > dy ? dx : dy));
    };
    mSmallFaceRatio = smallFaceRatio(mWidth, mHeight, span(p[36], p[0]), span(p[18], p[52]));
}

void FaceInfoAnalyse::computePreviewFacePose() {
    if (mFaceRecord == nullptr) return;
    mBigDegree = 0;
    mYaw = std::fabs(face()->yaw);
    mPitch = std::fabs(face()->pitch - 5.0f);
}

void FaceInfoAnalyse::computePreviewFaceArea() {
    mSmallFace = 0;
    mSmallFaceRatio = 1.0f;
}

void FaceInfoAnalyse::computePreviewHumanType() {
    if (mAttributes == nullptr) return;
    mGender = mAttributes[kAttrGender];
    if (mLimits.previewAge) {
        mAge = mAttributes[kAttrAge];
        log(3, "[%s][%d]: computePreviewHumanType mAge:%d, gender%d", __func__, __LINE__, mAge, mGender);
    }
    mHumanType = mGender > 50 ? 3 : 2;
}
