// The first generation's lifecycle on the stand-in SDK: context init, register settings, the early
// engine initialisation, get-info, cancel, unregister, the progress callback and the time-out.
#include <gtest/gtest.h>

#include <cstring>
#include <regex>

#include <cutils/properties.h>

#include "DIZCmdThread.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZParamsAccess.h"
#include "DIZTimeCalculater.h"
#include "DIZTunelo.h"
#include "GlueScenario.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "TurboTest.h"
#include "turbohdr/TurboBokehLink.h"
#include "turbohdr/TurboRawLib.h"
#include "turbohdr/v1/VimoTurboHdr.h"
#include "turbohdr/v1/VimoTurboHdrParams.h"
#include "turbohdr/v1/VimoTurboHdrPropRows.h"
#include "turbohdr/v1/VimoTurboHdrSettingRows.h"

using gluetest::Fixture;
using gluetest::Row;
using gluetest::Session;

namespace {

using android::turbohdr1::state;

// Tuning of the default table's camera 0 ("imx766").
void tuning() {
    trtest::sensorJson("imx766", {{"TURBO_HDR_RAW_WIDTH", "4000"},
                                  {"TURBO_HDR_RAW_HEIGHT", "3000"},
                                  {"NIGHT_SCENE_CAMERA_MODE_V7", "3"}});
}

void everyInfoTag() { g_dizInterfaceLogInfo.mask[0][DIZ_LOG_INFO] = kDizLogAllBits; }

Fixture base(std::vector<std::pair<std::string, std::string>> json = {}) {
    Fixture f;
    f.json = std::move(json);
    return f;
}

std::string info(int night = 0, int feature = 0) {
    const android::AlgoInfoData i = trtest::infoFor(android::turboHdrGetInfoV1, night, feature);
    return std::to_string(i.processTimeEstimate) + " ms " + std::to_string(i.runTimeMemSize) + " MB";
}

}  // namespace

