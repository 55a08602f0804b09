// The rotate/mirror capture step: turns by the orientation tag, mirrors, bookkeeping, bypass
// rules, failures, estimates and thread settings.
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "step_fixture.h"

namespace {

using android::rotateMirrorProcess;

// One row of the turn table: the tag in degrees, the mirror switch and the turn that must result.
// Code 0 stands for no turn and covers both 0 degrees and an angle that is no quarter turn, such
// as 45.
struct TurnCase {
    int orientation;
    bool mirror;
    int code;  // expected rotation code
};

class StepTurns : public RotateMirrorStep, public ::testing::WithParamInterface<TurnCase> {};

// Runs the step on an 8-bit and a 10-bit format with the same expectations. Code 0 must leave the
// source buffer in the request, and the other codes must replace it, clear the tags, record the
// angle and move the crop. The log is checked as well, since it shows which branches were taken.
TEST_P(StepTurns, TurnsByTheTagAndRecordsWhatItDid) {
    const TurnCase& c = GetParam();
    for (uint32_t format : {uint32_t(DIZ_FMT_NV21), uint32_t(DIZ_FMT_P010)}) {
        SCOPED_TRACE("format " + std::to_string(format));
        SetUp();
        makeFrame(format, 40, 30, c.orientation);
        request->frameIndex = 6;
        params().set<int>("mirror_enable", c.mirror ? 1 : 0);
        // The output size starts as the unturned 40 x 30, so a swap of the two values shows up
        // below.
        params().set<int>("output_width", 40);
        params().set<int>("output_height", 30);
        request->cropRect.left = 4;  // an off-centre crop
        request->cropRect.top = 2;
        request->cropRect.right = 24;
        request->cropRect.bottom = 20;
        rmtest::Geometry g;
        const std::vector<uint8_t> before = imageOf(input, &g);

        EXPECT_EQ(rotateMirrorProcess(request.get()), 0);
        // The buffer is read back from the request because a turn puts a new one there and frees
        // the old one.
        void* out = request->dizInputBuff[0].imageBuffer;
        rmtest::Geometry t;
        // This fills t, which the expected picture needs for its row layout, so it has to be
        // complete before the comparison.
        const std::vector<uint8_t> after = imageOf(out, &t);
        EXPECT_EQ(rmtest::firstDiff(after, expectedPicture(before, g, c.code, c.mirror, t)), -1);
        const std::vector<LogLine> lines = log.take();
        // The frame and its turn as the step saw them, the mirror, and the rotation's start and end.
        const char* angles[] = {nullptr, "get angle is Rotate90Degrees!", "get angle is Rotate180Degrees!",
                                "get angle is Rotate270Degrees!"};
        EXPECT_EQ(bodiesAt(lines, "INFO", "get angle is Rotate"),
                  c.code == 0 ? std::vector<std::string>{} : std::vector<std::string>{angles[c.code]});
        // The text has to match letter for letter, spelling included. A scanline of 0 means the
        // buffer has no padding rows recorded, and the height is expected in its place.
        EXPECT_EQ(linesAt(lines, "INFO",
                          "dizRoateMirrorProcess, frameIdx: 6, stirde/scanline: " + std::to_string(g.s()) + " " +
                              std::to_string(g.scanline != 0 ? g.scanline : g.height) + ", width/height: 40 30, angle: " +
                              std::to_string(c.code) + ", mirror: " + (c.mirror ? "1" : "0")),
                  1u);
        EXPECT_EQ(linesAt(lines, "INFO", "do mirror X"), c.mirror ? 1u : 0u);
        EXPECT_EQ(countMessages(lines, "INFO",
                                [](const std::string& m) { return framedBy(m, "mirror process_time ", " ms"); }),
                  c.mirror ? 1u : 0u);
        // This entry line appears even when nothing is turned, while the closing lines below
        // belong to a real turn.
        EXPECT_EQ(linesAt(lines, "INFO", "dizRoateMirrorProcess, soft rotate E, skipRotate = 0"), 1u);
        EXPECT_EQ(countMessages(lines, "INFO",
                                [](const std::string& m) { return framedBy(m, "rotate process_time ", " ms"); }),
                  c.code == 0 ? 0u : 1u);
        EXPECT_EQ(linesAt(lines, "INFO", "dizRoateMirrorProcess,soft rotate X"), c.code == 0 ? 0u : 1u);
        EXPECT_EQ(linesAt(lines, "INFO", "end rotate Mirror Process!"), c.code == 0 ? 0u : 1u);
        if (c.code == 0) {
            EXPECT_EQ(out, input);
            EXPECT_TRUE(logged(lines, "don't need to rotate!"));
            // The tag stays because the pixels still need it: a frame tagged 45 keeps 45, mirrored
            // or not.
            EXPECT_EQ(orientationOf(request->logicMeta[0]), c.orientation);
            EXPECT_FALSE(params().hasValue("has_done_rotate_angle"));
        } else {
            EXPECT_NE(out, input);
            // The step owns the release of the source once the turned image has taken its place,
            // so input is a dangling pointer from here on.
            EXPECT_FALSE(DIZMemTrace::isAllocated(input));
            EXPECT_EQ(DizHostBuffers::name(out), "RMOut");
            EXPECT_EQ(t.width, c.code == 2 ? 40 : 30);
            // With the pixels upright, both the frame's tag and the EXIF copy must read 0, or a
            // viewer would turn the picture a second time.
            EXPECT_EQ(orientationOf(request->logicMeta[0]), 0);
            EXPECT_EQ(orientationOf(request->pExifMetadata), 0);
            // The record holds degrees and not the code, so 270 is expected here for code 3.
            EXPECT_EQ(params().get<int>("has_done_rotate_angle", 0), c.orientation);
            const bool quarter = c.code != 2;
            EXPECT_EQ(params().get<int>("output_width", 0), quarter ? 30 : 40);
            EXPECT_EQ(params().get<int>("output_height", 0), quarter ? 40 : 30);
            // The crop keeps covering the same picture area (mirror in the source, then the turn).
            const rect_info_t& r = request->cropRect;
            // A left-to-right mirror of the finished picture is a flip of the rows in the source
            // when a quarter turn follows. For the crop 4, 2, 24, 20 in a frame 30 high, the
            // mirrored rows are 30 - 20 = 10 to 30 - 2 = 28. The two ends swap roles, which keeps
            // top below bottom in value.
            const int l = 4, tp = c.mirror && quarter ? 30 - 20 : 2, rt = 24, b = c.mirror && quarter ? 30 - 2 : 20;
            // With a half turn the mirror flips the columns instead: 4 to 24 in a frame 40 wide
            // become 40 - 24 = 16 to 40 - 4 = 36.
            const int ml = c.mirror && !quarter ? 40 - 24 : l, mr = c.mirror && !quarter ? 40 - 4 : rt;
            // Clockwise, the new columns are 30 minus the rows and the new rows are the old
            // columns. The plain crop ends as 10, 4, 28, 24 and the mirrored one as 2, 4, 20, 24.
            if (c.code == 1) EXPECT_EQ((std::vector<int>{r.left, r.top, r.right, r.bottom}), (std::vector<int>{30 - b, l, 30 - tp, rt}));
            // Both axes run backwards: the plain crop becomes 16, 10, 36, 28 and the mirrored one
            // 4, 10, 24, 28.
            if (c.code == 2) EXPECT_EQ((std::vector<int>{r.left, r.top, r.right, r.bottom}), (std::vector<int>{40 - mr, 30 - b, 40 - ml, 30 - tp}));
            // Counter-clockwise, the rows become columns unchanged and the columns are taken from
            // 40. The mirrored crop, with rows 10 to 28, ends as 10, 16, 28, 36.
            if (c.code == 3) EXPECT_EQ((std::vector<int>{r.left, r.top, r.right, r.bottom}), (std::vector<int>{tp, 40 - rt, b, 40 - l}));
        }
        // The mirror is recorded whether or not a turn went with it, so code 0 is held to this
        // too.
        EXPECT_EQ(params().get<int>("has_done_mirror", 0), c.mirror ? 1 : 0);
        TearDown();
    }
}

// 90 and 180 come with and without the mirror, because the mirror works on different source axes
// for a quarter and a half turn.
INSTANTIATE_TEST_SUITE_P(Orientations, StepTurns,
                         ::testing::Values(TurnCase{0, true, 0}, TurnCase{90, false, 1}, TurnCase{180, false, 2},
                                           TurnCase{270, true, 3}, TurnCase{90, true, 1}, TurnCase{180, true, 2},
                                           TurnCase{45, true, 0}),
                         [](const ::testing::TestParamInfo<TurnCase>& i) {
                             // Test names within a suite must be unique, and the suffix is what
                             // separates 90 from 90_mirror.
                             return std::to_string(i.param.orientation) + (i.param.mirror ? "_mirror" : "");
                         });

// The mirror is done in place on the stored, unturned picture, which is why the expected picture
// uses code 0 although the tag says 90. The tag has to stay 90 since the turn is still to be done,
// and the mirror alone is recorded as done.
TEST_F(RotateMirrorStep, SkipRotateMirrorsLeftToRightAndKeepsTheOrientation) {
    makeFrame(DIZ_FMT_NV21, 40, 30, 90);
    params().set<int>("mirror_enable", 1);
    params().set<int>("skip_rotate", 1);
    rmtest::Geometry g;
    const std::vector<uint8_t> before = imageOf(input, &g);
    EXPECT_EQ(rotateMirrorProcess(request.get()), 0);
    EXPECT_EQ(request->dizInputBuff[0].imageBuffer, input);
    EXPECT_EQ(imageOf(input, &g), expectedPicture(before, g, 0, true, g));
    EXPECT_TRUE(logged(log.take(), "error result"));
    EXPECT_EQ(orientationOf(request->logicMeta[0]), 90);
    EXPECT_FALSE(params().hasValue("has_done_rotate_angle"));
    EXPECT_EQ(params().get<int>("has_done_mirror", 0), 1);
}

// Both dump switches: the step's and the mirror's images before and after under "mirror/" (made
// when missing), and the parameter text in the dump folder.
TEST_F(RotateMirrorStep, DumpsTheImagesIntoTheMirrorFolderAndTheParameterText) {
    const std::filesystem::path dumps = dizfs::devicePath(android::DIZDump::getDumpPath());
    const std::filesystem::path folder = dumps / "mirror";
    // Files from an earlier run would upset the counts below, and removing the folder itself also
    // makes the step create it.
    std::filesystem::remove_all(folder);
    auto paramTexts = [&dumps] {
        std::vector<std::filesystem::path> found;
        if (std::filesystem::exists(dumps))
            for (const auto& e : std::filesystem::directory_iterator(dumps)) {
                const std::string n = e.path().filename().string();
                // 29 is the length of the suffix, and the strict comparison asks for at least one
                // character before it.
                if (n.size() > 29 && n.substr(n.size() - 29) == "_rotatemirror_para_output.txt") found.push_back(e.path());
            }
        return found;
    };
    // The texts lie directly in the dump folder, which may hold other files, so the matching ones
    // are deleted singly.
    for (const auto& p : paramTexts()) std::filesystem::remove(p);
    makeFrame(DIZ_FMT_NV21, 40, 30, 90);
    request->frameIndex = 3;
    params().set<int>("mirror_enable", 1);
    g_PropEnableFlag = true;
    property_set("persist.camera.rotate.dump", "1");
    property_set("vendor.tavro.mirror.dump", "1");
    EXPECT_EQ(rotateMirrorProcess(request.get()), 0);
    // Properties outlive the call, so both switches are cleared before the checks; otherwise later
    // runs of the step would dump as well.
    property_set("persist.camera.rotate.dump", "");
    property_set("vendor.tavro.mirror.dump", "");
    size_t before = 0, after = 0;
    if (std::filesystem::exists(folder))
        for (const auto& e : std::filesystem::directory_iterator(folder)) {
            const std::string n = e.path().filename().string();
            // rfind with position 0 tests for a prefix, and its result counts as 0 or 1.
            before += n.rfind("3_3_before", 0) == 0;
            after += n.rfind("3_3_after", 0) == 0;
        }
    EXPECT_EQ(before, 1u) << "the step's and the mirror's share the source's name";
    EXPECT_EQ(after, 2u) << "the mirrored source and the turned image";
    const std::vector<std::filesystem::path> texts = paramTexts();
    ASSERT_EQ(texts.size(), 1u);
    std::ifstream f(texts[0]);
    std::stringstream ss;
    ss << f.rdbuf();
    // The angle is written as the rotation code, so 90 degrees appears as 1.
    EXPECT_EQ(ss.str(), "RotateMirror:\nUse Frame:3,\nangle:1,\nmirror:1,\n");
    std::filesystem::remove_all(folder);
    std::filesystem::remove(texts[0]);
}

// Only "skip_rotate" 1 keeps the picture unturned.
TEST_F(RotateMirrorStep, SkipRotateOtherThanOneStillTurns) {
    // The value is compared with 1 and not merely tested for being non-zero: 2 leaves the turn on,
    // with the tag cleared and 90 recorded.
    makeFrame(DIZ_FMT_NV21, 40, 30, 90);
    params().set<int>("skip_rotate", 2);
    EXPECT_EQ(rotateMirrorProcess(request.get()), 0);
    EXPECT_NE(request->dizInputBuff[0].imageBuffer, input);
    EXPECT_EQ(orientationOf(request->logicMeta[0]), 0);
    EXPECT_EQ(params().get<int>("has_done_rotate_angle", 0), 90);
}

// The mirror reaches the side records and the request's mirror word only when the Ultra HDR
// record holds its first buffer; a side record that is absent is passed over.
TEST_F(RotateMirrorStep, MirrorWordsFollowTheUltraHdrRecord) {
    for (const bool withBuffer : {true, false}) {
        SCOPED_TRACE(withBuffer);
        SetUp();
        makeFrame(DIZ_FMT_NV21, 40, 30, 90);
        params().set<int>("mirror_enable", 1);
        // Its address just supplies a non-null first buffer; there is no image behind it.
        int marker = 0;
        android::UltraHDRInfo uhdr;
        uhdr.hwBuffer0 = withBuffer ? &marker : nullptr;
        android::DIZSideImageInfo side;
        request->pUltraHDRInfo = &uhdr;
        // The other side records stay null, so this pass also covers skipping them.
        request->pSideImage[1] = &side;
        EXPECT_EQ(rotateMirrorProcess(request.get()), 0);
        EXPECT_EQ(side.mirror, withBuffer ? 1 : 0);
        EXPECT_EQ(request->mirror, withBuffer ? 1 : 0);
        // The request must not keep pointers to these locals, which die at the end of the pass, so
        // they are taken back before TearDown.
        request->pUltraHDRInfo = nullptr;
        request->pSideImage[1] = nullptr;
        uhdr.hwBuffer0 = nullptr;
        TearDown();
    }
}

// A situation in which the step must change nothing. The arrange function sets it up once the
// frame exists, and the expected log line proves that the step stopped for that reason and not for
// another. The arrange member is a plain function pointer, so the table's lambdas can't capture
// anything.
struct Untouched {
    const char* what;
    void (*arrange)(RotateMirrorStep&, android::AlgoProcessData&);
    int status;
    const char* line;
};

class StepLeavesTheRequest : public RotateMirrorStep, public ::testing::WithParamInterface<Untouched> {};

// The frame asks for both a turn and a mirror, so any work done by mistake would show. This also
// fixes an order: when the output buffer can't be allocated or locked, the source pixels must
// still be unmirrored, although the mirror works in place.
TEST_P(StepLeavesTheRequest, AsItWas) {
    const Untouched& c = GetParam();
    makeFrame(DIZ_FMT_NV21, 40, 30, 90);
    params().set<int>("mirror_enable", 1);
    c.arrange(*this, *request);
    rmtest::Geometry g;
    const std::vector<uint8_t> before = imageOf(request->dizInputBuff[0].imageBuffer, &g);
    // The dump of all values catches any parameter the step writes, such as has_done_mirror or a
    // swapped output size, without naming them.
    const std::string paramsBefore = params().dumpValues();
    EXPECT_EQ(rotateMirrorProcess(request.get()), c.status);
    void* now = request->dizInputBuff[0].imageBuffer;
    EXPECT_EQ(now, input);
    EXPECT_EQ(imageOf(now, &g), before);
    EXPECT_EQ(orientationOf(request->logicMeta[0]), 90);
    // An arrangement may leave the request without an EXIF block, so the check depends on there
    // being one.
    if (request->pExifMetadata != nullptr) EXPECT_EQ(orientationOf(request->pExifMetadata), 90);
    EXPECT_EQ(params().dumpValues(), paramsBefore);
    EXPECT_TRUE(logged(log.take(), c.line)) << c.line;
}

// The first lock the step takes is the input's and the second is the output's, which is how the
// two lock failures are told apart. The expected size 30x40 in the allocation message is the 40 x
// 30 frame with its sides already swapped for 90 degrees.
INSTANTIATE_TEST_SUITE_P(
    Cases, StepLeavesTheRequest,
    ::testing::Values(
        Untouched{"switched_off",
                  [](RotateMirrorStep&, android::AlgoProcessData&) {
                      // Being switched off is the one case here that answers -1; the bypasses and
                      // the buffer failures answer 0.
                      g_PropEnableFlag = true;
                      property_set("vendor.tavro.rotate.open", "0");
                  },
                  -1, "tets no to rotateMirrorProcess"},
        Untouched{"hw_jpeg_rotate",
                  [](RotateMirrorStep& t, android::AlgoProcessData&) { t.params().set<bool>("use_hw_jpeg_rotate", true); },
                  0, "()  bypass rotate mirror process, use hw jpeg rotate"},
        Untouched{"dng", [](RotateMirrorStep& t, android::AlgoProcessData&) { t.params().set<int>("dng_fd", 7); }, 0,
                  "()  bypass rotate mirror process, keep the orientation same with raw image"},
        Untouched{"input_lock_fails", [](RotateMirrorStep&, android::AlgoProcessData&) { DizHostBuffers::failNthLock(1); },
                  0, "buffer error, skip rotate and mirror!"},
        Untouched{"rmout_allocation_fails",
                  [](RotateMirrorStep&, android::AlgoProcessData&) {
                      DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::HardwareBuff);
                  },
                  0, "RMOut 30x40 allocation failed"},
        Untouched{"rmout_lock_fails", [](RotateMirrorStep&, android::AlgoProcessData&) { DizHostBuffers::failNthLock(2); },
                  0, "RMOut lock failed"}),
    [](const ::testing::TestParamInfo<Untouched>& i) { return std::string(i.param.what); });

