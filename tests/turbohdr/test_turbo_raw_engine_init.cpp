// The turbo raw engine's initialisation key (reuse, re-initialise), its Init variant per symbol
// set, and the pre-send of arriving frames with its refusals.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstdio>
#include <string>
#include <vector>

#include <system/camera_metadata.h>

#include "DIZBufferAccess.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "HostFaultCheck.h"
#include "DIZMemTrace.h"
#include "GlueScenario.h"
#include "TurboRequest.h"
#include "TurboTest.h"
#include "turbohdr/v2/VimoTurboHdrV2.h"

using gluetest::Fixture;
using gluetest::Row;
using gluetest::Session;

namespace {

android::TurboRaw* engine() { return android::TurboRaw::getInstance(); }

// The SDK's init-side calls since index from (Init forms, PostProcess, UnInit, SetParam 33).
std::string initCalls(size_t& from) {
    // The index is both input and output: entries before it are skipped, and it ends at the
    // journal's size, so consecutive calls report separate stretches. This needs a journal that
    // grows and is not emptied between calls.
    const std::vector<std::string> all = trtest::journal(trtest::kSdk);
    std::string out;
    for (size_t i = from; i < all.size(); ++i) {
        const std::string& l = all[i];
        // One prefix takes in the plain Init and the V2, V3 and V4 forms. InitQNN shares that
        // prefix and is ruled out by name, while the bokeh form begins differently and needs its
        // own test.
        const bool keep = (l.rfind("ARC_Turbo_RAW_Init", 0) == 0 && l.rfind("ARC_Turbo_RAW_InitQNN", 0) != 0) || l.rfind("ARC_Turbo_RAW_Bokeh_Init", 0) == 0 ||
                          l.rfind("ARC_Turbo_RAW_PostProcess", 0) == 0 || l.rfind("ARC_Turbo_RAW_UnInit", 0) == 0 ||
                          l.rfind("param 33", 0) == 0;
        // A param 33 line is cut down to its name, so the expected texts do not depend on the
        // value set. The other lines are kept whole, with their arguments.
        if (keep) out += (out.empty() ? "" : " | ") + (l.rfind("param 33", 0) == 0 ? std::string("param 33") : l);
    }
    // Moved to the end even when no line was kept; some callers use the function just for this, to
    // pass over earlier calls.
    from = all.size();
    // A dash stands for no matching call, which keeps a step without SDK calls visible in the
    // expected text, as in "0 - handle null".
    return out.empty() ? "-" : out;
}

// Without a variant the SDK library offers all Init forms; a named variant takes its place and
// lacks some of them.
Fixture tuned(const char* variant = nullptr) {
    Fixture f;
    if (variant != nullptr) f.variants = {{variant, trtest::kSdkFile}};
    f.json = {{"com.tavro.diz.turbvarido.support", "[1, 1]"}};
    return f;
}

void setUp(Session& s) {
    // The tuning is in place before the parameters are parsed and the library is loaded. The
    // numbers differ from one another so that an Init call tells its source: 3 is the normal
    // camera mode, 9 the QBC iZoom one, and 400 x 300 the raw size.
    android::setPlatform(2);
    trtest::sensorJson("imx766", {{"NIGHT_SCENE_CAMERA_MODE_V7", "3"}, {"IZOOM_QBC_CAMERA_MODE_V7", "9"},
                                  {"TURBO_HDR_RAW_WIDTH", "400"}, {"TURBO_HDR_RAW_HEIGHT", "300"}});
    engine()->deBugAndDump(&s.request());
    engine()->parseJsonParams(&s.request());
    engine()->loadLib();
}

}  // namespace

TEST(TurboRawEngineInit, InitVariantBySymbolSet) {
    using namespace android;
    // The run's lines around the init, with the form's own line ("" for none).
    auto row = [](const char* what, const char* variant, int capMode, const char* expected, std::string form = "") {
        // Lines the run must log exactly once. The rows without a form line (V3, V2 and plain
        // Init) leave it out here, and the check further down then wants all three form lines
        // absent.
        std::vector<std::string> lines = {"turboHdrPreProcess begin",
                                          "prepareInitParam hdrInitParam.cameraMode: 3, isIZoomMode: 0, "
                                          "captureFeatureType: 0, isHDRMode: 1",
                                          "turboHdrPreProcess end"};
        if (!form.empty()) lines.push_back(form);
        return Row{what, tuned(variant),
                   [capMode, lines](Session& s) {
                       setUp(s);
                       // Value 2 gives the rear bokeh rows: it turns the sixth Init argument from
                       // 0 to 1.
                       s.request().capMode = static_cast<DIZCapMode>(capMode);
                       s.request().cameraId = 0;
                       size_t from = 0;
                       s.note(std::to_string(engine()->turboHdrPreProcess(&s.request())) + " " + initCalls(from));
                       // A note is added just for a deviation. Each row expects a single note, so
                       // a line that is missing or logged twice makes the row fail with the line's
                       // text.
                       for (const std::string& l : lines)
                           if (s.loggedLine(l, ANDROID_LOG_INFO) != 1) s.note("not told: " + l);
                       // The engine's handle around the init: none before, the new one after.
                       if (s.loggedLine("Befor checkAndInitTurboRaw mTRHandle:(nil)", ANDROID_LOG_INFO) != 1 ||
                           s.loggedMatching("After checkAndInitTurboRaw mTRHandle:0x[0-9a-f]+", ANDROID_LOG_INFO) != 1)
                           s.note("handle not told");
                       // The form lines that do not belong to the row must not appear at any log
                       // level, so a run that tried two forms would be noticed even if the SDK
                       // call looked right.
                       for (const char* other : {"doTRInitV4 normal", "doTRInitV4 bokeh enable", "doTRBokehInit"})
                           if (std::find(lines.begin(), lines.end(), other) == lines.end() && s.loggedLine(other) != 0)
                               s.note(std::string("told: ") + other);
                       // Leaves no handle behind; the check above needs a start at which the
                       // handle is still nil.
                       engine()->turboRawUnInit();
                   },
                   {expected}};
    };
    // Without bokeh the choice falls from V4 to V3, V2 and the plain Init as symbols go missing,
    // and the argument list shrinks from nine to eight to seven. Rear bokeh uses V4 with its flag
    // set, or else the separate bokeh form, even where V3 is there.
    gluetest::runRows({
        row("all forms, normal", nullptr, 0, "0 ARC_Turbo_RAW_Init_V4(ptr, 3, 1, 400, 300, 0, 0, 0, 0) | param 33",
            "doTRInitV4 normal"),
        row("all forms, rear bokeh", nullptr, 2, "0 ARC_Turbo_RAW_Init_V4(ptr, 3, 1, 400, 300, 1, 0, 0, 0) | param 33",
            "doTRInitV4 bokeh enable"),
        row("no V4, rear bokeh", "turboraw-noinitv4", 2, "0 ARC_Turbo_RAW_Bokeh_Init(ptr, 3, 1, 400, 300, 1, 0, 0) | param 33",
            "doTRBokehInit"),
        row("no V4, normal", "turboraw-noinitv4", 0, "0 ARC_Turbo_RAW_Init_V3(ptr, 3, 1, 400, 300, 0, 0, 0) | param 33"),
        row("no V4 or V3", "turboraw-noinitv4v3", 0, "0 ARC_Turbo_RAW_InitV2(ptr, 3, 1, 400, 300, 0, 0) | param 33"),
        row("plain Init only", "turboraw-noinitv2", 0, "0 ARC_Turbo_RAW_Init(ptr, 3, 1, 400, 300, 0, 0) | param 33"),
        row("plain Init, rear bokeh", "turboraw-noinitv2", 2, "0 ARC_Turbo_RAW_Bokeh_Init(ptr, 3, 1, 400, 300, 1, 0, 0) | param 33",
            "doTRBokehInit"),
    });
}

