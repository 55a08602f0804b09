// Generation-1 register, unregister and get-info on the generation-1 build of the stand-in
// bokeh library: the vendor initialisation's calls, calibration sources, the colour tables
// shared by the two contexts, library variants and failures, and the memory trace afterwards.
// Each row runs in a child process of its own on a private device root.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "BokehFixtures.h"
#include "BokehMetaFixture.h"
#include "BokehRegisterRows.h"
#include "DIZMemTrace.h"
#include "GlueScenario.h"
#include "TraceCounters.h"
#include "bokeh/VimvAridoInterface.h"
#include "bokeh/v0/bokeh/VimvArido.h"
#include "bokeh/v1/bokeh/VimvAridoV1.h"
#include "standin_rt.h"

using gluetest::Fixture;
using gluetest::Row;
using gluetest::Session;

namespace {

using namespace android;
namespace v1 = android::bokehv1;

// The library is named two ways: without ".so" when its journal, controls and handle count are
// looked up, and as a file name when the fixture puts a variant in place.
constexpr const char* kRearLib = "libarcsoft_dualcam_bokeh_api";
constexpr const char* kRearFile = "libarcsoft_dualcam_bokeh_api.so";
constexpr const char* kFrontFile = "libarcsoft_dualcam_bokeh_frt_api.so";
constexpr const char* kPersistCalib = "/mnt/vendor/persist/camera/dual_calibration/stereoParams.bin";

// Rows read this count before registering and again after unregistering. The difference is what
// registration left behind, so blocks that existed before the row do not matter.
size_t nativeBlocks() { return DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count; }

std::string journal(const char* lib) {
    std::string out;
    char buf[512];
    for (size_t i = 0; standin_journal_line(lib, i, buf, sizeof(buf)) >= 0; ++i) {
        out += (out.empty() ? "" : " | ") + std::string(buf);
    }
    return out.empty() ? "none" : out;
}

// The library's calls whose text begins with one of the prefixes, in order, " | " between them.
std::string journalCalls(const char* lib, std::initializer_list<const char*> prefixes) {
    // Takes the text of journal() apart again at each '|', so the lines themselves must not
    // contain that character. With an empty journal the single piece is "none", which matches none
    // of the prefixes used here, and the result is an empty string.
    std::string calls;
    std::istringstream all(journal(lib));
    for (std::string call; std::getline(all, call, '|');) {
        // The separator is " | " but getline splits on the bar alone, so the blanks on both sides
        // stay with the pieces. They have to go before the prefix test, which looks at position 0.
        call.erase(0, call.find_first_not_of(' '));
        call.erase(call.find_last_not_of(' ') + 1);
        // The loop does not stop at the first match: a call that begins with two of the given
        // prefixes is added twice. Keep the prefixes of one query distinct.
        for (const char* prefix : prefixes)
            if (call.rfind(prefix, 0) == 0) calls += (calls.empty() ? "" : " | ") + call;
    }
    return calls;
}

using bokehtest::bitmap;
using bokehtest::checksum;

// The base set-up of the rows: the same variant behind the rear and the front library, and a
// calibration packet at the persist path. Without the table files the AI colour feature ends up
// off, so most rows expect "ai colour 0"; rows that need it on pass tables = true.
Fixture v1Fixture(const char* variant = "bokeh-v1", bool tables = false) {
    Fixture f;
    f.variants = {{variant, kRearFile}, {variant, kFrontFile}};
    f.files.push_back({kPersistCalib, bokehtest::packet()});
    if (tables) {
        // The two seeds tell the pictures apart: 1 for portrait and 100 for background. The
        // expected journal uses checksum(1) and checksum(100), so swapped tables would show as
        // swapped sums.
        f.files.push_back({"/odm/etc/camera/aicolor/duallut_portrait.bmp", bitmap(1)});
        f.files.push_back({"/odm/etc/camera/aicolor/duallut_background.bmp", bitmap(100)});
    }
    return f;
}

// Registers one side and notes the outcome in a single line, which is the first expected note of
// most rows. The operation mode is passed as decimal text, so "32784" is 0x8010 and "32785" is
// 0x8011; null leaves the parameter unset.
void registerSide(Session& s, bool front, const char* operationMode = nullptr) {
    // Capture mode 2 with camera 0 stands for the rear, mode 3 with camera 1 for the front. This
    // must be set before the register call, which reads the request.
    gluetest::setMode(s, front ? 3 : 2, front ? 1 : 0);
    if (operationMode) s.params().setValue("operation_mode", operationMode);
    const int rc = front ? doFrontBokehRegisterV1(&s.request()) : dvAridoRegisterV1(&s.request());
    // The register functions return only a status; the context they build is found through the
    // side's global pointer. It is therefore read after the call, not before.
    v1::Vbokeh* ctx = front ? v1::g_pFrontBokeh : v1::g_pBokeh;
    // A refused registration leaves the pointer null, and the fields below cannot be read then.
    if (ctx == nullptr) {
        s.note("register " + std::to_string(rc) + ", no context");
        return;
    }
    s.note("register " + std::to_string(rc) + ", lib " + (ctx->libHandle ? "loaded" : "none") + ", instance " +
           (ctx->algoHandle ? "yes" : "no") + ", calibState " + std::to_string(ctx->calibState) + ", ai colour " +
           std::to_string(ctx->aiColorSupported) + ", tables " + std::to_string(v1::gLUTableCount));
}

// Unregisters both sides whichever were registered; a side without a context has nothing to give
// back. Anything still held afterwards shows in the table count or in the blocks.
void unregisterAll(Session& s, size_t before) {
    dvAridoUnregisterV1(nullptr);
    doFrontBokehUnregisterV1(nullptr);
    // The subtraction is unsigned: fewer blocks than at the start would print as a huge number, so
    // "blocks left 0" means the count is exactly the same as before.
    s.note("after unregister: tables " + std::to_string(v1::gLUTableCount) + ", blocks left " +
           std::to_string(nativeBlocks() - before));
}

TEST(BokehRegisterV1, VendorInitialisation) {
    // Byte i of the calibration is expected to be (i * 7 + 3) & 0xFF. The first byte is then 3 and
    // the last, i = 3945, is 27618 & 0xFF = 226. Checking both ends and the size shows that the
    // packet's header was removed and nothing was cut off.
    const std::string last = std::to_string((3945 * 7 + 3) & 0xFF);
    const std::string init = "bokehInitialize(ptr, 1, 1) | bokehGetVersion(ptr, ptr) | bokehSetLogLevel(ptr, 2) | "
                             "bokehSetCalibData(ptr, 1, ptr) | calibration 3946 bytes, first 3, last " + last +
                             " | bokehSetCameraImageInfo(ptr, 4608, 3456, 2592, 1940) | bokehSetInputRotation(ptr, 0)";
    // Kept apart from the common part because the table call is made only when both colour tables
    // were loaded. It comes after the input rotation, as the last step of the initialisation.
    const std::string tables = " | bokehSetAIColorLUPTable(ptr, ptr, ptr) | tables background " +
                               std::to_string(checksum(100)) + ", portrait " + std::to_string(checksum(1));
    // A row has a name, a fixture, a body and the notes expected from that body. The notes are
    // compared in order, so adding or moving an s.note means changing the list as well.
    std::vector<Row> rows = {
        {"rear with the colour tables", v1Fixture("bokeh-v1", true),
         [](Session& s) {
             const size_t before = nativeBlocks();
             registerSide(s, false);
             s.note(std::string("library ") + v1::g_pBokeh->bokehLib->libPath);
             // The wide master (operation mode 0x8011) hands the library master type 1.
             s.note("lines " + std::to_string(s.loggedLine("sSelectMasterType: 1")) +
                    std::to_string(s.loggedLine("init OK")));
             // The block handed to the library is printed under the label "default".
             std::string calib = "calib lines";
             for (const char* line : {"default pCalibdata, errY:", "default pCalibdata, yaw:",
                                      "default pCalibdata, xShift:", "default pCalibdata, cam1K1:"})
                 calib += " " + std::to_string(s.logged(line));
             s.note(calib);
             unregisterAll(s, before);
             // The journal outlives the context and the loaded library, so it can be read after
             // unregistering. Read earlier, it would lack the final bokehdeInitialize.
             s.note(journal(kRearLib));
         },
         {"register 0, lib loaded, instance yes, calibState 2, ai colour 1, tables 1",
          "library /odm/lib64/libarcsoft_dualcam_bokeh_api.so", "lines 11", "calib lines 1 1 1 1",
          "after unregister: tables 0, blocks left 0",
          init + tables + " | bokehdeInitialize(ptr)"}},
        {"a missing portrait table turns the feature off", v1Fixture(),
         [](Session& s) {
             const size_t before = nativeBlocks();
             registerSide(s, false);
             // "opened 1" shows that the background table is not tried once the portrait table has
             // failed. The failure only clears the AI colour flag: registration still returns 0
             // and the buffers stay counted, so tables is 1 until unregister.
             s.note("portrait fail " + std::to_string(s.logged("load duallut_portrait.bmp fail")) + ", opened " +
                    std::to_string(s.logged("loadBitmap begin")) + ", table lines " +
                    std::to_string(s.loggedLine("failed to load LUPTable, rc:-1", ANDROID_LOG_ERROR)));
             unregisterAll(s, before);
             s.note(journal(kRearLib));
         },
         {"register 0, lib loaded, instance yes, calibState 2, ai colour 0, tables 1", "portrait fail 1, opened 1, table lines 1",
          "after unregister: tables 0, blocks left 0", init + " | bokehdeInitialize(ptr)"}},
        {"rear and front count the tables once each", v1Fixture(),
         [](Session& s) {
             const size_t before = nativeBlocks();
             registerSide(s, false);
             // The second side adds its own hold to the shared tables and the count goes from 1 to
             // 2, although the buffers are the same ones.
             registerSide(s, true);
             // Giving up the rear hold takes the count from 2 to 1. The front still uses the
             // buffers, so they must stay, and the log line carries the number of holds that
             // remain.
             dvAridoUnregisterV1(nullptr);
             s.note("rear gone: tables " + std::to_string(v1::gLUTableCount) + ", line " +
                    std::to_string(s.logged("don't free buffers, for they are being used, gLUTableCount = 1")));
             dvAridoUnregisterV1(nullptr);  // no context: nothing more to give back
             s.note("rear again: tables " + std::to_string(v1::gLUTableCount));
             // The rear is unregistered here for a third time, again without effect. The front
             // then gives back the last hold, the count reaches 0 and the buffers are freed.
             unregisterAll(s, before);
             // The last hold frees the tables without the still-in-use line.
             s.note("in-use lines " + std::to_string(s.logged("don't free buffers, for they are being used")));
         },
         {"register 0, lib loaded, instance yes, calibState 2, ai colour 0, tables 1",
          "register 0, lib loaded, instance yes, calibState 2, ai colour 0, tables 2", "rear gone: tables 1, line 1",
          "rear again: tables 1", "after unregister: tables 0, blocks left 0", "in-use lines 1"}},
        {"the glue picks generation 1 where the library has no depth-size entry", v1Fixture(),
         [](Session& s) {
             const size_t before = nativeBlocks();
             gluetest::setMode(s, 2, 0);
             // The unqualified g_pBokeh is the generation-0 context and v1::g_pBokeh the
             // generation-1 one. Looking at both shows that bokehRegister built one generation and
             // not the other.
             s.note("register " + std::to_string(bokehRegister(&s.request())) + ", v1 context " +
                    (v1::g_pBokeh != nullptr ? "yes" : "no") + ", v0 context " + (g_pBokeh != nullptr ? "yes" : "no"));
             bokehUnregister(&s.request());
             s.note("after unregister: v1 context " + std::string(v1::g_pBokeh != nullptr ? "yes" : "no") +
                    ", blocks left " + std::to_string(nativeBlocks() - before));
         },
         {"register 0, v1 context yes, v0 context no", "after unregister: v1 context no, blocks left 0"}},
        {"a version text filling its record is cut at the record's end",
         [] {
             Fixture f = v1Fixture();
             f.controls = {{kRearLib, R"({"version": "v", "version_unterminated": 1})"}};
             return f;
         }(),
         [](Session& s) {
             const size_t before = nativeBlocks();
             registerSide(s, false);
             // The version text lives inside the context, so it has to be examined before
             // unregisterAll destroys it.
             bokehtest::noteVersionText(s, v1::g_pBokeh->param.libVersion);
             unregisterAll(s, before);
         },
         {"register 0, lib loaded, instance yes, calibState 2, ai colour 0, tables 1",
          "version 255 bytes, the record's, lines 1, longer 0", "after unregister: tables 0, blocks left 0"}},
        {"a second register replaces the context whole", v1Fixture(),
         [](Session& s) {
             const size_t before = nativeBlocks();
             registerSide(s, false);
             // The first context must be torn down by the second registration. If it were merely
             // overwritten, its library instance would remain and its hold on the tables would be
             // lost: two instances, and a table count that never gets back to 0.
             registerSide(s, false);
             s.note("instances " + std::to_string(standin_handle_count(kRearLib)));
             unregisterAll(s, before);
         },
         {"register 0, lib loaded, instance yes, calibState 2, ai colour 0, tables 1",
          "register 0, lib loaded, instance yes, calibState 2, ai colour 0, tables 1", "instances 1",
          "after unregister: tables 0, blocks left 0"}},
        {"tele master in 0x8010: master type 0 and the tele tag",
         [] {
             Fixture f = v1Fixture();
             // With no calibration file and no tag the initialisation stops at the calibration,
             // before the colour tables. That is why the row expects calibState 0 and tables 0,
             // and AI colour still 1: nothing has come far enough to turn it off.
             f.files.clear();
             // Three blocks of ten numbers. Only the third has its fourth number, the tele-master
             // flag, set to 1, and it is the block that operation mode 0x8010 selects.
             f.json = {{"com.tavro.diz.params.bokeh.v1", "[0, 2, 1, 0, 8, 800, 4608, 3456, 2592, 1940, "
                                                          "0, 2, 1, 0, 8, 800, 4608, 3456, 2592, 1940, "
                                                          "0, 2, 1, 1, 8, 700, 4000, 3000, 2000, 1500]"}};
             return f;
         }(),
         [](Session& s) {
             const size_t before = nativeBlocks();
             registerSide(s, false, "32784");
             s.note("tele tag asked " + std::to_string(s.logged("start get meta data tele.calibration!!!")));
             unregisterAll(s, before);
             // The first 26 characters are exactly "bokehInitialize(ptr, 0, 1)". Its middle
             // argument is the master type, 0 here where the wide master gives 1.
             s.note(journal(kRearLib).substr(0, 26));
         },
         {"register 0, lib loaded, instance yes, calibState 0, ai colour 1, tables 0", "tele tag asked 1",
          "after unregister: tables 0, blocks left 0", "bokehInitialize(ptr, 0, 1)"}},
        {"each side's register and unregister in its own trace section and memory meter",
         v1Fixture(),
         [](Session& s) {
             const size_t before = nativeBlocks();
             // The trace switch is a global of the process, so its value is kept and put back once
             // the traced part is over.
             const uint64_t traceSwitch = g_dizInterfaceLogInfo.traceSwitch;
             g_dizInterfaceLogInfo.traceSwitch = 1;
             // Declared outside the block because the recorder is gone when the block ends, while
             // its text is examined afterwards.
             std::string sections;
             {
                 TraceCounters trace;
                 registerSide(s, false);
                 registerSide(s, true);
                 // Each side's unregister opens with "E" and ends with "X"; the library's unload
                 // logs its own pair, the rear one the tables the front still holds.
                 std::string lines = "unregister lines";
                 // The order matters to the expected text. The rear goes first, while the front
                 // still holds the tables, so only its messages contain the still-in-use line; the
                 // front then frees the tables silently.
                 for (int (*unregister)(AlgoProcessData*) : {dvAridoUnregisterV1, doFrontBokehUnregisterV1}) {
                     // This inner count is of log messages, not memory blocks. Messages from this
                     // index on were written by the one unregister call that follows. The outer
                     // variable of the same name is used again for the final block count.
                     const size_t before = s.messagesMatching(".*", ANDROID_LOG_INFO).size();
                     unregister(nullptr);
                     const std::vector<std::string> m = s.messagesMatching(".*", ANDROID_LOG_INFO);
                     for (size_t i = before; i < m.size(); ++i) lines += " [" + m[i] + "]";
                 }
                 s.note(lines);
                 // The text has to be copied out while the recorder still exists, and after both
                 // unregister calls so that their sections are in it.
                 sections = trace.sections();
             }
             g_dizInterfaceLogInfo.traceSwitch = traceSwitch;
             std::string opened;
             // Each name carries its closing comma and must stand at the start of the list or
             // right after another comma. Only whole entries count that way, not the tail of a
             // longer section name.
             for (const char* name : {"bokehRegisterV1,", "frontBokehRegisterV1,", "bokehUnregisterV1,",
                                      "frontBokehUnregisterV1,"})
                 opened += std::string(name) + (sections.find(std::string(",") + name) != std::string::npos ||
                                                        sections.rfind(name, 0) == 0
                                                    ? "yes "
                                                    : "no ");
             s.note("sections " + opened);
             s.note("meters rear " + std::to_string(s.logged("mem: bokehV1 ")) + ", front " +
                    std::to_string(s.logged("mem: frontBokehV1 ")));
             // Both sides were already unregistered in the loop above, so the blocks are compared
             // directly instead of through unregisterAll.
             s.note("blocks left " + std::to_string(nativeBlocks() - before));
         },
         {"register 0, lib loaded, instance yes, calibState 2, ai colour 0, tables 1",
          "register 0, lib loaded, instance yes, calibState 2, ai colour 0, tables 2",
          "unregister lines [E] [don't free buffers, for they are being used, gLUTableCount = 1] [E] [X] [X] [E] [E] [X] [X]",
          "sections bokehRegisterV1,yes frontBokehRegisterV1,yes bokehUnregisterV1,yes frontBokehUnregisterV1,yes ",
          "meters rear 1, front 1", "blocks left 0"}},
    };
    gluetest::runRows(rows);
}

// A library that does not load or an initialisation that gives up does not fail the registration:
// it returns 0 and leaves a context with less in it. In this test -1 comes only from a null
// request or a failed context allocation. The table count is 1 only where the initialisation got
// past the calibration and the vendor's set-up calls.
TEST(BokehRegisterV1, VariantsAndFailures) {
    std::vector<Row> rows = {
        {"no background saturation binds", v1Fixture("bokeh-v1-nosat"),
         [](Session& s) {
             const size_t before = nativeBlocks();
             registerSide(s, false);
             // This symbol is optional. Its absence is logged and the rest binds, so the context
             // is still fully initialised and calibrated.
             s.note("line " + std::to_string(s.logged("bokehSetBackgroundSaturation failed!! dlerror:")));
             unregisterAll(s, before);
         },
         {"register 0, lib loaded, instance yes, calibState 2, ai colour 0, tables 1", "line 1",
          "after unregister: tables 0, blocks left 0"}},
        {"no AI colour: off, no table call", v1Fixture("bokeh-v1-noaicolor", true),
         [](Session& s) {
             const size_t before = nativeBlocks();
             registerSide(s, false);
             // The table files are present in this row. The missing table call therefore comes
             // from the library's lack of the feature, not from a failed load as in the rows
             // without files.
             s.note("line " + std::to_string(s.logged("AIColor not support")) + ", table calls " +
                    std::to_string(s.standinCalls(kRearLib, "bokehSetAIColorLUPTable")));
             unregisterAll(s, before);
         },
         {"register 0, lib loaded, instance yes, calibState 2, ai colour 0, tables 1", "line 1, table calls 0",
          "after unregister: tables 0, blocks left 0"}},
        {"AI colour without its table fails to bind", v1Fixture("bokeh-v1-nolut"),
         [](Session& s) {
             const size_t before = nativeBlocks();
             registerSide(s, false);
             // The library reports the feature but lacks the entry that takes its table, and the
             // whole load is refused with -1. The context remains, with neither library nor
             // instance, and no initialisation is attempted.
             s.note("line " + std::to_string(s.logged("bokehLoadLibraryV1 failed!!, ret:-1")));
             unregisterAll(s, before);
         },
         {"register 0, lib none, instance no, calibState 0, ai colour 0, tables 0", "line 1",
          "after unregister: tables 0, blocks left 0"}},
        {"a required symbol missing", v1Fixture("bokeh-v1-nodepthdata"),
         [](Session& s) {
             registerSide(s, false);
             // Unlike the background saturation, the depth data entry must be there: the same kind
             // of log line is followed by a context without a library.
             s.note("line " + std::to_string(s.logged("bokehGetDepthData failed!! dlerror:")));
             dvAridoUnregisterV1(nullptr);
         },
         {"register 0, lib none, instance no, calibState 0, ai colour 0, tables 0", "line 1"}},
        // With the calibration dump on, each init keeps its calibration for the dump and frees the one
        // an earlier init kept.
        {"a kept calibration is replaced", v1Fixture(),
         [](Session& s) {
             const size_t before = nativeBlocks();
             registerSide(s, false);
             // Set by hand after registering, so the registration's own initialisation kept
             // nothing. The first pass of the loop then keeps a calibration and the second has to
             // free that one before keeping its own.
             v1::g_pBokeh->param.dumpCalibImg = 1;
             std::string rc = "init";
             for (int i = 0; i < 2; ++i) rc += " " + std::to_string(v1::bokehInitV1(v1::g_pBokeh, &s.request()));
             s.note(rc + ", kept " + std::to_string(v1::g_pBokeh->param.calib.size));
             // The block count covers the kept calibration as well: the copy replaced in the loop
             // and the one held at the end must both be gone. Tables 0 shows that the repeated
             // initialisations left no extra hold.
             unregisterAll(s, before);
         },
         {"register 0, lib loaded, instance yes, calibState 2, ai colour 0, tables 1", "init 0 0, kept 3946",
          "after unregister: tables 0, blocks left 0"}},
        // The second colour buffer fails: the first is freed again and the init gives up with 0.
        {"colour tables not allocated", v1Fixture(),
         [](Session& s) {
             // Built directly, without registering, and before the starting count is taken, so its
             // own storage cannot appear among the blocks left.
             auto ctx = std::make_unique<v1::Vbokeh>();
             const size_t before = nativeBlocks();
             // Armed immediately before the initialisation, because the count runs from here:
             // allocation 1, the first colour buffer, succeeds and allocation 2 fails. An
             // allocation added in between would move the failure to another place.
             DIZMemTrace::failNthAllocation(2, DIZMemTrace::Kind::Native);
             const int rc = v1::bokehInitV1(ctx.get(), &s.request());
             // The fault is removed before the notes are built, so that it cannot reach anything
             // allocated by the checking code.
             DIZMemTrace::clearFaults();
             s.note("init " + std::to_string(rc) + ", tables " + std::to_string(v1::gLUTableCount) + ", holds " +
                    std::to_string(ctx->lutHolds) + ", blocks left " + std::to_string(nativeBlocks() - before) +
                    ", lines " + std::to_string(s.loggedLine("malloc g_bgBuffer failed!!!", ANDROID_LOG_ERROR)) +
                    std::to_string(s.loggedLine("init failed!!", ANDROID_LOG_ERROR)));
         },
         {"init 0, tables 0, holds 0, blocks left 0, lines 11"}},
        {"no calibration", [] { Fixture f = v1Fixture(); f.files.clear(); return f; }(),
         [](Session& s) {
             registerSide(s, false);
             // The missing calibration ends the initialisation but not the registration. Library
             // and instance stay, and AI colour is still 1 because the colour tables were never
             // tried.
             s.note("lines " + std::to_string(s.logged("Dual Calibration data error!")) +
                    std::to_string(s.logged("init failed!!")));
             dvAridoUnregisterV1(nullptr);
         },
         {"register 0, lib loaded, instance yes, calibState 0, ai colour 1, tables 0", "lines 11"}},
        {"an empty calibration file leaves the context uncalibrated",
         [] { Fixture f = v1Fixture(); f.files = {{kPersistCalib, ""}}; return f; }(),
         [](Session& s) {
             registerSide(s, false);
             s.note("line " + std::to_string(s.logged("failed to get calib data")));
             dvAridoUnregisterV1(nullptr);
         },
         {"register 0, lib loaded, instance yes, calibState 0, ai colour 1, tables 0", "line 1"}},
        {"no library file", [] { Fixture f = v1Fixture(); f.variants.clear(); f.absent = {kRearFile}; return f; }(),
         [](Session& s) {
             registerSide(s, false);
             // One line for the failed dlopen and one for the load as a whole, which returns -1.
             // The context exists all the same, so it can be passed to isBokehLibraryLoadedV1.
             s.note("lines " + std::to_string(s.logged("dlopen failed!! dlerror:")) +
                    std::to_string(s.logged("bokehLoadLibraryV1 failed!!, ret:-1")) + ", loaded " +
                    (v1::isBokehLibraryLoadedV1(v1::g_pBokeh) ? "yes" : "no"));
             // The engines are loaded all the same.
             const v1::Vbokeh* ctx = v1::g_pBokeh;
             s.note(std::string("engines ") + (isBokehMdLibraryLoadedV1(&ctx->mdEngine) ? "md " : "") +
                    (is_bokeh_hdr_library_loaded_V1(&ctx->hdrEngine) ? "hdr " : "") +
                    (is_bokeh_llhdr_library_loaded_V1(&ctx->llhdrEngine) ? "llhdr" : ""));
             dvAridoUnregisterV1(nullptr);
         },
         {"register 0, lib none, instance no, calibState 0, ai colour 0, tables 0", "lines 11, loaded no",
          "engines md hdr llhdr"}},
        {"no request", v1Fixture(),
         [](Session& s) { s.note("register " + std::to_string(dvAridoRegisterV1(nullptr)) + ", context " + (v1::g_pBokeh ? "yes" : "none")); },
         {"register -1, context none"}},
        {"a failed context allocation, rear and front", v1Fixture(),
         bokehtest::failedContextAllocation(dvAridoRegisterV1, doFrontBokehRegisterV1, v1::g_pBokeh, v1::g_pFrontBokeh),
         {"register -1, -1, contexts none, lines 22, blocks left 0"}},
        {"the dump folder cannot be made: registration goes on",
         [] { Fixture f = v1Fixture(); f.files.push_back({"/data/vendor/camera_dump/bokehdump", "a file"}); return f; }(),
         [](Session& s) {
             registerSide(s, false);
             // The fixture puts an ordinary file at the folder's path, so the directory cannot be
             // created there. The error is logged and the initialisation runs to its end, with
             // calibState 2 and tables 1.
             s.note("lines " + std::to_string(s.loggedLine("createDumpDirectory: /data/vendor/camera_dump/bokehdump/ failed !!",
                                                          ANDROID_LOG_ERROR)));
             dvAridoUnregisterV1(nullptr);
         },
         {"register 0, lib loaded, instance yes, calibState 2, ai colour 0, tables 1", "lines 1"}},
    };
    // The debug switches' line: the debug mode needs the dump switch, the draw switches take any
    // non-zero value of their own property.
    const struct {
        const char* what;
        gluetest::Pairs properties;  // none: the property switch off
        // The values as the code settles them, not as the properties give them: a debugcap of 2
        // without the dump switch is printed as 0, and a draw_face of 3 as 1.
        const char* line;
    } switches[] = {
        {"debug switches from the properties",
         {{"persist.vendor.camera.dizdump.enable", "1"}, {"persist.camera.bokeh.debugcap", "8"},
          {"persist.camera.bokeh.draw_af", "1"}, {"tavro.camera.cali.dump_img", "1"}},
         "debugMode: 8, draw_info: 0, draw_af: 1, draw_face: 0, dump_calib_img: 1"},
        {"the debug mode needs the dump switch; the draw switches take any non-zero value",
         {{"persist.camera.bokeh.debugcap", "2"}, {"persist.camera.bokeh.draw_info", "1"},
          {"persist.camera.bokeh.draw_face", "3"}},
         "debugMode: 0, draw_info: 1, draw_af: 0, draw_face: 1, dump_calib_img: 0"},
        {"no debug switches", {}, "debugMode: 0, draw_info: 0, draw_af: 0, draw_face: 0, dump_calib_img: 0"},
    };
    for (const auto& k : switches) {
        Fixture f = v1Fixture();
        // The case without properties also runs with the property switch off, so it covers the
        // defaults.
        f.propEnable = !k.properties.empty();
        f.properties = k.properties;
        // The row bodies run in runRows, after this loop has ended. The text is therefore captured
        // by value; a reference to this local would no longer be valid.
        const std::string line = k.line;
        rows.push_back({k.what, f,
                        [line](Session& s) {
                            const size_t before = nativeBlocks();
                            registerSide(s, false);
                            s.note("lines " + std::to_string(s.loggedLine(line)));
                            // With a debug switch the context keeps the calibration; unregister frees it.
                            unregisterAll(s, before);
                        },
                        {"register 0, lib loaded, instance yes, calibState 2, ai colour 0, tables 1", "lines 1",
                         "after unregister: tables 0, blocks left 0"}});
    }
    // A vendor step refusing: its line, the failure end's and the register's; the context keeps
    // the instance (calibrated when the step comes after the calibration).
    const struct {
        const char* symbol;
        int status;
        const char* line;
        // The state is 0 for steps made before the calibration is read and 2 for later ones. A
        // refused bokehSetCalibData also gives 2: the state tells that the calibration was
        // obtained, not that the library accepted it.
        int calibState;
        // Only the last step needs the files. Without them the feature is turned off before the
        // call, and the refusal would never happen. With them the tables are loaded first, yet the
        // row expects a count of 0: the failure path gives the hold back.
        bool tables = false;  // the colour table files are there
    } steps[] = {
        {"bokehGetVersion", 4, "failed to bokeh_get_version, rc:4", 0},
        {"bokehSetLogLevel", 9, "failed to bokeh_set_loglevel, rc:9", 0},
        {"bokehSetCalibData", 5, "failed to set calib data, rc:5", 2},
        {"bokehSetCameraImageInfo", 6, "failed to set camera image info, rc:6", 2},
        {"bokehSetInputRotation", 7, "failed to set input rotation, rc:7", 2},
        {"bokehSetAIColorLUPTable", 8, "failed to do bokehSetAIColorLUPTable, rc: 8", 2, true},
    };
    for (const auto& k : steps) {
        Fixture f = v1Fixture("bokeh-v1", k.tables);
        f.controls = {{kRearLib, std::string(R"({"status": {")") + k.symbol + "\": " + std::to_string(k.status) + "}}"}};
        const std::string line = k.line;
        const std::string fail = "bokehInit fail, rc=" + std::to_string(k.status);
        rows.push_back({k.symbol, f,
                        [line, fail](Session& s) {
                            const size_t before = nativeBlocks();
                            registerSide(s, false);
                            // Four counts in a row, expected as "1110": the step's own line, the
                            // failure end of the initialisation, the register's line with the
                            // status, and no "init OK". The registration itself still returns 0.
                            s.note("lines " + std::to_string(s.loggedLine(line, ANDROID_LOG_ERROR)) +
                                   std::to_string(s.loggedLine("init failed!!")) +
                                   std::to_string(s.loggedLine(fail, ANDROID_LOG_ERROR)) +
                                   std::to_string(s.loggedLine("init OK")));
                            unregisterAll(s, before);
                        },
                        {"register 0, lib loaded, instance yes, calibState " + std::to_string(k.calibState) +
                             ", ai colour 1, tables 0",
                         "lines 1110", "after unregister: tables 0, blocks left 0"}});
    }
    gluetest::runRows(rows);
}

// The three camera-pair blocks of the JSON value: which one a capture and operation mode take,
// and where each of its ten fields lands (the vendor calls, the context, the info report).
TEST(BokehRegisterV1, CameraPairBlocks) {
    constexpr const char* kFrontLib = "libarcsoft_dualcam_bokeh_frt_api";
    // The ten fields of a block are, in order: input rotation, portrait mode, the number passed to
    // bokehSetCalibData, the tele-master flag, blur scale, memory estimate, then two width and
    // height pairs. Nearly every number differs between the blocks, so a value taken from the
    // wrong block shows at once.
    const std::string full = "[90, 1, 3, 1, 6, 700, 4000, 3000, 2000, 1500, "
                             "180, 3, 2, 0, 7, 650, 4001, 3001, 2001, 1501, "
                             "270, 4, 4, 1, 9, 600, 4002, 3002, 2002, 1502]";
    const struct {
        const char* what;
        // A list may end early; fields it does not reach keep their defaults. With twelve entries
        // the front gets rotation 180 and portrait mode 3 from block 2, and otherwise calibration
        // number 1, tele 0, scale 8, memory 800, 4608 x 3456 and 2592 x 1940.
        std::string value;
        // 2 registers the rear and 3 the front. The same number must come back as the context's
        // capture mode.
        int mode;
        const char* operationMode;
        std::vector<std::string> expected;
    } cases[] = {
        // Block 1; its tele-master flag alone does not pick master type 0 outside 0x8010.
        {"rear", full, 2, nullptr,
         {"bokehInitialize(ptr, 1, 1) | bokehSetCalibData(ptr, 3, ptr) | bokehSetCameraImageInfo(ptr, 4000, 3000, "
          "2000, 1500) | bokehSetInputRotation(ptr, 90)",
          "portrait 1, scale 6, tele 1, capture mode 2, memory 700"}},
        {"rear in 0x8011", full, 2, "32785",
         {"bokehInitialize(ptr, 1, 1) | bokehSetCalibData(ptr, 3, ptr) | bokehSetCameraImageInfo(ptr, 4000, 3000, "
          "2000, 1500) | bokehSetInputRotation(ptr, 90)",
          "portrait 1, scale 6, tele 1, capture mode 2, memory 700"}},
        {"rear in 0x8010", full, 2, "32784",
         {"bokehInitialize(ptr, 0, 1) | bokehSetCalibData(ptr, 4, ptr) | bokehSetCameraImageInfo(ptr, 4002, 3002, "
          "2002, 1502) | bokehSetInputRotation(ptr, 270)",
          "portrait 4, scale 9, tele 1, capture mode 2, memory 600"}},
        {"front", full, 3, nullptr,
         {"bokehInitialize(ptr, 1, 1) | bokehSetCalibData(ptr, 2, ptr) | bokehSetCameraImageInfo(ptr, 4001, 3001, "
          "2001, 1501) | bokehSetInputRotation(ptr, 180)",
          "portrait 3, scale 7, tele 0, capture mode 3, memory 650"}},
        // Twelve entries: block 1 whole, the first two fields of block 2.
        {"front, twelve entries", "[90, 1, 3, 1, 6, 700, 4000, 3000, 2000, 1500, 180, 3]", 3, nullptr,
         {"bokehInitialize(ptr, 1, 1) | bokehSetCalibData(ptr, 1, ptr) | bokehSetCameraImageInfo(ptr, 4608, 3456, "
          "2592, 1940) | bokehSetInputRotation(ptr, 180)",
          "portrait 3, scale 8, tele 0, capture mode 3, memory 800"}},
    };
    std::vector<Row> rows;
    for (const auto& k : cases) {
        Fixture f = v1Fixture();
        f.json = {{"com.tavro.diz.params.bokeh.v1", k.value}};
        const int mode = k.mode;
        const char* op = k.operationMode;
        rows.push_back({k.what, f,
                        [mode, op, kFrontLib](Session& s) {
                            const bool front = mode == 3;
                            gluetest::setMode(s, mode, front ? 1 : 0);
                            if (op) s.params().setValue("operation_mode", op);
                            front ? doFrontBokehRegisterV1(&s.request()) : dvAridoRegisterV1(&s.request());
                            // Only the four calls that carry block values are kept, so version,
                            // log level and colour table calls do not need repeating in each case.
                            // The journal is kept per library, hence the choice by side.
                            s.note(journalCalls(front ? kFrontLib : kRearLib,
                                                {"bokehInitialize(", "bokehSetCalibData(", "bokehSetCameraImageInfo(",
                                                 "bokehSetInputRotation("}));
                            const v1::Vbokeh* ctx = front ? v1::g_pFrontBokeh : v1::g_pBokeh;
                            AlgoInfoData info{};
                            // Asked while the context exists, because the memory estimate then
                            // comes from the block, such as 700 for block 1. Without a context the
                            // rear reports 800 whatever the JSON says.
                            front ? doFrontBokehGetInfoFuncV1(&info) : dvAridoGetInfoFuncV1(&info);
                            s.note("portrait " + std::to_string(ctx->param.portraitMode) + ", scale " +
                                   std::to_string(ctx->param.foregroundBlurScale) + ", tele " +
                                   std::to_string(ctx->isTeleMaster) + ", capture mode " +
                                   std::to_string(ctx->param.captureMode) + ", memory " +
                                   std::to_string(info.runTimeMemSize));
                            dvAridoUnregisterV1(nullptr);
                            doFrontBokehUnregisterV1(nullptr);
                        },
                        k.expected});
    }
    gluetest::runRows(rows);
}

// Where the calibration comes from: the persist file, the vendor file, then the tag of the
// request's settings (the tele tag for a tele master in 0x8010), with or without a header.
TEST(BokehRegisterV1, CalibrationSources) {
    constexpr const char* kVendorCalib = "/vendor/etc/camera/dual_calibration/stereoParams.bin";
    // The sources are told apart by size: 3946 bytes ending in 226, or 100 bytes ending in (99 * 7
    // + 3) & 0xFF = 184. Where several sources are present, the preferred one has a different size
    // from the others.
    const std::string whole = "calibration 3946 bytes, first 3, last " + std::to_string((3945 * 7 + 3) & 0xFF);
    const std::string small = "calibration 100 bytes, first 3, last " + std::to_string((99 * 7 + 3) & 0xFF);
    // Used for all the cases. The tele flag is set only in the third block, which is read in
    // 0x8010, so the operation mode alone decides whether the tele tag is used.
    const std::string teleBlocks = "[0, 2, 1, 0, 8, 800, 4608, 3456, 2592, 1940, 0, 2, 1, 0, 8, 800, 4608, 3456, "
                                   "2592, 1940, 0, 2, 1, 1, 8, 800, 4608, 3456, 2592, 1940]";
    const struct {
        const char* what;
        gluetest::Pairs files;
        std::vector<std::pair<const char*, std::string>> tags;
        const char* operationMode;
        std::string calibration;
        // "000" means that a file was found and the tag never looked at. A tag without a header
        // gives "111"; behind a header the size line is not printed and only the final one is,
        // "001".
        const char* tagLines;  // "Dual Calibration data size is " any, of 3946; "Dual Calibration data OK!"
    } cases[] = {
        {"the vendor file alone", {{kVendorCalib, bokehtest::packet()}}, {}, nullptr, whole, "000"},
        {"the persist file before the vendor file and the tag",
         {{kPersistCalib, bokehtest::packet("tavro", false, 100)}, {kVendorCalib, bokehtest::packet()}},
         {{"com.tavro.bokeh.dual.calibration", bokehtest::packet()}}, nullptr, small, "000"},
        {"the tag without a header: all of it", {}, {{"com.tavro.bokeh.dual.calibration", bokehtest::payload()}},
         nullptr, whole, "111"},
        {"the tag behind a header: what follows it", {},
         {{"com.tavro.bokeh.dual.calibration", bokehtest::packet("ruvi", false, 100)}}, nullptr, small, "001"},
        {"a tele master in 0x8010 reads the tele tag", {},
         {{"com.tavro.bokeh.dual.calibration", bokehtest::payload(100)},
          {"com.tavro.tele.calibration", bokehtest::payload()}},
         "32784", whole, "111"},
    };
    std::vector<Row> rows;
    for (const auto& k : cases) {
        Fixture f = v1Fixture();
        // Replaces the fixture's files instead of adding to them. The default persist file would
        // otherwise win in every case and hide the other sources.
        f.files = k.files;
        f.json = {{"com.tavro.diz.params.bokeh.v1", teleBlocks}};
        const auto tags = k.tags;
        const char* op = k.operationMode;
        rows.push_back({k.what, f,
                        [tags, op](Session& s) {
                            // The tags are made inside the row from the captured copy, which keeps
                            // the bytes alive while the request is in use. Pointer and size are
                            // passed together because the calibration is binary and may contain
                            // zero bytes.
                            std::vector<bokehtest::Tag> meta;
                            for (const auto& [name, bytes] : tags)
                                meta.push_back(bokehtest::bytesTag(name, bytes.data(), bytes.size()));
                            // This request with its own metadata takes the place of the session's.
                            // The operation mode must therefore be set on it; setting it on the
                            // session would have no effect here.
                            bokehtest::MetaRequest req(meta);
                            if (op) req.set("operation_mode", op);
                            dvAridoRegisterV1(req.get());
                            s.note("calibState " + std::to_string(v1::g_pBokeh->calibState));
                            s.note(journalCalls(kRearLib, {"calibration "}));
                            s.note("tag lines " + std::to_string(s.logged("Dual Calibration data size is ")) +
                                   std::to_string(s.loggedLine("Dual Calibration data size is 3946")) +
                                   std::to_string(s.loggedLine("Dual Calibration data OK!")));
                            dvAridoUnregisterV1(nullptr);
                        },
                        {"calibState 2", k.calibration, std::string("tag lines ") + k.tagLines}});
    }
    gluetest::runRows(rows);
}

TEST(BokehRegisterV1, LibrarySelection) {
    std::vector<Row> rows;
    // Of the values tried, only 0 and 4 name a library; the others, -1 included, are refused with
    // -1 before a context is left behind. Value 0 takes its file from /odm/lib and value 4 from
    // /odm/lib64.
    const std::vector<std::pair<const char*, std::vector<std::string>>> cases = {
        {"0", {"register 0, library /odm/lib/libSTDualCamCaptureBokeh.so"}},
        {"2", {"register -1, library none", "mismatch 1"}},
        {"3", {"register -1, library none", "mismatch 1"}},
        {"4", {"register 0, library /odm/lib64/libarcsoft_dualcam_bokeh_api.so"}},
        {"7", {"register -1, library none", "mismatch 1"}},
        {"-1", {"register -1, library none", "mismatch 1"}},
    };
    for (const auto& [select, expected] : cases) {
        Fixture f = v1Fixture();
        // The property switch must be on for the selection property to count.
        f.propEnable = true;
        f.properties = {{"persist.camera.bokeh.selectc", select}};
        rows.push_back({select, f,
                        [](Session& s) {
                            gluetest::setMode(s, 2, 0);
                            const int rc = dvAridoRegisterV1(&s.request());
                            // The check looks at the path that was chosen, not at a successful
                            // load: registration also returns 0 when the library cannot be loaded.
                            // After a refusal there is no context to ask, so "none" is written.
                            s.note("register " + std::to_string(rc) + ", library " +
                                   (v1::g_pBokeh != nullptr ? v1::g_pBokeh->bokehLib->libPath : "none"));
                            // Noted only on a refusal, which is why the accepted values have one
                            // expected note and the refused ones two.
                            if (rc != 0) s.note("mismatch " + std::to_string(s.logged("lib id mismatch,id:")));
                            dvAridoUnregisterV1(nullptr);
                        },
                        expected});
    }
    Fixture front = v1Fixture();
    rows.push_back({"front uses the front library", front,
                    [](Session& s) {
                        gluetest::setMode(s, 3, 1);
                        doFrontBokehRegisterV1(&s.request());
                        s.note(std::string("library ") + v1::g_pFrontBokeh->bokehLib->libPath);
                        doFrontBokehUnregisterV1(nullptr);
                    },
                    {"library /odm/lib64/libarcsoft_dualcam_bokeh_frt_api.so"}});
    gluetest::runRows(rows);
}

// Nothing is registered in this test. Both global contexts stay null, so the reports show what is
// answered without one, and the depth buffer is tried on a context made by hand.
TEST(BokehRegisterV1, InfoAndDepthBuffer) {
    std::vector<Row> rows = {
        {"estimates", v1Fixture(),
         [](Session& s) {
             AlgoInfoData info{};
             // A known time in microseconds. 612345 is 612.345 ms, and the expected 551 is nine
             // tenths of that with the fraction dropped.
             v1::gProcessTimeUs = 612345;
             // Made before the real report to show that a null record changes nothing. Had it also
             // taken the estimate down to nine tenths, the next line would read 495 instead of
             // 551.
             const int rearNone = dvAridoGetInfoFuncV1(nullptr);  // no record: the estimate stays
             dvAridoGetInfoFuncV1(&info);
             s.note("rear " + std::to_string(info.processTimeEstimate) + " " + std::to_string(info.runTimeMemSize));
             std::string front = "front";
             // The front's estimate halves from one report to the next in whole numbers: 245, 122,
             // 61. Reporting is therefore not free of effect, and the number of calls is part of
             // the expected result.
             for (int i = 0; i < 3; ++i) {
                 doFrontBokehGetInfoFuncV1(&info);
                 front += " " + std::to_string(info.processTimeEstimate);
             }
             s.note(front);
             // The null record returns 0 on both sides and ends before the context is looked at.
             // The rear was asked twice and the front four times, yet the no-context lines number
             // 1 and 3.
             s.note("no record " + std::to_string(rearNone) + " " + std::to_string(doFrontBokehGetInfoFuncV1(nullptr)));
             auto ctx = std::make_unique<v1::Vbokeh>();
             // The four requests build on one another, so their order matters. 2000 allocates, and
             // 1000 fits in that buffer and must return the same address.
             unsigned char* a = v1::getDepthmapDataBufferV1(ctx.get(), 2000);
             const bool same = v1::getDepthmapDataBufferV1(ctx.get(), 1000) == a;
             // Growth is judged by the recorded size and not by a changed address, since an
             // allocator may hand out the same address again.
             const bool grown = v1::getDepthmapDataBufferV1(ctx.get(), 3000) != nullptr && ctx->depthBufSize == 3000;
             // A request for 0 bytes is the way to release the buffer: it returns null and clears
             // the pointer in the context, so nothing is left when the context goes.
             const bool none = v1::getDepthmapDataBufferV1(ctx.get(), 0) == nullptr && ctx->depthBuf == nullptr;
             s.note(std::string("depth ") + (same ? "same" : "new") + (grown ? " grown" : "") + (none ? " freed" : ""));
             // No context on either side: one line per report.
             s.note("no-context lines " + std::to_string(s.loggedLine("g_pBokeh is NULL!", ANDROID_LOG_INFO)) + " " +
                    std::to_string(s.loggedLine("g_pFrontBokeh is NULL!", ANDROID_LOG_INFO)));
         },
         {"rear 551 800", "front 245 122 61", "no record 0 0", "depth same grown freed", "no-context lines 1 3"}},
    };
    gluetest::runRows(rows);
}

}  // namespace
