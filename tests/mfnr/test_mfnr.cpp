// MFNR hand-off: the path and its arguments to the host merge, the release of the merged frames,
// the refusal of a frame that is not raw, and the faces copied into frame 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "DIZAlgoBaseParams.h"
#include "DIZCropUtils.h"
#include "DIZHostPasses.h"
#include "DIZHostUtils.h"
#include "RawBurst.h"
#include "mfnr/VimoMFNR.h"

namespace {

using rawburst::Burst;

// Adds to the burst what the MFNR step leaves outside the request: three journals and the platform
// setting, reset around each case. Tests build a burst, set parameters or face tags, run the step
// and then read the journals, the parameters, the log and frame 0.
class MfnrTest : public Burst {
protected:
    void SetUp() override {
        Burst::SetUp();
        // The journals are not part of the request, and the tests compare them whole, so entries
        // of an earlier case would break the next one.
        android::clearMfnrJournal();
        android::clearB2yJournal();
        android::DIZBufferManager::clearJournal();
    }
    void TearDown() override {
        // The platform is set outside the fixture too; putting it back to 1 keeps later tests on
        // the value they count on.
        android::setPlatform(1);
        Burst::TearDown();
    }
    // A face record of n faces, face i at (10 i, 20 i), 30 by 40.
    static PlatformFaceROIInfo faces(uint32_t n) {
        PlatformFaceROIInfo info{};
        info.faceNum = n;
        // Every rectangle is filled whatever n is, so only faceNum tells how many are valid;
        // faces(0) still carries coordinates.
        for (uint32_t i = 0; i < PlatformFaceROIInfo::kMaxFaces; ++i) info.captureFaces[i] = {10 * i, 20 * i, 30, 40, {}};
        info.fdDimensionW = 640;
        info.fdDimensionH = 480;
        info.orientation = 90;
        return info;
    }
    // With bytes below the record size only the front part is stored, which makes a short tag. A
    // failed ASSERT leaves this helper only, not the calling test.
    void putFaces(int frame, const PlatformFaceROIInfo& info, int bytes = int(sizeof(PlatformFaceROIInfo))) {
        ASSERT_EQ(android::DIZMetadata::setMetadata(request->logicMeta[frame], tags, android::kMfnrFaceTag, &info, bytes),
                  0);
    }
    // The face count of frame 0's face tag, -1 when it has none of the record's size.
    int framZeroFaces() {
        void* v = nullptr;
        size_t n = 0;
        // The size is looked at only after a successful read, and it has to match before the cast,
        // so a short tag is never read as a full record. -1 stays distinct from a record with 0
        // faces.
        if (android::DIZMetadata::getMetadata(request->logicMeta[0], tags, android::kMfnrFaceTag, &v, &n) != 0 ||
            n != sizeof(PlatformFaceROIInfo))
            return -1;
        return int(static_cast<const PlatformFaceROIInfo*>(v)->faceNum);
    }
};

// Each row runs five frames with reference 2. The extension flag together with couple HDR merges
// frames 0 to 3 and converts frame 4; the extension flag alone still merges all five. The answer
// is the merge's status even when the conversion fails, while the "ret" in the path line is the
// conversion's: a merge of -7 and a conversion of -1 answer -7 and log -1. Frames are released,
// and metaIndex goes to 0, only when no call failed. RAW10 is what makes the conversion fail in
// the last two rows.
TEST_F(MfnrTest, PathsAndTheirMergeArguments) {
    struct Case {
        const char* name;
        uint32_t format;
        uint32_t capMode;
        bool extension;
        bool coupleHdr;
        const char* fallbackKey;
        const char* mergeStatus;
        int result;
        std::vector<std::string> merge, convert, release;
        int metaIndex;
        const char* ipeCrop;
        // Rows that leave this field out expect the master path; 5 and 2 are the burst size and
        // reference set in the loop.
        const char* pathLine = "do master MFNR, frameNum: 5, baseIdx 2";
    } cases[] = {
        {"master path, RAW10", DIZ_FMT_RAW10, 0, false, false, nullptr, "0", 0,
         {"mfnrProcess(first=0, base=2, frames=5, mode=0, fallback=0) -> 0"}, {},
         {"releaseAndSortFrame(frames=5, keep=5) -> 0"}, 0, "1"},
        {"extension with couple HDR: four merged, frame 4 converted", DIZ_FMT_RAW16, 0, true, true, nullptr, "0", 0,
         {"mfnrProcess(first=0, base=2, frames=4, mode=0, fallback=0) -> 0"},
         {"b2yProcess(slot=4, meta=3, third=4, flag=0, crop=none, frames=1) -> 0"},
         {"releaseAndSortFrame(frames=5, keep=4) -> 0"}, 0, "1", "do extension CHDRMFNR, mfnrNum: 4, frameNum:5, ret 0"},
        {"extension without couple HDR takes the master path", DIZ_FMT_RAW16, 0, true, false, nullptr, "0", 0,
         {"mfnrProcess(first=0, base=2, frames=5, mode=0, fallback=0) -> 0"}, {},
         {"releaseAndSortFrame(frames=5, keep=5) -> 0"}, 0, "1"},
        {"capture mode 2 with a 6x portrait fallback", DIZ_FMT_RAW16, 2, false, false, "portrait_6x_fallback", "0", 0,
         {"mfnrProcess(first=0, base=2, frames=5, mode=0, fallback=1) -> 0"}, {},
         {"releaseAndSortFrame(frames=5, keep=5) -> 0"}, 0, "0"},
        {"a failed merge releases nothing", DIZ_FMT_RAW16, 0, false, false, "portrait_3x_fallback", "-7", -7,
         {"mfnrProcess(first=0, base=2, frames=5, mode=0, fallback=1) -> -7"}, {}, {}, 3, "1"},
        {"couple HDR: a failed conversion after a merge still answers 0, nothing released", DIZ_FMT_RAW10, 0, true,
         true, nullptr, "0", 0, {"mfnrProcess(first=0, base=2, frames=4, mode=0, fallback=0) -> 0"},
         {"b2yProcess(slot=4, meta=3, third=4, flag=0, crop=none, frames=1) -> -1"}, {}, 3, "1",
         "do extension CHDRMFNR, mfnrNum: 4, frameNum:5, ret -1"},
        {"couple HDR: a failed merge answers its status, the conversion is called all the same", DIZ_FMT_RAW10, 0, true,
         true, nullptr, "-7", -7, {"mfnrProcess(first=0, base=2, frames=4, mode=0, fallback=0) -> -7"},
         {"b2yProcess(slot=4, meta=3, third=4, flag=0, crop=none, frames=1) -> -1"}, {}, 3, "1",
         "do extension CHDRMFNR, mfnrNum: 4, frameNum:5, ret -1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // gtest has run SetUp once already; running it again per case clears the journals and
        // takes a fresh baseline.
        SetUp();
        burst(5, c.format);
        request->capMode = static_cast<android::DIZCapMode>(c.capMode);
        // Starts away from 0 so that the reset after a release is visible; the expected conversion
        // lines carry this same 3.
        request->metaIndex = 3;
        params().set<int>("ref_frame_index", 2);
        params().set<bool>("is_from_camera_extension", c.extension);
        // The host merge answers with this status, which is how a row makes it fail.
        params().setValue(android::kMfnrStatusKey, c.mergeStatus);
        if (c.fallbackKey != nullptr) params().set<bool>(c.fallbackKey, true);
        if (c.coupleHdr) request->enabledAlgoList.push_back(DIZ_ALGO_COUPLE_HDR);
        EXPECT_EQ(android::mfnrProcess(request.get()), c.result);
        EXPECT_EQ(android::mfnrJournal(), c.merge);
        EXPECT_EQ(android::b2yJournal(), c.convert);
        EXPECT_EQ(android::DIZBufferManager::journal(), c.release);
        EXPECT_EQ(request->metaIndex, c.metaIndex);
        EXPECT_EQ(params().getValue("ipe_crop"), c.ipeCrop);
        // A failure line is expected exactly in the rows that release nothing. The first saw()
        // also drains the log into lines, which the count below reads.
        EXPECT_EQ(saw("mfnrProcess fail") || saw("chdrmfnrProcess fail"), c.release.empty());
        // The path taken, with its counts.
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [&](const std::string& l) { return messageAt(l, "INFO") == std::string(c.pathLine); }),
                  1)
            << c.pathLine;
        TearDown();
        // SetUp does not empty lines, so without this a message from one case would satisfy saw()
        // in the next.
        lines.clear();
    }
}