// On platform 1 a 48 capture in operation mode 0x8030 is an iZoom one while the bokeh binning
// value is 0 (also when absent), with the iZoom camera mode.
TEST(TurboRawEngineInit, BinningZoomCaseOfPlatformOne) {
    using namespace android;
    auto row = [](const char* what, const char* binning, const char* expected) {
        Fixture f = tuned();
        // A null pointer leaves the entry out altogether, which is a different case from the entry
        // holding 0, though both must give the same result.
        if (binning != nullptr) f.json.push_back({"com.tavro.diz.support.bokeh2x.binning", binning});
        return Row{what, f,
                   [](Session& s) {
                       setUp(s);
                       // Has to follow setUp, which puts the platform at 2.
                       android::setPlatform(1);
                       // Adds a third camera mode beside 3 and 9, so a 5 in the log can only come
                       // from the plain iZoom entry and not from the QBC one.
                       trtest::sensorJson("imx766", {{"IZOOM_CAMERA_MODE_V7", "5"}});
                       s.params().setValue("capture_feature_type", "48");
                       // Decimal text for 0x8030: 32768 + 48 = 32816.
                       s.params().setValue("operation_mode", "32816");
                       s.request().cameraId = 0;
                       engine()->turboHdrPreProcess(&s.request());
                       // The messages themselves are noted, not a count, so a second
                       // prepareInitParam line would add a note and fail the row.
                       for (const std::string& m : s.messagesMatching("prepareInitParam hdrInitParam.*", ANDROID_LOG_INFO))
                           s.note(m);
                       engine()->turboRawUnInit();
                       // Puts back the platform that the other tests set, after the engine has
                       // been ended under platform 1.
                       android::setPlatform(2);
                   },
                   {expected}};
    };
    gluetest::runRows({
        row("binning absent", nullptr,
            "prepareInitParam hdrInitParam.cameraMode: 5, isIZoomMode: 1, captureFeatureType: 48, isHDRMode: 1"),
        row("binning 0", "[0]",
            "prepareInitParam hdrInitParam.cameraMode: 5, isIZoomMode: 1, captureFeatureType: 48, isHDRMode: 1"),
        row("binning 1", "[1]",
            "prepareInitParam hdrInitParam.cameraMode: 3, isIZoomMode: 0, captureFeatureType: 48, isHDRMode: 1"),
    });
}

// A sensor without its camera mode: mode 0, and the warning names the sensor.
TEST(TurboRawEngineInit, CameraModeAbsentFromTheSensor) {
    using namespace android;
    gluetest::runRows({Row{"no camera mode", tuned(),
                           [](Session& s) {
                               setUp(s);
                               // Removed after setUp has parsed the parameters, and still noticed:
                               // the camera mode is looked up when the init parameters are
                               // prepared.
                               DIZJsonParser::removeJsonValue("NIGHT_SCENE_CAMERA_MODE_V7", "imx766");
                               s.request().cameraId = 0;
                               TRInitParam p;
                               // Called directly, without the preprocess step around it, so no SDK
                               // engine is created and there is none to end.
                               engine()->prepareInitParam(&s.request(), p);
                               s.note("mode " + std::to_string(p.cameraMode) + ", warnings " +
                                      std::to_string(s.loggedLine("sensor imx766 : camera mode not config !!!",
                                                                  ANDROID_LOG_WARN)));
                           },
                           {"mode 0, warnings 1"}}});
}

// Ending the engine: PostProcess, then UnInit, each between its start and time lines, the
// PostProcess answer told (an error besides when it fails); the handle and the flags cleared.
// Without a handle nothing happens.
TEST(TurboRawEngineInit, UnInitEndsTheEngineWithItsLines) {
    using namespace android;
    // A status of 0 leaves the SDK at its default answer; any other is written into the control
    // text as the answer of PostProcess, for example -3.
    auto row = [](const char* what, int status, std::vector<std::string> expected) {
        Fixture f = tuned();
        if (status != 0)
            f.controls = {{trtest::kSdk, R"({"status": {"ARC_Turbo_RAW_PostProcess": )" + std::to_string(status) + "}}"}};
        return Row{what, f,
                   [](Session& s) {
                       setUp(s);
                       s.request().cameraId = 0;
                       size_t from = 0;
                       s.note(std::to_string(engine()->turboHdrPreProcess(&s.request())));
                       // Passes over the Init calls, so the first pass below lists nothing but the
                       // calls that end the engine.
                       initCalls(from);
                       // The second pass meets a null handle and must give "0 - handle null": an
                       // answer of 0 without an SDK call.
                       for (int pass = 0; pass < 2; ++pass) {
                           s.note(std::to_string(engine()->turboRawUnInit()) + " " + initCalls(from) + " handle " +
                                  (engine()->mTRHandle != nullptr ? "set" : "null"));
                       }
                       std::string flags;
                       // One flag for each camera index from 0 to 4; the initialisation of camera
                       // 0 must leave no mark after the end.
                       for (int i = 0; i < 5; ++i) flags += turbohdr2::state().engineInited[i] ? "1" : "0";
                       s.note("flags " + flags);
                       // The log names these steps HDR where the SDK's functions are named RAW.
                       // The counts cover both passes, so 1 and 1 also show that the second pass
                       // logged nothing.
                       for (const char* name : {"ARC_Turbo_HDR_PostProcess", "ARC_Turbo_HDR_Uninit"}) {
                           s.note(std::string(name) + " " +
                                  std::to_string(s.loggedLine(std::string(name) + " start", ANDROID_LOG_INFO)) + " " +
                                  std::to_string(s.loggedMatching(std::string(name) + " process_time [0-9]+ ms",
                                                                  ANDROID_LOG_INFO)));
                       }
                       // Catches the answer line and the failure line with one pattern. With -3
                       // both appear, with 0 just the first.
                       for (const std::string& m : s.messagesMatching("ARC_Turbo_HDR_PostProcess (nRet|fail).*")) s.note(m);
                   },
                   expected};
    };
    // Shared by both rows on purpose: a failing PostProcess changes neither the answer of 0, nor
    // the UnInit call after it, nor the clearing of the handle.
    const std::string ended = "0 ARC_Turbo_RAW_PostProcess(ptr) | ARC_Turbo_RAW_UnInit(ptr) handle null";
    gluetest::runRows({
        row("PostProcess answers 0", 0,
            {"0", ended, "0 - handle null", "flags 00000", "ARC_Turbo_HDR_PostProcess 1 1", "ARC_Turbo_HDR_Uninit 1 1",
             "ARC_Turbo_HDR_PostProcess nRet = 0"}),
        row("PostProcess fails", -3,
            {"0", ended, "0 - handle null", "flags 00000", "ARC_Turbo_HDR_PostProcess 1 1", "ARC_Turbo_HDR_Uninit 1 1",
             "ARC_Turbo_HDR_PostProcess nRet = -3", "ARC_Turbo_HDR_PostProcess fail, nRet = -3"}),
    });
}