TEST(TurboHdrV1, CaptureCycleOnBothPlatformKinds) {
    auto body = [](int platform) {
        return [platform](Session& s) {
            using namespace android;
            const int64_t begin = getPresentTime();
            setPlatform(platform);
            tuning();
            everyInfoTag();
            s.params().setValue("is_from_system_camera", "true");
            s.note("context init " + std::to_string(turboHdrContextInitV1(&s.request())) + ", loaded " +
                   (gTurboHdrLib != nullptr ? "yes" : "no"));
            s.note("register " + std::to_string(turboHdrRegisterV1(&s.request())));
            s.note("again " + std::to_string(turboHdrPreProcess(&s.request())) + ", " +
                   std::to_string(s.logged("same sensor, no need to init again")) + " same-sensor line");
            s.note("info " + info() + ", pre-sent " + s.params().getValue("is_preSendAlgo").substr(0, 7));
            state().lastProcessTime = 3500;
            s.note("info " + info());
            s.params().setValue("algo_cancel_status", "true");
            turboHdrCancelV1(&s.request());
            s.note(std::string("cancel ") + (state().owner.cancelled(&s.request()) ? "set" : "clear"));
            s.note("unregister " + std::to_string(turboHdrUnregisterV1(&s.request())) + ", loaded " +
                   (gTurboHdrLib != nullptr ? "yes" : "no"));
            turboHdrContextUnInitV1(&s.request());
            s.note(trtest::joined(trtest::journal(trtest::kSdk)));
            s.note(std::to_string(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count) + " native blocks");
            // The cycle's lines: register with its settings, the initialisation, then its repeat, and
            // unregister ending the engine.
            const std::pair<const char*, const char*> lines[] = {
                {"register", "turboHdrRegister in"},
                {"register", "turboHdrRegister out"},
                {"no bind mask", "get com\\.tavro\\.diz\\.turbohdr\\.bindCpuCores json param failed, use default param"},
                {"masks", "turbohdr lastCpuMask: 0x[0-9a-f]+ bindCpuMask : 0x[0-9a-f]+"},
                {"priorities", "turbohdr thread priority: -?[0-9]+, lowMemoryThreshold: [0-9]+, gTurboHdrInitThreadPriority: -?[0-9]+"},
                {"sizes", "turbohdr runTimeMemSize: 500, canceltime: [0-9]+, support separate lpnr: [0-9]+"},
                {"init begin", "turboHdr init \\+ Preprocess begin"},
                {"init size", "cameraIndex = [0-9]+, turboRawScene = 0, turboRawMode = 1, isIZoomMode = 0, gTurboHdrParam\\.src_w: "
                              "4000, gTurboHdrParam\\.src_h: 3000, gLastCapInitSize\\.width: -?[0-9]+, "
                              "gLastCapInitSize\\.height: -?[0-9]+"},
                {"switch", "switch scene, need to init again"},
                {"preProcess start", "ARC_Turbo_HDR_preProcess start"},
                {"preProcess time", "ARC_Turbo_HDR_preProcess process_time [0-9]+ ms"},
                {"version", "ARC_Turbo_RAW_GetAlgVersion Version = [^\\n]+\\n"},
                {"init end", "turboHdr init \\+ Preprocess end"},
                {"unregister", "turboHdrUnregister in"},
                {"postProcess start", "ARC_Turbo_HDR_PostProcess start"},
                {"postProcess time", "ARC_Turbo_HDR_PostProcess process_time [0-9]+ ms"},
                {"postProcess", "ARC_Turbo_HDR_PostProcess nRet = 0 \\n"},
                {"uninit start", "ARC_Turbo_HDR_Uninit start"},
                {"uninit time", "ARC_Turbo_HDR_Uninit process_time [0-9]+ ms"},
                {"unregister", "turboHdrUnregister out"},
            };
            std::string counts;
            for (const auto& l : lines) counts += std::to_string(s.loggedMatching(l.second));
            s.note("lines " + counts);
            // The preProcess time is a duration: no longer than the whole cycle.
            const int64_t cycle = getPresentTime() - begin;
            std::string within = "preProcess times within the cycle";
            for (const std::string& m : s.messagesMatching("ARC_Turbo_HDR_preProcess process_time [0-9]+ ms"))
                if (std::stoll(m.substr(std::strlen("ARC_Turbo_HDR_preProcess process_time "))) > cycle) within = m;
            s.note(within);
        };
    };
    gluetest::runRows({
        {"Qualcomm, not the system camera: context uninit leaves register's library", base(),
         [](Session& s) {
             using namespace android;
             setPlatform(1);
             tuning();
             turboHdrContextInitV1(&s.request());
             turboHdrRegisterV1(&s.request());
             turboHdrUnregisterV1(&s.request());
             turboHdrContextUnInitV1(&s.request());
             s.note(std::string("loaded ") + (gTurboHdrLib != nullptr ? "yes" : "no"));
             turboHdrUnloadlib();
         },
         {"loaded yes"}},
        {"Qualcomm: the library lives from context init to context uninit", base(), body(1),
         {"context init 0, loaded yes", "register 0", "again 0, 1 same-sensor line", "info 2500 ms 500 MB, pre-sent [0, 0, ",
          "info 3000 ms 500 MB", "cancel set", "unregister 0, loaded yes",
          "ARC_Turbo_RAW_InitQNN() | ARC_Turbo_RAW_InitV2(ptr, 3, 1, 4000, 3000, 0, 2) | ARC_Turbo_RAW_PreProcess(ptr) | "
          "ARC_Turbo_RAW_GetAlgVersion(ptr) | ARC_Turbo_RAW_PostProcess(ptr) | ARC_Turbo_RAW_UnInit(ptr) | "
          "ARC_Turbo_RAW_UnInitQNN() | dlclose",
          "0 native blocks", "lines 11111122111111111111", "preProcess times within the cycle"}},
        {"other platform: register loads and unregister unloads", base(), body(2),
         {"context init 0, loaded no", "register 0", "again 0, 1 same-sensor line", "info 2500 ms 500 MB, pre-sent [0, 0, ",
          "info 3000 ms 500 MB", "cancel set", "unregister 0, loaded no",
          "ARC_Turbo_RAW_InitQNN() | ARC_Turbo_RAW_GetVersion() | ARC_Turbo_RAW_InitV2(ptr, 3, 1, 4000, 3000, 0, 2) | "
          "ARC_Turbo_RAW_PreProcess(ptr) | ARC_Turbo_RAW_GetAlgVersion(ptr) | ARC_Turbo_RAW_PostProcess(ptr) | "
          "ARC_Turbo_RAW_UnInit(ptr) | ARC_Turbo_RAW_UnInitQNN() | dlclose",
          "0 native blocks", "lines 11111122111111111111", "preProcess times within the cycle"}},
    });
}