// Without a request or its parameter holder both steps do nothing, say so and answer 0.
TEST_F(RotateMirrorStep, NoRequestOrHolderIsLoggedAndDoesNothing) {
    struct Case {
        const char* name;
        int (*step)(android::AlgoProcessData*);
    };
    // A request as constructed, with no parameter holder attached.
    android::AlgoProcessData bare;
    for (const Case& c : {Case{"rotateMirrorProcess", android::rotateMirrorProcess},
                          Case{"rotateMirrorRefProcess", android::rotateMirrorRefProcess}}) {
        // The cast gives both entries the same type, without which the braced list has no type to
        // deduce.
        for (android::AlgoProcessData* r : {static_cast<android::AlgoProcessData*>(nullptr), &bare}) {
            SCOPED_TRACE(std::string(c.name) + (r == nullptr ? " without a request" : " without a holder"));
            // Empties the log, so the single line counted below comes from this call and not from
            // the case before.
            log.take();
            EXPECT_EQ(c.step(r), 0);
            EXPECT_EQ(linesAt(log.take(), "ERROR", std::string(c.name) + ": no request or no parameter holder, nothing done"),
                      1u);
        }
    }
}

TEST_F(RotateMirrorStep, NoOrientationOrRaw16LeavesTheImage) {
    // An orientation of -1 leaves the frame without the tag.
    makeFrame(DIZ_FMT_NV21, 40, 30, -1);
    EXPECT_EQ(rotateMirrorProcess(request.get()), 0);
    const std::vector<LogLine> lines = log.take();
    EXPECT_TRUE(logged(lines, "get angle is null!"));
    size_t scopes = 0;
    for (const LogLine& l : lines) {
        // Other lines share the log, so those with another tag or without the timing prefix are
        // passed over.
        if (l.tag != "DIZ_HOST" || l.text.rfind("time: ", 0) != 0) continue;
        ++scopes;
        EXPECT_TRUE(framedBy(l.text, "time: rotateMirrorProcess ", " ms (20, 0)")) << l.text;
    }
    EXPECT_EQ(scopes, 1u) << "one timing scope for the whole call";
    // The second half needs a new request, so the fixture is run down and up again within the
    // test.
    TearDown();
    SetUp();
    makeFrame(DIZ_FMT_RAW16, 40, 30, 90);
    EXPECT_EQ(rotateMirrorProcess(request.get()), 0);
    EXPECT_EQ(request->dizInputBuff[0].imageBuffer, input);
    EXPECT_TRUE(logged(log.take(), "RAW don't need to rotate and mirror!"));
    // The RAW path must not leave the buffer locked, and the tag has to stay 90 because the pixels
    // weren't turned.
    EXPECT_EQ(DizHostBuffers::lockCount(input), 0);
    EXPECT_EQ(orientationOf(request->logicMeta[0]), 90);
}

