// The depth segmentation engine on the stand-in segmentation SDK: model choice, the records the
// SDK receives, the mask record, the SDK's failures, and what the memory trace holds afterwards.
// Each row runs in a child process of its own on a private device root.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DIZMemTrace.h"
#include "DIZInterfaceLog.h"
#include "TraceCounters.h"
#include "BokehCaptureFixture.h"
#include "BokehFixtures.h"
#include "GlueScenario.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "StandinJournal.h"
#include "bokeh/diz5/bokeh/VimvAridoParal.h"
#include "bokeh/v0/bokeh/VimvArido.h"
#include "bokeh/v0/bokeh/VimvAridoProcess.h"
#include "bokeh/v0/bokeh/VimvAridoEngines.h"
#include "bokeh/v0/bokeh/VimvAridoRecords.h"
#include "standin_rt.h"

using gluetest::Fixture;
using gluetest::Row;
using gluetest::Session;

namespace {

using namespace android;

// Base name without a suffix: the journal, the controls and the handle count are looked up by it,
// while fixtures that name the library file need ".so" added to it.
constexpr const char* kSdk = "libIxoSegMultiSdk";
constexpr const char* kModel2 = "/odm/etc/camera/ixosegbase/ixosegmulti_2_model.data";
constexpr const char* kModel5 = "/odm/etc/camera/ixosegbase/ixosegmulti_5_model.data";

using bokehtest::nativeBlocks;

// Keeps just the lines that start with config, input, output or mask and joins them with " | " in
// journal order, so one expected string checks both the records and their sequence. Calls such as
// dlopen or the log level are left out and are read through journalLine. An engine that reached
// none of these steps gives "none".
std::string journal() {
    std::string out;
    char buf[512];
    // A negative answer marks the end of the journal, so the loop needs no count up front; a line
    // of length 0 would not stop it.
    for (size_t i = 0; standin_journal_line(kSdk, i, buf, sizeof(buf)) >= 0; ++i) {
        const std::string line(buf);
        // rfind with position 0 can match at the very start only, which makes it a starts-with
        // test that does not scan the rest of the line.
        if (line.rfind("config", 0) == 0 || line.rfind("input", 0) == 0 || line.rfind("output", 0) == 0 ||
            line.rfind("mask", 0) == 0) {
            out += (out.empty() ? "" : " | ") + line;
        }
    }
    return out.empty() ? "none" : out;
}

// The SDK's journal line that starts with `prefix`, or "no <prefix>".
std::string journalLine(const std::string& prefix) {
    // Returns the first match, so after two runs without a clear in between it would still show
    // the first run's line.
    char buf[512];
    for (size_t i = 0; standin_journal_line(kSdk, i, buf, sizeof(buf)) >= 0; ++i) {
        const std::string line(buf);
        if (line.rfind(prefix, 0) == 0) return line;
    }
    return "no " + prefix;
}

// Counts the dlclose entries of the SDK's journal. It is noted after the unload, or after a
// refused load, and "closes 1" then shows that the library was closed exactly once.
std::string closes() { return "closes " + std::to_string(standintest::journalCount(kSdk, "dlclose")); }

// Adds both model files to a fixture and returns it. Their lengths differ on purpose: the SDK's
// config line reports the byte count, so 20 bytes means the two-class file was read and 50 bytes
// the five-class one.
Fixture models(Fixture f = {}) {
    f.files.push_back({kModel2, std::string(20, 'b')});
    f.files.push_back({kModel5, std::string(50, 'm')});
    return f;
}

// A 64 x 48 luma frame (stride 80, scanline 50): the left half bright, the right half dark.
struct Frame {
    // 80 * 50 = 4000 luma bytes plus half as many again for chroma gives 6000, the size the first
    // generation reports for its input record. Everything starts at the dark value 20.
    std::vector<uint8_t> bytes = std::vector<uint8_t>(80 * 50 * 3 / 2, 20);
    image_data_t image{};
    Frame() {
        // Rows are stepped by the stride of 80, not the width of 64, so the 16 padding bytes of
        // each row stay dark. Columns 0 to 31 become 200, which is the half the mask must mark as
        // subject.
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 32; ++x) bytes[y * 80 + x] = 200;
        image.width = 64;
        image.height = 48;
        image.stride = 80;
        image.scanline = 50;
        // Y points into this object's own vector. A copied Frame would still point at the pixels
        // of the first one, so frames are built in place and passed by address.
        image.Y = bytes.data();
    }
};