TEST(TurboHdrV1, RegisterSettingsAndInitialisationCases) {
    using namespace android;
    auto row = [](const char* what, Fixture f, std::function<void(Session&)> prepare,
                  std::function<std::string(Session&)> report, std::string expected) {
        return Row{what, f,
                   [prepare, report](Session& s) {
                       setPlatform(2);
                       tuning();
                       prepare(s);
                       s.note("register " + std::to_string(turboHdrRegisterV1(&s.request())));
                       s.note(report(s));
                       turboHdrUnregisterV1(&s.request());
                   },
                   {"register 0", expected}};
    };
    auto none = [](Session&) {};
    auto settings = [](Session&) {
        const turbohdr1::Settings& st = state().settings;
        return std::string(turbohdr::sensorNameAt(st.sensorNames, 0)) + "," + turbohdr::sensorNameAt(st.sensorNames, 3) +
               "," + turbohdr::sensorNameAt(st.sensorNames, 4) + " raw2raw " + std::to_string(st.raw2raw) + " cancel " +
               std::to_string(st.canceltime) + " priority " + std::to_string(st.threadPriority) + "/" +
               std::to_string(st.lowMemoryThreshold);
    };
    auto inits = [](Session&) {
        std::vector<std::string> lines;
        for (const std::string& l : trtest::journal(trtest::kSdk, "ARC_Turbo_RAW_Init"))
            if (l.rfind("ARC_Turbo_RAW_InitQNN", 0) != 0) lines.push_back(l);
        return trtest::joined(lines);
    };
    Fixture noV2;
    noV2.variants = {{"turboraw-noinitv2", trtest::kSdkFile}};
    // How often each of the lines was logged, in order.
    auto counted = [](std::vector<std::string> lines) {
        return [lines](Session& s) {
            std::string out;
            for (const std::string& l : lines) out += (out.empty() ? "" : " ") + std::to_string(s.loggedLine(l));
            return out;
        };
    };
    gluetest::runRows({
        row("sizes and camera modes not configured", base(),
            [](Session& s) {
                s.request().capMode = DIZ_CAPMODE_REAR_BOKEH;
                s.params().setValue("capture_feature_type", "49");
                for (const char* key : {"TURBO_HDR_RAW_WIDTH", "TURBO_HDR_RAW_HEIGHT", "NIGHT_SCENE_CAMERA_MODE_V7"})
                    DIZJsonParser::removeJsonValue(key, "imx766");
            },
            counted({"sensor imx766: 50M sigle camera not config init size, use default value, sensorWith: 0 sensorHight: 0",
                     "sensor imx766 : TURBO_HDR_RAW_WIDTH not config,use default !!!",
                     "sensor imx766 : TURBO_HDR_RAW_HEIGHT not config,use default !!!",
                     "sensor imx766: bokeh not config init size, use default value",
                     "sensor imx766 : camera mode not config !!!", "sensor imx766 : izoom camera mode not config !!!"}),
            "1 1 1 1 1 1"),
        row("50M sensor size, bokeh size, QBC zoom", base(),
            [](Session& s) {
                s.request().capMode = DIZ_CAPMODE_REAR_BOKEH;
                s.params().setValue("capture_feature_type", "65");
                s.params().setValue("high_pic_size_enable", "1");
                trtest::sensorJson("imx766", {{"TURBO_HDR_RAW_SINGLE_50M_SENSOR_SIZE", "[8192, 6144, 1]"},
                                              {"TURBO_HDR_RAW_BOKEH_SENSOR_SIZE", "[3264, 2448]"}});
            },
            counted({"sensor imx766: 50M sigle camera reconfigure init size, sensorWith: 8192 sensorHight: 6144, "
                     "isHighpicDiffer: 1",
                     "sensor imx766 :50M sigle camera, set init size to src_w: 8192 src_h: 6144",
                     "sensor imx766: bokeh need to reconfigure init size, sensorWith: 3264 sensorHight: 2448",
                     "sensor imx766 : izoom qbc camera mode not config !!!"}),
            "1 1 1 1"),
        row("raw size not configured, high resolution without a 50M size", base(),
            [](Session& s) {
                s.params().setValue("high_pic_size_enable", "1");
                for (const char* key : {"TURBO_HDR_RAW_WIDTH", "TURBO_HDR_RAW_HEIGHT"})
                    DIZJsonParser::removeJsonValue(key, "imx766");
            },
            inits, "ARC_Turbo_RAW_InitV2(ptr, 3, 1, 4096, 3072, 0, 0)"),
        row("50M size of zero width: not taken", base(),
            [](Session& s) {
                s.params().setValue("high_pic_size_enable", "1");
                trtest::sensorJson("imx766", {{"TURBO_HDR_RAW_SINGLE_50M_SENSOR_SIZE", "[0, 6144]"}});
            },
            inits, "ARC_Turbo_RAW_InitV2(ptr, 3, 1, 4000, 3000, 0, 0)"),
        row("50M size of zero height: not taken", base(),
            [](Session& s) {
                s.params().setValue("high_pic_size_enable", "1");
                trtest::sensorJson("imx766", {{"TURBO_HDR_RAW_SINGLE_50M_SENSOR_SIZE", "[8192, 0]"}});
            },
            inits, "ARC_Turbo_RAW_InitV2(ptr, 3, 1, 4000, 3000, 0, 0)"),
        row("runtime size without a night size", base({{"com.tavro.diz.turbohdr.runtime.memsize", "600"}}), none,
            [](Session&) { return "night " + std::to_string(int32_t{state().settings.nightMemSize}) + " MB"; },
            "night 600 MB"),
        // The priorities fall back to their defaults when absent; the pre-init flag follows the mode.
        row("second register without the priorities, outside the pre-init modes",
            base({{"com.tavro.diz.turbohdr.thread.priority", "[-4, 900]"}, {"com.tavro.diz.preinitMode", "[2]"}}),
            [](Session& s) {
                gluetest::setMode(s, DIZ_CAPMODE_REAR_BOKEH, 0);
                turboHdrRegisterV1(&s.request());
                turboHdrUnregisterV1(&s.request());
                DIZJsonParser::removeJsonValue("com.tavro.diz.turbohdr.thread.priority");
                gluetest::setMode(s, 7, 0);
            },
            [](Session&) {
                return "second: priority " + std::to_string(state().settings.threadPriority) + "/" +
                       std::to_string(state().settings.lowMemoryThreshold) + " pre-init " +
                       std::to_string(state().settings.preInit);
            },
            "second: priority 0/16000000 pre-init 0"),
        row("initialisation bypassed by the debug property", base(),
            [](Session& s) {
                s.request().capMode = DIZ_CAPMODE_REAR_BOKEH;
                g_PropEnableFlag = true;
                property_set("persist.vendor.tavro.turbohdr.bypass", "1");
            },
            [](Session& s) {
                property_set("persist.vendor.tavro.turbohdr.bypass", "");
                g_PropEnableFlag = false;
                return std::to_string(s.loggedLine("turboHdr init + Preprocess bypass")) + " " +
                       std::to_string(s.loggedLine("turboHdr init + Preprocess end"));
            },
            "1 0"),
        row("no JSON", base(), none, settings, "imx766,s5k3m5, raw2raw 0 cancel 15000 priority 0/16000000"),
        row("raw-to-raw key of value 0, thermal level 11, one priority value",
            base({{"com.tavro.diz.turbohdr.israw2raw", "0"},
                  {"com.tavro.diz.turbohdr.process.canceltime", "20000"},
                  {"com.tavro.diz.turbohdr.thread.priority", "[-4]"}}),
            [](Session& s) { s.params().setValue("thermal_level", "11"); }, settings,
            "imx766,s5k3m5, raw2raw 1 cancel 40000 priority -4/16000000"),
        row("night scene on rear bokeh", base(),
            [](Session& s) {
                s.request().capMode = DIZ_CAPMODE_REAR_BOKEH;
                s.params().setValue("turbo_raw_sence", "2");
            },
            inits, "ARC_Turbo_RAW_InitV2(ptr, 3, 2, 4000, 3000, 0, 0)"),
        row("night scene without InitV2", noV2,
            [](Session& s) {
                s.request().capMode = DIZ_CAPMODE_REAR_BOKEH;
                s.params().setValue("turbo_raw_sence", "2");
            },
            inits, "ARC_Turbo_RAW_Init(ptr, 3, 0, 4000, 3000, 0, 0)"),
        row("bokeh size and size override", base(),
            [](Session& s) {
                s.request().capMode = DIZ_CAPMODE_REAR_BOKEH;
                trtest::sensorJson("imx766", {{"TURBO_HDR_RAW_BOKEH_SENSOR_SIZE", "[3264, 2448]"}});
                s.request().dizInputBuff[0].sizeOverride = 1;
                s.request().dizInputBuff[0].overrideWidth = 2000;
                s.request().dizInputBuff[0].overrideHeight = 1500;
            },
            inits, "ARC_Turbo_RAW_InitV2(ptr, 3, 1, 2000, 1500, 0, 0)"),
        row("bokeh size of three values: not taken", base(),
            [](Session& s) {
                s.request().capMode = DIZ_CAPMODE_REAR_BOKEH;
                trtest::sensorJson("imx766", {{"TURBO_HDR_RAW_BOKEH_SENSOR_SIZE", "[3264, 2448, 1]"}});
            },
            inits, "ARC_Turbo_RAW_InitV2(ptr, 3, 1, 4000, 3000, 0, 0)"),
        // Feature 76 is an iZoom capture: the next initialisation, of feature 0, makes a new engine.
        row("feature 76, then feature 0", base(),
            [](Session& s) { s.params().setValue("capture_feature_type", "76"); },
            [inits](Session& s) {
                s.params().setValue("capture_feature_type", "0");
                turboHdrPreProcess(&s.request());
                return inits(s);
            },
            "ARC_Turbo_RAW_InitV2(ptr, 3, 1, 4000, 3000, 0, 0) | ARC_Turbo_RAW_InitV2(ptr, 3, 1, 4000, 3000, 0, 0)"),
        // A pre-initialised capture on the logical camera takes the last camera index, 0 while none.
        row("pre-init on the logical camera, no last index",
            base({{"com.tavro.diz.preinitMode", "[2]"}, {"com.tavro.diz.sat.logicCameraId", "[5]"}}),
            [](Session& s) {
                gluetest::setMode(s, DIZ_CAPMODE_REAR_BOKEH, 5);
                turbohdr1::resetState();
            },
            counted({"sensor imx766 : physical id not config, reset to gLastCameraIndex for preInit!!!"}), "1"),
        // Without a logical camera id no physical camera is taken for the logical one.
        row("pre-init on camera 0, no logical camera id", base({{"com.tavro.diz.preinitMode", "[2]"}}),
            [](Session& s) { gluetest::setMode(s, DIZ_CAPMODE_REAR_BOKEH, 0); },
            counted({"sensor imx766 : physical id not config, reset to gLastCameraIndex for preInit!!!",
                     "switch scene, need to init again"}),
            "0 1"),
        row("pre-init on the logical camera, last index 3",
            base({{"com.tavro.diz.preinitMode", "[2]"}, {"com.tavro.diz.sat.logicCameraId", "[5]"}}),
            [](Session& s) {
                gluetest::setMode(s, DIZ_CAPMODE_REAR_BOKEH, 5);
                state().lastCameraIndex = 3;
            },
            counted({"sensor s5k3m5 : physical id not config, reset to gLastCameraIndex for preInit!!!"}), "1"),
        row("sensor table shorter than its block", base(),
            [](Session&) {
                // Count 2, then "abc" and the start of a second name, 12 bytes in all.
                DIZJsonParser::setJsonRawWords("com.tavro.diz.turbohdr.sensorName", {2, 0x00636261, 0x00006e6d});
            },
            [](Session&) {
                const turbohdr1::Settings& st = state().settings;
                return std::string(turbohdr::sensorNameAt(st.sensorNames, 0)) + "|" +
                       turbohdr::sensorNameAt(st.sensorNames, 1) + "|" + std::to_string(st.sensorNames.count);
            },
            "abc||2"),
    });
}

