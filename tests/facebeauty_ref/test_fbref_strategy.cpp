// The reference path's adjustment as a frame runs it: the sets read once from the built-in set,
// the ISO rows, the application's levels and their refusals, the all-zero rule, face beauty off,
// no face, the rear portrait exception, simulated attributes and the logged levels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "DIZMemTrace.h"
#include "LogCapture.h"
#include "dizcommon/DIZFaceRecords.h"
#include "facebeauty/ref/ParamAdjust/ParamStrategyRef.h"

namespace {

using RefConfigRecord = fbref::FaceBeautyConfigParam_t;

const configParam_t kStrategyLog{"RIZO_DO_VID", 2, 0};

struct StrategyRig {
    RefConfigRecord cfg;
    FaceBeautyParamRef holder{&kStrategyLog};
    std::unique_ptr<ParamAdjustFactoryRef> factory;
    fbref::FbCommand cmd;
    FaceInfoAnalyseRef faces[4];
    std::vector<int32_t> custom = {40, 20, 20, 10, 30, 30, 50, 30};
    fbref::AppFaceBeautyParam_t app;
    std::unique_ptr<FfdFace> rec = std::make_unique<FfdFace>();

    explicit StrategyRig(int logLevel = 2) {
        std::memset(&cfg, 0, sizeof cfg);
        cfg.logTag = "RIZO_DO_VID";
        cfg.logLevel = logLevel;
        cfg.paramAdjustMode = 8;
        cfg.isFrontCamera = 1;
        cfg.iso = 800;
        factory = std::make_unique<ParamAdjustFactoryRef>(&cfg);
        std::memset(&cmd, 0, sizeof cmd);
        holder.fbCommand = &cmd;
        holder.faceBeautyEnable = 1;
        fileParseInfo_t info;
        std::memset(&info, 0, sizeof info);
        std::snprintf(info.fb_param_xml_path, sizeof info.fb_param_xml_path, "/odm/etc/camera/");
        std::snprintf(info.sensor_name, sizeof info.sensor_name, "nosuchsensor");
        EXPECT_EQ(factory->getClassicAndOriginalModeParamFromFile(&holder, &info), 0);
        std::memset(&app, 0, sizeof app);
        app.customParams = custom.data();
        app.customParamNum = int(custom.size());
        app.skinWhiten = -1;
        std::memset(rec.get(), 0, sizeof(FfdFace));
        for (int i = 0; i < kFfdPointSlots; ++i) rec->points[i] = {100 + (i * 7) % 900, 100 + (i * 13) % 800, 0, {}};
    }
    void analyse(int n) {
        int attrs[kFaceAttrSlots];
        for (int& a : attrs) a = -1;
        attrs[kAttrGender] = 20;
        for (int i = 0; i < 4; ++i) {
            faces[i] = FaceInfoAnalyseRef();
            faces[i].process(rec.get(), attrs, 1440, 1080, kRegion0, kStreamPreview, 137);
            faces[i].setIso(cfg.iso);
        }
        faces[0].setFaceNum(n);
    }
    void run(int n) {
        analyse(n);
        factory->updateOriginParam(&holder, &app, faces, &cfg);
        factory->adjustParameters(&holder, faces, &cfg);
    }
    // Runs with n faces; the first group of every strategy line that matches line, in order.
    std::vector<std::string> runLogging(int n, const std::regex& line) {
        LogCapture log;
        run(n);
        std::vector<std::string> seen;
        for (const LogLine& l : log.withTag("RIZO_DO_VID")) {
            std::smatch m;
            if (std::regex_search(l.text, m, line)) seen.push_back(m[1]);
        }
        return seen;
    }
    const fbref::FaceBeautyParam_t& result(int i) const { return holder.faceParams[i]; }
};

TEST(FbRefStrategy, IsoRowsOfTheBuiltInSet) {
    struct Row {
        int iso, bpSoften, rowIso;
    };
    // 8000, 6000, 4000, 3200, ... with soften 25, 30, 35, ...: the first row below the frame's ISO
    // (an ISO on a row's own value takes the next one), the last row when none is below.
    for (const Row& r : {Row{5000, 35, 4000}, {8000, 30, 6000}, {3201, 35, 3200}, {3200, 35, 2400}, {100, 25, 0},
                         {0, 25, 0}, {9000, 25, 8000}}) {
        StrategyRig rig;
        rig.cfg.iso = r.iso;
        rig.analyse(1);
        rig.factory->updateOriginParam(&rig.holder, &rig.app, rig.faces, &rig.cfg);
        EXPECT_EQ(rig.holder.faceParamSubsets[0].bp_params.skinSoften, r.bpSoften) << r.iso;
        EXPECT_EQ(rig.holder.faceParamSubsets[0].bp_params.iso, r.rowIso) << r.iso;
        EXPECT_FLOAT_EQ(rig.holder.faceParamSubsets[0].isoAdjustRatio.iso, static_cast<float>(r.rowIso)) << r.iso;
    }
}

// With no parameter file the built-in set stands in both sets, the fields no reading writes included.
TEST(FbRefStrategy, BuiltInSetStandsWithoutFiles) {
    StrategyRig rig;
    for (const fbref::FaceBeautyParamSet_t* set : {rig.holder.paramSet, rig.holder.originalParamSet}) {
        EXPECT_EQ(set->versionId, 12);
        const FbOtherParam& o = set->otherFbParam;
        const float other[5] = {o.outdoorIsoThreshold, o.outdoorFemaleWihtenThreshold, o.outdoorMaleWhitenThreshold,
                                o.genderFaceLumaRatioThreshold, o.genderIsoThreshold};
        const float wantOther[5] = {300, 0.8f, 0.75f, 0.6f, 2400};
        for (int k = 0; k < 5; ++k) EXPECT_FLOAT_EQ(other[k], wantOther[k]) << k;
        // Base levels 0 to 31: deblemish, protectTilak, depouch, ... stretchFace.
        const float base[32] = {70, 1, 50, 40, 30, 50, 40, 30, 30, 0, 30, 30, 30, 30, 0, 0,
                                30, 30, 0, 30, 0, 0, 0, 0, 0, 0, 30, 1, 30, 30, 30, 30};
        for (int k = 0; k < 32; ++k) EXPECT_FLOAT_EQ(set->originFbParam[k], base[k]) << "level " << k;
        int32_t tail[3];
        std::memcpy(tail, &set->originFbParam[32], sizeof tail);
        EXPECT_EQ(tail[0], 30);
        EXPECT_EQ(tail[1], 1);
        EXPECT_EQ(tail[2], 20);
        // Every human type: soften {0.9, 1.2, 15, 25, 60, 70}, whiten {0, 1, 65, 75, 75, 75}.
        const float curves[2][6] = {{0.9f, 1.2f, 15, 25, 60, 70}, {0.0f, 1.0f, 65, 75, 75, 75}};
        for (int h = 0; h < 7; ++h)
            for (int c = 0; c < 2; ++c) {
                const FbAttrAdjustCurve& a = set->attrAdjustCurve[h][c];
                const float got[6] = {a.minParamRatio, a.maxParamRatio, a.paramT1, a.paramT2, a.paramT3, a.paramT4};
                for (int k = 0; k < 6; ++k) EXPECT_FLOAT_EQ(got[k], curves[c][k]) << h << " " << c << " " << k;
            }
        // Age, gender and region rows: eyeBrown and teethWhite 0, skinSoften by human type, all within 0 to 1.25.
        const float soften[7] = {0.5f, 0.4f, 1.0f, 0.5f, 0.5f, 0.5f, 0.0f};
        for (int h = 0; h < 7; ++h) {
            const float* row = set->ageGenderRegionAdjustRatio[h];
            EXPECT_EQ(row[fbref::kEyeBrown], 0.0f) << h;
            EXPECT_EQ(row[fbref::kTeethWhite], 0.0f) << h;
            EXPECT_FLOAT_EQ(row[fbref::kSkinSoften], soften[h]) << h;
            for (int k = 0; k < 32; ++k) EXPECT_TRUE(row[k] >= 0.0f && row[k] <= 1.25f) << h << " " << k;
        }
        // Scale and race rows: 1.0 but eyeBrown.
        for (int k = 0; k < 32; ++k) {
            const float want = k == fbref::kEyeBrown ? 0.0f : 1.0f;
            EXPECT_EQ(set->inputFbParamScale[k], want) << k;
            for (const auto& row : set->raceAdjustRatio) EXPECT_EQ(row[k], want) << k;
        }
        EXPECT_FLOAT_EQ(set->inputMappingCurve[1][fbref::kEyeBrown], 20);
        EXPECT_FLOAT_EQ(set->inputMappingCurve[3][fbref::kLipsPink], 80);
        // Mapping key points (x1, y1, x2, y2) by base-level field; (30, 30, 100, 100) for the rest.
        struct Curve {
            int field;
            float p[4];
        };
        const Curve mapping[] = {{0, {50, 50, 100, 100}},  {2, {70, 70, 100, 100}},  {9, {60, 60, 100, 100}},
                                {16, {30, 40, 100, 80}},  {17, {30, 40, 100, 100}}, {18, {30, 20, 100, 60}},
                                {19, {30, 40, 100, 80}}};
        for (int k = 0; k < 32; ++k) {
            const float plain[4] = {30, 30, 100, 100};
            const float* want = plain;
            for (const Curve& c : mapping)
                if (c.field == k) want = c.p;
            for (int j = 0; j < 4; ++j) EXPECT_EQ(set->inputMappingCurve[j][k], want[j]) << "field " << k << " point " << j;
        }
        // Region rows: 1.0 but eyeBrown, protectTilak in rows 0 and 2, unifyColor in row 2.
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 32; ++k) {
                const bool off = k == fbref::kEyeBrown || (k == fbref::kProtectTilak && r != 1) ||
                                 (k == fbref::kUnifyColor && r == 2);
                EXPECT_EQ(set->countryRegionRatio[r][k], off ? 0.0f : 1.0f) << "row " << r << " field " << k;
            }
        EXPECT_EQ(set->bp_params[9].skinStyle, 50);
        // Every other flag 0; features with no key points left unmapped (0).
        const int32_t flags[] = {set->platFormId,
                                 set->video_allfeature_flag,
                                 set->contourOptiFlag,
                                 set->gpuCacheFrameNum,
                                 set->aiMakeUpVersion,
                                 set->featureFlag.enable,
                                 set->featureFlag.value,
                                 set->softenType_flag.enable,
                                 set->softenType_flag.value,
                                 set->whitenType_flag.enable,
                                 set->whitenType_flag.value,
                                 set->aiDeblemishRatio_flag.enable,
                                 set->aiDeblemishRatio_flag.value,
                                 set->aiDeblemishRatio_flag.netwidth,
                                 set->aiDeblemishRatio_flag.netheight,
                                 set->lightDeblemishRatio_flag.enable,
                                 set->lightDeblemishRatio_flag.value,
                                 set->morphType_flag.enable,
                                 set->morphType_flag.value,
                                 set->supportBackCameraAllfeatureFlag};
        for (size_t k = 0; k < sizeof flags / sizeof flags[0]; ++k) EXPECT_EQ(flags[k], 0) << "flag " << k;
        for (const auto& row : set->inputMappingCurve)
            for (int k = 32; k < 35; ++k) EXPECT_EQ(row[k], 0.0f) << k;
    }
}