// One bypass rule with a request to try it on. A case named "kept" is one where the step still
// runs despite the rule, and a bypassed one leaves the image and its tag to a later reader.
struct BypassCase {
    const char* what;
    // The first value switches the rule on. The cases show the others as exceptions: the second
    // keeps the step for super text, the third when there is no second buffer, the fourth for a
    // mirror, and the last two form a switch and a limit for the output size.
    std::vector<int32_t> rule;
    std::vector<std::pair<const char*, const char*>> params;
    int capMode;
    bool bypassed;
    const char* line;
};

class StepBypassRule : public RotateMirrorStep, public ::testing::WithParamInterface<BypassCase> {};

TEST_P(StepBypassRule, DecidesAsTheRuleSays) {
    const BypassCase& c = GetParam();
    // The rule is taken over at registration, so it has to be in place before the call that
    // follows.
    DIZJsonParser::setJsonInts("com.tavro.diz.params.rotatemirror.bypass", c.rule);
    android::rotateMirrorRegister(nullptr);
    {
        // Register ends with its line; a rule of six values is taken and its switch logged.
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(linesAt(lines, "INFO", "rotate mirror is register"), 1u);
        EXPECT_EQ(bodiesAt(lines, "INFO", "rotatemirror.bypass is "),
                  c.rule.size() == 6 ? std::vector<std::string>{"rotatemirror.bypass is " + std::to_string(c.rule[0])}
                                     : std::vector<std::string>{});
    }
    makeFrame(DIZ_FMT_NV21, 40, 30, 90);
    request->capMode = android::DIZCapMode(c.capMode);
    // The values go in as text, so "1" and "true" both have to be understood as a switch that is
    // on.
    for (const auto& [k, v] : c.params) params().setValue(k, v);
    EXPECT_EQ(rotateMirrorProcess(request.get()), 0);
    EXPECT_EQ(request->dizInputBuff[0].imageBuffer == input, c.bypassed);
    // A bypassed frame must keep its 90, since that is then the sole record that the picture still
    // has to be turned.
    EXPECT_EQ(orientationOf(request->logicMeta[0]), c.bypassed ? 90 : 0);
    EXPECT_TRUE(logged(log.take(), c.line)) << c.line;
}