// Each debug property the first generation reads and the value it takes while unset.
TEST(TurboHdrV1, DebugPropertyDefaultRows) {
    using android::turbohdr1::Prop;
    const testutil::RowCase<Prop> expected[] = {
        {Prop::SdkLog, "persist.vendor.tavro.turbo.hdr.log", 0},
        {Prop::Bypass, "persist.vendor.tavro.turbohdr.bypass", 0},
        {Prop::Dump, "persist.vendor.tavro.turbohdr.dump", 0},
        {Prop::LocalHdrBypass, "persist.vendor.tavro.turbohdr.localhdr.bypass", 0},
        {Prop::FaceRoiDrawing, "vendor.tavro.tr.face.roi.drawing", 0},
        {Prop::LocalHdrDebug, "tavro.diz.debug.localhdr", 0},
        {Prop::BokehDebug, "persist.vendor.tavro.turbohdr.bokeh.debug", 0},
        {Prop::NightSeDisable, "com.tavro.diz.night.se.disable", 0},
    };
    testutil::expectRows(android::turbohdr1::propRow, &android::turbohdr::DefaultRow::key, expected);
}

// Each JSON setting of register and the value it starts with.
TEST(TurboHdrV1, SettingStartRows) {
    using android::turbohdr1::Setting;
    const testutil::RowCase<Setting> expected[] = {
        {Setting::RunTimeMemSize, "com.tavro.diz.turbohdr.runtime.memsize", 500},
        {Setting::IzoomMemSize, "com.tavro.diz.turbohdr.izoom.memsize", 500},
        {Setting::CancelTime, "com.tavro.diz.turbohdr.process.canceltime", 15000},
        {Setting::ExtensionLogicCameraId, "com.tavro.diz.extension.logicCameraId", -1},
        {Setting::SatLogicCameraId, "com.tavro.diz.sat.logicCameraId", -1},
        {Setting::Spotlight, "com.tavro.diz.spotlight.enable", 0},
        {Setting::SinglePortraitSpotlight, "com.tavro.diz.singleportrait.spotlight.enable", 0},
        {Setting::SeparateLpnr, "com.tavro.turbohdr.support.separate.lpnr", 0},
        {Setting::ThreadPriority, "com.tavro.diz.turbohdr.thread.priority", 0},
        {Setting::LowMemoryThreshold, "com.tavro.diz.turbohdr.thread.priority", 16000000},
        {Setting::InitThreadPriority, "com.tavro.diz.turbohdr.init.thread.priority", 0},
    };
    testutil::expectRows(android::turbohdr1::settingRow, &android::turbohdr::DefaultRow::key, expected);
}