// Loads, segments the frame at the orientation, unloads; notes each step.
void run(Session& s, int orientation = 0) {
    // Taken before the load, so that the difference noted after the unload covers the model data,
    // the mask and anything else the engine allocated.
    const size_t before = nativeBlocks();
    depth_ixo_seg_engine e{};
    const int load = bokehDepthIxoSegLoadLibraryAndInit(&e);
    // The return code and the library handle are noted separately because they can disagree: with
    // no model file the load answers 0 and yet leaves the SDK closed.
    s.note("load " + std::to_string(load) + ", sdk " + (e.libHandle != nullptr ? "open" : "closed"));
    if (e.libHandle != nullptr) {
        Frame frame;
        e.input = &frame.image;
        e.orientation = orientation;
        const int rc = bokehDepthIxoSegProcess(&e);
        std::string line = "segment " + std::to_string(rc);
        // The mask is read on success only. After a failure nothing is freed here, so "blocks left
        // 0" in the failing row also shows that the engine kept no mask pixels of its own.
        if (rc == 0) {
            const image_data_t& m = *e.mask;
            // The corners are the first and last pixel of the top row (0 and 639) and of the
            // bottom row (306560 and 307199), printed without separators. A bright left half and a
            // dark right half therefore read "1010"; a mask flipped left to right would read
            // "0101".
            line += ", mask format " + std::to_string(m.imageFormat) + " " + std::to_string(m.width) + "x" +
                    std::to_string(m.height) + " stride " + std::to_string(m.stride) + " scanline " +
                    std::to_string(m.scanline) + ", corners " + std::to_string(m.Y[0]) +
                    std::to_string(m.Y[639]) + std::to_string(m.Y[479 * 640]) + std::to_string(m.Y[479 * 640 + 639]);
            // The mask pixels belong to the caller after a successful segment. They have to be
            // freed before the blocks are counted, or the unload note would report one left over.
            DIZMemTrace::Native::free(m.Y, "test", __LINE__);
        }
        s.note(line);
    }
    // The unload answers 0 for any engine, whatever its release said.
    const int unload = bokehDepthIxoSegUnloadLibraryAndUninit(&e);
    // Both counts are unsigned, so freeing more than was allocated would wrap to a huge number and
    // fail the row rather than pass unseen.
    s.note("unload " + std::to_string(unload) + ", blocks left " + std::to_string(nativeBlocks() - before) + ", handles " +
           std::to_string(standin_handle_count(kSdk)));
    // Read last, after the SDK has been unloaded; the journal outlives the library's closing.
    s.note(journal());
}

