// Blurless process of every version on the stand-in's builds, each chosen by the dispatcher from
// the build's version text and run in its own process: the fused frame, the records the library
// was given, the frames chosen and kept, the failures that keep the inputs, the core binding.
#include <dirent.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <functional>
#include <filesystem>
#include <set>

#include "BlurlessTestSupport.h"
#include "DIZBufferAccess.h"
#include "DIZCmdThread.h"
#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostFaults.h"
#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZRefFrameSelector.h"
#include "GlueScenario.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "SceneDump.h"
#include "TraceCounters.h"
#include "blurless/VimoBlurlessInterface.h"
#include "blurless/common/BlurlessDump.h"
#include "blurless/common/BlurlessLibrary.h"
#include "blurless/common/BlurlessProcess.h"
#include "blurless/common/BlurlessTuning.h"
#include "dizandroid/PropertyTable.h"
#include "faceinfo/v0/utils/FaceDebugDraw.h"
#include "blurless/common/BlurlessVersions.h"
#include "iceainr/VimoIceAinr.h"
#include "standin_rt.h"

using namespace blurlesstest;
using gluetest::Fixture;
using gluetest::Session;

namespace {

// At this size the default layout adds no padding: the unpadded init records show margins of 0 and
// 0. Tests that need padding set a layout of their own.
constexpr int kW = 64, kH = 48;

// Describes the environment of one isolated run: the library's version text, from which the
// dispatcher picks the version, and the control texts that steer the test library's results. A
// variant file is entered only for builds that name one; the others run with what the fixture
// holds by default.
Fixture versionFixture(int version, std::vector<std::pair<std::string, std::string>> controls = {}) {
    Fixture f;
    const Build b = buildOf(version);
    if (*b.variant != '\0') f.variants = {{b.variant, kFile}};
    f.versions = {{kLib, b.text}};
    f.controls = std::move(controls);
    return f;
}

// The noise-reduction object as its register leaves it: library bound, initialised by blurless.
void registerNoiseReduction() {
    // The request is a local that ends with this function, and it serves the registration alone. A
    // failed assertion returns from this helper, not from its caller. Whoever calls it must also
    // call iceAinrUnregister, since inVersion closes the blurless registration and not this one.
    android::AlgoProcessData request;
    ASSERT_EQ(android::iceAinrRegister(&request), 0);
}

// Meant for differences between two readings, because other live objects may hold buffers when a
// test starts.
size_t buffersOutstanding() { return DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count; }

// Runs body between the dispatcher's register and unregister.
std::vector<std::string> inVersion(int version, const std::function<void(Session&)>& body,
                                   std::vector<std::pair<std::string, std::string>> controls = {}) {
    // The body reports through s.note and the calling test compares the returned lines, so the
    // order of the notes matters. A failed register adds a line of its own and thereby breaks the
    // comparison. Clearing the journal after register leaves the records of the body's run alone
    // for records() and journal(). The body works on its own burst, while register and unregister
    // use the session's request.
    return gluetest::runIsolated(versionFixture(version, std::move(controls)), [&](Session& s) {
        if (android::blurlessRegister(&s.request()) != 0) s.note("register failed");
        clearJournal();
        body(s);
        android::blurlessUnregister(&s.request());
    });
}

// Reads the i-th 32-bit word of a raw record; the copy avoids any alignment demand on the byte
// buffer. A record too short for the word gives 0, which looks like a stored 0, so a test that
// expects 0 should also know that the record exists.
int32_t word(const std::vector<uint8_t>& bytes, size_t i) {
    int32_t v = 0;
    if (bytes.size() >= 4 * (i + 1)) std::memcpy(&v, &bytes[4 * i], 4);
    return v;
}
// The same read for a float word, with 0 for a record that is too short.
float fword(const std::vector<uint8_t>& bytes, size_t i) {
    float v = 0;
    if (bytes.size() >= 4 * (i + 1)) std::memcpy(&v, &bytes[4 * i], 4);
    return v;
}

// Joins n words from position from with single spaces. For instance, from 3 with n 3 prints words
// 3, 4 and 5.
std::string wordsText(const std::vector<uint8_t>& bytes, size_t from, size_t n) {
    std::string out;
    for (size_t i = from; i < from + n; ++i) out += (i > from ? " " : "") + std::to_string(word(bytes, i));
    return out;
}

// Runs a burst of five through each version and checks the pixels against the reference fusion,
// then the records the library received, then what is left allocated. Frame 2 is the blurred one,
// so four of the five frames count as used.
TEST(BlurlessProcess, EachVersionFusesTheBurstAndDropsTheBlurredFrame) {
    struct Case {
        int version;
        uint32_t format;
        std::string init;      // init record words
        std::string steps;     // words 0, 3, 4, 5 of the first image record
        int slot;              // where the result lands
        int strength;          // the frame counts byte, -1: not written
        bool padded = false;   // frames at row stride 80 and scanline 56
    };
    // The frame counts byte is used + 16 x given: 4 + 16 x 5 = 84 = 0x54. Versions 1 and 2 leave
    // it unwritten, hence -1. In the padded rows the margins are 56 - 48 = 8 lines and 80 - 64 =
    // 16 bytes. With two-byte samples the pixel steps double from 1 2 2 to 2 4 4. An empty steps
    // text marks version 2, for which no image record is compared.
    const std::vector<Case> cases = {
        {1, DIZ_FMT_NV21, "11 64 48 0 0 5 1 2000 8", "11 1 2 2", 0, -1},
        {2, DIZ_FMT_NV21, "9 64 48 0 0 5 1000", "", 0, -1},
        // Padded frames: the init record's scanline and stride margins, the image rows' stride.
        {1, DIZ_FMT_NV21, "11 64 48 8 16 5 1 2000 8", "11 1 2 2", 0, -1, true},
        {2, DIZ_FMT_NV21, "9 64 48 8 16 5 1000", "", 0, -1, true},
        {4, DIZ_FMT_NV21, "11 4 1 0 1000", "11 1 2 2", 0, 0x54},
        {4, DIZ_FMT_P010_QC, "18 4 1 0 1000", "18 2 4 4", 0, 0x54},
        {5, DIZ_FMT_NV21, "11 4 1 0 1000", "11 1 2 2", 0, 0x54},
        {5, DIZ_FMT_P010_QC, "18 4 1 0 1000", "18 2 4 4", 0, 0x54},
        {6, DIZ_FMT_NV21, "11 4 1 0 0 1000 1", "11 1 2 2", 0, 0x54},
        {6, DIZ_FMT_P010_QC, "18 4 1 0 0 1000 1", "18 2 4 4", 0, 0x54},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("v" + std::to_string(c.version) + " format " + std::to_string(c.format) + (c.padded ? " padded" : ""));
        const auto lines = inVersion(c.version, [&](Session& s) {
            // The layout has to be in place before the burst is built, because buffers take it
            // when they are allocated. A 64-byte row becomes 80 and 48 lines become 56.
            if (c.padded) {
                DizHostLayoutConfig layout = DizHostBuffers::defaultLayout();
                layout.strideAlign = 80;
                layout.scanlineAlign = 56;
                DizHostBuffers::setDefaultLayout(layout);
            }
            const bool wide = c.format != DIZ_FMT_NV21;
            // A second copy of the burst's pixels. The run puts its result into frame 0, so the
            // originals could no longer be read from the burst afterwards.
            const std::vector<Pixels> inputs = texturedFrames(5, kW, kH, wide, 2);
            // Read before the inner scope opens and compared after it closes, when the burst is
            // gone. A remaining difference would be a buffer that the run allocated or took out of
            // the burst and did not give back.
            const size_t before = buffersOutstanding();
            {
                auto burst = texturedBurst(5, kW, kH, c.format, 2);
                const int ret = android::blurlessProcess(&burst->pd());
                int used = 0;
                // The reference computes the expected picture from the untouched inputs and also
                // says how many frames it used, which ties the 4 in the expected line to the same
                // rule.
                const Pixels expected = fusion(inputs, &used);
                const Pixels got = burst->read(c.slot);
                s.note("ret " + std::to_string(ret) + " used " + std::to_string(used));
                s.note(got.y == expected.y && got.uv == expected.uv ? "result is the rule" : "result differs");
                const Pixels clean = pattern(kW, kH, wide);
                bool nearest = true;
                // Holds only if the result is strictly closer to the clean pattern than each
                // single input. A run that merely returned its best input would fail here.
                for (const Pixels& in : inputs) nearest = nearest && distance(got, clean) < distance(in, clean);
                s.note(nearest ? "nearer than every input" : "not nearer");
                // Compares the detail in the result with that of the clean pattern. Averaging
                // misaligned or blurred frames lowers the ratio and ringing raises it, so it must
                // lie between 0.90 and 1.10.
                const double energy = sharpness(got) / sharpness(clean);
                s.note(std::fabs(energy - 1.0) <= 0.10 ? "energy within 10%" : "energy " + std::to_string(energy));
                const auto init = records("init");
                // The whole record is printed, so a missing or an additional word fails as well as
                // a wrong value.
                s.note(init.empty() ? "no init" : wordsText(init[0], 0, init[0].size() / 4));
                const auto image = records("image[0]");
                // Word 0 is the format, and words 3 to 5 are the distances in bytes between
                // neighbouring samples of the three planes.
                if (!image.empty())
                    s.note(std::to_string(word(image[0], 0)) + " " + wordsText(image[0], 3, 3));
                if (!image.empty() && c.padded) s.note("strides " + wordsText(image[0], 7, 3));
                // A record's chroma: plane 2 is the second sample of the interleaved plane 1.
                auto chroma = [&](const char* what, const std::vector<uint8_t>& record) {
                    uint8_t* planes[3] = {};
                    // Copies three plane pointers from byte 48 of the record, which must therefore
                    // reach at least to byte 72 with 8-byte pointers. In interleaved chroma the
                    // second component starts one sample after the first: 1 byte further for NV21,
                    // 2 bytes for the wide format.
                    std::memcpy(planes, &record[48], sizeof(planes));
                    const bool follows = planes[1] != nullptr && planes[2] == planes[1] + (wide ? 2 : 1);
                    s.note(std::string(what) + (follows ? " chroma interleaved" : " chroma planes apart"));
                };
                if (!image.empty()) chroma("input", image[0]);
                const auto output = records("output");
                // The last output record is taken, and only for versions 4 and later, which
                // matches the condition under which the expected line is added below.
                if (c.version >= 4 && !output.empty()) chroma("output", output.back());
                s.note("strength " + std::to_string(burst->noiseReductionStrength(0)));
                s.note("frames " + std::to_string(burst->pd().frameNum));
            }
            s.note(std::to_string(buffersOutstanding() - before) + " buffers left");
        });
        // Built in the same order as the notes above. A line that a version does not produce must
        // be left out here under the same condition, or all later lines shift by one.
        std::vector<std::string> expected = {"ret 0 used 4", "result is the rule", "nearer than every input",
                                             "energy within 10%", c.init};
        if (!c.steps.empty()) expected.push_back(c.steps);
        if (!c.steps.empty() && c.padded) expected.push_back("strides 80 80 80");
        if (!c.steps.empty()) expected.push_back("input chroma interleaved");
        if (c.version >= 4) expected.push_back("output chroma interleaved");
        expected.push_back("strength " + std::to_string(c.strength));
        // The process call itself does not shorten the burst here; five frames go in and five come
        // out.
        expected.push_back("frames 5");
        expected.push_back("0 buffers left");
        EXPECT_EQ(lines, expected);
    }
}

// Versions 1 and 2 log the library's version at register and each step of the run with its
// result; version 2 closes at error level.
// A run is one trace section named after its version, opened first and closed last.
TEST(BlurlessProcess, EachVersionRunsInItsOwnTraceSection) {
    const std::vector<std::pair<int, std::string>> cases = {{1, "blurlessProcess"}, {2, "blurlessProcessV2"},
                                                            {4, "blurlessProcessV4"}, {5, "blurlessProcessV5"},
                                                            {6, "blurlessProcessV6"}};
    for (const auto& [version, name] : cases) {
        SCOPED_TRACE(name);
        const auto lines = inVersion(version, [&](Session& s) {
            auto burst = texturedBurst(5, kW, kH, DIZ_FMT_NV21, 2);
            // The counter exists before the switch goes on, and the switch goes off again right
            // after the call. The sections therefore belong to this run and not to the building of
            // the burst.
            TraceCounters trace;
            g_dizInterfaceLogInfo.traceSwitch = 1;
            android::blurlessProcess(&burst->pd());
            g_dizInterfaceLogInfo.traceSwitch = 0;
            const std::string sections = trace.sections();
            // The text before the first comma is the section opened first. A closing bracket at
            // the very end means that the last event closed a section.
            const size_t comma = sections.find(',');
            s.note(sections.substr(0, comma) + " first, " + (sections.back() == ')' ? "closed last" : "open"));
        });
        EXPECT_EQ(lines, std::vector<std::string>{name + " first, closed last"});
    }
}

// The logged process time covers the library's fusion and lies within the run; version 6
// takes it into its next estimate.
TEST(BlurlessProcess, EachVersionLogsTheTimeOfItsEngine) {
    for (int version : {1, 2, 4, 5, 6}) {
        SCOPED_TRACE("v" + std::to_string(version));
        const auto lines = inVersion(version, [&](Session& s) {
            auto burst = texturedBurst(5, kW, kH, DIZ_FMT_NV21, 2);
            // The library adds its busy time to a counter. The difference over the call is the
            // lower bound for the logged time, and the clock readings around the call give the
            // upper bound.
            const long long busyBefore = standin_counter_get(kLib, "busy_us");
            const uint64_t start = android::blurless::monotonicUs();
            android::blurlessProcess(&burst->pd());
            const uint64_t run = android::blurless::monotonicUs() - start;
            const long long busy = standin_counter_get(kLib, "busy_us") - busyBefore;
            const std::vector<std::string> told = s.messagesMatching("process_time = [0-9]+", ANDROID_LOG_INFO);
            // Without exactly one such line there is nothing to parse, so the number found is
            // noted and the comparison fails with a readable text.
            if (told.size() != 1) {
                s.note(std::to_string(told.size()) + " process times");
                return;
            }
            const unsigned long long us = std::stoull(told[0].substr(std::strlen("process_time = ")));
            s.note(static_cast<long long>(us) >= busy ? "covers the fusion" : "shorter than the fusion");
            s.note(us <= run ? "within the run" : std::to_string(us) + " us, the run " + std::to_string(run));
            if (version != 6) return;
            // Version 6's next estimate is the mean of the start-up 510 ms and this run's time.
            AlgoInfoData info{1920, 1080, 5, 0, 0};
            android::doBlurlessGetInfoFunc_v6(&info);
            // Both divisions truncate. A run of 24900 us counts as 24 ms, and (510 + 24) / 2 gives
            // 267.
            const int32_t mean = static_cast<int32_t>((510 + us / 1000) / 2);
            s.note(info.processTimeEstimate == mean ? "estimate follows the run"
                                                    : "estimate " + std::to_string(info.processTimeEstimate));
        });
        std::vector<std::string> expected = {"covers the fusion", "within the run"};
        if (version == 6) expected.push_back("estimate follows the run");
        EXPECT_EQ(lines, expected);
    }
}

// Each group of lines is turned into a row of counts, so that a missing line and a repeated one
// both show up as something other than 1.
TEST(BlurlessProcess, Versions1And2LogTheirSteps) {
    struct Case {
        int version;
        const char* value;  // the version text's value
        int finishedLevel;
        const char* coresInit;  // version 2's init line: no face (mask 2), -1, the DSP flag left at 0
    };
    for (const Case& c :
         {Case{1, "1.000000", -1, nullptr},
          Case{2, "2.500000", ANDROID_LOG_ERROR,
               "VDInitializeBlurlessWithCores  ret:0 Mask:2 baseFrame:-1 useHexagonDSP:0"}}) {
        SCOPED_TRACE("v" + std::to_string(c.version));
        // Registers by hand instead of through inVersion, because the lines written during
        // register are themselves part of the check.
        const auto lines = gluetest::runIsolated(versionFixture(c.version), [&](Session& s) {
            android::blurlessRegister(&s.request());
            s.note(std::to_string(s.logged(" blurlessLoadlib init ", ANDROID_LOG_INFO)) + " " +
                   std::to_string(s.logged(std::string("the blurless version value is : ") + c.value, ANDROID_LOG_INFO)));
            // 60 x 44 frames in rows of 64 bytes over 48 lines.
            DizHostBuffers::setDefaultLayout({64, 8, 0});
            // With alignments of 64 and 8, a 60 x 44 frame gets rows of 64 bytes and 48 lines.
            // Width and stride then differ, as do height and scanline, and a log line that mixes
            // them up is noticed.
            auto burst = texturedBurst(5, 60, 44, DIZ_FMT_NV21, 2,
                                       {vendorFloat("com.qti.stats_control.aec_3hdr_ratio", 1.5f),
                                        vendorFloat("com.tavro.aec.roiAdjustRatio", 0.75f)});
            s.note("ret " + std::to_string(android::blurlessProcess(&burst->pd())));
            std::string counts;
            // Seven texts are counted here and the closing line is added as the eighth, which
            // gives the row of eight ones expected below.
            for (const char* line : {"the total frameNum is 5", "[0 1] inputYBuffers:", "[4 5] inputYBuffers:",
                                     "the master frameNum is 5", "blurless  VDInitializeBlurless 0",
                                     "blurless VDBlurless_Process select_frames ", "blurless VDReleaseBlurless 0...\n"})
                counts += std::to_string(s.logged(line)) + " ";
            s.note(counts + std::to_string(s.logged("blurless finished 0", c.finishedLevel)));
            // Version 1 has no init line with cores, so its count is subtracted from 1. Both
            // versions thus report 1 when they behave as expected, and version 1 reports 0 if it
            // logs such a line once.
            s.note(std::to_string(c.coresInit != nullptr ? s.loggedLine(c.coresInit, ANDROID_LOG_INFO)
                                                        : 1 - s.logged("VDInitializeBlurlessWithCores")));
            // Read after the run but before unregister, so an engine that the run left open is not
            // hidden by a later clean-up.
            s.note("engines left " + std::to_string(standin_handle_count(kLib)));
            // Version 2 asks for 8 cores and hands the DSP flag in as 1.
            if (c.version == 2) {
                const std::vector<std::string> calls = journal();
                s.note(std::to_string(std::count(calls.begin(), calls.end(), "cores=8 dsp=1")) + " cores call");
            }
            // The geometry, then the settings of built-in row 0 (no table; the capture's ISO 400).
            s.note(std::to_string(s.loggedLine("wxh_{60x44}_DovuvScan_{64x48}_outwxouth_{60x44}", ANDROID_LOG_INFO)) + " " +
                   std::to_string(s.loggedMatching(
                       "m_SensorName = IMX_BLUR, preview_iso = 400, frameNum:5, blurless_param_index:0, raito_3hdr= "
                       "1\\.500000, roi_adjust_3hdr= 0\\.750000,blurless_process_param = 0x[0-9a-f]+, "
                       "bRuntimeParameters\\.sharpen = 0\\.200000, bRuntimeParameters\\.brightening = 0",
                       ANDROID_LOG_INFO)) +
                   " " +
                   std::to_string(s.loggedLine("final framecntParams lnr[0]: 0.8, cnr[0]: 0.4, sharpen[0]: 0.2, "
                                               "{0, 0, 1, 15, 0.15, 1, 0, -1, 0.00, 0.00, 0, 6, 50}",
                                               ANDROID_LOG_INFO)));
            // inVersion is not used here, so the matching unregister has to be called at the end
            // of the body.
            android::blurlessUnregister(&s.request());
        });
        // The frames locked and gathered, the init and release results, the fusion's line and the
        // closing line.
        std::vector<std::string> expected = {"1 1", "ret 0", "1 1 1 1 1 1 1 1", "1", "engines left 0"};
        if (c.version == 2) expected.push_back("1 cores call");
        expected.push_back("1 1 1");
        EXPECT_EQ(lines, expected);
    }
    // Version 2 reads its core masks at every register.
    for (bool configured : {false, true}) {
        SCOPED_TRACE(configured);
        Fixture f = versionFixture(2);
        // Without this entry the default mask applies and the failure line is logged; with it the
        // mask 0x1 is told. The two counts therefore read 0 1 or 1 0.
        if (configured) f.json = {{"com.tavro.diz.params.blurless.bindCpuMask", "[1]"}};
        const auto lines = gluetest::runIsolated(f, [&](Session& s) {
            // Binding the thread before register fixes the value that the log reports as the last
            // mask, whatever cores the process started on.
            android::DIZCmdThread::bindCpuCores(0x3);
            android::blurlessRegister(&s.request());
            s.note(std::to_string(s.logged("Blurless lastCpuMask: 0x3 bindCpuMask : 0x1")) + " " +
                   std::to_string(s.logged("get Blurless json param failed, use default param")));
            android::blurlessUnregister(&s.request());
        });
        EXPECT_EQ(lines, (std::vector<std::string>{configured ? "1 0" : "0 1"}));
    }
}

// Versions 4 to 6 log their engine values at register and each step of a run: 60 x 44 frames in
// rows of 64 bytes over 48 lines, one face each, no tuning table (built-in row 0), ISO 400.
TEST(BlurlessProcess, Versions4To6LogTheirSteps) {
    // One expected log line with its number of occurrences and level. A count of 0 states that the
    // line must be absent, which is how the cases show that a step was skipped.
    struct Told {
        std::string line;
        size_t count = 1;
        int level = ANDROID_LOG_INFO;
    };
    struct Case {
        const char* what;
        int version;
        gluetest::Pairs json;
        std::vector<std::pair<std::string, std::string>> controls;
        // A case lists the lines it is about and not the whole log; lines outside the list are
        // ignored.
        std::vector<Told> lines;  // besides the callback's "baseframe = <sharpest>" unless no frame is used
        bool widerOutput = false;  // the output allocated in rows of 128 bytes
        bool faceless = false;     // frames without a face record
        // A chroma stride that differs from the luma stride shows which of the two the geometry
        // line takes: with 80 against 64 the line still says 64.
        uint32_t chromaStride = 0; // the frames' chroma row stride (0: the luma row stride)
    };
    const std::string differs = "output buffer size differs with input buffer, this may cause crash in subsequent process!";
    const std::string geometry = "wxh_{60x44}_DovuvScan_{64x48}_outwxouth_{60x44}";
    const std::string total = "the total frameNum is 5";
    const std::string allFrames = "com.tavro.diz.params.blurless.face.allframes.enable";
    // The common head of the settings line. The versions write the brightening value in their own
    // form, 0 or 0.000000, so each case appends the rest itself.
    const std::string summary = "m_SensorName: IMX_BLUR,preview_iso: 400, frameNum: 5 blurless_param_index: 0,raito_3hdr: "
                                "1.500000, roi_adjust_3hdr: 0.75,bRuntimeParameters.brightening: ";
    const std::string unsimulated = "MODIFY_BLURLESS_SIMULATE not find, usedefault value 0";
    // The engine's start, release and the closing line; the face mask 1 with a face, 2 without.
    auto engine = [](int version, int mask) {
        // The engine lines are shared by versions 4 to 6, with just the version text and the face
        // mask differing. The mask is passed in because it depends on whether the frames carry a
        // face.
        return std::vector<Told>{
            {"VDBlurless_GetVersion:" + std::string(buildOf(version).text)},
            {"VDInitializeBlurlessWithCores  ret:0 Mask:" + std::to_string(mask) + " baseFrame:0 enableHexagonHVX:1 enableVPU 0"},
            {"blurless  VDInitializeBlurless 0"}, {"blurless VDReleaseBlurless 0...\n"}, {"blurless finished 0"}};
    };
    // Takes the first list by value and appends to that copy, so the lists handed in stay as they
    // were.
    auto with = [](std::vector<Told> a, const std::vector<Told>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // The hand-over cases show how the results combine. The library answers 2 for the images and 4
    // for the faces. On all frames version 4 reports 2 | 4 = 6; elsewhere the 4 stands alone.
    // Version 6 hands the faces over once per frame, hence the count of 5, and version 5 once per
    // run.
    const std::vector<Case> cases = {
        {"v4", 4, {}, {},
         {{"Blurless numberOfCores: 4, enableHexagonHVX: 1, enableVPU 0, dspTimeout 1000, processMode 0, cpuCoresMask 0xff"},
          {"DIZ thread lastCpuMask:0x3"}, {geometry}, {total}, {"inputImageFormat 11"}, {"baseframe:-1"},
          {"get bracketMode:0, set effectFrames:10"},
          {summary + "0 bracktMode: 0 ispPreProcessingUsed: 0,keepFOV: 0, baseFrame: -1, processMode: 0, picBestProcessFlag:0"},
          {"get Blurless json param " + allFrames + " failed, use default param"}, {"blurless setImageFaces"},
          {differs, 0, ANDROID_LOG_ERROR}}},
        {"v4 engine", 4, {}, {}, engine(4, 1)},
        {"v5 engine", 5, {}, {}, engine(5, 1)},
        {"v6 engine", 6, {}, {}, engine(6, 1)},
        {"v4 output rows wider than the frames'", 4, {}, {}, {{differs, 1, ANDROID_LOG_ERROR}}, true},
        {"v4 chroma rows wider than the luma rows: the luma stride", 4, {}, {}, {{geometry}}, false, false, 80},
        {"v5 output rows wider than the frames'", 5, {}, {}, {{differs, 0, ANDROID_LOG_ERROR}}, true},
        // No face: no face hand-over.
        {"v4 without faces", 4, {}, {},
         with({{"blurless setImageFaces", 0}, {"get Blurless json param " + allFrames + " failed, use default param", 0}},
              engine(4, 2)),
         false, true},
        {"v5 without faces", 5, {}, {}, with({{"blurless setImageFaces", 0}}, engine(5, 2)), false, true},
        {"v4 faces on all frames", 4, {{allFrames, "[1]"}}, {},
         {{"get Blurless json param " + allFrames + " success, set all frames face enable"}, {"blurless setImageFaces"},
          {"get Blurless json param " + allFrames + " failed, use default param", 0}}},
        {"v5", 5, {}, {},
         {{"Blurless numberOfCores: 4, enableHexagonHVX: 1, enableVPU: 0dspTimeout: 1000, processMode: 0, cpuCoresMask: "
           "0xff, DIZ thread lastCpuMask: 0x3"},
          {geometry}, {total}, {"inputImageFormat 11"}, {"baseframe:-1", 0}, {"get bracketMode:0, set effectFrames:8"},
          {summary + "0.000000 bracktMode: 0 ispPreProcessingUsed: 0,keepFOV: 0, baseFrame: -1, processMode: 0, "
                     "picBestProcessFlag:0"},
          {unsimulated, 1, ANDROID_LOG_ERROR}, {"blurless setImageFaces"}}},
        // The run's own read of the value besides the metadata reader's.
        {"v5 simulated", 5, {{"MODIFY_BLURLESS_SIMULATE", "2"}}, {},
         {{"MODIFY_BLURLESS_SIMULATE is 2.000000", 2}, {unsimulated, 0, ANDROID_LOG_ERROR}}},
        {"v6", 6, {}, {},
         {{"Blurless numberOfCores: 4, enableHexagonHVX: 1, enableVPU: 0, enableGPU: 0,dspTimeout: 1000, processMode: 0, "
           "cpuCoresMask: 0xff, DIZ thread lastCpuMask: 0x3"},
          {geometry}, {total}, {"baseframe:-1"}, {"get bracketMode:0, set effectFrames:8"},
          {summary + "0.000000 bracktMode: 0 ispPreProcessingUsed: 0,keepFOV: 0, baseFrame: -1, processMode: "
                     "0,picBestProcessFlag:0"},
          {"noiseReduction:0.00 0.00 0.00 0.00 0.00 0.00, colorFilter:1.50 1.00 0.50 0.50 0.50 0.50,"
           "lowFrequencyNoiseReduction:1.00 1.00 1.00 1.00 1.00 1.00,sharpen:0.00 0.30 0.40 0.40 0.40 0.40, "
           "movingObject=1, openId:0 previewiso:400"},
          {unsimulated, 1, ANDROID_LOG_ERROR}, {"blurless setImageFaces", 5}}},
        // Failed hand-overs: version 4 on all frames ors the results, 2 | 4 | ... = 6; else the
        // faces' result replaces the images'.
        {"v4 hand-overs fail", 4, {}, {{kLib, R"({"setimages_ret": 2, "faces_ret": 4})"}},
         {{"blurless  setImages ret 2"}, {"blurless setImageFaces ret 4"}, {"blurless setImageFaces"}}},
        {"v4 hand-overs fail on all frames", 4, {{allFrames, "[1]"}}, {{kLib, R"({"setimages_ret": 2, "faces_ret": 4})"}},
         {{"blurless  setImages ret 2"}, {"blurless setImageFaces ret 6"}, {"blurless setImageFaces ret 4", 0}}},
        {"v5 hand-overs fail", 5, {}, {{kLib, R"({"setimages_ret": 2, "faces_ret": 4})"}},
         {{"blurless setImages ret 2"}, {"blurless setImageFaces ret 4"}, {"blurless setImageFaces"}}},
        {"v6 hand-overs fail", 6, {}, {{kLib, R"({"setimages_ret": 2, "faces_ret": 4})"}},
         {{"blurless setImages ret 2"}, {"blurless setImageFaces ret 4", 5}, {"blurless setImageFaces", 5}}},
        {"v6 no frame used", 6, {}, {{kLib, R"({"used_frames": 0})"}},
         {{"blurless process ret 0, use[0] frames for blending, stride=64 scanLine=48"}, {"blurless process success", 0}}},
        {"v5 no frame used", 5, {}, {{kLib, R"({"used_frames": 0})"}},
         {{"blurless process ret 0, use[0] frames for blending, stride=64 scanLine=48"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f = versionFixture(c.version, c.controls);
        f.json = c.json;
        // Recognised from the control text. When the library uses no frame, the line naming the
        // sharpest frame is not expected.
        const bool noneUsed = !c.controls.empty() && c.controls[0].second.find("used_frames") != std::string::npos;
        const auto lines = gluetest::runIsolated(f, [&](Session& s) {
            // The mask 0x3 appears in the register lines as the last one, so it must be set before
            // register runs.
            android::DIZCmdThread::bindCpuCores(0x3);
            android::blurlessRegister(&s.request());
            DizHostBuffers::setDefaultLayout({64, 8, 0});
            // The same pixels as in the burst, kept apart so that the reference fusion can name
            // the sharpest frame after the run has changed frame 0.
            const std::vector<Pixels> inputs = texturedFrames(5, 60, 44, false, 2);
            // The face record is present in both variants; a faceless case passes a record with an
            // empty list rather than no record. The single face of 12 x 10 at (10, 8) lies well
            // inside the 60 x 44 frame.
            auto burst = texturedBurst(5, 60, 44, DIZ_FMT_NV21, 2,
                                       {vendorFloat("com.qti.stats_control.aec_3hdr_ratio", 1.5f),
                                        vendorFloat("com.tavro.aec.roiAdjustRatio", 0.75f),
                                        vendorBytes("com.tavro.PlatformFaceROIInfoDIZ",
                                                    faceRecord(c.faceless ? std::vector<FaceRect>{}
                                                                          : std::vector<FaceRect>{{10, 8, 12, 10}},
                                                               60, 44))},
                                       false, c.chromaStride);
            // Changed after the burst has been allocated, so the inputs keep rows of 64 bytes and
            // just what is allocated later, the output, gets 128.
            if (c.widerOutput) DizHostBuffers::setDefaultLayout({128, 8, 0});
            android::blurlessProcess(&burst->pd());
            int sharpest = -1;
            fusion(inputs, nullptr, &sharpest);
            std::vector<Told> expected = c.lines;
            if (!noneUsed) expected.push_back({"baseframe = " + std::to_string(sharpest)});
            // Only deviations are noted, each with the number found and the text. A passing case
            // therefore returns an empty list, and a failing one names the line at fault.
            for (const Told& t : expected) {
                // The whole line is compared, not a part of it. Otherwise "blurless setImageFaces"
                // would also count the lines that go on with "ret 4", and the cases that expect
                // both texts once each would fail.
                const size_t n = s.loggedLine(t.line, t.level);
                if (n != t.count) s.note(std::to_string(n) + " x " + t.line);
            }
            android::blurlessUnregister(&s.request());
        });
        EXPECT_EQ(lines, std::vector<std::string>{});
    }
}

// The library record: the base frame, the effective frames and the tuning row the ISO picks from
// the sensor's table (rows at ISO 100, 400 and 800 unless a case gives others, whose values are
// ISO / 100).
// The frame counts byte: used | 16 x given, low 8 bits; version 6 first holds each count to 15.
TEST(BlurlessProcess, FrameCountsByteOfTheBaseFrame) {
    // Worked values: 3 + 16 x 4 = 67. For 5 of 16 the sum is 261, whose low 8 bits are 5, so the
    // given count is lost. Held to 15 the same input gives 5 + 240 = 0xF5, and 17 of 2 gives 15 +
    // 32 = 0x2F.
    struct Case {
        int used, given;
        bool clamp;
        int byte;
    } cases[] = {{3, 4, false, 67}, {5, 16, false, 5}, {5, 16, true, 0xF5}, {17, 2, true, 0x2F}, {3, 4, true, 67}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.used) + " of " + std::to_string(c.given) + (c.clamp ? " held" : ""));
        // Two frames, so that the test can tell the base frame, which receives the byte, from the
        // other one, which must stay without an entry.
        std::vector<FrameSpec> specs(2);
        for (FrameSpec& f : specs) f.pixels = pattern(16, 12, false);
        Burst b(std::move(specs), DIZ_FMT_NV21, {});
        b.pd().baseFrameIndex = 1;
        LogMasksOn masks;
        LogCapture log;
        android::blurless::writeFrameCounts(&b.pd(), c.used, c.given, 3, c.clamp, false);
        EXPECT_EQ(b.noiseReductionStrength(1), c.byte);
        EXPECT_EQ(b.noiseReductionStrength(0), -1);
        const std::vector<LogLine> lines = log.take();
        // On the first write there is no entry yet. The read reports that as an error line, and
        // the value is then added instead of updated.
        EXPECT_EQ(linesAt(lines, "ERROR", "get strengthData is null!"), 1u);
        if (c.used > 15 || c.given > 15) continue;  // counts held to four bits
        const std::string byte = std::to_string(c.byte);
        EXPECT_EQ(linesAt(lines, "INFO", "add ANDROID_NOISE_REDUCTION_STRENGTH  " + byte + ", total frame " +
                                             std::to_string(c.given) + ", ret=0"),
                  1u);
        EXPECT_EQ(linesAt(lines, "INFO", "tag:" + byte + " num_of_frames_used[1-] " + std::to_string(c.used) +
                                             ", baseframe[0-] 3 select_frames:0"),
                  1u);
    }
    // A second run updates the entry; version 5 closes at error level.
    std::vector<FrameSpec> specs(2);
    for (FrameSpec& f : specs) f.pixels = pattern(16, 12, false);
    Burst b(std::move(specs), DIZ_FMT_NV21, {});
    b.pd().baseFrameIndex = 1;
    // This first write runs before the capture starts, so its lines do not mix with those of the
    // update. It leaves 67 in the entry.
    android::blurless::writeFrameCounts(&b.pd(), 3, 4, 0, false, false);
    LogMasksOn masks;
    LogCapture log;
    // The update reads the old 67 and replaces it with 2 + 16 x 3 = 50. The last argument moves
    // the closing line to error level.
    android::blurless::writeFrameCounts(&b.pd(), 2, 3, 1, false, true);
    EXPECT_EQ(b.noiseReductionStrength(1), 50);
    std::vector<LogLine> lines = log.take();
    EXPECT_EQ(linesAt(lines, "INFO", "get strengthData : 67"), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "set ANDROID_NOISE_REDUCTION_STRENGTH  50"), 1u);
    EXPECT_EQ(linesAt(lines, "ERROR", "tag:50 num_of_frames_used[1-] 2, baseframe[0-] 1 select_frames:0"), 1u);
    // A base frame without metadata: nothing is written.
    b.pd().baseFrameIndex = 5;
    // Index 5 lies outside the two frames of the burst, so there is no metadata to write to. The
    // call has to end with the error line and without an add line.
    android::blurless::writeFrameCounts(&b.pd(), 2, 3, 1, false, false);
    lines = log.take();
    EXPECT_EQ(linesAt(lines, "ERROR", "can't find the ANDROID_NOISE_REDUCTION_STRENGTH metadata! ret=", false), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "add ANDROID_NOISE_REDUCTION_STRENGTH", false), 0u);
}

// Fills a table whose values identify their row, runs a capture at ISO 400 and reads from the
// parameter record which row, base frame and number of effective frames arrived.
TEST(BlurlessProcess, TheParameterRecordCarriesTheChosenRow) {
    struct Case {
        int version;
        std::vector<Entry> extra;
        std::string ref;  // "ref_frame_index", "" for none
        std::string expected;
        std::vector<int> isos = {100, 400, 800};  // the table's rows
        bool rowBase = false;  // "com.tavro.diz.params.blurless.baseframe" 1: the base frame of the row
    };
    // The lnr value names the row: 4.0 is the row for ISO 400 and 8.0 the one for ISO 800. A base
    // of -1 means that no index was given. Version 4 uses 10 effective frames, or 4 in bracket
    // mode 1, and the later versions use 8. With the base taken from the row, 400 / 100 gives base
    // frame 4, while version 5 stays with its index 3.
    const std::vector<Case> cases = {
        {4, {}, "", "base -1 effective 10 lnr 4.0"},
        {4, {vendorInt("com.tavro.BracketMode", 1)}, "2", "base 2 effective 4 lnr 4.0"},
        {5, {}, "3", "base 3 effective 8 lnr 4.0"},
        {6, {}, "", "base -1 effective 8 lnr 4.0"},
        // Every row above the capture's ISO 400: the row at the starting index, 0.
        {4, {}, "", "base -1 effective 10 lnr 8.0", {800, 1600, 3200}},
        // The row's base frame (its values from the fourth on are ISO / 100); version 5 keeps "ref_frame_index".
        {4, {}, "2", "base 4 effective 10 lnr 4.0", {100, 400, 800}, true},
        {5, {}, "3", "base 3 effective 8 lnr 4.0", {100, 400, 800}, true},
        {6, {}, "2", "base 4 effective 8 lnr 4.0", {100, 400, 800}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("v" + std::to_string(c.version));
        const auto lines = inVersion(c.version, [&](Session& s) {
            // A row has 57 values for version 6 and 46 for the others. A table with the wrong
            // width would put the ISO of the second and third rows in the wrong place.
            const int width = c.version == 6 ? 57 : 46;
            // The leading 3 is the number of rows. In each row the third value is the ISO, the two
            // before it are 0, and everything after it is ISO / 100.
            std::string table = "[3";
            for (int iso : c.isos) {
                for (int i = 0; i < width; ++i)
                    table += ", " + std::to_string(i == 2 ? iso : (i < 2 ? 0 : iso / 100));
            }
            table += "]";
            // The same table goes under the plain and the motion key, so the result does not
            // depend on which of the two the capture reads.
            for (const char* key : {"", ".motion"})
                DIZJsonParser::setJsonValue(std::string(android::kBlurlessTuningKey) + key, table, kSensor);
            if (c.rowBase) DIZJsonParser::setJsonInts("com.tavro.diz.params.blurless.baseframe", {1});
            auto burst = texturedBurst(5, kW, kH, DIZ_FMT_NV21, 2, c.extra);
            if (!c.ref.empty()) burst->param("ref_frame_index", c.ref);
            android::blurlessProcess(&burst->pd());
            const auto params = records("params");
            // Returning the void call ends the body with a readable line instead of reading
            // offsets from a record that does not exist.
            if (params.empty()) return s.note("no params");
            const std::vector<uint8_t>& b = params[0];
            // Byte offsets are turned into word positions. Version 6 is read through version 5's
            // structure, so both must keep baseFrame and effectiveFrames at the same offsets; a
            // field inserted before them in one structure needs a separate branch here.
            const size_t baseAt = (c.version == 4 ? offsetof(android::VDBlurlessProcessParameters_v4_s, baseFrame)
                                                  : offsetof(android::VDBlurlessProcessParameters_v5_s, baseFrame)) / 4;
            const size_t effectiveAt = (c.version == 4 ? offsetof(android::VDBlurlessProcessParameters_v4_s, effectiveFrames)
                                                       : offsetof(android::VDBlurlessProcessParameters_v5_s, effectiveFrames)) / 4;
            char text[96];
            // The record begins with the lnr values, so word 0 is the first of them.
            std::snprintf(text, sizeof(text), "base %d effective %d lnr %.1f", word(b, baseAt), word(b, effectiveAt),
                          static_cast<double>(fword(b, 0)));
            s.note(text);
            // The record's fixed words: moving-pixels threshold, registration ratio, tripod, dithering;
            // version 5 also its contrast words and the low-pass blending.
#define AT(V, field) (offsetof(android::VDBlurlessProcessParameters_##V##_s, field) / 4)
            // Only versions 4 and 5 add this second line, and the expected list below has to
            // follow the same distinction. Version 6 ends after the first one.
            if (c.version == 4) {
                std::snprintf(text, sizeof(text), "fixed %.2f %.2f %d %d", double(fword(b, AT(v4, movingPixelsRatioRejectionThreshold))),
                              double(fword(b, AT(v4, registrationAreaRatio))), word(b, AT(v4, useTripodMode)),
                              word(b, AT(v4, dithering)));
                s.note(text);
            } else if (c.version == 5) {
                std::snprintf(text, sizeof(text), "fixed %.2f %.2f %d %d, %.1f %d %.1f %.1f",
                              double(fword(b, AT(v5, movingPixelsRatioRejectionThreshold))),
                              double(fword(b, AT(v5, registrationAreaRatio))), word(b, AT(v5, useTripodMode)),
                              word(b, AT(v5, dithering)), double(fword(b, AT(v5, contrastEnhancement))),
                              word(b, AT(v5, localContrastEnhance)), double(fword(b, AT(v5, localContrastSigma))),
                              double(fword(b, AT(v5, blendingStrengthForLowPassFilter))));
                s.note(text);
            }
#undef AT
        });
        std::vector<std::string> expected = {c.expected};
        if (c.version == 4) expected.push_back("fixed 0.30 0.02 0 0");
        if (c.version == 5) expected.push_back("fixed 0.30 0.02 0 0, 0.0 0 1.5 0.2");
        EXPECT_EQ(lines, expected);
    }
}

// Versions 1, 2, 4 and 5 log the first six values of the chosen row's lnr, cnr and sharpen, its
// moving-object removal, the camera and the ISO.
TEST(BlurlessProcess, TheSettingsSummaryLogsTheChosenRow) {
    // Version 6 is missing because its summary has a further group of values and a different row
    // width; its line is checked with the other steps of versions 4 to 6.
    for (int version : {1, 2, 4, 5}) {
        SCOPED_TRACE("v" + std::to_string(version));
        const auto lines = inVersion(version, [&](Session& s) {
            // Every row alike but its ISO: lnr 0.3 .. 1.2, cnr 1.3 .. 2.2, sharpen 2.3 .. 3.2, the tail 4.
            std::string table = "[3";
            // Each value is its index divided by ten: indices 3 to 12 are lnr, 13 to 22 cnr, 23 to
            // 32 sharpen, and the tail from 33 on is 4. The logged numbers therefore tell the
            // position they were read from. Rows differ just in their ISO, so the choice of row
            // does not matter.
            for (int iso : {100, 400, 800}) {
                for (int i = 0; i < 46; ++i) {
                    char v[16];
                    // The conditional mixes int and double, so its result is a double in each
                    // branch, which the %.1f format requires.
                    std::snprintf(v, sizeof(v), "%.1f", i == 2 ? iso : (i < 2 ? 0.0 : (i < 33 ? i / 10.0 : 4.0)));
                    table += std::string(", ") + v;
                }
            }
            table += "]";
            for (const char* key : {"", ".motion"})
                DIZJsonParser::setJsonValue(std::string(android::kBlurlessTuningKey) + key, table, kSensor);
            auto burst = texturedBurst(5, kW, kH, DIZ_FMT_NV21, 2, {});
            android::blurlessProcess(&burst->pd());
            // The first six of the ten values of each group are expected, so sharpen ends at 2.80
            // although the table goes on to 3.2. The moving-object value 4 comes from the tail.
            s.note(std::to_string(s.loggedLine(
                "noiseReduction:0.30 0.40 0.50 0.60 0.70 0.80, colorFilter:1.30 1.40 1.50 1.60 1.70 1.80,"
                "sharpen:2.30 2.40 2.50 2.60 2.70 2.80, movingObject=4, openId:0 previewiso:400",
                ANDROID_LOG_INFO)));
        });
        EXPECT_EQ(lines, std::vector<std::string>{"1"});
    }
}

// A long multi-exposure front capture (exposure above 50 ms, bracket mode 2) takes base frame 0,
// unless its feature type is 30; anything short of all four keeps "ref_frame_index".
TEST(BlurlessProcess, LongFrontHdrCaptureTakesBaseFrameZero) {
    struct Case {
        const char* what;
        bool front;
        int64_t exposure;
        int bracket;
        int feature;
        int base;
    };
    // The first case meets the four conditions, and each of the others breaks exactly one of them.
    // The exposure is in nanoseconds: 60000000 is 60 ms, and exactly 50 ms does not count as long.
    const Case cases[] = {{"long front HDR", true, 60000000, 2, 24, 0},  {"feature type 30", true, 60000000, 2, 30, 2},
                          {"50 ms", true, 50000000, 2, 24, 2},          {"rear", false, 60000000, 2, 24, 2},
                          {"no multi-exposure", true, 60000000, 1, 24, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto lines = inVersion(4, [&](Session& s) {
            auto burst = texturedBurst(5, kW, kH, DIZ_FMT_NV21, 2,
                                       {vendorInt("com.tavro.BracketMode", c.bracket),
                                        vendorInt64("com.qti.stats_control.ais_safe_exposure_time", c.exposure)},
                                       c.front);
            // The index 2 differs from the forced 0, so the record shows whether the rule applied
            // or the given index was kept.
            burst->param("ref_frame_index", "2");
            burst->param("capture_feature_type", std::to_string(c.feature));
            android::blurlessProcess(&burst->pd());
            const auto params = records("params");
            if (params.empty()) return s.note("no params");
            s.note("base " + std::to_string(word(params[0], offsetof(android::VDBlurlessProcessParameters_v4_s, baseFrame) / 4)));
        });
        EXPECT_EQ(lines, (std::vector<std::string>{"base " + std::to_string(c.base)}));
    }
}

// The torch on a front capture reads the torch table, unless "vendor.diz.override.flashmode"
// names another mode; -1, no property, and debug properties off keep the mode of the metadata.
TEST(BlurlessProcess, FrontTorchCaptureReadsTheTorchTable) {
    struct Case {
        const char* what;
        int version;
        uint8_t flash;
        const char* override;  // nullptr: no property
        float lnr;             // 9 from the torch table, 3 from the plain one
    };
    const Case cases[] = {
        {"v1 torch", 1, 2, nullptr, 9.0f},         {"v2 torch", 2, 2, nullptr, 9.0f},
        {"v4 torch", 4, 2, nullptr, 9.0f},         {"v4 torch, override -1", 4, 2, "-1", 9.0f},
        {"v4 override to torch", 4, 0, "2", 9.0f}, {"v1 override to torch", 1, 0, "2", 9.0f},
        {"v4 override off", 4, 2, "0", 3.0f},
    };
    // The table that was read can be seen from the lnr value, since the two tables hold different
    // numbers in otherwise equal rows.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto lines = inVersion(c.version, [&](Session& s) {
            if (c.override != nullptr) {
                // The override is a debug property and is ignored while this flag is off. It need
                // not be reset, because the change ends with the isolated run.
                g_PropEnableFlag = true;
                dizandroid::setProperty("vendor.diz.override.flashmode", c.override);
            }
            for (const auto& [suffix, value] : {std::pair<const char*, int>{".torch", 9}, {"", 3}}) {
                std::string table = "[1";
                // A single row at ISO 100 with the same value in all later places: 9 in the torch
                // table and 3 in the plain one. With one row the ISO cannot influence the result.
                for (int i = 0; i < 46; ++i) table += ", " + std::to_string(i == 2 ? 100 : (i < 2 ? 0 : value));
                DIZJsonParser::setJsonValue(std::string(android::kBlurlessTuningKey) + suffix, table + "]", kSensor);
            }
            // Flash mode 2 is the torch in the Android metadata. The final true makes it a front
            // capture, the other half of the condition.
            auto burst = texturedBurst(5, kW, kH, DIZ_FMT_NV21, 2, {stdByte(ANDROID_FLASH_MODE, c.flash)}, true);
            android::blurlessProcess(&burst->pd());
            const auto params = records("params");
            if (params.empty()) return s.note("no params");
            s.note("lnr " + std::to_string(fword(params[0], 0)));
        });
        EXPECT_EQ(lines, std::vector<std::string>{"lnr " + std::to_string(c.lnr)});
    }
}