TEST_F(MfnrTest, MergeIsTheMeanOfTheFramesInSlotZero) {
    burst(3, DIZ_FMT_RAW16);
    ASSERT_EQ(android::mfnrProcess(request.get()), 0);
    // No "ref_frame_index": frame 0 is the reference.
    EXPECT_EQ(android::mfnrJournal(),
              std::vector<std::string>{"mfnrProcess(first=0, base=0, frames=3, mode=0, fallback=0) -> 0"});
    // The added 1 rounds the division by three to nearest. At (0, 0) the samples are 0, 37 and 74,
    // so (111 + 1) / 3 = 37; as the frames are 37 apart, the mean equals frame 1 everywhere.
    std::vector<uint16_t> mean;
    for (int y = 0; y < rawburst::kH; ++y)
        for (int x = 0; x < rawburst::kW; ++x)
            mean.push_back(uint16_t((rawburst::sampleOf(0, x, y) + rawburst::sampleOf(1, x, y) +
                                     rawburst::sampleOf(2, x, y) + 1) / 3));
    EXPECT_EQ(samples(request->dizInputBuff[0].imageBuffer), mean);
    // The merge writes to slot 0 only as far as this frame shows: the last input keeps its own
    // samples.
    EXPECT_EQ(samples(request->dizInputBuff[2].imageBuffer), expected(2));
}