TEST(TurboHdrV1, FailuresLeaveNothingBehind) {
    using namespace android;
    auto journalOf = [](const char* prefix) { return trtest::joined(trtest::journal(trtest::kSdk, prefix)); };
    // Register without the early initialisation, then initialise: its result and camera 0's flag.
    auto registerThenInit = [](Session& s) {
        setPlatform(2);
        tuning();
        s.params().setValue("is_diz_parallel_mode", "false");
        turboHdrRegisterV1(&s.request());
        return "init " + std::to_string(turboHdrPreProcess(&s.request())) + ", flag " +
               std::to_string(state().engineInited[0]);
    };
    auto controlled = [](const char* control) {
        Fixture f;
        f.controls = {{trtest::kSdk, control}};
        return f;
    };
    gluetest::runRows({
        {"missing library: -1, the init priority restored", [] {
             Fixture f = base({{"com.tavro.diz.turbohdr.init.thread.priority", "-8"}});
             f.absent = {trtest::kSdkFile};
             return f;
         }(),
         [](Session& s) {
             setPlatform(2);
             DIZCmdThread::clearJournal();
             s.note("register " + std::to_string(turboHdrRegisterV1(&s.request())) + ", " +
                    std::to_string(s.logged("turboHdrLoadlib fail", ANDROID_LOG_ERROR)) + " line");
             std::string prio;
             for (const std::string& l : DIZCmdThread::journal())
                 if (l.rfind("setPriority", 0) == 0) prio += l.substr(0, l.find(' ')) + " ";
             s.note(prio + std::to_string(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count) + " blocks");
             // Without the library there is nothing to initialise.
             s.note("pre-process " + std::to_string(turboHdrPreProcess(&s.request())) + ", engine " +
                    (state().engine != nullptr ? "made" : "none"));
         },
         {"register -1, 1 line", "setPriority(-8) setPriority(0) 0 blocks", "pre-process -1, engine none"}},
        {"context init: the record not allocated", base(),
         [](Session& s) {
             setPlatform(1);
             s.params().setValue("is_from_system_camera", "true");
             DIZMemTrace::failAllAllocations(true, DIZMemTrace::Kind::Native);
             const int ret = turboHdrContextInitV1(&s.request());
             DIZMemTrace::clearFaults();
             s.note("context init " + std::to_string(ret) + ", " +
                    std::to_string(s.loggedLine("gTurboHdrLib DIZ_MEM_MALLOC fail!", ANDROID_LOG_ERROR)) + " line, loaded " +
                    (gTurboHdrLib != nullptr ? "yes" : "no"));
         },
         {"context init -1, 1 line, loaded no"}},
        {"context init: missing library", [] {
             Fixture f = base();
             f.absent = {trtest::kSdkFile};
             return f;
         }(),
         [](Session& s) {
             setPlatform(1);
             s.params().setValue("is_from_system_camera", "true");
             s.note("context init " + std::to_string(turboHdrContextInitV1(&s.request())) + ", " +
                    std::to_string(s.loggedLine("turboHdrLoadlib fail", ANDROID_LOG_ERROR)) + " line, loaded " +
                    (gTurboHdrLib != nullptr ? "yes" : "no") + ", " +
                    std::to_string(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count) + " blocks");
         },
         {"context init -1, 1 line, loaded no, 0 blocks"}},
        {"register and unregister clear all five flags", base(),
         [&](Session& s) {
             auto flags = [] {
                 std::string out;
                 for (bool f : state().engineInited) out += f ? "1" : "0";
                 return out;
             };
             setPlatform(2);
             tuning();
             s.params().setValue("is_diz_parallel_mode", "false");
             for (bool& f : state().engineInited) f = true;
             turboHdrRegisterV1(&s.request());
             s.note("after register " + flags());
             turboHdrPreProcess(&s.request());
             for (bool& f : state().engineInited) f = true;
             turboHdrUnregisterV1(&s.request());
             s.note("after unregister " + flags());
         },
         {"after register 00000", "after unregister 00000"}},
        {"camera index outside 0..4", base(),
         [&](Session& s) {
             setPlatform(2);
             tuning();
             s.request().cameraId = 5;
             s.params().setValue("is_diz_parallel_mode", "false");
             turboHdrRegisterV1(&s.request());
             s.note("init " + std::to_string(turboHdrPreProcess(&s.request())) + ", " +
                    std::to_string(s.logged("camera index 5 outside", ANDROID_LOG_ERROR)) + " line, [" +
                    journalOf("ARC_Turbo_RAW_Init(") + journalOf("ARC_Turbo_RAW_InitV2(") + "]");
             turboHdrUnregisterV1(&s.request());
         },
         {"init -1, 1 line, []"}},
        {"Init answering 0 without a handle", controlled(R"({"init_no_handle": 1})"),
         [&](Session& s) {
             s.note(registerThenInit(s) + ", [" + journalOf("ARC_Turbo_RAW_PreProcess") + "]");
             turboHdrUnregisterV1(&s.request());
         },
         {"init -1, flag 0, []"}},
        {"InitV2 failing: its status", controlled(R"({"status": {"ARC_Turbo_RAW_InitV2": -5}})"),
         [&](Session& s) {
             s.note(registerThenInit(s) + ", " +
                    std::to_string(s.loggedLine("ARC_Turbo_HDR_Init fail, nRet = -5\n", ANDROID_LOG_INFO)) + " line");
             turboHdrUnregisterV1(&s.request());
         },
         {"init -5, flag 0, 1 line"}},
        {"PreProcess failing: PostProcess, flag clear, handle kept",
         controlled(R"({"status": {"ARC_Turbo_RAW_PreProcess": -7}})"),
         [&](Session& s) {
             s.note(registerThenInit(s) + ", engine " + (state().engine ? "kept" : "none"));
             s.note(std::to_string(s.loggedLine("ARC_Turbo_HDR_PreProcess fail, nRet = -7 \n")) + " failure line");
             turboHdrUnregisterV1(&s.request());
             s.note(journalOf("ARC_Turbo_RAW_PostProcess") + ", " + journalOf("ARC_Turbo_RAW_UnInit("));
         },
         {"init -7, flag 0, engine kept", "1 failure line",
          "ARC_Turbo_RAW_PostProcess(ptr) | ARC_Turbo_RAW_PostProcess(ptr), ARC_Turbo_RAW_UnInit(ptr)"}},
        {"another camera ends the engine before its own", base(),
         [&](Session& s) {
             s.note(registerThenInit(s));
             s.request().cameraId = 3;
             s.note("init " + std::to_string(turboHdrPreProcess(&s.request())) + ", " +
                    std::to_string(s.loggedLine("ARC_Turbo_HDR_PostProcess ret = 0 \n", ANDROID_LOG_INFO)) + " " +
                    std::to_string(s.loggedLine("switch to another sensor, need to unit first")) + " lines");
             turboHdrUnregisterV1(&s.request());
         },
         {"init 0, flag 1", "init 0, 1 1 lines"}},
        {"PostProcess failing at unregister", controlled(R"({"status": {"ARC_Turbo_RAW_PostProcess": -4}})"),
         [&](Session& s) {
             s.note(registerThenInit(s));
             // The library is unloaded here, so the status is not returned.
             s.note("unregister " + std::to_string(turboHdrUnregisterV1(&s.request())));
             s.note(std::to_string(s.loggedLine("ARC_Turbo_HDR_PostProcess fail, nRet = -4 \n", ANDROID_LOG_ERROR)) +
                    " failure line, engine " + (state().engine ? "kept" : "none"));
         },
         {"init 0, flag 1", "unregister 0", "1 failure line, engine none"}},
        {"PostProcess failing at unregister, library kept: its status returned",
         controlled(R"({"status": {"ARC_Turbo_RAW_PostProcess": -4}})"),
         [&](Session& s) {
             s.note(registerThenInit(s));
             setPlatform(1);
             s.note("unregister " + std::to_string(turboHdrUnregisterV1(&s.request())) + ", engine " +
                    (state().engine ? "kept" : "none"));
             turboHdrUnloadlib();
         },
         {"init 0, flag 1", "unregister -4, engine none"}},
    });
}

