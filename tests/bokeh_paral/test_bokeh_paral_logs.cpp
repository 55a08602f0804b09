// The lines the parallel bokeh's parameter, refocus and blur steps write: the texts a field log
// is read by, in the order the steps write them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "BokehMetaFixture.h"
#include "DIZJsonParser.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "bokeh/diz5/bokeh/VimvAridoParal.h"
#include "bokeh/diz5/bokeh/VimvAridoParalExports.h"
#include "bokeh/diz5/bokeh/VimvAridoParalUnitSteps.h"

namespace {

using namespace android;

struct LogContextDeleter {
    void operator()(paral::Vbokeh* v) const { std::free(v); }
};
std::unique_ptr<paral::Vbokeh, LogContextDeleter> logContext() {
    return std::unique_ptr<paral::Vbokeh, LogContextDeleter>(
        static_cast<paral::Vbokeh*>(std::calloc(1, sizeof(paral::Vbokeh))));
}

// The messages of the captured lines (the text after the function name), in order.
std::vector<std::string> logMessages(LogCapture& log) {
    std::vector<std::string> out;
    for (const LogLine& l : log.take()) {
        const size_t at = l.text.find("()  ");
        out.push_back(at == std::string::npos ? l.text : l.text.substr(at + 4));
    }
    return out;
}

// Runs the request's two parameter set-ups on the context with every log on; their messages.
std::vector<std::string> setUpMessages(paral::Vbokeh* ctx, AlgoProcessData* request) {
    LogMasksOn masks;
    LogCapture log;
    paral::initBokehParametersParal(ctx, request);
    paral::bokehSetupParametersParal(ctx, request, &ctx->bokehMetaData);
    return logMessages(log);
}

// How many messages match the pattern whole.
size_t matching(const std::vector<std::string>& lines, const std::string& pattern) {
    const std::regex re(pattern);
    size_t n = 0;
    for (const std::string& l : lines) n += std::regex_match(l, re);
    return n;
}

struct JsonScope {
    explicit JsonScope(const std::string& json) {
        DIZJsonParser::clearJsonValues();
        DIZJsonParser::loadJsonString(json);
    }
    ~JsonScope() {
        DIZJsonParser::clearJsonValues();
        paral::rearSelfMode = 0;
    }
};

// The camera block chosen, with the JSON entry's address and count, and the half-portrait switch;
// then the request's EV and touch lines.
TEST(BokehParalLogs, ParameterSetUp) {
    std::string block = "[90, 2, 1, 0, 0, 8, 800";
    for (int v : {4000, 3000, 4000, 3000, 4000, 3000, 4000, 3000, 1, 1, 2000, 1500, 2000, 1500, 2000, 1500, 2000, 1500, 1, 0})
        block += ", " + std::to_string(v);
    JsonScope json(R"({"com.tavro.diz.params.bokeh": )" + block +
                   R"(], "com.tavro.diz.rearself.halfportrait.configportraitmode": [1]})");
    const uint8_t afMode = 4;
    bokehtest::MetaRequest req({bokehtest::Tag{"", ANDROID_CONTROL_AF_MODE, TYPE_BYTE, std::string(1, char(afMode))}});
    req.set("rearSelfMode", "1");
    req.set("input_ev_list:", "[-6, 0, 6]");
    req.set("thdr_ev_list", "-6,0,6");
    req.set("ref_frame_index", "2");
    req.get()->frameNum = 3;
    auto ctx = logContext();
    const std::vector<std::string> lines = setUpMessages(ctx.get(), req.get());
    req.get()->frameNum = 1;
    EXPECT_EQ(matching(lines,
                       "getJsonMetadata, pData: 0x[0-9a-f]+, count: 27, rotation: 90, portraitMode: 2, dualCaliType: 1, "
                       "isTeleMaster: 0, isAppSetBlurintensity: 0, foregroundBlurScale: 8, runTimeMemSize: 800, master: "
                       "\\{4000 3000 4000 3000 4000 3000 4000 3000 1 1\\}, slave: \\{2000 1500 2000 1500 2000 1500 2000 "
                       "1500 1 0\\}"),
              1u);
    EXPECT_EQ(matching(lines, "get json param com\\.tavro\\.diz\\.rearself\\.halfportrait\\.configportraitmode get value 1"),
              1u);
    EXPECT_EQ(ctx->bokehParam.portraitMode, 1) << "the rear self-portrait's half portrait";
    EXPECT_EQ(matching(lines, "param: 0x[0-9a-f]+, pBokeh: 0x[0-9a-f]+"), 1u);
    EXPECT_EQ(matching(lines, "imageExtension info,refIndex: 2, refIndexEV: 6, minEV: -6 ,EVlist: -6,0,6"), 1u);
    EXPECT_EQ(matching(lines, "mdEnable: 0"), 1u);
    EXPECT_EQ(matching(lines, "mdEnable: 0, param->frameNum: 3"), 1u);
    EXPECT_EQ(matching(lines, "logicMetadata: 0x[0-9a-f]+"), 1u);
    // The AF mode comes from the request's own (first) metadata block; the other slots hold none.
    EXPECT_EQ(matching(lines, "pBokehParam->isTouch is 4"), 1u);
    EXPECT_EQ(ctx->bokehParam.isTouch, afMode);
    // An index past the 24-entry list names no entry.
    req.set("ref_frame_index", "24");
    req.get()->frameNum = 3;
    const std::vector<std::string> past = setUpMessages(ctx.get(), req.get());
    req.get()->frameNum = 1;
    EXPECT_EQ(matching(past, "imageExtension info,refIndex: 24, refIndexEV: 0, minEV: -6 ,EVlist: -6,0,6"), 1u);
}

// Without the half-portrait key and the AF mode: their missing lines; a blurless capture's
// engine line.
TEST(BokehParalLogs, ParameterSetUpWithoutKeys) {
    JsonScope json(R"({})");
    bokehtest::MetaRequest req({});
    req.get()->frameNum = 2;
    req.get()->enabledAlgoList.push_back(static_cast<AlgoType>(1));
    req.set("input_ev_list:", "[2, 4]");
    auto ctx = logContext();
    // Left by an earlier request: cleared again.
    paral::BokehParam& p = ctx->bokehParam;
    p.hdrEnable = p.mdhdrEnable = p.llhdrEnable = 1;
    p.clearedWord = 5;
    p.relightType = 3;
    p.isTouch = 1;
    LogMasksOn masks;
    LogCapture log;
    paral::initBokehParametersParal(ctx.get(), req.get());
    paral::bokehSetupParametersParal(ctx.get(), req.get(), &ctx->bokehMetaData);
    const std::vector<LogLine> all = log.take();
    EXPECT_EQ(std::vector<int>({p.mdEnable, p.hdrEnable, p.mdhdrEnable, p.llhdrEnable, p.clearedWord, p.relightType}),
              std::vector<int>({1, 0, 0, 0, 0, 0}));
    // No reference frame: EV 0; the smallest EV is at most 0.
    EXPECT_EQ(linesAt(all, "INFO", "imageExtension info,refIndex: -1, refIndexEV: 0, minEV: 0 ,EVlist: "), 1u);
    EXPECT_EQ(p.blurValue, 0);
    EXPECT_EQ(p.cameraExtension.blurShow, 16.0f);
    EXPECT_EQ(linesAt(all, "DEBUG",
                      "get json param com.tavro.diz.rearself.halfportrait.configportraitmode fail json count 0"),
              1u);
    EXPECT_EQ(linesAt(all, "INFO", "mdEnable: 1, param->frameNum: 2"), 1u);
    EXPECT_EQ(linesAt(all, "ERROR", "pBokehParam->isTouch is NULL"), 1u);
    EXPECT_EQ(ctx->bokehParam.isTouch, 0);
    req.get()->enabledAlgoList.clear();
    req.get()->frameNum = 1;
}

// The smallest EV counts 0 and the request's frames only: none of the counted EVs below 0 gives 0.
TEST(BokehParalLogs, MinimumEvIsAtMostZero) {
    struct Row {
        const char* what;
        const char* evs;
        int frames;
    };
    const Row rows[] = {{"all positive", "[2, 4, 6]", 3}, {"a negative one past the frames", "[3, 5, -4]", 2}};
    JsonScope json(R"({})");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        bokehtest::MetaRequest req({});
        req.set("input_ev_list:", row.evs);
        req.get()->frameNum = row.frames;
        auto ctx = logContext();
        const std::vector<std::string> lines = setUpMessages(ctx.get(), req.get());
        req.get()->frameNum = 1;
        EXPECT_EQ(ctx->bokehParam.cameraExtension.minEV, 0);
        EXPECT_EQ(matching(lines, "imageExtension info,refIndex: -1, refIndexEV: 0, minEV: 0 ,EVlist: "), 1u);
    }
}

