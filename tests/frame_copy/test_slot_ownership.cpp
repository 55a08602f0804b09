// Who frees a copied frame: the release step or the request's own destructor, whichever comes
// first, exactly once; the host's frames beyond frameNum are never freed by the library.
#include <string>

#include "DIZFrameCopy.h"
#include "frame_copy_fixture.h"

using namespace android;

namespace {

class SlotOwnership : public FrameCopyFixture {};

// frameNum 3: inputs in 0..2, and the host's output in slot 3 when asked.
void burst(FrameCopyFixture& f, bool output) {
    f.req().frameNum = 3;
    for (int i = 0; i < 3; ++i) f.putFrame(i, kNv21Frame, true);
    if (output) f.putFrame(3, kNv21Frame);
    f.params().set<int>("ref_frame_index", 1);
}

}  // namespace

TEST_F(SlotOwnership, CopiesAreFreedOnceByTheReleaseStepOrTheTeardown) {
    struct Case {
        const char* what;
        bool output;          // the host's output buffer in slot frameNum
        int copySteps;        // copy-frame steps run
        int directCopyAfter;  // a copy made straight into copied_base_frame_index + this (0: none)
        bool release;         // the release step runs before the teardown
    };
    const Case cases[] = {
        {"copy at frameNum, released by the step", false, 1, 0, true},
        {"copy at frameNum, left to the teardown", false, 1, 0, false},
        {"copy at frameNum + 1 behind the host's output, released", true, 1, 0, true},
        {"copy at frameNum + 1 behind the host's output, left to the teardown", true, 1, 0, false},
        {"second copy in the slot after the first, released with it", false, 1, 1, true},
        {"second copy in the slot after the first, left to the teardown", true, 1, 1, false},
        {"copy step run twice: the release frees the later copy, the teardown the earlier", false, 2, 0, true},
        {"a copy two slots on, which the release step does not name", false, 1, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        burst(*this, c.output);
        for (int k = 0; k < c.copySteps; ++k) ASSERT_EQ(doCopyFrameItf(&req()), 0);
        const int base = params().get<int>("copied_base_frame_index", -1);
        ASSERT_EQ(base, (c.output ? 4 : 3) + c.copySteps - 1);
        if (c.directCopyAfter > 0) {
            ASSERT_EQ(copyFrameLegacy(req().dizInputBuff, base + c.directCopyAfter, 0, 0, &req(), 0), 0);
        }
        if (c.release) {
            EXPECT_EQ(doReleaseCopyFrameItf(&req()), 0);
            EXPECT_EQ(slot(base).imageBuffer, nullptr);
            if (c.directCopyAfter == 1) EXPECT_EQ(slot(base + 1).imageBuffer, nullptr);
        }
        if (c.output) EXPECT_NE(slot(3).imageBuffer, nullptr) << "the host's output stays";
        for (int i = 0; i < 3; ++i) EXPECT_NE(slot(i).imageBuffer, nullptr) << "input " << i;
        // The fixture's teardown destroys the records and checks the memory trace.
        TearDown();
        SetUp();
    }
}

TEST_F(SlotOwnership, CopyRecordFreesItsCopyAndTheMovedSlaveWithoutTheReleaseStep) {
    useNewMethod(true);
    req().frameNum = 4;
    req().enabledAlgoList = {DIZ_ALGO_BOKEH};
    for (int i = 0; i < 4; ++i) putFrame(i, kNv21Frame, true);
    ASSERT_EQ(doCopyFrameItf(&req()), 0);
    ASSERT_NE(copyRec().dizInputBuff[0].imageBuffer, nullptr);
    ASSERT_NE(copyRec().dizInputBuff[1].imageBuffer, nullptr) << "slave of slot 0 + 4 / 2";
    EXPECT_EQ(slot(2).imageBuffer, nullptr);
    // No release step: both records go through their destructors in the fixture's teardown.
}

// A further copy into the copy record joins the list of the library's slots and leaves the
// earlier ones on it: the record's destructor frees them all.
TEST_F(SlotOwnership, AFurtherCopyKeepsTheEarlierCopiesListed) {
    useNewMethod(true);
    req().frameNum = 4;
    req().enabledAlgoList = {DIZ_ALGO_BOKEH};
    for (int i = 0; i < 4; ++i) putFrame(i, kNv21Frame, true);
    ASSERT_EQ(doCopyFrameItf(&req()), 0);
    ASSERT_EQ(copyParams().getValue(kCopiedFrameSlotsKey), "[0, 1]");
    ASSERT_EQ(copyFrameLegacy(copyRec().dizInputBuff, 2, 0, 0, &copyRec(), 0), 0);
    EXPECT_EQ(copyParams().getValue(kCopiedFrameSlotsKey), "[0, 1, 2]");
    // The fixture's teardown shows whether the copy record freed all three.
}

// A slave an earlier call moved stays the copy record's when a later call moves none.
TEST_F(SlotOwnership, SlaveOfAnEarlierCallIsFreedWithTheCopyRecord) {
    useNewMethod(true);
    req().frameNum = 4;
    req().enabledAlgoList = {DIZ_ALGO_BOKEH};
    for (int i = 0; i < 4; ++i) putFrame(i, kNv21Frame, true);
    ASSERT_EQ(doCopyFrameItf(&req()), 0);
    void* slave = copyRec().dizInputBuff[1].imageBuffer;
    ASSERT_NE(slave, nullptr);
    params().set<int>("slave_base_index", 7);  // not an input frame: nothing moves
    ASSERT_EQ(doCopyFrameItf(&req()), 0);
    EXPECT_EQ(copyRec().dizInputBuff[1].imageBuffer, slave);
    // The fixture's teardown shows whether the copy record freed what it holds.
}

// A copy into the copy record that fails before it reaches slot 0 leaves slot 0 with its owner:
// the library's earlier copy goes with the release step, a frame of the host stays.
TEST_F(SlotOwnership, FailedCopyLeavesSlotZeroOfTheCopyRecordWithItsOwner) {
    for (const bool hostFrame : {false, true}) {
        SCOPED_TRACE(hostFrame ? "frame of the host in slot 0" : "copy of an earlier call in slot 0");
        useNewMethod(true);
        req().frameNum = 4;
        req().enabledAlgoList = {DIZ_ALGO_BOKEH};
        for (int i = 0; i < 4; ++i) putFrame(i, kNv21Frame, true);
        void* other = nullptr;
        if (hostFrame) {
            ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(64, 48, DIZ_FMT_NV21, &other, 0, "other", __FILE__, __LINE__), 0);
            copyRec().dizInputBuff[0].imageBuffer = other;
        } else {
            ASSERT_EQ(doCopyFrameItf(&req()), 0);
        }
        void* held = copyRec().dizInputBuff[0].imageBuffer;
        ASSERT_NE(held, nullptr);
        DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::HardwareBuff);
        EXPECT_NE(doCopyFrameItf(&req()), 0);
        DIZMemTrace::clearFaults();
        EXPECT_EQ(copyRec().dizInputBuff[0].imageBuffer, held);
        ASSERT_EQ(copyParams().get<int>("copied_base_frame_index", -1), 0);
        EXPECT_EQ(doReleaseCopyFrameItf(&copyRec()), 0);
        EXPECT_EQ(DIZMemTrace::isAllocated(held), hostFrame);
        if (hostFrame) {
            copyRec().dizInputBuff[0].imageBuffer = nullptr;
            DIZMemTrace::HardwareBuff::release(other);
        }
        TearDown();
        SetUp();
    }
}

