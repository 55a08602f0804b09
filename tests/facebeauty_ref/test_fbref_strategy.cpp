// The reference path's adjustment as a frame runs it: the sets read once from the built-in set,
// the ISO rows, the application's levels and their refusals, the all-zero rule, face beauty off,
// no face, the rear portrait exception and simulated attributes.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "DIZMemTrace.h"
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

    StrategyRig() {
        std::memset(&cfg, 0, sizeof cfg);
        cfg.logTag = "RIZO_DO_VID";
        cfg.logLevel = 2;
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
    const fbref::FaceBeautyParam_t& result(int i) const { return holder.faceParams[i]; }
};

TEST(FbRefStrategy, IsoRowsOfTheBuiltInSet) {
    struct Row {
        int iso, bpSoften;
    };
    // 8000, 6000, 4000, ... with soften 25, 30, 35, ...: the first row below the frame's ISO.
    for (const Row& r : {Row{5000, 35}, {8000, 30}, {100, 25}, {0, 25}, {9000, 25}}) {
        StrategyRig rig;
        rig.cfg.iso = r.iso;
        rig.analyse(1);
        rig.factory->updateOriginParam(&rig.holder, &rig.app, rig.faces, &rig.cfg);
        EXPECT_EQ(rig.holder.faceParamSubsets[0].bp_params.skinSoften, r.bpSoften) << r.iso;
        EXPECT_FLOAT_EQ(rig.holder.faceParamSubsets[0].isoAdjustRatio.iso,
                        r.iso == 5000 ? 4000.0f : r.iso == 8000 ? 6000.0f : r.iso == 9000 ? 8000.0f : 0.0f) << r.iso;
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
    }
    {
        StrategyRig rig;
        rig.run(0);
        const fbref::FaceBeautyParam_t& r = rig.result(0);
        const fbref::FaceBeautyParam_t& b = rig.holder.faceParamSubsets[0].base;
        EXPECT_FLOAT_EQ(r.deblemish, b.deblemish);
        EXPECT_FLOAT_EQ(r.slimFace, b.slimFace);
        EXPECT_FLOAT_EQ(r.skinSoften, 40.0f);  // scale, mapping and region of the built-in set hold it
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
// keeps the analysed value.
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
}

TEST(FbRefStrategy, FilesReadOnceAndNullArguments) {
    const auto before = DIZMemTrace::outstanding().count;
    {
        StrategyRig rig;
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
