// The second platform's decision: selection and rule registration, list edits, the per-scene
// edits, portrait repair and CFR, the AINR / MFLL choice, the couple-HDR trigger, the platform's
// metadata and tuning, and the capture hooks.
#include <climits>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>

#include <system/camera_metadata.h>

#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZTunelo.h"
#include "DizFeatureFactory.h"
#include "DizPreviewDecisionFactory.h"
#include "DizPreviewDecisionMTKRules.h"
#include "dizandroid/PropertyTable.h"
#include "mtk_fixture.h"

namespace {

using M = DizPreviewDecisionMTK;

// Builds a rear normal decision on top of the shared platform setup, so a test body starts with a
// live decision. Several tests call TearDown and SetUp themselves between table rows to get that
// state again, so anything added here also runs once for each such row.
class MtkDecision : public MtkTest {
public:
    void SetUp() override {
        MtkTest::SetUp();
        makeMtk(0);
    }
};

// Checks a registration by what it produces: the factory found for the slot and id builds an
// object, and its dynamic type must be Want or a class derived from it. The created object belongs
// to the caller, hence the delete. A slot and id without a registration give false, not a crash.
template <typename Base, typename Want>
bool registeredAs(int slot, int id) {
    IFeatureRegister<Base>* r = FindRegistration<Base>(slot, id);
    if (r == nullptr) return false;
    Base* object = r->CreateFeature();
    const bool ok = dynamic_cast<Want*>(object) != nullptr;
    delete object;
    return ok;
}

TEST_F(MtkDecision, CreateClientFollowsThePlatformAndTheSlotsHoldThePlatformRules) {
    // The platform number is process-wide and createClient reads it at the call, so it is switched
    // before each client is made and ends at 1 for what follows.
    android::setPlatform(2);
    auto* second = static_cast<DizPreviewDecisionBase*>(createClient(static_cast<android::DIZCapMode>(0)));
    EXPECT_NE(dynamic_cast<DizPreviewDecisionMTK*>(second), nullptr);
    delete second;
    android::setPlatform(1);
    auto* first = static_cast<DizPreviewDecisionBase*>(createClient(static_cast<android::DIZCapMode>(0)));
    ASSERT_NE(dynamic_cast<DizPreviewDecision*>(first), nullptr);
    // The cast to the generic class alone would also succeed for a class derived from it, so the
    // second cast is needed to rule out the platform's own class.
    EXPECT_EQ(dynamic_cast<DizPreviewDecisionMTK*>(first), nullptr);
    delete first;

    // Slot 0 holds the capture-mode rules and slot 1 the multi-feature rules, and the same id may
    // appear in both: id 2 is rear bokeh in slot 0 and blur in slot 1. Ids 0 and 29 share one rear
    // normal class.
    EXPECT_TRUE((registeredAs<DizCapMode, DizCapModeRearNormalMTK>(0, 0)));
    EXPECT_TRUE((registeredAs<DizCapMode, DizCapModeRearNormalMTK>(0, 29)));
    EXPECT_TRUE((registeredAs<DizCapMode, DizCapModeFrontNormalMTK>(0, 1)));
    EXPECT_TRUE((registeredAs<DizCapMode, DizCapModeRearBokehMTK>(0, 2)));
    EXPECT_TRUE((registeredAs<DizCapMode, DizCapModeFrontBokehMTK>(0, 3)));
    EXPECT_TRUE((registeredAs<DizCapMode, DizCapModeRearNightMTK>(0, 4)));
    EXPECT_TRUE((registeredAs<DizCapMode, DizCapModeFrontNightMTK>(0, 5)));
    EXPECT_TRUE((registeredAs<DizCapMode, DizCapModeCommonMTK>(0, 34)));
    EXPECT_TRUE((registeredAs<DizMultiFeature, DizMultiFeatureHdrMTK>(1, 22)));
    EXPECT_TRUE((registeredAs<DizMultiFeature, DizMultiFeatureBlurMTK>(1, 2)));
    EXPECT_TRUE((registeredAs<DizMultiFeature, DizMultiFeatureNightMTK>(1, 15)));
    // The bokeh rule's quick-capture scenes have the quick-capture rule.
    EXPECT_TRUE((registeredAs<DizMultiFeature, DizMultiFeatureBlurMTK>(1, 36)));
    EXPECT_TRUE((registeredAs<DizMultiFeature, DizMultiFeatureBlurMTK>(1, 37)));
    // The platform has no class of its own for these: the generic ones stay.
    EXPECT_TRUE((registeredAs<DizMultiFeature, DizMultiFeatureSuperPhoto>(1, 3)));
    EXPECT_TRUE((registeredAs<DizMultiFeature, DizMultiFeatureCommon>(1, 0)));
}

// Checks the two list primitives that the scene edits build on. They disagree about duplicates on
// purpose of the expected rows: insertion looks for the last occurrence of the reference, while
// removal takes the first occurrence of the flag.
TEST_F(MtkDecision, InsertAndRemoveOnTheSixteenEntryList) {
    struct Row {
        const char* what;
        std::vector<int> list;
        int flag, ref;
        M::InsertType type;
        // The expected return value is the number of used entries after the call, not an error
        // code. A refused insertion therefore returns the old count: 2 when the reference is
        // missing would be a change of contract, since that one case returns 0, and 16 when the
        // list is full.
        int result;
        std::vector<int> after;
    };
    const std::vector<int> full = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    const std::vector<Row> rows = {
        {"before", {8, 4}, 23, 8, M::INSERT_BEFORE, 3, {23, 8, 4}},
        {"after", {8, 4}, 23, 8, M::INSERT_AFTER, 3, {8, 23, 4}},
        {"missing reference", {8, 4}, 23, 37, M::INSERT_BEFORE, 0, {8, 4}},
        {"after the last occurrence", {8, 4, 8}, 23, 8, M::INSERT_AFTER, 4, {8, 4, 8, 23}},
        {"before the last occurrence", {8, 4, 8}, 23, 8, M::INSERT_BEFORE, 4, {8, 4, 23, 8}},
        {"head", {8, 4}, 5, 0, M::INSERT_HEAD, 3, {5, 8, 4}},
        {"tail", {8, 4}, 5, 0, M::INSERT_TAIL, 3, {8, 4, 5}},
        {"into an empty list", {}, 5, 0, M::INSERT_TAIL, 1, {5}},
        {"full list, head: refused", full, 99, 0, M::INSERT_HEAD, 16, full},
        {"full list, after: refused", full, 99, 16, M::INSERT_AFTER, 16, full},
    };
    for (const Row& r : rows) {
        // The array has one slot more than the list may use. The guard value there shows an
        // insertion that shifts entries one place too far, which a comparison of the first 16
        // slots would miss.
        int list[M::kFlagSlots + 1] = {};
        list[M::kFlagSlots] = -7;  // a guard past the list
        for (size_t i = 0; i < r.list.size(); ++i) list[i] = r.list[i];
        log->take();
        EXPECT_EQ(M::insertAlgoFlag(r.flag, r.ref, list, r.type), r.result) << r.what;
        EXPECT_EQ(std::vector<int>(list, list + M::kFlagSlots), flagList(r.after)) << r.what;
        EXPECT_EQ(list[M::kFlagSlots], -7) << r.what;
        // Only a row that starts with all 16 slots used may log the refusal, and just once. The
        // log was emptied before the call, so lines from earlier rows are not counted.
        EXPECT_EQ(linesWith("insertAlgoFlag: list full"), r.list.size() == 16 ? 1 : 0) << r.what;
    }

    // Here the result is a status: 0 when an entry was removed and 22 when the flag was not found
    // among the used entries. With {45, 8, 45} only the first 45 goes and the rest closes up to
    // {8, 45}.
    struct RemoveRow {
        std::vector<int> list;
        int flag;
        int result;
        std::vector<int> after;
    };
    const std::vector<RemoveRow> removes = {
        {{8, 45, 4}, 45, 0, {8, 4}},
        {{45, 8, 45}, 45, 0, {8, 45}},
        {{8, 4}, 45, 22, {8, 4}},
        {{8, 0, 45}, 45, 22, {8, 0, 45}},  // past the first 0: not a used entry
        {full, 16, 0, std::vector<int>(full.begin(), full.end() - 1)},
    };
    for (const RemoveRow& r : removes) {
        std::vector<int> list = flagList(r.list);
        EXPECT_EQ(M::removeAlgoFlag(r.flag, list.data()), r.result) << r.flag;
        EXPECT_EQ(list, flagList(r.after)) << r.flag;
    }
    // The membership test looks at the slots behind the first 0 as well, unlike removal. For {8,
    // 0, 45} it finds 45, whereas removeAlgoFlag returns 22 for the same list.
    const std::vector<int> tail = flagList({8, 0, 45});
    EXPECT_TRUE(M::listContainFlag(45, tail.data()));
    EXPECT_FALSE(M::listContainFlag(37, tail.data()));
    EXPECT_FALSE(M::listContainFlag(45, nullptr));  // no list holds no flag
}

// Each row gives the list before and after the edit for one scene. The scenes differ in the flag
// they insert, the entry they insert it next to and the condition for doing so, so a change to one
// scene's rule should move only that scene's rows.
TEST_F(MtkDecision, SceneEditsOfTheAlgorithmList) {
    struct Row {
        const char* what;
        int scene;
        std::function<void(MtkDecision&)> prep;
        std::vector<int> in;
        std::vector<int> out;
    };
    auto mixed = [](MtkDecision&) { gDizMtk.gCapMixedFormatRequestSupport = true; };
    auto none = [](MtkDecision&) {};
    // Builds a preparation step for scene 33, which needs both mixed-format support and an
    // extension type. The type picks the inserted flag: 1 gives 22, 5 gives 23 and 7 gives 29,
    // each placed in front of 59.
    auto ext = [](int e) {
        return [e](MtkDecision& t) {
            gDizMtk.gCapMixedFormatRequestSupport = true;
            t.d().finalResult.hdrExtendtionType = e;
        };
    };
    // In scene 2 the edits chain. Without fusion (8) at the head, blurless (1) goes to the head
    // and is then itself replaced by MFLL, so {5} ends as {23, 5}. A list that already starts with
    // 1 gets no second one: {1, 4} ends as {23, 4}. With 8 at the head, 23 is inserted directly.
    const std::vector<Row> rows = {
        {"1, mixed format, rear", 1, mixed, {4}, {22, 4}},
        {"1, no mixed format", 1, none, {4}, {4}},
        {"1, mixed format, front", 1, [](MtkDecision& t) {
             gDizMtk.gCapMixedFormatRequestSupport = true;
             t.d().inputParam.cameraId = 1;
         },
         {4}, {4}},
        {"2, fusion first", 2, none, {8, 4}, {23, 8, 4}},
        {"2, blurless head, then MFLL for it", 2, none, {5}, {23, 5}},
        {"2, blurless already first: no second one, MFLL for it", 2, none, {1, 4}, {23, 4}},
        {"14", 14, none, {4}, {6, 22, 4}},
        {"15", 15, none, {11, 4}, {11, 22, 4}},
        {"17", 17, none, {24}, {24, 22}},
        {"22", 22, none, {37}, {23, 37}},
        {"22 without 37: nothing, count kept", 22, none, {4}, {4}},
        {"23", 23, none, {4}, {23, 4}},
        {"23, five-frame front, mode 1", 23, [](MtkDecision& t) {
             t.d().tempResult.frontFiveHdr = 1;
             t.d().inputParam.captureMode = 1;
         },
         {2}, {4, 2}},
        {"27", 27, none, {4}, {23, 4}},
        {"28 without neon HDR", 28, none, {4}, {4}},
        {"28 with neon HDR", 28, [](MtkDecision&) { gDizPd.tuning.sChdrForNeonEnable = true; }, {4}, {23, 4}},
        {"33, type 1", 33, ext(1), {59}, {22, 59}},
        {"33, type 5", 33, ext(5), {59}, {23, 59}},
        {"33, type 7", 33, ext(7), {59}, {29, 59}},
        {"33 without mixed format", 33, [](MtkDecision& t) { t.d().finalResult.hdrExtendtionType = 1; }, {59}, {59}},
        {"other scene", 0, none, {4}, {4}},
    };
    for (const Row& r : rows) {
        // The preparation steps write to process-wide state such as gDizMtk and gDizPd. Without a
        // new setup, mixed-format support from the first row would still be on in the second,
        // which expects no insertion.
        TearDown();
        SetUp();
        d().tempResult.decisionSceneMode = r.scene;
        r.prep(*this);
        EXPECT_EQ(edited(r.in), r.out) << r.what;
    }
    // Scene 2: only the fusion insertion says so.
    for (int first : {8, 5}) {
        TearDown();
        SetUp();
        d().tempResult.decisionSceneMode = 2;
        // Drops the lines the setup wrote, so the count below covers this one edit. Both lists end
        // with 23 at the head, and only the log tells the direct fusion insertion from the one
        // that came through blurless.
        log->take();
        edited({first, 4});
        EXPECT_EQ(linesAt(log->take(), "INFO", "fusion decision insertAlgoFlag DIZ_ALGO_MFLL"), first == 8 ? 1u : 0u)
            << first;
    }
    TearDown();
    SetUp();
    // Mixed format is on but no extension type has been chosen, so scene 33 has no flag to insert.
    // The list must stay as it is and exactly one line must report the type.
    d().tempResult.decisionSceneMode = 33;
    gDizMtk.gCapMixedFormatRequestSupport = true;
    log->take();
    EXPECT_EQ(edited({59}), std::vector<int>({59}));
    EXPECT_EQ(linesWith("hdr hdrExtendtionType error"), 1);
}

// Portrait repair appends flag 60 at the end of the list. It needs the switch on, an ISO from 3200
// to 12800 with both ends included, and one to three faces. Face restore blocks it only together
// with the second camera or rear selfie mode, not by itself.
TEST_F(MtkDecision, PortraitRepairBoundsAndFullList) {
    struct Row {
        const char* what;
        int iso, faces;
        std::map<std::string, std::string> params;
        bool appended;
    };
    const std::vector<Row> rows = {
        {"ISO 3200, two faces", 3200, 2, {}, true},
        {"ISO 12800, one face", 12800, 1, {}, true},
        {"four faces", 3200, 4, {}, false},
        {"three faces, the most allowed", 3200, 3, {}, true},
        {"no face", 3200, 0, {}, false},
        {"ISO 3199", 3199, 2, {}, false},
        {"ISO 12801", 12801, 2, {}, false},
        {"face restore on the second camera", 3200, 2, {{"face_restore_enable", "1"}, {"camera_id", "1"}}, false},
        {"face restore in rear selfie", 3200, 2, {{"face_restore_enable", "1"}, {"rearSelfMode", "1"}}, false},
        {"face restore alone", 3200, 2, {{"face_restore_enable", "1"}}, true},
        {"second camera without face restore", 3200, 2, {{"camera_id", "1"}}, true},
    };
    for (const Row& r : rows) {
        gDizPd.tuning.sPortraitRepairEnable[0] = 1;
        // The rows share one fixture, so the parameters of the previous row have to go first.
        // Otherwise the camera or face-restore keys of a blocked row would also block the rows
        // after it.
        clearParams();
        for (const auto& kv : r.params) frameParams.setValue(kv.first, kv.second);
        d().parserMetadata.currentIso = r.iso;
        d().parserMetadata.faceCnt = r.faces;
        EXPECT_EQ(edited({4}), r.appended ? std::vector<int>({4, 60}) : std::vector<int>({4})) << r.what;
    }
    clearParams();
    // ISO 3200 and two faces are still set from the last row, which did append 60. The switch is
    // the only thing that changed, so it alone explains the missing entry.
    gDizPd.tuning.sPortraitRepairEnable[0] = 0;
    EXPECT_EQ(edited({4}), std::vector<int>({4})) << "switched off";

    // A full list: refused, list and count as they were.
    gDizPd.tuning.sPortraitRepairEnable[0] = 1;
    d().parserMetadata.currentIso = 3200;
    d().parserMetadata.faceCnt = 2;
    // Sixteen entries fill the list, so there is no room for 60 although all its conditions hold.
    // The list contains no 1, whose place at the head would be taken by the AINR or MFLL choice
    // and would alter the list for another reason.
    const std::vector<int> full = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
    log->take();
    EXPECT_EQ(edited(full), full);
    EXPECT_EQ(linesWith("portrait repair: algo list full"), 1);
    // Longer than the 16 slots, in a scene that inserts: neither edited nor cut, one line says so.
    d().tempResult.decisionSceneMode = 14;
    // With 17 entries the length check has to come before every other edit. Scene 14 would
    // otherwise insert its flags, and portrait repair would log its own full-list line. The total
    // of one log line shows that neither step ran.
    std::vector<int> longer = full;
    longer.push_back(18);
    EXPECT_EQ(edited(longer), longer);
    const std::vector<LogLine> lines = log->take();
    EXPECT_EQ(linesAt(lines, "ERROR", "algo list of 17 entries exceeds 16, not edited"), 1u);
    EXPECT_EQ(lines.size(), 1u);
}

// CFR (45) is dropped when either condition holds: ISO of at least 400, or an HDR scope of at most
// 150. In 400/151 only the ISO removes it and in 399/150 only the scope, while 399/151 misses both
// by one and keeps it.
TEST_F(MtkDecision, CfrRemovedByIsoOrScope) {
    struct Row {
        int iso, scope;
        bool removed;
    };
    for (const Row& r : std::vector<Row>{{400, 151, true}, {399, 151, false}, {399, 150, true}, {100, 300, false}}) {
        d().parserMetadata.currentIso = r.iso;
        d().parserMetadata.hdrScope = r.scope;
        EXPECT_EQ(edited({45, 4}), r.removed ? std::vector<int>({4}) : std::vector<int>({45, 4})) << r.iso << "/" << r.scope;
    }
}

// A quick capture arrives as flag 1 and leaves as AINR (29, type 18) or MFLL (23, type 3). AINR is
// taken while the captures in flight are fewer than a limit from the memory size: 1 up to and
// including 10000000000, 2 above that or when no size is given.
TEST_F(MtkDecision, QuickCaptureChoosesAinrUntilTheLimitThenMfll) {
    struct Row {
        const char* what;
        const char* memory;  // "total_memory", "" for none
        int inFlight;
        std::vector<int> out;
        int type;
    };
    const std::vector<Row> rows = {
        {"8 GB, none in flight", "8000000000", 0, {29}, 18},
        {"exactly 10 GB: limit 1", "10000000000", 1, {23}, 3},
        {"just above 10 GB: limit 2", "10000000001", 1, {29}, 18},
        {"8 GB, one in flight", "8000000000", 1, {23}, 3},
        {"16 GB, one in flight", "16000000000", 1, {29}, 18},
        {"16 GB, two in flight", "16000000000", 2, {23}, 3},
        {"no memory: default 2", "", 1, {29}, 18},
    };
    for (const Row& r : rows) {
        TearDown();
        SetUp();
        std::map<std::string, std::string> params;
        if (*r.memory != '\0') params["total_memory"] = r.memory;
        // The memory size is handed over when the decision is made, so the decision from SetUp,
        // which had none, is replaced here.
        makeMtk(0, allAlgos(), params);
        // The in-flight counters are static and shared by all decisions. The count is stored after
        // the decision is made and before the edit that compares it with the limit.
        DizPreviewDecision::mAlgoFlagCnt[DIZ_ALGO_AINR].store(r.inFlight);
        // ISO 2000 lies above the AINR trigger of 1600 used by the variant rows further down, so
        // the number in flight is the only thing that can turn the choice to MFLL.
        d().parserMetadata.currentIso = 2000;
        EXPECT_EQ(edited({1}), r.out) << r.what;
        EXPECT_EQ(d().finalResult.decisionFeatureType, r.type) << r.what;
    }
}

// The quick-snap AINR limit from the parameter store replaces the one from the memory size.
TEST_F(MtkDecision, QuickCaptureLimitFromTheStore) {
    struct Row {
        const char* what;
        int limit, inFlight;
        std::vector<int> out;
        int type;
    };
    // The count must be below the limit: two in flight pass a limit of 3 and three do not. A limit
    // of 0 switches AINR off for quick captures, since even zero in flight is not below it.
    const std::vector<Row> rows = {
        {"limit 3, two in flight", 3, 2, {29}, 18},
        {"limit 3, three in flight", 3, 3, {23}, 3},
        {"limit 0, none in flight", 0, 0, {23}, 3},
    };
    for (const Row& r : rows) {
        TearDown();
        SetUp();
        // This memory size alone would give a limit of 1. Two in flight would then fall to MFLL,
        // so the first row passes only if the stored limit of 3 has replaced it.
        makeMtk(0, allAlgos(), {{"total_memory", "8000000000"}});
        // The key is set after the decision was made, which means the limit has to be read when
        // the list is edited and not only at start-up.
        DIZJsonParser::setJsonInts("com.tavro.quick.snap.ainr.threshold", {r.limit}, "");
        DizPreviewDecision::mAlgoFlagCnt[DIZ_ALGO_AINR].store(r.inFlight);
        d().parserMetadata.currentIso = 2000;
        EXPECT_EQ(edited({1}), r.out) << r.what;
        EXPECT_EQ(d().finalResult.decisionFeatureType, r.type) << r.what;
        EXPECT_EQ(gDizMtk.sQuickSnapAinrThreshold, r.limit) << r.what;
    }
}

// Each row starts from a rear capture at ISO 2000 that would take plain AINR (29, type 18) and
// changes one or a few inputs. The feature type matters as much as the list: ISO 12000 keeps the
// same flag 29 but moves the type to 19.
TEST_F(MtkDecision, AinrVariantsAndFlash) {
    struct Row {
        const char* what;
        std::function<void(MtkDecision&)> prep;
        std::vector<int> out;
        int type;
        // The line is expected for the rows that end in AINR, and also for the AI shutter row that
        // ends in MFLL. The rows sent to MFLL by zoom, flash or a low ISO must not write it.
        const char* line;  // the debug line after the choice, "" for none
    };
    const std::vector<Row> rows = {
        {"high ISO AINR", [](MtkDecision& t) { t.d().parserMetadata.currentIso = 12000; }, {29}, 19,
         "Aishutter Decision, algo/featureType 29/19, cur iso/aishutterISO: 12000/0, aishutterEnable:0"},
        {"couple HDR needed: AINR with couple HDR", [](MtkDecision&) { gDizMtk.sCoupleHdrNeeded = true; }, {29, 37}, 37,
         "Aishutter Decision, algo/featureType 29/37, cur iso/aishutterISO: 2000/0, aishutterEnable:0"},
        {"couple HDR, HDR version 7: plain AINR", [](MtkDecision&) {
             // The need for couple HDR normally turns the result into {29, 37} with type 37. HDR
             // version 7 suppresses that, so the flag is set here and the plain result with type
             // 18 is still expected.
             gDizMtk.sCoupleHdrNeeded = true;
             gDizPd.tuning.sHdrVersion = 7;
         },
         {29}, 18, "Aishutter Decision, algo/featureType 29/18, cur iso/aishutterISO: 2000/0, aishutterEnable:0"},
        {"zoomed rear: MFLL", [](MtkDecision& t) { t.d().inputParam.zoomRatio = 2.0f; }, {23}, 3, ""},
        {"rear zoom 1.001: MFLL", [](MtkDecision& t) { t.d().inputParam.zoomRatio = 1.001f; }, {23}, 3, ""},
        {"ISO at the AINR trigger", [](MtkDecision& t) { t.d().parserMetadata.currentIso = 1600; }, {29}, 18,
         "Aishutter Decision, algo/featureType 29/18, cur iso/aishutterISO: 1600/0, aishutterEnable:0"},
        {"ISO below the AINR trigger: MFLL", [](MtkDecision& t) { t.d().parserMetadata.currentIso = 1599; }, {23}, 3, ""},
        {"flash snapshot: MFLL", [](MtkDecision& t) { t.d().parserMetadata.isFlashSnapshot = 1; }, {23}, 3, ""},
        {"flash on: MFLL", [](MtkDecision& t) { t.mtk().mFlashMode = 2; }, {23}, 3, ""},
        {"dark MFLL", [](MtkDecision& t) {
             // The flash snapshot sends the choice to MFLL, and the luma index then selects the
             // feature type. At 450 the type is 17 in place of 3, while the list is {23} in both
             // cases.
             t.d().parserMetadata.isFlashSnapshot = 1;
             t.d().parserMetadata.lumaIndex = 450.0f;
         },
         {23}, 17, ""},
        {"AI shutter with motion, ISO above its trigger", [](MtkDecision& t) {
             // With motion, the AI shutter's own ISO replaces the current one in the test. Current
             // ISO 100 would miss the 1600 trigger, but 2400 reaches the AI shutter trigger, whose
             // built-in value is 2400, so AINR is chosen.
             t.d().parserMetadata.aishutterEnable = 1;
             t.d().parserMetadata.aishutExistMotion = 1;
             t.d().parserMetadata.aishutterIso = 2400;
             t.d().parserMetadata.currentIso = 100;
             t.d().tempResult.decisionAiShutterEnable = 1;
         },
         {29}, 18, "Aishutter Decision, algo/featureType 29/18, cur iso/aishutterISO: 100/2400, aishutterEnable:1"},
        {"AI shutter with motion, ISO below", [](MtkDecision& t) {
             // The opposite case: the current ISO of 2000 would pass the normal trigger, but the
             // AI shutter ISO is one below 2400, so MFLL wins. The printed switch is 0 although
             // the metadata enables the AI shutter, because the line shows the decision's value,
             // which this row leaves unset.
             t.d().parserMetadata.aishutterEnable = 1;
             t.d().parserMetadata.aishutExistMotion = 1;
             t.d().parserMetadata.aishutterIso = 2399;
         },
         {23}, 3, "Aishutter Decision, algo/featureType 23/3, cur iso/aishutterISO: 2000/2399, aishutterEnable:0"},
        {"front, scope 19: AINR with HDR", [](MtkDecision& t) {
             // On the front camera an HDR scope above 18 adds HDR behind AINR, giving {29, 4} and
             // type 36. The next row, with scope 18, stays at plain AINR.
             t.d().inputParam.cameraId = 1;
             t.d().parserMetadata.hdrScope = 19;
         },
         {29, 4}, 36, "Aishutter Decision, algo/featureType 29/36, cur iso/aishutterISO: 2000/0, aishutterEnable:0"},
        {"front, scope 18: AINR", [](MtkDecision& t) {
             t.d().inputParam.cameraId = 1;
             t.d().parserMetadata.hdrScope = 18;
         },
         {29}, 18, "Aishutter Decision, algo/featureType 29/18, cur iso/aishutterISO: 2000/0, aishutterEnable:0"},
    };
    for (const Row& r : rows) {
        TearDown();
        SetUp();
        d().parserMetadata.currentIso = 2000;
        r.prep(*this);
        log->take();
        EXPECT_EQ(edited({1}), r.out) << r.what;
        EXPECT_EQ(d().finalResult.decisionFeatureType, r.type) << r.what;
        const std::vector<LogLine> lines = log->take();
        if (*r.line != '\0') {
            EXPECT_EQ(linesAt(lines, "DEBUG", r.line), 1u) << r.what;
        } else {
            EXPECT_EQ(linesAt(lines, "DEBUG", "Aishutter Decision", false), 0u) << r.what;
        }
    }
    // Without AINR and MFLL among the enabled algorithms the list stays.
    makeMtk(0, {1, 4});
    d().parserMetadata.currentIso = 2000;
    EXPECT_EQ(edited({1}), std::vector<int>({1}));
}

// The threshold is a line drawn between anchors 30 brightness steps apart, with its values in
// sCoupleHdrOeTrigger. Without faces these are 1000, 1000, 1200, 1400 and 1200 for 0 to 120, and
// with faces the next five entries. The later entries hold the bright floor, the HDR mode 2 cap,
// the special-scene value and the limits of the scope test.
TEST_F(MtkDecision, CoupleHdrThresholdOverBrightness) {
    struct Row {
        const char* what;
        int bv, faces, hdrMode, ai;
        int thr;
    };
    // At bv 45, halfway from 30 to 60, the result is (1000 + 1200) / 2 = 1100, or (2000 + 2500) /
    // 2 = 2250 with faces. At bv 100 it is 1400 - 200 * 10 / 30 = 1333, the fraction dropped. From
    // bv 101 on, the floor of 5000 takes over when the HDR mode is 0. A special AI scene gives 400
    // even at bv 110.
    const std::vector<Row> rows = {
        {"bv 45, no faces", 45, 0, 0, 0, 1100},
        {"bv 0", 0, 0, 0, 0, 1000},
        {"bv 30: upper anchor", 30, 0, 0, 0, 1000},
        {"bv 75", 75, 0, 0, 0, 1300},
        {"bv 120: bright floor", 120, 0, 0, 0, 5000},
        {"bv 120, HDR mode 1", 120, 0, 1, 0, 1200},
        {"bv 45, faces", 45, 1, 0, 0, 2250},
        {"bv 110: bright floor", 110, 0, 0, 0, 5000},
        {"bv 100: below the floor's start", 100, 0, 0, 0, 1333},
        {"bv 101: the floor's start", 101, 0, 0, 0, 5000},
        {"bv 110, HDR mode 2: cap", 110, 0, 2, 0, 100},
        {"bv 45, HDR mode 2: cap", 45, 0, 2, 0, 100},
        {"special AI scene", 110, 0, 0, 22, 400},
        {"special AI scene 8", 45, 0, 0, 8, 400},
        {"special AI scene 15", 45, 0, 0, 15, 400},
        {"special AI scene 18", 45, 0, 0, 18, 400},
        {"special AI scene 23", 45, 0, 0, 23, 400},
        {"AI scene 9: not special", 45, 0, 0, 9, 1100},
    };
    for (const Row& r : rows) {
        // All four inputs are written for every row because the same decision is used throughout.
        // A row that left one out would take over the HDR mode or AI scene of the row before it.
        d().parserMetadata.currentbv = r.bv;
        d().parserMetadata.faceCnt = r.faces;
        d().parserMetadata.isHDRmode = r.hdrMode;
        d().parserMetadata.aiSceneValue = r.ai;
        EXPECT_EQ(mtk().coupleHdrOeThreshold(), r.thr) << r.what;
    }
    {
        // bv 1 is already between the anchors 0 and 30: 29/30 of 1000 and 1/30 of 3100.
        const int saved = gDizMtk.sCoupleHdrOeTrigger[1];
        // The built-in values at bv 0 and bv 30 are both 1000, so a wrong weight between them
        // would not show. Raising the second one makes the slope visible: 966.67 + 103.33 = 1070.
        gDizMtk.sCoupleHdrOeTrigger[1] = 3100;
        d().parserMetadata.currentbv = 1;
        d().parserMetadata.faceCnt = 0;
        d().parserMetadata.isHDRmode = 0;
        d().parserMetadata.aiSceneValue = 0;
        EXPECT_EQ(mtk().coupleHdrOeThreshold(), 1070);
        // The table below relies on 1100 at bv 45, which uses this entry. Left at 3100 it would
        // give (3100 + 1200) / 2 = 2150, and the rows at 1100 and 1101 would no longer sit at the
        // boundary.
        gDizMtk.sCoupleHdrOeTrigger[1] = saved;
    }

    struct Need {
        const char* what;
        int oe, scope, iso, motion;
        bool useOe;
        bool needed;
    };
    // Over-exposure has to exceed the threshold of 1100, or exceed 800 together with a scope above
    // 10. All of these comparisons are strict, as the rows exactly at a limit show. An ISO of 1600
    // or motion then vetoes couple HDR, unless the over-exposure trigger is on, which lifts both
    // vetoes.
    const std::vector<Need> needs = {
        {"over the threshold", 1101, 0, 100, 0, false, true},
        {"at the threshold", 1100, 0, 100, 0, false, false},
        {"scope test", 801, 11, 100, 0, false, true},
        {"scope at its floor", 801, 10, 100, 0, false, false},
        {"over-exposure at the scope test's floor", 800, 11, 100, 0, false, false},
        {"AINR ISO", 1200, 0, 1600, 0, false, false},
        {"motion", 1200, 0, 100, 1, false, false},
        {"motion, over-exposure trigger on", 1200, 0, 1600, 1, true, true},
    };
    for (const Need& n : needs) {
        // These four values fix the threshold at 1100 for every row, and that number is also
        // written into the expected log line below.
        d().parserMetadata.currentbv = 45;
        d().parserMetadata.faceCnt = 0;
        d().parserMetadata.isHDRmode = 0;
        d().parserMetadata.aiSceneValue = 0;
        mtk().mCurrentOeRatio = n.oe;
        d().parserMetadata.hdrScope = n.scope;
        d().parserMetadata.currentIso = n.iso;
        d().parserMetadata.aishutExistMotion = n.motion;
        gDizMtk.sUseOeTriggerHdr = n.useOe;
        log->take();
        EXPECT_EQ(mtk().isCoupleHdrNeeded(), n.needed) << n.what;
        char line[200];
        std::snprintf(line, sizeof line,
                      "curIso:%d, mCurrentOeRatio:%d, oeRatioThd:1100, curBv:45, aiSceneValue:0, aishutExistMotion:%d, "
                      "isNeeded:%d",
                      n.iso, n.oe, n.motion, n.needed ? 1 : 0);
        // The line is expected whatever the outcome, and it shows the threshold of 1100 even when
        // the scope test was what decided.
        EXPECT_EQ(linesAt(log->take(), "INFO", line), 1u) << n.what;
    }
}

TEST_F(MtkDecision, FrameReadsThePlatformTagsAndTurnsCoupleHdrOn) {
    // Tuning keys belong to a sensor name. The switch takes effect because the frame built from
    // the default scene carries this name and the frame reads that sensor's keys while it is
    // processed.
    DIZJsonParser::setJsonInts("USE_OE_TRIGGER_HDR", {1}, "IMX766");
    FrameMeta m = defaultScene();
    // Brightness 45 without faces gives a threshold of 1100, so an over-exposure ratio of 1500 is
    // enough to make couple HDR necessary once this frame is parsed.
    m.i32("com.tavro.control.bv", {45})
        .i32("com.tavro.control.dr.oeratio", {1500})
        .i32("com.tavro.control.dr.b2d", {7000})
        .i32("com.tavro.aishutter.enable", {1})
        .i32("com.mediatek.3afeature.aishutISO", {3000})
        .i32("com.mediatek.3afeature.aeCaptureSelectionShutter", {33})
        .i32("com.mediatek.3afeature.aishutExistMotion", {0})
        .tag(ANDROID_FLASH_MODE, {2});
    log->take();
    ASSERT_EQ(frame(m), 0);
    EXPECT_EQ(linesAt(log->take(), "INFO",
                      "sIsCustomAeAlgoEnable:0, isHdrDetected:1, sUseOeTriggerHdr:1, isCoupleHDRDetected:1"),
              1u);
    const DizMetadataDecision::ParserMetadata& pm = d().parserMetadata;
    EXPECT_EQ(pm.currentbv, 45);
    EXPECT_EQ(pm.currentdrb2d, 7000);
    EXPECT_EQ(pm.aishutterEnable, 1);
    EXPECT_EQ(pm.aishutterIso, 3000);
    EXPECT_EQ(pm.aishutter, 33);
    EXPECT_EQ(mtk().mCurrentOeRatio, 1500);
    EXPECT_EQ(mtk().mFlashMode, 2);
    EXPECT_TRUE(gDizMtk.sUseOeTriggerHdr);
    EXPECT_TRUE(gDizMtk.sCoupleHdrSupported);
    EXPECT_TRUE(gDizMtk.sCoupleHdrNeeded);
    EXPECT_EQ(pm.isCoupleHDRDetected, 1);
    EXPECT_EQ(pm.isHdrDetected, 1);
    EXPECT_EQ(result.mAiShutterEnable, d().tempResult.decisionAiShutterEnable);

    // Without couple HDR among the algorithms it is detected but not needed.
    makeMtk(0, {1, 4, 23, 29});
    ASSERT_EQ(frame(m), 0);
    EXPECT_EQ(d().parserMetadata.isCoupleHDRDetected, 1);
    EXPECT_FALSE(gDizMtk.sCoupleHdrNeeded);
}

// A platform name the host's tag map lacks is an absent entry, even when the frame holds it and
// holds the Android entry of tag 0 (the colour-correction mode).
TEST_F(MtkDecision, PlatformNameMissingFromTheHostsMapIsAbsent) {
    std::map<std::string, unsigned> tags = vendorTags;
    // The erase is asserted because the test proves nothing if the name was never in the map: the
    // tag would be absent for a different reason.
    ASSERT_EQ(tags.erase("com.tavro.control.bv"), 1u);
    // The decision is set up by hand, since it has to receive the shortened map. The parameters,
    // zoom and camera id then have to be filled in here as well before a frame can run.
    decision = std::make_unique<DizPreviewDecisionMTK>();
    decision->init(request.get(), android::DIZ_CAPMODE_REAR_NORMAL, tags);
    d().inputParam.paramsHolder = &frameParams;
    d().inputParam.zoomRatio = 1.0f;
    d().inputParam.cameraId = request->cameraId;
    log->take();
    // The two values tell the possible mistakes apart. Reading 45 would mean the name was still
    // resolved, and reading 1 would mean a failed lookup was taken for tag 0 and the
    // colour-correction mode was read as brightness.
    ASSERT_EQ(frame(defaultScene().i32("com.tavro.control.bv", {45}).tag(ANDROID_COLOR_CORRECTION_MODE, {1})), 0);
    EXPECT_EQ(d().parserMetadata.currentbv, 0);
    EXPECT_EQ(linesAt(log->take(), "DEBUG", "com.tavro.control.bv is null"), 1u);
}

// Each frame runs the capture mode's zoom rule first: from the super photo threshold (1.5) on,
// the rear single-camera rule takes the super photo result (scene 3, type 6).
TEST_F(MtkDecision, ZoomFromTheSuperPhotoThresholdTakesTheSuperPhotoResult) {
    for (const auto& [zoom, superPhoto] : {std::pair<float, bool>{1.0f, false}, {1.49f, false}, {1.5f, true}, {3.0f, true}}) {
        // The zoom goes into the input of the frame, not into the decision, so the rule has to
        // pick it up anew each time. 1.49 and 1.5 enclose the threshold, with the threshold itself
        // included.
        input.mZoomRatio = zoom;
        log->take();
        ASSERT_EQ(frame(defaultScene()), 0);
        char line[96];
        std::snprintf(line, sizeof(line), "Insensorzoom decision result: SuperPhoto, zoomratio: %f", double(zoom));
        EXPECT_EQ(linesAt(log->take(), "INFO", line), superPhoto ? 1u : 0u) << zoom;
        // Scene and type are compared as a pair. Below the threshold the row only demands that the
        // result is not 3 together with 6, and it does not fix what the ordinary decision returns.
        EXPECT_EQ(result.mDizDecisionSceneMode == 3 && result.mDizDecisionFeatureType == 6, superPhoto) << zoom;
    }
}

TEST_F(MtkDecision, BokehFrameWithMfllBokehFindsItsRules) {
    // Capture mode 2 with all algorithms enabled is what makes bokeh with MFLL available. The
    // assertion that follows stops the test early if that support is missing, because scene 36
    // could not be expected then.
    makeMtk(2);
    ASSERT_TRUE(gDizMtk.g_IsSupportBokehMFLL);
    captureModeName = "portrait";
    log->take();
    ASSERT_EQ(frame(defaultScene()), 0);
    EXPECT_EQ(result.mDizDecisionSceneMode, 36);
    EXPECT_EQ(result.mDizDecisionFeatureType, 2);
    // Scene 36 needs a rule of its own in the multi-feature slot. This line in the log would mean
    // that the scene was chosen but the lookup for it came back empty.
    EXPECT_EQ(linesWith("No feature found"), 0);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(result.mCaptureEVList[i], 0) << i;
}

TEST_F(MtkDecision, MetadataFloatsSaturate) {
    struct Row {
        float gain;
        int shortIso;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The short ISO is the gain times 100, so 2.0 gives 200. Converting a float outside the range
    // of int, or a NaN, is undefined in C++, so the conversion must clamp to INT_MAX or INT_MIN
    // and turn NaN into 0.
    for (const Row& r : std::vector<Row>{{1e30f, INT_MAX}, {-1e30f, INT_MIN}, {nan, 0}, {2.0f, 200}}) {
        FrameMeta m = defaultScene();
        m.f32("com.qti.stats_control.aec_short_gain", {r.gain});
        ASSERT_EQ(frame(m), 0);
        EXPECT_EQ(d().tempResult.fwkShortIso, r.shortIso) << r.gain;
    }
}

// A configured array may be shorter or longer than the list it fills. Surplus values are ignored,
// and entries without a value keep what they held. The keys are read again with every frame, so
// each group below sets its keys first and then runs one.
TEST_F(MtkDecision, PerSensorTuningShortAndLongArrays) {
    DIZJsonParser::setJsonInts("HDR_TRIGGER_REGION", {1, 2, 3, 4, 5, 6, 7, 8}, "IMX766");
    DIZJsonParser::setJsonInts("COUPLEHDR_TRIGGER_REGION", {11, 12}, "IMX766");
    DIZJsonParser::setJsonInts("FRONT_AUTO_HDR_OUTDOOR_LUX_HIGH_EV", {5}, "IMX766");
    DIZJsonParser::setJsonInts("FACE_QUADCFA_ISO_TRRIGGER", {222}, "IMX766");
    DIZJsonParser::setJsonInts("NORMAL_AINR_AIS_ISO", {9000}, "IMX766");
    ASSERT_EQ(frame(defaultScene()), 0);
    EXPECT_EQ(std::vector<int>(gDizMtk.sMtkHdrTriggerRegion, gDizMtk.sMtkHdrTriggerRegion + 6),
              std::vector<int>({1, 2, 3, 4, 5, 6}));
    // Two configured values replace the first two entries only. Entries 2 and 3 still read 1200
    // and 1400, and the last entry, checked next, still holds its 10.
    EXPECT_EQ(std::vector<int>(gDizMtk.sCoupleHdrOeTrigger, gDizMtk.sCoupleHdrOeTrigger + 4),
              std::vector<int>({11, 12, 1200, 1400}));
    EXPECT_EQ(gDizMtk.sCoupleHdrOeTrigger[14], 10);
    EXPECT_EQ(std::vector<int>(gDizPd.tuning.sFrontAutoHdrOutDoorLuxHighEv, gDizPd.tuning.sFrontAutoHdrOutDoorLuxHighEv + 3),
              std::vector<int>({5, -12, -24}));
    EXPECT_EQ(gDizPd.tuning.sTriggerQuadcfaIso, 222);
    EXPECT_EQ(gDizMtk.sRearNormalAinrAisIso, 9000);
    // A longer couple-HDR region is cut to its 15 entries; a three-entry list takes all three.
    std::vector<int> region;
    // Sixteen values, 100 to 115, for a list of 15: the last one kept is 114, and 115 must not be
    // written behind the end of the list.
    for (int i = 0; i < 16; ++i) region.push_back(100 + i);
    DIZJsonParser::setJsonInts("COUPLEHDR_TRIGGER_REGION", region, "IMX766");
    DIZJsonParser::setJsonInts("FRONT_OPEN_HDR_OUTDOOR_LUX_LOW_EV", {1, 2, 3}, "IMX766");
    ASSERT_EQ(frame(defaultScene()), 0);
    EXPECT_EQ(std::vector<int>(gDizMtk.sCoupleHdrOeTrigger, gDizMtk.sCoupleHdrOeTrigger + 15),
              std::vector<int>(region.begin(), region.begin() + 15));
    EXPECT_EQ(std::vector<int>(gDizPd.tuning.sFrontOpenHdrOutDoorLuxLowEv, gDizPd.tuning.sFrontOpenHdrOutDoorLuxLowEv + 3),
              std::vector<int>({1, 2, 3}));

    // Five-frame front HDR: the five-entry list from a three-value key keeps its last two.
    DIZJsonParser::setJsonInts("FRONT_FIVE_HDR_ENABLE", {1}, "IMX766");
    DIZJsonParser::setJsonInts("FRONT_FIVE_OPEN_HDR_OUTDOOR_LUX_LOW_EV", {1, 2, 3}, "IMX766");
    ASSERT_EQ(frame(defaultScene()), 0);
    EXPECT_EQ(std::vector<int>(gDizMtk.sFrontOpenHdrFiveOutDoorLuxLowEv, gDizMtk.sFrontOpenHdrFiveOutDoorLuxLowEv + 5),
              std::vector<int>({1, 2, 3, -27, -36}));
    // The three-entry lists take their five-frame keys, each into its own list.
    const struct {
        const char* key;
        // The values are all different, so a key stored in the wrong list cannot pass unnoticed.
        // The pointers refer to the live tuning lists and are compared only after the frame has
        // filled them.
        const int* list;
        std::vector<int> values;
    } five[] = {{"FRONT_FIVE_AUTO_HDR_OUTDOOR_LUX_HIGH_EV", gDizPd.tuning.sFrontAutoHdrOutDoorLuxHighEv, {-1, -2, -3}},
                {"FRONT_FIVE_AUTO_HDR_OUTDOOR_LUX_OTHER_EV", gDizPd.tuning.sFrontAutoHdrOutDoorLuxOtherEv, {-4, -5, -6}},
                {"FRONT_FIVE_OPEN_HDR_OUTDOOR_LUX_HIGH_EV", gDizPd.tuning.sFrontOpenHdrOutDoorLuxHighEv, {-7, -8, -9}},
                {"FRONT_FIVE_OPEN_HDR_OUTDOOR_LUX_OTHER_EV", gDizPd.tuning.sFrontOpenHdrOutDoorLuxOtherEv, {-10, -11, -12}}};
    for (const auto& f : five) DIZJsonParser::setJsonInts(f.key, f.values, "IMX766");
    ASSERT_EQ(frame(defaultScene()), 0);
    for (const auto& f : five) EXPECT_EQ(std::vector<int>(f.list, f.list + 3), f.values) << f.key;

    // Without the sensor-name tag nothing is read.
    DIZJsonParser::setJsonInts("NORMAL_AINR_AIS_ISO", {7000}, "IMX766");
    // The empty frame names no sensor, so the new value of 7000 has no sensor to be looked up for,
    // and 9000 from the earlier frames must remain.
    FrameMeta bare;
    log->take();
    ASSERT_EQ(frame(bare), 0);
    EXPECT_EQ(gDizMtk.sRearNormalAinrAisIso, 9000);
    EXPECT_EQ(linesWith("sensorName is null metadataPtr:"), 2);  // the base tuning step and this one
}

// The platform's hook takes a sensor name other than the record's and reads that sensor's keys.
TEST_F(MtkDecision, SensorHookTakesANewSensorName) {
    DIZJsonParser::setJsonInts("FACE_QUADCFA_ISO_TRRIGGER", {222}, "IMX766");
    DIZJsonParser::setJsonInts("FACE_QUADCFA_ISO_TRRIGGER", {333}, "S5KJN1");
    // The first frame stores the default sensor's name and its value of 222. The hook called below
    // then has to replace both, which it could not do if it kept using the recorded name.
    ASSERT_EQ(frame(defaultScene()), 0);
    EXPECT_STREQ(d().parserMetadata.sensorName, "IMX766");
    EXPECT_EQ(gDizPd.tuning.sTriggerQuadcfaIso, 222);
    FrameMeta other;
    other.text("com.tavro.SensorName", "S5KJN1");
    camera_metadata* m = other.build();
    mtk().dizSeneorJsondataParseExt(m);
    // The metadata built above belongs to the test. It is released before the name is checked, so
    // the record must hold its own copy of the text and not a pointer into the metadata.
    free_camera_metadata(m);
    EXPECT_STREQ(d().parserMetadata.sensorName, "S5KJN1");
    EXPECT_EQ(gDizPd.tuning.sTriggerQuadcfaIso, 333);
}

// The process-wide values as the library holds them when loaded, before any decision is made.
const DizMtkStatics kMtkStaticsAtLoad = gDizMtk;

// At load, and after a decision made and a frame run without any of the platform's keys: every
// process-wide value holds its built-in value.
TEST_F(MtkDecision, StaticsStartAtTheirBuiltInValues) {
    ASSERT_EQ(frame(defaultScene()), 0);
    // A reference, not a copy: it shows the live values after the frame, next to the snapshot from
    // load time. The trace text below tells which of the two a failure belongs to.
    const DizMtkStatics& afterFrame = gDizMtk;
    for (const DizMtkStatics* state : {&kMtkStaticsAtLoad, &afterFrame}) {
        SCOPED_TRACE(state == &afterFrame ? "after a frame" : "at load");
        const DizMtkStatics& s = *state;
        // Switches are listed as integers next to the numbers, with false as 0, so that one loop
        // can compare them all and name the one that differs.
        const struct {
            const char* what;
            int value, want;
        } ints[] = {
            {"sTurboRawPrecollectNum", s.sTurboRawPrecollectNum, 0},
            {"sTurboRawProcessTimesLimit", s.sTurboRawProcessTimesLimit, 2147483647},
            {"sBokehHdrScopeThreshold", s.sBokehHdrScopeThreshold, 40},
            {"sQuickSnapAinrThreshold", s.sQuickSnapAinrThreshold, 2},
            {"sEnableFiveHDR", s.sEnableFiveHDR, 0},
            {"sAishutterSceneIsoAinrTrrigger", s.sAishutterSceneIsoAinrTrrigger, 2400},
            {"sRearNormalAinrAisIso", s.sRearNormalAinrAisIso, 12000},
            {"g_TriggerQuadcfaDrc", s.g_TriggerQuadcfaDrc, 150},
            {"g_RearBokehIsoAinrTrrigger", s.g_RearBokehIsoAinrTrrigger, 6400},
            {"gCapMixedFormatRequestSupport", s.gCapMixedFormatRequestSupport, 0},
            {"g_IsSupportBokehMFLL", s.g_IsSupportBokehMFLL, 0},
            {"g_IsSupportBokehAINR", s.g_IsSupportBokehAINR, 0},
            {"gIsCustomAeAlgoEnable", s.gIsCustomAeAlgoEnable, 0},
            {"sArcsoftSuperNightSupport", s.sArcsoftSuperNightSupport, 0},
            {"sIsCustomAeAlgoEnable", s.sIsCustomAeAlgoEnable, 0},
            {"sUseOeTriggerHdr", s.sUseOeTriggerHdr, 0},
        };
        for (const auto& r : ints) EXPECT_EQ(r.value, r.want) << r.what;
        EXPECT_EQ(std::vector<int>(s.sMtkHdrTriggerRegion, s.sMtkHdrTriggerRegion + 6),
                  std::vector<int>({8, 35, 10, 45, -1000, -1000}));
        EXPECT_EQ(std::vector<int>(s.sCoupleHdrOeTrigger, s.sCoupleHdrOeTrigger + 15),
                  std::vector<int>({1000, 1000, 1200, 1400, 1200, 2000, 2000, 2500, 2500, 2000, 5000, 100, 400, 800, 10}));
        for (const int* five : {s.sFrontAutoHdrFiveOutDoorLuxLowEv, s.sFrontOpenHdrFiveOutDoorLuxLowEv})
            EXPECT_EQ(std::vector<int>(five, five + 5), std::vector<int>({0, -3, -18, -27, -36}));
    }
}

TEST_F(MtkDecision, InitReadsTheGlobalSettings) {
    DIZJsonParser::setJsonInts("com.tavro.bokeh.hdr.scope.threshold", {55});
    DIZJsonParser::setJsonInts("com.tavro.feature.turboraw.precollect.num", {3});
    DIZJsonParser::setJsonInts("com.tavro.turborawProcess.timesLimit", {4});
    DIZJsonParser::setJsonInts("com.tavro.mixedformat.featuresupport", {1});
    // Making the decision is what reads these keys, so they are set beforehand. The algorithm list
    // has bokeh and MFLL (23) but not AINR (29), and the two bokeh support flags must come out
    // true and false to match.
    makeMtk(2, {2, 23});
    EXPECT_EQ(gDizMtk.sBokehHdrScopeThreshold, 55);
    EXPECT_EQ(gDizMtk.sTurboRawPrecollectNum, 3);
    EXPECT_EQ(gDizMtk.sTurboRawProcessTimesLimit, 4);
    EXPECT_TRUE(gDizMtk.gCapMixedFormatRequestSupport);
    EXPECT_TRUE(gDizMtk.g_IsSupportBokehMFLL);
    EXPECT_FALSE(gDizMtk.g_IsSupportBokehAINR);
    EXPECT_FALSE(gDizMtk.sArcsoftSuperNightSupport);
    EXPECT_FALSE(gDizMtk.gIsCustomAeAlgoEnable);
    // The two support keys, each on its own flag.
    for (const bool arcsoft : {true, false}) {
        DIZJsonParser::setJsonInts("com.tavro.feature.supernight.arcsoft.support", {arcsoft ? 1 : 0});
        DIZJsonParser::setJsonInts("com.tavro.custom.ae.support", {arcsoft ? 0 : 2});
        DIZJsonParser::setJsonInts("com.tavro.mixedformat.featuresupport", {arcsoft ? 0 : 3});
        makeMtk(2, {2, 23});
        EXPECT_EQ(gDizMtk.sArcsoftSuperNightSupport, arcsoft);
        EXPECT_EQ(gDizMtk.gIsCustomAeAlgoEnable, !arcsoft);
        EXPECT_EQ(gDizMtk.gCapMixedFormatRequestSupport, !arcsoft);
    }
    // Keys configured without elements have no first value: as if absent.
    for (const char* key : {"com.tavro.bokeh.hdr.scope.threshold", "com.tavro.feature.turboraw.precollect.num",
                            "com.tavro.turborawProcess.timesLimit", "com.tavro.mixedformat.featuresupport",
                            "com.tavro.feature.supernight.arcsoft.support", "com.tavro.custom.ae.support"})
        DIZJsonParser::setJsonNoElements(key, "", 77);
    makeMtk(2, {2, 23});
    EXPECT_EQ(gDizMtk.sBokehHdrScopeThreshold, 40);
    EXPECT_EQ(gDizMtk.sTurboRawPrecollectNum, 0);
    // The turbo raw limit has no fallback at this point and keeps the 4 read earlier. The scope
    // threshold and the precollect number, in contrast, return from 55 and 3 to their defaults of
    // 40 and 0.
    EXPECT_EQ(gDizMtk.sTurboRawProcessTimesLimit, 4);  // unchanged
    EXPECT_FALSE(gDizMtk.gCapMixedFormatRequestSupport);
    EXPECT_FALSE(gDizMtk.sArcsoftSuperNightSupport);
    EXPECT_FALSE(gDizMtk.gIsCustomAeAlgoEnable);
}

TEST_F(MtkDecision, FrameworkValueOverridesNeedTheSwitch) {
    FrameMeta g = defaultScene();
    g.f32("com.qti.stats_control.aec_short_gain", {1.2375f});
    ASSERT_EQ(frame(g), 0);
    EXPECT_EQ(d().tempResult.fwkShortIso, 124);  // 123.75 rounded
    dizandroid::setProperty("tavro.camera.debug.fwkparams", "1");
    dizandroid::setProperty("tavro.camera.debug.fwkparams.drc", "77");
    dizandroid::setProperty("tavro.camera.debug.fwkparams.shortiso", "0");  // 0 replaces nothing
    dizandroid::setProperty("tavro.camera.debug.fwkparams.luxidx", "333");
    dizandroid::setProperty("tavro.camera.debug.fwkparams.drciso", "4321");
    FrameMeta m = defaultScene();
    m.f32("com.qti.stats_control.aec_short_gain", {2.0f});
    ASSERT_EQ(frame(m), 0);
    // The properties are all set, including the debug one, but g_PropEnableFlag is still off. The
    // frame has to keep its own values, and the DRC ISO has to equal the frame's current ISO.
    EXPECT_NE(d().tempResult.fwkDrc, 77);
    EXPECT_EQ(d().tempResult.fwkDrcIso, d().parserMetadata.currentIso);
    EXPECT_NE(d().parserMetadata.currentIso, 4321);
    g_PropEnableFlag = true;
    ASSERT_EQ(frame(m), 0);
    EXPECT_EQ(d().tempResult.fwkDrc, 77);
    EXPECT_EQ(d().tempResult.fwkDrcIso, 4321);
    EXPECT_EQ(d().tempResult.fwkLuxIdx, 333);
    // The short ISO property is 0, which counts as no override, so the value from the frame's gain
    // remains: 2.0 * 100 = 200.
    EXPECT_EQ(d().tempResult.fwkShortIso, 200);
    EXPECT_EQ(gDizPd.parse.sFwkLuxIdx, 333) << "copied after the hook";
}

// The HDR detection after the platform's tags: from the HDR scene without the custom AE and the
// over-exposure trigger, else kept on when either detection is positive.
TEST_F(MtkDecision, HdrDetectedByHdrSceneOrEitherDetection) {
    struct Row {
        bool customAe, useOe;
        int hdrScene, before, couple;
        int want;
    } const rows[] = {
        {false, false, 0, 0, 0, 1}, {false, false, 2, 1, 1, 0}, {true, false, 0, 0, 0, 0},
        {true, false, 2, 0, 1, 1},  {true, false, 2, 1, 0, 1},
    };
    for (const Row& r : rows) {
        gDizMtk.sIsCustomAeAlgoEnable = r.customAe;
        gDizMtk.sUseOeTriggerHdr = r.useOe;
        d().parserMetadata.hdrScene = r.hdrScene;
        d().parserMetadata.isHdrDetected = r.before;
        d().parserMetadata.isCoupleHDRDetected = r.couple;
        // The hook gets no metadata, so the fields written above are the only input and the result
        // comes purely from the rule.
        mtk().dizPreviewMetadataParseExt(nullptr);
        EXPECT_EQ(d().parserMetadata.isHdrDetected, r.want)
            << r.customAe << r.useOe << " scene " << r.hdrScene << " before " << r.before << " couple " << r.couple;
    }
}

// Night captures ask for the night request format; the AI-shutter and flash results follow the digest.
TEST_F(MtkDecision, ResultFormatAndSwitchesAfterTheFrame) {
    const struct {
        // Only the first algorithm name counts. Night behind HDR leaves the format at the 7 set
        // beforehand, while night or portrait night in front changes it to 36.
        std::vector<std::string> names;
        int format;
    } rows[] = {{{"diz_algo_supernight", "diz_algo_hdr"}, 36},
                {{"diz_algo_portrait_supernight"}, 36},
                {{"diz_algo_hdr", "diz_algo_supernight"}, 7},
                {{}, 7}};
    for (const auto& r : rows) {
        decisionResult_info_t res;
        res.mDizAlgoFlag = r.names;
        res.mRequestFormat = 7;
        // These two are set on the decision and not on the result, so finding 1 and 2 in the
        // result afterwards shows that the hook copies them over.
        d().tempResult.decisionAiShutterEnable = 1;
        d().tempResult.flashNeed = 2;
        mtk().handlerPreviewMetaArrivedExt(res, nullptr, input);
        EXPECT_EQ(res.mRequestFormat, r.format) << (r.names.empty() ? "none" : r.names[0]);
        EXPECT_EQ(res.mAiShutterEnable, 1);
        EXPECT_EQ(res.mIsNeedFlash, 2);
    }
}

// The MFNR frame count: three frames with the flash on a rear camera (auto flash once it fired),
// else four for the HDR-like scenes and six.
TEST_F(MtkDecision, MfnrFrameCountByFlashAndScene) {
    struct Row {
        const char* what;
        int flashMode, trigger, camera, scene;
        int frames, flashNeed, thumbnail;
    };
    // The order of the auto-flash rows matters because the fired state is remembered between
    // calls. Trigger 4 switches it on, trigger 0 keeps it on and trigger 2 switches it off, so the
    // row expecting three frames at trigger 0 depends on the one before it.
    const std::vector<Row> rows = {
        {"flash on, rear", 3, 0, 0, 0, 3, 1, 2},
        {"flash on, front", 3, 0, 1, 0, 6, 2, 0},
        {"auto flash not fired", 2, 0, 0, 0, 6, 2, 0},
        {"auto flash fires", 2, 4, 0, 0, 3, 1, 2},
        {"auto flash still fired", 2, 0, 0, 0, 3, 1, 2},
        {"auto flash off again, scene 22", 2, 2, 0, 22, 4, 2, 0},
        {"scene 23", 0, 0, 0, 23, 4, 2, 0},
        {"scene 27", 0, 0, 0, 27, 4, 2, 0},
        {"scene 21", 0, 0, 0, 21, 6, 2, 0},
    };
    for (const Row& r : rows) {
        d().parserMetadata.flashMode = r.flashMode;
        d().parserMetadata.autoFlashTrigger = r.trigger;
        d().inputParam.cameraId = r.camera;
        d().tempResult.decisionSceneMode = r.scene;
        // Both outputs are cleared first, so the values checked below were written by this call.
        // Three frames go with flash need 1 and thumbnail index 2, the other counts with 2 and 0.
        d().tempResult.flashNeed = 0;
        d().finalResult.thumbnailIndex = 0;
        EXPECT_EQ(mtk().getMfnrNumInput(), r.frames) << r.what;
        EXPECT_EQ(d().tempResult.flashNeed, r.flashNeed) << r.what;
        EXPECT_EQ(d().finalResult.thumbnailIndex, r.thumbnail) << r.what;
    }
}

// Adds a boost client that records its calls. The hooks find it through its address, which is
// passed as text in the parameters, and the tests then compare the recorded action, duration and
// handle with what the hook returned.
class MtkHooks : public MtkTest {
protected:
    void SetUp() override {
        MtkTest::SetUp();
        makeMtk(0);
        android::DIZTunelo::clearCalls();
        // The pointer is written as a signed decimal number, the form in which it travels in
        // "vrms_ptr". A 64-bit value needs at most 20 characters and the terminator, so the
        // 32-byte buffer is large enough.
        std::snprintf(address, sizeof address, "%lld", static_cast<long long>(reinterpret_cast<intptr_t>(&client)));
    }
    void TearDown() override {
        android::DIZTunelo::clearCalls();
        MtkTest::TearDown();
    }
    // Builds a capture request with the given algorithms and capture mode, plus the parameters the
    // hooks look up. The tests pass each finished request to afterProcess and delete no parameter
    // holder themselves.
    std::unique_ptr<android::AlgoProcessData> capture(const std::vector<int>& algos, int capMode = 0) {
        auto r = std::make_unique<android::AlgoProcessData>();
        for (int a : algos) r->enabledAlgoList.push_back(static_cast<AlgoType>(a));
        auto* h = new android::DIZParamsHolder();
        // The holder is entered in the memory trace by hand, at the point where it is allocated,
        // because it is created here with a plain new.
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(h, sizeof(*h), __FILE__, __LINE__));
        h->setValue("decision_ptr", "1");
        h->setValue("vrms_ptr", address);
        r->pParamsHolder = h;
        r->capMode = static_cast<android::DIZCapMode>(capMode);
        return r;
    }
    // The client is a member so that it lives as long as the test. The hooks turn the text address
    // back into a pointer, which a client local to a helper would leave dangling.
    android::DIZTunelo client{"request"};
    char address[32] = {};
};

TEST_F(MtkHooks, BoostsAroundCapturesAndProcessing) {
    struct Row {
        const char* what;
        int scene;
        int bokehInFlight;
        int action;  // -1: none, the base hook ran
        int ms;
    };
    const std::vector<Row> rows = {
        {"bokeh scene 12", 12, 0, 2, 800},
        {"bokeh scene 13", 13, 1, 2, 800},
        {"scene 4", 4, 0, 2, 600},
        {"two bokeh captures in flight", 12, 2, -1, 0},
        {"other scene", 0, 0, -1, 0},
        {"no scene given", -1, 0, -1, 0},
    };
    for (const Row& r : rows) {
        android::DIZTunelo::clearCalls();
        // The bokeh count limits the boost: scenes 12 and 13 get theirs with 0 or 1 capture in
        // flight and lose it at 2. The counter is static, so it is set for every row and put back
        // to 0 after the loop.
        DizPreviewDecision::mAlgoFlagCnt[DIZ_ALGO_BOKEH].store(r.bokehInFlight);
        android::DIZParamsHolder params;
        // A negative scene leaves the key out altogether, which tests a missing scene and not one
        // with the value -1.
        if (r.scene >= 0) params.setValue("capture_scene", std::to_string(r.scene));
        params.setValue("vrms_ptr", address);
        const int handle = decision->beforeCapture(&params);
        const auto calls = android::DIZTunelo::calls();
        if (r.action < 0) {
            EXPECT_TRUE(calls.empty()) << r.what;
            // Without a boost no handle exists, and -1 says so. In the other rows the returned
            // handle must be the one the client gave out.
            EXPECT_EQ(handle, -1) << r.what;
            continue;
        }
        ASSERT_EQ(calls.size(), 1u) << r.what;
        EXPECT_EQ(calls[0].op, "apply");
        EXPECT_EQ(calls[0].client, &client);
        EXPECT_EQ(calls[0].action, r.action) << r.what;
        EXPECT_EQ(calls[0].durationMs, r.ms) << r.what;
        EXPECT_EQ(handle, calls[0].handle) << r.what;
    }
    DizPreviewDecision::mAlgoFlagCnt[DIZ_ALGO_BOKEH].store(0);

    // Processing a bokeh capture: action 2 for 8 s, its handle in "capture_request".
    android::DIZTunelo::clearCalls();
    auto req = capture({DIZ_ALGO_BOKEH});
    const int64_t h = decision->beforeProcess(req.get());
    auto calls = android::DIZTunelo::calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].action, 2);
    EXPECT_EQ(calls[0].durationMs, 8000);
    EXPECT_EQ(calls[0].handle, h);
    // The handle is returned and also stored as text in the request's own parameters, so it stays
    // with the request after this call.
    EXPECT_EQ(req->pParamsHolder->getValue("capture_request"), std::to_string(h));
    // Any other capture: the base hint, action 0 for 8 s.
    android::DIZTunelo::clearCalls();
    auto plain = capture({4});
    const int64_t hp = decision->beforeProcess(plain.get());
    calls = android::DIZTunelo::calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].action, 0);
    EXPECT_EQ(calls[0].durationMs, 8000);
    EXPECT_EQ(calls[0].handle, hp);
    EXPECT_EQ(plain->pParamsHolder->getValue("capture_request"), std::to_string(hp));

    // The property names the action instead, before capture and before processing.
    dizandroid::setProperty("persist.camera.diz.vrms.action.beforeCapture", "camera_boost");
    dizandroid::setProperty("persist.camera.diz.vrms.action.beforeProcess", "camera_heavy");
    android::DIZTunelo::clearCalls();
    android::DIZParamsHolder params;
    // Scene 0 gets no boost by itself, as the table above shows. The call recorded for this
    // capture can therefore come only from the property.
    params.setValue("capture_scene", "0");
    params.setValue("vrms_ptr", address);
    decision->beforeCapture(&params);
    auto req2 = capture({4});
    const int64_t h2 = decision->beforeProcess(req2.get());
    calls = android::DIZTunelo::calls();
    ASSERT_EQ(calls.size(), 2u);
    // A boost requested by name is recorded with action number -1 and the name beside it. The
    // durations are 1000 ms before capture and 8000 ms before processing.
    EXPECT_EQ(calls[0].action, -1);
    EXPECT_EQ(calls[0].actionName, "camera_boost");
    EXPECT_EQ(calls[0].durationMs, 1000);
    EXPECT_EQ(calls[1].actionName, "camera_heavy");
    EXPECT_EQ(calls[1].durationMs, 8000);
    EXPECT_EQ(req2->pParamsHolder->getValue("capture_request"), std::to_string(h2));
    // The requests are finished last because the checks above still read their parameters, which
    // should not be touched after this step.
    decision->afterProcess(req.get());
    decision->afterProcess(req2.get());
    decision->afterProcess(plain.get());
}

