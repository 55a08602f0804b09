// The rule-based preview decision: the default class of createClient. Per frame it digests
// the frame's metadata and the sensor's tuning into mDizDecision, runs the capture-mode rule
// object of its capture mode and the multi-frame rule object of the decided scene mode, and
// writes the plan of the next capture into the host's result. The capture hooks keep the
// process-wide counters of captures in flight.
//
// One host thread drives init and the frames of an object; the hooks may run on capture
// threads at the same time and touch only atomic values.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "DIZInterfaceLog.h"
#include "DizMetadataDecision.h"
#include "DizPreviewDecisionBase.h"
#include "DizPreviewStatics.h"
#include "TimeCostStatistics.h"

struct camera_metadata;
class DizCapMode;
class DizMultiFeature;

class DizPreviewDecision : public DizPreviewDecisionBase {
public:
    static constexpr int kAlgoTypeCount = 95;
    // Captures whose enabled list holds the type and whose processing has not finished:
    // afterCapture counts up, afterProcess down. Zero at load.
    static std::atomic<int32_t> mAlgoFlagCnt[kAlgoTypeCount];
    // Burst counters of the capture hooks and the remap.
    static std::atomic<int32_t> sBurstCaptureNums;
    static std::atomic<int32_t> sTotalBurstCaptureNums;
    static std::atomic<int32_t> sTurboRawBurstCaptureNums;
    static std::atomic<int32_t> sMFNRBurstCaptureNums;
    // Index of the main image last handed over early; -1 at load and at each capture start.
    static std::atomic<int32_t> mCurAddMainImageIdx;
    // Thermal level at the last init; time of the last decided frame (ms).
    static std::atomic<int32_t> sLastThermalLevel;
    static std::atomic<int32_t> sLastTime;
    // The HAL memory figure (bytes) the last memory-peak quick-shot rule used; 0 at load.
    static std::atomic<int64_t> sHalMemory;

    DizPreviewDecision();
    ~DizPreviewDecision() override;
    DizPreviewDecision(const DizPreviewDecision&) = delete;
    DizPreviewDecision& operator=(const DizPreviewDecision&) = delete;

    // The host's operations (2 to 12).
    void init(android::AlgoProcessData* data, android::DIZCapMode mode,
              std::map<std::string, unsigned>& vendorTags) override;
    int handlerPreviewMetaArrived(decisionResult_info_t& result, const void* metadata,
                                  android::decisionInput_info_t& input) override;
    int onStartCapture(android::AlgoProcessData* data) override;
    int beforeCapture(android::DIZParamsHolder* params) override;
    int afterCapture(android::AlgoProcessData* data) override;
    int64_t beforeProcess(android::AlgoProcessData* data) override;
    int afterProcess(android::AlgoProcessData* data) override;
    void remapInputImages(android::AlgoProcessData* data) override;
    int updateAlgoRefs(android::DIZParamsHolder* params) override;
    bool isPreSendFrame2Algo(android::AlgoProcessData* data) override;
    void freeAlgoTraversalMemory() override;

    // Hooks of platform and project classes (13 to 29).
    virtual void initExt(android::AlgoProcessData* data, android::DIZCapMode mode,
                         std::map<std::string, unsigned>& vendorTags);
    virtual void handlerPreviewMetaArrivedExt(decisionResult_info_t& result, const void* metadata,
                                              android::decisionInput_info_t& input);
    virtual void dizPreviewDecisionForOrigin();
    virtual void dizSeneorJsondataParseExt(const void* metadata);
    virtual bool isCFRScene();
    virtual bool supportTextEnhance();
    virtual void dizPreviewMetadataParseExt(camera_metadata* metadata);
    virtual bool useDecisionByTree();
    virtual void dizAlgoflagDecisionExt(int* flags, int& count, DizMetadataDecision& md);
    virtual void captureIntentConfigDecision();
    virtual void captureSurfaceDecision();
    virtual void debugDizAlgoFlag(decisionResult_info_t& result);
    virtual void captureIntervalDecision(decisionResult_info_t& result, const void* metadata,
                                         android::decisionInput_info_t& input);
    virtual bool switchToMFNR(const android::decisionInput_info_t& input, decisionResult_info_t& result);
    virtual int getMfnrReqMem(const android::decisionInput_info_t& input, decisionResult_info_t& result);
    virtual bool isOtherMode(const android::decisionInput_info_t& input, decisionResult_info_t& result);
    virtual void updateQuickShotParams(const android::decisionInput_info_t& input, decisionResult_info_t& result);