TEST(TurboRawEngineInit, KeyDecidesReuseOrReinitialisation) {
    using namespace android;
    gluetest::runRows({{"a sequence of captures", tuned(), [](Session& s) {
        setUp(s);
        AlgoProcessData& d = s.request();
        DIZParamsHolder& p = s.params();
        size_t from = 0;
        auto step = [&](const char* what) {
            // Runs in a statement of its own, so the journal already holds its calls when the note
            // below reads them.
            const int r = engine()->turboHdrPreProcess(&d);
            // The number in brackets counts the reuse lines of the whole session, not of the step.
            // It goes up when the engine is reused and stays the same on a new initialisation.
            s.note(std::string(what) + ": " + std::to_string(r) + " " + initCalls(from) + " [" +
                   std::to_string(s.logged("same sensor, no need to init again")) + "]");
        };
        // The key as logged: the current values against those of the engine's last initialisation.
        auto key = [&](const char* camera, const char* size, const char* last = "[400, 300]") {
            // The other parts are fixed at the values of the first three captures, so this text
            // fits only those; the camera, the current size and the last size are what changes
            // between them.
            return "enableTRBokeh: 1, isHDRMode: [cur 1, last 1], isIZoomMode: [cur 0, last 0], cameraIndex: " +
                   std::string(camera) + ", CurSnapshotSize: " + size + ", LastCapInitSize: " + last +
                   ", CapMode: [cur 0, last 0], algoMode: [cur 0, last 0], sizeMode: [cur 0, last 0]";
        };
        step("first");
        // Param 33 is set again although the engine is reused: it belongs to every preprocess step
        // and not to the initialisation.
        step("same key");
        // The tuning made in setUp does not apply to this camera, which shows as camera mode 0 and
        // 4096 x 3072 in its Init call.
        d.cameraId = 1;
        step("camera 1");
        // The first against the values at load.
        s.note("key lines " + std::to_string(s.loggedLine(key("[cur 0, last -1]", "[400, 300]", "[0, 0]"), ANDROID_LOG_INFO)) +
               " " + std::to_string(s.loggedLine(key("[cur 0, last 0]", "[400, 300]"), ANDROID_LOG_INFO)) + " " +
               std::to_string(s.loggedLine(key("[cur 1, last 0]", "[4096, 3072]"), ANDROID_LOG_INFO)));
        d.cameraId = 0;
        // Camera 0 was initialised before, yet the engine is made anew: the key is compared with
        // the last initialisation alone, and that was camera 1's.
        step("camera 0 again");
        // Expected as "10": ending camera 1's engine cleared its flag, so one camera is marked at
        // a time.
        s.note(std::string("flags ") + (turbohdr2::state().engineInited[0] ? "1" : "0") +
               (turbohdr2::state().engineInited[1] ? "1" : "0"));
        // Shows up as 5 in the seventh Init argument.
        p.setValue("capture_feature_type", "75");
        step("feature 75");
        // The feature is still 75, but the seventh argument goes from 5 to 12, so the bracket mode
        // takes precedence over the feature.
        p.setValue("decision_bracket_mode", "39");
        step("bracket 39");
        // Changes two arguments at once: the HDR mode, third in the list, falls from 1 to 0, and
        // the seventh goes from 12 to 13.
        p.setValue("turbo_raw_sence", "3");
        step("bracket 39, scene 3");
        // The bracket mode and the scene go back to 0 along with the new feature, so the QBC
        // camera mode 9 is the one thing that differs from a plain capture's Init call.
        p.setValue("decision_bracket_mode", "0");
        p.setValue("capture_feature_type", "74");
        p.setValue("turbo_raw_sence", "0");
        step("feature 74 (iZoom, QBC camera mode)");
        p.setValue("capture_feature_type", "0");
        // With scene 2 the HDR mode becomes 2 and the sixth argument 1. The camera mode returns to
        // 3, as feature 0 is no iZoom capture.
        d.capMode = DIZ_CAPMODE_REAR_BOKEH;
        p.setValue("turbo_raw_sence", "2");
        step("rear bokeh, scene 2");
        p.setValue("portrait_support_zoom_crop", "true");
        p.setValue("zoom_focal_length", "77");
        // These two parameters are not part of the key: the reuse count goes from 1 to 2 and the
        // SDK gets nothing but param 33.
        step("new master type alone");
        p.setValue("size_mode", "1");
        // The Init call is the same as the one before it, argument for argument. The size mode
        // counts in the key without being handed to the SDK.
        step("new size mode");
        // The PostProcess and UnInit calls listed for the next step come from this line. The key
        // has not changed, so the new Init is due to the missing handle.
        engine()->turboRawUnInit();
        step("after the engine ended");
        // Each of the eight re-initialisations ended the engine first.
        s.note("ends told " + std::to_string(s.loggedLine("ARC_Turbo_HDR_PostProcess ret = 0", ANDROID_LOG_INFO)));
        // One part of the key at a time: the size mode kept, the width alone, the iZoom mode alone;
        // the SDK-bokeh switch of HDR mode 2 follows support entry 1 and is not part of the key.
        step("same size mode again");
        // Sets one entry and leaves the sensor's others alone: the next Init still has camera mode
        // 3 and height 300. The new width is picked up without parsing the parameters again.
        trtest::sensorJson("imx766", {{"TURBO_HDR_RAW_WIDTH", "500"}});
        step("width alone");
        engine()->turboBokehSupport[1] = 0;
        step("support entry 1 off");
        // Both HDR values must read 2 in this line, which shows that the switch went off under an
        // unchanged HDR mode and that the engine was reused.
        s.note("switch off lines " + std::to_string(s.logged("enableTRBokeh: 0, isHDRMode: [cur 2, last 2]")));
        engine()->turboBokehSupport[1] = 1;
        // The Init arguments equal those of the width step, as the bokeh capture keeps camera mode
        // 3. The iZoom flag in the key is the sole reason for the new engine.
        p.setValue("capture_feature_type", "66");
        step("iZoom alone");
        step("iZoom again");
    }, {
        "first: 0 ARC_Turbo_RAW_Init_V4(ptr, 3, 1, 400, 300, 0, 0, 0, 0) | param 33 [0]",
        "same key: 0 param 33 [1]",
        "camera 1: 0 ARC_Turbo_RAW_PostProcess(ptr) | ARC_Turbo_RAW_UnInit(ptr) | ARC_Turbo_RAW_Init_V4(ptr, 0, 1, 4096, 3072, 0, 0, 0, 0) | param 33 [1]",
        "key lines 1 1 1",
        "camera 0 again: 0 ARC_Turbo_RAW_PostProcess(ptr) | ARC_Turbo_RAW_UnInit(ptr) | ARC_Turbo_RAW_Init_V4(ptr, 3, 1, 400, 300, 0, 0, 0, 0) | param 33 [1]",
        "flags 10",
        "feature 75: 0 ARC_Turbo_RAW_PostProcess(ptr) | ARC_Turbo_RAW_UnInit(ptr) | ARC_Turbo_RAW_Init_V4(ptr, 3, 1, 400, 300, 0, 5, 0, 0) | param 33 [1]",
        "bracket 39: 0 ARC_Turbo_RAW_PostProcess(ptr) | ARC_Turbo_RAW_UnInit(ptr) | ARC_Turbo_RAW_Init_V4(ptr, 3, 1, 400, 300, 0, 12, 0, 0) | param 33 [1]",
        "bracket 39, scene 3: 0 ARC_Turbo_RAW_PostProcess(ptr) | ARC_Turbo_RAW_UnInit(ptr) | ARC_Turbo_RAW_Init_V4(ptr, 3, 0, 400, 300, 0, 13, 0, 0) | param 33 [1]",
        "feature 74 (iZoom, QBC camera mode): 0 ARC_Turbo_RAW_PostProcess(ptr) | ARC_Turbo_RAW_UnInit(ptr) | ARC_Turbo_RAW_Init_V4(ptr, 9, 1, 400, 300, 0, 0, 0, 0) | param 33 [1]",
        "rear bokeh, scene 2: 0 ARC_Turbo_RAW_PostProcess(ptr) | ARC_Turbo_RAW_UnInit(ptr) | ARC_Turbo_RAW_Init_V4(ptr, 3, 2, 400, 300, 1, 0, 0, 0) | param 33 [1]",
        "new master type alone: 0 param 33 [2]",
        "new size mode: 0 ARC_Turbo_RAW_PostProcess(ptr) | ARC_Turbo_RAW_UnInit(ptr) | ARC_Turbo_RAW_Init_V4(ptr, 3, 2, 400, 300, 1, 0, 0, 0) | param 33 [2]",
        "after the engine ended: 0 ARC_Turbo_RAW_PostProcess(ptr) | ARC_Turbo_RAW_UnInit(ptr) | ARC_Turbo_RAW_Init_V4(ptr, 3, 2, 400, 300, 1, 0, 0, 0) | param 33 [2]",
        "ends told 8",
        "same size mode again: 0 param 33 [3]",
        "width alone: 0 ARC_Turbo_RAW_PostProcess(ptr) | ARC_Turbo_RAW_UnInit(ptr) | ARC_Turbo_RAW_Init_V4(ptr, 3, 2, 500, 300, 1, 0, 0, 0) | param 33 [3]",
        "support entry 1 off: 0 param 33 [4]",
        "switch off lines 1",
        "iZoom alone: 0 ARC_Turbo_RAW_PostProcess(ptr) | ARC_Turbo_RAW_UnInit(ptr) | ARC_Turbo_RAW_Init_V4(ptr, 3, 2, 500, 300, 1, 0, 0, 0) | param 33 [4]",
        "iZoom again: 0 param 33 [5]",
    }}});
}