TEST_F(SlotOwnership, GroupCopiesGoWithTheRequestAndAnOccupiedDestinationStaysTheHosts) {
    req().frameNum = 4;
    for (int i = 0; i < 4; ++i) putFrame(i, kNv21Frame);
    putFrame(7, kNv21Frame);  // a frame of the host inside the group range
    params().set<bool>("group_photo_on_off", true);
    ASSERT_EQ(doCopyGroupItf(&req()), 0);
    ASSERT_EQ(params().get<int>("group_photo_start_index", -1), 6);
    ASSERT_EQ(params().get<int>("group_photo_end_index", -1), 9);
    EXPECT_NE(slot(6).imageBuffer, nullptr);
    EXPECT_NE(slot(8).imageBuffer, nullptr);
    // A copy-frame step's release must leave the group copies to the group photo.
    ASSERT_EQ(doCopyFrameItf(&req()), 0);
    const int base = params().get<int>("copied_base_frame_index", -1);
    ASSERT_EQ(base, 4);
    params().set<int>("copied_base_frame_index", 5);  // names slot 6, the first group copy
    EXPECT_EQ(doReleaseCopyFrameItf(&req()), 0);
    EXPECT_NE(slot(6).imageBuffer, nullptr);
    destroyRecords();
}

// The group range ends before "group_photo_end_index": a copy-frame copy in that slot is the
// release step's.
TEST_F(SlotOwnership, CopyRightAfterTheGroupRangeIsReleased) {
    req().frameNum = 4;
    for (int i = 0; i < 6; ++i) putFrame(i, kNv21Frame);  // 4 and 5 are the host's
    params().set<bool>("group_photo_on_off", true);
    ASSERT_EQ(doCopyGroupItf(&req()), 0);
    ASSERT_EQ(params().get<int>("group_photo_start_index", -1), 6);
    ASSERT_EQ(params().get<int>("group_photo_end_index", -1), 9);
    ASSERT_EQ(doCopyFrameItf(&req()), 0);
    ASSERT_EQ(params().get<int>("copied_base_frame_index", -1), 9);
    EXPECT_EQ(doReleaseCopyFrameItf(&req()), 0);
    EXPECT_EQ(slot(9).imageBuffer, nullptr);
    for (int i = 6; i < 9; ++i) EXPECT_NE(slot(i).imageBuffer, nullptr) << "group copy " << i;
    destroyRecords();
}