// The size cases fit the smaller output side, 30 for this frame, measured against the limit: with
// 20 the step runs, with 30 it is bypassed, so an equal size counts as small. A width of -1 is
// smaller than the limit 20 and leads to the bypass. Makeup keeps the step without a mirror, gives
// way to the bypass with one, and keeps the step again in a burst. A rule of five values is
// ignored as a whole, so the turn takes place.
INSTANTIATE_TEST_SUITE_P(
    Rules, StepBypassRule,
    ::testing::Values(
        BypassCase{"rule_off", {0, 0, 0, 0, 0, 0}, {}, 0, false, "rotate process_time"},
        BypassCase{"plain_request", {1, 0, 0, 0, 0, 0}, {}, 0, true, "bypass rotate mirror process"},
        BypassCase{"makeup_without_mirror", {1, 0, 0, 0, 0, 0}, {{"watermark_makeup_enable", "1"}}, 0, false,
                   "impossible to bypass rotate mirror process"},
        BypassCase{"makeup_with_mirror", {1, 0, 0, 0, 0, 0}, {{"watermark_makeup_enable", "1"}, {"mirror_enable", "1"}},
                   0, true, "bypass rotate mirror process"},
        BypassCase{"makeup_with_mirror_in_burst", {1, 0, 0, 0, 0, 0},
                   {{"watermark_makeup_enable", "1"}, {"mirror_enable", "1"}, {"burst_shot", "true"}}, 0, false,
                   "not bypass rotate mirror process if watermarkMakeupEnable in BurstCapture"},
        BypassCase{"capture_mode_34", {1, 0, 0, 0, 0, 0}, {}, 34, false, "impossible to bypass"},
        BypassCase{"capture_mode_29", {1, 0, 0, 0, 0, 0}, {}, 29, false, "impossible to bypass"},
        BypassCase{"mirror_kept", {1, 0, 0, 1, 0, 0}, {{"mirror_enable", "1"}}, 0, false, "impossible to bypass"},
        BypassCase{"auto_composition_kept", {1, 0, 0, 0, 0, 0}, {{"auto_composition_enable", "true"}}, 0, false,
                   "impossible to bypass"},
        BypassCase{"rear_self_mode_without_its_mirror_switch", {1, 0, 0, 0, 0, 0}, {{"rearSelfMode", "1"}}, 0, true,
                   "bypass rotate mirror process"},
        BypassCase{"super_text_kept", {1, 1, 0, 0, 0, 0}, {{"super_text_enable", "1"}}, 0, false, "impossible to bypass"},
        BypassCase{"super_text_unset_counts_as_off", {1, 1, 0, 0, 0, 0}, {}, 0, true, "bypass rotate mirror process"},
        BypassCase{"super_text_without_its_rule", {1, 0, 0, 0, 0, 0}, {{"super_text_enable", "1"}}, 0, true,
                   "bypass rotate mirror process"},
        BypassCase{"no_second_buffer_kept", {1, 0, 1, 0, 0, 0}, {}, 0, false, "impossible to bypass"},
        BypassCase{"large_output_kept", {1, 0, 0, 0, 1, 20}, {}, 0, false, "impossible to bypass"},
        BypassCase{"small_output_bypassed", {1, 0, 0, 0, 1, 30}, {}, 0, true, "bypass rotate mirror process"},
        BypassCase{"negative_output_width_is_the_smaller", {1, 0, 0, 0, 1, 20}, {{"output_width", "-1"}}, 0, true,
                   "bypass rotate mirror process"},
        BypassCase{"five_values_ignored", {1, 0, 0, 0, 0}, {}, 0, false, "rotate process_time"}),
    [](const ::testing::TestParamInfo<BypassCase>& i) { return std::string(i.param.what); });

