// A scene node over the stand-in libraries of a private device root, driven as the host drives
// it, with helpers for frames and for reading the node's state.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <tuple>
#include <string>
#include <vector>

#include "DIZAlgoPipeline.h"
#include "DIZAlgoVisual.h"
#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZNodeDriver.h"
#include "DIZNodeFactory.h"
#include "LogCapture.h"
#include "NodeLogSwitch.h"
#include "NodeTestRoot.h"
#include "PreviewTestFrame.h"
#include "asd/APSASDNode.h"
#include "dizandroid/PropertyTable.h"

namespace android {

// Reads and sets the node's state (friend of the node).
class APSASDNodeProbe {
public:
    explicit APSASDNodeProbe(APSASDNode* n) : node(n) {}
    APSASDNode* node;
    bool inited() const { return node->m_isASDInited; }
    int generation() const { return node->m_asdLibGeneration; }
    int version() const { return node->aiSceneVersion; }
    int initMask() const { return node->m_pASDLibInfo != nullptr ? node->m_pASDLibInfo->init_mask : -1; }
    ASDLibInfo* table() const { return node->m_pASDLibInfo; }
    void* postureLib() const { return node->m_pVdASDdl; }
    ASDConfig& config() const { return *node->m_pASDConfig; }
    ASDParam& param() const { return *node->asdParam; }
    ASDProcessUtilData& work() const { return *node->m_pASDProcessUtilData; }
    asd_result_data_t& result() const { return *node->m_pASDResult; }
    asd_result_data_t& subResult() const { return *node->m_pSubASDResult; }
    int& interval() const { return node->m_processInterval; }
    int& lastIcon() const { return node->lastSceneIcon; }
    int& vdNewLib() const { return node->m_isVDNewLib; }
    float& maxGyro() const { return node->maxGyroValue; }
    float& focusDistance() const { return node->m_focusDistance; }
    int motionThreshold() const { return node->motionThreshold; }
    int& motionState() const { return node->m_motionState; }
    float* gyroHistory() const { return node->gyroHistory; }
    int32_t* sceneHistory() const { return node->sceneHistory; }
    int& gyroCount() const { return node->gyroSampleCount; }
    bool vdThresholdFromProp() const { return node->m_isVdThresholdFromProp; }
    int skipFrameCnt() const { return node->m_skipFrameCnt; }
    int hdrFilter() const { return node->m_hdrFilterEnable; }
    int skipResultCnt() const { return node->m_skipResultCnt; }
    bool portraitFilter() const { return node->m_portraitFilterEnable; }
    bool supportUninit() const { return node->m_isSupportUninit; }
    bool allImmediately() const { return node->m_isAllSceneUpdateImmediately; }
    bool groupEnabled() const { return node->m_groupDetectionEnable; }
    const std::unordered_map<int, std::pair<int, int>>& thresholds() const { return node->sceneSwitchThresholds; }
    int sensorTypeNum() const { return node->m_sensorTypeNum; }
    void runGyroRule() const { node->gyroMotionRule(); }
    void runThresholdRules() const { node->applyThresholdRules(); }
    void setStatics() const { node->m_statics = asdFileStatics(); }
    ASDFileStatics& statics() const { return node->m_statics; }
    float& gravity() const { return node->gSensorZ; }
    AiSceneOut& saved() const { return node->savedAiSceneOut; }
    PlatformFaceROIInfo& faces() const { return node->m_platformFaceInfo; }
    bool subInited() const { return node->m_isSubASDInited; }
    int tavroInit() const { return node->doTavroASDInit(); }
    ASDLibInfo*& tableSlot() const { return node->m_pASDLibInfo; }
    ASDConfig*& configSlot() const { return node->m_pASDConfig; }
    int32_t* vdProcessWords() const { return node->m_vdProcessParam.words; }
};

}  // namespace android

class AsdFixture : public ::testing::Test {
protected:
    void SetUp() override {
        root = &NodeTestRoot::get();
        root->clearControls();
        before = DIZMemTrace::outstanding().count;
        DIZJsonParser::clearJsonValues();
        dizandroid::clearProperties();
        g_PropEnableFlag = false;
        android::resetAsdFileStatics();
        android::resetAsdDelayCounters();
        android::DIZAlgoVisual::clearExtensionVector();
        for (const char* lib : kLibs) standin_journal_clear(lib);
    }
    void TearDown() override {
        stop();
        DIZJsonParser::clearJsonValues();
        dizandroid::clearProperties();
        g_PropEnableFlag = false;
        root->clearControls();
        EXPECT_EQ(DIZMemTrace::outstanding().count, before) << DIZMemTrace::report();
    }

    // Makes the node and starts a stream with frame f's parameters.
    android::APSASDNode* start(PreviewTestFrame& f) {
        node = dynamic_cast<android::APSASDNode*>(createNode("preview_asd", &pipeline, &f.data));
        EXPECT_NE(node, nullptr);
        if (node == nullptr) return nullptr;
        driver = std::make_unique<android::DIZNodeDriver>(node, &pipeline);
        driver->startStream(&f.data);
        return node;
    }
    void stop(PreviewTestFrame* f = nullptr) {
        if (node == nullptr) return;
        android::AlgoPreviewProcessData empty;
        driver->stopStream(f != nullptr ? &f->data : &empty);
        driver.reset();
        android::releaseAlgoNode(node);
        node = nullptr;
    }
    android::DIZNodeFrameRecord run(PreviewTestFrame& f) { return driver->runFrame(&f.data); }
    android::APSASDNodeProbe probe() { return android::APSASDNodeProbe(node); }