TEST(BokehSegmentation, ModelsRecordsAndFailures) {
    // The numbers follow from the frame: 80 * 50 * 3 / 2 = 6000 bytes in, 640 * 480 = 307200 bytes
    // out, and a subject of 320 * 480 = 153600 pixels because exactly the left half is bright.
    const std::string descriptors =
        "input 64 x 48, scanline 50, stride 80, type 0, orientation 0, size 6000 | "
        "output 640 x 480, scanline 480, stride 640, type 13, orientation 0, size 307200 | mask subject 153600";
    const std::string done = "segment 0, mask format 3 640x480 stride 640 scanline 480, corners 1010";
    // The same descriptors with another rotation. The value appears in the input and the output
    // record alike, since the engine gives both the same orientation; the argument is the angle
    // after conversion, not the one set on the engine.
    auto turned = [](int rotation) {
        const std::string r = std::to_string(rotation);
        return "input 64 x 48, scanline 50, stride 80, type 0, orientation " + r + ", size 6000 | "
               "output 640 x 480, scanline 480, stride 640, type 13, orientation " + r + ", size 307200 | mask subject 153600";
    };
    // The SDK answering the status of the control: the load fails and closes the SDK.
    auto refusedLoad = [](const char* name, const char* control, const char* line) {
        // Both models are present, so the load gets as far as the SDK and the refusal can come
        // from the controlled status alone.
        Fixture f = models();
        f.controls = {{kSdk, control}};
        return Row{name, f,
                   [line](Session& s) {
                       // With the load refused, run skips the segmentation, which is why the
                       // expected notes go straight from the load to the unload and the journal is
                       // "none".
                       run(s);
                       s.note("line " + std::to_string(s.logged(line)));
                       s.note(closes());
                   },
                   {"load -1, sdk closed", "unload 0, blocks left 0, handles 0", "none", "line 1", "closes 1"}};
    };
    // A row is a name, the fixture for its device root, the body to run and the notes the body
    // must leave, in that order. Adding or moving a note in run changes the expected list of
    // nearly every row.
    std::vector<Row> rows = {
        {"five classes by default, the property ignored while properties are off",
         [] {
             Fixture f = models();
             // The properties are set but propEnable is left alone, so neither takes effect: the
             // five-class model is loaded and the log level passed to the SDK is 0, not 3.
             f.properties = {{"persist.camera.bokeh.seg.model", "1"}, {"vendor.camera.ixvaridoseg.loglevel", "3"}};
             return f;
         }(),
         [](Session& s) {
             run(s);
             // The priority is part of the check: the model read is logged as debug, while the
             // start and end of a segmentation are logged at error level although nothing failed.
             s.note("read lines " + std::to_string(s.loggedLine(" fread ret is 50", ANDROID_LOG_DEBUG)) +
                    ", segment lines " + std::to_string(s.loggedLine("segment_image start", ANDROID_LOG_ERROR)) + " " +
                    std::to_string(s.loggedLine("segment_image end", ANDROID_LOG_ERROR)));
             s.note(journalLine("ixo_seg_set_log_level"));
             s.note(journalLine("dlopen"));
             s.note(closes());
         },
         {"load 0, sdk open", done, "unload 0, blocks left 0, handles 0",
          "config classes 5, model 50 bytes, dir /odm/etc/camera/ixvaridoseg | " + descriptors,
          "read lines 1, segment lines 1 1", "ixo_seg_set_log_level(0)", "dlopen(mode=4097)",  // lazy, no delete
          "closes 1"}},
        {"model property 1: two classes",
         [] {
             Fixture f = models();
             // This switch makes the two properties below count. The same values as in the row
             // above now select the two-class model and log level 3.
             f.propEnable = true;
             f.properties = {{"persist.camera.bokeh.seg.model", "1"}, {"vendor.camera.ixvaridoseg.loglevel", "3"}};
             return f;
         }(),
         [](Session& s) {
             // An engine orientation of 90 arrives at the SDK as 270; the row further down checks
             // the opposite direction, 270 to 90.
             run(s, 90);
             s.note(journalLine("ixo_seg_set_log_level"));
         },
         {"load 0, sdk open", done, "unload 0, blocks left 0, handles 0", "config classes 2, model 20 bytes, dir /odm/etc/camera/ixvaridoseg | " + turned(270),
          "ixo_seg_set_log_level(3)"}},
        {"orientation 45 reaches the SDK as 0", models(), [](Session& s) { run(s, 45); },
         {"load 0, sdk open", done, "unload 0, blocks left 0, handles 0",
          "config classes 5, model 50 bytes, dir /odm/etc/camera/ixvaridoseg | " + descriptors}},
        {"orientation 180 stays, 270 becomes 90", models(),
         [](Session& s) {
             run(s, 180);
             // journal reads from the first line on, so without the clear the second run's note
             // would repeat the lines of the 180 run. The log is not cleared, which lets both
             // orientation lines be counted at the end.
             standin_journal_clear(kSdk);
             run(s, 270);
             s.note("lines " + std::to_string(s.loggedLine("orientation: 180, 180")) + " " +
                    std::to_string(s.loggedLine("orientation: 270, 90")));
         },
         {"load 0, sdk open", done, "unload 0, blocks left 0, handles 0",
          "config classes 5, model 50 bytes, dir /odm/etc/camera/ixvaridoseg | "
          "input 64 x 48, scanline 50, stride 80, type 0, orientation 180, size 6000 | "
          "output 640 x 480, scanline 480, stride 640, type 13, orientation 180, size 307200 | mask subject 153600",
          "load 0, sdk open", done, "unload 0, blocks left 0, handles 0",
          "config classes 5, model 50 bytes, dir /odm/etc/camera/ixvaridoseg | "
          "input 64 x 48, scanline 50, stride 80, type 0, orientation 90, size 6000 | "
          "output 640 x 480, scanline 480, stride 640, type 13, orientation 90, size 307200 | mask subject 153600",
          "lines 1 1"}},
        {"an empty model: created without model data",
         [] {
             Fixture f;
             // The file exists but holds no bytes. That differs from a missing file: the SDK is
             // still opened and the instance created, with a config line of 0 bytes and no model
             // data.
             f.files = {{kModel5, ""}};
             return f;
         }(),
         [](Session& s) {
             run(s);
             s.note("line " + std::to_string(s.logged(" malloc fail! model_size is 0")));
         },
         {"load 0, sdk open", done, "unload 0, blocks left 0, handles 0",
          "config classes 5, model 0 bytes (none), dir /odm/etc/camera/ixvaridoseg | " + descriptors, "line 1"}},
        {"no model file: nothing loaded, success", Fixture{},
         [](Session& s) {
             // Here the load answers 0 without opening the SDK, so a caller cannot take 0 to mean
             // that segmenting is possible; it has to look at libHandle, as run does.
             run(s);
             s.note("line " + std::to_string(s.logged("Can't open model!")));
         },
         {"load 0, sdk closed", "unload 0, blocks left 0, handles 0", "none", "line 1"}},
        {"no function getter",
         [] {
             Fixture f = models();
             // The library can be opened but lacks the lookup function, so the failure comes after
             // the dlopen and the load has to close the library again, hence "closes 1".
             f.variants = {{"ixoseg-nogetter", "libIxoSegMultiSdk.so"}};
             return f;
         }(),
         [](Session& s) {
             run(s);
             s.note("line " + std::to_string(s.logged("ixo_segbase_sdk_get_funcstions not found!")));
             s.note(closes());
         },
         {"load -1, sdk closed", "unload 0, blocks left 0, handles 0", "none", "line 1", "closes 1"}},
        refusedLoad("function table refused", R"({"status": {"_ixo_segbase_sdk_get_funcstions": 2}})",
                    "ixoGetFunctions failed! rc: 2"),
        {"no SDK", [] { Fixture f = models(); f.absent = {"libIxoSegMultiSdk.so"}; return f; }(),
         [](Session& s) {
             // No closes note here: the library did not open, so there is nothing to close.
             run(s);
             s.note("line " + std::to_string(s.logged("load IxoSegBase failed! reason = ")));
         },
         {"load -1, sdk closed", "unload 0, blocks left 0, handles 0", "none", "line 1"}},
        refusedLoad("create failing", R"({"status": {"ixo_seg_create": 3}})", "ixoGetFunctions failed! rc: 3"),
        // A refused release is logged; the unload goes on (the stand-in keeps the instance).
        {"release failing",
         [] {
             Fixture f = models();
             f.controls = {{kSdk, R"({"status": {"ixo_seg_release": 6}})"}};
             return f;
         }(),
         [](Session& s) {
             run(s);
             s.note("line " + std::to_string(s.loggedLine("ixo release handle failed! rc: 6", ANDROID_LOG_ERROR)));
             // Comes after run, which must first note the instance that the refused release left
             // behind as "handles 1".
             standin_handles_release(kSdk);
         },
         {"load 0, sdk open", done, "unload 0, blocks left 0, handles 1",
          "config classes 5, model 50 bytes, dir /odm/etc/camera/ixvaridoseg | " + descriptors, "line 1"}},
        {"segment failing",
         [] {
             Fixture f = models();
             // The SDK refuses before it journals the records, so the expected journal ends with
             // the config line. The engine turns the SDK's 4 into its own -1 and keeps the SDK's
             // code for the log line.
             f.controls = {{kSdk, R"({"status": {"ixo_seg_segment": 4}})"}};
             return f;
         }(),
         [](Session& s) {
             run(s);
             s.note("line " + std::to_string(s.logged("ixo seg process failed, return. rc: 4")));
         },
         {"load 0, sdk open", "segment -1", "unload 0, blocks left 0, handles 0",
          "config classes 5, model 50 bytes, dir /odm/etc/camera/ixvaridoseg", "line 1"}},
    };
    gluetest::runRows(rows);
}