TEST_F(RotateMirrorStep, RearSelfieIsMirroredInEveryModeButNine) {
    DIZJsonParser::setJsonInts("com.tavro.rear.self.mirror", {1});
    struct Case {
        int mode;
        bool rearSelf;  // "rearSelfMode" 1 given, else absent (0)
        bool mirrored;
    };
    // The last case has the configuration switch on but no rearSelfMode, which shows that the
    // switch alone doesn't mirror.
    for (const Case& c : {Case{0, true, true}, Case{9, true, false}, Case{21, true, true}, Case{0, false, false}}) {
        SetUp();
        DIZJsonParser::setJsonInts("com.tavro.rear.self.mirror", {1});
        // At 0 degrees there is no turn, so a changed pixel can come from the mirror alone, and
        // the buffer stays in place to be read after the call.
        makeFrame(DIZ_FMT_NV21, 40, 30, 0);
        request->capMode = android::DIZCapMode(c.mode);
        if (c.rearSelf) params().set<int>("rearSelfMode", 1);
        rmtest::Geometry g;
        const std::vector<uint8_t> before = imageOf(input, &g);
        rotateMirrorProcess(request.get());
        EXPECT_EQ(imageOf(input, &g) != before, c.mirrored) << c.mode << (c.rearSelf ? " rear selfie" : "");
        TearDown();
    }
}

