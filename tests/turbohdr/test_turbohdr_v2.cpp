// The turbo raw engine object: singleton, context init and the library's two lifetimes, register
// settings, cancel's choice of the support entry, get-info and the debug settings.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>

#include "DIZCmdThread.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "GlueScenario.h"
#include "TurboTest.h"
#include "dizandroid/PropertyTable.h"
#include "turbohdr/v2/TurboRawPropRows.h"
#include "turbohdr/v2/TurboRawSettingRows.h"
#include "turbohdr/v2/VimoTurboHdrV2.h"

using gluetest::Fixture;
using gluetest::Row;
using gluetest::Session;

namespace {

// The engine is one object for the whole process, so a field that a test writes stays written for
// later code in that process. Tests touch it only inside runIsolated or runRows. The last test
// part of GetInfoAndDebugSettings relies on this: its second isolated body finds the estimate back
// at 2500 after the first one moved it to 3375.
android::TurboRaw* engine() { return android::TurboRaw::getInstance(); }

// Returns "estimate/memory size" as text, such as "3000/600". Reading is not neutral: a get-info
// call moves the kept estimate halfway to the last process time, so adding, removing or reordering
// calls changes the results that follow.
std::string info(android::TurboRaw*, int night, int feature) {
    const android::AlgoInfoData i = trtest::infoFor(android::turboHdrGetInfoV2, night, feature);
    return std::to_string(i.processTimeEstimate) + "/" + std::to_string(i.runTimeMemSize);
}

}  // namespace

// Follows one request through context init, two registers, unregister and context uninit, and
// notes after the steps whether the library handle is set. A library loaded by context init must
// outlive unregister and go at context uninit; one loaded by register must already be gone after
// unregister.
TEST(TurboRawEngine, LibraryLifetimesByPlatformAndJson) {
    using namespace android;
    // The argument after serves twice: as the value of the JSON key and as the text expected in
    // the value log line. A null leaves the key out altogether, which is a different case from "0"
    // because the fail line is logged instead of the value line.
    auto row = [](const char* what, int platform, const char* after, std::vector<std::string> expected,
                  bool systemCamera = true) {
        Fixture f;
        if (after != nullptr) f.json = {{"com.tavro.should.load.TR.after.capture", after}};
        return Row{what, f,
                   [platform, after, systemCamera](Session& s) {
                       // The platform and the system-camera parameter are in place before context
                       // init, since both take part in its decision to load the library.
                       setPlatform(platform);
                       if (systemCamera) s.params().setValue("is_from_system_camera", "true");
                       s.note("context init " + std::to_string(turboHdrContextInitV2(&s.request())) + ", " +
                              (engine()->mLib.sdkHandle ? "loaded" : "not loaded"));
                       s.note("register " + std::to_string(turboHdrRegisterV2(&s.request())));
                       // The same request registers twice but unregisters once. The rows expect
                       // "not loaded" right after that single unregister, so a repeated register
                       // must not demand a second unregister.
                       s.note("register again " + std::to_string(turboHdrRegisterV2(&s.request())));
                       turboHdrUnregisterV2(&s.request());
                       s.note(std::string("after unregister ") + (engine()->mLib.sdkHandle ? "loaded" : "not loaded"));
                       turboHdrContextUnInitV2(&s.request());
                       // The value line is looked up only when the key was given: with a null
                       // after, the string concatenation would read through a null pointer, so the
                       // conditional yields 0 without evaluating it.
                       s.note(std::string("after context uninit ") +
                              (engine()->mLib.sdkHandle ? "loaded" : "not loaded") + ", " +
                              std::to_string(s.logged("get com.tavro.should.load.TR.after.capture fail")) +
                              " fail line, " +
                              std::to_string(after == nullptr ? 0
                                                              : s.loggedLine(std::string("get com.tavro.should.load.TR."
                                                                                         "after.capture value:") + after,
                                                                             ANDROID_LOG_INFO)) +
                              " value line, version logged " +
                              std::to_string(s.logged("ARC_Turbo_HDR_GetVersion Version = ArcSoft Turbo RAW stand-in")));
                   },
                   expected};
    };
    // Context init loads the library only in the two rows where platform 1, a JSON value of 0 or
    // an absent key, and the system camera come together. The last row differs from the "JSON 0"
    // row in the camera parameter alone and ends up with the register lifetime, though the key is
    // still read and its value line logged.
    gluetest::runRows({
        row("other platform", 2, nullptr,
            {"context init 0, not loaded", "register 0", "register again 0", "after unregister not loaded",
             "after context uninit not loaded, 1 fail line, 0 value line, version logged 2"}),
        row("Qualcomm, load after capture", 1, "1",
            {"context init 0, not loaded", "register 0", "register again 0", "after unregister not loaded",
             "after context uninit not loaded, 0 fail line, 1 value line, version logged 2"}),
        row("Qualcomm, JSON 0", 1, "0",
            {"context init 0, loaded", "register 0", "register again 0", "after unregister loaded",
             "after context uninit not loaded, 0 fail line, 1 value line, version logged 2"}),
        row("Qualcomm, JSON absent", 1, nullptr,
            {"context init 0, loaded", "register 0", "register again 0", "after unregister loaded",
             "after context uninit not loaded, 1 fail line, 0 value line, version logged 2"}),
        row("Qualcomm, JSON 0, not the system camera", 1, "0",
            {"context init 0, not loaded", "register 0", "register again 0", "after unregister not loaded",
             "after context uninit not loaded, 0 fail line, 1 value line, version logged 2"},
            false),
    });
}

