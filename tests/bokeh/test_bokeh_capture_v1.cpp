// The generation-1 bokeh capture on the generation-1 build of the stand-in library: the rear
// and front entries, the vendor calls in order, the rendered frame, the bypasses, the failures
// with their statuses and log lines, the engines finished on every exit, locks and memory
// afterwards. Each row runs in a child process of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BokehCaptureFixture.h"
#include "BokehFixtures.h"
#include "DIZErrorCode.h"
#include "DIZMemTrace.h"
#include "GlueScenario.h"
#include "TraceCounters.h"
#include "ImageRecordCheck.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "bokeh/VimvAridoCapture.h"
#include "bokeh/v1/bokeh/VimvAridoMetaV1.h"
#include "bokeh/v1/bokeh/VimvAridoProcessV1.h"
#include "bokeh/v1/bokeh/VimvAridoV1.h"
#include "standin_rt.h"

using gluetest::Fixture;
using gluetest::Row;
using gluetest::Session;

namespace {

using namespace android;
namespace v1 = android::bokehv1;
using bokehtest::nativeBlocks;
using bokehtest::StereoCapture;
using bokehtest::StereoScene;

// The names without a suffix are keys: fixture controls, the call journal and the call counts are
// looked up by them. The .so names below serve only as the file a fixture variant is placed under,
// so the two spellings cannot be swapped.
constexpr const char* kRearLib = "libarcsoft_dualcam_bokeh_api";
constexpr const char* kFrontLib = "libarcsoft_dualcam_bokeh_frt_api";
constexpr const char* kHdrLib = "libarcsoft_hdr_couple_api";
constexpr const char* kRearFile = "libarcsoft_dualcam_bokeh_api.so";
constexpr const char* kFrontFile = "libarcsoft_dualcam_bokeh_frt_api.so";
// The fixture puts the calibration packet at this path. With it the bypass lines report
// "calibdata: 2", without it "calibdata: 0", and the capture then renders no blur.
constexpr const char* kPersistCalib = "/mnt/vendor/persist/camera/dual_calibration/stereoParams.bin";

// Rear and front get the same library variant here. A row that needs different ones replaces the
// whole variants list, as the AI-colour row with both sides does. Passing calib = false leaves the
// calibration file out, which is how rows reach the bypass.
Fixture v1Fixture(const char* variant = "bokeh-v1", bool calib = true) {
    Fixture f;
    f.variants = {{variant, kRearFile}, {variant, kFrontFile}};
    if (calib) f.files.push_back({kPersistCalib, bokehtest::packet()});
    return f;
}

// The JSON is attached to the rear library alone, so a front row has to push its own control for
// the front library. The fixture is taken by value, so adding a control to one row's copy leaves
// other rows as they were.
Fixture control(const std::string& json, Fixture f = v1Fixture()) {
    f.controls.push_back({kRearLib, json});
    return f;
}

// One run of capture(): which side, what to change once the context exists, and whether to note
// the trace sections. The defaults give a plain rear capture without a sections note.
struct Options {
    bool front = false;
    // The hook is the place to write fields of v1::g_pBokeh or v1::g_pFrontBokeh, since a row has
    // no context to write to until registration has made one.
    std::function<void(StereoCapture&)> before;  // after register, before the capture
    bool trace = false;                          // note the trace sections the process opened
};

// Registers the side on the capture's request, runs one capture and notes the status, the
// locks left, the capture's vendor calls and, after unregister, the blocks left.
int capture(Session& s, StereoCapture& c, const Options& run = {}) {
    // Counted before registration and compared after unregistration, so the context's own blocks
    // must be gone too. The capture object already exists here and outlives the second count, so
    // its blocks cancel out.
    const size_t before = nativeBlocks();
    const int reg = run.front ? doFrontBokehRegisterV1(c.get()) : dvAridoRegisterV1(c.get());
    if (run.before) run.before(c);
    const char* lib = run.front ? kFrontLib : kRearLib;
    // The mark is taken after registration and the hook, so the calls noted later are those of the
    // capture alone. This is why a refused or bypassed capture is noted as "none" although the
    // library was already used at register.
    const size_t mark = standin_journal_count(lib);
    std::string sections;
    int rc = 0;
    {
        // The switch is a process-wide global, so its value is saved and put back around the one
        // call. Only the process step runs with it forced on; registration and unregistration keep
        // the previous setting.
        const uint64_t traceSwitch = g_dizInterfaceLogInfo.traceSwitch;
        if (run.trace) g_dizInterfaceLogInfo.traceSwitch = 1;
        TraceCounters trace;
        rc = run.front ? doFrontBokehProcessV1(c.get()) : dvAridoProcessV1(c.get());
        // Read while the counter object is still alive; the scope ends right after, so the string
        // has to be copied out here.
        sections = trace.sections();
        g_dizInterfaceLogInfo.traceSwitch = traceSwitch;
    }
    if (run.trace) {
        // The side's process section, the capture's own inside it.
        const std::string side = run.front ? "frontBokehProcessV1," : "bokehProcessV1,";
        // Searching backwards from position 0 can match only at position 0, which makes this a
        // starts-with test. Each name is followed by a comma, as in
        // "bokehProcessV1,bokehDoProcess,".
        const size_t outer = sections.rfind(side, 0) == 0 ? 0 : std::string::npos;
        // The leading comma requires another section before bokehDoProcess, and the trailing one
        // rejects names that merely start the same way.
        const size_t inner = sections.find(",bokehDoProcess,");
        s.note(std::string("sections ") + (outer == 0 ? side : "-") + (inner != std::string::npos ? " bokehDoProcess" : " -"));
    }
    // The lock count is read straight after the process step and before unregistration, so a zero
    // here is the capture's own doing.
    s.note("register " + std::to_string(reg) + ", process " + std::to_string(rc) + ", locks " +
           std::to_string(c.locks()));
    s.note(bokehtest::standinJournal(lib, mark));
    // Both sides are unregistered whichever one was registered. The rows therefore also cover
    // unregistering a side that has no context, and the "not registered" row unregisters the rear
    // side twice.
    dvAridoUnregisterV1(nullptr);
    doFrontBokehUnregisterV1(nullptr);
    // The difference is unsigned: should fewer blocks remain than at the start, it wraps to a huge
    // number and the row fails instead of showing a small negative.
    s.note("blocks left " + std::to_string(nativeBlocks() - before));
    return rc;
}

// The subject's inside unchanged and the background's detail mostly gone.
void noteRendering(Session& s, StereoCapture& c, const std::string& original, double backgroundBefore) {
    // The box covers 28 x 24 = 672 pixels well inside the subject, away from its edge. The saved
    // bytes are indexed as rows of 128, so this works for the default 128-wide scene only; pixel
    // (50, 36) is byte 36 * 128 + 50 = 4658.
    int changed = 0;
    for (int y = 36; y < 60; ++y) {
        // The cast matters where char is signed: a stored luma above 127 would otherwise read as
        // negative and count as changed.
        for (int x = 50; x < 78; ++x) changed += c.luma(0, x, y) != static_cast<uint8_t>(original[y * 128 + x]);
    }
    // The box has to be the same as the one the caller measured before the capture, or the ratio
    // compares two different areas. An activity falling from 100 to 30 gives 0.3 and counts as
    // blurred; a fall to 40 gives 0.4 and is noted with its ratio.
    const double ratio = c.activity(4, 4, 30, 90) / backgroundBefore;
    s.note("subject pixels changed " + std::to_string(changed) + ", background " +
           (ratio < 0.35 ? "blurred" : "kept " + std::to_string(ratio)));
}

// The expected journal text is built in pieces, so that a row for an early exit can stop at the
// last call it should reach. Pointers appear as "ptr", which keeps the text the same from run to
// run, while numbers are compared exactly.
const std::string kImageInfo = "bokehSetCameraImageInfo(ptr, 4608, 3456, 2592, 1940)";
// Starts with the separator because it is meant to follow kImageInfo. It covers the three depth
// calls in their order: calculate, ask for the length, fetch the data.
const std::string kDepth = " | bokehCalcDepthMap(ptr, ptr, ptr, ptr) | bokehGetDepthMapBufLen(ptr, ptr) | "
                           "bokehGetDepthData(ptr, ptr, ptr, ptr, ptr, ptr)";
// Built from the two strings above when the program starts. Objects in one source file are
// initialised in the order they are defined, so this must stay below them.
const std::string kRender = kImageInfo + kDepth +
                            " | bokehSetBackgroundSaturation(ptr, 48) | bokehdvAridoEffect(ptr, ptr, ptr, ptr, ptr)";

// Sets the blur strength on the request's metadata. It has to run before the capture, which reads
// its parameters from there.
void blurValue(StereoCapture& c) { c.meta().set("blur_value", "100"); }

TEST(BokehCaptureV1, TwoFramesSharpInsideTheFocusBlurredOutside) {
    auto rendered = [](Options run, StereoCapture* made = nullptr) {
        // The body is returned and run later by the row runner, after this call has ended. It
        // therefore holds the options by value; a reference to the parameter would dangle.
        return [run, made](Session& s) {
            // A front capture needs three things to agree: this capture mode, camera id 1 below,
            // and the front entries picked by run.front inside capture().
            StereoCapture local(2, {}, {}, run.front ? DIZ_CAPMODE_FRONT_BOKEH : DIZ_CAPMODE_REAR_BOKEH);
            StereoCapture& c = made != nullptr ? *made : local;
            if (run.front) c.get()->cameraId = 1;
            blurValue(c);
            // Rendering writes into frame 0 itself, so both the bytes and the background's
            // activity must be taken before the capture; afterwards there is nothing left to
            // compare with.
            const std::string original = c.frameBytes();
            const double before = c.activity(4, 4, 30, 90);
            Options o = run;
            // The row's own hook runs first, then the context of the tested side is looked at.
            // This hook replaces the one in the copied options, so it has to call that one itself.
            o.before = [&s, run](StereoCapture& cap) {
                if (run.before) run.before(cap);
                v1::Vbokeh* ctx = run.front ? v1::g_pFrontBokeh : v1::g_pBokeh;
                s.note(std::string("glue picks ") + (ctx != nullptr && ctx->libHandle != nullptr ? "generation 1" : "none"));
            };
            capture(s, c, o);
            noteRendering(s, c, original, before);
            // The process step's exit line comes right after its time line, then the capture's own.
            const std::vector<std::string> ends = s.messagesMatching(".*", ANDROID_LOG_INFO);
            // Finds the first info line that begins with a zero status and a process time; the
            // number after the prefix varies, so the whole line cannot be compared.
            const auto time = std::find_if(ends.begin(), ends.end(),
                                           [](const std::string& m) { return m.rfind("ret: 0, process_time: ", 0) == 0; });
            // The distance check comes first so that the two lines after the time line are read
            // only if they exist. With no time line the iterator equals end, the distance is 0,
            // and nothing is dereferenced.
            const bool exitLine = ends.end() - time >= 3 && *(time + 1) == "X" && *(time + 2) == "X";
            // The plain text "1 time lines" is thus two checks in one: a single time line, and the
            // two "X" lines directly behind it.
            s.note(std::to_string(s.logged("ret: 0, process_time: ")) + " time lines" + (exitLine ? "" : ", no exit line"));
            // No gravity tag: the sensor line carries zeros; the AI-colour line the effect value.
            s.note(std::to_string(s.loggedLine("BokehSetGSensorInfo GsensorX:0.000000, GsensorY:0.000000, GsensorZ:0.000000")) +
                   " sensor, " + std::to_string(s.loggedLine("AIColor Success, effect = 2")) + " colour, " +
                   std::to_string(s.loggedLine("bokeh proc done, copy output frame")) + " done lines");
        };
    };
    // Only rows run with trace set produce a "sections" note. The others expect their register
    // line right after the "glue picks" line, because the notes are compared in order.
    Options traced;
    traced.trace = true;
    Options front;
    front.front = true;
    front.trace = true;
    Options retention;
    // The effect value 2 in the expected call comes from retention_enable. The support flag is
    // forced on the context after registration, so the row does not depend on what registration
    // found.
    retention.before = [](StereoCapture& c) {
        c.meta().set("retention_enable", "2");
        v1::g_pBokeh->aiColorSupported = 1;
    };
    std::vector<Row> rows = {
        {"rear, two stereo frames, state 1", v1Fixture(), rendered(traced),
         {"glue picks generation 1", "sections bokehProcessV1, bokehDoProcess", "register 0, process 0, locks 0",
          kRender, "blocks left 0",
          "subject pixels changed 0, background blurred", "1 time lines",
          "1 sensor, 0 colour, 1 done lines"}},
        {"front", v1Fixture(), rendered(front),
         {"glue picks generation 1", "sections frontBokehProcessV1, bokehDoProcess", "register 0, process 0, locks 0",
          kRender, "blocks left 0",
          "subject pixels changed 0, background blurred", "1 time lines",
          "1 sensor, 0 colour, 1 done lines"}},
        {"AI colour: the effect value before the blur", v1Fixture(), rendered(retention),
         {"glue picks generation 1", "register 0, process 0, locks 0",
          kImageInfo + kDepth +
              " | bokehSetAIColorEffect(ptr, 2) | bokehSetBackgroundSaturation(ptr, 48) | "
              "bokehdvAridoEffect(ptr, ptr, ptr, ptr, ptr)",
          "blocks left 0", "subject pixels changed 0, background blurred", "1 time lines",
          "1 sensor, 1 colour, 1 done lines"}},
        {"front with AI colour beside a rear without",
         [] {
             Fixture f = v1Fixture();
             // The rear library lacks the AI-colour entry and the front one has it, so the support
             // flag has to be kept per side: a shared one would give both sides the same answer.
             // The colour tables are added for the side that can use them.
             f.variants = {{"bokeh-v1-noaicolor", kRearFile}, {"bokeh-v1", kFrontFile}};
             for (const auto& file : bokehtest::colourTableFiles()) f.files.push_back(file);
             return f;
         }(),
         [](Session& s) {
             bokehtest::RearAndFrontCaptures c;
             // The two captures were made on the line before, so only blocks from registering and
             // processing are measured.
             const size_t before = nativeBlocks();
             doFrontBokehRegisterV1(c.front.get());
             dvAridoRegisterV1(c.rear.get());
             s.note("ai colour: front " + std::to_string(v1::g_pFrontBokeh->aiColorSupported) + ", rear " +
                    std::to_string(v1::g_pBokeh->aiColorSupported));
             // Elements of a braced list are evaluated from left to right, so the rear capture
             // surely runs before the front one. Both contexts stay registered during both
             // captures.
             const int rc[2] = {dvAridoProcessV1(c.rear.get()), doFrontBokehProcessV1(c.front.get())};
             // Calls are counted per library over the whole row, so an effect call that went to
             // the wrong side's library would show up in that side's count.
             s.note("rear " + std::to_string(rc[0]) + ", effect calls " +
                    std::to_string(s.standinCalls(kRearLib, "bokehSetAIColorEffect")) + "; front " +
                    std::to_string(rc[1]) + ", effect calls " +
                    std::to_string(s.standinCalls(kFrontLib, "bokehSetAIColorEffect")));
             doFrontBokehUnregisterV1(nullptr);
             dvAridoUnregisterV1(nullptr);
             s.note("blocks left " + std::to_string(nativeBlocks() - before));
         },
         {"ai colour: front 1, rear 0", "rear 0, effect calls 0; front 0, effect calls 1", "blocks left 0"}},
        {"library without the saturation entry", v1Fixture("bokeh-v1-nosat"), rendered({}),
         {"glue picks generation 1", "register 0, process 0, locks 0",
          kImageInfo + kDepth + " | bokehdvAridoEffect(ptr, ptr, ptr, ptr, ptr)", "blocks left 0",
          "subject pixels changed 0, background blurred", "1 time lines", "1 sensor, 0 colour, 1 done lines"}},
    };
    gluetest::runRows(rows);
}

// The lines of a rendered capture carry its values: the default rear block (rotation 0,
// portrait mode 2), the depth size 900 x 1200 before the library's 3072-byte map is read, the
// gravity tag (1.5, -2, 9.75) or its absence, and in debug mode 1 the input dump's.
TEST(BokehCaptureV1, CaptureLinesCarryItsValues) {
    // captures: run one after the other on the one registration.
    auto run = [](bool tag, int debugMode, int captures = 1) {
        return [tag, debugMode, captures](Session& s) {
            // The tag's payload is the three floats as raw memory, 12 bytes. The length is given
            // explicitly because a float such as 1.5 contains zero bytes, at which a C string
            // would end.
            const float g[3] = {1.5f, -2.0f, 9.75f};
            std::vector<bokehtest::Tag> extra;
            if (tag) extra.push_back({"com.tavro.nscdata.gravity", 0, TYPE_FLOAT, std::string(reinterpret_cast<const char*>(g), sizeof(g))});
            StereoCapture c(2, {}, extra);
            blurValue(c);
            dvAridoRegisterV1(c.get());
            // Overwrites the debug mode on the context after registration. It is set once and
            // stays for all the captures of the row.
            v1::g_pBokeh->param.debugMode = debugMode;
            int rc = 0;
            // The statuses are combined with a bitwise or, so the sum is 0 only if every capture
            // returned 0. One failure among several cannot be hidden by a later success.
            for (int i = 0; i < captures; ++i) rc |= dvAridoProcessV1(c.get());
            dvAridoUnregisterV1(nullptr);
            s.note("process " + std::to_string(rc));
            // Whole-line counts are used where the text is fixed; the handle line contains an
            // address, so it is matched by a pattern. With two captures each count must be 2,
            // since each capture logs its own set.
            s.note(std::to_string(s.loggedLine("pBokehParam->portraitMode:2, rotation:0, nreeEnable: 0")) + " mode, " +
                   std::to_string(s.loggedMatching("pAlgoHandle:0x.+, bufferLen:0")) + " handle, " +
                   std::to_string(s.loggedLine("depthmap buffer length 3072,size:900 X 1200")) + " depth lines");
            // The values are spelled with six decimals because the lines are compared as text; -2
            // has to appear as "-2.000000".
            const std::string xyz = tag ? "1.500000" : "0.000000";
            const std::string y = tag ? "-2.000000" : "0.000000";
            const std::string z = tag ? "9.750000" : "0.000000";
            s.note(std::to_string(s.loggedLine("BokehAlgoProcess get com.tavro.nscdata.gravity success X:" + xyz + ",Y:" + y +
                                               ",Z:" + z, ANDROID_LOG_DEBUG)) +
                   " read, " +
                   std::to_string(s.loggedLine("Get meta data [com.tavro.nscdata.gravity] fail", ANDROID_LOG_ERROR)) +
                   " missing, " +
                   std::to_string(s.loggedLine("BokehSetGSensorInfo GsensorX:" + xyz + ", GsensorY:" + y + ", GsensorZ:" + z)) +
                   " sensor lines");
            // The mode is part of the searched text, yet with mode 0 the row expects no such line
            // at all: "0 debug" means the line is not logged then. The dump reads the gravity tag
            // on its own, separately from the read counted above.
            s.note(std::to_string(s.loggedLine("debugMode:" + std::to_string(debugMode) + ",dump_calib_img:0")) +
                   " debug, " +
                   std::to_string(s.loggedLine("Dump  com.tavro.nscdata.gravity success X:" + xyz + ",Y:" + y + ",Z:" + z,
                                               ANDROID_LOG_DEBUG)) +
                   " dump read, " +
                   std::to_string(
                       s.loggedLine("Dump process get meta data [com.tavro.nscdata.gravity] fail", ANDROID_LOG_ERROR)) +
                   " dump missing, " + std::to_string(s.loggedLine("run to  dumpInputToFile", ANDROID_LOG_INFO)) +
                   " input dump lines");
        };
    };
    gluetest::runRows({
        {"no gravity tag", v1Fixture(), run(false, 0),
         {"process 0", "1 mode, 1 handle, 1 depth lines", "0 read, 1 missing, 1 sensor lines",
          "0 debug, 0 dump read, 0 dump missing, 0 input dump lines"}},
        {"gravity tag", v1Fixture(), run(true, 0),
         {"process 0", "1 mode, 1 handle, 1 depth lines", "1 read, 0 missing, 1 sensor lines",
          "0 debug, 0 dump read, 0 dump missing, 0 input dump lines"}},
        {"debug mode 1, gravity tag", v1Fixture(), run(true, 1),
         {"process 0", "1 mode, 1 handle, 1 depth lines", "1 read, 0 missing, 1 sensor lines",
          "1 debug, 1 dump read, 0 dump missing, 1 input dump lines"}},
        {"debug mode 1, no gravity tag", v1Fixture(), run(false, 1),
         {"process 0", "1 mode, 1 handle, 1 depth lines", "0 read, 1 missing, 1 sensor lines",
          "1 debug, 0 dump read, 1 dump missing, 1 input dump lines"}},
        // Each capture starts from an empty depth record: no length of the last one is left.
        {"two captures", v1Fixture(), run(false, 0, 2),
         {"process 0", "2 mode, 2 handle, 2 depth lines", "0 read, 2 missing, 2 sensor lines",
          "0 debug, 0 dump read, 0 dump missing, 0 input dump lines"}},
    });
}

// The depth map is the library's own size; the process time feeds the info report.
TEST(BokehCaptureV1, DepthAtTheLibrarySizeAndProcessTime) {
    // The effect call is made to sleep 300 ms, which gives the measured time a known lower limit.
    std::vector<Row> rows = {
        {"depth size and a slow effect", control(R"({"sleep_ms": {"bokehdvAridoEffect": 300}})"),
         [](Session& s) {
             StereoCapture c;
             dvAridoRegisterV1(c.get());
             dvAridoProcessV1(c.get());
             const v1::Vbokeh* ctx = v1::g_pBokeh;
             // The depth record is read before unregistration, while the context still exists. 64
             // x 48 = 3072, so the map has one byte for each point.
             s.note("depth " + std::to_string(ctx->depthMap.width) + "x" + std::to_string(ctx->depthMap.height) +
                    ", " + std::to_string(ctx->depthMap.bufferLen) + " bytes");
             const uint64_t us = v1::gProcessTimeUs;
             // The lower limit is the sleep in microseconds. The upper one, five seconds, leaves
             // room for a slow machine but still catches a value far too large for this unit.
             s.note(std::string("time ") + (us >= 300000 && us < 5000000 ? "at least the effect's" : "wrong"));
             AlgoInfoData info;
             // Asked for after the capture, because the estimate is made from the time that
             // capture stored.
             dvAridoGetInfoFuncV1(&info);
             s.note(std::string("estimate ") +
                    (info.processTimeEstimate == static_cast<int32_t>((490 + us / 1000) / 2) ? "averaged" : "wrong"));
             dvAridoUnregisterV1(nullptr);
         },
         {"depth 64x48, 3072 bytes", "time at least the effect's", "estimate averaged"}},
    };
    gluetest::runRows(rows);
}

// The main frame on input 0 is copied for the library (one 4:2:0 frame, chroma from plane 1
// for NV12) and the copy is freed after the capture; a main frame elsewhere is read directly.
// The image records the depth and effect calls receive carry the frame's width, height, row
// stride and scanline, each in its own field.
TEST(BokehCaptureV1, ImageRecordsCarryTheFrameGeometry) {
    auto run = [](bool front, StereoScene scene) {
        return [front, scene](Session& s) {
            LogMasksOn masks;
            StereoCapture c(2, scene, {}, front ? DIZ_CAPMODE_FRONT_BOKEH : DIZ_CAPMODE_REAR_BOKEH);
            // The scene and the capture mode are set at construction, but the camera id has to be
            // set separately for a front capture.
            if (front) c.get()->cameraId = 1;
            front ? doFrontBokehRegisterV1(c.get()) : dvAridoRegisterV1(c.get());
            const int rc = front ? doFrontBokehProcessV1(c.get()) : dvAridoProcessV1(c.get());
            front ? doFrontBokehUnregisterV1(nullptr) : dvAridoUnregisterV1(nullptr);
            // The expected geometry is computed from the same scene that built the frames, so a
            // change to the scene's padding changes both sides together.
            const standintest::FrameGeometry frame{scene.width, scene.height, scene.stride(), scene.scanline()};
            const char* lib = front ? kFrontLib : kRearLib;
            s.note("process " + std::to_string(rc));
            // The journal is read after unregistration, so these checks rely on the recorded calls
            // outliving the context.
            s.note("depth: " + standintest::imageRecordCheck(lib, frame, "bokehCalcDepthMap"));
            s.note("effect: " + standintest::imageRecordCheck(lib, frame, "bokehdvAridoEffect"));
            // The main and auxiliary image records, logged at debug level before the depth.
            s.note(bokehtest::imageLogNote(s, scene));
            // One line per input frame before the capture.
            s.note(bokehtest::inputLinesNote(s, scene, front));
        };
    };
    // Recording of image contents has to be switched on for each library. control() covers the
    // rear one, and the next line adds the front one for the front rows.
    Fixture images = control(R"({"journal_images": 1})");
    images.controls.push_back({kFrontLib, R"({"journal_images": 1})"});
    // Width 200, height 150, rows of 200 + 56 = 256 bytes and 150 + 10 = 160 lines are four
    // different numbers, so a field filled from the wrong value cannot pass by coincidence. The
    // subject is moved to fit the larger picture.
    StereoScene wide;
    wide.width = 200;
    wide.height = 150;
    wide.rowPad = 56;
    wide.linePad = 10;
    wide.subject[0] = 90;
    wide.subject[1] = 60;
    const std::vector<std::string> asTheFrame = {"process 0", "depth: 2 records as the frame",
                                                 "effect: 2 records as the frame", "logged: 2 sizes, 2 pitches",
                                                 "input lines 2"};
    gluetest::runRows({
        {"rear, 128 x 96 in rows of 144 over 104 lines", images, run(false, {}), asTheFrame},
        {"rear, 200 x 150 in rows of 256 over 160 lines", images, run(false, wide), asTheFrame},
        {"front", images, run(true, {}), asTheFrame},
        {"front, 200 x 150 in rows of 256 over 160 lines", images, run(true, wide), asTheFrame},
    });
}

// Runs the capture's inner steps by hand, because a whole capture has freed the copy by the time
// it returns and its size and contents could no longer be looked at. One whole capture then
// follows on the same context to show that it does free its copy.
TEST(BokehCaptureV1, EffectInputCopy) {
    auto run = [](int frames, StereoScene scene) {
        // The flow's steps up to the effect, then its end (the copy freed).
        return [frames, scene](Session& s) {
            StereoCapture c(frames, scene);
            // Taken after the capture object was built and before registration, so the final count
            // covers the context, the hand-run steps and the whole capture together.
            const size_t before = nativeBlocks();
            dvAridoRegisterV1(c.get());
            v1::Vbokeh* ctx = v1::g_pBokeh;
            {
                auto meta = std::make_unique<BokehMetaData>();
                // The steps depend on each other in this order: metadata first, then the
                // parameters from it, then the image records from the locked frames, and only then
                // the algorithm, which works on what the context holds.
                bokehInitMetaDataV1(c.get(), meta.get());
                v1::bokehSetupParametersV1(ctx, c.get(), meta.get());
                // The frames stay locked to the end of this block, since the image records and the
                // comparison below use their plane data. The block ends before the whole capture,
                // which takes its own locks.
                BokehLockedFrames locked(c.get());
                locked.lock();
                const int info = v1::fillBokehImageInfoV1(ctx, c.get(), meta.get(), locked.frames);
                const int rc = v1::bokehAlgoProcessV1(ctx, c.get());
                const v1::image_data_t& copy = ctx->inputCopy;
                s.note("image info " + std::to_string(info) + ", process " + std::to_string(rc) + ", frame select " +
                       std::to_string(ctx->param.frameSelect));
                // A null luma pointer is how the context says that no copy was made. In the
                // low-light row the ten frames give frame select 2, so the main frame is not input
                // 0.
                if (copy.Y == nullptr) {
                    s.note("no copy");
                } else {
                    // Chroma must start right behind the luma, at 4112 * 3080 = 12664960 bytes,
                    // and half as much again gives the 18997440 expected. The comparison covers
                    // 4096 bytes, the visible width of the first row in the large scene; the
                    // smaller scene makes no copy and never gets here.
                    s.note("copy " + std::to_string(DIZMemTrace::allocationSize(copy.Y)) + " bytes, chroma " +
                           (copy.U == copy.Y + static_cast<size_t>(copy.stride) * copy.scanline ? "after luma" : "elsewhere") +
                           ", luma equal " +
                           std::to_string(std::memcmp(copy.Y, locked.frames[0].planes[0].data, 4096) == 0));
                }
                // What the whole capture would do at its end has to be done by hand: finish the
                // engines while the frames are still locked, then free the copy. Without the
                // second call the copy would be left over for the next capture and the block
                // count.
                v1::bokehFinishEnginesV1(ctx);
                bokehFreeMainCopy(ctx->inputCopy);
            }
            // A whole capture frees its copy.
            dvAridoProcessV1(c.get());
            // A null pointer here shows that the context no longer refers to the freed block, not
            // merely that the block is gone.
            s.note("copy after the capture: " + std::string(ctx->inputCopy.Y == nullptr ? "freed" : "kept"));
            dvAridoUnregisterV1(nullptr);
            s.note("blocks left " + std::to_string(nativeBlocks() - before));
        };
    };
    // Rows of 4112 bytes over 3080 lines: the copy is 4112 x 3080 x 3 / 2 bytes.
    StereoScene large;
    // Only the picture size and format change; the default padding of 16 bytes and 8 lines, seen
    // in 128 to 144 and 96 to 104, gives the row and line counts above.
    large.width = 4096;
    large.height = 3072;
    large.format = 35;
    Fixture flat = control(R"({"depth_fill": 128})");
    std::vector<Row> rows = {
        {"NV12 4096 x 3072 on input 0", flat, run(2, large),
         {"image info 0, process 0, frame select 0", "copy 18997440 bytes, chroma after luma, luma equal 1",
          "copy after the capture: freed", "blocks left 0"}},
        {"low-light: frame select 2", flat, run(10, {}),
         {"image info 0, process 0, frame select 2", "no copy", "copy after the capture: freed", "blocks left 0"}},
    };
    gluetest::runRows(rows);
}

// Nothing registered: the algorithm step refuses before its "E" line, the entries after theirs.
TEST(BokehCaptureV1, StepsWithoutAContext) {
    auto entry = [](bool front) {
        return [front](Session& s) {
            StereoCapture c(2);
            const int rc = front ? doFrontBokehProcessV1(c.get()) : dvAridoProcessV1(c.get());
            s.note("process " + std::to_string(rc) + ", lines " +
                   std::to_string(s.loggedLine(front ? "front bokeh library is not loaded, exit"
                                                     : "bokeh library is not loaded, exit",
                                               ANDROID_LOG_ERROR)) +
                   std::to_string(s.loggedLine("E", ANDROID_LOG_INFO)));
        };
    };
    gluetest::runRows({
        {"algorithm step", v1Fixture(),
         [](Session& s) {
             StereoCapture c(2);
             // The null context is passed straight to the step, with nothing registered in this
             // row.
             const int rc = v1::bokehAlgoProcessV1(nullptr, c.get());
             s.note("process " + std::to_string(rc) + ", lines " +
                    std::to_string(s.loggedLine("input param is NULL", ANDROID_LOG_ERROR)) +
                    std::to_string(s.loggedLine("E", ANDROID_LOG_INFO)));
         },
         {"process -1, lines 10"}},
        {"rear entry", v1Fixture(), entry(false), {"process -2, lines 11"}},
        {"front entry", v1Fixture(), entry(true), {"process -2, lines 11"}},
    });
}

// A capture that renders nothing returns 0 and leaves frame 0 as it was.
TEST(BokehCaptureV1, BypassesLeaveTheMasterFrame) {
    // line: the bypass line with the debug mode, calibration state and not-needed flag.
    auto bypassed = [](std::function<void(StereoCapture&)> setup, std::string line) {
        return [setup, line](Session& s) {
            StereoCapture c;
            const std::string original = c.frameBytes();
            Options run;
            // The change is made after registration because one row writes to the context and the
            // others to the request; both are read only when the capture runs.
            run.before = setup;
            capture(s, c, run);
            // The comparison covers the whole frame, not just the subject, as a bypass must not
            // touch a single byte. The searched line is the row's values plus the fixed ending,
            // matched as a whole line.
            s.note(std::string("frame 0 ") + (c.frameBytes() == original ? "unchanged" : "changed") + ", " +
                   std::to_string(s.loggedLine(line + ", calibdata or rtb is invalid", ANDROID_LOG_INFO)) +
                   " bypass lines");
        };
    };
    // All four rows share these notes. "none" means that the capture made no library call,
    // although registration succeeded and the status is 0.
    const std::vector<std::string> expected = {"register 0, process 0, locks 0", "none", "blocks left 0",
                                               "frame 0 unchanged, 1 bypass lines"};
    // The line names the cause in three rows: debug mode 5, calibration 0, or the not-needed flag
    // 1. The row with state -1 shows the ordinary values 0, 2 and 0, because the line does not
    // print the state that caused the bypass.
    std::vector<Row> rows = {
        {"debug mode 5", v1Fixture(),
         bypassed([](StereoCapture&) { v1::g_pBokeh->param.debugMode = 5; },
                  "debug.mode: 5, calibdata: 2, bokeh needless:0"),
         expected},
        {"no calibration", v1Fixture("bokeh-v1", false),
         bypassed([](StereoCapture&) {}, "debug.mode: 0, calibdata: 0, bokeh needless:0"), expected},
        {"state -1 and no state tag", v1Fixture(),
         bypassed([](StereoCapture& c) { c.get()->processDataResult.previewResult.result = -1; },
                  "debug.mode: 0, calibdata: 2, bokeh needless:0"),
         expected},
        {"filter p4_3", v1Fixture(),
         bypassed([](StereoCapture& c) { c.meta().set("filter_type", "p4_3.cube.rgb.bin"); },
                  "debug.mode: 0, calibdata: 2, bokeh needless:1"),
         expected},
    };
    gluetest::runRows(rows);
}

// A lock failing midway unlocks what was locked once: the end of the capture unlocks nothing more.
TEST(BokehCaptureV1, FailedLockUnlocksOnce) {
    StereoCapture c(3);
    void* first = c.get()->dizInputBuff[0].imageBuffer;
    DizHostBuffers::resetErrorCount();
    // The second lock fails, so input 0 is already locked when the failure comes and has to be
    // released again.
    DizHostBuffers::failNthLock(2);
    {
        BokehLockedFrames frames(c.get());
        EXPECT_FALSE(frames.lock());
        EXPECT_TRUE(frames.frames.empty());
        // Checked inside the scope, so the unlock must have come from the failing lock() itself
        // and not from the destructor.
        EXPECT_EQ(DizHostBuffers::lockCount(first), 0);
    }
    DizHostBuffers::clearLockFaults();
    // Checked after the destructor has run. A second unlock of the same buffer would leave the
    // lock count looking right but make this total 2, which is why the total is checked as well.
    EXPECT_EQ(DizHostBuffers::totalUnlocks(first), 1);
    EXPECT_EQ(DizHostBuffers::errorCount(), 0u);
}

// The process step refuses a capture of one frame or none, or without a context or a request,
// before it looks at anything else.
TEST(BokehCaptureV1, ProcessStepNeedsTwoFrames) {
    LogMasksOn masks;
    // A context that was never registered is enough here: the frame count is refused before
    // anything in it is needed.
    auto ctx = std::make_unique<bokehv1::Vbokeh>();
    for (int frames : {0, 1}) {
        SCOPED_TRACE(frames);
        AlgoProcessData request;
        request.frameNum = frames;
        // A fresh log for each frame count, so each pass must produce exactly one error line of
        // its own.
        LogCapture log;
        EXPECT_EQ(bokehv1::bokehDoProcessV1(ctx.get(), &request), -1);
        EXPECT_EQ(bodiesAt(log.take(), "ERROR"), std::vector<std::string>{"input is not enough"});
    }
    // Without a context or a request there is nothing to process.
    AlgoProcessData two;
    // The frame count is valid here, so the -1 can only come from the missing context, and the
    // same value beside a null request keeps the two cases alike.
    two.frameNum = 2;
    EXPECT_EQ(bokehv1::bokehDoProcessV1(nullptr, &two), -1);
    EXPECT_EQ(bokehv1::bokehDoProcessV1(ctx.get(), nullptr), -1);
}

TEST(BokehCaptureV1, FailuresGiveTheirStatusAndLine) {
    // line: a piece of one log line, or with whole set whole lines separated by '\n' (their
    // counts joined by '+').
    auto failing = [](const char* line, std::function<void(StereoCapture&)> setup = nullptr, int frames = 2,
                      bool whole = false) {
        return [line, setup, frames, whole](Session& s) {
            // The error codes are kept in a journal of their own; it is cleared first so that only
            // codes set by this row are reported.
            DIZErrorCode::clearJournal();
            StereoCapture c(frames);
            blurValue(c);
            const std::string original = c.frameBytes();
            Options run;
            run.before = setup;
            // capture() adds its three notes before this body adds the fourth, which is the order
            // the rows list them in.
            const int rc = capture(s, c, run);
            std::string codes;
            // A space follows each code, which is why the expected text ends in a space when a
            // code was set and has none after "none".
            for (const std::string& e : DIZErrorCode::journal()) codes += e + " ";
            std::string lines;
            // Splits the text at line breaks. For "a\nb" the first pass takes 0 to 1, the second 2
            // to 3, and the next start, 4, lies past the length 3, so the loop ends. A text
            // without a break takes one pass.
            for (size_t at = 0, end = 0; at <= std::strlen(line); at = end + 1) {
                end = std::string(line).find('\n', at);
                if (end == std::string::npos) end = std::strlen(line);
                const std::string one(line, at, end - at);
                // With whole set, a line must match completely; otherwise any line containing the
                // piece counts. Whole lines keep short texts from also matching longer lines that
                // merely contain them.
                lines += (lines.empty() ? "" : "+") + std::to_string(whole ? s.loggedLine(one) : s.logged(one));
            }
            s.note(std::to_string(rc) + ": " + lines + " lines, frame 0 " +
                   (c.frameBytes() == original ? "unchanged" : "changed") + ", codes " + (codes.empty() ? "none" : codes));
        };
    };
    // The rows show which failures end the capture. A failed depth calculation or saturation call
    // is logged and rendering goes on with status 0, while a refused depth length, depth data, AI
    // colour or effect ends it with the library's own status. The journal text stops at the last
    // call reached, and a capture that ends early must leave frame 0 untouched.
    std::vector<Row> rows = {
        {"depth failure still renders", control(R"({"depth_status": -1})"), failing("failed to calc depthmap, rc=-1"),
         {"register 0, process 0, locks 0", kRender, "blocks left 0",
          "0: 1 lines, frame 0 changed, codes setErrorCode(0, 2, 304, 1) "}},
        {"effect failure", control(R"({"status": {"bokehdvAridoEffect": 65543}})"),
         failing("failed to do bokeh effect"),
         {"register 0, process 65543, locks 0", kRender, "blocks left 0", "65543: 1 lines, frame 0 unchanged, codes none"}},
        {"camera image info refused", control(R"({"status": {"bokehSetCameraImageInfo": -2}})"),
         // Refused at register (the init fails there, the context is kept) and again by the capture.
         failing("failed to set camera image info, rc:-2\nbokehInit fail, rc=-2\nprocess_fail, rc:-2", nullptr, 2, true),
         {"register 0, process -2, locks 0", kImageInfo, "blocks left 0",
          "-2: 2+1+1 lines, frame 0 unchanged, codes none"}},
        {"AI colour refused: no effect", control(R"({"status": {"bokehSetAIColorEffect": 7}})"),
         failing("failed to do AIColor effect",
                 [](StereoCapture& c) {
                     // Both settings are needed to reach the AI-colour call: the effect value on
                     // the request and the support flag on the context. The refusal then stops the
                     // capture before the saturation and effect calls.
                     c.meta().set("retention_enable", "2");
                     v1::g_pBokeh->aiColorSupported = 1;
                 },
                 2, true),
         {"register 0, process 7, locks 0", kImageInfo + kDepth + " | bokehSetAIColorEffect(ptr, 2)", "blocks left 0",
          "7: 1 lines, frame 0 unchanged, codes none"}},
        // The depth buffer is the capture's first tracked allocation, the effect input copy its second.
        {"no memory for the effect input copy", v1Fixture(),
         failing("pY is NULL !\nprocess_fail, rc:-1",
                 [](StereoCapture&) { DIZMemTrace::failNthAllocation(2, DIZMemTrace::Kind::Native); }, 2, true),
         {"register 0, process -1, locks 0", kRender.substr(0, kRender.find(" | bokehSetBackgroundSaturation")),
          "blocks left 0", "-1: 1+1 lines, frame 0 unchanged, codes none"}},
        {"background saturation refused: the effect still runs",
         control(R"({"status": {"bokehSetBackgroundSaturation": 5}})"), failing("failed to backgroundsaturation effect", nullptr, 2, true),
         {"register 0, process 0, locks 0", kRender, "blocks left 0", "0: 1 lines, frame 0 changed, codes none"}},
        {"depth length refused", control(R"({"status": {"bokehGetDepthMapBufLen": -3}})"),
         failing("failed to get depthmap buf len, rc=-3"),
         {"register 0, process -3, locks 0", kImageInfo + " | bokehCalcDepthMap(ptr, ptr, ptr, ptr) | "
                                                            "bokehGetDepthMapBufLen(ptr, ptr)",
          "blocks left 0", "-3: 1 lines, frame 0 unchanged, codes none"}},
        {"depth data refused", control(R"({"status": {"bokehGetDepthData": -4}})"),
         failing("failed to get depthmap data"),
         {"register 0, process -4, locks 0", kImageInfo + kDepth, "blocks left 0",
          "-4: 1 lines, frame 0 unchanged, codes none"}},
        {"depth map larger than its buffer", control(R"({"depth_buffer_len": 100})"),
         failing("larger than its 100 bytes"),
         {"register 0, process -1, locks 0", kImageInfo + kDepth, "blocks left 0",
          "-1: 1 lines, frame 0 unchanged, codes none"}},
        // No depth buffer ends the capture with status 0 and frame 0 as it was.
        {"no depth buffer", control(R"({"depth_buffer_len": 0})"), failing("failed to get depthmap data buffer"),
         {"register 0, process 0, locks 0",
          kImageInfo + " | bokehCalcDepthMap(ptr, ptr, ptr, ptr) | bokehGetDepthMapBufLen(ptr, ptr)", "blocks left 0",
          "0: 1 lines, frame 0 unchanged, codes none"}},
        {"library without its depth data entry", v1Fixture("bokeh-v1-nodepthdata"),
         failing("bokeh library is not loaded, exit"),
         {"register 0, process -2, locks 0", "none", "blocks left 0", "-2: 1 lines, frame 0 unchanged, codes none"}},
        {"one frame", v1Fixture(), failing("input is not enough", nullptr, 1),
         {"register 0, process -1, locks 0", "none", "blocks left 0", "-1: 1 lines, frame 0 unchanged, codes none"}},
        {"25 frames", v1Fixture(), failing("input is not enough", nullptr, 25),
         {"register 0, process -1, locks 0", "none", "blocks left 0", "-1: 1 lines, frame 0 unchanged, codes none"}},
        {"a lock fails", v1Fixture(),
         failing("lock of input 1 failed", [](StereoCapture&) { DizHostBuffers::failNthLock(2); }),
         {"register 0, process -1, locks 0", "none", "blocks left 0", "-1: 1 lines, frame 0 unchanged, codes none"}},
        {"no input metadata", v1Fixture(),
         failing("bokehInitMetaData fail, exit", [](StereoCapture& c) { c.dropMetadata(); }, 2, true),
         {"register 0, process -2, locks 0", "none", "blocks left 0", "-2: 1 lines, frame 0 unchanged, codes none"}},
        {"slave frame past the frames (debug mode 6)", v1Fixture(),
         failing("frame select 0 + slave offset 4 outside the 2 frames",
                 [](StereoCapture&) { v1::g_pBokeh->param.debugMode = 6; }),
         {"register 0, process -1, locks 0", "none", "blocks left 0", "-1: 1 lines, frame 0 unchanged, codes none"}},
        {"ref_frame_index past the eight frames: the denoise is not set up", v1Fixture(),
         [](Session& s) {
             // Eight frames select the denoise path, whose valid reference indexes are 0 to 7, so
             // 8 is the first one outside. The row has its own body because it also counts denoise
             // set-up lines, which must be 0: the index is checked before the engine gets
             // anything.
             StereoCapture c(8);
             c.meta().set("ref_frame_index", "8");
             const std::string original = c.frameBytes();
             const int rc = capture(s, c);
             s.note(std::to_string(rc) + ": " + std::to_string(s.logged("ref_frame_index 8 outside the 8 frames")) +
                    " lines, denoise set-ups " + std::to_string(s.logged("VD denoise frame_count:")) + ", frame 0 " +
                    (c.frameBytes() == original ? "unchanged" : "changed"));
         },
         {"register 0, process -1, locks 0", "none", "blocks left 0",
          "-1: 1 lines, denoise set-ups 0, frame 0 unchanged"}},
        {"not registered", v1Fixture(),
         failing("bokeh library is not loaded, exit", [](StereoCapture&) { dvAridoUnregisterV1(nullptr); }),
         {"register 0, process -2, locks 0", "none", "blocks left 0", "-2: 1 lines, frame 0 unchanged, codes none"}},
    };
    gluetest::runRows(rows);
}

// Every exit waits for and destroys the engine the capture started before the frames are
// unlocked (also run under ThreadSanitizer).
TEST(BokehCaptureV1, EnginesFinishedOnEveryExit) {
    // failAllocation: the n-th tracked allocation of the capture fails (0: none).
    auto engine = [](int frames, const char* line, int failAllocation = 0) {
        // Registers and unregisters by itself instead of using capture(), which unregisters before
        // returning; the engine states have to be read from the context between the two.
        return [frames, line, failAllocation](Session& s) {
            StereoCapture c(frames);
            blurValue(c);
            // A brighter second frame: the merge differs from frame 0.
            for (int y = 0; y < c.scene().height; ++y) {
                // Filled row by row because a row in the buffer is longer than the picture is
                // wide; one fill over width times height would land in the padding and miss the
                // last rows.
                std::memset(DizHostBuffers::planeRow(c.get()->dizInputBuff[1].imageBuffer, 0, static_cast<uint32_t>(y)),
                            200, static_cast<size_t>(c.scene().width));
            }
            const std::string original = c.frameBytes();
            Options run;
            run.before = [&s, failAllocation](StereoCapture&) {
                s.note(std::string("hdr engine ") +
                       (v1::g_pBokeh->hdrEngine.libHandle != nullptr ? "loaded" : "not loaded"));
                // Armed after registration, so counting starts with the capture's own allocations
                // and number 1 is the first of them.
                DIZMemTrace::failNthAllocation(failAllocation, DIZMemTrace::Kind::Native);
            };
            const size_t before = nativeBlocks();
            const int reg = dvAridoRegisterV1(c.get());
            run.before(c);
            const int rc = dvAridoProcessV1(c.get());
            // Cleared at once, so that a fault that was not used up cannot hit an allocation made
            // by the notes or by unregistration.
            DIZMemTrace::clearFaults();
            const v1::Vbokeh* ctx = v1::g_pBokeh;
            // The started flags of the three engines are added up, and the sum has to be 0 except
            // after a denoise, whose flag stays set. The locks are read while the context is still
            // registered.
            s.note("register " + std::to_string(reg) + ", process " + std::to_string(rc) + ", locks " +
                   std::to_string(c.locks()) + ", workers " +
                   std::to_string(ctx->hdrEngine.sync.started + ctx->llhdrEngine.sync.started +
                                  ctx->mdEngine.sync.started) +
                   ", frame 0 " + (c.frameBytes() == original ? "unchanged" : "changed"));
            // The crop setting is read back from the request's parameters after the capture; no
            // row expects a value to be left there.
            s.note(std::to_string(s.loggedLine(line)) + " lines, crop " +
                   (c.get()->pParamsHolder->getValue("chdr_crop_enable").empty() ? "none" : "set"));
            // The enables follow the frame count (denoise 8 or 9, HDR 4 or 5, low-light 10 or 11).
            const auto in = [frames](int a, int b) { return std::to_string(frames == a || frames == b ? 1 : 0); };
            s.note("enable lines " + std::to_string(s.loggedMatching("mdEnable:" + in(8, 9) + ", hdrEnable:" + in(4, 5) +
                                                                     ", llhdrEnable:" + in(10, 11) + ", 0x[0-9a-f]+")));
            // Comes after the last use of ctx, which points to the context being released here.
            dvAridoUnregisterV1(nullptr);
            s.note("blocks left " + std::to_string(nativeBlocks() - before));
        };
    };
    // The length request comes after the engines have been started, so this refusal gives an exit
    // in the middle of the capture with an engine still to be finished.
    Fixture lengthFails = control(R"({"status": {"bokehGetDepthMapBufLen": -3}})");
    Fixture slowHdr = v1Fixture();
    // The HDR call sleeps 4500 ms, longer than the capture waits for it. The wait then gives up
    // while the call is still running, and the engine has to be finished all the same.
    slowHdr.controls.push_back({kHdrLib, R"({"sleep_ms": {"hdrApiProcess": 4500}})"});
    // Frame 0 tells which stage wrote it. With a bypass it changes only through the HDR merge, so
    // without the output block it stays as it was; without a bypass the blur still changes it even
    // when the merge is lost. A refused depth length leaves it unchanged although the HDR had been
    // started.
    std::vector<Row> rows = {
        // The denoise parameters are freed once the engine has them; the denoise engine's started
        // flag outlives its destroy.
        {"denoise rendered", v1Fixture(), engine(8, "multiframe  proc done, copy output frame"),
         {"hdr engine loaded", "register 0, process 0, locks 0, workers 1, frame 0 changed", "1 lines, crop none",
          "enable lines 1", "blocks left 0"}},
        {"two-frame HDR rendered", v1Fixture(), engine(4, "hdr proc done, copy output frame"),
         {"hdr engine loaded", "register 0, process 0, locks 0, workers 0, frame 0 changed", "1 lines, crop none",
          "enable lines 1", "blocks left 0"}},
        {"two-frame HDR, depth length refused", lengthFails, engine(4, "call bokeh_hdr_destory_engine"),
         {"hdr engine loaded", "register 0, process -3, locks 0, workers 0, frame 0 unchanged", "1 lines, crop none",
          "enable lines 1", "blocks left 0"}},
        {"two-frame HDR bypassed", v1Fixture("bokeh-v1", false), engine(4, "hdr proc done, copy output frame"),
         {"hdr engine loaded", "register 0, process 0, locks 0, workers 0, frame 0 changed", "1 lines, crop none",
          "enable lines 1", "blocks left 0"}},
        {"two-frame HDR whose wait timed out", slowHdr, engine(4, "hdr timeout or not started"),
         {"hdr engine loaded", "register 0, process 0, locks 0, workers 0, frame 0 changed", "1 lines, crop none",
          "enable lines 1", "blocks left 0"}},
        // The capture's first tracked allocation is the HDR's output block.
        {"two-frame HDR without its output block", v1Fixture(), engine(4, "hdr timeout or not started", 1),
         {"hdr engine loaded", "register 0, process 0, locks 0, workers 0, frame 0 changed", "1 lines, crop none",
          "enable lines 1", "blocks left 0"}},
        {"two-frame HDR bypassed without its output block", v1Fixture("bokeh-v1", false),
         engine(4, "hdr timeout or not started hdr_done:0", 1),
         {"hdr engine loaded", "register 0, process 0, locks 0, workers 0, frame 0 unchanged", "1 lines, crop none",
          "enable lines 1", "blocks left 0"}},
        {"low-light, depth length refused", lengthFails, engine(10, "process_fail, rc:-3"),
         {"hdr engine loaded", "register 0, process -3, locks 0, workers 0, frame 0 unchanged", "1 lines, crop none",
          "enable lines 1", "blocks left 0"}},
    };
    gluetest::runRows(rows);
}

}  // namespace