TEST(TurboRawEngineInit, FailedInitialisationsLeaveNoEngine) {
    using namespace android;
    Fixture noHandle = tuned();
    // Makes Init report success while giving no handle, so the answer alone would let the failure
    // pass.
    noHandle.controls = {{trtest::kSdk, R"({"init_no_handle": 1})"}};
    gluetest::runRows({
        {"Init answers 0 without a handle", noHandle,
         [](Session& s) {
             setUp(s);
             // The handle decides: an Init answer of 0 still ends in -1, with the failure line
             // showing "nRet = 0". The camera flag stays down and neither PreProcess nor SetParam
             // is called.
             s.note(std::to_string(engine()->turboHdrPreProcess(&s.request())) + " handle " +
                    (engine()->mTRHandle ? "set" : "null") + " flag " +
                    (turbohdr2::state().engineInited[0] ? "1" : "0") + " preprocess " +
                    std::to_string(s.standinCalls(trtest::kSdk, "ARC_Turbo_RAW_PreProcess")) + " setparam " +
                    std::to_string(s.standinCalls(trtest::kSdk, "ARC_Turbo_RAW_SetParam")) + " line " +
                    std::to_string(s.logged("ARC_Turbo_HDR_Init fail, nRet = 0")) + " after " +
                    std::to_string(s.loggedLine("After checkAndInitTurboRaw mTRHandle:(nil)", ANDROID_LOG_INFO)));
         },
         {"-1 handle null flag 0 preprocess 0 setparam 0 line 1 after 1"}},
        {"camera index outside 0..4", tuned(),
         [](Session& s) {
             setUp(s);
             // The nearest values outside the range at either end. Both are refused before the SDK
             // is reached, so the Init count stays 0, and each logs one line.
             for (int camera : {-1, 5}) {
                 s.request().cameraId = camera;
                 s.note(std::to_string(engine()->turboHdrPreProcess(&s.request())) + " " +
                        std::to_string(s.standinCalls(trtest::kSdk, "ARC_Turbo_RAW_Init_V4")));
             }
             s.note(std::to_string(s.logged("outside 0..4, no engine")));
         },
         {"-1 0", "-1 0", "2"}},
    });
}