TEST(TurboHdrV1, PerformanceHintAtRegisterSkipsDeferredJobsOfLevelOneToFour) {
    using namespace android;
    struct Case {
        const char* jobType;
        const char* level;
        size_t applies;
        // The handle released: the one the hint answered, or -1 when the hint was skipped.
        const char* released;
    };
    for (const Case& c : {Case{"1", "3", 0, "-1"}, Case{"1", "1", 0, "-1"}, Case{"1", "4", 0, "-1"},
                          Case{"1", "0", 1, "applied"}, Case{"1", "5", 1, "applied"}, Case{"1", nullptr, 1, "applied"},
                          Case{"0", "2", 1, "applied"}}) {
        SCOPED_TRACE(std::string(c.jobType) + "/" + (c.level ? c.level : "-"));
        const auto lines = gluetest::runIsolated(base({{"com.tavro.diz.turbohdr.initvrms.enable", "1"}}), [&](Session& s) {
            setPlatform(2);
            tuning();
            DIZTunelo::clearCalls();
            s.params().setValue("capture_job_type", c.jobType);
            if (c.level) s.params().setValue("job_level", c.level);
            turboHdrRegisterV1(&s.request());
            size_t applies = 0, releases = 0;
            int64_t applied = 0, released = 0;
            for (const DIZTunelo::Call& call : DIZTunelo::calls()) {
                if (call.op == "apply") applied = call.handle;
                applies += call.op == "apply" && call.action == 0 && call.durationMs == 1000;
                releases += call.op == "release";
                if (call.op == "release") released = call.handle;
            }
            s.note(std::to_string(applies) + " " + std::to_string(releases) + " " +
                   (applies > 0 && released == applied ? "applied" : std::to_string(released)));
            turboHdrUnregisterV1(&s.request());
        });
        EXPECT_EQ(lines, (std::vector<std::string>{std::to_string(c.applies) + " 1 " + c.released}));
    }
    // Without a request there is no deferred job to skip.
    const auto lines = gluetest::runIsolated(base(), [](Session& s) {
        s.note(std::string(isTbrV1BypassInnerQmvWhenDeferJob(nullptr) ? "bypass" : "no bypass") + ", " +
               std::to_string(s.loggedLine("pParamsHolder is nullptr!", ANDROID_LOG_ERROR)) + " line");
    });
    EXPECT_EQ(lines, (std::vector<std::string>{"no bypass, 1 line"}));
}