// Version 1's runtime record: the early layout's pass-through words at bytes 144, 160, 164 and
// 176, and the fixed 0 and 0.2 at bytes 168 and 172.
TEST(BlurlessProcess, TheRuntimeRecordPassesTheRowsWordsOn) {
    // Since each value is its own index, the record shows directly which table position lands at
    // which byte. Bytes 144, 160, 164 and 176 receive the values 39, 43, 44 and 45.
    const auto lines = inVersion(1, [&](Session& s) {
        // One row; from its fourth value on each value is its own index.
        std::string table = "[1, 0, 0, 100";
        for (int i = 3; i < 46; ++i) table += ", " + std::to_string(i);
        table += "]";
        for (const char* key : {"", ".motion"})
            DIZJsonParser::setJsonValue(std::string(android::kBlurlessTuningKey) + key, table, kSensor);
        auto burst = texturedBurst(4, kW, kH, DIZ_FMT_NV21, 2);
        android::blurlessProcess(&burst->pd());
        const auto params = records("params");
        if (params.empty()) return s.note("no params");
        const std::vector<uint8_t>& b = params[0];
        char text[96];
        // Byte offsets divided by four give word positions: 144 is word 36. The 0.2 at byte 172 is
        // a float, so it is read with fword, while the others are printed as integers.
        std::snprintf(text, sizeof(text), "%d %d %d %d %.2f %d", word(b, 144 / 4), word(b, 160 / 4), word(b, 164 / 4),
                      word(b, 168 / 4), static_cast<double>(fword(b, 172 / 4)), word(b, 176 / 4));
        s.note(text);
    });
    EXPECT_EQ(lines, (std::vector<std::string>{"39 43 44 0 0.20 45"}));
}

