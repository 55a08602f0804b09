/*
 * Turns a mode number into one heap-allocated strategy and forwards init, reset and process to it.
 * A snapshot strategy is driven by a constant traits row: its constructor creates the stages the
 * row lists, init hands them the snapshot part of the record, and process runs them in row order
 * on one shared parameter block. A preview strategy owns a single stage and passes it the preview
 * part of the same record. Stage and strategy pointers may be null, and calls through them are
 * then skipped.
 */
#include "BeautyStrategies.h"

#include <cstdio>
#include <optional>

#include "DIZInterfaceLog.h"
#include "facebeauty/v0/Utils/FbDebugHelpers.h"
#include "stages/AiDeblemishStages.h"
#include "stages/ArcSoftStages.h"
#include "stages/DIZBeautyStages.h"
#include "stages/DIZPreviewProcess.h"
#include "stages/VisidonBeautyProcess.h"

// Takes logTag and logLevel by name from the surrounding scope, so it can be used only where both
// exist, as in the members of the strategy classes and the factory.
#define OBJ_LOG(level, fmt, ...) FB_LOG(logTag, logLevel, level, fmt, ##__VA_ARGS__)

namespace {

using facebeauty::trackedDelete;
using facebeauty::trackedNew;

// Builds the stage for one entry of a traits row; the strategy owns the result and releases it
// with trackedDelete. The two AI deblemish kinds share one creator and differ just in its flag,
// false for Cn and true for In. There is no default case, so a compiler can warn when a new
// FbStage has no branch here.
ProcessDecrator* createStage(FbStage kind, const configParam_t* c) {
    switch (kind) {
        case FbStage::kArcDeblemishDepouch: return trackedNew<ArcDeblemishDepouchProcess>(__LINE__, c);
        case FbStage::kArcSoftenDeblemishDepouch: return trackedNew<ArcSoftenDeblemishDepouchProcess>(__LINE__, c);
        case FbStage::kArcSoftenWhitenDeblemishDepouch:
            return trackedNew<ArcSoftenWhitenDeblemishDepouchProcess>(__LINE__, c);
        case FbStage::kArcSoften: return trackedNew<ArcSoftenProcess>(__LINE__, c);
        case FbStage::kArcSoftenWhiten: return trackedNew<ArcSoftenWhitenProcess>(__LINE__, c);
        case FbStage::kVisidon: return trackedNew<VisidonBeautyProcess>(__LINE__, c);
        case FbStage::kAll3D: return trackedNew<DIZBeautyAllProcess>(__LINE__, c);
        case FbStage::kWithoutSoften: return trackedNew<DIZBeautyWithoutSoften>(__LINE__, c);
        case FbStage::kWithoutSoftenWhiten: return trackedNew<DIZBeautyWithoutSoftenWhiten>(__LINE__, c);
        case FbStage::kWithoutDeblemishDepouchEyeEnhance:
            return trackedNew<DIZBeautyWithoutDeblemishDepouchEyeEnhance>(__LINE__, c);
        case FbStage::kWithoutDeblemishDepouch: return trackedNew<DIZBeautyWithoutDeblemishDepouch>(__LINE__, c);
        case FbStage::kSoftenWhiten3D: return trackedNew<DIZBeautySoftenWhiten>(__LINE__, c);
        case FbStage::kParallel3D: return trackedNew<DIZBeautyParallelProcess>(__LINE__, c);
        case FbStage::kAiDeblemishCn: return facebeauty::createAiDeblemishStage(false, c);
        case FbStage::kAiDeblemishIn: return facebeauty::createAiDeblemishStage(true, c);
    }
    // Reached only for a value outside the enumerators. Callers keep the null in the slot and skip
    // it later.
    return nullptr;
}

// Initialisation (and destruction) order of a strategy's stages.
int initIndex(const StrateryTraits& t, int k) { return t.secondInitFirst && t.count == 2 ? 1 - k : k; }

using S = FbStage;
// The flags after the count are positional: secondInitFirst, shortInitText, otherApp,
// hardwareDump, parallel. The count must match the listed stages, since unlisted slots are zero,
// which is kArcDeblemishDepouch, and a count too high would create that stage. SnapshotStratery
// keeps a reference to its row, so the rows need static lifetime.
constexpr StrateryTraits kMode0{"ArcSoftenSnapshotProcessStratery", {S::kArcSoften}, 1, false, true, false, false, false};
// The one row with secondInitFirst: kWithoutSoften is created, initialised and destroyed before
// kArcSoften, yet process still runs kArcSoften first.
constexpr StrateryTraits kMode1{"ArcSoftenDIZWhitenSnapshotProcessStratery",
                                {S::kArcSoften, S::kWithoutSoften}, 2, true, true, false, false, false};
constexpr StrateryTraits kMode2{"ArcSoftenWhitenSnapshotProcessStratery", {S::kArcSoftenWhiten}, 1, false, true, false,
                                false, false};
constexpr StrateryTraits kMode3{"DIZSoftenWhitenSnapshotProcessStratery", {S::kAll3D}, 1, false, true, false, false,
                                false};
constexpr StrateryTraits kMode4{"ArcSoftenDIZVdSnapshotProcessStratery",
                                {S::kArcSoftenDeblemishDepouch, S::kVisidon, S::kWithoutSoften}, 3, false, false, false,
                                false, false};
constexpr StrateryTraits kMode5{"DIZVdSnapshotProcessStratery",
                                {S::kArcDeblemishDepouch, S::kVisidon, S::kWithoutDeblemishDepouchEyeEnhance}, 3, false,
                                false, false, false, false};
constexpr StrateryTraits kMode6{"ArcSoftenWhitenDIZVdSnapshotProcessStratery",
                                {S::kArcSoftenWhitenDeblemishDepouch, S::kVisidon, S::kWithoutSoftenWhiten}, 3, false,
                                false, false, false, false};
// Has the same single stage as kMode3, but uses the longer init error text and adds the hardware
// buffer dump after processing.
constexpr StrateryTraits kMode12{"AllDIZFeatureSnapshotProcessStratery", {S::kAll3D}, 1, false, false, false, true,
                                 false};
constexpr StrateryTraits kMode13{"DIZArcDeblemishDepouchSnapshotProcessStratery",
                                 {S::kArcDeblemishDepouch, S::kWithoutDeblemishDepouch}, 2, false, false, false, false,
                                 false};
constexpr StrateryTraits kMode14{"TzAllFeatureCnProcessStratery", {S::kAiDeblemishCn, S::kAll3D}, 2, false, false,
                                 false, false, false};
constexpr StrateryTraits kMode15{"TzAllFeatureInProcessStratery", {S::kAiDeblemishIn, S::kAll3D}, 2, false, false,
                                 false, false, false};
constexpr StrateryTraits kMode16{"TavroSoftenWhiten3rd", {S::kSoftenWhiten3D}, 1, false, false, true, false, false};
// Stage 0 is conditional in this row: process runs kAiDeblemishCn only when parallelStrategy is 1,
// while kParallel3D runs on each call that reaches the stages.
constexpr StrateryTraits kMode17{"DIZParallelProcessStratery", {S::kAiDeblemishCn, S::kParallel3D}, 2, false, false,
                                 false, false, true};

}  // namespace

