// Analysis of one detected face for the beauty parameters: covered regions and region ratios, closed
// eyes, head pose, small face, skin values, race and an age-gender class. Capture (stream 1) runs
// once per face and capture; preview (stream 0) smooths across frames of one tracked face.
#pragma once

#include <cstdint>
#include <string>

#include "FaceBeautyRecords.h"

enum CountryRegion_t : int32_t { kRegion0 = 0, kRegion1 = 1, kRegion2 = 2 };
enum StreamType : int32_t { kStreamPreview = 0, kStreamCapture = 1 };
enum RaceType_t : int32_t { kRaceYellow = 0, kRaceBlack = 1, kRaceWhite = 2, kRaceBrown = 3 };
enum HumanType_t : int32_t { kHumanType0 = 0 };

// The eight region ratios: 1 free, 0 covered.
struct RegionRatioInfo {
    float fullFaceRatio;
    float leftEyebrownRatio;
    float rightEyebrownRatio;
    float leftEyeRatio;
    float rightEyeRatio;
    float leftPupilRatio;
    float rightPupilRatio;
    float mouthRatio;
};

// The thresholds of one generation's analysis.
struct FaceAnalysisLimits {
    float yaw;          // |yaw| above: big pose
    float pitchDown;    // signed pitch above: big pose
    float pitchUp;      // signed pitch below: big pose
    int elderAge;       // from this age the elder types
    int childAge;       // below this age (from 1) the child type
    bool reportsPose;   // keeps |pitch| and logs the pose test
    int captureMouthOver = 7;         // capture: mouth covered above this many occluded points
    int previewMouthOver = 7;         // preview, both point models
    bool eyeCloseClearsPupils = true; // a closed eye sets its pupil ratio to 0
    bool captureSmallFaceFlag = true; // capture: a face under 150 x 180 is small
    bool previewAge = false;          // preview: age from the attributes too
};
constexpr FaceAnalysisLimits kFirstGenAnalysisLimits{35.0f, 23.0f, -20.0f, 55, 10, false};

class FaceInfoAnalyse {
public:
    explicit FaceInfoAnalyse(const FaceAnalysisLimits& limits = kFirstGenAnalysisLimits) : mLimits(limits) {}

    // faceRecord is a FaceFfdResult; attributes the 32-slot attribute record. Both stay the caller's.
    void process(void* faceRecord, int* attributes, int width, int height, CountryRegion_t region,
                 StreamType stream, int landmarkCount);

    void setFaceNum(int n) { mFaceNum = n > kFbMaxFaces ? kFbMaxFaces : n; }
    void setIso(int iso) { mIso = iso; }
    void setCountryRegion(CountryRegion_t region) { mCountryRegion = region; }
    void setHumanType(HumanType_t type) { mHumanType = type; }
    void setRaceInfo(RaceType_t race) { mRace = race; }
    void setLogTraceInfo(const configParam_t* config);

    bool isEyeClose() const { return mEyeClose != 0; }
    bool isEyeCover() const { return mEyeCover != 0; }
    bool isFaceCover() const { return mFaceCover != 0; }
    bool isMouthCover() const { return mMouthCover != 0; }
    bool isNoseCover() const { return mNoseCover != 0; }
    bool isBigDegree() const { return mBigDegree != 0; }
    bool isSmallFace() const { return mSmallFace != 0; }
    bool hasRaceInfo() const { return mRaceKnown != 0; }
    RegionRatioInfo getRegionRatioInfo() const { return mRatios; }
    int getFaceShape() const { return mFaceShape; }
    int getMasterFaceIndex() const { return mMasterFaceIndex; }
    int getRaceInfo() const { return mRace; }
    int getHumanType() const { return mHumanType; }
    int getFaceSkinLuma() const { return mSkinLuma; }
    int getFaceNum() const { return mFaceNum; }
    int getGender() const { return mGender; }
    int getAge() const { return mAge; }
    int getIso() const { return mIso; }
    int getSkinType() const { return mSkinType; }
    float getYaw() const { return mYaw; }
    float getPitch() const { return mPitch; }
    float getSmallFaceRatio() const { return mSmallFaceRatio; }
    uint64_t getFrame_count() const { return mFrameCount; }
    int getCountryRegion() const { return mCountryRegion; }

    void computeJointCover();
    void computeEyeClose();
    void computeFaceArea();
    void computeFacePose();
    void computeFaceType() { mFaceShape = 2; }
    void computeFaceLuma();
    void computeSkinType();
    void computeRaceInfo();
    void computeHumanType();
    void computePreviewJointCover();
    void computePreviewEyeClose();
    void computePreviewEyeCover();
    void computePreviewNewFaceArea();
    void computePreviewFacePose();
    void computePreviewFaceArea();
    void computePreviewFaceType() { mFaceShape = 2; }
    void computePreviewHumanType();

protected:
    void log(int level, const char* format, ...) const __attribute__((format(printf, 3, 4)));
    const char* logTag() const { return mLogTag.c_str(); }
    int logLevel() const { return mLogLevel; }
    int imageWidth() const { return mWidth; }
    int imageHeight() const { return mHeight; }

    const FaceFfdResult* face() const { return static_cast<const FaceFfdResult*>(mFaceRecord); }
    // Flags of points outside the image are cleared in the caller's record.
    void cleanOcclusion(int count);
    int flagSum(int first, int last) const;  // inclusive
    // Preview hysteresis of one cover flag: a change is taken on the tenth frame in a row that
    // shows it, and at once on the first frame.
    void hysteresis(uint8_t& flag, uint64_t& counter, bool decision);

private:

    FaceAnalysisLimits mLimits;
    uint8_t mEyeClose = 0;
    uint8_t mEyeCover = 0;
    uint8_t mFaceCover = 0;
    uint8_t mMouthCover = 0;
    uint8_t mNoseCover = 0;
    uint8_t mBigDegree = 0;
    uint8_t mSmallFace = 0;
    uint8_t mRaceKnown = 0;
    RegionRatioInfo mRatios{};
    int32_t mFaceShape = 0;
    int32_t mMasterFaceIndex = -1;
    int32_t mRace = 0;
    int32_t mHumanType = 2;
    int32_t mSkinLuma = 0;
    int32_t mFaceNum = 0;
    int32_t mGender = 0;
    int32_t mAge = 0;
    int32_t mIso = 0;
    int32_t mSkinType = 0;
    float mYaw = 0;
    float mPitch = 0;
    float mSmallFaceRatio = 0;
    uint64_t mCoverCounters[4] = {};  // eye, face, mouth, nose
    uint64_t mFrameCount = 0;
    void* mFaceRecord = nullptr;
    int* mAttributes = nullptr;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    int32_t mCountryRegion = 0;
    uint8_t mRegion2Female = 0;
    uint8_t mRegion2Male = 0;
    std::string mLogTag;
    int32_t mLogLevel = 2;
    uint8_t mOption = 0;
};