TEST(FbRefStrategy, ApplicationLevelsAndTheirRefusals) {
    {
        StrategyRig rig;
        rig.app.customParamNum = 7;
        rig.analyse(1);
        rig.factory->updateOriginParam(&rig.holder, &rig.app, rig.faces, &rig.cfg);
        EXPECT_FLOAT_EQ(rig.holder.faceParamSubsets[0].base.skinSoften, 30.0f);  // the set's value
    }
    {
        StrategyRig rig;
        rig.custom.assign(8, 0);
        rig.app.customParams = rig.custom.data();
        rig.app.supportMakeUp = 1;
        rig.app.skinWhiten = 0;
        rig.analyse(1);
        rig.factory->updateOriginParam(&rig.holder, &rig.app, rig.faces, &rig.cfg);
        const fbref::FaceBeautyParam_t& b = rig.holder.faceParamSubsets[0].base;
        for (float v : {b.skinWhiten, b.depouch, b.pupilBright, b.eyeWhiten, b.softenSharpen, b.unifyColor, b.shadow,
                        b.makeUp, b.eyeBrown, b.lipsPink})
            EXPECT_EQ(v, 0.0f);
        EXPECT_FLOAT_EQ(b.deblemish, 70.0f);
        EXPECT_FLOAT_EQ(b.protectTilak, 1.0f);
        EXPECT_FLOAT_EQ(b.pupilContrast, 40.0f);
        EXPECT_FLOAT_EQ(b.eyeSharpening, 40.0f);
        rig.factory->adjustParameters(&rig.holder, rig.faces, &rig.cfg);
        EXPECT_EQ(rig.result(0).makeUp, 0.0f);  // a 0 level stays 0 through the strategy
        EXPECT_EQ(rig.result(0).shadow, 0.0f);
    }
}