    // A frame of the scene node: one analysed image of the given luma, AI scenes on; stride and
    // scanline 0 take the host's default.
    static std::unique_ptr<PreviewTestFrame> frame(int index, const PreviewTestFrame::Painter& paint,
                                                   uint32_t w = 64, uint32_t h = 48, uint32_t format = DIZ_FMT_NV21,
                                                   uint32_t stride = 0, uint32_t scanline = 0) {
        auto f = std::make_unique<PreviewTestFrame>(index);
        f->addInput(format, w, h, 19, paint, stride, scanline);
        f->addOutput(format, w, h, stride, scanline);
        f->setTag(0, "com.tavro.ai.scene.app.enable", std::vector<int32_t>{1});
        f->setAndroidTag(-1, ANDROID_LENS_FACING, std::vector<uint8_t>{1});  // rear
        return f;
    }
    // The platform face record with these rectangles (face-detection space fdW x fdH).
    static void addFaces(PreviewTestFrame& f, const std::vector<android::FaceROIData>& faces, uint32_t fdW = 0,
                         uint32_t fdH = 0, int32_t age = 30) {
        android::PlatformFaceROIInfo record;
        record.ROICount = uint32_t(faces.size());
        record.fdDimensionW = fdW;
        record.fdDimensionH = fdH;
        for (size_t i = 0; i < faces.size() && i < 10; ++i) {
            record.faces[i] = faces[i];
            record.age[i] = age;
        }
        f.setTagBytes(0, "com.tavro.PlatformFaceROIInfoDIZ", &record, sizeof(record));
    }
    // Per-sensor HDR rows: one sensor name per row, row values given.
    static void sensorRows(const std::vector<std::string>& names, const std::vector<std::vector<float>>& rows) {
        std::string list = "[";
        for (size_t i = 0; i < names.size(); ++i) list += std::string(i ? ", " : "") + "\"" + names[i] + "\"";
        DIZJsonParser::setJsonValue("com.tavro.diz.params.asd.vdlibneed.sensorname", list + "]");
        std::vector<float> table(156, 0.0f);
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t i = 0; i < rows[r].size(); ++i) table[r * 12 + i] = rows[r][i];
        DIZJsonParser::setJsonFloats("com.tavro.diz.params.asd.vdlibneed", table);
    }
    // The AI scene library's script: one object per analysed frame.
    void script(const std::string& scenes, const std::string& version = "3_AISD_20240305") {
        root->writeControl("libaisd", "{\"version\": \"" + version + "\", \"scenes\": " + scenes + "}");
    }
    // n copies of one script entry, comma-separated.
    static std::string repeat(const std::string& entry, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += (i ? ", " : "") + entry;
        return out;
    }
    // Runs one initialising frame and then n analysed frames; returns the published icons.
    std::vector<int> runIcons(int n, const std::function<void(PreviewTestFrame&)>& prepare = {}) {
        std::vector<int> icons;
        auto f0 = frame(0, grey);
        if (node == nullptr) start(*f0);
        if (!probe().inited()) run(*f0);
        for (int i = 0; i < n; ++i) {
            auto f = frame(100 + i, grey);
            f->setTag(0, "com.tavro.preview.orientation", std::vector<int32_t>{90});
            if (prepare) prepare(*f);
            run(*f);
            icons.push_back(f->data.processDataResult.asdPipelineResult.sceneIcon);
            flags.push_back(f->data.processDataResult.asdPipelineResult.flag);
            outs.push_back(f->data.processDataResult.asdPipelineResult.sceneOut);
            hdrScenes.push_back(f->data.processDataResult.asdPipelineResult.hdrScopeAux);
        }
        return icons;
    }
    std::vector<uint8_t> flags;
    std::vector<AiSceneOut> outs;
    std::vector<int> hdrScenes;
    static uint8_t grey(int, int) { return 128; }
    // Top half near white, bottom half near black.
    static uint8_t brightOverDark(int, int y) { return y < 24 ? 250 : 10; }

    static std::string value(const PreviewTestFrame& f, const std::string& key) {
        std::string v;
        return f.result(key, &v) ? v : "(absent)";
    }

    static constexpr const char* kLibs[] = {"libVDPostureDetection", "libHDRDetection", "libTAVROMotionDetection",
                                            "libaisd", "libaisd_fullfov", "libai_perception_scene_detect",
                                            "libTZAlgoCamGroupClassifier"};

    NodeTestRoot* root = nullptr;
    size_t before = 0;
    android::DIZAlgoPipeline pipeline;
    android::APSASDNode* node = nullptr;
    std::unique_ptr<android::DIZNodeDriver> driver;
    NodeLogSwitch logSwitch;
    LogCapture log;
};