TEST(TurboHdrV1, ProgressCallbackAnswersAndStatus) {
    using namespace android;
    struct Case {
        const char* what;
        bool timedOut;
        bool cancel;
        long status;
        int capMode;
        long answer;
        int64_t statusAfter;
        uint64_t notifies;
    };
    const Case cases[] = {
        {"running", false, false, 10, 0, 0, -1, 0},
        {"after the time-out", true, false, 10, 0, 6, -1, 0},
        {"cancelled", false, true, 10, 0, 6, -1, 0},
        {"status 90 of a normal capture", false, false, 90, 0, 0, 90, 0},
        {"status 90 of a rear bokeh capture", false, false, 90, 2, 0, 90, 1},
        {"status 90 after cancel", false, true, 90, 2, 6, 90, 1},
    };
    // The bokeh's pre-depth entry answers 7.
    int bokehHandle = 0;
    bokehlink::setPreDepth([](void*) { return 7; }, &bokehHandle);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        turbohdr1::resetState();
        state().timedOut = c.timedOut;
        if (c.cancel) state().owner.cancel(&c, true);
        state().captureMode = c.capMode;
        const uint64_t before = bokehlink::notifyCalls();
        LogMasksOn masks;
        LogCapture log;
        EXPECT_EQ(processCallback(50, c.status, nullptr), c.answer);
        const std::vector<LogLine> lines = log.take();
        auto matching = [&lines](const std::string& pattern) {
            const std::regex re(pattern);
            int n = 0;
            for (const LogLine& l : lines) {
                const size_t at = l.text.find("()  ");
                n += at != std::string::npos && std::regex_match(l.text.substr(at + 4), re) ? 1 : 0;
            }
            return n;
        };
        EXPECT_EQ(matching("turboHdrProcess Callback lProgress 50 lStatus " + std::to_string(c.status) +
                           ", processTime -?[0-9]+ gNeedCancel " + (c.cancel ? "1" : "0")),
                  1);
        EXPECT_EQ(matching("turboHdrProcess Callback, -?[0-9]+ > [0-9]+ "), c.timedOut ? 1 : 0);
        EXPECT_EQ(matching("turboHdrProcess Callback, gNeedCancel 1"), c.cancel ? 1 : 0);
        EXPECT_EQ(gTurboHdrStatus.load(), c.statusAfter);
        EXPECT_EQ(bokehlink::notifyCalls() - before, c.notifies);
        EXPECT_EQ(matching("bokehNotifyPreDepth, ret: 7"), int(c.notifies));
    }
    bokehlink::setPreDepth(nullptr, nullptr);
    turbohdr1::resetState();
    sigval v{};
    v.sival_int = 3;
    turboHdrTimerFunc(v);
    EXPECT_EQ(processCallback(1, 1, nullptr), 6);
    turbohdr1::resetState();
}