    // Steps of the frame.
    void dizDecisionInitParams(decisionResult_info_t& result, android::decisionInput_info_t& input);
    int getPortraitHDRFeature(decisionResult_info_t& result);
    void dizSeneorJsondataParse(const void* metadata);
    void dizSeneorJsondataParse_V1(int* value, size_t& count, void* sensorName);
    void dizSeneorJsondataParse_V2(int* value, size_t& count, void* sensorName);
    void dizPreviewMetadataParse(const void* metadata);
    void dizAlgoflagDecision(std::vector<std::string>& algoList, std::vector<std::string>& burstAlgoList,
                             bool isParallel);
    std::string getStringValue(std::string text, std::string key);
    void dizResultDataParse(std::string text);
    bool isSkipDIZ(bool wanted);
    void appAlgoflagDecision(std::vector<std::string>& algoList, std::vector<std::string>& burstAlgoList);
    bool isHdrScene();

    // The same text steps without copies of the texts.
    std::string_view getStringValueView(std::string_view text, std::string_view key);
    void dizResultDataParseView(std::string_view text);

    // Members, in the order of the host's layout.
    std::shared_ptr<TimeCostStatistics> mTimeCostStatistics;
    int switchNewQuickShot = 0;
    int quickShotThreshold[5] = {5, 5, 2400, 3800, 3500};
    int thresholdTempHigh = 8;
    std::map<std::string, unsigned> mVendorTagMap;
    std::vector<AlgoType> mAlgoFlagList;
    DizMetadataDecision mDizDecision;
    bool mAutoFlashFired = false;
    std::string projectName;
    int lastCapMode = 37;
    DizCapMode* lastCapModePtr = nullptr;
    bool mIsSupport2Dol = false;
    bool mRemapLowLight = false;
    int mIsoThreshold = 6400;
    std::atomic<bool> mLastBurstIsMFNR{false};

    // Vendor and Android tag ids of the metadata reads, resolved by init from mVendorTagMap.
    static constexpr uint32_t kNoTag = 0xFFFFFFFFu;
    static constexpr int kTagSlots = 80;
    uint32_t mTagIds[kTagSlots];

    // Entries of the result's lists kept for reuse, so that a reused result record is
    // rewritten without new strings.
    std::vector<std::string> mSpareNames;

    // The process-wide values the frames read and write (triggers, tuning), for a host that
    // reports them without linking the library.
    const DizPreviewStatics* mStatics;

private:
    // The multi-frame rule object of each scene mode, made on first use and made again when
    // a later registration took the mode's place (the rule objects hold no state). Scene modes
    // beyond the table get an object per frame.
    struct MultiFeatureSlot {
        const void* registration = nullptr;
        DizMultiFeature* object = nullptr;
    };
    static constexpr int kMultiFeatureSlots = 64;
    MultiFeatureSlot mMultiFeatures[kMultiFeatureSlots];
    // The object for the scene mode (owned = true: the caller deletes it), or null with the
    // registry's error line.
    DizMultiFeature* multiFeatureFor(int sceneMode, bool& owned);

    // Flow pieces (DizPreviewFlow.cpp).
    void capModeRules();
    void copyDigestToResult(decisionResult_info_t& result);
    void publishResultParams(decisionResult_info_t& result, int showHdrIcon);
    void logFrameSummary(decisionResult_info_t& result);
    void resolveTagIds();
    void clearNames(std::vector<std::string>& list);
    void pushName(std::vector<std::string>& list, const char* name);

    friend struct DizPreviewDecisionAccess;
};
