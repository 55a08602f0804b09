// The reference-frame path of the rotate/mirror step.
#include "step_fixture.h"

namespace {

using android::rotateMirrorRefProcess;

// The framework already runs SetUp and TearDown around the whole test, and the loop runs them
// again for each pass, so the fixture has to stand both being called twice in a row. A pass starts
// with a new request, frame and parameters, so nothing from one angle leaks into the next.
TEST_F(RotateMirrorStep, ReferencePathTurnsThroughTheHostAndMarksZeroDegrees) {
    for (auto [degrees, mirror] : {std::pair{90, false}, std::pair{270, true}, std::pair{180, true}}) {
        SCOPED_TRACE(std::to_string(degrees) + (mirror ? " mirrored" : ""));
        SetUp();
        makeFrame(DIZ_FMT_NV21, 144, 108, degrees, false);
        params().set<bool>("mirror_enable", mirror);
        params().set<int>("output_width", 144);
        params().set<int>("output_height", 108);
        request->refCropRect = {0, 0, 144, 108, {}};  // the whole frame
        rmtest::Geometry g;
        // The pixels are copied out before the step runs, because the step releases the source
        // buffer when it turns the picture and input can't be read afterwards.
        const std::vector<uint8_t> before = imageOf(input, &g);
        // The code counts quarter turns clockwise: 90 gives 1, 180 gives 2 and 270 gives 3.
        const int code = degrees == 90 ? 1 : degrees == 180 ? 2 : 3;
        const uint64_t fenced = DizHostBuffers::fencedUnlocks();
        EXPECT_EQ(rotateMirrorRefProcess(request.get()), 0);
        void* out = request->dizInputBuff[0].imageBuffer;
        ASSERT_NE(out, input);
        EXPECT_FALSE(DIZMemTrace::isAllocated(input));
        rmtest::Geometry t;
        EXPECT_EQ(rmtest::firstDiff(imageOf(out, &t), expectedPicture(before, g, code, mirror, t)), -1);
        EXPECT_EQ(orientationOf(request->logicMeta[0]), 0);
        // A turn by 90 or 270 swaps the sides, so 144 x 108 becomes 108 x 144; a half turn keeps
        // them.
        const bool quarter = degrees != 180;
        EXPECT_EQ(params().get<int>("output_width", 0), quarter ? 108 : 144);
        EXPECT_EQ(params().get<int>("output_height", 0), quarter ? 144 : 108);
        DizHostBufferLayout made;
        ASSERT_TRUE(DizHostBuffers::layout(out, &made));
        EXPECT_EQ(made.usage, 0x20003u);
        EXPECT_EQ(DizHostBuffers::lastLockUsage(out), 51u);
        EXPECT_EQ(DizHostBuffers::lastLockFence(out), -1);
        // Both buffers left unlocked, each with no fence and the one-entry list.
        EXPECT_EQ(DizHostBuffers::lockCount(out), 0);
        EXPECT_EQ(DizHostBuffers::lastUnlockFence(out), 0);
        EXPECT_EQ(DizHostBuffers::lastUnlockAttributes(out), 1);
        EXPECT_EQ(DizHostBuffers::fencedUnlocks(), fenced);
        // The whole-frame crop has to stay the whole frame: with a quarter turn its right and
        // bottom edges 144 and 108 become 108 and 144.
        EXPECT_EQ(request->refCropRect.right, quarter ? 108 : 144);
        EXPECT_EQ(request->refCropRect.bottom, quarter ? 144 : 108);
        EXPECT_TRUE(logged(log.take(), "set metadata: ANDROID_JPEG_ORIENTATION to 0 successed!"));
        TearDown();
    }
    // An off-centre crop follows the picture: a quarter turn clockwise puts source (x, y) at (108 - y, x).
    SetUp();
    makeFrame(DIZ_FMT_NV21, 144, 108, 90, false);
    // By that mapping the rows 2 to 20 become columns 108 - 20 = 88 to 108 - 2 = 106, and the
    // columns 4 to 24 become rows 4 to 24. The old bottom edge gives the new left edge, so turning
    // the corners one by one without reordering them would give an inverted rectangle.
    request->refCropRect = {4, 2, 24, 20, {}};
    EXPECT_EQ(rotateMirrorRefProcess(request.get()), 0);
    const rect_info_t& r = request->refCropRect;
    EXPECT_EQ((std::vector<int>{r.left, r.top, r.right, r.bottom}), (std::vector<int>{88, 4, 106, 24}));
    TearDown();
    // A failed write of the tag is the one reported failure: the turn stands, the answer is 0.
    SetUp();
    makeFrame(DIZ_FMT_NV21, 144, 108, 270, false);
    (void)log.take();
    // Armed after makeFrame, so that the write which fails is the step's own and not part of
    // building the frame.
    DizHostMetadata::failNthSet(1);
    EXPECT_EQ(rotateMirrorRefProcess(request.get()), 0);
    DizHostMetadata::failNthSet(0);
    EXPECT_NE(request->dizInputBuff[0].imageBuffer, input);
    const std::vector<LogLine> lines = log.take();
    EXPECT_TRUE(logged(lines, "set metadata: ANDROID_JPEG_ORIENTATION to 0 failed!"));
    EXPECT_FALSE(logged(lines, "to 0 successed!"));
    // The tag still says 270 although the buffer has been replaced by the turned one, so after
    // this failure the tag no longer describes the picture.
    EXPECT_EQ(orientationOf(request->logicMeta[0]), 270);
    TearDown();
}

TEST_F(RotateMirrorStep, ReferencePathMirrorsWithoutATurnInPlace) {
    // An absent orientation tag counts as 0 degrees.
    for (auto [format, orientation] : {std::pair<uint32_t, int>{DIZ_FMT_P010, 0}, {DIZ_FMT_P010_QC, 0},
                                       {DIZ_FMT_NV21, -1}}) {
        SCOPED_TRACE(std::to_string(format) + " at " + std::to_string(orientation));
        SetUp();
        EXPECT_EQ(android::rotateMirrorRefRegister(request.get()), 0);
        makeFrame(format, 40, 30, orientation, false);
        params().set<bool>("mirror_enable", true);
        rmtest::Geometry g;
        // The mirror overwrites this same buffer, so the expected picture has to be built from a
        // copy taken beforehand.
        const std::vector<uint8_t> before = imageOf(input, &g);
        EXPECT_EQ(rotateMirrorRefProcess(request.get()), 0);
        EXPECT_EQ(DizHostBuffers::lockCount(input), 0);
        EXPECT_EQ(DizHostBuffers::lastUnlockFence(input), 0);
        EXPECT_EQ(DizHostBuffers::lastUnlockAttributes(input), 1);
        EXPECT_EQ(request->dizInputBuff[0].imageBuffer, input);
        EXPECT_EQ(imageOf(input, &g), expectedPicture(before, g, 0, true, g));
        // Without a turn the tag is left as it was, and an absent one (-1) isn't created.
        EXPECT_EQ(orientationOf(request->logicMeta[0]), orientation);
        EXPECT_EQ(DizHostBuffers::lastLockUsage(input), 51u);
        EXPECT_EQ(DizHostBuffers::lastLockFence(input), -1);

        params().set<bool>("mirror_enable", false);
        // With neither a turn nor a mirror to do, a second run must not touch the buffer at all.
        // The running total shows this, whereas lockCount would also be 0 after a lock and its
        // unlock.
        const int locks = DizHostBuffers::totalLocks(input);
        EXPECT_EQ(rotateMirrorRefProcess(request.get()), 0);
        EXPECT_EQ(DizHostBuffers::totalLocks(input), locks);
        EXPECT_EQ(android::rotateMirrorRefUnregister(request.get()), 0);
        TearDown();
    }
}

// Faults 0 to 2: a lock or the allocation fails; 3: the host's converter refuses the turn; 4: the
// lock for a mirror without a turn fails.
TEST_F(RotateMirrorStep, ReferencePathLeavesTheImageWhenABufferCannotBeHad) {
    for (int fault = 0; fault < 5; ++fault) {
        SetUp();
        // 45 degrees gets as far as the converter, which refuses it, while 0 degrees asks for no
        // turn and so leaves the mirror's lock as the one that can fail.
        const int degrees = fault == 3 ? 45 : fault == 4 ? 0 : 90;
        makeFrame(DIZ_FMT_NV21, 40, 30, degrees, false);
        if (fault == 4) params().set<bool>("mirror_enable", true);
        if (fault == 0 || fault == 4) DizHostBuffers::failNthLock(1);
        if (fault == 1) DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::HardwareBuff);
        if (fault == 2) DizHostBuffers::failNthLock(2);
        rmtest::Geometry g;
        const std::vector<uint8_t> before = imageOf(input, &g);
        // The answer is 0 for these faults too, so a caller can't tell from it whether the picture
        // was turned; the unchanged buffer and tag show that.
        EXPECT_EQ(rotateMirrorRefProcess(request.get()), 0);
        EXPECT_EQ(request->dizInputBuff[0].imageBuffer, input) << fault;
        EXPECT_EQ(imageOf(input, &g), before);
        // The tag has to survive together with the unturned pixels, otherwise a reader would take
        // the picture for upright.
        EXPECT_EQ(orientationOf(request->logicMeta[0]), degrees);
        TearDown();
    }
}

}  // namespace