TEST(TurboHdrV1, CancelHoldsUntilACancelWithFalse) {
    using namespace android;
    turbohdr1::resetState();
    AlgoProcessData req;
    req.pParamsHolder = new DIZParamsHolder();
    req.pParamsHolder->setValue("algo_cancel_status", "true");
    {
        LogMasksOn masks;
        LogCapture log;
        turboHdrCancelV1(&req);
        // Entry and exit, at info level.
        EXPECT_EQ(bodiesAt(log.take(), "INFO"), (std::vector<std::string>{"E", "X"}));
    }
    EXPECT_EQ(processCallback(1, 1, nullptr), 6);
    EXPECT_EQ(processCallback(2, 1, nullptr), 6);
    req.pParamsHolder->setValue("algo_cancel_status", "false");
    turboHdrCancelV1(&req);
    EXPECT_EQ(processCallback(3, 1, nullptr), 0);
    // A cancel without the status clears it too.
    req.pParamsHolder->setValue("algo_cancel_status", "true");
    turboHdrCancelV1(&req);
    req.pParamsHolder->removeValue("algo_cancel_status");
    turboHdrCancelV1(&req);
    EXPECT_EQ(processCallback(4, 1, nullptr), 0);
    delete req.pParamsHolder;
    req.pParamsHolder = nullptr;
}

TEST(TurboHdrV1, GetInfoMemoryByScene) {
    using namespace android;
    // The start values: estimate and last time 2500 ms each (one held at 2501 shows the other's in
    // the mean), iZoom and runtime sizes 500 MB.
    turbohdr1::resetState();
    state().lastProcessTime = 2501;
    EXPECT_EQ(info(0, 49), "2500 ms 500 MB");
    turbohdr1::resetState();
    state().timeEstimate = 2501;
    EXPECT_EQ(info(0, 0), "2500 ms 500 MB");
    turbohdr1::resetState();
    state().settings.nightMemSize = 900;
    state().settings.izoomMemSize = 700;
    EXPECT_EQ(info(3, 0), "2500 ms 900 MB");
    EXPECT_EQ(info(2, 0), "2500 ms 900 MB");
    EXPECT_EQ(info(0, 49), "2500 ms 700 MB");
    EXPECT_EQ(info(0, 65), "2500 ms 700 MB");
    EXPECT_EQ(info(0, 76), "2500 ms 700 MB");
    EXPECT_EQ(info(0, 50), "2500 ms 500 MB");
    // The night and iZoom sizes back at their start values.
    turbohdr1::resetState();
    EXPECT_EQ(info(3, 0), "2500 ms 500 MB");
    EXPECT_EQ(info(0, 49), "2500 ms 500 MB");
    AlgoInfoData none;
    LogMasksOn masks;
    LogCapture log;
    EXPECT_EQ(turboHdrGetInfoV1(&none), 0);
    const std::vector<LogLine> lines = log.take();
    EXPECT_EQ(linesAt(lines, "INFO", "turboHdrGetInfo in"), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "turboHdrGetInfo out"), 1u);
    EXPECT_EQ(none.runTimeMemSize, 500);
    EXPECT_EQ(turboHdrGetInfoV1(nullptr), 0);
    turbohdr1::resetState();
}

// Get-info sizes memory by the request registered last, in both generations.
TEST(TurboHdrV1, GetInfoFollowsTheRegisteredRequest) {
    using namespace android;
    const Fixture f = base({{"com.tavro.diz.turbohdr.night.memsize", "900"},
                            {"com.tavro.diz.turbohdr.izoom.memsize", "700"},
                            {"com.tavro.diz.turbohdr.2dol.memsize", "600"}});
    using Entry = int (*)(AlgoProcessData*);
    using Info = int (*)(AlgoInfoData*);
    auto body = [](Entry reg, Entry unreg, Info getInfo) {
        return [=](Session& s) {
            setPlatform(2);
            AlgoInfoData before;
            getInfo(&before);
            s.note("before " + std::to_string(before.runTimeMemSize));
            const std::pair<const char*, const char*> scenes[] = {{"3", "0"}, {"0", "65"}, {"0", "66"}, {"1", "0"}};
            for (const auto& [night, feature] : scenes) {
                s.params().setValue("super_night_scene", night);
                s.params().setValue("capture_feature_type", feature);
                reg(&s.request());
                AlgoInfoData i;
                getInfo(&i);
                s.note(std::string(night) + "/" + feature + " " + std::to_string(i.runTimeMemSize));
                unreg(&s.request());
            }
        };
    };
    gluetest::runRows({
        {"first generation", f, body(turboHdrRegisterV1, turboHdrUnregisterV1, turboHdrGetInfoV1),
         {"before 500", "3/0 900", "0/65 700", "0/66 500", "1/0 500"}},
        {"engine", f, body(turboHdrRegisterV2, turboHdrUnregisterV2, turboHdrGetInfoV2),
         {"before 500", "3/0 900", "0/65 700", "0/66 600", "1/0 500"}},
    });
}
