// The beauty strategies: each runs a fixed list of capture stages over one image, with the offline
// replacement, the pure-scene skip and the dumps around them; the factory picks one by mode.
#pragma once

#include <cstdint>

#include "ProcessRecords.h"

class ProcessDecrator;
class DIZPreviewProcess;

class BeautyProcessStratery {
public:
    virtual void init(faceBeautyParam_init_t* p) = 0;
    virtual void reset() = 0;
    virtual void process(faceBeautyParam_process_t* p) = 0;
    virtual ~BeautyProcessStratery() = default;
};

// Stages a strategy may hold.
enum class FbStage {
    kArcDeblemishDepouch,
    kArcSoftenDeblemishDepouch,
    kArcSoftenWhitenDeblemishDepouch,
    kArcSoften,
    kArcSoftenWhiten,
    kVisidon,
    kAll3D,
    kWithoutSoften,
    kWithoutSoftenWhiten,
    kWithoutDeblemishDepouchEyeEnhance,
    kWithoutDeblemishDepouch,
    kSoftenWhiten3D,
    kParallel3D,
    kAiDeblemishCn,
    kAiDeblemishIn,
};

struct StrateryTraits {
    const char* name;
    FbStage stages[3];          // in process order
    int count;
    bool secondInitFirst;       // the second stage is created, initialised and destroyed first
    bool shortInitText;         // "init param is NULL!!!"
    bool otherApp;              // its own texts and the fixed dump folder
    bool hardwareDump;
    bool parallel;              // the first stage runs in pass 1 only, inside trace sections
};

class SnapshotStratery : public BeautyProcessStratery {
public:
    SnapshotStratery(const configParam_t* config, const StrateryTraits& traits);
    ~SnapshotStratery() override;
    SnapshotStratery(const SnapshotStratery&) = delete;
    SnapshotStratery& operator=(const SnapshotStratery&) = delete;
    void init(faceBeautyParam_init_t* p) override;
    void reset() override {}
    void process(faceBeautyParam_process_t* p) override;

    ProcessDecrator* stage(int i) const { return i >= 0 && i < 3 ? mStages[i] : nullptr; }

private:
    void dump(snapshotProcessParam_t* p, const char* tail);
    const StrateryTraits& mTraits;
    ProcessDecrator* mStages[3] = {};
    unsigned char* mSimulation = nullptr;
    const char* logTag = nullptr;
    int32_t logLevel = 0;
    uint8_t option = 0;
};

// A named strategy of a base with its own traits.
#define FB_STRATERY(Name, Base)                                      \
    class Name : public Base {                                       \
    public:                                                          \
        explicit Name(const configParam_t* config);                  \
    }
#define FB_SNAPSHOT_STRATERY(Name) FB_STRATERY(Name, SnapshotStratery)
FB_SNAPSHOT_STRATERY(ArcSoftenSnapshotProcessStratery);
FB_SNAPSHOT_STRATERY(ArcSoftenDIZWhitenSnapshotProcessStratery);
FB_SNAPSHOT_STRATERY(ArcSoftenWhitenSnapshotProcessStratery);
FB_SNAPSHOT_STRATERY(DIZSoftenWhitenSnapshotProcessStratery);
FB_SNAPSHOT_STRATERY(ArcSoftenDIZVdSnapshotProcessStratery);
FB_SNAPSHOT_STRATERY(DIZVdSnapshotProcessStratery);
FB_SNAPSHOT_STRATERY(ArcSoftenWhitenDIZVdSnapshotProcessStratery);
FB_SNAPSHOT_STRATERY(AllDIZFeatureSnapshotProcessStratery);
FB_SNAPSHOT_STRATERY(DIZArcDeblemishDepouchSnapshotProcessStratery);
FB_SNAPSHOT_STRATERY(TzAllFeatureCnProcessStratery);
FB_SNAPSHOT_STRATERY(TzAllFeatureInProcessStratery);
FB_SNAPSHOT_STRATERY(TavroSoftenWhiten3rd);
FB_SNAPSHOT_STRATERY(DIZParallelProcessStratery);
#undef FB_SNAPSHOT_STRATERY

// A preview strategy: its one preview stage gets the whole records, without replacement, pure-scene
// check or dumps.
class PreviewStratery : public BeautyProcessStratery {
public:
    enum class Kind { kAll, kWithoutSoften, kWithoutSoftenWhiten };
    PreviewStratery(const configParam_t* config, Kind kind);
    ~PreviewStratery() override;
    PreviewStratery(const PreviewStratery&) = delete;
    PreviewStratery& operator=(const PreviewStratery&) = delete;
    void init(faceBeautyParam_init_t* p) override;
    void reset() override;
    void process(faceBeautyParam_process_t* p) override;

    DIZPreviewProcess* stage() const { return mStage; }

private:
    const char* mName;
    DIZPreviewProcess* mStage = nullptr;
    const char* logTag = nullptr;
    int32_t logLevel = 0;
    uint8_t option = 0;
};

FB_STRATERY(AllFeaturePreviewProcessStratery, PreviewStratery);
FB_STRATERY(DIZPreviewProcessStrateryWithoutSoften, PreviewStratery);
FB_STRATERY(DIZPreviewProcessStrateryWithoutSoftenWhiten, PreviewStratery);
#undef FB_STRATERY

class ProcessFactory {
public:
    ProcessFactory(configParam_t* config, int mode);
    ~ProcessFactory();
    ProcessFactory(const ProcessFactory&) = delete;
    ProcessFactory& operator=(const ProcessFactory&) = delete;
    void init(faceBeautyParam_init_t* p);
    void reset();
    void process(faceBeautyParam_process_t* p);

    BeautyProcessStratery* strategy() const { return mStratery; }

private:
    BeautyProcessStratery* mStratery = nullptr;
    const char* logTag = nullptr;
    int32_t logLevel = 0;
    uint8_t option = 0;
};
