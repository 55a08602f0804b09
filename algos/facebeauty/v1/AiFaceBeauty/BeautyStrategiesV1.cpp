/*
 * Picks a snapshot strategy by mode number and runs its stages in a fixed order: AI deblemish, eye
 * retouch, beauty. The factory forwards each call to one strategy, whose constructor fills the
 * stage slots it needs and leaves the others null. A constant row of switches and texts sets the
 * strategies apart, so init and process exist once for all of them. The stages work on the same
 * parameter block and image, one after another. Init should come before process, since it
 * allocates the face-warp block that process hands to the stages.
 */
#include "BeautyStrategiesV1.h"

#include <cstdio>
#include <cstring>
#include <optional>

#include "DIZDump.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "facebeauty/v0/AiFaceBeauty/stages/ProcessDecrator.h"
#include "AiDeblemishProcessV1.h"
#include "EyeRetouchProcessV1.h"
#include "ReducedStagesV1.h"
#include "facebeauty/v1/Utils/FbDumpV1.h"
#include "facebeauty/v1/Utils/FbOfflineV1.h"

namespace fbv1 {

namespace {

using facebeauty::trackedDelete;
using facebeauty::trackedNew;

constexpr const char* kOtherAppDumpFolder = "/data/vendor/camera_dump";
// Two bytes for each cell of the warp grid; the cast comes first so that the product is computed
// as size_t.
constexpr size_t kFaceWarpBytes = static_cast<size_t>(kFaceWarpWidth) * kFaceWarpHeight * 2;

// What sets the strategies apart.
struct StrategyRow {
    const char* name;
    bool threeStage;      // AI deblemish, eye retouch, beauty and the face-warp block
    bool parallel;        // the portrait pipeline's steps decide the stages and dumps
    bool otherApp;        // dumps in the other-app folder
    bool hwOutputDump;    // an output dump of the hardware buffer after the plain one
    const char* initNullText;
    const char* processNullText;
};

constexpr StrategyRow kSoftenWhiten{"DIZSoftenWhitenSnapshotProcessStrateryV1", false, false, false, false,
                                    "init param is NULL!!!", "faceBeautyParam_process is NULL!!!"};
constexpr StrategyRow kAllFeature{"AllDIZFeatureSnapshotProcessStrateryV1", false, false, false, true,
                                  "init param is  null, return, not do fb", "faceBeautyParam_process is NULL!!!"};
constexpr StrategyRow kOtherApp{"VodudEzevadEdozaz3ozA1", false, false, true, false,
                                "init param is  null, return, not do fb", "faceBeautyParamProcess is NULL!!!"};
constexpr StrategyRow kTzAllFeature{"TzAllFeatureCnProcessStrateryV1", true, false, false, false,
                                    "init param is  null, return, not do fb", "faceBeautyParam_process is NULL!!!"};
constexpr StrategyRow kParallel{"DIZParallelProcessStrateryV1", true, true, false, false,
                                "init param is  null, return, not do fb", "faceBeautyParam_process is NULL!!!"};

// Reads mConfig, so it works only inside members of a class that has one; a null logTag prints as
// an empty text.
#define STRAT_ERR(fmt, ...) \
    DIZ_LOGE(ALGO_FACEBEAUTY, "[ERROR][ %s ] %s: %d  %s()  " fmt, mConfig.logTag != nullptr ? mConfig.logTag : "", \
             "BeautyStrategiesV1.cpp", __LINE__, __func__, ##__VA_ARGS__)

// The dump pattern of a strategy with the given tail ("in", "out", "outhw"). The other-app folder
// takes the same name parts as the rest: fbdumpV1 fills two texts first, which a "%lld" would misread.
void pattern(const StrategyRow& row, const char* tail, char* out, size_t size) {
    // Formatting happens in two steps: doubled percents stay behind as placeholders for the dump
    // call, and only the folder and tail are filled here. Tail "in" ends the pattern in
    // "_270_%s-snap-in.yuv".
    if (row.otherApp)
        std::snprintf(out, size, "%s/%%s%%s_%%dx%%d_%%dx%%d_270_%%s-snap-%s.yuv", kOtherAppDumpFolder, tail);
    else
        std::snprintf(out, size, "%sfbdump/%%s%%s_%%dx%%d_%%dx%%d_270_%%s-snap-%s.yuv",
                      android::DIZDump::getDumpPath().c_str(), tail);
}

// Owns the stages, the offline simulation buffer and the face-warp block. Derived classes add
// nothing to the control flow: they choose a row and fill mStages.
class StagedStrategyV1 : public BeautyProcessStrateryV1 {
public:
    // The row is held by reference, which works because the rows are namespace constants that
    // outlive every strategy. A null config leaves the defaults of mConfig in place.
    StagedStrategyV1(const StrategyRow& row, const configParam_t* config) : mRow(row) {
        if (config != nullptr) mConfig = *config;
    }
    ~StagedStrategyV1() override {
        DIZMemTrace::Native::free(mSimulation, __FILE__, __LINE__);
        mSimulation = nullptr;
        // The stages go before the face-warp block, which process passed to them through
        // AIfaceWarpData.
        trackedDelete(mStages.aiDeblemish, __LINE__);
        trackedDelete(mStages.eyeRetouch, __LINE__);
        trackedDelete(mStages.beauty, __LINE__);
        releaseFaceWarpBuffer(&mFaceWarp);
    }

    // Returns -1 only for a null parameter. A failed warp allocation or a stage's own trouble does
    // not change the 0 returned at the end.
    int init(faceBeautyParam_init_t* p) override {
        if (p == nullptr) {
            STRAT_ERR("%s", mRow.initNullText);
            return -1;
        }
        std::optional<DIZTraceScope> whole;
        if (mRow.parallel) whole.emplace("DIZParallelProcessStrateryV1::init");
        snapshotInitParam_t& s = p->snapshot_init_param;
        // Offline simulation replaces the geometry before any stage sees it, because the stages
        // receive this same record below. Stride equals width and scanline equals height, so the
        // simulated frame has no padding.
        if (s.fbCommand != nullptr && s.fbCommand->fbdump == 2) {
            s.width = s.stride = s.fbCommand->simWidth;
            s.height = s.scanline = s.fbCommand->simHeight;
            parseFilename(p);
        }
        // Both low flag bits must be set: value 7 masks to 3 and allocates, value 5 masks to 1 and
        // does not. The null test keeps a repeated init from allocating a second block. After a
        // failure mFaceWarp stays null and the run goes on without warping.
        if (mRow.threeStage && mFaceWarp == nullptr && (s.aiDeblemishFunction_flag.value & 3) == 3 &&
            mallocFaceWarpBuffer(&mFaceWarp) != 0)
            releaseFaceWarpBuffer(&mFaceWarp);
        struct Step {
            ProcessDecratorV1* stage;
            const char* trace;
        };
        // Empty slots are skipped, and each trace scope closes at the end of its iteration, so it
        // times one stage alone.
        for (const Step& st : {Step{mStages.aiDeblemish, "mAiDeblemish::init"}, Step{mStages.eyeRetouch, "mEyeRetouch::init"},
                               Step{mStages.beauty, "mDIZBeauty::init"}}) {
            if (st.stage == nullptr) continue;
            DIZTraceScope trace(st.trace);
            st.stage->init(&s);
        }
        return 0;
    }

    void process(faceBeautyParam_process_t* p) override {
        if (p == nullptr) {
            STRAT_ERR("%s", mRow.processNullText);
            return;
        }
        snapshotProcessParam_t& s = p->snapshotProcessParam;
        // Both pointers are dereferenced below without another test. The stages check the
        // remaining ones themselves.
        if (s.pImgOut == nullptr || s.fbCommand == nullptr) {
            STRAT_ERR("fbCommand or pImgOut is NULL!!!");
            return;
        }
        std::optional<DIZTraceScope> whole;
        if (mRow.parallel) whole.emplace("DIZParallelProcessStrateryV1::process");
        FbImageData* img = s.pImgOut;
        if (s.fbCommand->fbdump == 2) {
            // The image is swapped before the scene test and the dumps, so both see the simulated
            // data. The config then has to follow the image's new geometry. mSimulation is passed
            // by address and lives until the destructor.
            replaceOfflineDataV1(img, s.fbCommand, &mSimulation, false);
            if (s.fbConfigParam != nullptr) {
                s.fbConfigParam->width = img->width;
                s.fbConfigParam->height = img->height;
                s.fbConfigParam->stride = img->stride;
                s.fbConfigParam->scanline = img->scanline;
            }
        }
        const int faces = s.ffdResult != nullptr ? s.ffdResult->faceNum : 0;
        // A uniform frame is skipped only when no face was reported; with faceNum 1 it is still
        // processed. The early return also leaves out both dumps.
        if (detectPureSceneV1(img->planes[0], img->width, img->height) && faces == 0) {
            STRAT_ERR("pure scene, not do face beauty!!!");
            return;
        }
        if (mRow.threeStage) {
            // Without a block the request's AIfaceWarpData keeps whatever the caller put there.
            // The parallel strategy logs this as an error, the others at debug level.
            if (mFaceWarp != nullptr)
                s.AIfaceWarpData = mFaceWarp;
            else if (mRow.parallel)
                DIZ_LOGE(ALGO_FACEBEAUTY, "AIfacewarpData: %p, so don't facewarp", static_cast<void*>(mFaceWarp));
            else
                DIZ_LOGD(ALGO_FACEBEAUTY, "AIfacewarpData: %p, so don't facewarp", static_cast<void*>(mFaceWarp));
        }
        // For the parallel strategy, steps 1 and 4 dump the input and run every created stage;
        // steps 2, 3 and 5 run beauty alone and dump the output. Any other step, such as 0, runs
        // beauty without these dumps. The other strategies make both dumps whatever the step.
        const int step = s.parallelStrategy;
        const bool aiSteps = !mRow.parallel || step == 1 || step == 4;
        char name[256];
        if (!mRow.parallel || step == 1 || step == 4) {
            pattern(mRow, "in", name, sizeof(name));
            fbdumpV1(img, s.fbCommand, "all", name);
        }
        struct Step {
            ProcessDecratorV1* stage;
            const char* trace;
            bool run;
        };
        // Outside the parallel strategy, step 5 drops only the deblemish stage; eye retouch still
        // runs if it was created.
        const bool deblemish = mRow.parallel ? aiSteps : step != 5;
        for (const Step& st : {Step{mStages.aiDeblemish, "mAiDeblemish::process", deblemish},
                               Step{mStages.eyeRetouch, "mEyeRetouch::process", aiSteps},
                               Step{mStages.beauty, "mDIZBeauty::process", true}}) {
            if (st.stage == nullptr || !st.run) continue;
            DIZTraceScope trace(st.trace);
            st.stage->process(&s);
        }
        // Taken after the loop, so the image holds the result of the last stage.
        if (!mRow.parallel || step == 2 || step == 3 || step == 5) {
            pattern(mRow, "out", name, sizeof(name));
            fbdumpV1(img, s.fbCommand, "all", name);
        }
        if (mRow.hwOutputDump) {
            pattern(mRow, "outhw", name, sizeof(name));
            fbdumpHardwareBufferV1(img, s.fbCommand, "all", name);
        }
    }

    // Concerns the deblemish stage alone. The cast gives null for an empty slot or another stage
    // type, and then nothing happens.
    void preProcess() override {
        if (auto* d = dynamic_cast<DIZAiDeblemishProcessCnV1*>(mStages.aiDeblemish)) d->preProcess();
    }

    StrategyStages mStages;

protected:
    // Overwrites the slot without releasing it, so it is meant for an empty one. The stage gets
    // the address of this object's mConfig, which the base constructor has already filled and
    // which lives as long as the strategy.
    template <typename Stage>
    void create(ProcessDecratorV1*& slot) {
        slot = trackedNew<Stage>(__LINE__, &mConfig);
    }

    const StrategyRow& mRow;
    configParam_t mConfig{nullptr, 1, 0};
    uint8_t* mSimulation = nullptr;
    tz_AIfaceWarp_data_t* mFaceWarp = nullptr;
};

class DIZSoftenWhitenSnapshotProcessStrateryV1 : public StagedStrategyV1 {
public:
    explicit DIZSoftenWhitenSnapshotProcessStrateryV1(const configParam_t* c) : StagedStrategyV1(kSoftenWhiten, c) {
        create<DIZBeautyAllProcessV1>(mStages.beauty);
    }
};

// Runs the same stage as the soften-whiten strategy; its row adds the hardware buffer dump and
// another init text.
class AllDIZFeatureSnapshotProcessStrateryV1 : public StagedStrategyV1 {
public:
    explicit AllDIZFeatureSnapshotProcessStrateryV1(const configParam_t* c) : StagedStrategyV1(kAllFeature, c) {
        create<DIZBeautyAllProcessV1>(mStages.beauty);
    }
};

// Streams of other applications; its soften-whiten stage comes with that stage's class.
class VodudEzevadEdozaz3ozA1 : public StagedStrategyV1 {
public:
    explicit VodudEzevadEdozaz3ozA1(const configParam_t* c) : StagedStrategyV1(kOtherApp, c) {
        create<DIZBeautySoftenWhitenV1>(mStages.beauty);
    }
};

// AI deblemish (and for mode 18 eye retouch) before the full stage.
class TzAllFeatureCnProcessStrateryV1 : public StagedStrategyV1 {
public:
    TzAllFeatureCnProcessStrateryV1(const configParam_t* c, int mode) : StagedStrategyV1(kTzAllFeature, c), mMode(mode) {
        create<DIZAiDeblemishProcessCnV1>(mStages.aiDeblemish);
        // mMode is set in the initializer list, before this body runs, so the test is valid here:
        // 18 creates the stage, 14 does not.
        if (wantsEyeRetouch()) create<DIZEyeRetouchProcessCnv1>(mStages.eyeRetouch);
        create<DIZBeautyAllProcessV1>(mStages.beauty);
    }
    bool wantsEyeRetouch() const { return mMode == 18; }

private:
    int mMode;
};

class DIZParallelProcessStrateryV1 : public StagedStrategyV1 {
public:
    DIZParallelProcessStrateryV1(const configParam_t* c, android::DIZParamsHolder* params)
        : StagedStrategyV1(kParallel, c) {
        // Without a params holder the defaults apply: enabled, with value 2147483647, which has
        // bits 0 to 30 set. Bit 28 is among them, so eye retouch is created. A value of 268435455
        // has only bits 0 to 27 and leaves it out, as does enable 0.
        const int enable = params != nullptr ? params->get<int>("facebeauty_feature_flag_enable", 1) : 1;
        const int value = params != nullptr ? params->get<int>("facebeauty_feature_flag_value", 2147483647) : 2147483647;
        DIZ_LOGI(ALGO_FACEBEAUTY, "featureFlagEnable: %d, featureFlagValue: %d", enable, value);
        mEyeRetouch = enable != 0 && (static_cast<uint32_t>(value) & (1u << 28)) != 0;
        create<DIZAiDeblemishProcessCnV1>(mStages.aiDeblemish);
        if (mEyeRetouch) create<DIZEyeRetouchProcessCnv1>(mStages.eyeRetouch);
        create<DIZBeautyParallelProcessV1>(mStages.beauty);
    }
    bool wantsEyeRetouch() const { return mEyeRetouch; }

private:
    bool mEyeRetouch = false;
};

template <typename T, typename... Args>
BeautyProcessStrateryV1* make(Args&&... args) {
    return trackedNew<T>(__LINE__, static_cast<Args&&>(args)...);
}

}  // namespace

// The strategy is given the address of the factory's copy and copies it again, so the caller's
// config struct need not outlive this call. A null config or an unlisted mode creates no strategy,
// which the methods below test for.
ProcessFactoryV1::ProcessFactoryV1(configParam_t* config, int mode, android::DIZParamsHolder* params) {
    if (config == nullptr) return;
    mConfig = *config;
    switch (mode) {
        case 3: mStrategy = make<DIZSoftenWhitenSnapshotProcessStrateryV1>(&mConfig); break;
        case 12: mStrategy = make<AllDIZFeatureSnapshotProcessStrateryV1>(&mConfig); break;
        case 14: mStrategy = make<TzAllFeatureCnProcessStrateryV1>(&mConfig, 14); break;
        case 16: mStrategy = make<VodudEzevadEdozaz3ozA1>(&mConfig); break;
        case 17: mStrategy = make<DIZParallelProcessStrateryV1>(&mConfig, params); break;
        case 18: mStrategy = make<TzAllFeatureCnProcessStrateryV1>(&mConfig, 18); break;
        default: break;
    }
}

ProcessFactoryV1::~ProcessFactoryV1() { trackedDelete(mStrategy, __LINE__); }

// Having nothing to do counts as success: a null parameter gives 0 here and never reaches the
// strategy's -1.
int ProcessFactoryV1::init(faceBeautyParam_init_t* p) {
    return p != nullptr && mStrategy != nullptr ? mStrategy->init(p) : 0;
}

void ProcessFactoryV1::reset() {
    if (mStrategy != nullptr) mStrategy->reset();
}

void ProcessFactoryV1::process(faceBeautyParam_process_t* p) {
    if (p != nullptr && mStrategy != nullptr) mStrategy->process(p);
}

void ProcessFactoryV1::preProcess() {
    if (mStrategy != nullptr) mStrategy->preProcess();
}

// The result is a copy of the slot pointers, not of the stages. The strategy still owns them, so
// they are valid only while this factory exists.
StrategyStages ProcessFactoryV1::stages() const {
    auto* s = dynamic_cast<StagedStrategyV1*>(mStrategy);
    return s != nullptr ? s->mStages : StrategyStages{};
}

// All or nothing: *out is written only after every element has its buffer, so on -1 the caller's
// pointer is unchanged.
int mallocFaceWarpBuffer(tz_AIfaceWarp_data_t** out) {
    auto* d = static_cast<tz_AIfaceWarp_data_t*>(
        DIZMemTrace::Native::calloc(kFaceWarpElements, sizeof(tz_AIfaceWarp_data_t), __FILE__, __LINE__));
    if (d == nullptr) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "malloc AIfacewarpData failed, return");
        return -1;
    }
    for (int i = 0; i < kFaceWarpElements; ++i) {
        d[i].pBuffer = static_cast<uint8_t*>(DIZMemTrace::Native::calloc(1, kFaceWarpBytes, __FILE__, __LINE__));
        if (d[i].pBuffer == nullptr) {
            DIZ_LOGE(ALGO_FACEBEAUTY, "malloc AIfacewarpData[%d].pBuffer failed, return", i);
            // Undoes the buffers made so far, then the array: a failure at i = 2 frees those of 0
            // and 1.
            for (int k = 0; k < i; ++k) DIZMemTrace::Native::free(d[k].pBuffer, __FILE__, __LINE__);
            DIZMemTrace::Native::free(d, __FILE__, __LINE__);
            DIZ_LOGD(ALGO_FACEBEAUTY, "release AIfacewarpData success!");
            return -1;
        }
        d[i].width = kFaceWarpWidth;
        d[i].height = kFaceWarpHeight;
    }
    *out = d;
    return 0;
}

void releaseFaceWarpBuffer(tz_AIfaceWarp_data_t** data) {
    if (data == nullptr || *data == nullptr) return;
    // The buffers go first, because their addresses are stored in the array freed next. Clearing
    // the caller's pointer afterwards makes a second call return at once.
    for (int i = 0; i < kFaceWarpElements; ++i) DIZMemTrace::Native::free((*data)[i].pBuffer, __FILE__, __LINE__);
    DIZMemTrace::Native::free(*data, __FILE__, __LINE__);
    *data = nullptr;
    DIZ_LOGD(ALGO_FACEBEAUTY, "release pAIfacewarpData success!");
}

}  // namespace fbv1