// An engine that was never loaded refuses to segment, with its error line, and keeps no block.
TEST(BokehSegmentation, AnUnloadedEngineRefusesToSegment) {
    const size_t before = nativeBlocks();
    LogMasksOn masks;
    LogCapture log;
    depth_ixo_seg_engine e{};
    Frame frame;
    // The input is valid, so the refusal comes from the engine's unloaded state and not from a
    // missing frame.
    e.input = &frame.image;
    EXPECT_EQ(bokehDepthIxoSegProcess(&e), -1);
    // take also empties the capture: the second check below again expects exactly one line,
    // although this call has already logged the same text.
    EXPECT_EQ(linesAt(log.take(), "ERROR", "invalid arguments"), 1u);
    EXPECT_EQ(bokehDepthIxoSegUnloadLibraryAndUninit(&e), 0);
    EXPECT_EQ(nativeBlocks(), before);
    // No engine to unload.
    EXPECT_EQ(bokehDepthIxoSegUnloadLibraryAndUninit(nullptr), -1);
    EXPECT_EQ(linesAt(log.take(), "ERROR", "invalid arguments"), 1u);
}

// The parallel generation's debug bypass: loading refuses (nothing opened), segmenting answers
// with an empty mask (format 3, no size, no pixels) and makes no SDK call; off, both work as above.
TEST(BokehSegmentation, ParallelBypassRefusesTheLoadAndGivesAnEmptyMask) {
    // Unlike the run above, this one segments even after a refused load, because the bypass has to
    // answer for an engine whose SDK is closed.
    auto run = [](Session& s) {
        const size_t before = nativeBlocks();
        depth_ixo_seg_engine e{};
        s.note("load " + std::to_string(paral::bokehDepthIxoSegLoadLibraryAndInitParal(&e)) + ", sdk " +
               (e.libHandle != nullptr ? "open" : "closed"));
        Frame frame;
        e.input = &frame.image;
        const int rc = paral::bokehDepthIxoSegProcessParal(&e);
        // Success also needs a mask record here, since its fields are read next. Whether pixels
        // exist is noted separately, as the bypass gives a record whose Y is null.
        if (rc == 0 && e.mask != nullptr)
            s.note("segment 0, mask format " + std::to_string(e.mask->imageFormat) + " " + std::to_string(e.mask->width) +
                   "x" + std::to_string(e.mask->height) + " stride " + std::to_string(e.mask->stride) + " scanline " +
                   std::to_string(e.mask->scanline) + (e.mask->Y != nullptr ? ", pixels" : ", no pixels"));
        else
            s.note("segment " + std::to_string(rc));
        // With the bypass on, this passes a null Y; with it off, it frees the real pixels. The row
        // expects 0 blocks left either way.
        if (e.mask != nullptr) DIZMemTrace::Native::free(e.mask->Y, "test", __LINE__);
        bokehDepthIxoSegUnloadLibraryAndUninit(&e);
        // The bypass is logged twice, once by the load and once by the segmentation. The
        // orientation line appears once in both rows, so the engine logs it with the bypass on as
        // well.
        s.note("blocks left " + std::to_string(nativeBlocks() - before) + ", bypass lines " +
               std::to_string(s.logged("bypass ixoseg")) + ", orientation lines " +
               std::to_string(s.logged("orientation: 0, 0")));
    };
    auto bypass = [](const char* value) {
        Fixture f = models();
        // Without this the bypass property would not be read, and the row for "1" would behave
        // like the one for "2".
        f.propEnable = true;
        f.properties = {{"persist.camera.bokeh.bypass.multiseg", value}};
        return f;
    };
    std::vector<Row> rows = {
        {"bypass on", bypass("1"), run,
         {"load -1, sdk closed", "segment 0, mask format 3 0x0 stride 0 scanline 0, no pixels",
          "blocks left 0, bypass lines 2, orientation lines 1"}},
        {"bypass 2 is not the bypass", bypass("2"), run,
         {"load 0, sdk open", "segment 0, mask format 3 640x480 stride 640 scanline 480, pixels",
          "blocks left 0, bypass lines 0, orientation lines 1"}},
    };
    gluetest::runRows(rows);
}

