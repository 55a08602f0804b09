// The rule-based preview decision of the second platform. It keeps the base's frame flow and
// fills its hooks: the platform's vendor tags and extra per-sensor tuning into the digest, edits
// of the capture's algorithm list (raw-to-YUV, MFLL, AINR, portrait repair, CFR), the AINR or
// MFLL choice of quick captures, the couple-HDR trigger from the over-exposure ratio, and
// performance hints around heavy captures. Its rule classes (DizPreviewDecisionMTKRules.h) take
// the place of the generic ones in factory slots 0 and 1 when the first object is made.
#pragma once

#include <atomic>
#include <climits>
#include <cstdint>

#include "DizPreviewDecision.h"

// Process-wide values of the second platform's decision and rules, with their built-in values;
// resetDizMtkStatics (tests) puts every one back.
struct DizMtkStatics {
    int sTurboRawPrecollectNum = 0;
    int sTurboRawProcessTimesLimit = INT_MAX;
    bool gCapMixedFormatRequestSupport = false;
    bool g_IsSupportBokehMFLL = false;
    bool g_IsSupportBokehAINR = false;
    bool gIsCustomAeAlgoEnable = false;
    int sBokehHdrScopeThreshold = 40;
    bool sArcsoftSuperNightSupport = false;
    int sQuickSnapAinrThreshold = 2;
    int sMtkHdrTriggerRegion[6] = {8, 35, 10, 45, -1000, -1000};
    int sCoupleHdrOeTrigger[15] = {1000, 1000, 1200, 1400, 1200, 2000, 2000, 2500,
                                   2500, 2000, 5000, 100,  400,  800,  10};
    bool sIsCustomAeAlgoEnable = false;
    bool sUseOeTriggerHdr = false;
    bool sCoupleHdrSupported = false;
    bool sCoupleHdrNeeded = false;
    int sEnableFiveHDR = 0;
    int sAishutterSceneIsoAinrTrrigger = 2400;
    int sRearNormalAinrAisIso = 12000;
    int g_TriggerQuadcfaDrc = 150;
    int g_RearBokehIsoAinrTrrigger = 6400;
    // Five-frame front HDR lists (the three-frame ones are the base tuning's).
    int sFrontAutoHdrFiveOutDoorLuxLowEv[5] = {0, -3, -18, -27, -36};
    int sFrontOpenHdrFiveOutDoorLuxLowEv[5] = {0, -3, -18, -27, -36};
    // Rule state carried between frames: the last AI-night test ended on the lux condition.
    bool sNormalNightLuxHysteresis = false;
};

extern DizMtkStatics gDizMtk;

// Every value of DizMtkStatics and the turbo-raw capture count back to the built-in values.
void resetDizMtkStatics();

class DizPreviewDecisionMTK : public DizPreviewDecision {
public:
    // Where insertAlgoFlag puts the flag.
    enum InsertType : int {
        INSERT_AFTER = 0,   // after the last occurrence of the reference
        INSERT_BEFORE = 1,  // in the reference's place, the reference one up
        INSERT_HEAD = 2,
        INSERT_TAIL = 3,
    };
    // The algorithm list these edits work on: the used entries first, the first 0 ends it.
    static constexpr int kFlagSlots = 16;

    // Turbo-raw captures made (afterCapture on capture threads; the rules read it per frame).
    static std::atomic<int32_t> turboRawTimes;

    DizPreviewDecisionMTK();

    int onStartCapture(android::AlgoProcessData* data) override;
    int beforeCapture(android::DIZParamsHolder* params) override;
    int afterCapture(android::AlgoProcessData* data) override;
    int64_t beforeProcess(android::AlgoProcessData* data) override;
    int updateAlgoRefs(android::DIZParamsHolder* params) override;
    void initExt(android::AlgoProcessData* data, android::DIZCapMode mode,
                 std::map<std::string, unsigned>& vendorTags) override;
    void handlerPreviewMetaArrivedExt(decisionResult_info_t& result, const void* metadata,
                                      android::decisionInput_info_t& input) override;
    void dizSeneorJsondataParseExt(const void* metadata) override;
    void dizPreviewMetadataParseExt(camera_metadata* metadata) override;
    void dizAlgoflagDecisionExt(int* flags, int& count, DizMetadataDecision& md) override;
    // AINR or MFLL for a list that starts with blurless.
    virtual void getMfnrFlag(int* algoFlags, int& count);

    // List edits on a kFlagSlots-entry list. insertAlgoFlag answers the new count: 0 when the
    // reference is missing, the old count (nothing written, an error line) when the list is full.
    static int insertAlgoFlag(int flag, int reference, int* algoFlags, InsertType type);
    static bool listContainFlag(int flag, const int* algoFlags);
    // 0 when removed, 22 when the flag is not among the used entries.
    static int removeAlgoFlag(int flag, int* algoFlags);

    bool isCoupleHdrNeeded();
    // The over-exposure threshold isCoupleHdrNeeded compares against.
    int coupleHdrOeThreshold() const;
    int getMfnrNumInput();

    // The bracket rule of the platform's capture-mode rules: the last word on bracketMode.
    static void bracketModeDecision(DizMetadataDecision& md);

    int32_t mCurrentOeRatio = 0;
    int32_t mFlashMode = 0;

private:
    bool algoEnabled(int type) const;
    // Applies an insertion's result to count: a missing reference changes nothing (its result 0
    // taken as the count would drop the whole list).
    static void takeCount(int result, int& count);

    // Vendor tag ids of the platform reads, resolved by initExt.
    enum MtkTag : int {
        kTagCoupleHdrDetected,
        kTagDrB2d,
        kTagBv,
        kTagAiShutterEnable,
        kTagFlashSnapshot,
        kTagAiShutIso,
        kTagAiShutter,
        kTagAiShutMotion,
        kTagOeRatio,
        kMtkTagCount,
    };
    uint32_t mMtkTags[kMtkTagCount];
};