// Register raises the thread to the configured init priority around the load. With the library
// file absent the load fails, and the journal must still show -6 followed by 0, or the calling
// thread would keep the raised priority. The in and out lines are both expected, so the failure
// passes through the common end of register.
TEST(TurboRawEngine, FailedLoadRestoresThePriorityAndNamesTheFailure) {
    Fixture f;
    f.absent = {trtest::kSdkFile};
    f.json = {{"com.tavro.diz.turbohdr.init.thread.priority", "-6"}};
    const auto lines = gluetest::runIsolated(f, [](Session& s) {
        android::setPlatform(2);
        // Cleared just before register, so that the journal read below holds the priority calls of
        // this register and none from the setup.
        android::DIZCmdThread::clearJournal();
        s.note("register " + std::to_string(android::turboHdrRegisterV2(&s.request())) + ", " +
               std::to_string(s.logged("turboHdrLoadlib fail")) + " line, in/out " +
               std::to_string(s.loggedLine("turboHdrRegister in", ANDROID_LOG_INFO)) + "/" +
               std::to_string(s.loggedLine("turboHdrRegister out", ANDROID_LOG_INFO)));
        std::string prio;
        // A journal entry is cut at its first space, which keeps the call and its argument and
        // drops the rest, so "setPriority(-6)" stays comparable. Each kept part gets a trailing
        // space, hence the space at the end of the expected text.
        for (const std::string& l : android::DIZCmdThread::journal())
            if (l.rfind("setPriority", 0) == 0) prio += l.substr(0, l.find(' ')) + " ";
        s.note(prio);
    });
    EXPECT_EQ(lines, (std::vector<std::string>{"register -1, 1 line, in/out 1/1", "setPriority(-6) setPriority(0) "}));
}

// Before the run: "init_flag" of 1 or more raises the thread to priority -15; absent (0), and
// without a configured priority, the thread is left alone.
TEST(TurboRawEngine, InitFlagRaisesTheRunsPriority) {
    const auto lines = gluetest::runIsolated(Fixture{}, [](Session& s) {
        android::TurboRaw* e = android::TurboRaw::getInstance();
        // Zero stands for no configured priority here. Without this the first pass could show a
        // configured value instead of an untouched thread.
        e->threadPriority = 0;
        // The cast gives both list elements the type const char*, which the range loop needs to
        // deduce its list. The absent case has to come first, because a parameter set on the
        // request stays set in the next pass.
        for (const char* flag : {static_cast<const char*>(nullptr), "1"}) {
            if (flag != nullptr) s.params().setValue("init_flag", flag);
            android::DIZCmdThread::clearJournal();
            e->beforeTurboProcess(&s.request());
            std::string prio;
            for (const std::string& l : android::DIZCmdThread::journal())
                if (l.rfind("setPriority", 0) == 0) prio += l.substr(0, l.find(' ')) + " ";
            s.note(std::string(flag != nullptr ? flag : "absent") + ": " + (prio.empty() ? "-" : prio));
            // Pairs with the before call, so that the next pass starts from a finished run. It
            // comes after the note, and the next pass clears the journal, so priority calls made
            // here are not counted.
            e->afterTurboProcess(&s.request());
        }
    });
    EXPECT_EQ(lines, (std::vector<std::string>{"absent: -", "1: setPriority(-15) "}));
}

