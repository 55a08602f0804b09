// The copy-group step: which frames are copied, where, and what happens at the slot limits.
#include <cstdio>
#include <string>
#include <vector>

#include "DIZFrameCopy.h"
#include "DIZJsonParser.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "ThreadFault.h"
#include "frame_copy_fixture.h"

using namespace android;

namespace {

// The tests share this fixture: frames() fills the burst and switches the step on, a test adjusts
// parameters or slots, runs doCopyGroupItf on the request, and expectCopies() compares the result
// with the sources. The step's outcome is read back from the same request, as slots, metadata and
// the two group_photo index parameters.
class CopyGroup : public FrameCopyFixture {
public:
    // Frames in slots 0 .. n-1, group photo on.
    void frames(int n) {
        // A count below 1 only sets frameNum, because the loop then puts no frame.
        // StaysInsideTheSlots uses this with -2 and -3.
        req().frameNum = n;
        for (int i = 0; i < n; ++i) putFrame(i, kNv21Frame);
        params().set<bool>("group_photo_on_off", true);
    }
    // Slots start .. start + sources - 1 hold copies of the sources, in order, with their metadata.
    void expectCopies(int start, const std::vector<int>& sources) {
        // The end index is exclusive: start 7 with three sources gives 7 and 10, and an empty
        // selection gives 7 and 7. The fallback of -1 makes a key that was not written fail here.
        EXPECT_EQ(params().get<int>("group_photo_start_index", -1), start);
        EXPECT_EQ(params().get<int>("group_photo_end_index", -1), start + static_cast<int>(sources.size()));
        for (size_t k = 0; k < sources.size(); ++k) {
            const int dst = start + static_cast<int>(k);
            SCOPED_TRACE("slot " + std::to_string(dst));
            // A fatal failure leaves this helper only, so the calling test goes on. It keeps the
            // row comparison below from running on an empty destination.
            ASSERT_NE(slot(dst).imageBuffer, nullptr);
            EXPECT_TRUE(rowsEqual(slot(sources[k]).imageBuffer, slot(dst).imageBuffer));
            EXPECT_EQ(slot(dst).frameId, slot(sources[k]).frameId);
            // The value identifies the source slot: a copy of frame 4 must read 104 and 204, so
            // metadata taken from a neighbouring frame is noticed even where the pixels match.
            EXPECT_EQ(metaValue(req().logicMeta[dst]), 100 + sources[k]);
            EXPECT_EQ(metaValue(req().physicMeta[dst]), 200 + sources[k]);
        }
        const int after = start + static_cast<int>(sources.size());
        // The slot behind the range must still be empty, which catches one copy too many. There
        // are 24 slots, so a range ending at 24 has no such slot to read.
        if (after < 24) EXPECT_EQ(slot(after).imageBuffer, nullptr);
    }
};

}  // namespace