TEST_F(RotateMirrorStep, EstimatesFollowRegisterAndMeasuredTimes) {
    android::AlgoInfoData info;
    // The first value is the time estimate and the second the memory size, and both are reported
    // unchanged until a run has been measured.
    DIZJsonParser::setJsonInts("com.tavro.diz.params.rotatemirror", {100, 7});
    android::rotateMirrorRegister(nullptr);
    android::rotateMirrorGetInfoFunc(&info);
    EXPECT_EQ(info.processTimeEstimate, 100);
    EXPECT_EQ(info.runTimeMemSize, 7);
    // Static, because a lambda that has to convert to a plain function pointer can't capture a
    // local.
    static int64_t now = 0;
    android::setPresentTimeClock([]() { return now += 20; });  // each reading 20 ms later
    makeFrame(DIZ_FMT_NV21, 40, 30, 90);
    rotateMirrorProcess(request.get());
    android::setPresentTimeClock(nullptr);
    // With 20 ms between readings, 20 means that the measured span lies between two consecutive
    // readings of the clock.
    EXPECT_EQ(android::gRotateMirrorLastTime, 20);
    android::rotateMirrorGetInfoFunc(&info);
    // The estimate is now halfway between the registered and the last measured time: (100 + 20) /
    // 2 = 60.
    EXPECT_EQ(info.processTimeEstimate, 60);
    EXPECT_EQ(android::rotateMirrorGetInfoFunc(nullptr), 0);

    // A list of the wrong length is refused as a whole, so the 100 from the first registration
    // stays in force.
    DIZJsonParser::setJsonInts("com.tavro.diz.params.rotatemirror", {1, 2, 3});
    android::rotateMirrorRegister(nullptr);
    EXPECT_EQ(android::gRotateMirrorParams.estimateTime, 100);
    EXPECT_TRUE(logged(log.take(), "get com.tavro.diz.params.rotatemirror failed"));
    EXPECT_EQ(android::rotateMirrorUnregister(nullptr), 0);
    EXPECT_EQ(linesAt(log.take(), "INFO", "rotate mirror is unregister"), 1u);
}