// Each row calls deBugAndDump and then parseJsonParams, the order in which the cancel-timing
// property and the JSON settings meet. A timing of 2500 from the property wins over the 20000 of
// the JSON key; once properties are disallowed, the JSON value is used again.
TEST(TurboRawEngine, RegisterSettings) {
    using namespace android;
    // Packs the settings into one line for comparison. Flags are joined without separators:
    // "switches 1111" is front zoom crop, spotlight, the TMC callback and single-portrait
    // spotlight, in that order, and "cancel 11" shows the first and last of the five support
    // entries. The sensor name is the one at index 2, "c" in the full list.
    auto summary = [](TurboRaw* e) {
        return std::to_string(e->normalMemSize) + "," + std::to_string(e->dolMemSize) + "," +
               std::to_string(e->izoomMemSize) + "," + std::to_string(e->nightMemSize) + " timeout " +
               std::to_string(e->processTimeout) + "+" + std::to_string(e->processTimeoutNs) + " prio " +
               std::to_string(e->threadPriority) + "/" + std::to_string(e->lowMemoryThreshold) + " bokeh " +
               std::to_string(e->turboBokehSupport[0]) + std::to_string(e->turboBokehSupport[1]) + " cancel " +
               std::to_string(e->cancelSupport[0]) + std::to_string(e->cancelSupport[4]) + " switches " +
               std::to_string(e->frontZoomCropInUpscale) + std::to_string(e->spotlightSwitch) +
               std::to_string(e->tmcCallbackEnable) + std::to_string(e->singlePortraitSpotlightSwitch) + " lpnr " +
               std::to_string(e->separateLpnr) + " vrms " + std::to_string(e->rearVrms[0]) + "," +
               std::to_string(e->rearVrms[1]) + "/" + std::to_string(e->frontVrms[0]) + "," +
               std::to_string(e->frontVrms[1]) + " " + turbohdr::sensorNameAt(e->sensorNames, 2);
    };
    Fixture full;
    // Only the normal memory key is given, yet the row expects 700,500,500,700: the night size
    // follows the normal one. The three-entry bokeh list is not taken over and leaves "bokeh 00",
    // unlike the two-entry list in the last row. The front-zoom value 257 is 0x101, whose lowest
    // byte is 1, so that switch is on.
    full.json = {{"com.tavro.diz.turbohdr.runtime.memsize", "700"},
                 {"com.tavro.diz.turbohdr.process.canceltime", "20000"},
                 {"com.tavro.diz.turbohdr.thread.priority", "[-2]"},
                 {"com.tavro.diz.turbvarido.support", "[1, 1, 1]"},
                 {"com.tavro.diz.turboCancel.supportCancel", "[1, 0, 0, 0, 1]"},
                 {"com.tavro.diz.upscale.frontzoomsupport", "257"},
                 {"com.tavro.diz.spotlight.enable", "1"},
                 {"com.tavro.diz.turboraw.tmccallback.enable", "1"},
                 {"com.tavro.diz.singleportrait.spotlight.enable", "1"},
                 {"com.tavro.turbohdr.support.separate.lpnr", "1"},
                 {"com.tavro.diz.inner.turboraw.vrms.params", "[1, 30]"},
                 {"com.tavro.diz.front.inner.turboraw.vrms.params", "[1, 40]"},
                 {"com.tavro.diz.turbohdr.sensorName", R"(["a", "b", "c"])"}};
    // The property counts only together with propEnable. The value is in milliseconds and is also
    // kept in part as nanoseconds: 2500 leaves 500 ms past the whole seconds, which gives
    // 500000000.
    full.properties = {{"com.tavro.diz.tr.cancel.timing", "2500"}};
    full.propEnable = true;
    gluetest::runRows({
        {"no JSON, thermal level 10", Fixture{},
         [&](Session& s) {
             s.params().setValue("thermal_level", "10");
             engine()->deBugAndDump(&s.request());
             engine()->parseJsonParams(&s.request());
             s.note(summary(engine()));
             s.note("appSet lines " + std::to_string(s.loggedMatching("\\[TR Cancel Delay Test\\] appSet = .*")));
         },
         {"500,500,500,500 timeout 15000+0 prio 0/16000000 bokeh 00 cancel 00 switches 0000 lpnr 0 vrms 0,0/0,0 imx766_uw",
          "appSet lines 0"}},
        {"every key, thermal level 11, cancel timing", full,
         [&](Session& s) {
             // One step above the level 10 of the first row, where the time-out stays at its plain
             // 15000. At 11 the JSON time-out is doubled, as the second summary shows once the
             // property is out of play: 20000 becomes 40000.
             s.params().setValue("thermal_level", "11");
             engine()->deBugAndDump(&s.request());
             engine()->parseJsonParams(&s.request());
             s.note(summary(engine()));
             s.note("appSet line " + std::to_string(s.loggedLine("[TR Cancel Delay Test] appSet = 2500 ms", ANDROID_LOG_INFO)));
             // A second register without the keys keeps what is kept and turns the switches off.
             for (const char* k : {"com.tavro.diz.turbohdr.runtime.memsize", "com.tavro.diz.spotlight.enable",
                                   "com.tavro.diz.turboraw.tmccallback.enable", "com.tavro.diz.upscale.frontzoomsupport",
                                   "com.tavro.diz.singleportrait.spotlight.enable", "com.tavro.turbohdr.support.separate.lpnr",
                                   "com.tavro.diz.inner.turboraw.vrms.params",
                                   "com.tavro.diz.turbohdr.sensorName", "com.tavro.diz.turboCancel.supportCancel"})
                 s.removeJson(k);
             g_PropEnableFlag = false;
             engine()->deBugAndDump(&s.request());
             engine()->parseJsonParams(&s.request());
             s.note(summary(engine()));
             s.note("appSet lines " + std::to_string(s.loggedMatching("\\[TR Cancel Delay Test\\] appSet = .*")));
         },
         {"700,500,500,700 timeout 2500+500000000 prio -2/16000000 bokeh 00 cancel 11 switches 1111 lpnr 1 vrms 1,30/1,40 c",
          "appSet line 1",
          "700,500,500,700 timeout 40000+500000000 prio -2/16000000 bokeh 00 cancel 00 switches 0000 lpnr 1 vrms 1,30/1,40 "
          "imx766_uw",
          "appSet lines 1"}},
        {"cancel timing of 1 ms", [] {
             Fixture f;
             f.properties = {{"com.tavro.diz.tr.cancel.timing", "1"}};
             f.propEnable = true;
             return f;
         }(),
         [&](Session& s) {
             engine()->deBugAndDump(&s.request());
             engine()->parseJsonParams(&s.request());
             s.note(summary(engine()));
             // A timing below one second keeps its whole value in both parts: 1 ms is a time-out
             // of 1 and a nanosecond part of 1000000.
             s.note("appSet line " + std::to_string(s.loggedLine("[TR Cancel Delay Test] appSet = 1 ms", ANDROID_LOG_INFO)));
         },
         {"500,500,500,500 timeout 1+1000000 prio 0/16000000 bokeh 00 cancel 00 switches 0000 lpnr 0 vrms 0,0/0,0 imx766_uw",
          "appSet line 1"}},
        // Short lists replace the leading entries; switch values of 0, and a front-zoom value
        // whose lowest byte is 0, are off.
        {"short lists replace the leading entries", Fixture{},
         [&](Session& s) {
             // The first parse fills the lists with nonzero entries, so that the second parse can
             // show which entries a shorter list leaves alone. Only the state after the second
             // parse is noted.
             s.setJson("com.tavro.diz.turboCancel.supportCancel", "[1, 1, 1, 1, 1]");
             s.setJson("com.tavro.diz.turbvarido.support", "[1, 1]");
             s.setJson("com.tavro.diz.turbohdr.thread.priority", "[3, 9000]");
             s.setJson("com.tavro.turbohdr.support.separate.lpnr", "1");
             engine()->deBugAndDump(&s.request());
             engine()->parseJsonParams(&s.request());
             s.setJson("com.tavro.diz.turboCancel.supportCancel", "[0, 0]");
             s.setJson("com.tavro.diz.turbvarido.support", "[0]");
             // One entry replaces the priority and leaves the threshold of the earlier list: [3,
             // 9000] followed by [4] ends as 4/9000. In the same way [0, 0] clears the first
             // cancel entry and keeps the fifth, giving "cancel 01".
             s.setJson("com.tavro.diz.turbohdr.thread.priority", "[4]");
             s.setJson("com.tavro.turbohdr.support.separate.lpnr", "0");
             s.setJson("com.tavro.diz.upscale.frontzoomsupport", "256");
             s.setJson("com.tavro.diz.turboraw.tmccallback.enable", "0");
             engine()->parseJsonParams(&s.request());
             s.note(summary(engine()));
         },
         {"500,500,500,500 timeout 15000+0 prio 4/9000 bokeh 01 cancel 01 switches 0000 lpnr 0 vrms 0,0/0,0 imx766_uw"}},
    });
}

