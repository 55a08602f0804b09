// The generation-0 bokeh capture on the stand-in library: the rear and front entries, the depth
// and effect calls in order, the rendered frame, the bypasses, the failures with their statuses
// and log lines, locks and memory afterwards. Each row runs in a child process of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <thread>

#include "BokehCaptureFixture.h"
#include "BokehFixtures.h"
#include "DIZMemTrace.h"
#include "GlueScenario.h"
#include "ImageRecordCheck.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "bokeh/v0/bokeh/VimvArido.h"
#include "bokeh/v0/bokeh/VimvAridoCalib.h"
#include "bokeh/v0/bokeh/VimvAridoProcess.h"
#include "standin_rt.h"

using gluetest::Fixture;
using gluetest::Row;
using gluetest::Session;

namespace {

using namespace android;
using bokehtest::StereoCapture;

constexpr const char* kRearLib = "libarcsoft_dualcam_bokeh_api";
constexpr const char* kFrontLib = "libarcsoft_dualcam_bokeh_frt_api";
// The Fixture's variants and absent lists take this name with its suffix, while the journal, the
// call counts and the control files go by the bare kRearLib.
constexpr const char* kRearFile = "libarcsoft_dualcam_bokeh_api.so";
// withCalib puts a calibration packet at this path. A fixture without the file makes the process
// call take its bypass, which the bypass and engine tests rely on by passing an empty Fixture.
constexpr const char* kPersistCalib = "/mnt/vendor/persist/camera/dual_calibration/stereoParams.bin";

using bokehtest::nativeBlocks;

// The journal of one library from entry number from onwards, with entries joined by " | ". Where
// no call was recorded the rows expect the text "none", so an empty stretch still gives a note to
// compare.
std::string journal(const char* lib, size_t from = 0) { return bokehtest::standinJournal(lib, from); }

// Takes the fixture by value and returns the changed copy, so a fixture shared between rows can be
// passed in without being altered.
Fixture withCalib(Fixture f = {}) {
    f.files.push_back({kPersistCalib, bokehtest::packet()});
    return f;
}

// Adds a control entry for the rear library only. The default fixture already holds the
// calibration; a caller that passes its own f must have added it, or the capture is bypassed
// before the controlled call is reached.
Fixture control(const std::string& json, Fixture f = withCalib()) {
    f.controls.push_back({kRearLib, json});
    return f;
}

// Registers the side on the capture's request, runs one capture and notes the status, the
// locks left and, after unregister, the blocks left.
struct Options {
    // Selects the side for the register, the process call and the journal that is read.
    bool front = false;
    // Runs while the side is registered, so it may change g_pBokeh as well as the capture. It may
    // be empty, and then nothing runs.
    std::function<void(StereoCapture&)> before;  // after register, before the capture
};

// The order of the steps decides what the notes mean. The block count is taken before the
// register, so "blocks left" covers what the register, the hook and the process allocated, while
// the capture object's own blocks already existed. The capture leaves three notes in a fixed order
// (status, journal, blocks), and each row's expected list has to start with those three. The
// status is also returned for rows that note it again.
int capture(Session& s, StereoCapture& c, const Options& run) {
    const size_t before = nativeBlocks();
    const int reg = run.front ? doFrontBokehRegister(c.get()) : dvAridoRegister(c.get());
    if (run.before) run.before(c);
    // The mark is taken after the hook, so the journal note holds just the calls made inside the
    // process call. Calls of the register, or of a hook that unregisters, stay out of it.
    const size_t mark = standin_journal_count(run.front ? kFrontLib : kRearLib);
    const int rc = run.front ? doFrontBokehProcess(c.get()) : dvAridoProcess(c.get());
    s.note("register " + std::to_string(reg) + ", process " + std::to_string(rc) + ", locks " +
           std::to_string(c.locks()));
    s.note(journal(run.front ? kFrontLib : kRearLib, mark));
    // Both sides are unregistered whichever one ran, so each must accept an unregister without a
    // register. The row "not registered" also depends on this: its hook has already unregistered
    // the rear side when this line runs.
    dvAridoUnregister(nullptr);
    doFrontBokehUnregister(nullptr);
    // The subtraction is unsigned, so ending with fewer blocks than at the start would show as a
    // huge number and fail the row as well.
    s.note("blocks left " + std::to_string(nativeBlocks() - before));
    return rc;
}

// The first call of a full capture, followed by the record the library journals for it. It has no
// leading separator because it opens the journal; everything appended to it brings its own " | ".
const std::string kImageInfo =
    "bokehSetCameraImageInfo(ptr, ptr) | camera image info 4608 3456 4608 3456 4608 3456 4608 3456 1 1 2592 1940 "
    "2592 1940 2592 1940 2592 1940 1 0";
// The rest of a full capture's calls in order. The failure rows cut this string in front of a
// call's " | name" to get the journal of a capture that ended earlier. The name has to match
// exactly: when find returns npos, substr hands back the whole string and the row expects a
// complete render.
const std::string kRender =
    " | bokehSetDepthMapSize(ptr, 900, 1200) | bokehSetGSensorInfo(ptr, 0, 0, 0) | "
    "bokehCalcDepthMap(ptr, ptr, ptr, ptr) | bokehGetDepthMapBufLen(ptr, ptr) | "
    "bokehGetDepthData(ptr, ptr, ptr, ptr, ptr, ptr) | bokehsetBackGroundBright(ptr, ptr, ptr, ptr, 0) | "
    "bokehdoblurBesidesFace(ptr, ptr, 0) | bokehSetBackgroundSaturation(ptr, 0) | "
    "bokehdvAridoEffect(ptr, ptr, ptr, ptr, ptr)";

// The first row checks the pixels and the closing log lines, the others check what differs by
// side, by concurrency and by metadata. A rendered capture is recognised throughout by the same
// journal, kImageInfo + kRender.
TEST(BokehProcess, RearCaptureKeepsTheSubjectAndBlursTheBackground) {
    std::vector<Row> rows = {
        {"rear, two stereo frames, state 1",
         withCalib(),
         [](Session& s) {
             StereoCapture c;
             const std::string original = c.frameBytes();
             // Measured before the capture because the result is written over frame 0, which
             // leaves nothing to compare with afterwards.
             const double backgroundBefore = c.activity(4, 4, 30, 90);
             capture(s, c, {});
             // The subject away from its edges is the master frame's.
             int changed = 0;
             for (int y = 36; y < 60; ++y) {
                 // frameBytes is packed at 128 bytes a row without the row padding, hence the
                 // index y * 128 + x. The cast matters because char may be signed: a luma of 200
                 // would otherwise be compared as -56. The loops cover 28 x 24 = 672 pixels.
                 for (int x = 50; x < 78; ++x) changed += c.luma(0, x, y) != static_cast<uint8_t>(original[y * 128 + x]);
             }
             s.note("subject pixels changed " + std::to_string(changed));
             const double ratio = c.activity(4, 4, 30, 90) / backgroundBefore;
             // Below 0.35 the note is a fixed text, so the expected string does not depend on the
             // exact blur. Otherwise the ratio itself is printed, for example 0.500000, and a
             // failing row shows how much detail stayed.
             s.note(std::string("background activity ") + (ratio < 0.35 ? "mostly lost" : std::to_string(ratio)));
             s.note("plain depth lines " + std::to_string(s.loggedLine("no need multisegmask", ANDROID_LOG_INFO)));
             // The algorithm, the process step and the capture each close with their "X".
             const std::vector<std::string> info = s.messagesMatching(".*", ANDROID_LOG_INFO);
             const auto done = std::find(info.begin(), info.end(), "bokeh proc done, copy output frame");
             std::string after = "after the result:";
             // Collects at most the three messages after the result line, since i - done runs from
             // 0 to 3 and 0 is the line itself. If the result line was never logged, done equals
             // end, the loop does not start and the note ends at its colon, which fails the row.
             for (auto i = done; i != info.end() && i - done < 4; ++i)
                 if (i != done) after += " " + *i;
             s.note(after);
         },
         {"register 0, process 0, locks 0", kImageInfo + kRender, "blocks left 0", "subject pixels changed 0",
          "background activity mostly lost", "plain depth lines 1", "after the result: X X X"}},
        {"front: row 5's library, the centre box",
         withCalib(),
         [](Session& s) {
             StereoCapture c(2, {}, {}, DIZ_CAPMODE_FRONT_BOKEH);
             // The front rows set the camera id together with the front capture mode, and do so
             // before the register, which receives the same request.
             c.get()->cameraId = 1;
             Options run;
             run.front = true;
             capture(s, c, run);
             s.note(std::to_string(s.logged("front bokeh library is not loaded")) + " not-loaded lines");
         },
         {"register 0, process 0, locks 0", kImageInfo + kRender, "blocks left 0", "0 not-loaded lines"}},
        {"rear and front captures at once",
         withCalib(),
         [](Session& s) {
             // Only the two process calls overlap. Registering and unregistering both sides stays
             // on this thread, before the threads start and after they are joined.
             StereoCapture rear;
             StereoCapture front(2, {}, {}, DIZ_CAPMODE_FRONT_BOKEH);
             front.get()->cameraId = 1;
             const size_t before = nativeBlocks();
             dvAridoRegister(rear.get());
             doFrontBokehRegister(front.get());
             // Each thread writes its own element, and both are read after the joins, so the array
             // needs no lock. The start value -9 is none of the expected statuses and would show a
             // result that was never stored.
             int rc[2] = {-9, -9};
             std::thread a([&] { rc[0] = dvAridoProcess(rear.get()); });
             std::thread b([&] { rc[1] = doFrontBokehProcess(front.get()); });
             a.join();
             b.join();
             s.note("rear " + std::to_string(rc[0]) + ", front " + std::to_string(rc[1]) + ", locks " +
                    std::to_string(rear.locks() + front.locks()));
             doFrontBokehUnregister(nullptr);
             dvAridoUnregister(nullptr);
             s.note("blocks left " + std::to_string(nativeBlocks() - before));
         },
         {"rear 0, front 0, locks 0", "blocks left 0"}},
        {"front with AI colour beside a rear without; half portrait halves only the front's sizes",
         [] {
             Fixture f = withCalib();
             // Only the rear library's file is exchanged for the variant, so the two contexts
             // report different support for AI colour within the same process.
             f.variants.push_back({"bokeh-noaicolor", kRearFile});
             // These tables are needed for the front's "set": the rows that run without them have
             // no bokehSetAIColorEffect call in their journal at all.
             for (const auto& file : bokehtest::colourTableFiles()) f.files.push_back(file);
             std::string blocks;
             for (int i = 0; i < 3; ++i) {
                 // Three equal blocks with a comma between them, none before the first. After its
                 // first seven numbers a block holds the same twenty values as the record in
                 // kImageInfo. As the blocks are identical, a difference between the two sides'
                 // records cannot come from the choice of block; it comes from the halving.
                 blocks += std::string(i ? ", " : "") +
                           "0, 1, 1, 0, 0, 8, 800, 4608, 3456, 4608, 3456, 4608, 3456, 4608, 3456, 1, 1, "
                           "2592, 1940, 2592, 1940, 2592, 1940, 2592, 1940, 1, 0";
             }
             f.json = {{"com.tavro.diz.params.bokeh", "[" + blocks + "]"}};
             return f;
         }(),
         [](Session& s) {
             bokehtest::RearAndFrontCaptures c;
             const size_t before = nativeBlocks();
             doFrontBokehRegister(c.front.get());
             dvAridoRegister(c.rear.get());
             // Both sides are registered before either flag is read, so a flag shared between the
             // contexts would show the same value twice.
             s.note("ai colour: front " + std::to_string(g_pFrontBokeh->aiColorSupported) + ", rear " +
                    std::to_string(g_pBokeh->aiColorSupported));
             // Both marks are taken after both registers, because the registers make library calls
             // of their own, including a camera image info call that would otherwise be found
             // first.
             const size_t rearMark = standin_journal_count(kRearLib);
             const size_t frontMark = standin_journal_count(kFrontLib);
             // The elements of a braced list are evaluated from left to right, so the rear capture
             // has finished before the front one starts.
             const int rc[2] = {dvAridoProcess(c.rear.get()), doFrontBokehProcess(c.front.get())};
             // The camera image record and whether the AI-colour effect was set, per capture.
             auto calls = [](const char* lib, size_t mark) {
                 // Cuts the record out of the journal, from its name to the next separator, or to
                 // the end if it is the last entry. The record has to be present: with at equal to
                 // npos, substr throws std::out_of_range. The first record after the mark is the
                 // one that counts.
                 const std::string j = journal(lib, mark);
                 const size_t at = j.find("camera image info ");
                 return j.substr(at, j.find(" | ", at) - at) + ", AI colour " +
                        (j.find("bokehSetAIColorEffect(ptr, 2)") != std::string::npos ? "set" : "not set");
             };
             s.note("rear " + std::to_string(rc[0]) + ": " + calls(kRearLib, rearMark));
             s.note("front " + std::to_string(rc[1]) + ": " + calls(kFrontLib, frontMark));
             // One caminfo line in total and one with the halved sizes means that only one of the
             // two captures logs it. The numbers are 4608 / 2 = 2304, 3456 / 2 = 1728, 2592 / 2 =
             // 1296 and 1940 / 2 = 970. In the front's record just the second size pair of each
             // group of four is halved, while the rear's record keeps the full sizes.
             s.note("caminfo lines " + std::to_string(s.loggedMatching("caminfo \\[.*")) + ", halved " +
                    std::to_string(s.loggedLine("caminfo [2304 1728 1296 970 ]", ANDROID_LOG_INFO)));
             doFrontBokehUnregister(nullptr);
             dvAridoUnregister(nullptr);
             s.note("blocks left " + std::to_string(nativeBlocks() - before));
         },
         {"ai colour: front 1, rear 0",
          "rear 0: camera image info 4608 3456 4608 3456 4608 3456 4608 3456 1 1 2592 1940 2592 1940 2592 1940 "
          "2592 1940 1 0, AI colour not set",
          "front 0: camera image info 4608 3456 2304 1728 4608 3456 4608 3456 1 1 2592 1940 1296 970 2592 1940 "
          "2592 1940 1 0, AI colour set",
          "caminfo lines 1, halved 1", "blocks left 0"}},
        {"operation mode change re-registers with block 2",
         withCalib(),
         [](Session& s) {
             StereoCapture c;
             Options run;
             // The mode changes after the register, so the process call is the first to see the
             // new value. It then takes the library down and sets it up again before the usual
             // calls, which is why this row's journal begins with bokehdeInitialize.
             run.before = [](StereoCapture& cap) { cap.meta().set("operation_mode", "32784"); };
             capture(s, c, run);
             // Counts over the whole row rather than from the mark. One of the two calls is in the
             // process call's journal; the other was made outside it, in the register or
             // unregister that capture also runs.
             s.note("re-registered " + std::to_string(s.standinCalls(kRearLib, "bokehdeInitialize")));
         },
         {"register 0, process 0, locks 0",
          "bokehdeInitialize(ptr) | bokehInitializeEx(ptr, 1, 1) | bokehGetVersion(ptr, ptr) | "
          "bokehSetLogLevel(ptr, 2) | bokehSetCalibDataType(ptr, 1) | bokehSetCalibData(ptr, ptr) | "
          "calibration 3946 bytes, first 3, last 226 | bokehSetCameraImageInfo(ptr, ptr) | camera image info 4608 "
          "3456 4608 3456 4608 3456 4608 3456 1 1 2592 1940 2592 1940 2592 1940 2592 1940 1 0 | "
          "bokehSetInputRotation(ptr, 0) | bokehSetExtraEffects(ptr, 1, 0) | bokehSetExtraEffects(ptr, 2, 0) | "
          "bokehSetExtraEffects(ptr, 3, 0) | " +
              kImageInfo + kRender,
          "blocks left 0", "re-registered 2"}},
    };
    // The rows are built first and run here, inside the test body, so local lambdas and fixtures
    // that a row refers to are still alive.
    gluetest::runRows(rows);
}

// The gravity tag's three values reach the library's G-sensor call; without the tag it gets zeros.
TEST(BokehProcess, GravityTagReachesTheGSensorCall) {
    // Builds the body of a row: the outer lambda fixes whether the tag is present, the inner one
    // runs later with the session. The flag is captured by value because the outer call has
    // returned by then.
    auto gsensor = [](bool tag) {
        return [tag](Session& s) {
            const float g[3] = {1.5f, -2.0f, 9.75f};
            std::vector<bokehtest::Tag> extra;
            // The payload is the raw twelve bytes of the three floats. The length has to be given,
            // since the bytes of 1.5f include zeros and a string built from the pointer alone
            // would stop at the first one.
            if (tag) extra.push_back({"com.tavro.nscdata.gravity", 0, TYPE_FLOAT, std::string(reinterpret_cast<const char*>(g), sizeof(g))});
            StereoCapture c(2, {}, extra);
            dvAridoRegister(c.get());
            const size_t mark = standin_journal_count(kRearLib);
            const int rc = dvAridoProcess(c.get());
            const std::string j = journal(kRearLib, mark);
            // Cuts the call from its name up to and including the closing bracket, so the note
            // shows the arguments as the library received them. If the call was never made the
            // note reads "no call" instead of failing inside substr.
            const size_t at = j.find("bokehSetGSensorInfo");
            s.note(std::to_string(rc) + ": " + (at == std::string::npos ? "no call" : j.substr(at, j.find(')', at) - at + 1)));
            dvAridoUnregister(nullptr);
        };
    };
    std::vector<Row> rows = {
        {"tag (1.5, -2, 9.75)", withCalib(), gsensor(true), {"0: bokehSetGSensorInfo(ptr, 1.5, -2, 9.75)"}},
        {"no tag", withCalib(), gsensor(false), {"0: bokehSetGSensorInfo(ptr, 0, 0, 0)"}},
    };
    gluetest::runRows(rows);
}

// The thermal mask's low three bits switch the extra effects off capture by capture: a new mask
// clears the effects of its bits and tells the library all three; the same mask again makes no
// call; mask 0 after another mask restores the configured values.
TEST(BokehProcess, ThermalMaskSwitchesTheExtraEffects) {
    Fixture f = withCalib();
    // All three effects are configured on, so each 0 in a later call comes from a mask and not
    // from the configuration.
    f.json = {{"com.tavro.diz.bokeh.set.extra.effects", "[1, 1, 1]"}};
    // The bokehSetExtraEffects calls journalled since mark, " none" without any.
    auto extraCalls = [](size_t mark) {
        // The offset 21 is the 20 letters of "bokehSetExtraEffects" plus the opening bracket, so
        // "bokehSetExtraEffects(ptr, 1, 0)" becomes "ptr, 1, 0". Each result carries a leading
        // space, and so does " none", because the text is appended directly to the status.
        std::string calls;
        const std::string j = journal(kRearLib, mark);
        // The search continues one character behind the last hit, which is enough to pass it, and
        // stops when no further call is found.
        for (size_t at = j.find("bokehSetExtraEffects"); at != std::string::npos; at = j.find("bokehSetExtraEffects", at + 1))
            calls += " " + j.substr(at + 21, j.find(')', at) - at - 21);
        return calls.empty() ? std::string(" none") : calls;
    };
    // The masks of one list run on a single registration, in order. This is essential to the test:
    // what a mask does depends on the mask and the effect values the capture before it left.
    auto masks = [extraCalls](std::vector<std::string> list) {
        // The list is captured by copy because the returned body runs after masks has returned.
        return [extraCalls, list](Session& s) {
            StereoCapture c;
            dvAridoRegister(c.get());
            for (const std::string& mask : list) {
                c.meta().set("thermal_algo_mask", mask.c_str());
                // A new mark for each capture keeps the calls of the earlier masks out of this
                // mask's note.
                const size_t mark = standin_journal_count(kRearLib);
                const int rc = dvAridoProcess(c.get());
                s.note("mask " + mask + ": " + std::to_string(rc) + extraCalls(mark));
            }
            dvAridoUnregister(nullptr);
        };
    };
    // The values differ from one another, so a restore that wrote one effect's value to another
    // would show. Configured 1, 0, 1 becomes 0, 0, 1 under mask 1, and mask 0 brings back 1, 0, 1.
    Fixture distinct = withCalib();
    distinct.json = {{"com.tavro.diz.bokeh.set.extra.effects", "[1, 0, 1]"}};
    std::vector<Row> rows = {
        // Mask 0 restores each configured value to its own effect.
        {"masks 1, 0 on configured 1, 0, 1", distinct, masks({"1", "0"}),
         {"mask 1: 0 ptr, 1, 0 ptr, 2, 0 ptr, 3, 1", "mask 0: 0 ptr, 1, 1 ptr, 2, 0 ptr, 3, 1"}},
        // Mask 9 has the extra mask of 1: no change, no calls.
        {"masks 1, 9, 6, 0", f,
         [](Session& s) {
             StereoCapture c;
             const size_t before = nativeBlocks();
             dvAridoRegister(c.get());
             // From 1, 1, 1, mask 1 leaves 0, 1, 1. Mask 9 is binary 1001 and its low three bits
             // are again 1, so nothing is sent. Mask 6 clears effects 2 and 3 but does not bring
             // back effect 1, which gives 0, 0, 0. Only mask 0 returns to 1, 1, 1. The order of
             // the masks is therefore part of the expectation: mask 6 on a fresh registration
             // would start from other values.
             for (const char* mask : {"1", "9", "6", "0"}) {
                 c.meta().set("thermal_algo_mask", mask);
                 const size_t mark = standin_journal_count(kRearLib);
                 const int rc = dvAridoProcess(c.get());
                 std::string calls;
                 const std::string j = journal(kRearLib, mark);
                 for (size_t at = j.find("bokehSetExtraEffects"); at != std::string::npos;
                      at = j.find("bokehSetExtraEffects", at + 1)) {
                     calls += " " + j.substr(at + 21, j.find(')', at) - at - 21);
                 }
                 s.note(std::string("mask ") + mask + ": " + std::to_string(rc) + (calls.empty() ? " none" : calls));
             }
             dvAridoUnregister(nullptr);
             s.note("blocks left " + std::to_string(nativeBlocks() - before));
             // The mask line is expected once for every capture, also for mask 9, which makes no
             // library call. It shows the full mask next to its low three bits, such as 0x9 beside
             // 0x1.
             for (const char* line : {"thermalDisableMask: 0x1, bokehExtraMask 0x1", "thermalDisableMask: 0x9, bokehExtraMask 0x1",
                                      "thermalDisableMask: 0x6, bokehExtraMask 0x6",
                                      "thermalDisableMask: 0x0, bokehExtraMask 0x0"})
                 s.note(std::string(line) + ": " + std::to_string(s.loggedLine(line, ANDROID_LOG_INFO)));
         },
         {"mask 1: 0 ptr, 1, 0 ptr, 2, 1 ptr, 3, 1", "mask 9: 0 none", "mask 6: 0 ptr, 1, 0 ptr, 2, 0 ptr, 3, 0",
          "mask 0: 0 ptr, 1, 1 ptr, 2, 1 ptr, 3, 1", "blocks left 0", "thermalDisableMask: 0x1, bokehExtraMask 0x1: 1",
          "thermalDisableMask: 0x9, bokehExtraMask 0x1: 1",
          "thermalDisableMask: 0x6, bokehExtraMask 0x6: 1", "thermalDisableMask: 0x0, bokehExtraMask 0x0: 1"}},
        // An effect whose bit is not in the mask keeps only its lowest bit.
        {"mask 2 on configured 3, 1, 0",
         [] {
             Fixture g = withCalib();
             // With mask 2, effect 1 goes out as 3 & 1 = 1, effect 2 is cleared from 1 to 0, and
             // effect 3 stays at 0. A configured value above 1 is needed here, as 0 and 1 look the
             // same with or without the cut to the lowest bit.
             g.json = {{"com.tavro.diz.bokeh.set.extra.effects", "[3, 1, 0]"}};
             return g;
         }(),
         [](Session& s) {
             StereoCapture c;
             dvAridoRegister(c.get());
             c.meta().set("thermal_algo_mask", "2");
             const size_t mark = standin_journal_count(kRearLib);
             dvAridoProcess(c.get());
             const std::string j = journal(kRearLib, mark);
             std::string calls;
             for (size_t at = j.find("bokehSetExtraEffects"); at != std::string::npos;
                  at = j.find("bokehSetExtraEffects", at + 1)) {
                 calls += " " + j.substr(at + 21, j.find(')', at) - at - 21);
             }
             s.note("calls" + calls);
             dvAridoUnregister(nullptr);
         },
         {"calls ptr, 1, 1 ptr, 2, 0 ptr, 3, 0"}},
    };
    gluetest::runRows(rows);
}

// A capture that renders nothing returns 0 and leaves frame 0 as it was.
// The image records the depth and effect calls receive carry the frame's width, height, row
// stride and scanline, each in its own field.
TEST(BokehProcess, ImageRecordsCarryTheFrameGeometry) {
    // One body serves both sides and any scene. The scene is captured by value and used twice,
    // first to build the frames and then to work out the geometry that the records are compared
    // with.
    auto run = [](bool front, bokehtest::StereoScene scene) {
        return [front, scene](Session& s) {
            LogMasksOn masks;
            StereoCapture c(2, scene, {}, front ? DIZ_CAPMODE_FRONT_BOKEH : DIZ_CAPMODE_REAR_BOKEH);
            if (front) c.get()->cameraId = 1;
            front ? doFrontBokehRegister(c.get()) : dvAridoRegister(c.get());
            const int rc = front ? doFrontBokehProcess(c.get()) : dvAridoProcess(c.get());
            front ? doFrontBokehUnregister(nullptr) : dvAridoUnregister(nullptr);
            // The expected geometry comes from the scene and not from the request, so a wrong
            // field in the request's own records would not confirm itself.
            const standintest::FrameGeometry frame{scene.width, scene.height, scene.stride(), scene.scanline()};
            const char* lib = front ? kFrontLib : kRearLib;
            s.note("process " + std::to_string(rc));
            s.note("depth: " + standintest::imageRecordCheck(lib, frame, "bokehCalcDepthMap"));
            s.note("effect: " + standintest::imageRecordCheck(lib, frame, "bokehdvAridoEffect"));
            // The main and auxiliary image records, logged at debug level before the depth.
            s.note(bokehtest::imageLogNote(s, scene));
            // One line per input frame before the capture.
            s.note(bokehtest::inputLinesNote(s, scene, front));
        };
    };
    // The control helper reaches the rear library only, so the front library gets the same setting
    // on the next line. Both are needed because the record check reads the image records out of
    // the journal of the side that ran.
    Fixture images = control(R"({"journal_images": 1})");
    images.controls.push_back({kFrontLib, R"({"journal_images": 1})"});
    // The stride is 200 + 56 = 256 and the scanline 150 + 10 = 160. All four numbers differ from
    // each other and from those of the default scene (128, 96, 144, 104), so two swapped fields or
    // a value fixed to one frame size cannot pass.
    bokehtest::StereoScene wide;
    wide.width = 200;
    wide.height = 150;
    wide.rowPad = 56;
    wide.linePad = 10;
    wide.subject[0] = 90;
    wide.subject[1] = 60;
    // Main and auxiliary frame to the depth call, main and output to the effect.
    const std::vector<std::string> asTheFrame = {"process 0", "depth: 2 records as the frame",
                                                 "effect: 2 records as the frame", "logged: 2 sizes, 2 pitches",
                                                 "input lines 2"};
    gluetest::runRows({
        {"rear, 128 x 96 in rows of 144 over 104 lines", images, run(false, {}), asTheFrame},
        {"rear, 200 x 150 in rows of 256 over 160 lines", images, run(false, wide), asTheFrame},
        {"front", images, run(true, {}), asTheFrame},
        // Each capture starts from frame 0, whatever the last one chose.
        {"a frame select left from an earlier capture", withCalib(),
         [](Session& s) {
             LogMasksOn masks;
             StereoCapture c(2);
             dvAridoRegister(c.get());
             // Set after the register, as if an earlier capture had left it. The expected log line
             // still names frame 0 as master and frame 1 as slave, so the process call has to
             // reset the choice before it uses it.
             g_pBokeh->param.frameSelect = 1;
             const int rc = dvAridoProcess(c.get());
             dvAridoUnregister(nullptr);
             s.note("process " + std::to_string(rc) + ", lines " +
                    std::to_string(s.loggedLine("masterInputBuffIndex:0, slaveInputBuffIndex:1", ANDROID_LOG_DEBUG)));
         },
         {"process 0, lines 1"}},
    });
}

// The rear flow's neon flag: 1 for the filter "neon-2020.cube.rgb.bin" (logged), else 0.
TEST(BokehProcess, NeonFlagFollowsTheFilter) {
    auto run = [](const char* filter) {
        return [filter](Session& s) {
            StereoCapture c;
            // A null filter leaves the key unset, which is a different case from a filter with
            // another name.
            if (filter != nullptr) c.meta().set("filter_type", filter);
            dvAridoRegister(c.get());
            // 7 is neither of the two valid results, so a 0 or 1 afterwards proves that the
            // process call wrote the flag, also in the captures that end with the neon effect off.
            g_pBokeh->param.neonEnable = 7;
            const int rc = dvAridoProcess(c.get());
            // The flag is read while the side is still registered, ahead of the unregister below.
            s.note("process " + std::to_string(rc) + ", neon " + std::to_string(g_pBokeh->param.neonEnable) + ", lines " +
                   std::to_string(s.logged("Bokeh Neon Enabled")));
            dvAridoUnregister(nullptr);
        };
    };
    // The second name differs from the neon filter in a single digit and must give 0, so a test
    // for the beginning of the name would not be enough.
    gluetest::runRows({
        {"the neon filter", withCalib(), run("neon-2020.cube.rgb.bin"), {"process 0, neon 1, lines 1"}},
        {"another filter", withCalib(), run("neon-2021.cube.rgb.bin"), {"process 0, neon 0, lines 0"}},
        {"no filter", withCalib(), run(nullptr), {"process 0, neon 0, lines 0"}},
    });
}

// A bypass is a success and not a failure: status 0, no call to the effect library, no lock or
// block left, and the picture as it came in.
TEST(BokehProcess, BypassesLeaveTheMasterFrame) {
    auto bypassed = [](std::function<void(StereoCapture&)> setup) {
        return [setup](Session& s) {
            StereoCapture c;
            const std::string original = c.frameBytes();
            // The setup goes through the hook because some rows write to g_pBokeh, which needs the
            // register to have run.
            Options run;
            run.before = setup;
            capture(s, c, run);
            s.note(std::string("frame 0 ") + (c.frameBytes() == original ? "unchanged" : "changed"));
            // A missing state tag reads as -1.
            s.note("tag state lines " + std::to_string(s.loggedLine("get RTBOutputMSG from meta data: -1")));
            s.note("process lines " + std::to_string(s.loggedLine("process", ANDROID_LOG_INFO)));
        };
    };
    // The first three entries are the notes that capture makes, the other three those of the body
    // above, in that order.
    const std::vector<std::string> expected = {"register 0, process 0, locks 0", "none", "blocks left 0",
                                               "frame 0 unchanged", "tag state lines 0", "process lines 1"};
    std::vector<std::string> tagRead = expected;
    // Index 4 is the fifth note, the tag state line. A note added in front of it moves this index.
    tagRead[4] = "tag state lines 1";
    // The row "no calibration" has an empty fixture and an empty setup, so the absent packet is
    // the only reason for its bypass. The other rows have the calibration and change one thing
    // each.
    std::vector<Row> rows = {
        {"debug mode 5", withCalib(), bypassed([](StereoCapture&) { g_pBokeh->param.debugMode = 5; }), expected},
        {"no calibration", {}, bypassed([](StereoCapture&) {}), expected},
        {"state -1 and no state tag",
         withCalib(),
         bypassed([](StereoCapture& c) { c.get()->processDataResult.previewResult.result = -1; }), tagRead},
        {"filter p4_1", withCalib(), bypassed([](StereoCapture& c) { c.meta().set("filter_type", "p4_1.cube.rgb.bin"); }),
         expected},
        {"filter p4_3", withCalib(), bypassed([](StereoCapture& c) { c.meta().set("filter_type", "p4_3.cube.rgb.bin"); }),
         expected},
    };
    gluetest::runRows(rows);
}

// With the request's state -1, a one-value state tag decides: 1 runs the algorithm, 0 bypasses.
TEST(BokehProcess, StateTagOfOneValueDecides) {
    auto run = [](int32_t state) {
        return [state](Session& s) {
            StereoCapture c(2, {}, {bokehtest::intsTag("com.tavro.portrait.bokeh.state", {state})});
            // The -1 makes the process call look at the tag at all; with the request's default
            // state the algorithm runs without it, as in the first rendering row.
            c.get()->processDataResult.previewResult.result = -1;
            const std::string original = c.frameBytes();
            dvAridoRegister(c.get());
            dvAridoProcess(c.get());
            dvAridoUnregister(nullptr);
            // The tag's value is part of the expected line, so the row checks the value read from
            // the metadata as well as its effect on the picture.
            s.note(std::string("frame 0 ") + (c.frameBytes() == original ? "unchanged" : "changed") + ", tag lines " +
                   std::to_string(s.loggedLine("get RTBOutputMSG from meta data: " + std::to_string(state))));
        };
    };
    gluetest::runRows({
        {"state tag 1", withCalib(), run(1), {"frame 0 changed, tag lines 1"}},
        {"state tag 0", withCalib(), run(0), {"frame 0 unchanged, tag lines 1"}},
    });
}

// Without calibration the bypass hands back the started engine's result in slot 0 (frame 1 is
// brighter, so every merge differs from the master frame), and the engine is finished first.
TEST(BokehProcess, BypassesHandBackTheEnginesResult) {
    // Builds a row body for one engine. call is counted in the engine's own library and line in
    // the log, while the journal is read from the rear bokeh library, where "none" proves that the
    // result did not come from the effect. The pointers can be captured by copy because the
    // arguments are string literals.
    auto engine = [](const char* feature, int frames, const char* lib, const char* call, const char* line) {
        return [=](Session& s) {
            StereoCapture c(frames);
            c.meta().set("capture_feature_type", feature);
            // Fills the luma of frame 1 row by row over the visible width only, as the rows in
            // memory are longer than the frame is wide. The engine has to see a frame 1 unlike
            // frame 0; if the frames were alike, a merge could return frame 0 unchanged and look
            // like no result at all.
            for (int y = 0; y < c.scene().height; ++y) {
                std::memset(DizHostBuffers::planeRow(c.get()->dizInputBuff[1].imageBuffer, 0, static_cast<uint32_t>(y)),
                            200, static_cast<size_t>(c.scene().width));
            }
            const std::string original = c.frameBytes();
            const size_t before = nativeBlocks();
            const int reg = dvAridoRegister(c.get());
            // Taken after the register, which calls the rear library itself and would hide the
            // expected "none".
            const size_t mark = standin_journal_count(kRearLib);
            const int rc = dvAridoProcess(c.get());
            // A denoise run keeps its started flag; its worker is recorded in hasWorker.
            const Vbokeh* ctx = g_pBokeh;
            // The sum has to be 0, meaning that no engine still has a worker when the process call
            // returns. It is read before the unregister, which might otherwise be what ended the
            // worker. The note also covers the locks and whether the merged picture arrived in
            // frame 0.
            s.note("register " + std::to_string(reg) + ", process " + std::to_string(rc) + ", locks " +
                   std::to_string(c.locks()) + ", workers " +
                   std::to_string(ctx->hdrEngine.sync.started + ctx->llhdrEngine.sync.started +
                                  (ctx->mdEngine.hasWorker ? 1 : 0)) +
                   ", frame 0 " + (c.frameBytes() == original ? "unchanged" : "changed"));
            s.note(std::to_string(s.standinCalls(lib, call)) + " runs, " + std::to_string(s.logged(line)) +
                   " lines, effect " + journal(kRearLib, mark));
            dvAridoUnregister(nullptr);
            s.note("blocks left " + std::to_string(nativeBlocks() - before));
        };
    };
    // Has no calibration, like the empty fixtures of the other rows, so this capture also ends in
    // the bypass. The setting makes feature type "11" run a denoise followed by the HDR.
    Fixture mdHdr;
    mdHdr.json = {{"com.tavro.mdhdr.enable", "[1]"}};
    // Only the number of library runs varies between engines; one result line, no effect call and
    // no block left hold for each of them.
    auto expected = [](const char* runs) {
        return std::vector<std::string>{"register 0, process 0, locks 0, workers 0, frame 0 changed",
                                        std::string(runs) + " runs, 1 lines, effect none", "blocks left 0"};
    };
    std::vector<Row> rows = {
        {"multi-frame denoise", {},
         engine("8", 16, "libVDDualCameraBlurlessAPI", "VDDualCameraBlurless_Process",
                "multiframe  proc done, copy output frame"),
         expected("1")},
        {"two-frame HDR", {}, engine("5", 4, "libarcsoft_hdr_couple_api", "hdrApiProcess", "hdr proc done, copy output frame"),
         expected("1")},
        {"low-light HDR (master frame 2)", {},
         engine("10", 10, "libarcsoft_low_light_hdr_for_neon", "ARC_LLHDR_Process", "llhdr proc done, copy output frame"),
         expected("1")},
        {"denoise then HDR", mdHdr,
         engine("11", 10, "libarcsoft_hdr_couple_api", "hdrApiProcess", "hdr proc done, copy output frame"),
         expected("1")},
    };
    gluetest::runRows(rows);
}

// A replay run (debug mode 3) finishes the low-light HDR engine that chose master frame 2; without
// calibration the bypass then copies that master frame over frame 0.
TEST(BokehProcess, ReplayBypassCopiesTheChosenMasterFrameOverFrameZero) {
    gluetest::runRows({
        {"low-light HDR, debug mode 3", {},
         [](Session& s) {
             StereoCapture c(10);
             c.meta().set("capture_feature_type", "10");
             // A flat luma of 77 sets frame 2 apart from frame 0, so the comparison at the end
             // cannot succeed merely because the two frames were alike from the start.
             for (int y = 0; y < c.scene().height; ++y) {
                 std::memset(DizHostBuffers::planeRow(c.get()->dizInputBuff[2].imageBuffer, 0, static_cast<uint32_t>(y)),
                             77, static_cast<size_t>(c.scene().width));
             }
             // Kept before the capture, so frame 0 is compared with the master frame as it was
             // handed in and not with whatever slot 2 holds afterwards.
             const std::string master = c.frameBytes(2);
             dvAridoRegister(c.get());
             // The debug mode belongs to the context and can be set only once the register has
             // run. The engine is chosen through the metadata above.
             g_pBokeh->param.debugMode = 3;
             const int rc = dvAridoProcess(c.get());
             s.note("process " + std::to_string(rc) + ", frame 0 " + (c.frameBytes() == master ? "is frame 2" : "differs"));
             dvAridoUnregister(nullptr);
         },
         {"process 0, frame 0 is frame 2"}},
    });
}

// The engine a capture started is collected by the core, or finished by a no-bokeh exit, with
// the lines that say which; frames of 128 x 96 in rows of 144 over 104 lines.
TEST(BokehProcess, EngineEndsAreLogged) {
    // Each named line becomes a note of its own with its count in front, after the note with the
    // status, locks and blocks. A count of 0 is a valid expectation and shows that another end did
    // not run. ref names the frame for the denoise and is left unset by default.
    auto run = [](const char* feature, int frames, std::vector<std::string> lines, const char* ref = nullptr) {
        return [=](Session& s) {
            StereoCapture c(frames);
            c.meta().set("capture_feature_type", feature);
            if (ref != nullptr) c.meta().set("ref_frame_index", ref);
            const size_t before = nativeBlocks();
            dvAridoRegister(c.get());
            const int rc = dvAridoProcess(c.get());
            dvAridoUnregister(nullptr);
            s.note("process " + std::to_string(rc) + ", locks " + std::to_string(c.locks()) + ", blocks left " +
                   std::to_string(nativeBlocks() - before));
            for (const std::string& l : lines) s.note(std::to_string(s.loggedLine(l)) + " x " + l);
        };
    };
    constexpr const char* kMdLib = "libVDDualCameraBlurlessAPI";
    // The library answers 5 for the frames it used and the row names frame 3, so both numbers in
    // "select_frame 3  frame_used:5" can be traced to separate sources.
    Fixture usedFive = withCalib();
    usedFive.controls.push_back({kMdLib, R"({"status": {"VDDualCameraBlurless_GetNumberOfFramesUsedForOutput": 5}})"});
    // The refusal of the depth map size comes after the engine was started and before anything is
    // rendered, so the capture leaves through the exit that has to finish the engine itself.
    Fixture sizeRefused = control(R"({"status": {"bokehSetDepthMapSize": -2}})");
    Fixture mdHdr = withCalib();
    mdHdr.json.push_back({"com.tavro.mdhdr.enable", "[1]"});
    // Not done when waited for: a low-light engine without its library never starts; a denoise
    // whose library refuses its init does not finish.
    auto llFails = [](Fixture f) {
        f.absent = {"libarcsoft_low_light_hdr_for_neon.so", "libarcsoft_low_light_hdr.so"};
        return f;
    };
    auto mdFails = [kMdLib](Fixture f) {
        // Here the library stays loadable and only its init fails with -3, so this covers an
        // engine that was started but cannot complete, unlike the absent libraries of the other
        // two helpers.
        f.controls.push_back({kMdLib, R"({"fail_init": -3})"});
        return f;
    };
    // A two-frame HDR engine without its library never starts.
    auto hdrFails = [](Fixture f) {
        f.absent.push_back("libarcsoft_hdr_couple_api.so");
        return f;
    };
    // Each end of the two-frame HDR names itself: the core, the bypass, the denoise-then-HDR end.
    const std::vector<std::string> hdrLines = {"hdr timeout or not started", "hdr timeout or not started hdr_done:0",
                                               "chdr timeout or not started hdr_done:0"};
    // An engine that is not done does not fail the capture: with calibration and without, the
    // status stays 0. Where the depth size is refused the status is that refusal, -2, whatever the
    // engine did. The "destory" lines appear once when a finished engine has to be released on
    // that exit and not at all when the engine was not done.
    std::vector<Row> rows = {
        {"denoise collected on the named frame", usedFive,
         run("8", 16, {"VD denoise select_frame 3  frame_used:5"}, "3"),
         {"process 0, locks 0, blocks left 0", "1 x VD denoise select_frame 3  frame_used:5"}},
        {"low-light collected", withCalib(), run("10", 10, {"llhdr proc done, copy output frame stride:144,scanline:104"}),
         {"process 0, locks 0, blocks left 0", "1 x llhdr proc done, copy output frame stride:144,scanline:104"}},
        {"denoise, depth size refused", sizeRefused,
         run("8", 16,
             {"process_fail, rc:-2", "process_fail multiframe  proc done, copy output frame",
              "call bokeh_md_destory_engine to free buffer"}),
         {"process -2, locks 0, blocks left 0", "1 x process_fail, rc:-2",
          "1 x process_fail multiframe  proc done, copy output frame", "1 x call bokeh_md_destory_engine to free buffer"}},
        {"low-light, depth size refused", sizeRefused,
         run("10", 10, {"process_fail, rc:-2", "call bokehLLHdrDestoryEngine"}),
         {"process -2, locks 0, blocks left 0", "1 x process_fail, rc:-2", "1 x call bokehLLHdrDestoryEngine"}},
        {"denoise not done", mdFails(withCalib()), run("8", 16, {"multiframe denoise timeout or not started"}),
         {"process 0, locks 0, blocks left 0", "1 x multiframe denoise timeout or not started"}},
        {"low-light not done", llFails(withCalib()), run("10", 10, {"llhdr timeout or not started"}),
         {"process 0, locks 0, blocks left 0", "1 x llhdr timeout or not started"}},
        {"denoise not done, depth size refused", mdFails(sizeRefused),
         run("8", 16, {"multiframe denoise timeout or not started", "call bokeh_md_destory_engine to free buffer"}),
         {"process -2, locks 0, blocks left 0", "1 x multiframe denoise timeout or not started",
          "0 x call bokeh_md_destory_engine to free buffer"}},
        {"low-light not done, depth size refused", llFails(sizeRefused),
         run("10", 10, {"llhdr timeout or not started", "call bokehLLHdrDestoryEngine"}),
         {"process -2, locks 0, blocks left 0", "1 x llhdr timeout or not started", "0 x call bokehLLHdrDestoryEngine"}},
        // Denoise then HDR: the denoise runs on frame slave offset - 2.
        {"denoise then HDR collected", mdHdr,
         run("11", 10, {"multiframe  proc done, copy output frame, frame select is 3"}),
         {"process 0, locks 0, blocks left 0", "1 x multiframe  proc done, copy output frame, frame select is 3"}},
        // Without calibration the bypass finishes the engine.
        {"bypass, denoise not done", mdFails({}), run("8", 16, {"multiframe denoise timeout or not started md_done: 0"}),
         {"process 0, locks 0, blocks left 0", "1 x multiframe denoise timeout or not started md_done: 0"}},
        {"bypass, low-light not done", llFails({}), run("10", 10, {"hdr timeout or not started hdr_done:0"}),
         {"process 0, locks 0, blocks left 0", "1 x hdr timeout or not started hdr_done:0"}},
        {"two-frame HDR not done", hdrFails(withCalib()), run("5", 4, hdrLines),
         {"process 0, locks 0, blocks left 0", "1 x hdr timeout or not started",
          "0 x hdr timeout or not started hdr_done:0", "0 x chdr timeout or not started hdr_done:0"}},
        {"bypass, two-frame HDR not done", hdrFails({}), run("5", 4, hdrLines),
         {"process 0, locks 0, blocks left 0", "0 x hdr timeout or not started",
          "1 x hdr timeout or not started hdr_done:0", "0 x chdr timeout or not started hdr_done:0"}},
        {"denoise then HDR, HDR not done", hdrFails(mdHdr), run("11", 10, hdrLines),
         {"process 0, locks 0, blocks left 0", "0 x hdr timeout or not started",
          "0 x hdr timeout or not started hdr_done:0", "1 x chdr timeout or not started hdr_done:0"}},
    };
    gluetest::runRows(rows);
}

// The flow's own failure lines, on each side's tag: the library not loaded, the metadata missing,
// the process failing.
TEST(BokehProcess, FlowFailureLinesOfEachSide) {
    // front selects the side, and noMeta takes away the input metadata between the register and
    // the process call, so the register still succeeds and the process call is the one to report
    // it.
    auto run = [](bool front, bool noMeta) {
        return [front, noMeta](Session& s) {
            StereoCapture c(2, {}, {}, front ? DIZ_CAPMODE_FRONT_BOKEH : DIZ_CAPMODE_REAR_BOKEH);
            c.get()->cameraId = front ? 1 : 0;
            if (front) {
                doFrontBokehRegister(c.get());
            } else {
                dvAridoRegister(c.get());
            }
            if (noMeta) c.dropMetadata();
            const int rc = front ? doFrontBokehProcess(c.get()) : dvAridoProcess(c.get());
            // One digit for each message in the order of the list, so "0100" means that only the
            // front process failure was logged, and once. A message logged on the wrong side, or
            // twice, changes the text.
            std::string lines;
            for (const char* line : {"failed to do bokeh process", "failed to do front bokeh process",
                                     "front bokehInitMetaData fail, exit", "front bokeh library is not loaded, exit"})
                lines += std::to_string(s.loggedLine(line, ANDROID_LOG_ERROR));
            s.note("process " + std::to_string(rc) + ", lines " + lines);
            dvAridoUnregister(nullptr);
            doFrontBokehUnregister(nullptr);
        };
    };
    // The rear library keeps its normal answers in this fixture, so the status 5 can come only
    // from the front library.
    Fixture frontRefuses = withCalib();
    frontRefuses.controls.push_back({kFrontLib, R"({"status": {"bokehCalcDepthMap": 5}})"});
    Fixture noFront = withCalib();
    noFront.absent.push_back("libarcsoft_dualcam_bokeh_frt_api.so");
    gluetest::runRows({
        // No request: refused on each side with one error line.
        {"no request", withCalib(),
         [](Session& s) {
             for (bool front : {false, true}) {
                 // Counted as a difference because both sides run in one session and the second
                 // pass would otherwise include the first pass's error line. The level is fixed
                 // but not the text, and of the status only its being nonzero.
                 const size_t before = s.loggedMatching(".*", ANDROID_LOG_ERROR);
                 const int rc = front ? doFrontBokehProcess(nullptr) : dvAridoProcess(nullptr);
                 s.note(std::string(rc != 0 ? "refused" : "accepted") + ", error lines " +
                        std::to_string(s.loggedMatching(".*", ANDROID_LOG_ERROR) - before));
             }
         },
         {"refused, error lines 1", "refused, error lines 1"}},
        {"rear depth refused", control(R"({"status": {"bokehCalcDepthMap": 5}})"), run(false, false),
         {"process 5, lines 1000"}},
        {"front depth refused", frontRefuses, run(true, false), {"process 5, lines 0100"}},
        {"front without input metadata", withCalib(), run(true, true), {"process -2, lines 0010"}},
        {"front library absent", noFront, run(true, false), {"process -2, lines 0001"}},
    });
}

// Rewrites the rear library's control file: what it answers from the next call on.
void controlLater(const Session& s, const std::string& json) {
    // The file is named after the library inside the session's own directory, so the change
    // reaches this session's library and no other.
    const std::string path = s.root() + "/standin/" + kRearLib + ".json";
    // Opening for writing empties the file, so json replaces the row's earlier control settings
    // and is not merged with them.
    FILE* f = std::fopen(path.c_str(), "w");
    // On failure this leaves only this helper, which has to return void for ASSERT_NE to compile.
    // The capture then goes on with the old answers, and the row fails on its notes as well.
    ASSERT_NE(f, nullptr) << path;
    std::fputs(json.c_str(), f);
    // Closing flushes the text, so it is complete on disk before the process call that follows the
    // hook.
    std::fclose(f);
}

TEST(BokehProcess, FailuresGiveTheirStatusAndLine) {
    // The common body for a failing capture: it runs capture with an optional setup, then adds the
    // status, the number of log lines containing line and the state of frame 0. A nullptr setup
    // gives an empty function, which capture skips. The frame count is a parameter for the rows
    // outside the accepted range, such as 1 and 25.
    auto failing = [](const char* line, std::function<void(StereoCapture&)> setup = nullptr, int frames = 2) {
        return [line, setup, frames](Session& s) {
            StereoCapture c(frames);
            const std::string original = c.frameBytes();
            Options run;
            run.before = setup;
            const int rc = capture(s, c, run);
            s.note(std::to_string(rc) + ": " + std::to_string(s.logged(line)) + " lines, frame 0 " +
                   (c.frameBytes() == original ? "unchanged" : "changed"));
        };
    };
    // The variant is in place from the start, yet the register still returns 0. It is the process
    // call that answers -2 and reports the library as not loaded.
    Fixture noData = withCalib();
    noData.variants.push_back({"bokeh-nodepthdata", kRearFile});
    // A capture whose library answers json from the capture on (the register saw none of it).
    auto refusedLater = [&failing](const char* line, const std::string& json) {
        return [line, json, &failing](Session& s) {
            failing(line, [&s, json](StereoCapture&) { controlLater(s, json); })(s);
        };
    };
    Fixture colour = withCalib();
    for (const auto& file : bokehtest::colourTableFiles()) colour.files.push_back(file);
    // Ends with the G-sensor call, the last one before the depth calculation.
    const std::string upToGravity = kImageInfo + kRender.substr(0, kRender.find(" | bokehCalcDepthMap"));
    // Ends with the buffer length query, the last call before the depth data is fetched.
    const std::string upToLength = kImageInfo + kRender.substr(0, kRender.find(" | bokehGetDepthData"));
    // Where a library call is refused, it is normally the last entry in the journal and its status
    // comes back unchanged. The statuses differ between calls, so a mix-up would show. 65543 is
    // 65536 + 7 and would become 7 if cut to 16 bits. Some cases end with 0 although nothing was
    // rendered: no depth buffer, no calibration copy, the thermal mask 0x10. The refused
    // saturation goes on to render. With a 100-byte buffer, a map of 900 x 1200 = 1080000 values
    // cannot fit, and the result is -1.
    std::vector<Row> rows = {
        {"camera image info refused at the capture", withCalib(),
         refusedLater("failed to set camera image info, rc:11", R"({"status": {"bokehSetCameraImageInfo": 11}})"),
         {"register 0, process 11, locks 0", "bokehSetCameraImageInfo(ptr, ptr)", "blocks left 0",
          "11: 1 lines, frame 0 unchanged"}},
        {"AI colour effect refused", colour,
         refusedLater("failed to do AIColor effect", R"({"status": {"bokehSetAIColorEffect": 12}})"),
         {"register 0, process 12, locks 0", upToGravity + " | bokehSetAIColorEffect(ptr, 0)", "blocks left 0",
          "12: 1 lines, frame 0 unchanged"}},
        {"depth length refused", withCalib(),
         refusedLater("failed to get depthmap buf len, rc=13", R"({"status": {"bokehGetDepthMapBufLen": 13}})"),
         {"register 0, process 13, locks 0", upToLength, "blocks left 0", "13: 1 lines, frame 0 unchanged"}},
        {"depth data refused", withCalib(),
         refusedLater("failed to get depthmap data", R"({"status": {"bokehGetDepthData": 14}})"),
         {"register 0, process 14, locks 0", kImageInfo + kRender.substr(0, kRender.find(" | bokehsetBackGroundBright")),
          "blocks left 0", "14: 1 lines, frame 0 unchanged"}},
        // A map the library reports past the buffer it asked for ends the capture.
        {"depth map larger than its buffer", control(R"({"depth_buffer_len": 100})"),
         failing("depthmap 900x1200 larger than its 100 bytes"),
         {"register 0, process -1, locks 0", kImageInfo + kRender.substr(0, kRender.find(" | bokehsetBackGroundBright")),
          "blocks left 0", "-1: 1 lines, frame 0 unchanged"}},
        // The depth buffer is the capture's first tracked allocation.
        {"no depth buffer", withCalib(),
         failing("failed to get depthmap data buffer",
                 [](StereoCapture&) { DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native); }),
         {"register 0, process 0, locks 0", upToLength, "blocks left 0", "0: 1 lines, frame 0 unchanged"}},
        {"no calibration copy", withCalib(),
         failing("NO calibdata, skip bokeh depth calc", [](StereoCapture&) { freeCalibdata(&g_pBokeh->param.calibCopy); }),
         {"register 0, process 0, locks 0", upToGravity, "blocks left 0", "0: 1 lines, frame 0 unchanged"}},
        {"depth failure", control(R"({"status": {"bokehCalcDepthMap": 5}})"), failing("failed to calc depthmap, rc=5"),
         {"register 0, process 5, locks 0", kImageInfo +
              " | bokehSetDepthMapSize(ptr, 900, 1200) | bokehSetGSensorInfo(ptr, 0, 0, 0) | "
              "bokehCalcDepthMap(ptr, ptr, ptr, ptr)",
          "blocks left 0", "5: 1 lines, frame 0 unchanged"}},
        {"effect failure", control(R"({"status": {"bokehdvAridoEffect": 65543}})"),
         failing("failed to do bokeh effect"),
         {"register 0, process 65543, locks 0", kImageInfo + kRender, "blocks left 0",
          "65543: 1 lines, frame 0 unchanged"}},
        // The effect calls: brightness and the blur besides the face end the capture with their
        // status, a refused saturation is only logged.
        {"background brightness refused", control(R"({"status": {"bokehsetBackGroundBright": 7}})"),
         failing("failed to set background bright"),
         {"register 0, process 7, locks 0", kImageInfo + kRender.substr(0, kRender.find(" | bokehdoblurBesidesFace")),
          "blocks left 0", "7: 1 lines, frame 0 unchanged"}},
        {"blur besides the face refused", control(R"({"status": {"bokehdoblurBesidesFace": 8}})"),
         failing("failed to do blur besides face"),
         {"register 0, process 8, locks 0", kImageInfo + kRender.substr(0, kRender.find(" | bokehSetBackgroundSaturation")),
          "blocks left 0", "8: 1 lines, frame 0 unchanged"}},
        {"saturation refused", control(R"({"status": {"bokehSetBackgroundSaturation": 9}})"),
         failing("failed to do bokehSetBackgroundSaturation"),
         {"register 0, process 0, locks 0", kImageInfo + kRender, "blocks left 0", "0: 1 lines, frame 0 changed"}},
        {"depth size refused", control(R"({"status": {"bokehSetDepthMapSize": -2}})"),
         failing("failed to set depthmap size. depthmap wxh=900x1200 rc=-2"),
         {"register 0, process -2, locks 0", kImageInfo + " | bokehSetDepthMapSize(ptr, 900, 1200)", "blocks left 0",
          "-2: 1 lines, frame 0 unchanged"}},
        {"thermal mask 0x10", withCalib(),
         failing("skip bokeh depth calc", [](StereoCapture& c) { c.meta().set("thermal_algo_mask", "16"); }),
         {"register 0, process 0, locks 0",
          kImageInfo + " | bokehSetDepthMapSize(ptr, 900, 1200) | bokehSetGSensorInfo(ptr, 0, 0, 0)", "blocks left 0",
          "0: 1 lines, frame 0 unchanged"}},
        {"library without its depth data entry", noData, failing("bokeh library is not loaded, exit"),
         {"register 0, process -2, locks 0", "none", "blocks left 0", "-2: 1 lines, frame 0 unchanged"}},
        {"one frame", withCalib(), failing("input is not enough", nullptr, 1),
         {"register 0, process -1, locks 0", "none", "blocks left 0", "-1: 1 lines, frame 0 unchanged"}},
        {"25 frames", withCalib(), failing("input is not enough", nullptr, 25),
         {"register 0, process -1, locks 0", "none", "blocks left 0", "-1: 1 lines, frame 0 unchanged"}},
        {"a lock fails", withCalib(),
         failing("lock of input 1 failed", [](StereoCapture&) { DizHostBuffers::failNthLock(2); }),
         {"register 0, process -1, locks 0", "none", "blocks left 0", "-1: 1 lines, frame 0 unchanged"}},
        {"no input metadata", withCalib(),
         failing("bokehInitMetaData fail, exit", [](StereoCapture& c) { c.dropMetadata(); }),
         {"register 0, process -2, locks 0", "none", "blocks left 0", "-2: 1 lines, frame 0 unchanged"}},
        {"slave frame past the frames with the HDR running (debug mode 6)", withCalib(),
         [](Session& s) {
             StereoCapture c;
             // Feature type "5" starts the two-frame HDR, so a worker is running when the frame
             // choice turns out to be invalid.
             c.meta().set("capture_feature_type", "5");
             const std::string original = c.frameBytes();
             const size_t before = nativeBlocks();
             const int reg = dvAridoRegister(c.get());
             // This mode gives a slave offset of 4, and frame 0 + 4 lies outside the two frames of
             // this capture. The process call must refuse with -1 before it reads such a frame.
             g_pBokeh->param.debugMode = 6;
             const int rc = dvAridoProcess(c.get());
             // The refusal may not leave the HDR behind: its worker has to be finished and every
             // lock returned, while frame 0 does not receive the HDR's result.
             s.note("register " + std::to_string(reg) + ", process " + std::to_string(rc) + ", locks " +
                    std::to_string(c.locks()) + ", workers " + std::to_string(g_pBokeh->hdrEngine.sync.started) +
                    ", frame 0 " + (c.frameBytes() == original ? "unchanged" : "changed"));
             // The HDR's own time line appears once, which shows that it really ran and was waited
             // for and that the row does not pass merely because the engine never started.
             s.note("hdr runs " + std::to_string(s.logged("process time = ")) + ", lines " +
                    std::to_string(s.logged("frame select 0 + slave offset 4 outside the 2 frames")));
             dvAridoUnregister(nullptr);
             s.note("blocks left " + std::to_string(nativeBlocks() - before));
         },
         {"register 0, process -1, locks 0, workers 0, frame 0 unchanged", "hdr runs 1, lines 1", "blocks left 0"}},
        // The buffer set is the capture's first tracked allocation: the HDR does not start and
        // the blur is rendered on frame 0 as it came.
        {"two-frame HDR without its buffer set", withCalib(),
         failing("hdr timeout or not started",
                 [](StereoCapture& c) {
                     c.meta().set("capture_feature_type", "5");
                     // Armed as the last step of the hook, directly ahead of the process call, so
                     // that the first allocation counted is the capture's and not one of the
                     // setup.
                     DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
                 }),
         {"register 0, process 0, locks 0", kImageInfo + kRender, "blocks left 0", "0: 1 lines, frame 0 changed"}},
        // The depth buffer is the capture's first tracked allocation, the input copy its second.
        {"no memory for the input copy", withCalib(),
         [](Session& s) {
             StereoCapture c;
             const std::string original = c.frameBytes();
             Options run;
             // The first allocation succeeds and the second fails, so the depth data is still
             // fetched. The journal ends there, ahead of the brightness call, and the status is
             // -2.
             run.before = [](StereoCapture&) { DIZMemTrace::failNthAllocation(2, DIZMemTrace::Kind::Native); };
             const int rc = capture(s, c, run);
             // Counts the whole message at error level, which the shared body does not do; it
             // looks for a part of the text at any level.
             s.note(std::to_string(rc) + ": " + std::to_string(s.loggedLine("pY is NULL!", ANDROID_LOG_ERROR)) +
                    " lines, frame 0 " + (c.frameBytes() == original ? "unchanged" : "changed"));
         },
         {"register 0, process -2, locks 0", kImageInfo + kRender.substr(0, kRender.find(" | bokehsetBackGroundBright")),
          "blocks left 0", "-2: 1 lines, frame 0 unchanged"}},
        {"not registered", withCalib(),
         failing("bokeh library is not loaded, exit", [](StereoCapture&) { dvAridoUnregister(nullptr); }),
         {"register 0, process -2, locks 0", "none", "blocks left 0", "-2: 1 lines, frame 0 unchanged"}},
    };
    gluetest::runRows(rows);
}