// Where each requested level lands in the face's base levels.
TEST(FbRefStrategy, LevelSourcesLandInTheirFields) {
    StrategyRig rig;
    rig.custom = {41, 42, 43, 44, 45, 46, 47, 48, 49};  // a ninth value past the count
    rig.app.customParams = rig.custom.data();
    rig.app.customParamNum = 8;
    rig.app.makeUpValue = 61;
    rig.app.narrowFace = 62, rig.app.fullTemple = 63, rig.app.squeezeZygoma = 64, rig.app.dragHairline = 65;
    rig.app.stretchFace = 66;
    rig.app.skinWhiten = 67;
    std::vector<int32_t> portrait = {11, 12, 13, 14};
    rig.app.portraitParams = portrait.data();
    rig.app.portraitParamNum = 4;
    std::vector<int32_t> shape = {99, 1, 2, 3, 4, 5, 6, 7};
    rig.app.faceShapeParams = shape.data();
    rig.app.faceShapeParamNum = 8;
    rig.app.faceShapeSelector = -1;
    rig.app.faceShapeFaceIndex = 1;
    rig.analyse(2);
    rig.factory->updateOriginParam(&rig.holder, &rig.app, rig.faces, &rig.cfg);
    const fbref::FaceBeautyParam_t& a = rig.holder.faceParamSubsets[0].base;
    const fbref::FaceBeautyParam_t& b = rig.holder.faceParamSubsets[1].base;
    struct Row {
        const char* name;
        float got, want;
    };
    const Row rows[] = {
        // Portrait levels over the custom ones; face shape only for its face index.
        {"skinSoften", a.skinSoften, 11}, {"skinWhiten", a.skinWhiten, 12}, {"softenSharpen", a.softenSharpen, 13},
        {"shadow", a.shadow, 14},         {"slimFace", a.slimFace, 42},     {"smallFace", a.smallFace, 43},
        {"dragChin", a.dragChin, 44},     {"enlargeEyes", a.enlargeEyes, 45}, {"narrowNose", a.narrowNose, 46},
        {"makeUp", a.makeUp, 47},         {"eyeBrown", a.eyeBrown, 47},     {"lipsPink", a.lipsPink, 47},
        {"aiMakeUp", a.aiMakeUp, 61},     {"narrowFace", a.narrowFace, 62}, {"fullTemple", a.fullTemple, 63},
        {"squeezeZygoma", a.squeezeZygoma, 64}, {"dragHairline", a.dragHairline, 65},
        {"stretchFace", a.stretchFace, 66}, {"higherNose", a.higherNose, 0}, {"cheekBone", a.cheekBone, 0},
        {"deblemish", a.deblemish, 70},
        {"face 1 higherNose", b.higherNose, 1}, {"face 1 narrowNose", b.narrowNose, 2},
        {"face 1 enlargeEyes", b.enlargeEyes, 3}, {"face 1 slimFace", b.slimFace, 4},
        {"face 1 smallFace", b.smallFace, 5}, {"face 1 cheekBone", b.cheekBone, 6}, {"face 1 dragChin", b.dragChin, 7},
    };
    for (const Row& r : rows) EXPECT_FLOAT_EQ(r.got, r.want) << r.name;

    // Without portrait levels the application's skin whiten stands; -1 keeps the set's.
    rig.app.portraitParams = nullptr;
    rig.app.faceShapeSelector = 0;
    rig.factory->updateOriginParam(&rig.holder, &rig.app, rig.faces, &rig.cfg);
    EXPECT_FLOAT_EQ(rig.holder.faceParamSubsets[0].base.skinWhiten, 67);
    EXPECT_FLOAT_EQ(rig.holder.faceParamSubsets[0].base.skinSoften, 41);
    EXPECT_FLOAT_EQ(rig.holder.faceParamSubsets[0].base.shadow, 48);
    EXPECT_FLOAT_EQ(rig.holder.faceParamSubsets[1].base.higherNose, 0);  // selector not -1
    rig.app.skinWhiten = -1;
    rig.factory->updateOriginParam(&rig.holder, &rig.app, rig.faces, &rig.cfg);
    EXPECT_FLOAT_EQ(rig.holder.faceParamSubsets[0].base.skinWhiten, 30);
}