// The SDK calls of each generation: the getter's table size and patch number and the input's byte
// size (stride x scanline first, width x height in the parallel one); the parallel operations
// each in a trace section of their name.
TEST(BokehSegmentation, EachGenerationsCallsOfTheSdk) {
    // Returns the getter's argument list from behind the opening bracket to the end of the line.
    // The closing bracket stays, which is why the expected texts end in ")".
    auto getter = [] {
        char buf[512];
        for (size_t i = 0; standin_journal_line(kSdk, i, buf, sizeof(buf)) >= 0; ++i) {
            const std::string line(buf);
            if (line.rfind("_ixo_segbase_sdk_get_funcstions(", 0) == 0) return line.substr(line.find('(') + 1);
        }
        return std::string("none");
    };
    auto inputSize = [] {
        char buf[512];
        for (size_t i = 0; standin_journal_line(kSdk, i, buf, sizeof(buf)) >= 0; ++i) {
            const std::string line(buf);
            // The last "size " in the line is where the byte count begins, so the result is "size
            // 6000" or "size 4608" without the dimensions, stride and orientation before it.
            if (line.rfind("input", 0) == 0) return line.substr(line.rfind("size "));
        }
        return std::string("none");
    };
    auto run = [&](bool parallel) {
        // parallel is copied because the outer lambda has returned by the time the row runs.
        // getter and inputSize can be held by reference, as they live until the test ends and the
        // rows run before that.
        return [&, parallel](Session& s) {
            // The switch is global, so its value is saved here and put back at the end of the row.
            // It has to be on before the engine calls, or they would open no trace sections to
            // count.
            const uint64_t traceSwitch = g_dizInterfaceLogInfo.traceSwitch;
            g_dizInterfaceLogInfo.traceSwitch = 1;
            TraceCounters trace;
            depth_ixo_seg_engine e{};
            Frame frame;
            const int load = parallel ? paral::bokehDepthIxoSegLoadLibraryAndInitParal(&e)
                                      : bokehDepthIxoSegLoadLibraryAndInit(&e);
            e.input = &frame.image;
            const int rc = parallel ? paral::bokehDepthIxoSegProcessParal(&e) : bokehDepthIxoSegProcess(&e);
            // Freed before the unload and on success only, as elsewhere; after a failed
            // segmentation there is no mask to read.
            if (rc == 0) DIZMemTrace::Native::free(e.mask->Y, "test", __LINE__);
            if (parallel) paral::bokehDepthIxoSegUnloadLibraryAndUninitParal(&e);
            else bokehDepthIxoSegUnloadLibraryAndUninit(&e);
            s.note("load " + std::to_string(load) + ", segment " + std::to_string(rc));
            s.note("getter " + getter());
            // The same frame gives two sizes: 80 * 50 * 3 / 2 = 6000 in the first generation and
            // 64 * 48 * 3 / 2 = 4608 in the parallel one.
            s.note("input " + inputSize());
            // The first generation opens no sections and gives "-". The parallel one lists load,
            // process and unload in call order, each name followed by its closing entry.
            s.note("sections " + trace.sections());
            g_dizInterfaceLogInfo.traceSwitch = traceSwitch;
        };
    };
    std::vector<Row> rows = {
        {"first generation", models(), run(false),
         {"load 0, segment 0", "getter ptr, 48, 2, 0, 243)", "input size 6000", "sections -"}},
        {"parallel generation", models(), run(true),
         {"load 0, segment 0", "getter ptr, 56, 2, 0, 368)", "input size 4608",
          "sections bokehDepthIxoSegLoadLibraryAndInitParal,),bokehDepthIxoSegProcessParal,),"
          "bokehDepthIxoSegUnloadLibraryAndUninitParal,)"}},
    };
    gluetest::runRows(rows);
}