TEST(BokehProcess, NoContext) {
    LogMasksOn masks;
    LogCapture log;
    bokehtest::MetaRequest req({});
    // The request itself is valid, so the null context alone leads to the -1. This test runs
    // outside the row runner and therefore holds its own log capture, opened before the call.
    EXPECT_EQ(bokehAlgoProcess(nullptr, req.get()), -1);
    EXPECT_EQ(linesAt(log.take(), "ERROR", "input param is NULL"), 1u);
}

TEST(BokehProcess, HdrCropKeepsTheAspectRatio) {
    // The expected crops widen the margins to the frame's aspect ratio. For {20, 10, 3980, 2990}
    // in 4000 x 3000 the larger margins are 20 across and 10 down. 4/3 x 10 = 13.3 is less than
    // 20, so the 20 stays and the vertical margin becomes 20 / (4/3) = 15, lowered to the even 14:
    // top 14, bottom 2986. With 0 across and 40 down the vertical margin decides: 53.3 becomes 52,
    // giving 52 and 3948.
    struct Case {
        int32_t area[4];
        int width, height;
        // Whether a crop is expected at all. Where it is false, the crop stays all zero and the
        // enable key stays unset.
        bool set;
        int32_t crop[4];
    } cases[] = {
        {{20, 10, 3980, 2990}, 4000, 3000, true, {20, 14, 3980, 2986}},
        {{10, 20, 3970, 2992}, 4000, 3000, true, {30, 22, 3970, 2978}},
        {{0, 40, 4000, 2960}, 4000, 3000, true, {52, 40, 3948, 2960}},
        {{10, 5, 3990, 2960}, 4000, 3000, true, {52, 40, 3948, 2960}},  // the bottom margin the larger
        {{30, 15, 3970, 1985}, 4000, 2000, true, {30, 14, 3970, 1986}},  // r x vm equal to hm
        {{20, 10, 0, 2990}, 4000, 3000, false, {0, 0, 0, 0}},
        {{20, 10, 3980, 2990}, 4000, 0, false, {0, 0, 0, 0}},
        {{20, 10, 3980, 2990}, 0, 3000, false, {0, 0, 0, 0}},  // no width: no aspect ratio either
    };
    for (const Case& c : cases) {
        // A new request for each case, so the crop and the enable key of the case before cannot
        // satisfy this one.
        bokehtest::MetaRequest req({});
        AlgoProcessData& request = *req.get();
        image_data_t master{};
        master.width = c.width;
        master.height = c.height;
        LogMasksOn masks;
        LogCapture log;
        bokehApplyHdrCrop(c.area, master, &request);
        const rect_info_t& r = request.cropRect;
        char line[96];
        std::snprintf(line, sizeof(line), "set cropRect(%d, %d, %d, %d)", c.crop[0], c.crop[1], c.crop[2], c.crop[3]);
        // For the cases without a crop the line is built from zeros and must not appear, so a crop
        // of four zeros that was set and logged would be noticed.
        EXPECT_EQ(linesAt(log.take(), "INFO", line), c.set ? 1u : 0u) << line;
        // A key that was never set reads as an empty string, which is how the refused cases are
        // told from those that enable the crop.
        EXPECT_EQ(request.pParamsHolder->getValue("chdr_crop_enable"), c.set ? "1" : "") << c.area[0];
        EXPECT_EQ((std::vector<int32_t>{r.left, r.top, r.right, r.bottom}),
                  (std::vector<int32_t>(c.crop, c.crop + 4)))
            << c.area[0] << " " << c.area[1];
    }
}