// A reference that cannot be used is not an error: the step answers 0, merges and releases
// nothing, and leaves metaIndex and frameNum alone. Indices 30 and -1 lie outside the slots, and 7
// is a slot that a burst of three never fills.
TEST_F(MfnrTest, ReferenceThatIsNotRawSkipsTheStep) {
    struct Case {
        const char* name;
        uint32_t format;
        int ref;
    } cases[] = {
        {"NV21 reference", DIZ_FMT_NV21, 0},
        {"reference index past the slots", DIZ_FMT_RAW16, 30},
        {"negative reference index", DIZ_FMT_RAW16, -1},
        {"reference slot without a buffer", DIZ_FMT_RAW16, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        burst(3, c.format);
        request->metaIndex = 2;
        params().set<int>("ref_frame_index", c.ref);
        params().set<int>(android::kCropTypeKey, 4);
        EXPECT_EQ(android::mfnrProcess(request.get()), 0);
        EXPECT_TRUE(android::mfnrJournal().empty());
        EXPECT_TRUE(android::DIZBufferManager::journal().empty());
        EXPECT_EQ(request->metaIndex, 2);
        EXPECT_EQ(request->frameNum, 3);
        // The test sets two of these four entries; the crop values are therefore written even
        // though the merge is skipped.
        EXPECT_EQ(params().dumpValues(), "crop_stage=4;host_crop_type=4;ipe_crop=1;ref_frame_index=" +
                                             std::to_string(c.ref) + ";");
        EXPECT_TRUE(saw("format not supported, end"));
        TearDown();
        lines.clear();
    }
}

// On platform 1 the faces come from the frame after metaIndex, held at the last frame: 0 gives 1,
// and 2 of three frames stays 2. On platform 2 they come from metaIndex itself. When that frame
// has no full record, an error is logged and frame 0 keeps what it had: its own single face in the
// fourth row, no tag in the last two.
TEST_F(MfnrTest, FacesCopiedIntoFrameZeroFromTheFaceFrame) {
    struct Case {
        const char* name;
        int platform;
        int metaIndex;
        int tagFrame;   // frame given the tag (its face count is tagFrame + 1)
        int tagBytes;
        int faces;      // frame 0's face count afterwards, -1 none
        bool error;
    } cases[] = {
        {"first platform takes the next frame", 1, 0, 1, 12072, 2, false},
        {"first platform, the last frame is its own face frame", 1, 2, 2, 12072, 3, false},
        {"other platform takes the metadata frame", 2, 0, 0, 12072, 1, false},
        {"first platform: the metadata frame itself is not looked at", 1, 0, 0, 12072, 1, true},
        {"a tag shorter than the record is absent", 1, 0, 1, 100, -1, true},
        {"a face frame outside the burst is absent", 2, 7, 2, 12072, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        burst(3, DIZ_FMT_RAW16);
        android::setPlatform(c.platform);
        request->metaIndex = c.metaIndex;
        // The face count names the source: tagFrame 2 stores three faces, so a 3 read back from
        // frame 0 can only have come from frame 2.
        putFaces(c.tagFrame, faces(uint32_t(c.tagFrame + 1)), c.tagBytes);
        EXPECT_EQ(android::mfnrProcess(request.get()), 0);
        EXPECT_EQ(framZeroFaces(), c.faces);
        EXPECT_EQ(saw("get meta 'capture.HalInputFaceROI' fail"), c.error);
        EXPECT_EQ(android::mfnrJournal().size(), 1u) << "the merge runs whatever the faces";
        TearDown();
        lines.clear();
    }
}

// With two frames and metaIndex 0 the face frame is 1. Twelve faces give log lines for indices 0
// to 9 only, and face 9 sits at 10 * 9 = 90, 20 * 9 = 180.
TEST_F(MfnrTest, FaceLinesStopAtTenFaces) {
    burst(2, DIZ_FMT_RAW16);
    putFaces(1, faces(12));
    EXPECT_EQ(android::mfnrProcess(request.get()), 0);
    EXPECT_EQ(count("MFNR faceInfo.resultROI["), 10);
    EXPECT_TRUE(saw("MFNR faceInfo.resultROI[9].faceRect.left=90 top=180 width=30 height=40 fdDimensionW=640 "
                    "fdDimensionH=480 oritation=90"));
    EXPECT_TRUE(saw("param->metaIndex:0 [2], faceMetaIdx:1"));
    // The tag is replaced on the same frame and setFaceInfo is called directly, so the empty
    // record is seen without a second merge.
    putFaces(1, faces(0));
    android::setFaceInfo(request.get());
    EXPECT_TRUE(saw("faceInfo has no face data"));
}

// Needs no burst, so request stays null. A null argument is accepted by all three calls and
// answered with 0.
TEST_F(MfnrTest, GetInfoAndRegistration) {
    android::AlgoInfoData info;
    EXPECT_EQ(android::mfnrGetInfo(&info), 0);
    EXPECT_EQ(info.processTimeEstimate, 300);
    EXPECT_EQ(info.runTimeMemSize, 200);
    EXPECT_EQ(android::mfnrGetInfo(nullptr), 0);
    EXPECT_EQ(android::mfnrRegister(nullptr), 0);
    EXPECT_EQ(android::mfnrUnregister(nullptr), 0);
}

}  // namespace