// A rear capture with the multi-class switch on hands the mask to the depth call that takes one
// and frees it; without a model or with a failing SDK the plain depth call runs.
TEST(BokehSegmentation, CaptureHandsTheMaskToTheDepth) {
    auto capture = [](Session& s) {
        bokehtest::StereoCapture c;
        // Counted after the capture has built its own buffers, so they do not weigh in; what
        // remains is what register, process and unregister allocate and free.
        const size_t before = nativeBlocks();
        dvAridoRegister(c.get());
        // The journal position after the register. The scan below starts here and so sees the
        // lines of this one process call, not those of the set-up.
        const size_t mark = standin_journal_count("libarcsoft_dualcam_bokeh_api");
        const int rc = dvAridoProcess(c.get());
        std::string depth;
        char buf[512];
        for (size_t i = mark; standin_journal_line("libarcsoft_dualcam_bokeh_api", i, buf, sizeof(buf)) >= 0; ++i) {
            const std::string line(buf);
            // The prefix matches both the plain depth call and the Ex variant, so the note shows
            // which one ran. The Ex call has a fifth pointer and is followed by a line describing
            // the mask it was handed.
            if (line.rfind("bokehCalcDepth", 0) == 0 || line.rfind("mask", 0) == 0) depth += line + "; ";
        }
        dvAridoUnregister(nullptr);
        s.note("process " + std::to_string(rc) + ": " + depth + "blocks left " +
               std::to_string(nativeBlocks() - before));
        // The two lines tell the reasons for plain depth apart: the fallback line means that
        // segmenting was tried and failed, the plain line that no usable engine was there to try.
        s.note("fallback lines " + std::to_string(s.loggedLine("failed to calc multisegmask, rc=-1", ANDROID_LOG_ERROR)) +
               ", plain lines " + std::to_string(s.loggedLine("no need multisegmask", ANDROID_LOG_INFO)));
        std::string loadErrors;
        // The load errors separate the two cases that share the plain line: a missing model counts
        // as a successful load and logs none, while a missing SDK logs ret: -1.
        for (const std::string& m : s.messagesMatching("bokehDepthIxoSegLoadLibraryAndInit failed.*", ANDROID_LOG_ERROR))
            loadErrors += " [" + m + "]";
        s.note("engine load errors:" + loadErrors);
    };
    // Takes the fixture by value and adds to its files, so the model files a caller put there
    // survive and each row gets its own copy. The third entry of the effects list is the
    // multi-class switch.
    auto on = [](Fixture f) {
        f.json = {{"com.tavro.diz.bokeh.set.extra.effects", "[0, 0, 1]"}};
        f.files.push_back({"/mnt/vendor/persist/camera/dual_calibration/stereoParams.bin", bokehtest::packet()});
        return f;
    };
    Fixture failing = on(models());
    failing.controls = {{kSdk, R"({"status": {"ixo_seg_segment": 4}})"}};
    Fixture noSdk = on(models());
    noSdk.absent.push_back(std::string(kSdk) + ".so");
    // Expected by each of the three rows without a mask; the process call still answers 0 in them,
    // so losing the segmentation does not fail the capture.
    const std::string plain = "bokehCalcDepthMap(ptr, ptr, ptr, ptr); blocks left 0";
    std::vector<Row> rows = {
        {"switch on, models present", on(models()), capture,
         {"process 0: bokehCalcDepthMapEx(ptr, ptr, ptr, ptr, ptr); mask 640x480 stride 640 format 3; blocks left 0",
          "fallback lines 0, plain lines 0", "engine load errors:"}},
        {"no model: plain depth", on(Fixture{}), capture,
         {"process 0: " + plain, "fallback lines 0, plain lines 1", "engine load errors:"}},
        {"no SDK: the load's error, plain depth", noSdk, capture,
         {"process 0: " + plain, "fallback lines 0, plain lines 1",
          "engine load errors: [bokehDepthIxoSegLoadLibraryAndInit failed!!, ret: -1]"}},
        {"segment failing: plain depth", failing, capture,
         {"process 0: " + plain, "fallback lines 1, plain lines 0", "engine load errors:"}},
    };
    gluetest::runRows(rows);
}