// The AF mapping's line, the focus rule's debug line before the face choice, and the night test's
// ISO threshold line even when a lux threshold decides.
TEST(BokehParalLogs, RefocusAndNightLines) {
    JsonScope json(R"({})");
    DIZJsonParser::setJsonFloats("diz.params.bokeh.night.scene.luxthreshold", {400.0f}, "imx362");
    auto ctx = logContext();
    auto& cam = ctx->bokehMetaData.inputMetadata.cameraMetadata[0];
    cam.fovRectIFE = {0, 0, 4000, 3000};
    cam.ifeAppliedCrop = {0, 0, 4000, 3000};
    ctx->bokehMetaData.focusRoi.region = {1000, 1000, 1400, 1400, 1};
    std::snprintf(ctx->bokehParam.sensorName, sizeof(ctx->bokehParam.sensorName), "%s", "imx362");
    ctx->bokehParam.iso_value = 900;
    ctx->bokehParam.aecLuxIdx = 300.0f;
    image_metadata_t faces{};
    LogMasksOn masks;
    LogCapture log;
    paral::configRefocusParamsParal(ctx.get(), &faces);
    const std::vector<std::string> lines = logMessages(log);
    EXPECT_EQ(matching(lines, "widthRatio: 1\\.000000, heightRatio: 1\\.000000, focusScale: 2, pWeightedRegion\\[xMin 1000, "
                              "yMin 1000, xMax 1400, yMax 1400\\]"),
              1u);
    EXPECT_EQ(matching(lines, "\\[DIZ_REFOCUS_DBG\\] refocusParam \\(1100, 1100, 200, 200\\), focus_rect_valid: 1"), 1u);
    EXPECT_EQ(matching(lines, "sensor imx362 : bokeh night scene threshold use defalut !!!"), 1u);
    EXPECT_EQ(matching(lines, "sensor imx362 : bokeh night scene luxthreshold is 400\\.000000"), 1u);
    EXPECT_EQ(ctx->bokehParam.refocusParam.focus.scene, 0) << "ISO 900 is above 800, but lux 300 is not above 400";
}