SnapshotStratery::SnapshotStratery(const configParam_t* config, const StrateryTraits& traits) : mTraits(traits) {
    // A null config does not stop construction: the log fields keep their defaults and the stages
    // are still created, with the null config passed on to them.
    if (config != nullptr) {
        logTag = config->logTag;
        logLevel = config->logLevel;
        option = static_cast<uint8_t>(config->option & 0xFF);
    }
    OBJ_LOG(4, "%s: E", mTraits.name);
    for (int k = 0; k < mTraits.count; ++k) {
        const int i = initIndex(mTraits, k);
        // Stored under the row index i, not the creation step k, so a swapped creation order
        // leaves the process order unchanged.
        mStages[i] = createStage(mTraits.stages[i], config);
    }
    OBJ_LOG(4, "%s: X", mTraits.name);
}

SnapshotStratery::~SnapshotStratery() {
    OBJ_LOG(4, "~%s: E", mTraits.name);
    // process passes the address of this pointer to replaceOfflineData, so the buffer can outlive
    // a single call and is given back here.
    DIZMemTrace::Native::free(mSimulation, __FILE__, __LINE__);
    mSimulation = nullptr;
    // Uses the same order as creation, not the reverse that C++ members would follow.
    for (int k = 0; k < mTraits.count; ++k) trackedDelete(mStages[initIndex(mTraits, k)], __LINE__);
    OBJ_LOG(4, "~%s: X", mTraits.name);
}