// The simulated levels replace fields 0 to 20 and 27 to 31, and the ISO row's soften and whiten.
TEST(FbRefStrategy, SimulatedLevelsReplaceTheirFields) {
    StrategyRig rig;
    rig.cmd.setparam = 1;
    int32_t* from[] = {&rig.cmd.deblemish,   &rig.cmd.protectTilak, &rig.cmd.depouch,   &rig.cmd.pupilContrast,
                       &rig.cmd.pupilBright, &rig.cmd.eyeWhiten,    &rig.cmd.eyeSharpening, &rig.cmd.skinSoften,
                       &rig.cmd.skinWhiten,  &rig.cmd.higherNose,   &rig.cmd.narrowNose, &rig.cmd.enlargeEye,
                       &rig.cmd.slimFace,    &rig.cmd.smallFace,    &rig.cmd.cheekBone, &rig.cmd.dragChin,
                       &rig.cmd.modelling,   &rig.cmd.touchup,      &rig.cmd.eyeBrown,  &rig.cmd.lipsPink,
                       &rig.cmd.teethWhite,  &rig.cmd.narrowFace,   &rig.cmd.fullTemple, &rig.cmd.squeezeZygoma,
                       &rig.cmd.dragHairline, &rig.cmd.stretchFace};
    for (int j = 0; j < 26; ++j) *from[j] = 101 + j;
    rig.app.makeUpValue = 55;
    std::vector<int32_t> portrait = {11, 12, 13};
    rig.app.portraitParams = portrait.data();
    rig.app.portraitParamNum = 3;
    rig.analyse(1);
    rig.factory->updateOriginParam(&rig.holder, &rig.app, rig.faces, &rig.cfg);
    const fbref::FaceBeautyParamSubset_t& s = rig.holder.faceParamSubsets[0];
    const float* f = reinterpret_cast<const float*>(&s.base);
    for (int k = 0; k <= 20; ++k) EXPECT_FLOAT_EQ(f[k], 101.0f + k) << k;
    for (int k = 27; k <= 31; ++k) EXPECT_FLOAT_EQ(f[k], 101.0f + k - 6) << k;
    EXPECT_FLOAT_EQ(s.base.softenSharpen, 13);  // the application's, kept
    EXPECT_FLOAT_EQ(s.base.aiMakeUp, 55);
    EXPECT_EQ(s.bp_params.skinSoften, 108);
    EXPECT_EQ(s.bp_params.skinWhiten, 109);
}

