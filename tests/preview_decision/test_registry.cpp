// The rule classes in factory slots 0 and 1, the capture-mode rule object's life across mode
// changes, and calls between rule operations going through the virtual table.
#include <typeindex>
#include <typeinfo>

#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DizFeatureFactory.h"
#include "DizPreviewDecisionByCode.h"
#include "preview_fixture.h"

namespace {

// Checks the registry behind GetFactory and the life of the rule objects it makes. Slot 0 holds
// capture-mode rules and slot 1 multi-frame rules, each under an integer id, and makeDecision must
// run first because the first decision object fills both slots. The first tests compare the
// registered classes with tables; the later ones send frames through the decision and read the
// rule from lastCapModePtr and the plan from result. Registrations last for the whole process, so
// a test that puts its own class under an id registers the stock class there again.
template <typename T>
std::type_index type() {
    return std::type_index(typeid(T));
}

TEST_F(PreviewTest, EveryRegistrationMakesItsClass) {
    makeDecision(0);  // the first object registers the rules
    const std::vector<std::pair<std::type_index, std::vector<int>>> capModes = {
        {type<DizCapModeRearNormal>(), {28, 0, 35, 26, 29}},
        {type<DizCapModeFrontNormal>(), {1}},
        {type<DizCapModeRearBokeh>(), {2}},
        {type<DizCapModeFrontBokeh>(), {3}},
        {type<DizCapModeRearNight>(), {4}},
        {type<DizCapModeFrontNight>(), {5}},
        {type<DizCapModeCommon>(), {6, 7, 33, 8, 9, 10, 11, 12, 13, 14, 15, 16, 19, 17, 18, 21, 22, 34}},
    };
    const std::vector<std::pair<std::type_index, std::vector<int>>> multi = {
        {type<DizMultiFeatureCommon>(), {0, 4, 7, 8, 9, 20, 21, 25, 26, 39}},
        {type<DizMultiFeatureHdr>(), {1, 33, 34, 11, 12, 13, 30, 14, 22, 23, 24, 27, 28, 35, 38}},
        {type<DizMultiFeatureBlur>(), {2}},
        {type<DizMultiFeatureSuperPhoto>(), {3}},
        {type<DizMultiFeatureNight>(), {15, 16, 17, 18, 19}},
    };
    size_t registrations = 0;
    for (const auto& [cls, ids] : capModes) {
        for (int id : ids) {
            // GetFactory hands out an object that the caller owns, hence the delete in each pass.
            // typeid on the dereferenced pointer gives the class of the object itself, not the
            // base class of the pointer.
            DizCapMode* rule = GetFactory<DizCapMode>(0, id);
            ASSERT_NE(rule, nullptr) << "mode " << id;
            EXPECT_EQ(std::type_index(typeid(*rule)), cls) << "mode " << id;
            delete rule;
            ++registrations;
        }
    }
    for (const auto& [cls, ids] : multi) {
        for (int id : ids) {
            DizMultiFeature* rule = GetFactory<DizMultiFeature>(1, id);
            ASSERT_NE(rule, nullptr) << "scene " << id;
            EXPECT_EQ(std::type_index(typeid(*rule)), cls) << "scene " << id;
            delete rule;
            ++registrations;
        }
    }
    // The tables name 28 capture modes and 32 scenes, 60 in all. The same total of the two map
    // sizes shows that no id is registered which the tables leave out.
    EXPECT_EQ(registrations, 60u);
    const auto* slot0 = static_cast<FeatureMap<DizCapMode>*>(getFeatureInstance(0));
    const auto* slot1 = static_cast<FeatureMap<DizMultiFeature>*>(getFeatureInstance(1));
    EXPECT_EQ(slot0->size() + slot1->size(), 60u);

    // Ids without a class: the registry's line, null, and no new entry.
    log->take();
    // A lookup must not insert: reading a std::map with operator[] would add a null entry, and the
    // sizes checked below would grow past 60. Nine modes and nine scenes give the 18 lines counted
    // afterwards.
    for (int mode : {20, 23, 24, 25, 27, 30, 31, 32, 36}) EXPECT_EQ(GetFactory<DizCapMode>(0, mode), nullptr) << mode;
    for (int scene : {5, 6, 10, 29, 31, 32, 36, 37, 40}) EXPECT_EQ(GetFactory<DizMultiFeature>(1, scene), nullptr) << scene;
    EXPECT_EQ(slot0->size() + slot1->size(), 60u);
    int missLines = 0;
    for (const LogLine& l : log->take()) missLines += l.text.find("GetFactory()  No feature found for index:") != std::string::npos;
    EXPECT_EQ(missLines, 18);
}

// The origin registrations replace every registration of the constructor's set with one of their
// own, of the same class, except those of scene modes 35, 38 and 39. They run once per process.
TEST_F(PreviewTest, OriginRegistrationsLeaveOutScenes35_38And39) {
    makeDecision(0);
    using CapReg = IFeatureRegister<DizCapMode>;
    using MultiReg = IFeatureRegister<DizMultiFeature>;
    // These must be copies, since the registrations change the maps in place. They keep the old
    // registration pointers for the comparison by address.
    std::map<int, CapReg*> capBefore = *static_cast<FeatureMap<DizCapMode>*>(getFeatureInstance(0));
    std::map<int, MultiReg*> multiBefore = *static_cast<FeatureMap<DizMultiFeature>*>(getFeatureInstance(1));
    ASSERT_EQ(capBefore.size() + multiBefore.size(), 60u);
    decision->dizPreviewDecisionForOrigin();
    const auto& capAfter = *static_cast<FeatureMap<DizCapMode>*>(getFeatureInstance(0));
    const auto& multiAfter = *static_cast<FeatureMap<DizMultiFeature>*>(getFeatureInstance(1));
    ASSERT_EQ(capAfter.size(), capBefore.size());
    ASSERT_EQ(multiAfter.size(), multiBefore.size());
    for (const auto& [id, reg] : capBefore) {
        EXPECT_NE(capAfter.at(id), reg) << "mode " << id;
        // The replaced registration is still called here, so taking over an id must leave the old
        // registration object alive.
        std::unique_ptr<DizCapMode> was(reg->CreateFeature()), is(capAfter.at(id)->CreateFeature());
        EXPECT_EQ(typeid(*was), typeid(*is)) << "mode " << id;
    }
    for (const auto& [id, reg] : multiBefore) {
        const bool kept = id == 35 || id == 38 || id == 39;
        EXPECT_EQ(multiAfter.at(id) == reg, kept) << "scene " << id;
        std::unique_ptr<DizMultiFeature> was(reg->CreateFeature()), is(multiAfter.at(id)->CreateFeature());
        EXPECT_EQ(typeid(*was), typeid(*is)) << "scene " << id;
    }
}

// Object identity is compared within a mode only. After a switch the old object is deleted and a
// new one may get its address, so those steps compare the class instead.
TEST_F(PreviewTest, CaptureModeRuleObjectIsReplacedOnModeChangesOnly) {
    const FrameMeta meta = defaultScene();
    makeDecision(0);
    ASSERT_EQ(frame(meta), 0);
    DizCapMode* first = decision->lastCapModePtr;
    ASSERT_EQ(frame(meta), 0);
    EXPECT_EQ(decision->lastCapModePtr, first);  // the same object serves every frame of a mode
    EXPECT_EQ(typeid(*first), typeid(DizCapModeRearNormal));

    const std::vector<std::pair<int, std::type_index>> modes = {{1, type<DizCapModeFrontNormal>()},
                                                                {0, type<DizCapModeRearNormal>()}};
    for (const auto& [mode, cls] : modes) {
        decision->init(request.get(), static_cast<android::DIZCapMode>(mode), vendorTags);
        captureModeName = android::getDIZCapModeString(mode);
        input.mCameraId = mode == 1 ? 1 : 0;
        ASSERT_EQ(frame(meta), 0);
        EXPECT_EQ(decision->lastCapMode, mode);
        DizCapMode* rule = decision->lastCapModePtr;
        ASSERT_NE(rule, nullptr);
        EXPECT_EQ(std::type_index(typeid(*rule)), cls);
    }
}

// A rear rule that counts its live objects.
struct CountedRearRule : DizCapModeRearNormal {
    CountedRearRule() { ++alive; }
    ~CountedRearRule() override { --alive; }
    // Static because the factory creates the objects and the decision deletes them, so the test
    // holds none to ask.
    static int alive;
};
int CountedRearRule::alive = 0;

TEST_F(PreviewTest, DecisionDeletesItsCaptureModeRuleObject) {
    makeDecision(0);
    // The map stores a pointer to the registration, so the object is static and outlives the test.
    // It has to come after makeDecision, which could otherwise register the stock rule over it.
    static FeatureRegister<DizCapMode, CountedRearRule> counted(0, 0);
    decision->init(request.get(), android::DIZ_CAPMODE_REAR_NORMAL, vendorTags);
    ASSERT_EQ(frame(defaultScene()), 0);
    EXPECT_EQ(CountedRearRule::alive, 1);
    // A change of mode deletes the rule object of the old mode.
    decision->init(request.get(), android::DIZ_CAPMODE_FRONT_NORMAL, vendorTags);
    input.mCameraId = 1;
    ASSERT_EQ(frame(defaultScene()), 0);
    EXPECT_EQ(CountedRearRule::alive, 0);
    decision->init(request.get(), android::DIZ_CAPMODE_REAR_NORMAL, vendorTags);
    input.mCameraId = 0;
    ASSERT_EQ(frame(defaultScene()), 0);
    EXPECT_EQ(CountedRearRule::alive, 1);
    // Destroying the decision must delete the rule of the mode still in use, for which no further
    // mode change comes.
    decision.reset();
    EXPECT_EQ(CountedRearRule::alive, 0);
    // A local static is initialised when control reaches it, so the stock rule takes mode 0 back
    // only after the counting is done.
    static FeatureRegister<DizCapMode, DizCapModeRearNormal> restore(0, 0);
}

TEST_F(PreviewTest, ModeWithoutARuleObjectLogsEveryFrameAndStillPlans) {
    makeDecision(20);
    const FrameMeta meta = defaultScene();
    // Two frames, with the log emptied before each, tell a message logged per frame from one
    // logged once.
    for (int i = 0; i < 2; ++i) {
        log->take();
        ASSERT_EQ(frame(meta), 0);
        int lines = 0;
        for (const LogLine& l : log->take()) lines += l.text.find("get current Capmode error 20") != std::string::npos;
        EXPECT_EQ(lines, 1);
    }
    EXPECT_EQ(decision->lastCapModePtr, nullptr);
    EXPECT_EQ(result.mDizDecisionSceneMode, 0);  // scene 0: the common multi-frame rule
    EXPECT_EQ(result.mMultiFrameCount, 1);
}

// A subclass that replaces one rule operation changes every base path that calls it.
struct CoupleAlways : DizCapModeRearNormal {
    bool isCoupleHdrNeeded(DizMetadataDecision&) override { return true; }
};
struct MfsrSeven : DizMultiFeatureCommon {
    // The result ignores both arguments, so a count of 7 can be traced to this hook.
    int getMFSRNumInputExt(int, DizMetadataDecision&) override { return 7; }
};

TEST_F(PreviewTest, ReplacedOperationsTakeEffectInBasePaths) {
    makeDecision(0);
    static FeatureRegister<DizCapMode, CoupleAlways> couple(0, 0);
    static FeatureRegister<DizMultiFeature, MfsrSeven> seven(1, 9);
    DIZJsonParser::setJsonInts("MFNR_SUPPORT", {1}, "IMX766");
    for (int i = 0; i < 5; ++i) ASSERT_EQ(frame(defaultScene()), 0);  // past the HDR-type hold
    // The rear single decision asks the replaced test: couple HDR (with MFNR).
    EXPECT_EQ(result.mDizDecisionSceneMode, 22);
    EXPECT_EQ(result.mDizDecisionFeatureType, 26);
    EXPECT_EQ(result.mDizBracketMode, 17);

    resetDizPreviewStatics();
    DIZJsonParser::setJsonInts("MFNR_SUPPORT", {1}, "IMX766");
    // Only the capture-mode rule goes back to the stock class; the replaced MFSR hook stays on
    // scene 9 for the next frame. Scene 9 instead of 22 then shows that the CoupleAlways object is
    // no longer asked, although the mode is still 0.
    static FeatureRegister<DizCapMode, DizCapModeRearNormal> restore(0, 0);
    decision->init(request.get(), android::DIZ_CAPMODE_REAR_NORMAL, vendorTags);
    ASSERT_EQ(frame(defaultScene()), 0);
    EXPECT_EQ(result.mDizDecisionSceneMode, 9);
    EXPECT_EQ(result.mMFSRFrameCount, 7);  // the common rule's MFSR count comes from the replaced hook
    static FeatureRegister<DizMultiFeature, DizMultiFeatureCommon> restoreMulti(1, 9);
}

}  // namespace