// Each JSON setting of register and its default: the start value of a kept setting, else the
// value of an absent key.
TEST(TurboRawEngine, SettingDefaultRows) {
    using android::turbohdr2::Setting;
    // ThreadPriority and LowMemoryThreshold share one key because they are two entries of the same
    // JSON list, the priority first. Their defaults differ, so each needs a row of its own.
    const testutil::RowCase<Setting> expected[] = {
        {Setting::NormalMemSize, "com.tavro.diz.turbohdr.runtime.memsize", 500},
        {Setting::DolMemSize, "com.tavro.diz.turbohdr.2dol.memsize", 500},
        {Setting::IzoomMemSize, "com.tavro.diz.turbohdr.izoom.memsize", 500},
        {Setting::ProcessTimeout, "com.tavro.diz.turbohdr.process.canceltime", 15000},
        {Setting::SeparateLpnr, "com.tavro.turbohdr.support.separate.lpnr", 0},
        {Setting::ThreadPriority, "com.tavro.diz.turbohdr.thread.priority", 0},
        {Setting::LowMemoryThreshold, "com.tavro.diz.turbohdr.thread.priority", 16000000},
        {Setting::InitThreadPriority, "com.tavro.diz.turbohdr.init.thread.priority", 0},
        {Setting::FrontZoomCrop, "com.tavro.diz.upscale.frontzoomsupport", 0},
        {Setting::Spotlight, "com.tavro.diz.spotlight.enable", 0},
        {Setting::TmcCallback, "com.tavro.diz.turboraw.tmccallback.enable", 0},
        {Setting::SinglePortraitSpotlight, "com.tavro.diz.singleportrait.spotlight.enable", 0},
    };
    testutil::expectRows(android::turbohdr2::settingRow, &android::turbohdr::DefaultRow::key, expected);
}