void SnapshotStratery::init(faceBeautyParam_init_t* record) {
    // The optional lets the trace section start on a condition and still last until the function
    // returns; a plain object declared inside the if would end at once.
    std::optional<DIZTraceScope> trace;
    if (mTraits.parallel) trace.emplace("DIZParallelProcessStratery::init");
    if (record == nullptr) {
        if (mTraits.shortInitText)
            OBJ_LOG(1, "init param is NULL!!!");
        else
            OBJ_LOG(1, "init param is  null, return, not do fb");
        return;
    }
    snapshotInitParam_t* p = &record->snapshot;
    // In command mode 2 the offline size replaces the caller's values in the record itself. Stride
    // and scanline are set equal to width and height, so an offline width of 4000 gives a stride
    // of 4000, without padding. This must precede the loop, because the stages are initialised
    // from these fields.
    if (p->fbCommand != nullptr && p->fbCommand->mode == 2) {
        p->width = p->stride = p->fbCommand->offlineWidth;
        p->height = p->scanline = p->fbCommand->offlineHeight;
    }
    for (int k = 0; k < mTraits.count; ++k) {
        ProcessDecrator* s = mStages[initIndex(mTraits, k)];
        if (s == nullptr) continue;
        // k is the loop step, not the stage index. The two agree here because the parallel row
        // does not set secondInitFirst.
        if (mTraits.parallel && k == 0) {
            DIZTraceScope inner("AiDeblemish::init");
            s->init(p);
        } else {
            s->init(p);
        }
    }
}

// Needs a non-null p->fbCommand, which process has checked before calling. The pattern is built on
// each call, but fbdump is called only from command mode 1 upwards.
void SnapshotStratery::dump(snapshotProcessParam_t* p, const char* tail) {
    // 256 bytes as the dump step gives; only a host dump folder past 180 characters would reach it.
    char pattern[256] = {};
    if (mTraits.otherApp)
        std::snprintf(pattern, sizeof(pattern), "%s/%%lld_%%dx%%d__%%d_%%d_%%s_snap_%s.yuv", "/data/vendor/camera_dump",
                      tail);
    else
        facebeauty::dumpPattern(pattern, sizeof(pattern), tail);
    if (p->fbCommand->mode >= 1) fbdump(p->pImgOut, p->fbCommand, "all", pattern);
}

void SnapshotStratery::process(faceBeautyParam_process_t* record) {
    // Opened before the null-record check too: a section only marks the trace.
    std::optional<DIZTraceScope> trace;
    if (mTraits.parallel) trace.emplace("DIZParallelProcessStratery::process");
    if (record == nullptr) {
        if (mTraits.otherApp)
            OBJ_LOG(1, "faceBeautyParamProcess is NULL!!!");
        else
            OBJ_LOG(1, "faceBeautyParam_process is NULL!!!");
        return;
    }
    snapshotProcessParam_t* p = &record->snapshot;
    if (p->pImgOut == nullptr || p->fbCommand == nullptr) {
        OBJ_LOG(1, "fbCommand or pImgOut is NULL!!!");
        return;
    }
    // Comes before the scene test and the "in" dump, so both work on the replaced image in mode 2.
    if (p->fbCommand->mode == 2) replaceOfflineData(p->pImgOut, p->fbCommand, &mSimulation);
    // Both conditions are needed to skip: a pure scene with one detected face is still processed.
    // The skip returns before the first dump, so such an image leaves neither an "in" nor an "out"
    // dump.
    if (detectPureScene(p->pImgOut->planes[0], p->pImgOut->width, p->pImgOut->height) != 0 &&
        fbFaceCount(p->ffdResult) <= 0) {
        OBJ_LOG(1, "pure scene, not do face beauty!!!");
        return;
    }
    dump(p, "in");
    // Walks the row directly, without initIndex. The stages share p, so what one writes into the
    // image or the record is what the next one finds.
    for (int i = 0; i < mTraits.count; ++i) {
        ProcessDecrator* s = mStages[i];
        if (s == nullptr) continue;
        if (mTraits.parallel && i == 0) {
            // Any parallelStrategy other than 1 skips just this stage; the loop goes on to the
            // second one.
            if (p->parallelStrategy != 1) continue;
            DIZTraceScope inner("AiDeblemish::init");
            s->process(p);
        } else {
            s->process(p);
        }
    }
    dump(p, "out");
    // A second dump of the same output image through the hardware buffer path, under its own tail
    // so that its pattern differs from that of the "out" dump.
    if (mTraits.hardwareDump && p->fbCommand->mode >= 1) {
        char pattern[256] = {};
        facebeauty::dumpPattern(pattern, sizeof(pattern), "out_hw");
        fbdumpHardwareBuffer(p->pImgOut, p->fbCommand, "all", pattern);
    }
}