// Which frames reach the library: the selection in its order, the frames of the first role.
TEST(BlurlessProcess, SelectionAndRolesChooseTheFrames) {
    struct Case {
        const char* what;
        int version;
        int frames;
        // Role lists have one entry per slot of the burst, not per selected frame.
        std::vector<int32_t> roles;  // empty: all 1
        std::vector<int> selection;  // empty: none
        std::string handed;          // slots of the image records, in order
        std::vector<int32_t> evs = {};  // "input_ev_list:", empty: none
        int capMode = 0;
        const char* error = nullptr;    // the error line told
        int feature = 0;                // "capture_feature_type"
    };
    // With roles 1 1 2 1 the hand-over stops at the first other role, so frame 3 is left out
    // although its role is 1. For the selection 0 3 2 with role 2 on slot 1, reading roles by
    // position would drop frame 3; reading them by selected frame keeps all three. Selection
    // entries outside the burst, such as 9 and -1 with six frames, are skipped. With EVs -6 0 0 0,
    // frame 1 is at 0, so version 1 leaves out frame 0.
    const std::vector<Case> cases = {
        {"v5 selection", 5, 6, {}, {0, 5, 4, 3}, "0 5 4 3"},
        {"v6 selection", 6, 6, {}, {0, 5, 4, 3}, "0 5 4 3"},
        {"v4 selection in the request", 4, 6, {}, {0, 5, 4, 3}, "0 5 4 3"},
        {"v4 selection past the frames", 4, 6, {}, {0, 9, 4, -1, 2}, "0 4 2"},
        {"v6 roles", 6, 4, {1, 1, 2, 1}, {}, "0 1"},
        // The roles of the selected frames, not of the slots at their positions.
        {"v6 roles of a selection", 6, 4, {1, 2, 1, 1}, {0, 3, 2}, "0 3 2"},
        {"v1 roles", 1, 4, {1, 1, 2, 1}, {}, "0 1"},
        {"v2 roles", 2, 4, {1, 1, 2, 1}, {}, "fused 2"},
        // Version 1 fuses only the frames at frame 1's exposure in capture modes 0, 1 and 3.
        {"v1 exposures in mode 0", 1, 4, {}, {}, "1 2 3", {-6, 0, 0, 0}, 0},
        {"v1 exposures in mode 3", 1, 4, {}, {}, "1 2 3", {-6, 0, 0, 0}, 3},
        {"v1 exposures in mode 2", 1, 4, {}, {}, "0 1 2 3", {-6, 0, 0, 0}, 2},
        // No frame at frame 1's exposure: the engine does not run.
        {"v1 none at the exposure", 1, 1, {}, {}, "", {-6, 0}, 0, "input_images is NULL!"},
        {"v2 without frames", 2, 0, {}, {}, "", {}, 0, "input_images malloc fail!"},
        // The sort puts the frames at the last exposure first, in their order; type 30 moves the list alone.
        {"v6 sorted, type 24", 6, 5, {}, {}, "0 2 4 1 3", {0, -2, 0, 2, 0}, 0, nullptr, 24},
        {"v6 sorted, type 30", 6, 5, {}, {}, "0 1 2 3 4", {0, -2, 0, 2, 0}, 0, nullptr, 30},
        {"v5 sorted, type 24", 5, 5, {}, {}, "0 2 4 1 3", {0, -2, 0, 2, 0}, 0, nullptr, 24},
        {"v4 sorted, type 24", 4, 5, {}, {}, "0 2 4 1 3", {0, -2, 0, 2, 0}, 0, nullptr, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto lines = inVersion(c.version, [&](Session& s) {
            std::vector<FrameSpec> frames;
            for (Pixels& p : texturedFrames(c.frames, kW, kH, false, -1)) {
                FrameSpec f;
                f.pixels = std::move(p);
                // The size of the list before the frame is added is that frame's own index, so
                // each frame receives the role of its slot.
                f.role = c.roles.empty() ? 1 : c.roles[frames.size()];
                frames.push_back(std::move(f));
            }
            Burst burst(std::move(frames), DIZ_FMT_NV21,
                        {sensorName(kSensor), vendorFloat("com.qti.stats_control.aec_long_gain", 4.0f)});
            burst.pd().capMode = static_cast<android::DIZCapMode>(c.capMode);
            if (c.feature != 0) burst.param("capture_feature_type", std::to_string(c.feature));
            if (!c.evs.empty()) {
                std::vector<int32_t> evs = c.evs;
                burst.pd().pParamsHolder->setArray<int>("input_ev_list:", evs.data(), int(evs.size()));
            }
            // Versions 5 and 6 get a pointer to this local object, so it has to live until the run
            // is over. Version 4 reads the selection stored in the request and gets a copy
            // instead.
            android::PicBestProcResult pick;
            if (!c.selection.empty()) {
                pick.picBestProcessFlag = 2;
                pick.selectNum = static_cast<int32_t>(c.selection.size());
                for (size_t i = 0; i < c.selection.size(); ++i) pick.selectedFrames[i] = c.selection[i];
                if (c.version == 4) {
                    burst.pd().picBestSelection() = pick;
                } else {
                    burst.pd().setPicBestProcResult(&pick);
                }
            }
            // Collected before the run, because afterwards the output buffer takes the place of an
            // input and that input's address can no longer be looked up.
            std::vector<uintptr_t> lumas;
            for (int slot = 0; slot < c.frames; ++slot) lumas.push_back(reinterpret_cast<uintptr_t>(burst.lumaAddress(slot)));
            android::blurlessProcess(&burst.pd());
            // The pick is declared after the burst and is destroyed before it. Clearing the
            // pointer keeps the request from holding an address that has gone out of scope.
            burst.pd().setPicBestProcResult(nullptr);
            std::string handed;
            // Asks for image[0], image[1] and so on until one is missing, so no count is needed
            // and an engine that did not run gives an empty text.
            for (int i = 0;; ++i) {
                const auto image = records("image[" + std::to_string(i) + "]");
                if (image.empty()) break;
                uintptr_t luma = 0;
                // The first plane pointer stands at byte 48 of the record. An address that matches
                // no slot adds nothing to the text, and the comparison then fails.
                std::memcpy(&luma, &image[0][48], sizeof(luma));
                for (int slot = 0; slot < c.frames; ++slot)
                    if (lumas[static_cast<size_t>(slot)] == luma) handed += (i ? " " : "") + std::to_string(slot);
            }
            // Version 2 leaves no image records. For it the frame count is taken from the journal,
            // as the single digit after the equals sign, which is sufficient for these short
            // bursts.
            for (const std::string& line : journal())
                if (line.find("fused frames=") != std::string::npos && handed.empty())
                    handed = "fused " + line.substr(line.find('=') + 1, 1);
            s.note(handed);
            if (c.error != nullptr) s.note(std::to_string(s.loggedLine(c.error, ANDROID_LOG_ERROR)) + " told");
            // Summed over the frames still in the request, which includes the new output. An input
            // that was locked for the engine must be unlocked on the failing paths too.
            int locked = 0;
            for (int slot = 0; slot < burst.pd().frameNum; ++slot) locked += DizHostBuffers::lockCount(burst.pd().dizInputBuff[slot].imageBuffer);
            s.note(std::to_string(locked) + " locked");
        });
        std::vector<std::string> expected = {c.handed, "0 locked"};
        // The error count is noted between the frames and the locks, so its expected text goes in
        // at position 1.
        if (c.error != nullptr) expected.insert(expected.begin() + 1, "1 told");
        EXPECT_EQ(lines, expected);
    }
}

// Version 1's HDR run (HDR or couple HDR enabled) of a normal capture puts the output at the
// first frame of frame 1's exposure (among the three at EV 0, position 1); a run without either,
// or of a rear bokeh capture (mode 2), at position 0.
TEST(BlurlessProcess, Version1HdrRunTakesTheReferenceExposure) {
    struct Case {
        int algo;  // enabled algorithm, -1: none
        int capMode;
        const char* logged;
        const char* replaced;  // the slots whose image buffer changed
    };
    // The four numbers count the line for an HDR run, the line for a plain run, the line naming
    // the EV of position 1, and any line with " is 0". The last one includes the third, so the HDR
    // cases read 1 for both. A rear bokeh capture is told as an HDR run but does not search for an
    // exposure.
    const Case cases[] = {{DIZ_ALGO_HDR, 0, "1 0 1 1", "1"},
                          {DIZ_ALGO_COUPLE_HDR, 0, "1 0 1 1", "1"},
                          {-1, 0, "0 1 0 0", "0"},
                          {DIZ_ALGO_HDR, 2, "1 0 0 0", "0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.algo) + " mode " + std::to_string(c.capMode));
        const auto lines = inVersion(1, [&](Session& s) {
            auto burst = texturedBurst(4, kW, kH, DIZ_FMT_NV21, 2);
            if (c.algo >= 0) burst->pd().enabledAlgoList.push_back(static_cast<AlgoType>(c.algo));
            burst->pd().capMode = static_cast<android::DIZCapMode>(c.capMode);
            std::vector<int32_t> evs = {-6, 0, 0, 0};
            burst->pd().pParamsHolder->setArray<int>("input_ev_list:", evs.data(), int(evs.size()));
            // The handles are kept for comparison: the slot that receives the output gets another
            // buffer, so a changed handle marks the position of the result.
            std::vector<void*> before;
            for (int slot = 0; slot < 4; ++slot) before.push_back(burst->pd().dizInputBuff[slot].imageBuffer);
            android::blurlessProcess(&burst->pd());
            s.note(std::to_string(s.logged("isBlurlessHDR:1", ANDROID_LOG_DEBUG)) + " " +
                   std::to_string(s.logged("isBlurlessHDR:0", ANDROID_LOG_DEBUG)) + " " +
                   std::to_string(s.logged("ev[1] is 0")) + " " + std::to_string(s.logged(" is 0")));
            std::string replaced;
            // Lists every changed slot, so a result put at the wrong position fails and so does a
            // second replaced buffer.
            for (int slot = 0; slot < 4; ++slot)
                if (burst->pd().dizInputBuff[slot].imageBuffer != before[size_t(slot)])
                    replaced += (replaced.empty() ? "" : " ") + std::to_string(slot);
            s.note(replaced);
        });
        EXPECT_EQ(lines, (std::vector<std::string>{c.logged, c.replaced}));
    }
}

// Fewer than 3 frames (version 5: 4) are told; only version 5 stops then.
TEST(BlurlessProcess, FrameCheckTellsShortBurstsAndStopsOnlyVersion5) {
    struct Case {
        int version, frames, ret;
        size_t told;
    };
    // One burst just below the limit and one exactly on it for each version. Versions 4 and 6 tell
    // two frames and accept three; version 5 returns -1 at three and accepts four.
    for (const Case& c : {Case{4, 2, 0, 1}, Case{4, 3, 0, 0}, Case{5, 3, -1, 1}, Case{5, 4, 0, 0}, Case{6, 2, 0, 1},
                          Case{6, 3, 0, 0}}) {
        // The number in the text is the NV21 format code, so this line holds for bursts in that
        // format.
        const std::string error = "framenum " + std::to_string(c.frames) + " format 17";
        SCOPED_TRACE("v" + std::to_string(c.version) + " " + error);
        const auto lines = inVersion(c.version, [&](Session& s) {
            auto burst = texturedBurst(c.frames, kW, kH, DIZ_FMT_NV21, -1);
            s.note("ret " + std::to_string(android::blurlessProcess(&burst->pd())) + ", told " +
                   std::to_string(s.loggedLine(error, ANDROID_LOG_ERROR)));
        });
        EXPECT_EQ(lines, (std::vector<std::string>{"ret " + std::to_string(c.ret) + ", told " + std::to_string(c.told)}));
    }
}

// The fused frame's buffer still locked when it is given up (a new allocation, the end of its
// scope) is unlocked first: the host gets back no locked buffer.
TEST(BlurlessProcess, OutputBufferIsUnlockedBeforeItIsReleased) {
    const size_t buffers = buffersOutstanding();
    // The host counts misuse, such as releasing a buffer that is still locked. An unchanged count
    // is the actual proof, since the number of buffers would be right even if the unlock were
    // forgotten.
    const uint64_t faults = dizhost_fault_count();
    {
        // The second allocate gives up a locked buffer while the object lives on, and the end of
        // the scope gives up the next one. Both paths need the unlock.
        android::blurless::OutputBuffer out;
        ASSERT_TRUE(out.allocate(kW, kH, DIZ_FMT_NV21));
        ASSERT_TRUE(out.lock());
        ASSERT_TRUE(out.allocate(kW, kH, DIZ_FMT_NV21));
        ASSERT_TRUE(out.lock());
    }
    EXPECT_EQ(buffersOutstanding(), buffers);
    EXPECT_EQ(dizhost_fault_count(), faults);
}

// Versions 1 and 2 return what the engine's release answers, the fusion in place all the same.
TEST(BlurlessProcess, Versions1And2ReturnTheReleaseResult) {
    // The release runs after the fusion has been put in place. Its status 4 therefore becomes the
    // return value without undoing the result in frame 0.
    for (int version : {1, 2}) {
        SCOPED_TRACE(version);
        const auto lines = inVersion(version, [&](Session& s) {
            auto burst = texturedBurst(5, kW, kH, DIZ_FMT_NV21, 2);
            void* frame0 = burst->pd().dizInputBuff[0].imageBuffer;
            s.note("ret " + std::to_string(android::blurlessProcess(&burst->pd())));
            s.note(burst->pd().dizInputBuff[0].imageBuffer != frame0 ? "fused in place" : "frame 0 kept");
            s.note(std::to_string(s.loggedLine("blurless VDReleaseBlurless 4...\n")) + " " +
                   std::to_string(s.logged("blurless finished 4")));
        }, {{kLib, R"({"status": {"VDReleaseBlurless": 4}})"}});
        EXPECT_EQ(lines, (std::vector<std::string>{"ret 4", "fused in place", "1 1"}));
    }
}

// Failures before or inside the engine keep every input frame and leave nothing behind.
TEST(BlurlessProcess, FailuresKeepTheInputs) {
    struct Case {
        const char* what;
        int version;
        std::vector<std::pair<std::string, std::string>> controls;
        bool failAllocation;
        int frames;
        int ret;
        std::string told = "";  // the error line of the failure, once
    };
    const std::string failInit = R"({"fail_init": -3})";
    const std::string initOne = R"({"fail_init": 1})";
    const std::string noEngine = R"({"init_no_engine": 1})";
    const std::string notInitialised = "blurless engine not initialised, the frames are kept";
    const std::string notInitialisedLate = "blurless engine not initialised (-3), the frames are kept";
    const std::string noOutput = "outputBuffer error, camDizBufferAllocate failed";
    const std::string failProcess = R"({"fail_process": -5})";
    const std::string noFrames = R"({"used_frames": 0})";
    // The return values differ by version. An init error is handed back in each of them. An init
    // that answers 0 without giving an engine becomes -1. A failed process step gives -5 in
    // version 1 but 0 in versions 4 and 6, and a failed allocation gives -1 in version 1 but 0 in
    // version 4, so the kept frames and not the return value show the failure there.
    const std::vector<Case> cases = {
        {"v1 allocation", 1, {}, true, 5, -1, noOutput},
        {"v1 init", 1, {{kLib, failInit}}, false, 5, -3, notInitialised},
        {"v1 process", 1, {{kLib, failProcess}}, false, 5, -5},
        {"v1 init answers 1", 1, {{kLib, initOne}}, false, 5, 1, notInitialised},
        {"v1 init gives no engine", 1, {{kLib, noEngine}}, false, 5, -1, notInitialised},
        {"v2 init", 2, {{kLib, failInit}}, false, 5, -3, notInitialised},
        {"v2 init answers 1", 2, {{kLib, initOne}}, false, 5, 1, notInitialised},
        {"v2 init gives no engine", 2, {{kLib, noEngine}}, false, 5, -1, notInitialised},
        {"v2 no frame used", 2, {{kLib, noFrames}}, false, 5, -1},
        {"v4 allocation", 4, {}, true, 5, 0, noOutput},
        {"v4 init", 4, {{kLib, failInit}}, false, 5, -3, notInitialisedLate},
        {"v4 process", 4, {{kLib, failProcess}}, false, 5, 0},
        {"v5 three frames", 5, {}, false, 3, -1},
        {"v5 init", 5, {{kLib, failInit}}, false, 5, -3, notInitialisedLate},
        {"v6 init", 6, {{kLib, failInit}}, false, 5, -3, notInitialisedLate},
        {"v6 process", 6, {{kLib, failProcess}}, false, 5, 0},
        {"v6 no frame used", 6, {{kLib, noFrames}}, false, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto lines = inVersion(c.version, [&](Session& s) {
            const std::vector<Pixels> inputs = texturedFrames(c.frames, kW, kH, false, 2);
            const size_t before = buffersOutstanding();
            {
                auto burst = texturedBurst(c.frames, kW, kH, DIZ_FMT_NV21, 2);
                std::vector<void*> handles;
                // Pixels alone would not show a buffer exchanged for an equal copy, so the handles
                // are compared as well.
                for (int i = 0; i < c.frames; ++i) handles.push_back(burst->pd().dizInputBuff[i].imageBuffer);
                // Switched on after the burst has its buffers, so the allocation that fails is the
                // one made by the run.
                if (c.failAllocation) DIZMemTrace::failAllAllocations(true, DIZMemTrace::Kind::HardwareBuff);
                s.note("ret " + std::to_string(android::blurlessProcess(&burst->pd())));
                // The injected failure is lifted before the frames are read back, so the checks
                // that follow work under normal conditions.
                DIZMemTrace::clearFaults();
                bool kept = burst->pd().frameNum == c.frames;
                // The loop ends at the first difference, and it is skipped if the frame count
                // changed, since a slot might then hold nothing to read.
                for (int i = 0; i < c.frames && kept; ++i) {
                    const Pixels now = burst->read(i);
                    kept = burst->pd().dizInputBuff[i].imageBuffer == handles[static_cast<size_t>(i)] &&
                           now.y == inputs[static_cast<size_t>(i)].y && now.uv == inputs[static_cast<size_t>(i)].uv;
                }
                s.note(kept ? "inputs kept" : "inputs changed");
            }
            s.note(std::to_string(buffersOutstanding() - before) + " buffers left");
            // The error line is checked just for the cases that name one, and it must appear
            // exactly once.
            if (!c.told.empty()) s.note(std::to_string(s.loggedLine(c.told, ANDROID_LOG_ERROR)) + " x " + c.told);
        }, c.controls);
        std::vector<std::string> expected = {"ret " + std::to_string(c.ret), "inputs kept", "0 buffers left"};
        if (!c.told.empty()) expected.push_back("1 x " + c.told);
        EXPECT_EQ(lines, expected);
    }
}

// A run the library reports with one used frame is a fused run: frame 0 holds the fusion.
// Version 5's scene dump: the init record (20 bytes) and the parameter record (1020 bytes) are
// kept, renamed with the failure suffix, only when their call fails. The renamed path is cut to 127
// characters, so only the suffix's beginning is there.
TEST(BlurlessProcess, Version5SceneDumpKeepsTheRecordOfAFailedCall) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> controls;
        std::string name, suffix;  // "" for no file left
        size_t size;
    };
    // The sizes identify the record: 20 bytes for the init record and 1020 for the parameters. On
    // success the folder must be empty, so the name and the suffix stay empty too.
    const std::vector<Case> cases = {
        {"success", {}, "", "", 0},
        {"init fails", {{kLib, R"({"fail_init": -3})"}}, "blurlessProcess_v5___init___params",
         "blurlessProcess_v5___init___paramsFailed]", 20},
        {"process fails", {{kLib, R"({"fail_process": -5})"}}, "blurlessProcess_v5__process__bRuntimeParameters",
         "blurlessProcess_v5__process__bRuntimeParametersFailed]", 1020},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto lines = inVersion(5, [&](Session& s) {
            const std::string folder = dizfs::devicePath(SceneDump::kDefaultDumpPath);
            std::error_code ec;
            std::filesystem::create_directories(folder, ec);
            SceneDump& dump = android::blurless::sceneDump_v5();
            // Dumping is on for this one call and switched off before the folder is read. The
            // folder is created beforehand so that the dump has somewhere to write.
            dump.mDumpLevel = 1;
            dump.resetDumpPath(SceneDump::kDefaultDumpPath);
            auto burst = texturedBurst(5, kW, kH, DIZ_FMT_NV21, 2);
            android::blurlessProcess(&burst->pd());
            dump.mDumpLevel = 0;
            for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
                const std::string file = e.path().filename().string();
                // Cuts off everything up to the bracket that opens the suffix. What remains may be
                // shortened by the path limit.
                const std::string head = "__[" + c.name + "]__[";
                const size_t at = file.find(head);
                const std::string tail = at == std::string::npos ? "" : file.substr(at + head.size());
                // The test asks whether the full suffix begins with the part that is left, not the
                // reverse. An empty rest does not count as renamed, because an empty text would be
                // the beginning of anything.
                const bool renamed = !tail.empty() && c.suffix.rfind(tail, 0) == 0;
                s.note(std::string(renamed ? "renamed " : "other ") + file + " " +
                       std::to_string(std::filesystem::file_size(e.path(), ec)));
            }
        }, c.controls);
        if (c.name.empty()) {
            EXPECT_EQ(lines, std::vector<std::string>{});
        } else {
            // The assertion must come first, because the lines below read element 0. The size is
            // the text after the last space of the note.
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0].rfind("renamed ", 0), 0u) << lines[0];
            EXPECT_EQ(lines[0].substr(lines[0].rfind(' ') + 1), std::to_string(c.size));
        }
    }
}