TEST_F(RotateMirrorStep, ThreadSettingsAreUndoneToTheThreadsOwnMask) {
    // Read before the step runs, since these are the values it has to put back.
    const int own = android::DIZCmdThread::getCpuCores();
    const int ownPriority = android::DIZCmdThread::getPriority();
    DIZJsonParser::setJsonInts("com.tavro.diz.rotatemirror.cpumask", {1});
    // One more than the thread's own priority, so the requested setting differs from the one to be
    // restored.
    DIZJsonParser::setJsonInts("com.tavro.diz.rotatemirror.registerPriority", {ownPriority + 1});
    makeFrame(DIZ_FMT_NV21, 40, 30, 90);
    // Cleared after the frame is built, so that the first journal entry can be expected to be the
    // step's own binding.
    android::DIZCmdThread::clearJournal();
    log.take();
    rotateMirrorProcess(request.get());
    const std::vector<LogLine> lines = log.take();
    char bound[96], back[96];
    std::snprintf(bound, sizeof(bound), "rotatemirror_thread pid = %d, tid = %d, bindCpu = %x", int(getpid()),
                  int(syscall(SYS_gettid)), 1);
    // Formatted after the run from the mask then in force, which the check below compares with the
    // thread's own.
    std::snprintf(back, sizeof(back), "RotateMirror DIZ thread restore cpu cores mask 0x%x",
                  android::DIZCmdThread::getCpuCores());
    EXPECT_EQ(linesAt(lines, "INFO", bound), 1u) << bound;
    EXPECT_EQ(linesAt(lines, "INFO", back), 1u) << back;
    EXPECT_EQ(android::DIZCmdThread::getCpuCores(), own);
    EXPECT_EQ(android::DIZCmdThread::getPriority(), ownPriority);
    EXPECT_EQ(android::gRotateMirrorCpuMask, 1);
    const std::vector<std::string> j = android::DIZCmdThread::journal();
    // Binding and restoring make at least two entries, and the check has to stop the test here
    // because front() on an empty list is undefined.
    ASSERT_GE(j.size(), 2u);
    EXPECT_NE(j.front().find("bindCpuCores(0x1)"), std::string::npos) << j.front();
    bool restored = false;
    // The restoring call may stand anywhere in the journal, so all entries are searched. The inner
    // lambda writes the mask in hex: an own mask of 255 is looked for as bindCpuCores(0xff).
    for (const std::string& line : j) restored |= line.find("bindCpuCores(0x" + [own] {
        char b[16];
        snprintf(b, sizeof(b), "%x", own);
        return std::string(b);
    }() + ")") != std::string::npos;
    EXPECT_TRUE(restored);
}