TEST(FbRefStrategy, AllZeroRuleByMakeUpSupport) {
    struct Row {
        std::vector<int32_t> custom;
        int supportMakeUp;
        float wantDepouch;
    };
    const Row rows[] = {
        {{0, 0, 0, 0, 0, 0, 0, 0}, 0, 0},
        {{0, 0, 0, 0, 0, 0, 0, 10}, 0, 50},   // shadow counts without make-up support
        {{0, 0, 0, 0, 0, 0, 0, 10}, 1, 0},    // and not with it
        {{0, 0, 0, -5, 0, 0, 0, 0}, 1, 50},   // dragChin by its absolute value
    };
    for (const Row& r : rows) {
        StrategyRig rig;
        rig.custom = r.custom;
        rig.app.customParams = rig.custom.data();
        rig.app.supportMakeUp = r.supportMakeUp;
        rig.app.skinWhiten = 0;
        rig.analyse(1);
        rig.factory->updateOriginParam(&rig.holder, &rig.app, rig.faces, &rig.cfg);
        EXPECT_FLOAT_EQ(rig.holder.faceParamSubsets[0].base.depouch, r.wantDepouch)
            << r.custom[3] << " " << r.custom[7] << " " << r.supportMakeUp;
    }
}

TEST(FbRefStrategy, SetByPreviewTypeAndIsoSource) {
    struct Row {
        int type, faces, faceIso;
        float deblemish;
        int bpSoften;
    };
    // Configuration ISO 800 (row 7, soften 25); a face ISO of 5000 is row 2 (soften 35).
    for (const Row& r : {Row{0, 1, 5000, 70, 25}, Row{1, 1, 5000, 70, 25}, Row{2, 1, 5000, 55, 25},
                         Row{0, 0, 5000, 70, 35}}) {
        SCOPED_TRACE(testing::Message() << r.type << " faces " << r.faces);
        StrategyRig rig;
        rig.holder.originalParamSet->originFbParam[fbref::kDeblemish] = 55;
        rig.cfg.faceBeautyType = r.type;
        rig.analyse(r.faces);
        rig.faces[0].setIso(r.faceIso);
        rig.factory->updateOriginParam(&rig.holder, &rig.app, rig.faces, &rig.cfg);
        EXPECT_FLOAT_EQ(rig.holder.faceParamSubsets[0].base.deblemish, r.deblemish);
        EXPECT_EQ(rig.holder.faceParamSubsets[0].bp_params.skinSoften, r.bpSoften);
    }
}

// The ISO row's ratios scale the levels; its soften points scale the face's soften mapping points.
TEST(FbRefStrategy, IsoRatiosAndSoftenPoints) {
    for (int faces : {1, 0}) {
        SCOPED_TRACE(faces);
        StrategyRig rig;
        fbref::FaceBeautyParamSet_t& set = *rig.holder.paramSet;
        constexpr int kEyeSharpenOwn = 22;
        for (int k : {int(fbref::kSoftenSharpen), kEyeSharpenOwn}) {
            set.originFbParam[k] = 40;
            for (auto& row : set.ageGenderRegionAdjustRatio) row[k] = 1.0f;
        }
        fbref::IsoAdjustRatio_t& q = set.isoAdjustRatio[7];  // ISO 800: first row below is 400
        q.softenSharpenRatio = 0.5f;
        q.eyeSharpenOwnRatio = 0.25f;
        q.softenRatio = 0;  // soften x 0: no rule after it moves a zero level
        q.softenPoint1X = 2, q.softenPoint1Y = 0.5f, q.softenPoint2X = 1, q.softenPoint2Y = 3;
        rig.cfg.faceDrState = 1;
        rig.run(faces);
        EXPECT_FLOAT_EQ(rig.result(0).softenSharpen, 20);
        EXPECT_FLOAT_EQ(rig.result(0).skinSoften, 0);
        EXPECT_FLOAT_EQ(rig.result(0).eyeSharpenOwn, faces == 1 ? 10 : 40);  // with a face only
        const fbref::FaceBeautyParamSubset_t& s = rig.holder.faceParamSubsets[0];
        EXPECT_FLOAT_EQ(s.inputMappingCurve[0].skinSoften, 60);
        EXPECT_FLOAT_EQ(s.inputMappingCurve[1].skinSoften, 15);
        EXPECT_FLOAT_EQ(s.inputMappingCurve[2].skinSoften, 100);
        EXPECT_FLOAT_EQ(s.inputMappingCurve[3].skinSoften, 300);
        EXPECT_EQ(rig.cfg.faceDrState, faces == 1 ? 0 : 1);  // soften 40 is not 30
    }
    // Soften exactly 30 leaves the state.
    StrategyRig rig;
    rig.custom[0] = 30;
    rig.cfg.faceDrState = 1;
    rig.run(1);
    EXPECT_EQ(rig.cfg.faceDrState, 1);
}