TEST(TurboRawEngineInit, SnapshotSizeOfTheCaptureAndThePrediction) {
    using namespace android;
    gluetest::runRows({{"sizes", tuned(), [](Session& s) {
        setUp(s);
        int w = 0, h = 0;
        // The 50M pair is stored as given (0 x 0 when absent) and, with both values at least 1,
        // predicts a high-picture capture's size.
        s.params().setValue("high_pic_size_enable", "1");
        // 1 is the smallest value accepted on either side. A 0 on one side alone makes the
        // prediction fall back to 400x300, while the pair is still stored as it was given, for
        // example 0x600.
        const char* const pairs[] = {"[1, 1]", "[1, 600]", "[800, 1]", "[0, 600]", "[800, 0]", nullptr};
        for (const char* pair : pairs) {
            if (pair != nullptr) trtest::sensorJson("imx766", {{"TURBO_HDR_RAW_SINGLE_50M_SENSOR_SIZE", pair}});
            else DIZJsonParser::removeJsonValue("TURBO_HDR_RAW_SINGLE_50M_SENSOR_SIZE", "imx766");
            engine()->predictSnapshotSize(&s.request(), w, h);
            s.note(std::string(pair != nullptr ? pair : "absent") + " " + std::to_string(w) + "x" + std::to_string(h) +
                   " stored " + std::to_string(engine()->highPicSize[0]) + "x" +
                   std::to_string(engine()->highPicSize[1]));
        }
        // The 50M pair is set to a usable 800 x 600 next, so the 400x300 that follows is due to
        // the missing parameter and not to the tuning.
        s.params().removeValue("high_pic_size_enable");
        trtest::sensorJson("imx766", {{"TURBO_HDR_RAW_SINGLE_50M_SENSOR_SIZE", "[800, 600]"}});
        // The 50M size only for a high-picture capture; otherwise the raw size of the tuning.
        engine()->predictSnapshotSize(&s.request(), w, h);
        s.note("not high " + std::to_string(w) + "x" + std::to_string(h));
        s.params().setValue("high_pic_size_enable", "1");
        engine()->predictSnapshotSize(&s.request(), w, h);
        s.note("50M " + std::to_string(w) + "x" + std::to_string(h));
        // The high-picture parameter is still set at this point, and the bokeh size wins over the
        // 50M one.
        s.request().capMode = DIZ_CAPMODE_REAR_BOKEH;
        trtest::sensorJson("imx766", {{"TURBO_HDR_RAW_BOKEH_SENSOR_SIZE", "[640, 480]"}});
        engine()->predictSnapshotSize(&s.request(), w, h);
        s.note("bokeh " + std::to_string(w) + "x" + std::to_string(h));
        // A portrait 3x fallback takes its own pair, only when it holds exactly two values.
        s.params().setValue("portrait_3x_fallback", "1");
        // The three-value pair is not cut down to its first two values: the prediction goes back
        // to the bokeh size, 640x480.
        for (const char* pair : {"[320, 240]", "[320, 240, 2]"}) {
            trtest::sensorJson("imx766", {{"TURBO_HDR_RAW_BOKEH_SENSOR_SIZE", "[640, 480]"},
                                          {"PORTRAIT_FALLBACK_TURBO_HDR_SIZE", pair}});
            engine()->predictSnapshotSize(&s.request(), w, h);
            s.note("fallback " + std::to_string(w) + "x" + std::to_string(h));
        }
        s.params().removeValue("portrait_3x_fallback");
        // The capture's own size: a metadata size larger than the frame gives the frame's size.
        trtest::Request r(4, 64, 48, {trtest::ints("com.tavro.ainight.snapshot.size", {100, 48})}, {});
        size_t from = 0;
        // Passes over whatever the journal holds so far, so the next note starts with this
        // capture's Init.
        initCalls(from);
        engine()->checkAndInitBeforeProcess(r.get());
        s.note(initCalls(from) + " " + std::to_string(s.logged("do not get right size, use the size of input image")));
        // Without the entry a high-picture capture takes the configured 50M size.
        trtest::Request high(4, 64, 48, {}, {});
        high.params().setValue("high_pic_size_enable", "1");
        engine()->checkAndInitBeforeProcess(high.get());
        s.note(initCalls(from) + " " +
               std::to_string(s.loggedLine("High Picture Mode, ainight.snapshot.size is null, use the configured sensorSize",
                                           ANDROID_LOG_ERROR)));
        // Neither the entry nor a high-picture capture: the frame's size.
        trtest::Request plain(4, 64, 48, {}, {});
        engine()->checkAndInitBeforeProcess(plain.get());
        s.note(initCalls(from) + " " +
               std::to_string(s.loggedLine("get ainight.snapshot.size is null, use the size of input image", ANDROID_LOG_ERROR)));
        // A metadata size within the frame, bounds included, is taken; the line gives the engine's
        // snapshot size.
        engine()->snapshotWidth = 1000;
        engine()->snapshotHeight = 750;
        // The width equals the frame's, which tests the bound itself; the height of 40 lies below
        // it.
        trtest::Request fits(4, 64, 48, {trtest::ints("com.tavro.ainight.snapshot.size", {64, 40})}, {});
        engine()->checkAndInitBeforeProcess(fits.get());
        s.note(initCalls(from) + " " + std::to_string(s.loggedLine("iWidth = 1000 iHeight = 750", ANDROID_LOG_INFO)));
        engine()->turboRawUnInit();
    }, {"[1, 1] 1x1 stored 1x1", "[1, 600] 1x600 stored 1x600", "[800, 1] 800x1 stored 800x1",
        "[0, 600] 400x300 stored 0x600", "[800, 0] 400x300 stored 800x0", "absent 400x300 stored 0x0",
        "not high 400x300", "50M 800x600", "bokeh 640x480", "fallback 320x240", "fallback 640x480",
        "ARC_Turbo_RAW_Init_V4(ptr, 3, 1, 64, 48, 0, 0, 0, 0) | param 33 1",
        "ARC_Turbo_RAW_PostProcess(ptr) | ARC_Turbo_RAW_UnInit(ptr) | ARC_Turbo_RAW_Init_V4(ptr, 3, 1, 800, 600, 0, 0, 0, 0) | "
        "param 33 1",
        "ARC_Turbo_RAW_PostProcess(ptr) | ARC_Turbo_RAW_UnInit(ptr) | ARC_Turbo_RAW_Init_V4(ptr, 3, 1, 64, 48, 0, 0, 0, 0) | "
        "param 33 1",
        "ARC_Turbo_RAW_PostProcess(ptr) | ARC_Turbo_RAW_UnInit(ptr) | ARC_Turbo_RAW_Init_V4(ptr, 3, 1, 64, 40, 0, 0, 0, 0) | "
        "param 33 1"}}});
}

