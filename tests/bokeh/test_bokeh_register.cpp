// Register, unregister and get-info of the rear and front bokeh contexts on the stand-in
// library: library rows, vendor initialisation and its calibration sources, library variants
// and failures, lookup-table holds, and what the memory trace holds afterwards. Each row runs
// in a child process of its own on a private device root.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "BokehFixtures.h"
#include "BokehRegisterRows.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "GlueScenario.h"
#include "StandinJournal.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "bokeh/v0/bokeh/VimvArido.h"
#include "bokeh/v1/bokeh/VimvAridoV1.h"
#include "standin_rt.h"

using gluetest::Fixture;
using gluetest::Row;
using gluetest::Session;

namespace {

using namespace android;

constexpr const char* kRearLib = "libarcsoft_dualcam_bokeh_api";
constexpr const char* kFrontLib = "libarcsoft_dualcam_bokeh_frt_api";
constexpr const char* kRearFile = "libarcsoft_dualcam_bokeh_api.so";
constexpr const char* kPersistCalib = "/mnt/vendor/persist/camera/dual_calibration/stereoParams.bin";
constexpr const char* kVendorCalib = "/vendor/etc/camera/dual_calibration/stereoParams.bin";

size_t nativeBlocks() { return DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count; }

// The library's journal, one text: "name(args) | ...".
std::string journal(const char* lib) {
    std::string out;
    char buf[512];
    for (size_t i = 0; standin_journal_line(lib, i, buf, sizeof(buf)) >= 0; ++i) {
        out += (out.empty() ? "" : " | ") + std::string(buf);
    }
    return out.empty() ? "none" : out;
}

Fixture withCalib(Fixture f = {}) {
    f.files.push_back({kPersistCalib, bokehtest::packet()});
    return f;
}

// Registers the rear (capture mode 2) or front (3) context and notes what it holds.
void registerSide(Session& s, bool front) {
    gluetest::setMode(s, front ? 3 : 2, front ? 1 : 0);
    const int rc = front ? doFrontBokehRegister(&s.request()) : dvAridoRegister(&s.request());
    Vbokeh* ctx = front ? g_pFrontBokeh : g_pBokeh;
    if (ctx == nullptr) {
        s.note("register " + std::to_string(rc) + ", no context");
        return;
    }
    s.note("register " + std::to_string(rc) + ", lib " + (ctx->libHandle ? "loaded" : "none") + ", instance " +
           (ctx->algoHandle ? "yes" : "no") + ", calibState " + std::to_string(ctx->calibState) + ", copy " +
           std::to_string(ctx->param.calibCopy.size) + ", master type " + std::to_string(ctx->selectMasterType) +
           ", ai colour " + std::to_string(ctx->aiColorSupported) + ", tables " + std::to_string(gLUTableCount));
}

void unregisterAll(Session& s, size_t before) {
    dvAridoUnregister(nullptr);
    doFrontBokehUnregister(nullptr);
    s.note("after unregister: tables " + std::to_string(gLUTableCount) + ", blocks left " +
           std::to_string(nativeBlocks() - before));
}

const std::string kRearCalls =
    "bokehInitializeEx(ptr, 1, 1) | bokehGetVersion(ptr, ptr) | bokehSetLogLevel(ptr, 2) | "
    "bokehSetCalibDataType(ptr, 1) | bokehSetCalibData(ptr, ptr) | calibration 3946 bytes, first 3, last ";

TEST(BokehRegister, RearAndFrontRegisterAndUnregister) {
    const std::string image =
        "camera image info 4608 3456 4608 3456 4608 3456 4608 3456 1 1 2592 1940 2592 1940 2592 1940 2592 1940 1 0";
    const std::string last = std::to_string((3945 * 7 + 3) & 0xFF);
    const std::string tail = " | bokehSetCameraImageInfo(ptr, ptr) | " + image +
                             " | bokehSetInputRotation(ptr, 0) | bokehSetExtraEffects(ptr, 1, 0) | "
                             "bokehSetExtraEffects(ptr, 2, 0) | bokehSetExtraEffects(ptr, 3, 0) | bokehdeInitialize(ptr)";
    std::vector<Row> rows = {
        {"rear",
         withCalib(),
         [](Session& s) {
             const size_t before = nativeBlocks();
             registerSide(s, false);
             s.note(std::string("library ") + g_pBokeh->bokehLib->libPath + ", version " + g_pBokeh->param.libVersion);
             unregisterAll(s, before);
             s.note(journal(kRearLib));
         },
         {"register 0, lib loaded, instance yes, calibState 2, copy 3946, master type 1, ai colour 0, tables 1",
          "library /odm/lib64/libarcsoft_dualcam_bokeh_api.so, version ArcSoft dual-camera bokeh stand-in 1.0.0",
          "after unregister: tables 0, blocks left 0", kRearCalls + last + tail}},
        {"front",
         withCalib(),
         [](Session& s) {
             const size_t before = nativeBlocks();
             registerSide(s, true);
             s.note(std::string("library ") + g_pFrontBokeh->bokehLib->libPath);
             unregisterAll(s, before);
             s.note(journal(kRearLib));
             s.note(journal(kFrontLib).substr(0, 29));
         },
         {"register 0, lib loaded, instance yes, calibState 2, copy 3946, master type 0, ai colour 0, tables 1",
          "library /odm/lib64/libarcsoft_dualcam_bokeh_frt_api.so", "after unregister: tables 0, blocks left 0",
          "none", "bokehInitializeEx(ptr, 0, 1) "}},
        {"rear and front share the tables; either order",
         withCalib(),
         [](Session& s) {
             const size_t before = nativeBlocks();
             registerSide(s, true);
             registerSide(s, false);
             s.note("shared lines " +
                    std::to_string(s.loggedLine("don't need to allocate buffer, gLUTableCount = 1", ANDROID_LOG_INFO)));
             doFrontBokehUnregister(nullptr);
             s.note("front gone: tables " + std::to_string(gLUTableCount) + ", line " +
                    std::to_string(s.logged("don't free buffers, for they are being used, gLUTableCount = 1")));
             doFrontBokehUnregister(nullptr);
             s.note("front again: tables " + std::to_string(gLUTableCount));
             unregisterAll(s, before);
             // The last hold frees the tables without the still-in-use line.
             s.note("in-use lines " + std::to_string(s.logged("don't free buffers, for they are being used")));
         },
         {"register 0, lib loaded, instance yes, calibState 2, copy 3946, master type 0, ai colour 0, tables 1",
          "register 0, lib loaded, instance yes, calibState 2, copy 3946, master type 1, ai colour 0, tables 2",
          "shared lines 1", "front gone: tables 1, line 1", "front again: tables 1", "after unregister: tables 0, blocks left 0",
          "in-use lines 1"}},
        {"rear first, unregistered first",
         withCalib(),
         [](Session& s) {
             const size_t before = nativeBlocks();
             registerSide(s, false);
             registerSide(s, true);
             dvAridoUnregister(nullptr);
             s.note("rear gone: tables " + std::to_string(gLUTableCount) + ", front library " +
                    (g_pFrontBokeh != nullptr && g_pFrontBokeh->libHandle ? "loaded" : "none"));
             unregisterAll(s, before);
         },
         {"register 0, lib loaded, instance yes, calibState 2, copy 3946, master type 1, ai colour 0, tables 1",
          "register 0, lib loaded, instance yes, calibState 2, copy 3946, master type 0, ai colour 0, tables 2",
          "rear gone: tables 1, front library loaded", "after unregister: tables 0, blocks left 0"}},
        {"a version text filling its record is cut at the record's end",
         [] {
             Fixture f = withCalib();
             f.controls = {{kRearLib, R"({"version": "v", "version_unterminated": 1})"}};
             return f;
         }(),
         [](Session& s) {
             const size_t before = nativeBlocks();
             registerSide(s, false);
             bokehtest::noteVersionText(s, g_pBokeh->param.libVersion);
             unregisterAll(s, before);
         },
         {"register 0, lib loaded, instance yes, calibState 2, copy 3946, master type 1, ai colour 0, tables 1",
          "version 255 bytes, the record's, lines 1, longer 0", "after unregister: tables 0, blocks left 0"}},
        {"unregister without a context logs its entry and exit", {},
         [](Session& s) {
             auto lines = [&s](const char* side) {
                 s.note(std::string(side) + ": E " + std::to_string(s.loggedLine("E", ANDROID_LOG_INFO)) + ", X " +
                        std::to_string(s.loggedLine("X", ANDROID_LOG_INFO)));
             };
             EXPECT_EQ(dvAridoUnregister(nullptr), 0);
             lines("rear");
             EXPECT_EQ(doFrontBokehUnregister(nullptr), 0);
             lines("front");
         },
         {"rear: E 1, X 1", "front: E 2, X 2"}},
        {"a second register tears the first context down whole",
         withCalib(),
         [](Session& s) {
             const size_t before = nativeBlocks();
             registerSide(s, false);
             registerSide(s, false);
             s.note("instances " + std::to_string(standin_handle_count(kRearLib)));
             unregisterAll(s, before);
             s.note("instances " + std::to_string(standin_handle_count(kRearLib)));
         },
         {"register 0, lib loaded, instance yes, calibState 2, copy 3946, master type 1, ai colour 0, tables 1",
          "register 0, lib loaded, instance yes, calibState 2, copy 3946, master type 1, ai colour 0, tables 1",
          "instances 1", "after unregister: tables 0, blocks left 0", "instances 0"}},
    };
    gluetest::runRows(rows);
}

Fixture variant(const char* name) {
    Fixture f = withCalib();
    f.variants.push_back({name, kRearFile});
    return f;
}

// A load without a context or a path names both pointers and opens nothing.
TEST(BokehRegister, LoadWithoutContextOrPath) {
    LogMasksOn masks;
    LogCapture log;
    auto expected = [](const void* ctx, const void* path) {
        char line[128];
        std::snprintf(line, sizeof line, "invalid arguments, pBokeh:0x%p, pLibPath:0x%p", ctx, path);
        return std::vector<std::string>{line};
    };
    auto v0 = std::make_unique<Vbokeh>();
    EXPECT_EQ(-1, bokehLoadLibrary(v0.get(), nullptr));
    EXPECT_EQ(bodiesAt(log.take(), "ERROR"), expected(v0.get(), nullptr));
    const char* path = "/odm/lib64/libarcsoft_dualcam_bokeh_api.so";
    EXPECT_EQ(-1, bokehv1::bokehLoadLibraryV1(nullptr, path));
    EXPECT_EQ(bodiesAt(log.take(), "ERROR"), expected(nullptr, path));
}

// Load, unload and the loaded test called directly: results and the handles left.
TEST(BokehRegister, LoadAndUnloadResults) {
    // The QNN stand-in journals its closes: after the load, and after the unload.
    auto cycle = [](const char* path) {
        return [path](Session& s) {
            auto qnnCloses = [] { return std::to_string(standintest::journalCount("libQnnTurboStub", "dlclose")); };
            auto ctx = std::make_unique<Vbokeh>();
            const int rc = bokehLoadLibrary(ctx.get(), path);
            s.note("load " + std::to_string(rc) + ", loaded " + std::to_string(isBokehLibraryLoaded(ctx.get())) +
                   ", qnn " + (ctx->qnnHandle ? "yes" : "no") + ", qnn closed " + qnnCloses());
            s.note("parse ok " + std::to_string(s.loggedLine(std::string("parse lib:") + path + " OK!", ANDROID_LOG_INFO)) +
                   ", failed " + std::to_string(s.loggedLine(std::string("parse lib:") + path + " failed!!", ANDROID_LOG_ERROR)));
            const int un = bokehUnloadLibrary(ctx.get());
            s.note("unload " + std::to_string(un) + ", loaded " + std::to_string(isBokehLibraryLoaded(ctx.get())) +
                   ", qnn " + (ctx->qnnHandle ? "yes" : "no") + ", no context " +
                   std::to_string(isBokehLibraryLoaded(nullptr)) + ", qnn closed " + qnnCloses());
        };
    };
    const char* path = "/odm/lib64/libarcsoft_dualcam_bokeh_api.so";
    auto qnn = [](const char* name) {
        Fixture f;
        f.json.push_back({"com.tavro.diz.params.qnn.libpath", std::string("\"") + name + "\""});
        return f;
    };
    std::vector<Row> rows = {
        {"library alone", {}, cycle(path),
         {"load 0, loaded 1, qnn no, qnn closed 0", "parse ok 1, failed 0",
          "unload 0, loaded 0, qnn no, no context 0, qnn closed 0"}},
        {"with a QNN runtime", qnn("libQnnTurboStub.so"), cycle(path),
         {"load 0, loaded 1, qnn yes, qnn closed 0", "parse ok 1, failed 0",
          "unload 0, loaded 0, qnn no, no context 0, qnn closed 1"}},
        {"QNN runtime missing", qnn("libQnnHtp.so"), cycle(path),
         {"load -1, loaded 0, qnn no, qnn closed 0", "parse ok 0, failed 0",
          "unload 0, loaded 0, qnn no, no context 0, qnn closed 0"}},
        {"QNN runtime, bokeh library missing", qnn("libQnnTurboStub.so"), cycle("/odm/lib64/libnot_staged.so"),
         {"load -1, loaded 0, qnn no, qnn closed 1", "parse ok 0, failed 1",
          "unload 0, loaded 0, qnn no, no context 0, qnn closed 1"}},
    };
    gluetest::runRows(rows);
}

TEST(BokehRegister, LibraryVariantsAndFailures) {
    auto body = [](const char* text) {
        return [text](Session& s) {
            const size_t before = nativeBlocks();
            registerSide(s, false);
            s.note(text == nullptr ? "" : std::to_string(s.logged(text, -1)) + " lines");
            unregisterAll(s, before);
        };
    };
    // Lines matching each pattern whole, noted with their count.
    auto matching = [](std::vector<std::string> patterns) {
        return [patterns](Session& s) {
            const size_t before = nativeBlocks();
            registerSide(s, false);
            for (const std::string& p : patterns) s.note(std::to_string(s.loggedMatching(p)) + " x " + p);
            unregisterAll(s, before);
        };
    };
    Fixture absent = withCalib();
    absent.absent.push_back(kRearFile);
    Fixture qnnBad = withCalib();
    qnnBad.json.push_back({"com.tavro.diz.params.qnn.libpath", "\"../lib/libevil.so\""});
    Fixture qnnMissing = withCalib();
    qnnMissing.json.push_back({"com.tavro.diz.params.qnn.libpath", "\"libQnnHtp.so\""});
    Fixture initFails = withCalib();
    initFails.controls.push_back({kRearLib, R"({"status": {"bokehInitializeEx": -3}})"});
    Fixture calibFails = withCalib();
    calibFails.controls.push_back({kRearLib, R"({"status": {"bokehSetCalibData": -9}})"});
    Fixture tableFails = withCalib();
    for (const auto& file : bokehtest::colourTableFiles()) tableFails.files.push_back(file);
    tableFails.controls.push_back({kRearLib, R"({"status": {"bokehSetAIColorLUPTable": -5}})"});
    const std::string none = "register 0, lib none, instance no, calibState 0, copy 0, master type 1, ai colour 0, tables 0";
    const std::string after = "after unregister: tables 0, blocks left 0";
    std::vector<Row> rows = {
        {"no bokehInitializeEx", variant("bokeh-noinitex"),
         [](Session& s) {
             const size_t before = nativeBlocks();
             registerSide(s, false);
             s.note(journal(kRearLib).substr(0, 23));
             unregisterAll(s, before);
         },
         {"register 0, lib loaded, instance yes, calibState 2, copy 3946, master type 1, ai colour 0, tables 1",
          "bokehInitialize(ptr, 1)", after}},
        {"no AI colour", variant("bokeh-noaicolor"), body("AIColor not support"),
         {"register 0, lib loaded, instance yes, calibState 2, copy 3946, master type 1, ai colour 0, tables 1",
          "1 lines", after}},
        {"no AI colour: the tables are still taken, zeroed", variant("bokeh-noaicolor"),
         [](Session& s) {
             const size_t before = nativeBlocks();
             registerSide(s, false);
             auto zero = [](const void* p, size_t n) {
                 const auto* b = static_cast<const unsigned char*>(p);
                 return p != nullptr && std::all_of(b, b + n, [](unsigned char c) { return c == 0; });
             };
             s.note(std::string("zeroed ") + (zero(g_fgBuffer, 786432) && zero(g_bgBuffer, 786432) ? "tables" : "no") +
                    (zero(g_foreground, sizeof(image_data_t)) && zero(g_background, sizeof(image_data_t)) ? ", images" : ""));
             unregisterAll(s, before);
         },
         {"register 0, lib loaded, instance yes, calibState 2, copy 3946, master type 1, ai colour 0, tables 1",
          "zeroed tables, images", after}},
        {"AI colour without its table", variant("bokeh-nolut"), body("bokehSetAIColorLUPTable failed!! dlerror:"),
         {none, "1 lines", after}},
        {"no depth data", variant("bokeh-nodepthdata"), body("bokehGetDepthData"), {none, "2 lines", after}},
        {"library absent", absent, body("dlopen failed!! dlerror:"), {none, "1 lines", after}},
        {"library absent: the load step's line", absent, matching({"bokehLoadLibrary failed!!, ret: -1"}),
         {none, "1 x bokehLoadLibrary failed!!, ret: -1", after}},
        {"no background saturation: binding goes on", variant("bokeh-nosat"),
         matching({"bokehSetBackgroundSaturation failed!! but not end dlerror:.*"}),
         {"register 0, lib loaded, instance yes, calibState 2, copy 3946, master type 1, ai colour 0, tables 1",
          "1 x bokehSetBackgroundSaturation failed!! but not end dlerror:.*", after}},
        {"QNN name with a path", qnnBad,
         [](Session& s) {
             const size_t before = nativeBlocks();
             registerSide(s, false);
             s.note(std::to_string(s.logged("parse lib:/odm/lib64/libarcsoft_dualcam", -1)) + " lines, refused " +
                    std::to_string(s.logged("QNNPath ../lib/libevil.so refused: not a library file name")));
             unregisterAll(s, before);
         },
         {none, "0 lines, refused 1", after}},
        {"QNN library missing", qnnMissing, body("loadlibrary: /odm/lib64/libQnnHtp.so load failed reason = "),
         {none, "1 lines", after}},
        {"vendor init fails", initFails, body("failed to bokeh_initialize, rc:-3"),
         {"register 0, lib loaded, instance no, calibState 0, copy 0, master type 1, ai colour 1, tables 0", "1 lines",
          after}},
        {"vendor init fails: the init step's line", initFails, matching({"bokehInit fail, rc: -3"}),
         {"register 0, lib loaded, instance no, calibState 0, copy 0, master type 1, ai colour 1, tables 0",
          "1 x bokehInit fail, rc: -3", after}},
        {"a whole init", withCalib(), matching({"init OK", "init failed!!", "bokehInit fail, rc: .*"}),
         {"register 0, lib loaded, instance yes, calibState 2, copy 3946, master type 1, ai colour 0, tables 1",
          "1 x init OK", "0 x init failed!!", "0 x bokehInit fail, rc: .*", after}},
        // A refusal after the instance exists: the init passes the vendor status up.
        {"calibration refused", calibFails,
         matching({"failed to set calib data, rc:-9", "bokehInit fail, rc: -9", "init failed!!", "init OK"}),
         {"register 0, lib loaded, instance yes, calibState 2, copy 3946, master type 1, ai colour 1, tables 0",
          "1 x failed to set calib data, rc:-9", "1 x bokehInit fail, rc: -9", "1 x init failed!!", "0 x init OK",
          after}},
        // A refused table fails the init: the instance stays for unregister, the table hold is given back.
        {"lookup tables refused", tableFails, body("failed to do bokehSetAIColorLUPTable, rc: -5"),
         {"register 0, lib loaded, instance yes, calibState 2, copy 3946, master type 1, ai colour 1, tables 0",
          "1 lines", after}},
        // The second table buffer fails: the first is freed again and the init gives up with 0.
        {"lookup tables not allocated", {},
         [](Session& s) {
             auto ctx = std::make_unique<Vbokeh>();
             const size_t before = nativeBlocks();
             DIZMemTrace::failNthAllocation(2, DIZMemTrace::Kind::Native);
             const int rc = bokehInit(ctx.get(), &s.request());
             DIZMemTrace::clearFaults();
             s.note("init " + std::to_string(rc) + ", tables " + std::to_string(gLUTableCount) + ", holds " +
                    std::to_string(ctx->lutHolds) + ", blocks left " + std::to_string(nativeBlocks() - before) +
                    ", lines " + std::to_string(s.loggedLine("malloc g_bgBuffer failed!!!", ANDROID_LOG_ERROR)) +
                    std::to_string(s.loggedLine("init failed!!", ANDROID_LOG_ERROR)));
         },
         {"init 0, tables 0, holds 0, blocks left 0, lines 11"}},
    };
    gluetest::runRows(rows);
}

// The calibration tags of the request's first metadata.
void addCalibTags(Session& s, const std::vector<std::pair<const char*, std::string>>& tags) {
    static DIZVendorTagMap map;
    for (const auto& t : tags) DIZVendorTags::registerTag(t.first, TYPE_BYTE);
    DIZVendorTags::fillVendorTagMap(map);
    s.request().vendorTagMap = &map;
    if (s.request().frameNum < 1) s.request().frameNum = 1;  // slot 0 owns the metadata
    camera_metadata* m = allocate_camera_metadata(8, 16384);
    s.request().logicMeta[0] = DIZMetadata::copyMetadata(m);
    free_camera_metadata(m);
    for (const auto& t : tags) {
        DIZMetadata::setMetadata(s.request().logicMeta[0], map, t.first, t.second.data(),
                                 static_cast<int>(t.second.size()));
    }
}

TEST(BokehRegister, CalibrationSourcesInOrder) {
    auto state = [](Session& s) {
        Vbokeh* c = g_pBokeh;
        s.note("calibState " + std::to_string(c->calibState) + ", copy " + std::to_string(c->param.calibCopy.size) +
               ", first byte " + std::to_string(c->param.calibCopy.size ? c->param.calibCopy.data[0] : -1));
    };
    // A tag's data is logged as found; a tag without a header with its size.
    auto tagLines = [](Session& s, const std::string& size) {
        s.note("OK lines " + std::to_string(s.loggedLine("Dual Calibration data OK!")) + ", size lines " +
               std::to_string(s.loggedLine("Dual Calibration data size is " + size)));
    };
    Fixture both;
    both.files = {{kPersistCalib, bokehtest::packet()}, {kVendorCalib, "vendor-etc"}};
    Fixture vendorOnly;
    vendorOnly.files = {{kVendorCalib, "vendor-etc"}};
    Fixture empty;
    empty.files = {{kPersistCalib, ""}};
    // Block 2 (operation mode 0x8010) with its tele-master flag.
    std::string teleBlocks = "[";
    for (int i = 0; i < 81; ++i) {
        teleBlocks += (i ? ", " : "") + std::to_string(i == 54 + 3 ? 1 : (i % 27 == 6 ? 800 : 0));
    }
    Fixture tele;
    tele.json = {{"com.tavro.diz.params.bokeh", teleBlocks + "]"}};
    std::vector<Row> rows = {
        {"persist file first", both,
         [&](Session& s) {
             gluetest::setMode(s, 2, 0);
             dvAridoRegister(&s.request());
             state(s);
             tagLines(s, "3946");
         },
         {"calibState 2, copy 3946, first byte 3", "OK lines 0, size lines 0"}},
        {"vendor file next, no header", vendorOnly,
         [&](Session& s) { gluetest::setMode(s, 2, 0); dvAridoRegister(&s.request()); state(s); },
         {"calibState 2, copy 10, first byte 118"}},
        {"empty file: no data", empty,
         [&](Session& s) {
             gluetest::setMode(s, 2, 0);
             dvAridoRegister(&s.request());
             state(s);
             s.note(std::to_string(s.logged("failed to get calib data")) + " " + std::to_string(s.logged("init failed!!")) +
                    ", init fail lines " + std::to_string(s.loggedMatching("bokehInit fail, rc: .*")));
         },
         {"calibState 2, copy 0, first byte -1", "1 1, init fail lines 0"}},
        {"the dual tag, header taken off", {},
         [&](Session& s) {
             gluetest::setMode(s, 2, 0);
             addCalibTags(s, {{"com.tavro.bokeh.dual.calibration", bokehtest::packet()}});
             dvAridoRegister(&s.request());
             state(s);
             tagLines(s, "3946");
         },
         {"calibState 2, copy 3946, first byte 3", "OK lines 1, size lines 0"}},
        {"the arc tag when the dual tag is absent", {},
         [&](Session& s) {
             gluetest::setMode(s, 2, 0);
             addCalibTags(s, {{"com.tavro.arc.bokeh.dual.calibration", "arc"}});
             dvAridoRegister(&s.request());
             state(s);
             tagLines(s, "3");
         },
         {"calibState 2, copy 3, first byte 97", "OK lines 1, size lines 1"}},
        {"a tag of one byte is the data", {},
         [&](Session& s) {
             gluetest::setMode(s, 2, 0);
             addCalibTags(s, {{"com.tavro.arc.bokeh.dual.calibration", "z"}});
             dvAridoRegister(&s.request());
             state(s);
             tagLines(s, "1");
         },
         {"calibState 2, copy 1, first byte 122", "OK lines 1, size lines 1"}},
        {"an empty dual tag: no source", {},
         [&](Session& s) {
             gluetest::setMode(s, 2, 0);
             addCalibTags(s, {{"com.tavro.bokeh.dual.calibration", ""}});
             dvAridoRegister(&s.request());
             state(s);
             s.note(std::to_string(s.logged("Dual Calibration data error!")) + ", OK lines " +
                    std::to_string(s.logged("Dual Calibration data OK!")));
         },
         {"calibState 0, copy 0, first byte -1", "1, OK lines 0"}},
        {"no source", {},
         [&](Session& s) {
             gluetest::setMode(s, 2, 0);
             dvAridoRegister(&s.request());
             state(s);
             s.note(std::to_string(s.logged("Dual Calibration data error!")) + ", init fail lines " +
                    std::to_string(s.loggedMatching("bokehInit fail, rc: .*")));
         },
         {"calibState 0, copy 0, first byte -1", "1, init fail lines 0"}},
        {"tele master at 0x8010 reads only the tele tag", tele,
         [&](Session& s) {
             gluetest::setMode(s, 2, 0);
             s.params().setValue("operation_mode", std::to_string(0x8010));
             addCalibTags(s, {{"com.tavro.bokeh.dual.calibration", "dual"}, {"com.tavro.tele.calibration", "tele!"}});
             dvAridoRegister(&s.request());
             state(s);
             s.note("master type " + std::to_string(g_pBokeh->selectMasterType) + ", tele flag " +
                    std::to_string(g_pBokeh->param.isTeleMaster));
         },
         {"calibState 2, copy 5, first byte 116", "master type 0, tele flag 1"}},
    };
    gluetest::runRows(rows);
}

TEST(BokehRegister, MissingRequestAndTableSelection) {
    auto selected = [](Session& s) {
        gluetest::setMode(s, 2, 0);
        const int rc = dvAridoRegister(&s.request());
        s.note("register " + std::to_string(rc) + ", context " +
               (g_pBokeh ? g_pBokeh->bokehLib->libPath + std::string(", row ") + std::to_string(g_pBokeh->bokehLib->id)
                         : "none"));
    };
    // A refused selection: its status and how often its line was logged.
    auto refused = [&](const char* line) {
        return [&selected, line](Session& s) {
            selected(s);
            s.note(std::to_string(s.logged(line)));
        };
    };
    auto prop = [](const char* value) {
        Fixture f;
        f.propEnable = true;
        f.properties = {{"persist.camera.bokeh.selectc", value}};
        return f;
    };
    std::vector<Row> rows = {
        {"no request", {},
         [](Session& s) {
             s.note("register " + std::to_string(dvAridoRegister(nullptr)) + ", " +
                    std::to_string(doFrontBokehRegister(nullptr)) + ", " + std::to_string(s.logged("failed to register!! ret:-1")));
         },
         {"register -1, -1, 2"}},
        {"a failed context allocation, rear and front", {},
         bokehtest::failedContextAllocation(dvAridoRegister, doFrontBokehRegister, g_pBokeh, g_pFrontBokeh),
         {"register -1, -1, contexts none, lines 22, blocks left 0"}},
        {"selection 0", prop("0"), selected, {"register 0, context /odm/lib/libSTDualCamCaptureBokeh.so, row 0"}},
        {"selection 4", prop("4"), selected, {"register 0, context /odm/lib64/libarcsoft_dualcam_bokeh_api.so, row 4"}},
        {"selection 2", prop("2"), refused("lib id mismatch,id:2, bokehLibSelect:1"), {"register -1, context none", "1"}},
        {"selection 3", prop("3"), refused("lib id mismatch,id:3, bokehLibSelect:1"), {"register -1, context none", "1"}},
        {"selection 6", prop("6"), refused("lib select 6 out of range 0..5"), {"register -1, context none", "1"}},
        {"selection 7", prop("7"), refused("lib select 7 out of range 0..5"), {"register -1, context none", "1"}},
        {"selection ignored without the switch", [] { Fixture f; f.properties = {{"persist.camera.bokeh.selectc", "2"}}; return f; }(),
         selected, {"register 0, context /odm/lib64/libarcsoft_dualcam_bokeh_api.so, row 1"}},
    };
    gluetest::runRows(rows);
}

TEST(BokehRegister, GetInfoHalvesTheEstimateAndReportsMemory) {
    auto info = [](Session& s, int (*entry)(AlgoInfoData*)) {
        AlgoInfoData i;
        entry(&i);
        s.note(std::to_string(i.processTimeEstimate) + " ms, " + std::to_string(i.runTimeMemSize) + " MB");
    };
    Fixture large = withCalib();
    large.json = {{"com.tavro.bokeh.largeMemory", "300"}};
    Fixture frontZero = withCalib();
    std::string zeros = "[";
    for (int i = 0; i < 54; ++i) zeros += (i ? ", " : "") + std::string(i == 27 + 6 ? "0" : (i % 27 == 6 ? "800" : "1"));
    frontZero.json = {{"com.tavro.diz.params.bokeh", zeros + "]"}};
    Fixture rearZero = withCalib();
    std::string rearZeros = "[";
    for (int i = 0; i < 54; ++i) rearZeros += (i ? ", " : "") + std::string(i == 6 ? "0" : (i % 27 == 6 ? "800" : "1"));
    rearZero.json = {{"com.tavro.diz.params.bokeh", rearZeros + "]"}};
    std::vector<Row> rows = {
        {"no context", {},
         [&](Session& s) {
             info(s, dvAridoGetInfoFunc);
             info(s, dvAridoGetInfoFunc);
             info(s, doFrontBokehGetInfoFunc);
             s.note(std::to_string(dvAridoGetInfoFunc(nullptr)) + " " + std::to_string(doFrontBokehGetInfoFunc(nullptr)));
         },
         {"245 ms, 800 MB", "122 ms, 800 MB", "245 ms, 800 MB", "0 0"}},
        {"large memory", large,
         [&](Session& s) {
             gluetest::setMode(s, 2, 0);
             s.params().setValue("total_memory", "10000000001");
             dvAridoRegister(&s.request());
             info(s, dvAridoGetInfoFunc);
             dvAridoUnregister(nullptr);
             info(s, dvAridoGetInfoFunc);
         },
         {"245 ms, 1100 MB", "122 ms, 1100 MB"}},
        {"large memory key absent", withCalib(),
         [&](Session& s) {
             gluetest::setMode(s, 2, 0);
             s.params().setValue("total_memory", "10000000001");
             dvAridoRegister(&s.request());
             info(s, dvAridoGetInfoFunc);
         },
         {"245 ms, 800 MB"}},
        {"large memory needs more than 10000000000 bytes", large,
         [&](Session& s) {
             gluetest::setMode(s, 2, 0);
             dvAridoRegister(&s.request());  // no total memory given
             info(s, dvAridoGetInfoFunc);
             s.params().setValue("total_memory", "10000000000");
             dvAridoRegister(&s.request());
             info(s, dvAridoGetInfoFunc);
         },
         {"245 ms, 800 MB", "122 ms, 800 MB"}},
        {"rear context without a memory size falls back", rearZero,
         [&](Session& s) {
             gluetest::setMode(s, 2, 0);
             dvAridoRegister(&s.request());
             info(s, dvAridoGetInfoFunc);
             s.note(std::to_string(s.logged("g_pBokeh is NULL!")));
         },
         {"245 ms, 800 MB", "1"}},
        {"front context reports its own size, 0 too", frontZero,
         [&](Session& s) {
             gluetest::setMode(s, 3, 1);
             doFrontBokehRegister(&s.request());
             info(s, doFrontBokehGetInfoFunc);
         },
         {"245 ms, 0 MB"}},
    };
    gluetest::runRows(rows);
}

TEST(BokehRegister, DepthBufferGrowsAndReleases) {
    Vbokeh ctx{};
    const size_t before = nativeBlocks();
    // One byte is a size like any other.
    ASSERT_NE(getDepthmapDataBuffer(&ctx, 1), nullptr);
    EXPECT_EQ(ctx.depthBufSize, 1);
    unsigned char* a = getDepthmapDataBuffer(&ctx, 100);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(getDepthmapDataBuffer(&ctx, 100), a);
    EXPECT_EQ(getDepthmapDataBuffer(&ctx, 50), a);
    unsigned char* b = getDepthmapDataBuffer(&ctx, 200);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(ctx.depthBufSize, 200);
    // The relight registration succeeds and leaves the context as it is.
    EXPECT_EQ(bokehRelightRegister(&ctx), 0);
    EXPECT_EQ(ctx.depthBuf, b);
    EXPECT_EQ(ctx.depthBufSize, 200);
    // A size it holds allocates nothing; a failed allocation leaves no capacity.
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
    EXPECT_EQ(getDepthmapDataBuffer(&ctx, 200), b);
    EXPECT_EQ(getDepthmapDataBuffer(&ctx, 300), nullptr);
    EXPECT_EQ(ctx.depthBufSize, 0);
    DIZMemTrace::clearFaults();
    EXPECT_EQ(getDepthmapDataBuffer(&ctx, 0), nullptr);
    EXPECT_EQ(ctx.depthBuf, nullptr);
    EXPECT_EQ(ctx.depthBufSize, 0);
    EXPECT_EQ(getDepthmapDataBuffer(nullptr, 10), nullptr);
    EXPECT_EQ(nativeBlocks(), before);
}

}  // namespace