TEST(FbRefStrategy, BeautyOffNoFaceAndRearPortrait) {
    {
        StrategyRig rig;
        rig.holder.faceBeautyEnable = 0;
        rig.app.makeUpValue = 40;
        rig.run(1);
        const fbref::FaceBeautyParam_t& r = rig.result(0);
        const float* f = reinterpret_cast<const float*>(&r);
        for (int k = 0; k < 32; ++k)
            if (k != 26) EXPECT_EQ(f[k], 0.0f) << k;
        EXPECT_GT(r.aiMakeUp, 0.0f);
        EXPECT_EQ(r.skinLutType, 0);  // 0 until a skin LUT adjustment sets one
    }
    {
        StrategyRig rig;
        rig.run(0);
        const fbref::FaceBeautyParam_t& r = rig.result(0);
        const fbref::FaceBeautyParam_t& b = rig.holder.faceParamSubsets[0].base;
        EXPECT_EQ(r.skinLutType, 0);  // a fresh strategy's skin LUT type
        EXPECT_FLOAT_EQ(r.deblemish, b.deblemish);
        EXPECT_FLOAT_EQ(r.slimFace, b.slimFace);
        EXPECT_FLOAT_EQ(r.skinSoften, 40.0f);  // scale, mapping and region of the built-in set hold it
    }
    {
        // Beauty off without a face: the four generic fields are cleared, the rest keep the base.
        StrategyRig rig;
        rig.holder.faceBeautyEnable = 0;
        rig.run(0);
        const fbref::FaceBeautyParam_t& r = rig.result(0);
        const fbref::FaceBeautyParam_t& b = rig.holder.faceParamSubsets[0].base;
        EXPECT_GT(b.skinSoften, 0.0f);
        for (float v : {r.skinSoften, r.skinWhiten, r.softenSharpen, r.unifyColor}) EXPECT_EQ(v, 0.0f);
        EXPECT_FLOAT_EQ(r.deblemish, b.deblemish);
        EXPECT_FLOAT_EQ(r.slimFace, b.slimFace);
    }
    {
        StrategyRig rig;
        rig.cfg.isFrontCamera = 0;
        rig.cfg.isPortraitMode = 1;
        rig.cfg.iso = 800;
        rig.run(1);
        const fbref::FaceBeautyParam_t& r = rig.result(0);
        EXPECT_FLOAT_EQ(r.skinSoften, 25.0f);
        EXPECT_FLOAT_EQ(r.skinWhiten, 0.0f);
        EXPECT_EQ(r.slimFace, 0.0f);
        EXPECT_EQ(r.deblemish, 0.0f);
    }
}

// Two faces are adjusted apart; simulated attributes reach the analysis, one outside its table
// keeps the analysed value; four faces get four records.
TEST(FbRefStrategy, TwoFacesAndSimulatedAttributes) {
    StrategyRig rig;
    rig.cmd.setFaceAttr = 1;
    rig.cmd.raceType = 9;
    rig.cmd.humanType = 6;
    rig.cmd.countryRegion = 2;
    rig.run(2);
    EXPECT_EQ(rig.faces[0].getRaceInfo(), 0);
    EXPECT_EQ(rig.faces[1].getHumanType(), 6);
    EXPECT_EQ(rig.faces[1].getCountryRegionRef(), 2);
    // Human type 6's soften ratio of the built-in set is 0.
    EXPECT_EQ(rig.result(0).skinSoften, 0.0f);
    EXPECT_EQ(rig.result(1).skinSoften, 0.0f);
    EXPECT_GT(rig.result(1).slimFace, 0.0f);
    EXPECT_EQ(rig.result(2).slimFace, 0.0f);  // no third face
    // Four faces, all of the last race in the table: each gets its own record and that race's row.
    StrategyRig four;
    four.cmd.setFaceAttr = 1;
    four.cmd.raceType = 3;
    four.run(4);
    for (int i = 0; i < 4; ++i) {
        const fbref::FaceBeautyParamSubset_t& s = four.holder.faceParamSubsets[i];
        EXPECT_EQ(four.faces[i].getRaceInfo(), 3) << i;
        EXPECT_FLOAT_EQ(s.raceAdjustRatio[0], 1.0f) << i;
        EXPECT_FLOAT_EQ(s.otherFbParam.outdoorIsoThreshold, 300.0f) << i;
        EXPECT_GT(four.result(i).slimFace, 0.0f) << i;
    }
}