TEST(TurboRawEnginePreSend, RefusalsAndTheFramesItAdds) {
    using namespace android;
    gluetest::runRows({{"pre-send", tuned(), [](Session& s) {
        setUp(s);
        trtest::Request r(6, 64, 48, {trtest::ints("com.tavro.ainight.snapshot.size", {64, 48})}, {});
        AlgoProcessData* d = r.get();
        // Frame numbers count from 1: number n stands for record n - 1 of the list, so 0 and 7
        // both miss a list of six.
        auto send = [&](int number) {
            r.params().setValue(gluetest::processTypeKey(), std::to_string(number));
            return std::to_string(engine()->turbohdrPreSendFrame(d));
        };
        for (int i = 0; i < 6; ++i) {
            PreSendFrameInfo rec;
            rec.imagePtr = d->dizInputBuff[i].imageBuffer;
            rec.logicMetadata = d->logicMeta[i];
            // The last record gets a slot one past the accepted 0..19, though its image and
            // metadata are good, so its refusal can only be due to the index.
            rec.slotIndex = i == 5 ? 20 : i;
            // Ids starting at 100 cannot be confused with slot numbers when the log lines are
            // matched further down.
            rec.frameId = 100 + i;
            d->preSendFrameInfos.push_back(rec);
        }
        // The only capture registered: its pre-sends are its own; the engine is not initialised yet.
        r.params().setValue("is_diz_parallel_mode", "false");
        turboHdrRegisterV2(d);
        s.note("no request " + std::to_string(engine()->turbohdrPreSendFrame(nullptr)) + ", before init " + send(1));
        engine()->checkAndInitBeforeProcess(d);
        // Taken away after the engine check, so this record is refused for its missing image and
        // not for a missing engine.
        d->preSendFrameInfos[3].imagePtr = nullptr;
        s.note("number 0 " + send(0) + ", past the list " + send(7) + ", no image " + send(4) + ", index 20 " + send(6));
        s.note("frames 1 and 3 " + send(1) + "," + send(3));
        // One mark per slot. The expected text has 1 at slots 0 and 2 alone, so no refused frame
        // is marked as sent.
        bool sent[24] = {};
        r.params().getArray<bool>("is_preSendAlgo", sent, 24);
        std::string marks;
        for (bool b : sent) marks += b ? "1" : "0";
        // The refusals with n - 1 and the camera's flag: before init, number 0, past the list, no image.
        size_t refusals = 0;
        // The logged number is the frame number less 1, so number 0 reads -1 and number 7 reads 6.
        // The second value is the camera's flag, 0 just for the attempt before the initialisation.
        for (const char* line : {"preSendFrameNum:0 is negative or curCameraIndex turbo:0 is not init!",
                                 "preSendFrameNum:-1 is negative or curCameraIndex turbo:1 is not init!",
                                 "preSendFrameNum:6 is negative or curCameraIndex turbo:1 is not init!",
                                 "preSendFrameNum:3 is negative or curCameraIndex turbo:1 is not init!"})
            refusals += s.loggedLine(line, ANDROID_LOG_ERROR);
        // Without "capture_request_num" each record gives the burst's frame count as 0; each
        // carries its frame index.
        std::string counts, indexes;
        for (const std::string& l : trtest::journal(trtest::kSdk, "input state=")) {
            // Skips the six characters of the key and reads up to the next space; the index below
            // is cut out in the same way.
            const size_t c = l.find("count=") + 6;
            counts += (counts.empty() ? "" : ",") + l.substr(c, l.find(' ', c) - c);
            const size_t x = l.find("index=") + 6;
            indexes += (indexes.empty() ? "" : ",") + l.substr(x, l.find(' ', x) - x);
        }
        s.note("indexes " + indexes);
        s.note(marks + " added " + std::to_string(s.standinCalls(trtest::kSdk, "ARC_Turbo_RAW_AddOneInputInfo")) +
               " counts " + counts + " lines " + std::to_string(refusals) + "," +
               std::to_string(s.logged("pre-sent frame index 20 outside 0..19, refused")));
        // Each record past the refusals is told, with its frame id (the one at index 20 before its refusal).
        std::string told;
        // 100 and 102 are the frames sent and 105 the one at index 20, whose line comes before its
        // refusal. The total of 3 shows that the other refusals were made earlier and logged no
        // record.
        for (const char* id : {"100", "102", "105"})
            told += std::to_string(s.loggedMatching(
                std::string("param:[^,]+, imageBuffer:[^,]+, logicMetadata:[^,]+, physicMetadata:[^,]+, frameId:") + id,
                ANDROID_LOG_INFO));
        s.note("records told " + told + " of " + std::to_string(s.loggedMatching("param:[^,]+, imageBuffer:.*", ANDROID_LOG_INFO)));
        // A frame smaller than the snapshot is refused and handed back unlocked.
        void* small = nullptr;
        DIZMemTrace::HardwareBuff::allocate(32, 24, 32, &small, 0x20003, __FILE__, __LINE__);
        PreSendFrameInfo rec;
        rec.imagePtr = small;
        rec.logicMetadata = d->logicMeta[4];
        rec.slotIndex = 4;
        // Becomes the seventh record, so number 7, which was past the list before, now finds one.
        d->preSendFrameInfos.push_back(rec);
        s.note("small frame " + send(7) + " locks " + std::to_string(DizHostBuffers::lockCount(small)) + " added " +
               std::to_string(s.standinCalls(trtest::kSdk, "ARC_Turbo_RAW_AddOneInputInfo")) + " line " +
               std::to_string(s.logged("input frame 4 32x24 stride ")));
        // This buffer sits in none of the request's slots, so the test releases it itself, after
        // its lock count has been read.
        DIZMemTrace::HardwareBuff::release(small, __FILE__, __LINE__);
        // Every frame past the refusals (frames 1 and 3, the small one) gives the engine its input mode.
        s.note("input mode set " + std::to_string(trtest::journal(trtest::kSdk, "param 41 ").size()) + " logged " +
               std::to_string(s.loggedLine("input mode: 2", ANDROID_LOG_INFO)));
        // Number 2 stands for a good record and the engine is running, but for camera 0. The flag
        // is looked up for the request's camera, so the frame is refused.
        d->cameraId = 3;
        s.note("camera 3 not initialised " + send(2));
        turboHdrUnregisterV2(d);
    }, {"no request -1, before init -1", "number 0 -1, past the list -1, no image -1, index 20 -1",
        "frames 1 and 3 0,0", "indexes 0,2", "101000000000000000000000 added 2 counts 0,0 lines 4,1", "records told 111 of 3",
        "small frame -1 locks 0 added 2 line 1", "input mode set 3 logged 3", "camera 3 not initialised -1"}}});
}