// Either side's register loads the engine when the switch is on, and its unregister unloads it:
// the SDK handle released, the SDK closed, the model data freed.
TEST(BokehSegmentation, EachSidesUnregisterUnloadsTheEngine) {
    auto side = [](bool front) {
        return [front](Session& s) {
            // The capture mode and the camera id are set together to match the side under test.
            bokehtest::StereoCapture c(2, {}, {}, front ? DIZ_CAPMODE_FRONT_BOKEH : DIZ_CAPMODE_REAR_BOKEH);
            c.get()->cameraId = front ? 1 : 0;
            const size_t before = nativeBlocks();
            if (front) {
                doFrontBokehRegister(c.get());
            } else {
                dvAridoRegister(c.get());
            }
            // Looked up after the register, since each side keeps its context in a global of its
            // own, and not used again once the unregister has run.
            const Vbokeh* ctx = front ? g_pFrontBokeh : g_pBokeh;
            // The held blocks are reduced to 0 or 1, as their exact number is not what the row
            // checks. After the unregister the exact difference is noted instead, and it must be
            // 0.
            s.note(std::string("engine ") + (ctx->segEngine.libHandle != nullptr ? "loaded" : "not loaded") +
                   ", handles " + std::to_string(standin_handle_count(kSdk)) + ", blocks held " +
                   std::to_string(nativeBlocks() > before ? 1 : 0));
            if (front) {
                doFrontBokehUnregister(nullptr);
            } else {
                dvAridoUnregister(nullptr);
            }
            s.note("after unregister: handles " + std::to_string(standin_handle_count(kSdk)) + ", blocks left " +
                   std::to_string(nativeBlocks() - before));
        };
    };
    Fixture on = models();
    on.json = {{"com.tavro.diz.bokeh.set.extra.effects", "[0, 0, 1]"}};
    on.files.push_back({"/mnt/vendor/persist/camera/dual_calibration/stereoParams.bin", bokehtest::packet()});
    // Both rows share one list, so the front and the rear side are held to the same behaviour.
    const std::vector<std::string> expected = {"engine loaded, handles 1, blocks held 1",
                                               "after unregister: handles 0, blocks left 0"};
    std::vector<Row> rows = {
        {"rear", on, side(false), expected},
        {"front", on, side(true), expected},
    };
    gluetest::runRows(rows);
}

}  // namespace