TEST(BlurlessProcess, OneUsedFrameIsAFusedRun) {
    struct Case {
        int version;
        size_t successLines;  // "blurless process success"
    };
    // The control makes the library report a single used frame while the picture is still the full
    // fusion. The success line is written once by versions 5 and 6 and not at all by the others;
    // the failure line must be absent everywhere.
    for (const Case& c : {Case{1, 0}, Case{2, 0}, Case{4, 0}, Case{5, 1}, Case{6, 1}}) {
        SCOPED_TRACE("v" + std::to_string(c.version));
        const auto lines = inVersion(c.version, [&](Session& s) {
            const std::vector<Pixels> inputs = texturedFrames(5, kW, kH, false, 2);
            auto burst = texturedBurst(5, kW, kH, DIZ_FMT_NV21, 2);
            s.note("ret " + std::to_string(android::blurlessProcess(&burst->pd())));
            const Pixels expected = fusion(inputs);
            const Pixels got = burst->read(0);
            s.note(got.y == expected.y && got.uv == expected.uv ? "frame 0 is the fusion" : "frame 0 differs");
            s.note("success lines " + std::to_string(s.logged("blurless process success")) + ", failure lines " +
                   std::to_string(s.logged("frames for blending")));
        }, {{kLib, R"({"used_frames": 1})"}});
        EXPECT_EQ(lines, (std::vector<std::string>{"ret 0", "frame 0 is the fusion",
                                                   "success lines " + std::to_string(c.successLines) +
                                                       ", failure lines 0"}));
    }
}