// Defines the constructors that the header's class macro only declares. This list is where each
// class gets its traits row; the switch in ProcessFactory ties the class to the mode number.
#define FB_STRATERY_CTOR(Name, traits) \
    Name::Name(const configParam_t* config) : SnapshotStratery(config, traits) {}
FB_STRATERY_CTOR(ArcSoftenSnapshotProcessStratery, kMode0)
FB_STRATERY_CTOR(ArcSoftenDIZWhitenSnapshotProcessStratery, kMode1)
FB_STRATERY_CTOR(ArcSoftenWhitenSnapshotProcessStratery, kMode2)
FB_STRATERY_CTOR(DIZSoftenWhitenSnapshotProcessStratery, kMode3)
FB_STRATERY_CTOR(ArcSoftenDIZVdSnapshotProcessStratery, kMode4)
FB_STRATERY_CTOR(DIZVdSnapshotProcessStratery, kMode5)
FB_STRATERY_CTOR(ArcSoftenWhitenDIZVdSnapshotProcessStratery, kMode6)
FB_STRATERY_CTOR(AllDIZFeatureSnapshotProcessStratery, kMode12)
FB_STRATERY_CTOR(DIZArcDeblemishDepouchSnapshotProcessStratery, kMode13)
FB_STRATERY_CTOR(TzAllFeatureCnProcessStratery, kMode14)
FB_STRATERY_CTOR(TzAllFeatureInProcessStratery, kMode15)
FB_STRATERY_CTOR(TavroSoftenWhiten3rd, kMode16)
FB_STRATERY_CTOR(DIZParallelProcessStratery, kMode17)
#undef FB_STRATERY_CTOR

// ---- Preview strategies ----

namespace {

// Returns string literals, so mName can hold the bare pointer for the object's whole life with
// nothing to free.
const char* previewName(PreviewStratery::Kind kind) {
    switch (kind) {
        case PreviewStratery::Kind::kAll: return "AllFeaturePreviewProcessStratery";
        case PreviewStratery::Kind::kWithoutSoften: return "DIZPreviewProcessStrateryWithoutSoften";
        case PreviewStratery::Kind::kWithoutSoftenWhiten: return "DIZPreviewProcessStrateryWithoutSoftenWhiten";
    }
    return "";
}

}  // namespace

PreviewStratery::PreviewStratery(const configParam_t* config, Kind kind) : mName(previewName(kind)) {
    if (config != nullptr) {
        logTag = config->logTag;
        logLevel = config->logLevel;
        option = static_cast<uint8_t>(config->option & 0xFF);
    }
    OBJ_LOG(4, "%s: E", mName);
    // The stage is held through a DIZPreviewProcess pointer whichever kind is built. A value
    // outside the enum leaves mStage null, and init, reset and process then do nothing.
    switch (kind) {
        case Kind::kAll: mStage = trackedNew<DIZPreviewProcess>(__LINE__, config); break;
        case Kind::kWithoutSoften: mStage = trackedNew<DIZPreviewProcessWithoutSoften>(__LINE__, config); break;
        case Kind::kWithoutSoftenWhiten:
            mStage = trackedNew<DIZPreviewProcessWithoutSoftenWhiten>(__LINE__, config);
            break;
    }
    OBJ_LOG(4, "%s: X", mName);
}

PreviewStratery::~PreviewStratery() {
    OBJ_LOG(4, "~%s: E", mName);
    trackedDelete(mStage, __LINE__);
    OBJ_LOG(4, "~%s: X", mName);
}

void PreviewStratery::init(faceBeautyParam_init_t* p) {
    if (p != nullptr && mStage != nullptr) mStage->init(&p->preview);
}