// With faces the AF region keeps its mapped size; both generations log the region, the mapped
// rectangle, then the face chosen (only the second face overlaps it) with its index.
TEST(BokehParalLogs, FaceChoiceLines) {
    for (bool v2 : {false, true}) {
        SCOPED_TRACE(v2 ? "V2" : "V1");
        JsonScope json(R"({})");
        if (v2) DIZJsonParser::setJsonValue("com.tavro.bokeh.config.refocus.v2", "true");
        auto ctx = logContext();
        auto& cam = ctx->bokehMetaData.inputMetadata.cameraMetadata[0];
        cam.fovRectIFE = {0, 0, 4000, 3000};
        cam.ifeAppliedCrop = {100, 0, 3000, 2250};  // ratios 3200 / 4000 and 2250 / 3000
        ctx->bokehMetaData.focusRoi.region = {1000, 1000, 1500, 1400, 1};
        ctx->bokehParam.isTouch = 1;
        image_metadata_t faces{};
        faces.face_num = 2;
        const int32_t rects[2][4] = {{100, 100, 50, 60}, {900, 800, 120, 140}};
        for (int i = 0; i < 2; ++i)
            for (int k = 0; k < 4; ++k) faces.faces[i][k] = rects[i][k];
        LogMasksOn masks;
        LogCapture log;
        paral::configRefocusParamsParal(ctx.get(), &faces);
        std::vector<std::string> lines;
        for (const std::string& l : logMessages(log))
            if (l.rfind("widthRatio", 0) == 0 || l.rfind("[DIZ_REFOCUS_DBG]", 0) == 0) lines.push_back(l);
        const std::vector<std::string> expected = {
            "widthRatio: 0.800000, heightRatio: 0.750000, focusScale: 2, pWeightedRegion[xMin 1000, yMin 1000, xMax 1500, "
            "yMax 1400]",
            "[DIZ_REFOCUS_DBG] refocusParam (800, 750, 400, 300), focus_rect_valid: 1",
            "[DIZ_REFOCUS_DBG] refocusParam (900, 800, 120, 140), focus_rect_valid: 0, focus_face_id: 1"};
        EXPECT_EQ(lines, expected);
    }
}

// The neon values are read strength, trigger brightness, saturation, blur intensity; each missing
// one logs its default line.
TEST(BokehParalLogs, NeonDefaultsInTableOrder) {
    JsonScope json(R"({})");
    auto ctx = logContext();
    std::snprintf(ctx->bokehParam.sensorName, sizeof(ctx->bokehParam.sensorName), "%s", "imx999");
    LogMasksOn masks;
    LogCapture log;
    paral::bokehEffectTuningParal(ctx.get(), false);
    std::vector<std::string> defaults;
    for (const std::string& l : logMessages(log))
        if (l.find("use defalut !!!") != std::string::npos && l.find("sensor imx999 : ") == 0) defaults.push_back(l);
    const std::vector<std::string> expected = {
        "sensor imx999 : lightSpotStrength use defalut !!!", "sensor imx999 : trigerLightSpotBright use defalut !!!",
        "sensor imx999 : lightSpotSaturation use defalut !!!", "sensor imx999 : blurIntensity use defalut !!!"};
    EXPECT_EQ(defaults, expected);
}