// The debug text overlay: with the host's switch and "persist.camera.blurless.printinfo" at 1,
// five lines black on white in frame 0's luma over the fusion, from a tenth of the row stride,
// on rows stride / 50 apart; the chroma stays the fusion's.
TEST(BlurlessProcess, PrintInfoDrawsFiveLinesIntoFrameZero) {
    // 820 x 100 in rows of 832 bytes over 104 lines: lines 16 rows apart from column 83.
    constexpr int kWide = 820, kTall = 100;
    struct Case {
        int version;
        std::vector<std::string> texts;
        const char* printInfo = "1";
    };
    const std::string exposure = "exposure time: 33000000";
    // Version 6 prints the exposure three times where version 5 prints two gain values. The empty
    // switch in the last case expects no texts, so the reference stays the plain fusion.
    const std::vector<Case> cases = {
        {5, {"iso: 400", exposure, "adrc_gain: 2.500000", "dark_boost_gain: 1.250000", "numberOfUsedFrames: 4"}},
        {6, {"iso: 400", exposure, exposure, exposure, "numberOfUsedFrames: 4"}},
        // Unset: nothing drawn, frame 0 is the fusion.
        {5, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("v" + std::to_string(c.version) + " printinfo '" + c.printInfo + "'");
        const auto lines = inVersion(c.version, [&](Session& s) {
            DizHostBuffers::setDefaultLayout({64, 8, 0});
            // Both the property and the flag below are needed for the overlay; the last case
            // leaves the property empty with the flag on.
            dizandroid::setProperty("persist.camera.blurless.printinfo", c.printInfo);
            g_PropEnableFlag = true;
            const std::vector<Pixels> inputs = texturedFrames(5, kWide, kTall, false, 2);
            auto burst = texturedBurst(5, kWide, kTall, DIZ_FMT_NV21, 2,
                                       {vendorInt64("com.qti.stats_control.ais_safe_exposure_time", 33000000),
                                        vendorFloat("com.qti.stats_control.drc_gain", 2.5f),
                                        vendorFloat("com.qti.stats_control.dark_boost_gain", 1.25f)});
            s.note("ret " + std::to_string(android::blurlessProcess(&burst->pd())));
            g_PropEnableFlag = false;
            DizHostBufferLayout layout;
            // The layout is read from frame 0 after the run, so it is that of the output buffer
            // into which the text was drawn.
            DizHostBuffers::layout(burst->pd().dizInputBuff[0].imageBuffer, &layout);
            const int stride = static_cast<int>(layout.planes[0].rowStride);
            const int scanline = static_cast<int>(layout.planes[0].scanline);
            s.note("stride " + std::to_string(stride) + " scanline " + std::to_string(scanline));
            const Pixels fused = fusion(inputs);
            // The reference is drawn on a plane with the buffer's own stride and scanline, because
            // the position of the text depends on the stride. The fusion has no row padding, so
            // its rows are copied one at a time.
            std::vector<uint8_t> plane(static_cast<size_t>(stride) * scanline, 0);
            for (int y = 0; y < kTall; ++y)
                for (int x = 0; x < kWide; ++x)
                    plane[static_cast<size_t>(y) * stride + x] = static_cast<uint8_t>(fused.y[static_cast<size_t>(y) * kWide + x]);
            // With a stride of 832 the text starts at column 83 and the lines stand at rows 16,
            // 32, 48, 64 and 80. 832 / 50 is truncated to 16, and the last line still fits into
            // the 104 lines.
            for (size_t n = 0; n < c.texts.size(); ++n)
                printString_FD(c.texts[n].c_str(), 0, 255, plane.data(), static_cast<int>(stride * 0.1),
                               static_cast<int>(n + 1) * (stride / 50), stride, scanline);
            const Pixels got = burst->read(0);
            size_t differ = 0;
            // Compares the visible 820 columns and 100 rows. The padding of the buffer is not part
            // of the result and may differ.
            for (int y = 0; y < kTall; ++y)
                for (int x = 0; x < kWide; ++x)
                    differ += got.y[static_cast<size_t>(y) * kWide + x] != plane[static_cast<size_t>(y) * stride + x];
            s.note(std::to_string(differ) + " luma samples off the drawing, chroma " +
                   (got.uv == fused.uv ? "the fusion's" : "differs"));
        });
        EXPECT_EQ(lines, (std::vector<std::string>{"ret 0", "stride 832 scanline 104",
                                                   "0 luma samples off the drawing, chroma the fusion's"}));
    }
}

// Version 5 with the second-IPE switch at 2 and no motion: an AI stabilisation state of 1 or
// more asks for the second IPE; without "ais_state" (0) none is asked.
TEST(BlurlessProcess, SecondIpeFollowsTheAisStateOrItsAbsence) {
    // A null entry stands for the parameter that is not set at all, which is a different input
    // from a text of "0".
    for (const char* ais : {"1", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(ais != nullptr ? ais : "absent");
        const auto lines = inVersion(5, [&](Session& s) {
            // The value is set for this sensor alone and is taken out again at the end of the
            // body.
            DIZJsonParser::setJsonValue("ENABLE_BLURLESS_2IPE", "2", kSensor);
            auto burst = texturedBurst(5, kW, kH, DIZ_FMT_NV21, 2);
            if (ais != nullptr) burst->param("ais_state", ais);
            android::blurlessProcess(&burst->pd());
            s.note("2ipe " + std::to_string(burst->pd().get2IPEBlurlessEn()));
            DIZJsonParser::removeJsonValue("ENABLE_BLURLESS_2IPE", kSensor);
        });
        EXPECT_EQ(lines, std::vector<std::string>{std::string("2ipe ") + (ais != nullptr ? "1" : "0")});
    }
}

// "ais_state" 3 to 6: process mode 2, the base frame at the upstream one's frame number, only
// frame 0 goes on; 3 and 6 initialise the noise reduction's library and hand the weight mask over.
TEST(BlurlessProcess, AisStateKeepsOneFrameAndHandsTheMaskOver) {
    struct Case {
        int version, ais;
        bool withObject;
        std::string mask;
        std::string library;  // the noise reduction's library after the run
    };
    // States 3 and 6 hand a mask over and state 4 does not, although the three share process mode
    // 2. The case without an object checks that the run creates none and still finishes normally.
    const std::vector<Case> cases = {
        {5, 4, true, "no mask", "library not initialised"},
        {5, 3, true, "mask 16x12 of the rule, told", "library initialised"},
        {6, 3, true, "mask 16x12 of the rule, told", "library initialised"},
        {6, 4, true, "no mask", "library not initialised"},
        {6, 6, false, "no object", "no object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("v" + std::to_string(c.version) + " ais " + std::to_string(c.ais));
        const auto lines = inVersion(c.version, [&](Session& s) {
            if (c.withObject) registerNoiseReduction();
            const std::vector<Pixels> inputs = texturedFrames(5, kW, kH, false, 2);
            // Taken after the registration, so buffers held by the noise reduction object, if any,
            // do not enter the difference.
            const size_t before = buffersOutstanding();
            {
                // Frame 3's number (103) upstream; version 6 takes the last of two frames that carry it.
                auto burst = texturedBurst(5, kW, kH, DIZ_FMT_NV21, 2,
                                           {vendorInt("com.tavro.hybridHDR.blurlessBaseFrame", 103)});
                // Slots 1 and 3 then both carry number 103. The expected base 3 shows that the
                // later of the two wins.
                if (c.version == 6) burst->pd().dizInputBuff[1].frameId = 103;
                burst->param("ais_state", std::to_string(c.ais));
                s.note("ret " + std::to_string(android::blurlessProcess(&burst->pd())));
                const auto params = records("params");
                using P5 = android::VDBlurlessProcessParameters_v5_s;
                using P6 = android::VDBlurlessProcessParameters_v6_s;
                // Picks the offset for the version at hand, and gives -1 when there is no record,
                // which matches neither expected value.
                auto field = [&](size_t at5, size_t at6) {
                    return std::to_string(params.empty() ? -1 : word(params[0], (c.version == 5 ? at5 : at6) / 4));
                };
                s.note("mode " + field(offsetof(P5, processMode), offsetof(P6, processMode)));
                s.note("base " + field(offsetof(P5, baseFrame), offsetof(P6, baseFrame)));
                s.note("frames " + std::to_string(burst->pd().frameNum));
                // Only one frame is left in the request, and it has to hold the fusion of all the
                // inputs rather than a copy of the base frame.
                s.note(burst->read(0).y == fusion(inputs).y ? "frame 0 fused" : "frame 0 not fused");
            }
            const size_t maskLines = s.loggedMatching(
                "getMask, mapHeight: 12, mapWidth: 16, maps: 0x[0-9a-f]+, buffer: 0x[0-9a-f]+", ANDROID_LOG_INFO);
            // The object is reached through its global pointer and read before iceAinrUnregister
            // is called, since its mask may not be used after that.
            android::VimoIceAinr* obj = android::gIceAinrObj;
            if (obj == nullptr) {
                s.note("no object");
            } else if (obj->maskBuffer == nullptr) {
                s.note("no mask");
            } else {
                // The expected mask is computed from the same inputs. The comparison covers the
                // size of the expected mask, and the width and height noted beside it show whether
                // the copy has those dimensions.
                const std::vector<uint8_t> rule = weightMask(inputs);
                const bool same = std::memcmp(rule.data(), obj->maskBuffer, rule.size()) == 0;
                s.note("mask " + std::to_string(obj->maskWidth) + "x" + std::to_string(obj->maskHeight) +
                       (same ? " of the rule" : " differs") + (maskLines == 1 ? ", told" : ""));
            }
            s.note(obj == nullptr ? "no object" : obj->mInited ? "library initialised" : "library not initialised");
            android::iceAinrUnregister(nullptr);
            s.note(std::to_string(buffersOutstanding() - before) + " buffers left");
        });
        EXPECT_EQ(lines, (std::vector<std::string>{"ret 0", "mode 2", "base 3", "frames 1", "frame 0 fused", c.mask,
                                                   c.library, "0 buffers left"}));
    }
}

// A mask larger than the frame is held to it; a failed mask request fails the run of version 5
// and leaves version 6's fusion in frame 0.
TEST(BlurlessProcess, MaskIsHeldToTheFrameAndItsFailureFailsOnlyAVersion5Run) {
    struct Case {
        int version;
        std::string control;
        std::string expected;
    };
    // A request for 1000 x 1000 is cut to the frame's 64 x 48. A width of 0 is refused: version 6
    // logs that and keeps its fusion, while version 5 logs the same line but leaves frame 0 as it
    // was.
    for (const Case& c : std::vector<Case>{{6, R"({"mask_width": 1000, "mask_height": 1000})", "mask 64x48, frame 0 fused"},
                                           {6, R"({"mask_width": 0})", "no mask, frame 0 fused, refusal told"},
                                           {5, R"({"mask_width": 0})", "no mask, frame 0 kept, refusal told"}}) {
        SCOPED_TRACE("v" + std::to_string(c.version) + " " + c.control);
        const auto lines = inVersion(c.version, [&](Session& s) {
            // The object must exist here, because the body reads its mask through the pointer
            // without a check.
            registerNoiseReduction();
            const std::vector<Pixels> inputs = texturedFrames(5, kW, kH, false, 2);
            auto burst = texturedBurst(5, kW, kH, DIZ_FMT_NV21, 2);
            burst->param("ais_state", "3");
            android::blurlessProcess(&burst->pd());
            android::VimoIceAinr* obj = android::gIceAinrObj;
            const std::string mask = obj->maskBuffer == nullptr
                                         ? "no mask"
                                         : "mask " + std::to_string(obj->maskWidth) + "x" + std::to_string(obj->maskHeight);
            // The stand-in refuses a mask of no width with -2.
            s.note(mask + (burst->read(0).y == fusion(inputs).y ? ", frame 0 fused" : ", frame 0 kept") +
                   (s.loggedLine("get mask error: -2", ANDROID_LOG_INFO) == 1 ? ", refusal told" : ""));
            android::iceAinrUnregister(nullptr);
        }, {{kLib, c.control}});
        EXPECT_EQ(lines, (std::vector<std::string>{c.expected}));
    }
}

// The mask step hands the mask request's status back on every exit: without the noise
// reduction's object, on a granted request (the mask copied and told) and on a refusal (told,
// the earlier mask kept).
TEST(BlurlessProcess, WeightMaskStepHandsTheRequestsStatusBack) {
    const auto lines = inVersion(6, [&](Session& s) {
        std::vector<uint8_t> bytes(16 * 12);
        // A pattern whose neighbours differ, so a shifted copy is noticed. The values wrap in 8
        // bits: entry 85 is 3 x 85 + 1 = 256 and is stored as 0.
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(3 * i + 1);
        android::blurless_image_t mask{};
        mask.width = 16;
        mask.height = 12;
        mask.plane[0] = bytes.data();
        // The status -3 has to come back unchanged although there is nowhere to put a mask, and
        // the call must not create the object on its own.
        s.note("no object " + std::to_string(android::blurless::takeWeightMask(-3, mask, kW, kH)) +
               (android::gIceAinrObj == nullptr ? ", none made" : ", one made"));
        registerNoiseReduction();
        android::VimoIceAinr* obj = android::gIceAinrObj;
        // Describes the mask the object holds at the moment. The number of bytes compared follows
        // the object's own width and height, so the same helper serves both mask sizes.
        const auto held = [&] {
            if (obj->maskBuffer == nullptr) return std::string("no mask");
            const bool same =
                std::memcmp(obj->maskBuffer, bytes.data(), size_t(obj->maskWidth) * size_t(obj->maskHeight)) == 0;
            return "mask " + std::to_string(obj->maskWidth) + "x" + std::to_string(obj->maskHeight) +
                   (same ? " copied" : " differs");
        };
        s.note("granted " + std::to_string(android::blurless::takeWeightMask(0, mask, kW, kH)) + ", " + held() +
               (s.loggedMatching("getMask, mapHeight: 12, mapWidth: 16, maps: 0x[0-9a-f]+, buffer: 0x[0-9a-f]+",
                                 ANDROID_LOG_INFO) == 1
                    ? ", told"
                    : ""));
        // The address is remembered so that the refusal can be shown to leave the very same block
        // in place, not just equal contents.
        const uint8_t* kept = obj->maskBuffer;
        s.note("refused " + std::to_string(android::blurless::takeWeightMask(-2, mask, kW, kH)) + ", " + held() +
               (obj->maskBuffer == kept ? " and kept" : " and replaced") +
               (s.loggedLine("get mask error: -2", ANDROID_LOG_INFO) == 1 ? ", told" : ""));
        // A second grant frees the earlier block before taking its own.
        const size_t blocks = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
        // The smaller size, 48 bytes instead of 192, makes the new mask distinguishable from the
        // old one. The block count must stay equal, since one block is released for the one taken.
        mask.width = 8;
        mask.height = 6;
        s.note("granted again " + std::to_string(android::blurless::takeWeightMask(0, mask, kW, kH)) + ", " + held() +
               (DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count == blocks ? ", earlier one freed" : ""));
        android::iceAinrUnregister(nullptr);
    });
    EXPECT_EQ(lines, (std::vector<std::string>{"no object -3, none made", "granted 0, mask 16x12 copied, told",
                                               "refused -2, mask 16x12 copied and kept, told",
                                               "granted again 0, mask 8x6 copied, earlier one freed"}));
}

// The thread is bound to the engine's cores only when they differ from the registering thread's,
// and is bound back after every run, early returns too; versions 4 to 6 tell both.
TEST(BlurlessProcess, CoreBindingIsUndoneAfterEveryRun) {
    struct Case {
        int version;
        int frames;
        const char* engine;  // JSON engine key, "" for none
        int binds;
    };
    // The last number of the engine list is the core mask. With 1 the thread, which runs on 0x3,
    // is bound and bound back, which makes two calls; with 3 the masks agree and no call is made.
    // The three-frame burst of version 5 covers the early return, and version 2 has no engine
    // entry.
    for (const Case& c : std::vector<Case>{{4, 5, "[4, 1, 0, 1000, 0, 1]", 2},
                                           {5, 3, "[4, 1, 0, 1000, 0, 1]", 2},
                                           {6, 5, "[4, 1, 0, 0, 1000, 0, 1, 1]", 2},
                                           {4, 5, "[4, 1, 0, 1000, 0, 3]", 0},
                                           {6, 5, "[4, 1, 0, 0, 1000, 0, 1, 3]", 0},
                                           {2, 5, "", 0}}) {
        SCOPED_TRACE("v" + std::to_string(c.version));
        Fixture f = versionFixture(c.version);
        if (*c.engine != '\0') f.json = {{"com.tavro.diz.params.blurless.engine", c.engine}};
        const auto lines = gluetest::runIsolated(f, [&](Session& s) {
            // The binding before register sets the mask that has to be restored after the run.
            android::DIZCmdThread::bindCpuCores(0x3);
            android::blurlessRegister(&s.request());
            const int before = android::DIZCmdThread::getCpuCores();
            // Emptied after register, so only the binding calls of the run itself are counted.
            android::DIZCmdThread::clearJournal();
            auto burst = texturedBurst(c.frames, kW, kH, DIZ_FMT_NV21, 2);
            android::blurlessProcess(&burst->pd());
            int binds = 0;
            for (const std::string& line : android::DIZCmdThread::journal())
                binds += line.rfind("bindCpuCores", 0) == 0 ? 1 : 0;
            s.note(std::to_string(binds) + " binds");
            s.note(android::DIZCmdThread::getCpuCores() == before ? "affinity restored" : "affinity changed");
            // Version 2 does not tell its binding in these lines, so neither the note nor the
            // expected entry is made for it.
            if (c.version != 2)
                s.note(std::to_string(s.loggedLine("DIZ thread bind cpu cores current:0x1 lastCpuMask:0x3, gCpuAdjustMask:0x1",
                                                   ANDROID_LOG_INFO)) +
                       " " + std::to_string(s.loggedLine("DIZ thread restore cpu cores mask:3", ANDROID_LOG_INFO)));
            // A whole run binds back before its closing line.
            if (c.binds != 0 && c.version != 5) {
                // Collects the restore line and the closing line in the order they were logged;
                // the first of them must be the restore. Version 5 is left out because its run
                // returns early.
                const auto ends = s.messagesMatching("DIZ thread restore cpu cores mask:3|blurless finished -?\\d+");
                s.note(ends.empty() ? "no closing lines" : ends.front());
            }
            android::blurlessUnregister(&s.request());
        });
        std::vector<std::string> expected = {std::to_string(c.binds) + " binds", "affinity restored"};
        if (c.version != 2) expected.push_back(c.binds != 0 ? "1 1" : "0 0");
        if (c.binds != 0 && c.version != 5) expected.push_back("DIZ thread restore cpu cores mask:3");
        EXPECT_EQ(lines, expected);
    }
}

// Version 4's best-frame prelude with a base index of 4 or more.
TEST(BlurlessProcess, Version4PreludeResetsTheBaseIndex) {
    struct Case {
        const char* what;
        int flag;
        std::string ref;
        bool selector;
        std::string refAfter;
        int frames;
        std::vector<std::string> told;  // the prelude's lines
    };
    // The rule applies from index 4 on. Flag 1 sets the index to 0. Flag 2 asks the selector,
    // whose choice 2 replaces 5 and leaves four frames. An address that belongs to no selector
    // leaves the index at 5 and the six frames in place, but the reset line is still logged.
    for (const Case& c : std::vector<Case>{
             {"a best frame", 1, "6", false, "0", 6, {"picbest ok! set fusionBaseIndex to baseframe"}},
             {"the selector's choice on four frames", 2, "5", true, "2", 4,
              {"picbest failled! reset baseIdx: 2, picBestProcessFlag: 2"}},
             {"a base below 4", 2, "3", true, "3", 6, {}},
             {"a base of 4", 1, "4", false, "0", 6, {"picbest ok! set fusionBaseIndex to baseframe"}},
             {"a stale selector address", 2, "5", false, "5", 6,
              {"picbest failled! reset baseIdx: 5, picBestProcessFlag: 2"}}}) {
        SCOPED_TRACE(c.what);
        const auto lines = inVersion(4, [&](Session& s) {
            const size_t before = buffersOutstanding();
            {
                auto burst = texturedBurst(6, kW, kH, DIZ_FMT_NV21, -1);
                // The request carries the selector's address as text, so the object has to stay
                // alive until the run has finished.
                android::DIZRefFrameSelector selector(2);
                burst->param("ref_frame_index", c.ref);
                // The number 12345 is not the address of a registered selector, so the run must
                // recognise that before using it.
                burst->param("reference_frame_selector_ptr", c.selector ? selector.addressText() : "12345");
                android::PicBestProcResult& pick = burst->pd().picBestSelection();
                pick.picBestProcessFlag = c.flag;
                pick.selectNum = 4;
                for (int i = 0; i < 4; ++i) pick.selectedFrames[i] = i;
                android::blurlessProcess(&burst->pd());
                const auto params = records("params");
                s.note("ref " + burst->pd().pParamsHolder->getValue("ref_frame_index") + " frames " +
                       std::to_string(burst->pd().frameNum));
                // The base frame in the record shows that the new index reached the library too,
                // and not only the request. Without a record the value -99 fails the comparison.
                s.note("base " + std::to_string(params.empty() ? -99 : word(params[0], offsetof(android::VDBlurlessProcessParameters_v4_s, baseFrame) / 4)));
                for (const std::string& line : s.messagesMatching("picbest.*", ANDROID_LOG_INFO)) s.note(line);
            }
            s.note(std::to_string(buffersOutstanding() - before) + " buffers left");
        });
        const std::string base = c.flag == 1 ? "0" : c.refAfter;
        std::vector<std::string> expected{"ref " + c.refAfter + " frames " + std::to_string(c.frames), "base " + base};
        expected.insert(expected.end(), c.told.begin(), c.told.end());
        expected.push_back("0 buffers left");
        EXPECT_EQ(lines, expected);
    }
}

// Version 4's output format for an NV21 burst: on platform 1 YCbCr 4:2:0 for camera 0, or when
// "com.tavro.diz.params.blurless.forceNV12" is 1 and the scanline a multiple of 64; NV21 otherwise.
TEST(BlurlessProcess, Version4OutputFormatFollowsThePlatformRule) {
    struct Case {
        int platform, camera, height;
        bool force;
        uint32_t format;
    };
    // Height 48 is not a multiple of 64, so forcing has no effect there, while at 64 it does. The
    // last case repeats the first on another platform, where the rule does not apply. Format 35 is
    // the flexible YCbCr 4:2:0 format and 17 is NV21.
    for (const Case& c : std::vector<Case>{{1, 0, 48, false, 35},
                                           {1, 1, 48, false, 17},
                                           {1, 1, 48, true, 17},
                                           {1, 1, 64, true, 35},
                                           {2, 0, 48, false, 17}}) {
        SCOPED_TRACE("platform " + std::to_string(c.platform) + " camera " + std::to_string(c.camera) + " height " +
                     std::to_string(c.height));
        const auto lines = inVersion(4, [&](Session& s) {
            android::setPlatform(c.platform);
            if (c.force) DIZJsonParser::setJsonValue("com.tavro.diz.params.blurless.forceNV12", "[1]", "");
            auto burst = texturedBurst(5, kW, c.height, DIZ_FMT_NV21, 2);
            burst->pd().cameraId = c.camera;
            const int ret = android::blurlessProcess(&burst->pd());
            DizBufferDesc desc;
            // Frame 0 holds the output after the run, so its description gives the format chosen
            // for the output and not that of the input.
            camDizBufferDesc(burst->pd().dizInputBuff[0].imageBuffer, &desc);
            s.note("ret " + std::to_string(ret) + " format " + std::to_string(desc.format));
        });
        EXPECT_EQ(lines, (std::vector<std::string>{"ret 0 format " + std::to_string(c.format)}));
    }
}

// Names of the files in a device folder.
std::vector<std::string> dumped(const std::string& deviceFolder) {
    std::vector<std::string> out;
    // A folder that cannot be opened gives an empty list, the same as a folder without files.
    // Names that begin with a dot are skipped, which covers the two directory entries.
    if (DIR* d = opendir(dizfs::devicePath(deviceFolder).c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') out.push_back(e->d_name);
        closedir(d);
    }
    return out;
}

// The debug word: bit 0 dumps the frames handed over, the output and the parameters; bit 1 the
// debug overrides, whose properties are read only while the host allows it.
TEST(BlurlessProcess, DebugWordDumpsAndOverrides) {
    struct Case {
        int version;
        const char* word;
        bool hostAllows;
        std::string expected;
        std::string told = "";  // the overrides' line: first values of built-in row 0
        std::vector<std::pair<const char*, const char*>> props = {};  // further debug properties
        std::string overridden = "";  // then: contrast, low-pass blend (version 5) and the ISO shown
        bool tuned = false;  // a sensor table whose row at ISO 400 holds 4, 5 in every array's second entry
    };
    // Versions 1 and 2 do not dump while the host forbids debug properties, but versions 4 to 6
    // act on the word all the same. With bit 1 set and the properties forbidden, the count stays 8
    // and the contrast words change to 4 and 2.0. With them allowed, the count becomes the 3 set
    // below.
    const std::vector<Case> cases = {
        {1, "1", true, "5 inputs 1 output"},
        {1, "1", false, "0 inputs 0 output"},
        // Version 1 dumps only for a word of exactly 1.
        {1, "3", true, "0 inputs 0 output"},
        {2, "1", false, "0 inputs 0 output"},
        {4, "1", false, "5 inputs 1 output effective 10"},
        {5, "2", false, "0 inputs 0 output effective 8 lce 4 lcs 2.0", "set debug mode, nf=0.00 cf=1.50 sh=0.00 ef=8"},
        {6, "2", true, "0 inputs 0 output effective 3 lce 4 lcs 2.0",
         "set debug mode, nf=0.00 cf=1.50 sh=0.00 ef=3 lfnf=1.00"},
        {6, "3", false, "5 inputs 1 output effective 8 lce 4 lcs 2.0",
         "set debug mode, nf=0.00 cf=1.50 sh=0.00 ef=8 lfnf=1.00"},
        // Versions 1 and 4 take the ISO override without the debug bit (version 4 into the record too).
        {1, "0", true, "0 inputs 0 output", "", {{"vendor.diz.override.preview.iso", "777"}}, "iso 777"},
        {4, "0", true, "0 inputs 0 output effective 10", "", {{"vendor.diz.override.preview.iso", "777"}},
         "record iso 777 iso 777"},
        {5, "0", true, "0 inputs 0 output effective 8 lce 0 lcs 1.5", "", {{"vendor.diz.override.preview.iso", "777"}},
         "ce 0.00 blp 0.20 iso kept"},
        {5, "2", true, "0 inputs 0 output effective 3 lce 6 lcs 3.5", "set debug mode, nf=1.25 cf=2.75 sh=0.50 ef=3",
         {{"persist.camera.swmf.debug.nf", "1.25"}, {"persist.camera.swmf.debug.cf", "2.75"},
          {"persist.camera.swmf.debug.sh", "0.5"}, {"persist.camera.blurless.ce", "0.75"},
          {"persist.camera.blurless.lce", "6"}, {"persist.camera.blurless.lcs", "3.5"},
          {"persist.camera.blurless.blp", "0.4"}, {"vendor.diz.override.preview.iso", "777"}},
         "ce 0.75 blp 0.40 iso 777"},
        {6, "2", true, "0 inputs 0 output effective 3 lce 7 lcs 1.5",
         "set debug mode, nf=1.25 cf=2.75 sh=0.50 ef=3 lfnf=2.25",
         {{"persist.camera.swmf.debug.nf", "1.25"}, {"persist.camera.swmf.debug.cf", "2.75"},
          {"persist.camera.swmf.debug.sh", "0.5"}, {"persist.camera.swmf.debug.lfnf", "2.25"},
          {"persist.camera.blurless.ce", "0.25"}, {"persist.camera.blurless.lce", "7"},
          {"persist.camera.blurless.lcs", "1.5"}, {"vendor.diz.override.preview.iso", "777"}},
         "ce 0.25 iso 777"},
        // Unset, the word is 0: no dumps.
        {4, "", true, "0 inputs 0 output effective 10"},
        // Bit 1 without the contrast and low-pass properties: 0 and 0.2.
        {5, "2", true, "0 inputs 0 output effective 3 lce 4 lcs 2.0", "set debug mode, nf=0.00 cf=1.50 sh=0.00 ef=3",
         {{"vendor.diz.override.preview.iso", "0"}}, "ce 0.00 blp 0.20 iso kept"},
        // Bit 1: a noise value of 0 and a frame count of 1 still override.
        {4, "2", true, "0 inputs 0 output effective 1", "set debug mode, nf=0.00 cf=0.00 sh=0.00 ef=1",
         {{"persist.camera.swmf.debug.cf", "0"}, {"persist.camera.swmf.debug.ef", "1"}}, "record iso 400 iso kept"},
        // Bit 1 without the contrast, noise and ISO properties: the row's values stay, contrast 0.
        {6, "2", true, "0 inputs 0 output effective 3 lce 4 lcs 2.0",
         "set debug mode, nf=0.00 cf=1.50 sh=0.00 ef=3 lfnf=1.00", {}, "ce 0.00 iso kept"},
        {5, "2", true, "0 inputs 0 output effective 3 lce 4 lcs 2.0", "set debug mode, nf=4.00 cf=4.00 sh=4.00 ef=3", {},
         "", true},
        {6, "2", true, "0 inputs 0 output effective 3 lce 4 lcs 2.0",
         "set debug mode, nf=4.00 cf=4.00 sh=4.00 ef=3 lfnf=4.00", {}, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("v" + std::to_string(c.version) + " word " + c.word);
        const auto lines = inVersion(c.version, [&](Session& s) {
            dizandroid::setProperty("persist.camera.swmf.debug", c.word);
            // Set in each case, so a count of 3 in the record proves that the override was read. A
            // case can replace it, since its own properties are written afterwards.
            dizandroid::setProperty("persist.camera.swmf.debug.ef", "3");
            for (const auto& [name, value] : c.props) dizandroid::setProperty(name, value);
            if (c.tuned) {
                std::string row = "[1, 0, 0, 400";
                // The line tells each array's first entry.
                for (int i = 3; i < (c.version == 6 ? 57 : 46); ++i)
                    row += i == 4 || i == 14 || i == 24 || i == 47 ? ", 5" : ", 4";
                DIZJsonParser::setJsonValue(android::kBlurlessTuningKey, row + "]", kSensor);
            }
            g_PropEnableFlag = c.hostAllows;
            // The host library keeps the device root it saw first, so the folders are made here, as
            // a device has them; only what this run adds is counted.
            const std::vector<std::string> folders = {android::DIZDump::getDumpPath(), android::kBlurlessV4DumpFolder};
            // Names are stored with their folder, so files of the same name in the two folders
            // stay apart. Files from earlier runs are left where they are and skipped in the
            // count.
            std::set<std::string> before;
            for (const std::string& folder : folders) {
                std::error_code ec;
                std::filesystem::create_directories(dizfs::devicePath(folder), ec);
                for (const std::string& name : dumped(folder)) before.insert(folder + name);
            }
            auto burst = texturedBurst(5, kW, kH, DIZ_FMT_NV21, 2);
            android::blurlessProcess(&burst->pd());
            // Switched off before the evaluation, so the flag is on for the run alone.
            g_PropEnableFlag = false;
            int inputs = 0, outputs = 0;
            for (const std::string& folder : folders) {
                for (const std::string& name : dumped(folder)) {
                    if (before.count(folder + name) != 0) continue;
                    // Each comparison adds 0 or 1, so the two counters separate the dumped inputs
                    // from the output by a part of the file name.
                    inputs += name.find("_blurless_in") != std::string::npos;
                    outputs += name.find("_output.yuv") != std::string::npos;
                }
            }
            std::string line = std::to_string(inputs) + " inputs " + std::to_string(outputs) + " output";
            const auto params = records("params");
            if (c.version >= 4 && !params.empty()) {  // the late versions' record
                const std::vector<uint8_t>& b = params[0];
                // Version 6 is read through version 5's structure here, as both keep this field at
                // the same offset; the contrast fields below use version 6's own.
                const size_t effective = (c.version == 4 ? offsetof(android::VDBlurlessProcessParameters_v4_s, effectiveFrames)
                                                         : offsetof(android::VDBlurlessProcessParameters_v5_s, effectiveFrames)) / 4;
                line += " effective " + std::to_string(word(b, effective));
                if (c.version != 4) {
                    const size_t lce = (c.version == 5 ? offsetof(android::VDBlurlessProcessParameters_v5_s, localContrastEnhance)
                                                       : offsetof(android::VDBlurlessProcessParameters_v6_s, localContrastEnhance)) / 4;
                    char text[48];
                    // The float for the contrast radius is read as the word directly after the
                    // integer switch, so the two fields must stay neighbours in both structures.
                    std::snprintf(text, sizeof(text), " lce %d lcs %.1f", word(b, lce), static_cast<double>(fword(b, lce + 1)));
                    line += text;
                }
            }
            s.note(line);
            for (const std::string& m : s.messagesMatching("set debug mode.*", ANDROID_LOG_INFO)) s.note(m);
            if (!c.overridden.empty()) {
                char text[64] = "";
                // Each version contributes what its record offers: version 5 the contrast and the
                // blend, version 4 the ISO, version 6 the contrast. Version 1 adds nothing and is
                // judged by the log alone.
                if (c.version == 5 && !params.empty()) {
                    std::snprintf(text, sizeof(text), "ce %.2f blp %.2f ",
                                  static_cast<double>(fword(params[0], offsetof(android::VDBlurlessProcessParameters_v5_s,
                                                                                contrastEnhancement) / 4)),
                                  static_cast<double>(fword(params[0], offsetof(android::VDBlurlessProcessParameters_v5_s,
                                                                                blendingStrengthForLowPassFilter) / 4)));
                } else if (c.version == 4 && !params.empty()) {
                    std::snprintf(text, sizeof(text), "record iso %d ",
                                  word(params[0], offsetof(android::VDBlurlessProcessParameters_v4_s, isoValue) / 4));
                } else if (c.version == 6 && !params.empty()) {
                    std::snprintf(text, sizeof(text), "ce %.2f ",
                                  static_cast<double>(fword(params[0], offsetof(android::VDBlurlessProcessParameters_v6_s,
                                                                                contrastEnhancement) / 4)));
                }
                // The text of the ISO differs between version 1 and the later ones. The comma is
                // included, so that 777 cannot match the beginning of a longer number.
                const char* iso = c.version == 1 ? "preview_iso = 777," : ",preview_iso: 777, ";
                const char* kept = c.version == 1 ? "preview_iso = 400," : ",preview_iso: 400, ";
                // The override is tested first and the ISO of the capture second. Anything else,
                // including a line that appears twice, becomes "iso other" and fails.
                s.note(std::string(text) + (s.logged(iso, ANDROID_LOG_INFO) == 1   ? "iso 777"
                                            : s.logged(kept, ANDROID_LOG_INFO) == 1 ? "iso kept"
                                                                                    : "iso other"));
            }
        });
        std::vector<std::string> expected = {c.expected};
        if (!c.told.empty()) expected.push_back(c.told);
        if (!c.overridden.empty()) expected.push_back(c.overridden);
        EXPECT_EQ(lines, expected);
    }
}

}  // namespace