// Reaches the stage, unlike the reset of the snapshot strategies, which is empty.
void PreviewStratery::reset() {
    if (mStage != nullptr) mStage->reset();
}

void PreviewStratery::process(faceBeautyParam_process_t* p) {
    if (p != nullptr && mStage != nullptr) mStage->process(&p->preview);
}

AllFeaturePreviewProcessStratery::AllFeaturePreviewProcessStratery(const configParam_t* config)
    : PreviewStratery(config, Kind::kAll) {}
DIZPreviewProcessStrateryWithoutSoften::DIZPreviewProcessStrateryWithoutSoften(const configParam_t* config)
    : PreviewStratery(config, Kind::kWithoutSoften) {}
DIZPreviewProcessStrateryWithoutSoftenWhiten::DIZPreviewProcessStrateryWithoutSoftenWhiten(
    const configParam_t* config)
    : PreviewStratery(config, Kind::kWithoutSoftenWhiten) {}

// ---- ProcessFactory ----

ProcessFactory::ProcessFactory(configParam_t* config, int mode) {
    // Without a config no strategy is created, so later init, reset and process calls return
    // without touching the record.
    if (config == nullptr) return;
    logTag = config->logTag;
    logLevel = config->logLevel;
    option = static_cast<uint8_t>(config->option & 0xFF);
    OBJ_LOG(4, "E");
    OBJ_LOG(3, "faceBeautyMode:%d", mode);
    // Modes 8 to 10 create preview strategies and the other listed ones snapshot strategies, so
    // the mode also decides whether the preview or the snapshot part of a record is used.
    switch (mode) {
        case 0: mStratery = trackedNew<ArcSoftenSnapshotProcessStratery>(__LINE__, config); break;
        case 1: mStratery = trackedNew<ArcSoftenDIZWhitenSnapshotProcessStratery>(__LINE__, config); break;
        case 2: mStratery = trackedNew<ArcSoftenWhitenSnapshotProcessStratery>(__LINE__, config); break;
        case 3: mStratery = trackedNew<DIZSoftenWhitenSnapshotProcessStratery>(__LINE__, config); break;
        case 4: mStratery = trackedNew<ArcSoftenDIZVdSnapshotProcessStratery>(__LINE__, config); break;
        case 5: mStratery = trackedNew<DIZVdSnapshotProcessStratery>(__LINE__, config); break;
        case 6: mStratery = trackedNew<ArcSoftenWhitenDIZVdSnapshotProcessStratery>(__LINE__, config); break;
        case 8: mStratery = trackedNew<AllFeaturePreviewProcessStratery>(__LINE__, config); break;
        case 9: mStratery = trackedNew<DIZPreviewProcessStrateryWithoutSoften>(__LINE__, config); break;
        case 10: mStratery = trackedNew<DIZPreviewProcessStrateryWithoutSoftenWhiten>(__LINE__, config); break;
        case 12: mStratery = trackedNew<AllDIZFeatureSnapshotProcessStratery>(__LINE__, config); break;
        case 13: mStratery = trackedNew<DIZArcDeblemishDepouchSnapshotProcessStratery>(__LINE__, config); break;
        case 14: mStratery = trackedNew<TzAllFeatureCnProcessStratery>(__LINE__, config); break;
        case 15: mStratery = trackedNew<TzAllFeatureInProcessStratery>(__LINE__, config); break;
        case 16: mStratery = trackedNew<TavroSoftenWhiten3rd>(__LINE__, config); break;
        case 17: mStratery = trackedNew<DIZParallelProcessStratery>(__LINE__, config); break;
        default: break;  // 7, 11 and unknown modes: no strategy
    }
    OBJ_LOG(4, "X");
}

// The strategy is held by its base type, whose virtual destructor lets the concrete strategy
// release its own stages.
ProcessFactory::~ProcessFactory() { trackedDelete(mStratery, __LINE__); }

void ProcessFactory::init(faceBeautyParam_init_t* p) {
    if (p != nullptr && mStratery != nullptr) mStratery->init(p);
}

void ProcessFactory::reset() {
    if (mStratery != nullptr) mStratery->reset();
}

void ProcessFactory::process(faceBeautyParam_process_t* p) {
    // A null record stops here, so the null-record messages of the snapshot strategies appear only
    // when a strategy is called directly, for example through strategy().
    if (p != nullptr && mStratery != nullptr) mStratery->process(p);
}