TEST_F(CopyGroup, SelectsTheFramesFarthestFromTheReference) {
    struct Case {
        const char* what;
        int maxSize;  // -1: JSON key absent (3)
        int ref;      // -1: key absent (0)
        int featureType;
        // A plain function pointer takes only lambdas without captures, so the fixture is handed
        // in as an argument.
        void (*setup)(CopyGroup&);
        std::vector<int> selected;
    };
    // The selected lists are in destination order, nearest of the kept frames first. With
    // reference 4 and a maximum of 3, slots 0 to 3 lie at distances 4, 3, 2 and 1; slot 3 is
    // dropped and 2, 1, 0 are copied in that order. A frame with a non-zero EV is left out, so
    // "[-2, 0, 0, 0, 2]" with reference 2 leaves slots 1 and 3, both at distance 1.
    const Case cases[] = {
        {"farthest three, nearest dropped", -1, 0, 0, [](CopyGroup&) {}, {2, 3, 4}},
        {"equal distance keeps the lower slot", 1, 2, 0,
         [](CopyGroup& f) { f.params().setValue("thdr_ev_list", "[-2, 0, 0, 0, 2]"); }, {1}},
        {"EV list from the second key when the first has none", -1, 0, 0,
         [](CopyGroup& f) {
             // An empty first list must not end the search: the 6 in the second list removes slot
             // 2, leaving 1, 3 and 4. Without any list the result would be 2, 3 and 4.
             f.params().setValue("thdr_ev_list", "");
             f.params().setValue("hr_ev_list", "[0, 0, 6, 0, 0]");
         },
         {1, 3, 4}},
        {"EV list from the first key when it has items", -1, 0, 0,
         [](CopyGroup& f) {
             // The two lists remove different slots, so the result shows which was read: the first
             // removes slot 1 and leaves 2, 3, 4, while the second would leave 1, 3, 4.
             f.params().setValue("thdr_ev_list", "[0, 6, 0, 0, 0]");
             f.params().setValue("hr_ev_list", "[0, 0, 6, 0, 0]");
         },
         {2, 3, 4}},
        {"EV list from the third key when neither has items", -1, 0, 0,
         [](CopyGroup& f) { f.params().setValue("input_ev_list:", "[0, 0, 0, 6, 0]"); }, {1, 2, 4}},
        {"equal distances keep their order of arrival", 2, 2, 0,
         [](CopyGroup& f) { f.params().setValue("thdr_ev_list", "[-2, 0, 0, 0, 2]"); }, {1, 3}},
        {"HDR type 2 and QBC frames under feature type 77", -1, 0, 77,
         [](CopyGroup& f) {
             // Each slot has just one of the two properties, so each must be enough by itself to
             // exclude a frame. The next case repeats the QBC frame under feature type 0, where
             // slot 4 is kept.
             f.slot(2).hdrType = 2;
             f.slot(4).qbcMode = 6;
         },
         {1, 3}},
        {"QBC frames count under other feature types", -1, 0, 0, [](CopyGroup& f) { f.slot(4).qbcMode = 6; },
         {2, 3, 4}},
        {"merge HDR counts the MFNR frames", -1, 0, 0,
         [](CopyGroup& f) {
             // The count of 3 replaces the five frames of the burst as the limit, so only slots 0
             // to 2 are considered and, without the reference, 1 and 2 remain.
             f.req().enabledAlgoList = {DIZ_ALGO_MERGE_HDR};
             f.req().captureMfnrNum = 3;
         },
         {1, 2}},
        {"no EV list: slot 0 counts like any other", -1, 4, 0, [](CopyGroup&) {}, {2, 1, 0}},
        {"maximum below 1", 0, 0, 0, [](CopyGroup&) {}, {}},
        {"reference absent: slot 0 is passed over", 4, -1, 0, [](CopyGroup&) {}, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frames(5);
        if (c.maxSize >= 0) DIZJsonParser::setJsonInts("com.tavro.diz.group.photo.maxsize", {c.maxSize});
        if (c.ref >= 0) params().set<int>("ref_frame_index", c.ref);
        params().set<int>("capture_feature_type", c.featureType);
        c.setup(*this);
        ASSERT_EQ(runStepWithHangDetector(doCopyGroupItf, &req()), 0);
        // The copies start two slots past the burst, so five frames give 7.
        expectCopies(7, c.selected);
        // Each case needs a fresh request and fresh settings: the cases with maxSize -1 expect the
        // default of 3 even after a case that set 1. The last SetUp() is paired with the
        // TearDown() that the test framework runs itself.
        TearDown();
        SetUp();
    }
}

TEST_F(CopyGroup, LogsEachPassedOverAndSelectedFrame) {
    frames(6);
    // Each passed-over slot has its own cause: 0 is a QBC frame under feature type 77, 2 is the
    // reference, 3 has EV -2 and 4 has HDR type 2. Slots 1 and 5 remain, at distances 1 and 3.
    params().set<int>("ref_frame_index", 2);
    params().set<int>("capture_feature_type", 77);
    params().setValue("thdr_ev_list", "[0, 0, 0, -2, 0, 0]");
    slot(0).hdrType = 1;
    slot(0).qbcMode = 6;
    slot(4).hdrType = 2;
    std::vector<std::string> logged;
    std::vector<std::string> errors;
    {
        LogMasksOn masks;
        LogCapture log;
        ASSERT_EQ(runStepWithHangDetector(doCopyGroupItf, &req()), 0);
        const std::vector<LogLine> lines = log.take();
        errors = bodiesAt(lines, "ERROR");
        for (const LogLine& l : lines) {
            // The message proper follows "()  ", which is four characters long. Comparing
            // rfind(..., 0) with 0 tests for a prefix, so other info lines of the step are
            // ignored.
            const size_t body = l.text.find("()  ");
            if (l.text.rfind("[INFO]", 0) != 0 || body == std::string::npos) continue;
            const std::string text = l.text.substr(body + 4);
            if (text.rfind("no need copy", 0) == 0 || text.rfind("select frame", 0) == 0) logged.push_back(text);
        }
    }
    const std::vector<std::string> expected = {
        "no need copy, baseIdx 2, evList[0] = 0, hdrtype: 1, is QBC: 1",
        "no need copy, baseIdx 2, evList[2] = 0, hdrtype: 0, is QBC: 0",
        "no need copy, baseIdx 2, evList[3] = -2, hdrtype: 0, is QBC: 0",
        "no need copy, baseIdx 2, evList[4] = 0, hdrtype: 2, is QBC: 0",
        "select frame is:1, base:2",
        "select frame is:5, base:2",
    };
    // The order counts too: the passed-over frames come first in slot order, then the selected
    // ones, although slot 1 lies before slot 2.
    EXPECT_EQ(logged, expected);
    EXPECT_EQ(errors, std::vector<std::string>{}) << "both copies succeeded";
    expectCopies(8, {1, 5});
}

// A failed copy does not end the step; it is told with its source and destination slots.
TEST_F(CopyGroup, FailedCopyIsLoggedAndTheRangeStaysAsSelected) {
    frames(5);
    // With a maximum of 1 and reference 0 only frame 4 is selected, so the first lock belongs to
    // its copy and the expected message can name both slots.
    DIZJsonParser::setJsonInts("com.tavro.diz.group.photo.maxsize", {1});
    params().set<int>("ref_frame_index", 0);
    DizHostBuffers::failNthLock(1);  // the source lock of the one copy
    std::vector<std::string> errors;
    {
        LogCapture log;
        ASSERT_EQ(runStepWithHangDetector(doCopyGroupItf, &req()), 0);
        errors = bodiesAt(log.take(), "ERROR", "group copy");
    }
    DizHostBuffers::clearLockFaults();
    EXPECT_EQ(errors, std::vector<std::string>{"group copy of frame 4 to slot 7 failed: -1"});
    EXPECT_EQ(slot(7).imageBuffer, nullptr);
    EXPECT_EQ(req().logicMeta[7], nullptr);
    EXPECT_EQ(params().get<int>("group_photo_start_index", -1), 7);
    // The range describes the selection and not the copies that succeeded, so a reader of it can
    // meet an empty slot, here slot 7.
    EXPECT_EQ(params().get<int>("group_photo_end_index", -1), 8);
}

// No thread for the copies: each copy runs on the step's thread when it is waited for.
TEST_F(CopyGroup, CopiesWithoutThreadsRunOnTheWaitingThread) {
    if (!threadfault::available()) GTEST_SKIP() << "threads are made by the sanitizer runtime";
    frames(5);
    params().set<int>("ref_frame_index", 0);
    threadfault::refuseFrom(1);  // the step's own thread starts, its copy threads do not
    // The status is stored and checked only after clear(), so that the refusal of threads is
    // lifted whatever the step returned.
    const int status = runStepWithHangDetector(doCopyGroupItf, &req());
    threadfault::clear();
    EXPECT_EQ(status, 0);
    expectCopies(7, {2, 3, 4});
}

TEST_F(CopyGroup, StaysInsideTheSlots) {
    struct Case {
        int frameNum;
        int start;
        std::vector<int> selected;  // ref 0: the farthest frames first
        std::vector<std::string> errors;  // the default maximum of 3 against the room left
        int hostFrame = -1;  // a slot the host holds a frame in
    };
    // The start is frameNum + 2 but not below 0, so -3 gives 0, and it is not capped at the top:
    // 23 gives 25. A start slot that is taken moves the start on, as in the case with the host
    // frame in slot 23, which begins at 24. The room is what is left of the 24 slots: 19 frames
    // start at 21 and leave 3, while 21 frames start at 23 and leave 1, which goes to frame 20,
    // the farthest.
    for (const Case& c : {Case{-2, 0, {}, {}}, Case{-3, 0, {}, {}},
                          Case{19, 21, {16, 17, 18}, {}},  // room for exactly the maximum
                          Case{21, 23, {20}, {"group photo: 3 frame(s) asked, room for 1 from slot 23"}},
                          Case{21, 24, {}, {"group photo: 3 frame(s) asked, room for 0 from slot 24"}, 23},
                          Case{22, 24, {}, {"group photo: 3 frame(s) asked, room for 0 from slot 24"}},
                          Case{23, 25, {}, {"group photo: 3 frame(s) asked, room for 0 from slot 25"}}}) {
        SCOPED_TRACE(c.frameNum);
        frames(c.frameNum);
        if (c.hostFrame >= 0) putFrame(c.hostFrame, kNv21Frame);
        {
            LogMasksOn masks;
            LogCapture log;
            ASSERT_EQ(runStepWithHangDetector(doCopyGroupItf, &req()), 0);
            EXPECT_EQ(bodiesAt(log.take(), "ERROR", "group photo: "), c.errors);
        }
        EXPECT_EQ(params().get<int>("group_photo_start_index", -1), c.start);
        if (!c.selected.empty()) expectCopies(c.start, c.selected);
        // This also covers the cases without a selection, where the end must equal the start, even
        // at 25.
        EXPECT_EQ(params().get<int>("group_photo_end_index", -1), c.start + static_cast<int>(c.selected.size()));
        TearDown();
        SetUp();
    }
}

TEST_F(CopyGroup, OccupiedDestinationKeepsItsFrameAndMetadata) {
    frames(5);
    // Frames 2, 3 and 4 are due in slots 7, 8 and 9. Slot 8 is taken, so frame 3 is not copied,
    // but frame 4 still goes to 9 and the end index stays 10: later copies do not move up.
    putFrame(8, kNv21Frame);
    void* occupant = slot(8).imageBuffer;
    camera_metadata* occupantMeta = req().logicMeta[8];
    ASSERT_EQ(runStepWithHangDetector(doCopyGroupItf, &req()), 0);
    EXPECT_EQ(slot(8).imageBuffer, occupant);
    EXPECT_EQ(req().logicMeta[8], occupantMeta);
    EXPECT_EQ(metaValue(req().logicMeta[8]), 108);
    EXPECT_TRUE(rowsEqual(slot(2).imageBuffer, slot(7).imageBuffer));
    EXPECT_TRUE(rowsEqual(slot(4).imageBuffer, slot(9).imageBuffer));
    EXPECT_EQ(metaValue(req().logicMeta[9]), 104);
    EXPECT_EQ(params().get<int>("group_photo_end_index", -1), 10);
}

TEST_F(CopyGroup, UnsetSwitchIsOff) {
    // The burst is built by hand because frames() would set the switch that has to stay unset
    // here.
    req().frameNum = 3;
    for (int i = 0; i < 3; ++i) putFrame(i, kNv21Frame);
    const size_t buffers = outstandingBuffers();
    EXPECT_EQ(doCopyGroupItf(&req()), 0);
    EXPECT_FALSE(params().hasValue("group_photo_start_index"));
    EXPECT_FALSE(params().hasValue("group_photo_end_index"));
    EXPECT_EQ(outstandingBuffers(), buffers);
}

TEST_F(CopyGroup, SwitchedOffWritesNothingAndListsTheSlots) {
    frames(3);
    params().set<bool>("group_photo_on_off", false);
    // One differing timestamp shows that each listing line reports its own slot.
    slot(1).timestamp = 5000;
    putFrame(6, kNv21Frame, true);  // a frame of the host beyond the burst is listed too
    const size_t buffers = outstandingBuffers();
    std::vector<std::string> listed;
    {
        LogMasksOn masks;  // the slot listing is at info level
        LogCapture log;
        EXPECT_EQ(doCopyGroupItf(&req()), 0);
        listed = slotListings(log.take());
    }
    std::vector<std::string> expected;
    // The empty slots 3 to 5 must not appear, and slot 6 must, although frameNum is 3.
    for (int i : {0, 1, 2, 6}) expected.push_back(slotListing(i, kNv21Frame, i == 1 ? 5000 : 0));
    EXPECT_EQ(listed, expected);
    // An unchanged buffer count shows that no copy was allocated.
    EXPECT_EQ(outstandingBuffers(), buffers);
    EXPECT_FALSE(params().hasValue("group_photo_start_index"));
    EXPECT_FALSE(params().hasValue("group_photo_end_index"));
}