// The adjusted level is looked up where a formula takes it: after the ratio search with a level
// table, not at all with a fixed ratio.
TEST(BokehParalLogs, AdjustedLevelOnlyWhereItIsUsed) {
    struct Case {
        const char* what;
        const char* key;
        std::vector<float> values;
        size_t adjusted;
        bool afterRatio;
    } cases[] = {
        {"fixed ratio", "diz.params.bokeh.blurlevel.ratio", {0.5f}, 0, false},
        {"level table", "com.diz.params.bokehLevel", {50, 0.8f}, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        JsonScope json(R"({})");
        DIZJsonParser::setJsonFloats(c.key, c.values, "imx999");
        auto ctx = logContext();
        std::snprintf(ctx->bokehParam.sensorName, sizeof(ctx->bokehParam.sensorName), "%s", "imx999");
        ctx->bokehParam.portraitMode = 2;
        LogMasksOn masks;
        LogCapture log;
        paral::bokehGetBlurStrengthParal(70, ctx.get());
        const std::vector<std::string> lines = logMessages(log);
        EXPECT_EQ(matching(lines, "adjusted blur level for capture:.*"), c.adjusted);
        if (c.afterRatio) {
            size_t ratio = lines.size(), adjusted = lines.size();
            for (size_t i = 0; i < lines.size(); ++i) {
                if (lines[i].rfind("tempblurIntensity param:", 0) == 0 && ratio == lines.size()) ratio = i;
                if (lines[i].rfind("adjusted blur level for capture:", 0) == 0) adjusted = i;
            }
            EXPECT_LT(ratio, adjusted);
        }
    }
}

// The exported reader of the bokeh record logs its tag and the record once, block by block.
TEST(BokehParalLogs, InputRecordReaderDumpsTheRecordOnce) {
    bokehtest::MetaRequest req({bokehtest::inputTag(bokehtest::inputMeta())});
    LogMasksOn masks;
    LogCapture log;
    EXPECT_NE(paral::bokehGetInputMetaDataParal(req.get()->logicMeta[0], req.get()->vendorTagMap), nullptr);
    const std::vector<std::string> lines = logMessages(log);
    EXPECT_EQ(matching(lines, "vendorTagName:com\\.tavro\\.InputMetadataBokehDIZ"), 1u);
    EXPECT_EQ(matching(lines, "i                  :0"), 1u);
    EXPECT_EQ(matching(lines, "isValid            :1"), 2u) << "two valid blocks";
}

}  // namespace

namespace {

using namespace android;

// The watchdog's expiry line sets the time-out flag; the abort callback logs both flags and its
// answer, 6 once either is set.
TEST(BokehParalLogs, WatchdogAndAbortCallbackLines) {
    struct Case {
        bool timeout, cancel;
        const char* line;
        int answer;
    } cases[] = {
        {false, false, "gProcessTimeOutFlag: 0, gNeedCancel: 0, nRet: 0", 0},
        {true, false, "gProcessTimeOutFlag: 1, gNeedCancel: 0, nRet: 6", 6},
        {false, true, "gProcessTimeOutFlag: 0, gNeedCancel: 1, nRet: 6", 6},
    };
    LogMasksOn masks;
    {
        // The process starts with neither flag set (ctest runs this test in a process of its own).
        LogCapture log;
        EXPECT_EQ(paral::processCallback(nullptr), 0);
        EXPECT_EQ(linesAt(log.take(), "", "gProcessTimeOutFlag: 0, gNeedCancel: 0, nRet: 0"), 1u);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        paral::gProcessTimeOutFlag.store(false);
        paral::gNeedCancel.store(c.cancel);
        LogCapture log;
        if (c.timeout) {
            union sigval v;
            v.sival_int = 8;
            paral::bokehTimerFunc(v);
        }
        EXPECT_EQ(paral::gProcessTimeOutFlag.load(), c.timeout);
        EXPECT_EQ(paral::processCallback(nullptr), c.answer);
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(linesAt(lines, "ERROR", "timeout, sigval: 8, bokeh algo flag 1 error!!!"), c.timeout ? 1u : 0u);
        EXPECT_EQ(linesAt(lines, "", c.line), 1u);
    }
    paral::gProcessTimeOutFlag.store(false);
    paral::gNeedCancel.store(false);
}

}  // namespace