// A night capture counts as turbo raw only in its own capture mode: the normal night algorithm in
// mode 0 and the portrait one in mode 1. Swapping the modes adds nothing, and neither does another
// algorithm.
TEST_F(MtkHooks, TurboRawCapturesCounted) {
    struct Row {
        std::vector<int> algos;
        int capMode;
        int added;
    };
    const std::vector<Row> rows = {{{DIZ_ALGO_SUPERNIGHT}, 0, 1},
                                   {{DIZ_ALGO_SUPERNIGHT}, 1, 0},
                                   {{DIZ_ALGO_PORTRAIT_SUPERNIGHT}, 1, 1},
                                   {{DIZ_ALGO_PORTRAIT_SUPERNIGHT}, 0, 0},
                                   {{4}, 0, 0}};
    for (const Row& r : rows) {
        // The counter is static and may already hold captures from earlier rows or tests, so the
        // row compares the difference and not the total.
        const int before = M::turboRawTimes.load();
        auto req = capture(r.algos, r.capMode);
        EXPECT_EQ(decision->afterCapture(req.get()), 0);
        EXPECT_EQ(M::turboRawTimes.load() - before, r.added) << r.algos[0] << "/" << r.capMode;
        decision->afterProcess(req.get());
    }
    // The two hooks treat a null request differently: starting a capture reports success with 0,
    // while updating the algorithm references reports failure with -1.
    EXPECT_EQ(decision->onStartCapture(nullptr), 0);
    EXPECT_EQ(decision->updateAlgoRefs(nullptr), -1);
}

}  // namespace