// Every frame starts from zeroed records: a faceless frame after two faces keeps none of their
// race, human-type and other groups, nor anything of the second face; a set type out of range
// leaves the records as they were.
TEST(FbRefStrategy, RecordsOfTheLastFrameAreClearedFirst) {
    StrategyRig rig;
    rig.run(2);
    ASSERT_FLOAT_EQ(rig.holder.faceParamSubsets[0].otherFbParam.outdoorIsoThreshold, 300.0f);
    ASSERT_GT(rig.result(1).slimFace, 0.0f);
    rig.run(0);
    auto zero = [](const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        return std::all_of(b, b + n, [](unsigned char c) { return c == 0; });
    };
    const fbref::FaceBeautyParamSubset_t& s = rig.holder.faceParamSubsets[0];
    EXPECT_TRUE(zero(s.raceAdjustRatio, sizeof s.raceAdjustRatio));
    EXPECT_TRUE(zero(s.ageGenderRegionAdjustRatio, sizeof s.ageGenderRegionAdjustRatio));
    EXPECT_TRUE(zero(s.attrAdjustCurve, sizeof s.attrAdjustCurve));
    EXPECT_TRUE(zero(&s.otherFbParam, sizeof s.otherFbParam));
    EXPECT_GT(s.base.slimFace, 0.0f);
    for (int i = 1; i < 4; ++i) {
        EXPECT_TRUE(zero(&rig.holder.faceParamSubsets[i], sizeof(fbref::FaceBeautyParamSubset_t))) << i;
        EXPECT_TRUE(zero(&rig.result(i), sizeof(fbref::FaceBeautyParam_t))) << i;
    }
    // Set type 3: logged, records untouched.
    rig.run(2);
    std::vector<unsigned char> subsets(4 * sizeof(fbref::FaceBeautyParamSubset_t)), levels(4 * sizeof(fbref::FaceBeautyParam_t));
    std::memcpy(subsets.data(), rig.holder.faceParamSubsets, subsets.size());
    std::memcpy(levels.data(), rig.holder.faceParams, levels.size());
    rig.cfg.faceBeautyType = 3;
    LogCapture log;
    rig.analyse(0);
    rig.factory->updateOriginParam(&rig.holder, &rig.app, rig.faces, &rig.cfg);
    int errors = 0;
    for (const LogLine& l : log.withTag("RIZO_DO_VID"))
        errors += std::regex_match(l.text, std::regex(R"(\[updateOriginParam\]\[\d+\]: Double mode beauty preview param error!!!)"));
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(std::memcmp(subsets.data(), rig.holder.faceParamSubsets, subsets.size()), 0);
    EXPECT_EQ(std::memcmp(levels.data(), rig.holder.faceParams, levels.size()), 0);
}

// At level 3 each face's levels are logged three times (before, adjust, after), three lines each.
TEST(FbRefStrategy, FaceLevelsAreLoggedBeforeAdjustAndAfter) {
    StrategyRig rig(3);
    const std::vector<std::string> heads =
        rig.runLogging(1, std::regex(R"(^\[updateParameters\]\[\d+\]: (\w+ fb_params\[\d\], \w+):)"));
    std::vector<std::string> expected;
    for (const char* when : {"before", "adjust", "after"})
        for (const char* first : {"deblemish", "pupilBright", "skinSoften"})
            expected.push_back(std::string(when) + " fb_params[0], " + first);
    EXPECT_EQ(heads, expected);
}

// The face count is logged from level 2, a faceless capture's levels before and after from level 3.
TEST(FbRefStrategy, FaceCountAndFacelessLevelsAtTheirLogLevels) {
    struct Row {
        int level;
        std::vector<std::string> lines;
    };
    for (const Row& row : {Row{2, {"faceNum: 0"}}, Row{3, {"faceNum: 0", "no face, before", "no face, after"}}}) {
        SCOPED_TRACE(row.level);
        StrategyRig rig(row.level);
        EXPECT_EQ(rig.runLogging(0, std::regex(R"(^\[(?:updateOriginParam|updateParameters)\]\[\d+\]: (faceNum: 0|no face, \w+))")),
                  row.lines);
    }
}

// Each face's region, race and human type (here the simulated ones) are logged from level 3 on.
TEST(FbRefStrategy, FaceAttributesAreLoggedFromLevelThree) {
    for (int level : {2, 3}) {
        SCOPED_TRACE(level);
        StrategyRig rig(level);
        rig.cmd.setFaceAttr = 1;
        rig.cmd.countryRegion = 2;
        rig.cmd.raceType = 1;
        rig.cmd.humanType = 5;
        std::vector<std::string> expected;
        if (level == 3)
            for (int face = 0; face < 2; ++face)
                expected.insert(expected.end(), {"countryRegion: 2", "raceType: 1", "humanType: 5"});
        EXPECT_EQ(rig.runLogging(2, std::regex(R"(^\[updateOriginParam\]\[\d+\]: ((?:countryRegion|raceType|humanType): \d+)$)")),
                  expected);
    }
}

// Reading the files prints both sets read at debug level (each with its base levels first) and
// logs the read's time from level 3 on.
TEST(FbRefStrategy, SetsReadArePrintedAndTimed) {
    struct Row {
        int level, printed, timed;
    };
    for (const Row& r : {Row{4, 2, 1}, Row{3, 0, 1}, Row{2, 0, 0}}) {
        SCOPED_TRACE(r.level);
        LogCapture log;
        StrategyRig rig(r.level);
        int printed = 0, timed = 0;
        for (const LogLine& l : log.take()) {
            printed += l.text.find("originFbParam: SkinSoften:") != std::string::npos;
            timed += std::regex_match(
                l.text, std::regex(R"(\[getClassicAndOriginalModeParamFromFile\]\[\d+\]: json parse process time = \d+)"));
        }
        EXPECT_EQ(printed, r.printed);
        EXPECT_EQ(timed, r.timed);
    }
}