// The frame's orientation is cleared; an EXIF block that has none is named.
TEST_F(RotateMirrorStep, AnExifBlockWithoutTheOrientationIsNamed) {
    makeFrame(DIZ_FMT_NV21, 40, 30, 90, false);
    // Room for one entry is reserved but none is added, so a search for the orientation finds
    // nothing.
    exif = allocate_camera_metadata(1, 8);
    request->pExifMetadata = exif;
    log.take();
    EXPECT_EQ(rotateMirrorProcess(request.get()), 0);
    const std::vector<LogLine> lines = log.take();
    EXPECT_EQ(linesAt(lines, "ERROR", "cann't sync the orientation to pExifMetadata!"), 1u);
    // The two messages tell which block lacks the tag. A gap in the EXIF block must not keep the
    // frame's own tag from being cleared.
    EXPECT_EQ(linesAt(lines, "ERROR", "cann't find the orientation metadata!"), 0u);
    EXPECT_EQ(orientationOf(request->logicMeta[0]), 0);
}

// Global, because the callback is a plain function and has no other place to leave what it
// received.
std::vector<callback_data_t> gHanded;
void recordCallback(int, std::vector<callback_data_t>& list, void*, std::vector<params_key_value_t>&) {
    // The list is copied, since the caller's list need not outlive the call.
    gHanded = list;
}

TEST_F(RotateMirrorStep, HandsTheTurnedImageToTheApplicationInModeTwentyOne) {
    makeFrame(DIZ_FMT_NV21, 40, 30, 90);
    request->capMode = android::DIZCapMode(21);
    // The first half sets no callback address, and the step must report that and still answer 0.
    request->enabledAlgoList = {DIZ_ALGO_WATERMARK};
    EXPECT_EQ(rotateMirrorProcess(request.get()), 0);
    EXPECT_TRUE(logged(log.take(), "dataCallback function is null!"));

    TearDown();
    SetUp();
    makeFrame(DIZ_FMT_NV21, 40, 30, 90);
    request->capMode = android::DIZCapMode(21);
    request->enabledAlgoList = {DIZ_ALGO_HDR, DIZ_ALGO_WATERMARK};
    request->identity = 77;
    // The address travels through the parameters as a number; on Android and Linux a long is as
    // wide as a pointer.
    params().set<long>("jni_custom_data_callback_ptr", long(reinterpret_cast<intptr_t>(&recordCallback)));
    params().set<bool>("heif_enable", true);
    gHanded.clear();
    rotateMirrorProcess(request.get());
    ASSERT_EQ(gHanded.size(), 1u);
    EXPECT_EQ(gHanded[0].reserved128, 1);  // the HEIF flag
    // The application has to get the new, turned buffer, because the source has been freed by
    // then.
    EXPECT_EQ(gHanded[0].imageInfo.imageBuffer, request->dizInputBuff[0].imageBuffer);
    EXPECT_EQ(gHanded[0].identity, 77);
    int32_t size[2];
    // Two 32-bit values are stored from this field on, and copying the bytes avoids reading it
    // through a pointer of another type.
    std::memcpy(size, &gHanded[0].reserved3008, sizeof(size));
    EXPECT_EQ(size[0], 40);  // height, then width of the turned image
    EXPECT_EQ(size[1], 30);
    gHanded.clear();

    // A value that is not an address is never called.
    params().setValue("jni_custom_data_callback_ptr", "12abc");
    log.take();
    rotateMirrorProcess(request.get());
    // The list was emptied after the first delivery, so it would hold an entry again if the
    // callback had been called.
    EXPECT_TRUE(gHanded.empty());
    EXPECT_TRUE(logged(log.take(), "dataCallback function is null!"));
}

}  // namespace