// Finds the support entry by trial instead of reading the choice. For each case the five entries
// are enabled one at a time, and the digits of those that let the cancel through are collected.
// The result must be the expected digit alone, with the other four attempts logged as not
// supported.
TEST(TurboRawEngine, CancelChoosesTheSupportEntry) {
    using namespace android;
    struct Case {
        const char* what;
        int night;
        int lastCapMode;
        int lastAlgoMode;
        bool sdkBokeh;
        int entry;
    };
    // The first case sets everything at once, super night 2, capture mode 2, algorithm mode 5 and
    // SDK bokeh, and still expects entry 3, so super night takes precedence over the other
    // conditions. The last two differ only in SDK bokeh, which moves rear bokeh from entry 1 to
    // entry 2.
    const Case cases[] = {
        {"super night", 2, 2, 5, true, 3},      {"normal", 0, 0, 0, false, 0},
        {"algorithm mode 5", 0, 0, 5, false, 4}, {"rear bokeh with SDK bokeh", 0, 2, 0, true, 2},
        {"rear bokeh", 0, 2, 0, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto lines = gluetest::runIsolated(Fixture{}, [&](Session& s) {
            setPlatform(2);
            TurboRaw* e = engine();
            turboHdrRegisterV2(&s.request());
            turbohdr2::state().lastCaptureMode = c.lastCapMode;
            turbohdr2::state().lastAlgoMode = c.lastAlgoMode;
            e->enableTRBokeh = c.sdkBokeh;
            s.params().setValue("super_night_scene", std::to_string(c.night));
            s.params().setValue("algo_cancel_status", "true");
            std::string seen;
            for (int entry = 0; entry < 5; ++entry) {
                // The flag is not reset by hand between passes. In the "normal" case entry 0
                // already cancels on the first pass, so an unsupported cancel has to leave the
                // flag clear, or the following passes would add 1, 2, 3 and 4.
                for (auto& v : e->cancelSupport) v = 0;
                e->cancelSupport[entry] = 1;
                turboHdrCancelV2(&s.request());
                if (e->mOwner.cancelled(&s.request())) seen += std::to_string(entry);
            }
            s.note(seen + " " + std::to_string(s.logged("turboCancel not support")));
            // Without the cancel status the flag is cleared, whatever the support.
            for (auto& v : e->cancelSupport) v = 1;
            // The "algorithm mode 5" case gives this step its weight: its last pass used entry 4
            // and left the request cancelled, so the flag really has to go from set to clear here.
            s.params().removeValue("algo_cancel_status");
            turboHdrCancelV2(&s.request());
            s.note(e->mOwner.cancelled(&s.request()) ? "cancelled" : "not cancelled");
            turboHdrUnregisterV2(&s.request());
        });
        EXPECT_EQ(lines, (std::vector<std::string>{std::to_string(c.entry) + " 4", "not cancelled"}));
    }
}

TEST(TurboRawEngine, GetInfoAndDebugSettings) {
    using namespace android;
    const auto lines = gluetest::runIsolated(Fixture{}, [](Session& s) {
        TurboRaw* e = engine();
        // Four different sizes, with the normal one left at 500, make the chosen size readable
        // from the result. Feature 66 gives 600, but with night 2 the same feature gives 900, so
        // the night size goes before the feature's.
        e->nightMemSize = 900;
        e->dolMemSize = 600;
        e->izoomMemSize = 700;
        s.note(info(e, 0, 0));
        // From here on each get-info halves the distance to 3500: 2500 becomes 3000, then 3250,
        // then 3375. These steps are the estimates expected below, so the three calls have to stay
        // in this order.
        turbohdr2::state().lastProcessTime = 3500;
        s.note(info(e, 0, 66));
        s.note(info(e, 2, 66));
        s.note(info(e, 0, 49));
        // The estimate held where it is: the two-exposure types and the second iZoom type.
        turbohdr2::state().lastProcessTime = 3375;
        std::string sizes;
        for (int feature : {50, 73, 74, 65}) sizes += info(e, 0, feature) + " ";
        s.note(sizes);
        // With every log bit set for this mask the engine raises the SDK log level to 2 although
        // no property is allowed yet. Later the log property of 3 replaces that value.
        g_dizInterfaceLogInfo.mask[1][DIZ_LOG_INFO] = kDizLogAllBits;
        e->deBugAndDump(&s.request());
        s.note("log " + std::to_string(e->sdkLogLevel) + " lpnr " + std::to_string(e->lpnrEnable) + " dump " +
               std::to_string(e->dumpLevel));
        // The debug properties, read while the host allows them.
        g_PropEnableFlag = true;
        for (const auto& [name, value] : std::vector<std::pair<const char*, const char*>>{
                 {"persist.vendor.tavro.turbo.hdr.log", "3"}, {"persist.vendor.tavro.turbohdr.bokeh.debug", "1"},
                 {"persist.diz.turbohdr.lpnr.enable", "0"}, {"com.tavro.diz.night.se.disable", "1"},
                 {"persist.vendor.tavro.turbohdr.dump", "2"}, {"persist.vendor.tavro.turbohdr.localhdr.bypass", "4"},
                 {"tavro.diz.debug.localhdr", "5"}})
            dizandroid::setProperty(name, value);
        // Filled beforehand so that the empty name expected afterwards shows deBugAndDump
        // replacing an earlier name. No picture title is set on this request.
        std::snprintf(e->mDumpName, sizeof(e->mDumpName), "old");
        e->deBugAndDump(&s.request());
        s.note("log " + std::to_string(e->sdkLogLevel) + " lpnr " + std::to_string(e->lpnrEnable) + " bokeh " +
               std::to_string(e->bokehDebug) + " night SE off " + std::to_string(e->nightSeDisable));
        s.note("dump " + std::to_string(e->dumpLevel) + " bypass " + std::to_string(e->localHdrBypass) + " debug " +
               std::to_string(e->localHdrDebug) + " name '" + e->mDumpName + "'");
        EXPECT_EQ(e->turboHdrGetInfo(nullptr), 0);
    });
    EXPECT_EQ(lines, (std::vector<std::string>{"2500/500", "3000/600", "3250/900", "3375/700",
                                              "3375/600 3375/600 3375/600 3375/700 ", "log 2 lpnr 1 dump 0",
                                              "log 3 lpnr 0 bokeh 1 night SE off 1", "dump 2 bypass 4 debug 5 name ''"}));
    // A run before the first get-info: the estimate starts at 2500 and the halving truncates.
    const auto first = gluetest::runIsolated(Fixture{}, [](Session& s) {
        turbohdr2::state().lastProcessTime = 3501;
        // Half of 2500 + 3501 is 3000.5, and integer division drops the fraction.
        s.note(info(engine(), 0, 0));
    });
    EXPECT_EQ(first, (std::vector<std::string>{"3000/500"}));
}

// Each debug property the engine reads and the value it takes while unset.
// The dump name prefix: the request's picture title, cut to what the 256-byte name holds.
TEST(TurboRawEngine, DumpNameFromThePictureTitle) {
    using namespace android;
    const auto lines = gluetest::runIsolated(Fixture{}, [](Session& s) {
        TurboRaw* e = TurboRaw::getInstance();
        // 255 characters are the longest title that fits the 256-byte name with its terminating
        // zero. 300 has to come out as the same 255.
        for (const size_t length : {size_t{3}, size_t{255}, size_t{300}}) {
            s.params().setValue("picture_title", std::string(length, 'n'));
            turbohdr2::setDumpName(*e, &s.request());
            // The length search stops at the array's end, so a name without a terminator would be
            // reported as 256 characters instead of being read past the array.
            const std::string name(e->mDumpName, strnlen(e->mDumpName, sizeof(e->mDumpName)));
            s.note(std::to_string(name.size()) + (name == std::string(name.size(), 'n') ? " title" : " other"));
        }
    });
    EXPECT_EQ(lines, (std::vector<std::string>{"3 title", "255 title", "255 title"}));
}

TEST(TurboRawEngine, DebugPropertyDefaultRows) {
    using android::turbohdr2::Prop;
    // LpnrEnable is the one property that defaults to 1: unset, it leaves the feature on, and a
    // value of 0 is needed to turn it off.
    const testutil::RowCase<Prop> expected[] = {
        {Prop::SdkLog, "persist.vendor.tavro.turbo.hdr.log", 0},
        {Prop::Dump, "persist.vendor.tavro.turbohdr.dump", 0},
        {Prop::BokehDebug, "persist.vendor.tavro.turbohdr.bokeh.debug", 0},
        {Prop::LocalHdrBypass, "persist.vendor.tavro.turbohdr.localhdr.bypass", 0},
        {Prop::LpnrEnable, "persist.diz.turbohdr.lpnr.enable", 1},
        {Prop::LocalHdrDebug, "tavro.diz.debug.localhdr", 0},
        {Prop::NightSeDisable, "com.tavro.diz.night.se.disable", 0},
        {Prop::CancelTiming, "com.tavro.diz.tr.cancel.timing", 0},
    };
    testutil::expectRows(android::turbohdr2::propRow, &android::turbohdr::DefaultRow::key, expected);
}

// The engine serves one capture at a time, through the free entries and the methods the
// turbo-raw bokeh calls alike; a cancel keeps its capture.
TEST(TurboRawEngine, OneCaptureOwnsTheEngineAtATime) {
    gluetest::runRows({{"two captures", Fixture{}, [](Session& s) {
        using namespace android;
        setPlatform(2);
        TurboRaw* e = engine();
        // The other capture's register waits for the engine before it gives up. The short limit
        // turns that wait into a prompt -1, as the owner does not finish while this thread is
        // blocked.
        e->mOwner.setWaitLimit(std::chrono::milliseconds(20));
        AlgoProcessData other;
        other.pParamsHolder = new DIZParamsHolder();
        const int registered = turboHdrRegisterV2(&s.request());
        e->mOwner.mayPreSend(&s.request(), "turbohdrPreSendFrame");  // its first frame came early
        s.note("register " + std::to_string(registered) + ", other " +
               std::to_string(e->turboHdrRegister(&other)) + ", busy lines " + std::to_string(s.logged("busy with capture")));
        s.note("other's pre-send " + std::to_string(turbohdrPreSendFrameV2(&other)) + ", process " +
               std::to_string(e->turboHdrProcess(&other)) + ", refusal lines " +
               std::to_string(s.logged("left to its process step")));
        // Every support entry is on, so the other capture's cancel is not refused for lack of
        // support and the result depends on ownership alone.
        for (auto& v : e->cancelSupport) v = 1;
        other.pParamsHolder->setValue("algo_cancel_status", "true");
        // A cancel is accepted from a capture that does not own the engine, but it is recorded for
        // that request only: the owner's flag stays clear and its run would go on.
        e->turboHdrCancel(&other);
        s.note(std::string("own cancel ") + (e->mOwner.cancelled(&s.request()) ? "set" : "clear") + ", other's " +
               (e->mOwner.cancelled(&other) ? "set" : "clear"));
        // The owner's process step ends its turn: the other capture registers, the first one's
        // unregister leaves the library to it.
        e->turboHdrProcess(&s.request());
        s.note("other registers " + std::to_string(e->turboHdrRegister(&other)));
        turboHdrUnregisterV2(&s.request());
        s.note(std::string("first unregistered: ") + (e->mLib.sdkHandle ? "loaded" : "not loaded"));
        // The last registered request leaves, which unloads the library and also drops the cancel
        // recorded for this request earlier.
        e->turboHdrUnregister(&other);
        s.note(std::string("other unregistered: ") + (e->mLib.sdkHandle ? "loaded" : "not loaded") + ", its cancel " +
               (e->mOwner.cancelled(&other) ? "set" : "clear"));
        delete other.pParamsHolder;
        // The holder was just deleted by hand, so the pointer is cleared before the request's own
        // destruction at the end of the body could meet it.
        other.pParamsHolder = nullptr;
    }, {"register 0, other -1, busy lines 1", "other's pre-send -1, process -1, refusal lines 1", "own cancel clear, other's set",
        "other registers 0", "first unregistered: loaded", "other unregistered: not loaded, its cancel clear"}}});
}

// The host destroys a registered request without unregistering it: the engine no longer counts
// it, so the next capture registers at once and its unregister ends the engine and unloads the
// library, leaving no block behind.
TEST(TurboRawEngine, RequestDestroyedWithoutUnregisterLeavesTheEngineToTheNext) {
    gluetest::runRows({{"destroyed request", Fixture{}, [](Session& s) {
        using namespace android;
        setPlatform(2);
        TurboRaw* e = engine();
        e->mOwner.setWaitLimit(std::chrono::milliseconds(20));
        AlgoProcessData& next = s.request();  // made first: it cannot take the destroyed one's address
        // Taken before the second request exists, so that the final difference covers exactly what
        // that request and the engine allocate and release.
        const size_t native = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
        auto gone = std::make_unique<AlgoProcessData>();
        gone->pParamsHolder = new DIZParamsHolder();
        // Enters the holder in the native memory trace, as a block whose release is then seen.
        // Without the entry the final count could not show whether destroying the request released
        // it.
        DIZMemTrace::nativeMemAdd(
            DIZMemTrace::mapInsert(gone->pParamsHolder, sizeof(DIZParamsHolder), __FILE__, __LINE__));
        s.note("register " + std::to_string(e->turboHdrRegister(gone.get())) + ", " +
               (e->mLib.sdkHandle ? "loaded" : "not loaded"));
        gone.reset();
        s.note("registered " + std::to_string(e->mOwner.registeredCount()) + ", forgotten lines " +
               std::to_string(s.logged("destroyed without unregister")));
        s.note("next registers " + std::to_string(turboHdrRegisterV2(&next)) + ", busy lines " +
               std::to_string(s.logged("busy with capture")));
        turboHdrUnregisterV2(&next);
        // The counts are unsigned, so a release too many would wrap to a huge number and fail the
        // comparison just as a leftover block would.
        s.note(std::string("next unregistered: ") + (e->mLib.sdkHandle ? "loaded" : "not loaded") + ", " +
               std::to_string(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count - native) + " native blocks");
    }, {"register 0, loaded", "registered 0, forgotten lines 1", "next registers 0, busy lines 0",
        "next unregistered: not loaded, 0 native blocks"}}});
}