// A missing argument of the per-face build is one error line from log level 1 on; the records stay.
TEST(FbRefStrategy, PerFaceBuildWithAMissingArgumentLogsAnError) {
    for (int argument = 0; argument < 4; ++argument) {
        for (int level : {0, 1}) {
            SCOPED_TRACE(std::to_string(argument) + " at level " + std::to_string(level));
            StrategyRig rig(level);
            rig.analyse(1);
            rig.holder.faceParams[0].skinSoften = 77;
            LogCapture log;
            rig.factory->updateOriginParam(argument == 0 ? nullptr : &rig.holder, argument == 1 ? nullptr : &rig.app,
                                           argument == 2 ? nullptr : rig.faces, argument == 3 ? nullptr : &rig.cfg);
            int errors = 0;
            for (const LogLine& l : log.withTag("RIZO_DO_VID")) {
                EXPECT_EQ(l.priority, ANDROID_LOG_ERROR) << l.text;
                errors += std::regex_match(l.text, std::regex(R"(\[updateOriginParam\]\[\d+\]: Param is NULL!!!)"));
            }
            EXPECT_EQ(errors, level);
            EXPECT_FLOAT_EQ(rig.holder.faceParams[0].skinSoften, 77.0f);
        }
    }
}

TEST(FbRefStrategy, FilesReadOnceAndNullArguments) {
    const auto before = DIZMemTrace::outstanding().count;
    {
        StrategyRig rig;
        EXPECT_NE(rig.factory->strategy(), nullptr);  // made with the factory's configuration
        rig.holder.paramSet->versionId = 99;
        fileParseInfo_t info{};
        EXPECT_EQ(rig.factory->getClassicAndOriginalModeParamFromFile(&rig.holder, &info), 0);
        EXPECT_EQ(rig.holder.paramSet->versionId, 99);  // not read again
        EXPECT_EQ(rig.factory->getClassicAndOriginalModeParamFromFile(nullptr, &info), -4);
        EXPECT_EQ(rig.factory->getClassicAndOriginalModeParamFromFile(&rig.holder, nullptr), -4);
        ParamAdjustFactoryRef none(nullptr);
        EXPECT_EQ(none.strategy(), nullptr);
        none.adjustParameters(&rig.holder, rig.faces, &rig.cfg);
        rig.cfg.faceBeautyType = 5;
        rig.analyse(1);
        rig.holder.faceParams[0].skinSoften = 77;
        rig.factory->updateOriginParam(&rig.holder, &rig.app, rig.faces, &rig.cfg);
        EXPECT_FLOAT_EQ(rig.holder.faceParams[0].skinSoften, 77.0f);  // left as it was
    }
    EXPECT_EQ(DIZMemTrace::outstanding().count, before) << DIZMemTrace::report();
}

}  // namespace

namespace {

// The per-feature adjusters' video and flash rules: video without the all-feature flag takes
// every feature of a chain with the video decorator to 0, a flash on a rear capture every one with
// the flash decorator; the untouched features keep the front capture's level.
TEST(FbRefStrategy, VideoAndRearFlashRulesOfTheChainedAdjusters) {
    StrategyRig front;
    front.run(1);
    const fbref::FaceBeautyParam_t lit = front.result(0);
    const float* base = reinterpret_cast<const float*>(&lit);
    enum { kDeblemish = 0, kPupilContrast = 3, kEyeWhiten = 5, kEyeSharpening = 6, kEnlargeEyes = 11, kSlimFace = 12,
           kSmallFace = 13, kDragChin = 15 };
    struct Row {
        const char* name;
        bool video, flash;
        std::vector<int> cleared, kept;
    };
    const Row rows[] = {
        {"video", true, false,
         {kDeblemish, kPupilContrast, kEyeWhiten, kEyeSharpening, kEnlargeEyes, kSlimFace, kSmallFace, kDragChin}, {}},
        {"rear flash", false, true, {kPupilContrast, kEyeWhiten, kEyeSharpening, kEnlargeEyes},
         {kDeblemish, kSlimFace, kSmallFace, kDragChin}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        StrategyRig rig;
        rig.cfg.videoMode = row.video ? 1 : 0;
        rig.cfg.isFrontCamera = row.flash ? 0 : 1;
        rig.cfg.isFlashOn = row.flash ? 1 : 0;
        rig.run(1);
        const float* got = reinterpret_cast<const float*>(&rig.result(0));
        for (int k : row.cleared) {
            EXPECT_GT(base[k], 0.0f) << k;
            EXPECT_EQ(got[k], 0.0f) << k;
        }
        for (int k : row.kept) EXPECT_FLOAT_EQ(got[k], base[k]) << k;
    }
}

// A country region outside the set's three rows takes no row: the subset's ratios stay cleared.
TEST(FbRefStrategy, RegionOutsideTheRowsTakesNone) {
    StrategyRig rig;
    rig.analyse(1);
    rig.faces[0].setCountryRegion(static_cast<CountryRegion_t>(3));
    rig.factory->updateOriginParam(&rig.holder, &rig.app, rig.faces, &rig.cfg);
    const fbref::FaceBeautyParamSubset_t& s = rig.holder.faceParamSubsets[0];
    for (int k = 0; k < fbref::kFeatures; ++k) EXPECT_EQ(s.countryRegionRatio[k], 0.0f) << k;
    EXPECT_FLOAT_EQ(s.raceAdjustRatio[0], 1.0f);  // the other rows are taken as usual
}

}  // namespace