TEST(TurboRawEnginePreSend, InputCheckLocksAndReleases) {
    using namespace android;
    struct Case {
        const char* what;
        int frames;
        int format;
        bool emptyFirst;
        int result;
    };
    // Four RAW16 frames are the least accepted. In the last case five slots less the empty one
    // leave four, so it passes. The NV21 case has enough frames and fails on its format.
    const Case cases[] = {{"4 RAW16", 4, 32, false, 0},
                          {"3 RAW16", 3, 32, false, -1},
                          {"4 NV21", 4, 17, false, -1},
                          {"first slot empty", 5, 32, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        trtest::Request r(c.frames, 16, 8, {}, {});
        AlgoProcessData* d = r.get();
        // The request's own buffers are kept for format 32; for any other they are replaced one by
        // one at the same size, so the format is all that changes.
        for (int i = 0; i < c.frames && c.format != 32; ++i) {
            DIZMemTrace::HardwareBuff::release(d->dizInputBuff[i].imageBuffer, __FILE__, __LINE__);
            DIZMemTrace::HardwareBuff::allocate(16, 8, c.format, &d->dizInputBuff[i].imageBuffer, 0x20003, __FILE__,
                                                __LINE__);
        }
        if (c.emptyFirst) {
            DIZMemTrace::HardwareBuff::release(d->dizInputBuff[0].imageBuffer, __FILE__, __LINE__);
            // Cleared after the release, so that neither the check nor the loop below touches a
            // buffer that is gone.
            d->dizInputBuff[0].imageBuffer = nullptr;
        }
        EXPECT_EQ(engine()->getFirstValidIdx(d), c.emptyFirst ? 1 : 0);
        TRBufferInfo buffers;
        {
            // An empty slot goes to the host's lock as it is, which refuses it.
            quorvel_test::ExpectHostFaults emptySlot({.buffer = c.emptyFirst ? 1 : 0});
            EXPECT_EQ(engine()->checkInputFrameInfo(d, buffers), c.result);
        }
        // The list has an entry for each slot, also for an empty one and for a refused burst, so
        // its positions match the slot numbers.
        EXPECT_EQ(buffers.inputBufferPlanes.size(), static_cast<size_t>(c.frames));
        // A refused burst is unlocked already; an accepted one stays locked for the run.
        for (int i = 0; i < c.frames; ++i) {
            if (d->dizInputBuff[i].imageBuffer == nullptr) continue;
            // A single unlock must bring an accepted frame's count to 0, which shows that the
            // check locked it exactly once.
            if (c.result == 0) camDizBufferUnlock(d->dizInputBuff[i].imageBuffer);
            EXPECT_EQ(DizHostBuffers::lockCount(d->dizInputBuff[i].imageBuffer), 0) << i;
        }
    }
}

// The first slot with a buffer among the request's frames, 0 when none is; a set slot past the
// frame count is not one of them.
TEST(TurboRawEnginePreSend, FirstValidSlotAmongTheFrames) {
    using namespace android;
    struct Case {
        const char* what;
        int count;  // frame count of the request, of three slots made
        std::vector<int> empty;
        int first;
    };
    // Answer 0 has two meanings, the first slot or no slot at all. In the last case slot 2 still
    // holds its buffer but lies past a count of 2, so the answer is 0 and not 2.
    const Case cases[] = {{"slots 0 and 1 empty", 3, {0, 1}, 2},
                          {"all empty", 3, {0, 1, 2}, 0},
                          {"the set slot past the count", 2, {0, 1}, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        trtest::Request r(3, 16, 8, {}, {});
        AlgoProcessData* d = r.get();
        for (int i : c.empty) {
            DIZMemTrace::HardwareBuff::release(d->dizInputBuff[i].imageBuffer, __FILE__, __LINE__);
            d->dizInputBuff[i].imageBuffer = nullptr;
        }
        // Lowered after the request was made with three slots, so slot 2 stays filled while no
        // longer counting as a frame.
        d->frameNum = c.count;
        EXPECT_EQ(engine()->getFirstValidIdx(d), c.first);
        // Puts back the count that matches the slots made, before the request is destroyed.
        d->frameNum = 3;
    }
}

// The first pre-sent frame starts a burst: the camera state handed with every frame (1 for scene
// 3 or 4, else 2, whatever the daytime tripod switch) and the burst's exposure maximum reset; a
// frame the SDK refuses stays unmarked so that the process step adds it again.
TEST(TurboRawEnginePreSend, CameraStateMaximumResetAndRefusedFrames) {
    using namespace android;
    struct Case {
        const char* what;
        const char* scene;
        const char* control;  // the SDK's control
        const char* expected;
    };
    const Case cases[] = {
        {"scene 4", "4", "{}", "states 1,1 counts 6,6 marks 110000 max 0 locks 0 input modes 2"},
        {"scene 3", "3", "{}", "states 1,1 counts 6,6 marks 110000 max 0 locks 0 input modes 2"},
        {"scene 5", "5", "{}", "states 2,2 counts 6,6 marks 110000 max 0 locks 0 input modes 2"},
        {"SDK refuses the frames", "0", R"({"status": {"ARC_Turbo_RAW_AddOneInputInfo": 5}})",
         "states - counts - marks 000000 max 0 locks 0 input modes 2"},
    };
    std::vector<Row> rows;
    for (const Case& c : cases) {
        Fixture f = tuned();
        // Turns the tripod switch off for all rows, so the difference between states 1 and 2 comes
        // from the scene alone.
        f.json.push_back({"com.tavro.diz.daytime.tripod.enable", "[0]"});
        f.controls = {{trtest::kSdk, c.control}};
        const Case k = c;
        rows.push_back({c.what, f, [k](Session& s) {
            setUp(s);
            trtest::Request r(6, 64, 48, {trtest::ints("com.tavro.ainight.snapshot.size", {64, 48})}, {});
            AlgoProcessData* d = r.get();
            for (int i = 0; i < 6; ++i) {
                PreSendFrameInfo rec;
                rec.imagePtr = d->dizInputBuff[i].imageBuffer;
                rec.logicMetadata = d->logicMeta[i];
                rec.slotIndex = i;
                d->preSendFrameInfos.push_back(rec);
            }
            r.params().setValue("is_diz_parallel_mode", "false");
            r.params().setValue("turbo_raw_sence", k.scene);
            // Gives the count of 6 handed with each frame; the test of the refusals leaves it out
            // and gets 0.
            r.params().setValue("capture_request_num", "6");
            turboHdrRegisterV2(d);
            engine()->checkAndInitBeforeProcess(d);
            // The frames carry no exposure entries, so the expected 0 can only come from the reset
            // at the first frame. Any value other than 0 would serve here.
            engine()->maxExposure = 123.0f;  // left by an earlier burst
            // Two frames, so that the state is also seen on one that does not start the burst.
            for (int n : {1, 2}) {
                r.params().setValue(gluetest::processTypeKey(), std::to_string(n));
                engine()->turbohdrPreSendFrame(d);
            }
            std::string states, counts;
            for (const std::string& l : trtest::journal(trtest::kSdk, "input state=")) {
                // The text "input state=" is 12 characters long, so the state begins at position
                // 12 and ends at the next space.
                states += (states.empty() ? "" : ",") + l.substr(12, l.find(' ', 12) - 12);
                const size_t c = l.find("count=") + 6;
                counts += (counts.empty() ? "" : ",") + l.substr(c, l.find(' ', c) - c);
            }
            bool sent[24] = {};
            r.params().getArray<bool>("is_preSendAlgo", sent, 24);
            std::string marks;
            for (int i = 0; i < 6; ++i) marks += sent[i] ? "1" : "0";
            char max[32];
            // The %g form prints a reset maximum as "0", which keeps the expected text free of
            // trailing decimals.
            std::snprintf(max, sizeof(max), "%g", static_cast<double>(engine()->maxExposure));
            // A refused frame leaves no journal line; the input mode (2 without bracket, AIS or
            // bokeh) is set and told for each frame all the same.
            s.note("states " + (states.empty() ? std::string("-") : states) + " counts " +
                   (counts.empty() ? std::string("-") : counts) + " marks " + marks + " max " + max + " locks " +
                   std::to_string(DizHostBuffers::lockCount(d->dizInputBuff[0].imageBuffer) +
                                  DizHostBuffers::lockCount(d->dizInputBuff[1].imageBuffer)) +
                   " input modes " + std::to_string(s.loggedLine("input mode: 2", ANDROID_LOG_INFO)));
            turboHdrUnregisterV2(d);
        }, {k.expected}});
    }
    gluetest::runRows(rows);
}

// Each pre-sent frame's ADRC gain against the burst's exposure maximum so far and its EV, the EV
// handed with it, and the parameter text written only when the dump property reads 1.
TEST(TurboRawEnginePreSend, AdrcGainByMaximumExposureAndEvAndTheDumpSwitch) {
    using namespace android;
    struct Case {
        const char* what;
        std::vector<int64_t> ms;   // exposure time per frame, ISO 100
        std::vector<float> drc;    // DRC gain per frame
        const char* evs;
        const char* bracket;
        const char* dump;          // the dump property, nullptr: unset
        const char* expected;
    };
    // In the first row the maximum runs 10, 40, 40, and the gain is the maximum over the frame's
    // product: 10/10 = 1, 40/40 = 1, 40/20 = 2. The same exposures under bracket 7 give 1
    // throughout.
    const Case cases[] = {
        {"exposures 10, 40, 20 at EV 0", {10, 40, 20}, {1, 1, 1}, "[0, 0, 0]", "0", nullptr,
         "adrc 1,1,2 ev 0,0,0 text none"},
        // Frame 1's product 5 x 4 = 20 is the new maximum; EV -6 halves its DRC gain 4.
        {"EV -6 at the maximum", {10, 5}, {1, 4}, "[0, -6]", "0", "1", "adrc 1,2 ev 0,-6 text 2 frames"},
        {"bracket 7 forces 1.0", {10, 40, 20}, {1, 1, 1}, "[0, 0, 0]", "7", "2", "adrc 1,1,1 ev 0,0,0 text none"},
    };
    std::vector<Row> rows;
    for (const Case& c : cases) {
        Fixture f = tuned();
        // Switched on in the row without a dump value too, so there the property is unset and not
        // merely disabled.
        f.propEnable = true;
        if (c.dump != nullptr) f.properties = {{"persist.vendor.tavro.turbohdr.dump", c.dump}};
        const Case k = c;
        rows.push_back({c.what, f, [k](Session& s) {
            setUp(s);
            std::vector<std::vector<trtest::Entry>> per;
            // Exposure times go into the metadata in nanoseconds, so 10 ms becomes 10000000. The
            // gain list is read by the same index and must be as long as the exposure list.
            for (size_t i = 0; i < k.ms.size(); ++i)
                per.push_back({trtest::standard<int64_t>(ANDROID_SENSOR_EXPOSURE_TIME, TYPE_INT64, {k.ms[i] * 1000000}),
                               trtest::standard<int32_t>(ANDROID_SENSOR_SENSITIVITY, TYPE_INT32, {100}),
                               trtest::floats("com.qti.stats_control.drc_gain", {k.drc[i]})});
            const int n = static_cast<int>(k.ms.size());
            trtest::Request r(n, 64, 48, {trtest::ints("com.tavro.ainight.snapshot.size", {64, 48})}, {}, per);
            AlgoProcessData* d = r.get();
            r.params().setValue("is_diz_parallel_mode", "false");
            // The colon at the end is part of the parameter's name.
            r.params().setValue("input_ev_list:", k.evs);
            r.params().setValue("decision_bracket_mode", k.bracket);
            // The title becomes the first part of the dump file's name, which is opened further
            // down.
            r.params().setValue("picture_title", "adrc");
            turboHdrRegisterV2(d);
            engine()->checkAndInitBeforeProcess(d);
            // The order matters: the maximum is the one reached so far, so sending the 40 ms frame
            // first would change the gain of the 10 ms one.
            for (int i = 0; i < n; ++i) {
                trtest::preSendRecord(r, i);
                engine()->turbohdrPreSendFrame(d);
            }
            std::string adrc, ev;
            // The gains and the EVs stand in two different kinds of journal line, so they are
            // gathered in two passes.
            for (const std::string& l : trtest::journal(trtest::kSdk, "meta raw=")) {
                const size_t a = l.find("adrc=") + 5;
                adrc += (adrc.empty() ? "" : ",") + l.substr(a, l.find(' ', a) - a);
            }
            for (const std::string& l : trtest::journal(trtest::kSdk, "input state=")) {
                const size_t a = l.find("ev=") + 3;
                ev += (ev.empty() ? "" : ",") + l.substr(a, l.find(' ', a) - a);
            }
            std::string text = "none";
            // A file that cannot be opened leaves the text at "none", as expected without the
            // property and with the value 2.
            if (FILE* t = dizfs::fopen("/data/vendor/camera_dump/turbohdr/adrc_turbohdr_64x48.txt", "r")) {
                int frames = 0;
                char line[512];
                // Counts the lines that open a frame's part of the text, so the rest of the layout
                // can change without touching this test.
                while (std::fgets(line, sizeof(line), t) != nullptr)
                    frames += std::string(line).rfind("[InputFrameIndex:", 0) == 0 ? 1 : 0;
                std::fclose(t);
                text = std::to_string(frames) + " frames";
            }
            s.note("adrc " + adrc + " ev " + ev + " text " + text);
            turboHdrUnregisterV2(d);
        }, {k.expected}});
    }
    gluetest::runRows(rows);
}