// A copy into a frame takes at most the destination's stride x scanline x 3 / 2 bytes and never
// runs onto itself (both buffers are exactly their sizes, so an overrun shows under ASan).
TEST(BokehProcess, FrameCopiesAreBoundedByTheDestination) {
    struct Case {
        const char* name;
        int stride, scanline;  // destination
        // srcBytes is the length the copy is told, srcSize the length really allocated. They
        // differ in the case that claims 1000 bytes: the destination holds 8 x 4 x 3 / 2 = 48, the
        // source has 48, and reading further would leave the source buffer.
        int64_t srcBytes, srcSize;
        bool self;
        int64_t copied;
    } cases[] = {
        {"destination smaller than the source", 8, 4, 96, 96, false, 48},
        {"source smaller than the destination", 8, 8, 40, 40, false, 40},
        {"source claims more than the destination holds", 8, 4, 1000, 48, false, 48},
        {"onto itself", 8, 4, 48, 48, true, 0},
        {"no source bytes", 8, 4, 0, 48, false, 0},
        {"destination without a stride", 0, 4, 48, 48, false, 0},
    };
    for (const Case& k : cases) {
        const size_t room = static_cast<size_t>(k.stride) * static_cast<size_t>(k.scanline) * 3 / 2;
        // At least one byte is allocated, so the case without a stride, whose room is 0, still has
        // a byte in which a stray write would show.
        std::unique_ptr<uint8_t[]> dst(new uint8_t[std::max<size_t>(room, 1)]);
        std::unique_ptr<uint8_t[]> src(new uint8_t[static_cast<size_t>(k.srcSize)]);
        // The pattern runs from 1 to 200 and never reaches 0xEE, which is 238, so a copied byte
        // cannot be taken for an untouched one.
        for (int64_t i = 0; i < k.srcSize; ++i) src[static_cast<size_t>(i)] = static_cast<uint8_t>(i % 200 + 1);
        std::memset(dst.get(), 0xEE, std::max<size_t>(room, 1));
        image_data_t image{};
        // For the copy onto itself the destination is the source buffer, and the 0xEE buffer is
        // not used.
        image.Y = k.self ? src.get() : dst.get();
        image.stride = k.stride;
        image.scanline = k.scanline;
        bokehCopyFrame(image, src.get(), k.srcBytes);
        const uint8_t* out = image.Y;
        // The whole destination is examined and not only the part that should be written, so bytes
        // behind the copied range are checked too.
        const size_t size = k.self ? static_cast<size_t>(k.srcSize) : std::max<size_t>(room, 1);
        int64_t copied = 0;
        size_t untouched = 0;
        for (size_t i = 0; i < size; ++i) {
            const uint8_t want = static_cast<uint8_t>(i % 200 + 1);
            if (k.self) {
                // With source and destination the same, untouched means that the pattern is still
                // there. copied stays 0, as this case expects.
                untouched += out[i] == want;
            } else if (static_cast<int64_t>(i) == copied && out[i] == want) {
                // copied grows only while the matching bytes form an unbroken run from the start,
                // so a gap ends the count. Bytes outside the run count as untouched only if they
                // still hold 0xEE.
                ++copied;
            } else {
                untouched += out[i] == 0xEE;
            }
        }
        EXPECT_EQ(copied, k.copied) << k.name;
        // Together with the check above this accounts for every byte. With 40 source bytes and a
        // destination of 8 x 8 x 3 / 2 = 96, 40 must be copied and 56 untouched; a byte that is
        // neither makes the sum too small.
        EXPECT_EQ(static_cast<int64_t>(untouched), static_cast<int64_t>(size) - k.copied) << k.name;
    }
}

}  // namespace
