// Slot copies (legacy and copy record), the copy-frame step and the release step.
#include <unistd.h>

#include <cstdio>

#include <string>
#include <vector>

#include "DIZCropUtils.h"
#include "DIZFormatConverter.h"
#include "DIZFrameCopy.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "HostFaultCheck.h"
#include "DIZMetadata.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "dizandroid/PropertyTable.h"
#include "frame_copy_fixture.h"
#include "PointerText.h"

using namespace android;

namespace {

// Matches a substring at any log priority, so it proves that a text was written but not its level
// or how often. Tests that care about those two use linesAt and bodiesAt instead. An empty list
// gives false.
bool anyLineHas(const std::vector<LogLine>& lines, const std::string& text) {
    for (const LogLine& l : lines)
        if (l.text.find(text) != std::string::npos) return true;
    return false;
}

// The host's lock and unlock calls get one empty attribute entry, the lock fence -1.
void expectOneAttributeEachCall(const void* buffer) {
    // The host keeps these figures per buffer for the latest call, so this helper has to run after
    // the copy and before anything else locks the same buffer. It uses EXPECT, so a wrong figure
    // is reported and the calling test goes on.
    EXPECT_EQ(DizHostBuffers::lastLockAttributes(buffer), 1);
    EXPECT_EQ(DizHostBuffers::lastUnlockAttributes(buffer), 1);
    EXPECT_EQ(DizHostBuffers::lastLockFence(buffer), -1);
}

// Adds nothing to the fixture except the suite name. Many tests here run a table of rows and call
// TearDown then SetUp by hand at the end of each row. That order leaves the fixture set up once
// more at the end, which the framework's own final TearDown needs.
class CopyFrame : public FrameCopyFixture {};

}  // namespace

// All rows share one set of frames, which works because a refused copy changes nothing. If a row
// did copy, the later rows and the slot checks after the loop would show it.
TEST_F(CopyFrame, LegacyCopyRefusesBadSlotsAndCopiesNothing) {
    struct Case {
        // Goes into SCOPED_TRACE, so a failed check inside the loop names its row.
        const char* what;
        int dst;
        int src;
        bool occupyDst;
        bool emptySrc;
        const char* error;  // null: any refusal line
    };
    // Valid slots are 0 to 23, so 24 is the first index refused at the top and -1 the first at the
    // bottom. The last two rows get the same message with their own slot numbers filled in,
    // although in one the source 3 is empty and in the other the destination 2 is occupied. The
    // text alone therefore does not tell the two reasons apart.
    const Case cases[] = {
        {"source above 23", 5, 24, false, false, nullptr},
        {"negative source", 5, -1, false, false, nullptr},
        {"destination above 23", 24, 1, false, false, nullptr},
        {"negative destination", -3, 1, false, false, nullptr},
        {"source is the destination", 1, 1, false, false, nullptr},
        {"empty source", 5, 3, false, true, "copy failed srcframe[3] is empty of dstframe[5] is not empty"},
        {"occupied destination", 2, 1, true, false, "copy failed srcframe[1] is empty of dstframe[2] is not empty"},
    };
    putFrame(1, kNv21Frame, true);
    // Slot 2 has an image but no tdata, while its source, slot 1, has both. A copy that was
    // refused for the image but still went on to the tdata would leave a buffer in slot 2, which
    // the check after the loop looks for.
    putFrame(2, kNv21Frame, false);
    void* occupying = slot(2).imageBuffer;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Taken anew in each row, before the call, so the comparison measures this one refused
        // copy and not the frames set up earlier.
        const size_t buffers = outstandingBuffers();
        LogMasksOn masks;
        LogCapture log;
        // The destination index comes before the source index in this call. Swapping them would
        // still compile, as both are ints.
        EXPECT_EQ(copyFrameLegacy(req().dizInputBuff, c.dst, c.src, 0, &req(), 0), kFrameCopyFailed);
        EXPECT_EQ(outstandingBuffers(), buffers) << "nothing allocated";
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(linesAt(lines, "INFO", "E"), 1u) << "entry is logged before any check";
        EXPECT_FALSE(bodiesAt(lines, "ERROR").empty()) << "refusal is logged";
        if (c.error != nullptr) EXPECT_EQ(linesAt(lines, "ERROR", c.error), 1u);
    }
    // The refused copy into an occupied slot left its tdata alone.
    EXPECT_EQ(slot(2).imageBuffer, occupying);
    EXPECT_EQ(slot(2).tdataBuffer, nullptr);
    EXPECT_EQ(slot(5).imageBuffer, nullptr);
}

// A pair is an even slot and the odd slot after it, here 4 and 5. For the paired feature types the
// tdata comes from the odd slot if it has one, else from the even slot, whichever of the two is
// the image's source. With type 50 and source 4, tdata in both slots gives slot 5's, and tdata in
// slot 4 alone gives slot 4's.
TEST_F(CopyFrame, PairedFeatureTypesTakeTdataFromEitherPairMember) {
    struct Case {
        const char* what;
        int featureType;
        int source;
        bool tdataOn4;
        bool tdataOn5;
        int expectFrom;  // -1: no tdata copied
    };
    // In the rows from type 62 on, the source is slot 4 and the tdata sits in slot 5 alone. A
    // tdata copy can then come from the pairing and nothing else, so types 63, 80 and 0 must end
    // with none. A new paired type needs a row of this shape.
    const Case cases[] = {
        {"odd member first", 50, 4, true, true, 5},
        {"even member when the odd has none", 50, 4, true, false, 4},
        {"an odd source is its pair's odd member", 61, 5, true, true, 5},
        {"an odd source without tdata takes the even member", 61, 5, true, false, 4},
        {"neither member", 79, 4, false, false, -1},
        {"paired type 62", 62, 4, false, true, 5},
        {"paired type 66", 66, 4, false, true, 5},
        {"paired type 73", 73, 4, false, true, 5},
        {"paired type 74", 74, 4, false, true, 5},
        {"paired type 77", 77, 4, false, true, 5},
        {"paired type 78", 78, 4, false, true, 5},
        {"paired type 79", 79, 4, false, true, 5},
        {"type 63 is not paired", 63, 4, false, true, -1},
        {"type 80 is not paired", 80, 4, false, true, -1},
        {"other feature types use the source only", 0, 4, false, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        putFrame(0, kNv21Frame, true, false);  // a tdata buffer outside the pair is never taken
        putFrame(4, kNv21Frame, c.tdataOn4, false);
        // Slot 5 also needs a frame when it is the source without tdata, because an empty source
        // would be refused before the tdata rule is reached.
        if (c.tdataOn5 || c.source == 5) putFrame(5, kNv21Frame, c.tdataOn5, false);
        LogMasksOn masks;  // the copy's lines are at info level
        LogCapture log;
        ASSERT_EQ(copyFrameLegacy(req().dizInputBuff, 10, c.source, c.featureType, &req(), 0), 0);
        ASSERT_NE(slot(10).imageBuffer, nullptr);
        // Frame id and role follow the image's source, even in rows where the tdata comes from the
        // other member of the pair.
        EXPECT_EQ(slot(10).frameId, slot(c.source).frameId);
        EXPECT_EQ(slot(10).role, slot(c.source).role);
        // The legacy copy reads its source (3) and writes its destination (48, write often).
        EXPECT_EQ(DizHostBuffers::lastLockUsage(slot(c.source).imageBuffer), 3u);
        EXPECT_EQ(DizHostBuffers::lastLockUsage(slot(10).imageBuffer), 48u);
        // Each description, lock and unlock passes one empty attribute entry; each lock fence -1.
        EXPECT_EQ(DizHostBuffers::lastDescAttributes(slot(c.source).imageBuffer), 1);
        expectOneAttributeEachCall(slot(c.source).imageBuffer);
        expectOneAttributeEachCall(slot(10).imageBuffer);
        if (c.expectFrom < 0) {
            EXPECT_EQ(slot(10).tdataBuffer, nullptr);
        } else {
            // ASSERT rather than EXPECT, since the lines below hand this buffer to the host and
            // would work on null.
            ASSERT_NE(slot(10).tdataBuffer, nullptr);
            EXPECT_EQ(DizHostBuffers::lastLockUsage(slot(c.expectFrom).tdataBuffer), 3u);
            EXPECT_EQ(DizHostBuffers::lastLockUsage(slot(10).tdataBuffer), 48u);
            EXPECT_EQ(DizHostBuffers::name(slot(10).tdataBuffer), "TDataCopy");
            EXPECT_EQ(DizHostBuffers::lastDescAttributes(slot(c.expectFrom).tdataBuffer), 1);
            expectOneAttributeEachCall(slot(c.expectFrom).tdataBuffer);
            expectOneAttributeEachCall(slot(10).tdataBuffer);
            EXPECT_TRUE(rowsEqual(slot(c.expectFrom).tdataBuffer, slot(10).tdataBuffer));
            EXPECT_TRUE(anyLineHas(log.take(), "copy tdataBuffer[" + std::to_string(c.expectFrom) +
                                                   "] to tdataBuffer[10] success"));
        }
        // The rebuild empties slot 10 again. Without it the next row would be refused, as its
        // destination would already hold this row's copy.
        TearDown();
        SetUp();
    }
}

// The three failing rows use the same source 0 and destination 3 without a rebuild between them.
// Should one of them leave an image in slot 3, the next would be refused as occupied and its
// expected error line would not appear.
TEST_F(CopyFrame, FailedAllocationOrLockLeavesNothingBehind) {
    struct Case {
        const char* what;
        int failAllocation;  // n-th hardware allocation fails
        int failLock;        // n-th lock fails (1 source, 2 destination)
        const char* error;   // the failure line: whole, or its start up to the destination handle
    };
    // The '@' marks the place of the source handle, which is known only at run time and is filled
    // in below. The destination handle belongs to a buffer the copy allocates and frees itself, so
    // the test cannot know it and the expected text stops just before it.
    const Case cases[] = {
        {"image allocation", 1, 0, "allocate imageBuffer 64x48 format 17 failed: -1"},
        {"source lock", 0, 1, "imageBuffer lock failed: src @ failed, dst "},
        {"destination lock", 0, 2, "imageBuffer lock failed: src @ ok, dst "},
    };
    putFrame(0, kNv21Frame, true);
    // The first row spells the format as 17 in its text. This check ties that number to the
    // constant, so a changed constant fails here and not as a puzzling text mismatch.
    ASSERT_EQ(DIZ_FMT_NV21, 17u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The lock total of the source keeps growing from row to row, so it is compared with its
        // value before the call and not with zero.
        const int locksBefore = DizHostBuffers::totalLocks(slot(0).imageBuffer);
        if (c.failAllocation) DIZMemTrace::failNthAllocation(c.failAllocation, DIZMemTrace::Kind::HardwareBuff);
        if (c.failLock) DizHostBuffers::failNthLock(c.failLock);
        LogCapture log;
        EXPECT_NE(copyFrameLegacy(req().dizInputBuff, 3, 0, 0, &req(), 0), 0);
        std::string error = c.error;
        if (error.find('@') != std::string::npos) error.replace(error.find('@'), 1, pointerText(slot(0).imageBuffer));
        const std::vector<std::string> errors = bodiesAt(log.take(), "ERROR", error);
        // The size has to be right before errors[0] is read below, hence ASSERT.
        ASSERT_EQ(errors.size(), 1u) << error;
        // The end of the line gives the state of the destination's lock. With lock 1 failing it
        // still says ok, so the copy tries both locks before it gives up and reports each result.
        // That means the destination has to be unlocked on this path too, before it is freed.
        if (c.failLock == 1) EXPECT_EQ(errors[0].substr(errors[0].size() - 3), " ok");
        if (c.failLock == 2) EXPECT_EQ(errors[0].substr(errors[0].size() - 7), " failed");
        EXPECT_EQ(slot(3).imageBuffer, nullptr);
        EXPECT_EQ(slot(3).tdataBuffer, nullptr) << "no tdata without its image";
        EXPECT_EQ(DizHostBuffers::lockCount(slot(0).imageBuffer), 0);
        // When the allocation fails the source must not have been locked at all: the destination
        // is allocated first, so this failure has no lock to undo.
        if (c.failAllocation) EXPECT_EQ(DizHostBuffers::totalLocks(slot(0).imageBuffer), locksBefore);
        // Both faults are static state of the host. Clearing them keeps a fault that was not used
        // up from striking the next row or a later test.
        DIZMemTrace::clearFaults();
        DizHostBuffers::clearLockFaults();
    }
    // The memory check of the fixture shows the failed copies released what they allocated.

    // A source the host cannot describe: told, nothing allocated, nothing copied.
    int foreign = 0;
    // The address of a local int is a handle the host never gave out. The slot is set back to null
    // further down, so this stack address does not stay in the request when the fixture is torn
    // down.
    slot(1).imageBuffer = &foreign;
    {
        quorvel_test::ExpectHostFaults unknown({.buffer = 1});
        const size_t buffers = outstandingBuffers();
        LogCapture log;
        // Size and format of the new buffer come from the source's description. Without one there
        // is nothing to allocate from, so the copy has to end before the allocation, and the
        // buffer count must not move.
        EXPECT_EQ(copyFrameLegacy(req().dizInputBuff, 4, 1, 0, &req(), 0), kFrameCopyFailed);
        EXPECT_EQ(linesAt(log.take(), "ERROR", "imageBuffer " + pointerText(&foreign) + ": no description, copy failed"),
                  1u);
        EXPECT_EQ(outstandingBuffers(), buffers);
        EXPECT_EQ(slot(4).imageBuffer, nullptr);
    }
    slot(1).imageBuffer = nullptr;
    ++bufferErrors;  // the host counts the refused description
}

// A binning the host's converter fails: the line with its code, format and source size, both
// buffers unlocked before the copy is released (the host faults a locked release), nothing kept.
TEST_F(CopyFrame, FailedBinningLeavesNothingBehind) {
    struct Case {
        const char* what;
        BufferGeometry geometry;
        bool copyRecord;  // the copy into the copy record, else the legacy copy
        const char* error;
    };
    // The line reports the source's 32x16 and not the 16x8 the binning would have produced.
    const Case cases[] = {
        {"RAW16, legacy copy", {"RAW16", DIZ_FMT_RAW16, 32, 16, 80, 18, 0}, false,
         "quad to binning failed: -9 (format 32, 32x16)"},
        {"RAW10, copy record", {"RAW10", DIZ_FMT_RAW10, 32, 16, 48, 16, 0}, true,
         "quad to binning failed: -9 (format 37, 32x16)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The copy asks for binning on account of this key. Without it a RAW16 frame is copied
        // unchanged, as NewMethodCopiesIntoTheCopyRecord shows, and the failing converter would
        // never be called.
        params().setValue(DIZCropUtils::kQuadToBinningKey, "1");
        putFrame(0, c.geometry, true, false);
        const size_t buffers = outstandingBuffers();
        DIZFormatConverter::failBinning(-9);
        std::vector<LogLine> lines;
        int rc;
        {
            LogMasksOn masks;
            LogCapture log;
            rc = c.copyRecord ? copyFrame(&req(), 0, 0) : copyFrameLegacy(req().dizInputBuff, 3, 0, 0, &req(), 0);
            lines = log.take();
        }
        // The fault is static in the converter, so it is switched off before the checks and does
        // not outlive the row.
        DIZFormatConverter::failBinning(0);
        EXPECT_EQ(rc, kFrameCopyFailed);
        EXPECT_EQ(bodiesAt(lines, "ERROR"), std::vector<std::string>{c.error});
        EXPECT_EQ(outstandingBuffers(), buffers) << "the copy is released";
        EXPECT_EQ(DizHostBuffers::lockCount(slot(0).imageBuffer), 0);
        EXPECT_EQ(slot(3).imageBuffer, nullptr);
        EXPECT_EQ(slot(3).tdataBuffer, nullptr);
        // Both possible destinations are checked in each row, slot 3 just above and the copy
        // record here, so a row also proves that it did not write into the other one.
        EXPECT_EQ(copyRec().dizInputBuff[0].imageBuffer, nullptr);
        // The flag tells later steps that the raw data is already binned. It must stay unset after
        // a failure, and it becomes true in QuadBayerRawIsBinnedOnceDecided when the binning
        // succeeds.
        EXPECT_FALSE(params().get<bool>("raw_remosaic_done", false));
        TearDown();
        SetUp();
    }
}

// The answer has three values: 1 for raw, 0 for a described image that is not raw, and -1 when
// there is no image to judge. Callers that test for non-zero would take the -1 for raw.
TEST_F(CopyFrame, IsFormatRawByIndexAndFormat) {
    putFrame(0, {"RAW10", DIZ_FMT_RAW10, 16, 8, 24, 8, 0}, false, false);
    putFrame(1, {"RAW16", DIZ_FMT_RAW16, 16, 8, 32, 8, 0}, false, false);
    // P010 gets exactly the same numbers as the RAW16 slot above, so nothing but the format can
    // tell the two apart.
    putFrame(2, {"P010", DIZ_FMT_P010, 16, 8, 32, 8, 0}, false, false);
    putFrame(3, kNv21Frame, false, false);
    struct Case {
        uint32_t index;
        int expect;
    };
    // Slot 4 is empty, 24 is one past the last slot, and 0xFFFFFFFF is what an int of -1 becomes
    // in the unsigned parameter. All three must give -1 without a slot being read out of range.
    for (Case c : {Case{0, 1}, Case{1, 1}, Case{2, 0}, Case{3, 0}, Case{4, -1}, Case{24, -1}, Case{0xFFFFFFFFu, -1}}) {
        EXPECT_EQ(isFormatRaw(&req(), c.index), c.expect) << "slot " << c.index;
    }
    EXPECT_EQ(DizHostBuffers::lastDescAttributes(slot(3).imageBuffer), 1);
    EXPECT_EQ(isFormatRaw(nullptr, 0), -1);
    // A handle the host cannot describe is not taken for a raw image.
    int foreign = 0;
    slot(5).imageBuffer = &foreign;
    {
        quorvel_test::ExpectHostFaults unknown({.buffer = 1});
        LogCapture log;
        EXPECT_EQ(isFormatRaw(&req(), 5), -1);
        const std::string line = "slot 5: imageBuffer " + pointerText(&foreign) + " has no description";
        EXPECT_EQ(linesAt(log.take(), "ERROR", line), 1u);
    }
    slot(5).imageBuffer = nullptr;
    ++bufferErrors;  // the host counts the refused description
}

// Binning halves both sides, so 32x16 becomes 16x8. It needs the host's answer through the key and
// a raw format. For caller kind 4 the platform decides as well: platform 1 bins and platform 2
// copies the frame whole.
TEST_F(CopyFrame, QuadBayerRawIsBinnedOnceDecided) {
    struct Case {
        const char* what;
        BufferGeometry geometry;
        int callerKind;
        int platform;
        bool binned;
    };
    // The two group copy rows differ in the platform alone, so they pin that condition down. The
    // NV21 row runs on platform 1 with the key set, so its format is the one thing that stops the
    // binning.
    const Case cases[] = {
        {"RAW16", {"RAW16", DIZ_FMT_RAW16, 32, 16, 80, 18, 0}, 0, 2, true},
        {"RAW10", {"RAW10", DIZ_FMT_RAW10, 32, 16, 48, 16, 0}, 0, 2, true},
        {"RAW16 group copy on platform 1", {"RAW16", DIZ_FMT_RAW16, 32, 16, 80, 18, 0}, 4, 1, true},
        {"RAW16 group copy on platform 2", {"RAW16", DIZ_FMT_RAW16, 32, 16, 80, 18, 0}, 4, 2, false},
        {"NV21 is never binned", kNv21Frame, 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        params().setValue(DIZCropUtils::kQuadToBinningKey, "1");
        setPlatform(c.platform);
        putFrame(0, c.geometry, true, false);
        std::vector<LogLine> lines;
        {
            LogMasksOn masks;
            LogCapture log;
            ASSERT_EQ(copyFrameLegacy(req().dizInputBuff, 3, 0, 0, &req(), c.callerKind), 0);
            lines = log.take();
        }
        ASSERT_NE(slot(3).imageBuffer, nullptr);
        // The expected size: 32x16 gives 16x8 in the binned rows, and the others keep the source's
        // size.
        const uint32_t w = c.binned ? c.geometry.width / 2 : c.geometry.width;
        const uint32_t h = c.binned ? c.geometry.height / 2 : c.geometry.height;
        EXPECT_EQ(widthOf(slot(3).imageBuffer), w);
        EXPECT_EQ(linesAt(lines, "INFO",
                          "srcbufferPlanes.width: " + std::to_string(c.geometry.width) +
                              ", srcbufferPlanes.height: " + std::to_string(c.geometry.height) +
                              ", dstbufferPlanes.width: " + std::to_string(w) +
                              ", dstbufferPlanes.height: " + std::to_string(h)),
                  1u);
        ASSERT_NE(slot(3).tdataBuffer, nullptr);  // the tdata buffer is copied whole, never binned
        EXPECT_TRUE(rowsEqual(slot(0).tdataBuffer, slot(3).tdataBuffer));
        // The buffer name records the path taken, so it is a second witness beside the size and
        // the flag.
        EXPECT_EQ(DizHostBuffers::name(slot(3).imageBuffer), c.binned ? "QBCCopy" : "normalCopy");
        EXPECT_EQ(params().get<bool>("raw_remosaic_done", false), c.binned);
        if (!c.binned) EXPECT_TRUE(rowsEqual(slot(0).imageBuffer, slot(3).imageBuffer));
        if (c.binned && c.geometry.format == DIZ_FMT_RAW10) {
            // The host's RAW10 binning of the source, both strides in bytes.
            DizHostBufferLayout src;
            ASSERT_TRUE(DizHostBuffers::layout(slot(0).imageBuffer, &src));
            // RAW10 packs four pixels into five bytes, so 16 pixels take 16 * 10 / 8 = 20 bytes.
            // The division is exact because the width is a multiple of four. With 8 rows the
            // expected image has 160 bytes.
            const uint32_t rowBytes = w * 10 / 8;
            std::vector<uint8_t> expected(static_cast<size_t>(rowBytes) * h);
            // The expected pixels come from the same host converter, called here with arguments
            // the test works out itself. This checks the sizes and strides the copy passes on, not
            // the binning arithmetic.
            ASSERT_EQ(DIZFormatConverter::quad2binningRaw10(DizHostBuffers::planeRow(slot(0).imageBuffer, 0, 0),
                                                            expected.data(), c.geometry.width, c.geometry.height,
                                                            src.planes[0].rowStride, w, h, rowBytes),
                      0);
            // The expected rows are packed tightly while the copy's rows may have padding. Each
            // row is therefore found through planeRow and compared over its 20 pixel bytes only.
            for (uint32_t y = 0; y < h; ++y)
                EXPECT_EQ(std::memcmp(DizHostBuffers::planeRow(slot(3).imageBuffer, 0, y), &expected[y * rowBytes],
                                      rowBytes),
                          0)
                    << "row " << y;
        }
        if (c.binned && c.geometry.format == DIZ_FMT_RAW16) {
            // The host's binning of the source read as 16-bit samples, both strides in samples.
            DizHostBufferLayout src;
            ASSERT_TRUE(DizHostBuffers::layout(slot(0).imageBuffer, &src));
            std::vector<uint16_t> expected(static_cast<size_t>(w) * h);
            // This converter counts in 16-bit samples while the layout gives bytes, so the row
            // stride is halved: 80 bytes are 40 samples. Passing bytes here would make it step two
            // rows at a time.
            ASSERT_EQ(DIZFormatConverter::quad2binning(DizHostBuffers::planeRow(slot(0).imageBuffer, 0, 0),
                                                       expected.data(), c.geometry.width, c.geometry.height,
                                                       src.planes[0].rowStride / 2, w, h, w),
                      0);
            // The index into expected counts samples, but memcmp takes bytes: each row starts at y
            // * 16 and is compared over 32 bytes.
            for (uint32_t y = 0; y < h; ++y)
                EXPECT_EQ(std::memcmp(DizHostBuffers::planeRow(slot(3).imageBuffer, 0, y), &expected[y * w], w * 2), 0)
                    << "row " << y;
        }
        TearDown();
        SetUp();
    }
    // The copy into the copy record bins by the host's answer alone, on either platform.
    for (int platform : {1, 2}) {
        SCOPED_TRACE("copy record, platform " + std::to_string(platform));
        params().setValue(DIZCropUtils::kQuadToBinningKey, "1");
        setPlatform(platform);
        putFrame(0, {"RAW16", DIZ_FMT_RAW16, 32, 16, 80, 18, 0}, true, false);
        ASSERT_EQ(copyFrame(&req(), 0, 0), 0);
        void* out = copyRec().dizInputBuff[0].imageBuffer;
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(widthOf(out), 16u);
        EXPECT_EQ(DizHostBuffers::name(out), "QBCCopy");
        TearDown();
        SetUp();
    }
}

// With frameNum 3 the inputs are slots 0 to 2. Slots 3 and 4 are taken, so the first free slot is
// 5. The frame in slot 6 lies directly behind the copy and shows later that the release step does
// not free a neighbour it did not make.
TEST_F(CopyFrame, LegacyStepCopiesToFirstFreeSlotAndReleaseFreesOnlyTheCopy) {
    req().frameNum = 3;
    for (int i : {0, 1, 2, 3, 4, 6}) putFrame(i, kNv21Frame, i == 1);  // 3 output, 4 and 6 other frames
    params().set<int>("ref_frame_index", 1);
    void* source = slot(1).imageBuffer;
    // The debug switch is read only while the host allows property reads.
    dizandroid::setProperty("vendor.camera.debug.capture.copyframe", "0");
    std::vector<LogLine> lines;
    {
        LogMasksOn masks;  // the copy's lines are at info level
        LogCapture copyLog;
        ASSERT_EQ(doCopyFrameItf(&req()), 0);
        lines = copyLog.take();
    }
    dizandroid::setProperty("vendor.camera.debug.capture.copyframe", "");
    // The slots are listed after the copy, the copy in slot 5 with its source's frame id and role.
    const std::vector<std::string> listed = slotListings(lines);
    // Filled slots are listed and empty ones are not. Once the copy is in slot 5, slots 0 to 6 are
    // all filled, so the position in this list equals the slot number, and the lines below rely on
    // that.
    ASSERT_EQ(listed.size(), 7u);
    for (int i : {0, 1, 2, 3, 4, 6}) EXPECT_EQ(listed[i], slotListing(i, kNv21Frame)) << i;
    // The head of the line names slot 5 of a request with frameNum 3, with frame id and role of
    // source slot 1. The rest is left unchecked, as only the start is compared.
    EXPECT_EQ(listed[5].rfind("[after] 5/3, frameId: 1001, timestamp: 0, role 1, ", 0), 0u) << listed[5];
    // Each text must appear exactly once. The line with a null destination image shows that slot 5
    // was still empty when it was written. The key ends in 10330 because no process type is set;
    // with process type 2 the same lookup uses 10332, as in
    // PreProcessorKeyFalseDoesNotReadTheJobFlag.
    for (const std::string& line :
         {std::string("get isSupprotPreProcessor: support_pre_processor10330, 0"), std::string("dstFrameIndex: -1"),
          std::string("srcFrameIndex: 1, dstFrameIndex: 5"),
          "src pImage: " + pointerText(source) + ", dst pImage: " + pointerText(nullptr),
          std::string("copy imagebuffer[1] to imagebuffer[5]"),
          std::string("copy imagebuffer[1] to imagebuffer[5] success"),
          std::string("copy tdataBuffer[1] to tdataBuffer[5]"),
          "bufferDesc.width:40, bufferDesc.height:4, format: " + std::to_string(static_cast<int>(DIZ_FMT_Y8)),
          std::string("copy tdataBuffer[1] to tdataBuffer[5] success")}) {
        EXPECT_EQ(linesAt(lines, "INFO", line), 1u) << line;
    }
    EXPECT_EQ(linesAt(lines, "INFO", "pre_proc_job:", false), 0u) << "the key is false: the flag is not read";
    // The step publishes the copy's slot under both keys. The release step later finds the copy
    // through copied_base_frame_index, and it removes both.
    EXPECT_EQ(params().get<int>("rectify_index", -1), 5);
    EXPECT_EQ(params().get<int>("copied_base_frame_index", -1), 5);
    ASSERT_NE(slot(5).imageBuffer, nullptr);
    EXPECT_TRUE(rowsEqual(slot(1).imageBuffer, slot(5).imageBuffer));
    // The fixture's metadata carries 100 plus the slot number in the logical block and 200 plus it
    // in the physical one. 101 and 201 therefore prove that both came from slot 1.
    EXPECT_EQ(metaValue(req().logicMeta[5]), 101);
    EXPECT_EQ(metaValue(req().physicMeta[5]), 201);
    EXPECT_NE(req().logicMeta[5], req().logicMeta[1]) << "a copy, not the source's block";
    // New buffers: software read often plus camera write.
    for (void* copy : {slot(5).imageBuffer, slot(5).tdataBuffer}) {
        DizBufferDesc desc;
        ASSERT_EQ(camDizBufferDesc(copy, &desc), 0);
        EXPECT_EQ(desc.usage, 0x20003u);
    }

    // Both handles are kept before the release, since the slot no longer holds the copy's handle
    // afterwards and isAllocated needs it.
    void* copied = slot(5).imageBuffer;
    void* next = slot(6).imageBuffer;
    LogCapture log;
    EXPECT_EQ(doReleaseCopyFrameItf(&req()), 0);
    // The step considers the slot from the key and the one after it. Slot 6 is on this list but
    // not among the slots the library filled itself, which is why it survives.
    EXPECT_TRUE(anyLineHas(log.take(), "releaseIndex: [5 6]"));
    EXPECT_EQ(slot(5).imageBuffer, nullptr);
    EXPECT_EQ(req().logicMeta[5], nullptr);
    EXPECT_FALSE(DIZMemTrace::isAllocated(copied));
    EXPECT_EQ(slot(6).imageBuffer, next) << "the slot after the copy is not a copy";
    EXPECT_TRUE(DIZMemTrace::isAllocated(next));
    EXPECT_NE(req().logicMeta[6], nullptr);
    EXPECT_FALSE(params().hasValue("rectify_index"));
    EXPECT_FALSE(params().hasValue("copied_base_frame_index"));
}

// Without input frames the search starts at slot 0, and the release step frees a copy there.
TEST_F(CopyFrame, LegacyStepWithoutInputFramesCopiesToSlotZero) {
    putFrame(1, kNv21Frame);  // the host's, beyond frameNum 0
    // The source index is not limited by frameNum: slot 1 is used although the request counts no
    // input frames. Index 0 as the result is a real slot, so neither step may take it for "no
    // copy".
    params().set<int>("ref_frame_index", 1);
    ASSERT_EQ(doCopyFrameItf(&req()), 0);
    EXPECT_EQ(params().get<int>("copied_base_frame_index", -1), 0);
    ASSERT_NE(slot(0).imageBuffer, nullptr);
    EXPECT_TRUE(rowsEqual(slot(1).imageBuffer, slot(0).imageBuffer));
    void* host = slot(1).imageBuffer;
    EXPECT_EQ(doReleaseCopyFrameItf(&req()), 0);
    EXPECT_EQ(slot(0).imageBuffer, nullptr);
    EXPECT_EQ(slot(1).imageBuffer, host) << "not a copy";
}

// A legacy copy that fails is told, and its slot gets no metadata.
TEST_F(CopyFrame, LegacyStepWithAFailedCopyCopiesNoMetadata) {
    req().frameNum = 3;
    for (int i : {0, 1, 2, 3, 4, 6}) putFrame(i, kNv21Frame, i == 1);
    params().set<int>("ref_frame_index", 1);
    std::vector<LogLine> lines;
    {
        LogMasksOn masks;
        LogCapture copyLog;
        // The first hardware allocation in the step is the one for the copied image, so the image
        // copy is what fails.
        DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::HardwareBuff);
        doCopyFrameItf(&req());
        DIZMemTrace::clearFaults();
        lines = copyLog.take();
    }
    size_t told = 0;
    for (const LogLine& l : lines) {
        // The message body starts four characters after the position of "()  ", which ends the
        // function name in front. A line without that mark is taken whole.
        const std::string m = l.text.substr(l.text.find("()  ") == std::string::npos ? 0 : l.text.find("()  ") + 4);
        // The reason in the middle of the message is left open, so the start and the 21 characters
        // of ", metadata not copied" are compared separately. The size test comes first, because
        // size() - 21 is unsigned and would wrap for a short line. The comparison's result is
        // added as 0 or 1.
        told += l.priority == ANDROID_LOG_ERROR && m.rfind("copy of frame 1 to slot 5 failed: ", 0) == 0 &&
                m.size() > 21 && m.compare(m.size() - 21, 21, ", metadata not copied") == 0;
    }
    EXPECT_EQ(told, 1u);
    EXPECT_EQ(slot(5).imageBuffer, nullptr);
    EXPECT_EQ(req().logicMeta[5], nullptr);
    EXPECT_EQ(req().physicMeta[5], nullptr);
}

// Two conditions have to hold before a slot is freed: it is the key's slot or the one after it,
// and the library has listed it as its own copy. The key may have been changed by others, so it is
// never enough by itself.
TEST_F(CopyFrame, ReleaseFreesListedCopiesOnly) {
    struct Case {
        const char* what;
        const char* key;  // null: key absent
        bool copyFreed;
    };
    // The copy is in slot 5. Key 5 looks at 5 and 6 and key 4 at 4 and 5, so both free it. An
    // empty value counts as 3 and looks at 3 and 4, and key 0 looks at 0 and 1; those are the
    // host's frames and stay. 40 names no slot.
    const Case cases[] = {
        {"no key", nullptr, false},
        {"the copy's slot", "5", true},
        {"the slot before the copy", "4", true},
        {"empty value reads frameNum (the output slot)", "", false},
        {"an input slot", "0", false},
        {"out of range", "40", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        req().frameNum = 3;
        for (int i : {0, 1, 2, 3, 4}) putFrame(i, kNv21Frame);
        ASSERT_EQ(doCopyFrameItf(&req()), 0);
        ASSERT_NE(slot(5).imageBuffer, nullptr);
        // The step has just written 5 under this key, so each row replaces or removes that value
        // before the release.
        if (c.key == nullptr) {
            params().removeValue("copied_base_frame_index");
        } else {
            params().setValue("copied_base_frame_index", c.key);
        }
        const size_t buffers = outstandingBuffers();
        EXPECT_EQ(doReleaseCopyFrameItf(&req()), 0);
        EXPECT_EQ(outstandingBuffers(), c.copyFreed ? buffers - 1 : buffers);
        EXPECT_EQ(slot(5).imageBuffer == nullptr, c.copyFreed);
        // What the step released leaves the library's list; nothing joins it.
        EXPECT_EQ(params().getValue(kCopiedFrameSlotsKey), c.copyFreed ? "[]" : "[5]");
        for (int i : {0, 1, 2, 3, 4}) EXPECT_NE(slot(i).imageBuffer, nullptr) << "slot " << i;
        // Both keys are gone in every row, also where nothing was freed. A second release then
        // finds no key, which is the first row of the table.
        EXPECT_FALSE(params().hasValue("rectify_index"));
        EXPECT_FALSE(params().hasValue("copied_base_frame_index"));
        TearDown();
        SetUp();
    }
}

// Covers the ways the step can stop without copying. It returns -1 when it lacks something it
// needs or the source index is out of range, and 0 when it leaves the copy out on purpose, which
// includes finding no free destination.
TEST_F(CopyFrame, StepEndsEarlyWithItsStatus) {
    struct Case {
        const char* what;
        // A plain function pointer, which a lambda converts to only if it captures nothing. The
        // fixture is therefore passed in as an argument.
        void (*setup)(FrameCopyFixture&);
        int status;
        const char* errorLine;  // null: no error expected
        bool slotLines;         // the "[after]" listing of the slots
        // The default lets rows that expect no info line leave this field out.
        const char* infoLine = nullptr;
    };
    // The slot listing separates early stops from late ones. It is missing when the step ends
    // before it deals with slots or when no destination is free, and present when the source index
    // is refused.
    const Case cases[] = {
        {"no mode manager",
         [](FrameCopyFixture& f) { f.params().removeValue("apsmodemanager_ptr"); }, -1,
         "mAlgoProcessData is null, identity=77", false},
        {"manager address that is not a number",
         [](FrameCopyFixture& f) { f.params().setValue("apsmodemanager_ptr", "12abc"); }, -1,
         "mAlgoProcessData is null, identity=77", false},
        {"request unknown to the manager",
         [](FrameCopyFixture& f) { f.manager.removeCapture(&f.req()); },
         -1, "mAlgoProcessData is null, identity=77", false},
        {"pre-processing job",
         [](FrameCopyFixture& f) {
             // The process type is stored under the id of the current thread, so it has to be set
             // on the thread that runs the step. Type 2 makes the step ask for
             // support_pre_processor10332, which the next line sets to true; with another type
             // that key would not be looked at.
             f.params().set<int>("process_type" + std::to_string(gettid()), 2);
             f.params().set<bool>("support_pre_processor10332", true);
             f.params().set<int>("pre_proc_job_flag", 1);
         },
         0, nullptr, false, "pre_proc_job:1"},
        {"pre-processing job flag 2",
         [](FrameCopyFixture& f) {
             f.params().set<int>("process_type" + std::to_string(gettid()), 2);
             f.params().set<bool>("support_pre_processor10332", true);
             f.params().set<int>("pre_proc_job_flag", 2);
         },
         0, nullptr, false, "pre_proc_job:2"},
        {"pre-processing job flag -1",
         [](FrameCopyFixture& f) {
             f.params().set<int>("process_type" + std::to_string(gettid()), 2);
             f.params().set<bool>("support_pre_processor10332", true);
             // Together with the rows for 1 and 2 this shows that the flag is compared with 0 and
             // not tested for a positive value.
             f.params().set<int>("pre_proc_job_flag", -1);
         },
         0, nullptr, false, "pre_proc_job:-1"},
        {"info record without its request",
         [](FrameCopyFixture& f) { f.info->procData = nullptr; }, -1, "mAlgoProcessData is null, identity=77",
         false},
        // No manager to ask for the method: a failure, nothing copied.
        {"info record without its parameter manager",
         [](FrameCopyFixture& f) { f.info->paralParamMgr = nullptr; }, -1,
         "no parallel parameter manager, identity=77", false},
        {"debug switch at 0",
         [](FrameCopyFixture&) {
             // The switch needs both parts: reading properties has to be allowed and the value has
             // to read as 0.
             g_PropEnableFlag = true;
             dizandroid::setProperty("vendor.camera.debug.capture.copyframe", "0");
         },
         0, "don not need copy frame", false},
        {"no free slot",
         [](FrameCopyFixture& f) {
             // Slots 0 to 2 already hold frames, so filling 3 to 23 leaves none of the 24 free.
             for (int i = 3; i < 24; ++i) f.putFrame(i, kNv21Frame, false, false);
         },
         0, "dstFrameIndex Out-of-bounds, bypass copy frame", false},
        {"reference frame above 23",
         [](FrameCopyFixture& f) { f.params().set<int>("ref_frame_index", 30); }, -1,
         "Out-of-bounds", true},
        {"depth base frame above 23",
         [](FrameCopyFixture& f) { f.params().set<int>("depth_base_frame_index", 24); },
         -1, "Out-of-bounds", true},
        {"reference frame above 23, new method",
         [](FrameCopyFixture& f) {
             f.useNewMethod(true);
             f.params().set<int>("ref_frame_index", 30);
         },
         -1, "Out-of-bounds", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        req().frameNum = 3;
        for (int i : {0, 1, 2}) putFrame(i, kNv21Frame, false, false);
        c.setup(*this);
        // Counted after the row's setup, since a setup may add frames of its own, as the one for
        // "no free slot" does with 21 of them.
        const size_t buffers = outstandingBuffers();
        std::vector<LogLine> lines;
        {
            LogMasksOn masks;  // the slot listing is at info level
            LogCapture log;
            EXPECT_EQ(doCopyFrameItf(&req()), c.status);
            lines = log.take();
        }
        EXPECT_EQ(outstandingBuffers(), buffers) << "nothing copied";
        if (c.errorLine != nullptr) EXPECT_TRUE(anyLineHas(lines, c.errorLine));
        if (c.infoLine != nullptr) EXPECT_EQ(linesAt(lines, "INFO", c.infoLine), 1u);
        // Compared as a bool, so the listing must appear where it is expected and must be absent
        // in the other rows.
        EXPECT_EQ(anyLineHas(lines, "[after] 0/3"), c.slotLines);
        // The listing describes each slot with one empty attribute entry, as every host call takes.
        if (c.slotLines) EXPECT_EQ(DizHostBuffers::lastDescAttributes(slot(0).imageBuffer), 1);
        // The flag and the property are global and not part of the request, so they are put back
        // by hand. Otherwise the "0" of one row would stop the copy in the next.
        g_PropEnableFlag = false;
        dizandroid::setProperty("vendor.camera.debug.capture.copyframe", "");
        TearDown();
        SetUp();
    }
}

// With property reads allowed, only a value that reads as 0 stops the legacy copy.
TEST_F(CopyFrame, DebugSwitchStopsTheCopyOnlyAtZero) {
    // An unset property reads as empty and must not count as 0, or the copy would be off wherever
    // nobody has set the switch.
    for (const char* value : {"", "1"}) {
        SCOPED_TRACE(std::string("value \"") + value + "\"");
        g_PropEnableFlag = true;
        dizandroid::setProperty("vendor.camera.debug.capture.copyframe", value);
        req().frameNum = 3;
        for (int i : {0, 1, 2}) putFrame(i, kNv21Frame, false, false);
        LogCapture log;
        EXPECT_EQ(doCopyFrameItf(&req()), 0);
        EXPECT_FALSE(anyLineHas(log.take(), "don not need copy frame"));
        EXPECT_NE(slot(3).imageBuffer, nullptr);
        g_PropEnableFlag = false;
        dizandroid::setProperty("vendor.camera.debug.capture.copyframe", "");
        TearDown();
        SetUp();
    }
}

// A destination slot that already has a tdata buffer keeps it; the image is still copied.
TEST_F(CopyFrame, LegacyCopyKeepsTheDestinationsTdata) {
    // The source has tdata of its own, so the copy has something it could put into slot 6.
    // Overwriting the handle there would lose the buffer already in the slot.
    putFrame(1, kNv21Frame, true, false);
    void* kept = makeImage({"tdata", DIZ_FMT_Y8, 40, 4, 48, 5, 0}, 9);
    slot(6).tdataBuffer = kept;
    ASSERT_EQ(copyFrameLegacy(req().dizInputBuff, 6, 1, 0, &req(), 0), 0);
    EXPECT_NE(slot(6).imageBuffer, nullptr);
    EXPECT_EQ(slot(6).tdataBuffer, kept);
    // The test made this buffer and frees it itself. The slot is cleared first, so the fixture
    // does not find a freed handle at teardown.
    slot(6).tdataBuffer = nullptr;
    DIZMemTrace::HardwareBuff::release(kept);
}

// Each step closes one host timing scope under its own name, with the arguments 0 and 0.
TEST_F(CopyFrame, EachStepClosesOneTimingScopeUnderItsName) {
    struct Case {
        const char* name;
        int (*step)(AlgoProcessData*);
    };
    const Case cases[] = {
        {"doCopyFrameItf", doCopyFrameItf},
        {"doCopyGroupItf", doCopyGroupItf},
        {"doReleaseCopyFrameItf", doReleaseCopyFrameItf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One request serves all three steps. The release step has no copy to free here and must
        // still close its scope.
        req().frameNum = 1;
        putFrame(0, kNv21Frame, true);
        std::vector<LogLine> lines;
        {
            LogCapture log;
            c.step(&req());
            lines = log.withTag("DIZ_HOST");
        }
        // The measured time stands between head and tail and changes from run to run, so the two
        // ends are compared and the middle is left open.
        const std::string head = std::string("time: ") + c.name + " ";
        const std::string tail = " ms (0, 0)";
        size_t scopes = 0;
        for (const LogLine& l : lines) {
            if (l.text.rfind("time: ", 0) != 0) continue;
            ++scopes;
            // The size test stands before the subtraction, because size() is unsigned and a line
            // shorter than the tail would wrap around.
            EXPECT_TRUE(l.text.rfind(head, 0) == 0 && l.text.size() >= tail.size() &&
                        l.text.compare(l.text.size() - tail.size(), tail.size(), tail) == 0)
                << l.text;
        }
        EXPECT_EQ(scopes, 1u);
        TearDown();
        SetUp();
    }
}

TEST_F(CopyFrame, ManagerAddressIsReadAsDecimalText) {
    const uint64_t address = reinterpret_cast<uintptr_t>(&manager);
    // A leading plus and a trailing blank are accepted as part of the number. Trailing letters are
    // not: StepEndsEarlyWithItsStatus has "12abc", which counts as no manager.
    for (const std::string& text : {std::to_string(address), "+" + std::to_string(address) + " "}) {
        SCOPED_TRACE(text);
        req().frameNum = 1;
        putFrame(0, kNv21Frame);
        params().setValue("apsmodemanager_ptr", text);
        EXPECT_EQ(doCopyFrameItf(&req()), 0);
        EXPECT_NE(slot(1).imageBuffer, nullptr);
        TearDown();
        SetUp();
    }
}

TEST_F(CopyFrame, PreProcessorKeyFalseDoesNotReadTheJobFlag) {
    for (const bool keySet : {true, false}) {  // absent: false
        SCOPED_TRACE(keySet ? "key false" : "key absent");
        req().frameNum = 1;
        putFrame(0, kNv21Frame);
        params().set<int>("process_type" + std::to_string(gettid()), 2);
        if (keySet) params().set<bool>("support_pre_processor10332", false);
        // A job flag of 1 ends the step when it is read, so the copy in slot 1 proves that the
        // false or absent key kept it from being read.
        params().set<int>("pre_proc_job_flag", 1);
        std::vector<LogLine> lines;
        {
            LogMasksOn masks;
            LogCapture log;
            EXPECT_EQ(doCopyFrameItf(&req()), 0);
            lines = log.take();
        }
        EXPECT_NE(slot(1).imageBuffer, nullptr);
        EXPECT_EQ(linesAt(lines, "INFO", "get isSupprotPreProcessor: support_pre_processor10332, 0"), 1u);
        EXPECT_EQ(linesAt(lines, "INFO", "pre_proc_job:", false), 0u);
        TearDown();
        SetUp();
    }
    // A true key without a job flag reads the flag as 0: the copy is made.
    req().frameNum = 1;
    putFrame(0, kNv21Frame);
    params().set<int>("process_type" + std::to_string(gettid()), 2);
    params().set<bool>("support_pre_processor10332", true);
    EXPECT_EQ(doCopyFrameItf(&req()), 0);
    EXPECT_NE(slot(1).imageBuffer, nullptr);
}

// The new method writes to slot 0 of a separate copy record and leaves the request's slots as they
// were. The copy record comes out as a request with a single frame: frameNum 1, metadata index 0
// and base frame 0.
TEST_F(CopyFrame, NewMethodCopiesIntoTheCopyRecord) {
    struct Case {
        BufferGeometry geometry;
        bool specificAlgoWritten;  // written unless the source is known not to be raw
    };
    // The key for binning is not set, so the RAW16 frame is copied whole and can be compared row
    // by row with its source.
    for (const Case& c : {Case{kNv21Frame, false}, Case{{"RAW16", DIZ_FMT_RAW16, 32, 16, 80, 18, 0}, true}}) {
        SCOPED_TRACE(c.geometry.name);
        useNewMethod(true);
        req().frameNum = 3;
        putFrame(0, c.geometry, true);
        putFrame(1, c.geometry);
        params().set<int>("ref_frame_index", 2);  // empty: slot 0 is taken instead
        // A value of its own, so that a timestamp left at zero in the copy record would be
        // noticed.
        slot(0).timestamp = 123456;
        std::vector<LogLine> lines;
        {
            LogMasksOn masks;
            LogCapture log;
            ASSERT_EQ(doCopyFrameItf(&req()), 0);
            lines = log.take();
        }
        const DIZBufferInfo& out = copyRec().dizInputBuff[0];
        ASSERT_NE(out.imageBuffer, nullptr);
        ASSERT_NE(out.tdataBuffer, nullptr);
        // Both images are locked for reading and writing (51); the tdata source is only read (3).
        EXPECT_EQ(DizHostBuffers::lastLockUsage(slot(0).imageBuffer), 51u);
        EXPECT_EQ(DizHostBuffers::lastLockUsage(out.imageBuffer), 51u);
        EXPECT_EQ(DizHostBuffers::lastLockUsage(slot(0).tdataBuffer), 3u);
        EXPECT_EQ(DizHostBuffers::lastLockUsage(out.tdataBuffer), 51u);
        for (void* buffer : {slot(0).imageBuffer, out.imageBuffer, slot(0).tdataBuffer, out.tdataBuffer}) {
            expectOneAttributeEachCall(buffer);
        }
        for (const std::string& line :
             {"srcFrameIndex: 2 imageBuffer: " + pointerText(nullptr) + " is null, change srcFrameIndex from 2 to 0",
              std::string("useNewCopyMethod, srcFrameIndex: 0, dstFrameIndex: 0"),
              std::string("copy imagebuffer[0] to imagebuffer[0]"),
              std::string("copy imagebuffer[0] to imagebuffer[0] success"),
              std::string("copy tdataBuffer[0] to tdataBuffer[0]"),
              "bufferDesc.width:40, bufferDesc.height:4, format: " + std::to_string(static_cast<int>(DIZ_FMT_Y8)),
              "copy imageBuffer[" + pointerText(out.imageBuffer) + "], tdataBuffer[" + pointerText(out.tdataBuffer) +
                  "], logicalMeta[" + pointerText(copyRec().logicMeta[0]) + "], physicalMeta[" +
                  pointerText(copyRec().physicMeta[0]) + "]"}) {
            EXPECT_EQ(linesAt(lines, "INFO", line), 1u) << line;
        }
        // The request's slots are listed after the copy.
        EXPECT_EQ(slotListings(lines),
                  (std::vector<std::string>{slotListing(0, c.geometry, 123456), slotListing(1, c.geometry)}));
        EXPECT_TRUE(rowsEqual(slot(0).imageBuffer, out.imageBuffer));
        ASSERT_NE(out.tdataBuffer, nullptr);
        EXPECT_TRUE(rowsEqual(slot(0).tdataBuffer, out.tdataBuffer));
        EXPECT_EQ(out.frameId, slot(0).frameId);
        EXPECT_EQ(out.timestamp, 123456);
        EXPECT_EQ(copyRec().frameNum, 1);
        EXPECT_EQ(copyRec().metaIndex, 0);
        EXPECT_EQ(copyRec().baseFrameIndex, 0);
        EXPECT_EQ(metaValue(copyRec().logicMeta[0]), 100);
        EXPECT_EQ(metaValue(copyRec().physicMeta[0]), 200);
        EXPECT_TRUE(copyParams().get<bool>("copied_state", false));
        // The default of -1 shows that the key was not written. For NV21 it stays that way, and
        // for RAW16 it is 0.
        EXPECT_EQ(copyParams().get<int>("specific_diz_process_algo", -1), c.specificAlgoWritten ? 0 : -1);
        // Holds the slot the copy was taken from, here 0 after the fallback from the empty slot 2.
        EXPECT_EQ(info->paralParamMgr->getCopyInfo(), 0);
        EXPECT_EQ(slot(2).imageBuffer, nullptr) << "the request keeps its slots";
        TearDown();
        SetUp();
    }
}

TEST_F(CopyFrame, NewMethodRepeatedReleasesTheEarlierCopy) {
    useNewMethod(true);
    req().frameNum = 2;
    putFrame(0, kNv21Frame, true);
    ASSERT_EQ(doCopyFrameItf(&req()), 0);
    // The level after one copy is the reference, not the level before it, because the copy record
    // rightly goes on holding one copy. A second call that overwrote the handles without freeing
    // them would raise both count and bytes.
    const DIZMemTrace::Usage once = DIZMemTrace::outstanding();
    ASSERT_EQ(doCopyFrameItf(&req()), 0);
    EXPECT_NE(copyRec().dizInputBuff[0].imageBuffer, nullptr);
    const DIZMemTrace::Usage twice = DIZMemTrace::outstanding();
    EXPECT_EQ(twice.count, once.count) << "image, tdata and metadata of the first copy released";
    EXPECT_EQ(twice.bytes, once.bytes);
}

// An empty source still gives the copy record its slot words, metadata and tdata; only the image
// is missing, and the copy fails.
TEST_F(CopyFrame, NewMethodWithoutSourceCopiesAllButTheImage) {
    useNewMethod(true);
    req().frameNum = 4;
    putFrame(1, kNv21Frame, true);
    // Source 2 belongs to the pair 2 and 3, and type 61 is a paired type, so the odd slot 3
    // supplies the tdata although the image source is empty. The tdata in slot 1 lies outside the
    // pair and must not be used.
    putFrame(3, kNv21Frame, true);  // the pair's odd member holds the tdata of feature type 61
    params().set<int>("capture_feature_type", 61);
    params().set<int>("ref_frame_index", 2);
    // Only the logical block is set by hand, so the physical block in the copy record has to stay
    // null while the logical one is copied.
    req().logicMeta[2] = makeMeta(77);
    slot(2).frameId = 9;
    slot(2).timestamp = 654321;
    std::vector<LogLine> lines;
    {
        LogMasksOn masks;
        LogCapture log;
        // The status reports the lost image even though the other parts have been written. A
        // caller that gets -1 may therefore still find tdata and metadata in the copy record, and
        // they have to be released like those of a complete copy.
        EXPECT_EQ(doCopyFrameItf(&req()), -1);
        lines = log.take();
    }
    // Slot 0 is empty too: the source stays.
    EXPECT_EQ(linesAt(lines, "INFO", "srcFrameIndex: 2 imageBuffer:", false), 0u);
    EXPECT_EQ(linesAt(lines, "INFO", "useNewCopyMethod, srcFrameIndex: 2, dstFrameIndex: 0"), 1u);
    EXPECT_EQ(linesAt(lines, "ERROR", "copy failed srcframe[2] is empty of dstframe[0] is not empty"), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "copy imagebuffer[2] to imagebuffer[0]"), 0u);
    EXPECT_EQ(linesAt(lines, "INFO", "copy tdataBuffer[3] to tdataBuffer[0]"), 1u);
    const DIZBufferInfo& out = copyRec().dizInputBuff[0];
    EXPECT_EQ(out.imageBuffer, nullptr);
    ASSERT_NE(out.tdataBuffer, nullptr);
    EXPECT_NE(out.tdataBuffer, slot(3).tdataBuffer);
    EXPECT_TRUE(rowsEqual(slot(3).tdataBuffer, out.tdataBuffer));
    EXPECT_EQ(out.frameId, 9);
    EXPECT_EQ(out.timestamp, 654321);
    ASSERT_NE(copyRec().logicMeta[0], nullptr);
    // The pointers must differ, since the copy record frees its metadata apart from the request's.
    EXPECT_NE(copyRec().logicMeta[0], req().logicMeta[2]);
    EXPECT_EQ(metaValue(copyRec().logicMeta[0]), 77);
    EXPECT_EQ(copyRec().physicMeta[0], nullptr);
    EXPECT_EQ(copyRec().frameNum, 1);
    EXPECT_EQ(copyRec().metaIndex, 0);
    // An empty source slot counts as raw; the manager learns the source slot.
    EXPECT_EQ(copyParams().get<int>("specific_diz_process_algo", -1), 0);
    EXPECT_EQ(info->paralParamMgr->getCopyInfo(), 2);
    EXPECT_EQ(linesAt(lines, "INFO",
                      "copy imageBuffer[" + pointerText(nullptr) + "], tdataBuffer[" + pointerText(out.tdataBuffer) +
                          "], logicalMeta[" + pointerText(copyRec().logicMeta[0]) + "], physicalMeta[" +
                          pointerText(nullptr) + "]"),
              1u);
}

// Calls the copy directly and not through the step, so the lookup of the capture record is checked
// inside copyFrame as well.
TEST_F(CopyFrame, NewMethodWithoutTheCaptureRecordFailsAndCopiesNothing) {
    struct Case {
        const char* what;
        void (*setup)(FrameCopyFixture&);
    };
    const Case cases[] = {
        {"no mode manager", [](FrameCopyFixture& f) { f.params().removeValue("apsmodemanager_ptr"); }},
        {"request unknown to the manager", [](FrameCopyFixture& f) { f.manager.removeCapture(&f.req()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        useNewMethod(true);
        req().frameNum = 2;
        putFrame(1, kNv21Frame, true);
        c.setup(*this);
        const size_t buffers = outstandingBuffers();
        std::vector<LogLine> lines;
        {
            LogMasksOn masks;
            LogCapture log;
            EXPECT_EQ(copyFrame(&req(), 0, 1), -1);
            lines = log.take();
        }
        EXPECT_EQ(linesAt(lines, "INFO", "E"), 1u) << "entry is logged before any check";
        EXPECT_EQ(linesAt(lines, "ERROR", "mAlgoProcessData is null, identity=77"), 1u);
        EXPECT_EQ(outstandingBuffers(), buffers);
        EXPECT_EQ(copyRec().dizInputBuff[0].imageBuffer, nullptr);
        // A copy sets this to 1, so 0 shows that the call ended before it touched the copy record.
        EXPECT_EQ(copyRec().frameNum, 0);
        TearDown();
        SetUp();
    }
}

// No request at all: told with identity 0, and -1.
TEST_F(CopyFrame, NullRequestIsRefusedWithIdentityZero) {
    for (const bool step : {false, true}) {
        SCOPED_TRACE(step ? "copy-frame step" : "copy into the copy record");
        LogCapture log;
        EXPECT_EQ(step ? doCopyFrameItf(nullptr) : copyFrame(nullptr, 0, 0), -1);
        EXPECT_EQ(bodiesAt(log.take(), "ERROR"), std::vector<std::string>{"mAlgoProcessData is null, identity=0"});
    }
    EXPECT_EQ(copyRec().frameNum, 0);
    // The other steps have nothing to do without a request or its parameter holder.
    AlgoProcessData bare;
    // The cast gives both list elements the same type. With a bare nullptr beside &bare the
    // compiler could not deduce the type of the list.
    for (AlgoProcessData* data : {static_cast<AlgoProcessData*>(nullptr), &bare}) {
        EXPECT_EQ(doCopyGroupItf(data), 0);
        EXPECT_EQ(doReleaseCopyFrameItf(data), 0);
    }
}

// Without a copy record of its own (none, or the request itself) the step touches no record.
TEST_F(CopyFrame, NewMethodStepWithoutACopyRecordLeavesTheRequestAlone) {
    for (const bool self : {true, false}) {
        SCOPED_TRACE(self ? "copy record is the request" : "no copy record");
        useNewMethod(true);
        req().frameNum = 3;
        for (int i = 0; i < 3; ++i) putFrame(i, kNv21Frame);
        // The new method writes 0 as the base frame of its copy record. The value 2 makes that
        // visible if the request itself were used as the record, which would also turn it into a
        // request with one frame.
        req().baseFrameIndex = 2;
        info->paralParamMgr->setCopyProcData(self ? &req() : nullptr);
        EXPECT_EQ(doCopyFrameItf(&req()), -1);
        EXPECT_EQ(req().baseFrameIndex, 2);
        EXPECT_FALSE(params().hasValue("copied_state"));
        // The fixture's own record is attached again before the teardown, so the manager does not
        // keep a null pointer or the request in its place.
        info->paralParamMgr->setCopyProcData(copy.get());
        TearDown();
        SetUp();
    }
}

// A frame in slot 1 of the copy record that the library did not put there stays, and so does
// the slave.
TEST_F(CopyFrame, BokehSlaveStaysWhenSlotOneOfTheCopyRecordIsTaken) {
    useNewMethod(true);
    // With source 0 and frameNum 4 the slave is slot 0 + 4 / 2 = 2. Its place would be slot 1 of
    // the copy record, which the test fills beforehand.
    req().frameNum = 4;
    req().enabledAlgoList = {DIZ_ALGO_BOKEH};
    for (int i = 0; i < 4; ++i) putFrame(i, kNv21Frame);
    void* slave = slot(2).imageBuffer;
    void* other = nullptr;
    ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(64, 48, DIZ_FMT_NV21, &other, 0, "other", __FILE__, __LINE__), 0);
    copyRec().dizInputBuff[1].imageBuffer = other;
    std::vector<LogLine> lines;
    {
        LogCapture log;
        // A slave that cannot be moved is logged as an error, but the copy of the base frame
        // succeeded, so the step still returns 0.
        EXPECT_EQ(doCopyFrameItf(&req()), 0);
        lines = log.take();
    }
    EXPECT_EQ(linesAt(lines, "ERROR",
                      "slot 1 of the copy record holds a frame the library did not put there, "
                      "slave frame 2 not moved"),
              1u);
    EXPECT_EQ(copyRec().dizInputBuff[1].imageBuffer, other);
    EXPECT_EQ(slot(2).imageBuffer, slave);
    // The test owns this buffer, so it is taken out of the record before it is freed.
    copyRec().dizInputBuff[1].imageBuffer = nullptr;
    DIZMemTrace::HardwareBuff::release(other);
}

// The slave is moved and not copied: the same image and metadata pointers turn up in slot 1 of the
// copy record, and the request's slot becomes empty. Ownership goes with them, so releasing the
// copy record frees the slave. With frameNum 5 the integer division gives slot 0 + 2.
TEST_F(CopyFrame, BokehSlaveMovesToTheCopyRecordAndIsReleasedWithIt) {
    useNewMethod(true);
    req().frameNum = 5;
    req().enabledAlgoList = {DIZ_ALGO_BOKEH};
    for (int i = 0; i < 5; ++i) putFrame(i, kNv21Frame);
    void* slave = slot(2).imageBuffer;
    camera_metadata* slaveMeta = req().logicMeta[2];
    std::vector<LogLine> lines;
    {
        LogMasksOn masks;
        LogCapture log;
        ASSERT_EQ(doCopyFrameItf(&req()), 0);
        lines = log.take();
    }
    EXPECT_EQ(linesAt(lines, "INFO", "copy slave frame: 2, " + pointerText(slave)), 1u);
    EXPECT_EQ(copyRec().dizInputBuff[1].imageBuffer, slave);
    EXPECT_EQ(copyRec().logicMeta[1], slaveMeta);
    EXPECT_EQ(slot(2).imageBuffer, nullptr);
    EXPECT_EQ(req().logicMeta[2], nullptr);
    EXPECT_EQ(copyParams().get<int>("copied_base_frame_index", -1), 0);

    void* copied = copyRec().dizInputBuff[0].imageBuffer;
    // The step is given the copy record, whose key holds 0, so it looks at slots 0 and 1. That
    // covers the copied base frame and the slave in one call.
    EXPECT_EQ(doReleaseCopyFrameItf(&copyRec()), 0);
    EXPECT_FALSE(DIZMemTrace::isAllocated(copied));
    EXPECT_FALSE(DIZMemTrace::isAllocated(slave));
    EXPECT_EQ(copyRec().logicMeta[1], nullptr);
    for (int i : {0, 1, 3, 4}) EXPECT_NE(slot(i).imageBuffer, nullptr);
}

// "slave_base_index" names any input slot, slot 0 too; a later call's slave takes the place of
// the earlier one, which is freed.
TEST_F(CopyFrame, BokehSlaveByKeyReplacesTheEarlierSlave) {
    useNewMethod(true);
    req().frameNum = 5;
    req().enabledAlgoList = {DIZ_ALGO_BOKEH};
    for (int i = 0; i < 5; ++i) putFrame(i, kNv21Frame);
    // The base frame is slot 1, which leaves slot 0 free to be named as the slave. It also shows
    // that 0 under the slave key is taken as an index and not as unset.
    params().set<int>("ref_frame_index", 1);
    params().set<int>("slave_base_index", 0);
    void* first = slot(0).imageBuffer;
    void* second = slot(3).imageBuffer;
    ASSERT_EQ(doCopyFrameItf(&req()), 0);
    EXPECT_EQ(copyRec().dizInputBuff[1].imageBuffer, first);
    EXPECT_EQ(slot(0).imageBuffer, nullptr);

    params().set<int>("slave_base_index", 3);
    ASSERT_EQ(doCopyFrameItf(&req()), 0);
    EXPECT_EQ(copyRec().dizInputBuff[1].imageBuffer, second);
    EXPECT_EQ(slot(3).imageBuffer, nullptr);
    // The slave from the first call had left the request for good, so the copy record was its only
    // holder. Replacing it without freeing it would leak the buffer.
    EXPECT_FALSE(DIZMemTrace::isAllocated(first));
    EXPECT_TRUE(rowsEqual(slot(1).imageBuffer, copyRec().dizInputBuff[0].imageBuffer));
}

// Moving a frame empties its slot in the request, so the index has to be an input slot other than
// the base frame. Taking the output slot would rob the host of the buffer it expects its result
// in.
TEST_F(CopyFrame, BokehSlaveMustBeAnotherInputSlot) {
    struct Case {
        const char* what;
        int refIndex;
        int slaveIndex;  // -1: key absent (the source plus frameNum / 2)
    };
    // frameNum 4: inputs in 0..3, the host's output in 4 and another frame of the host in 5.
    const Case cases[] = {
        {"base frame in the second half: source + 2 is the output slot", 2, -1},
        {"base frame at the end: source + 2 is past the output", 3, -1},
        {"slave named at the output slot", 0, 4},
        {"slave named at a host frame beyond the output", 0, 5},
        {"slave above 23", 0, 30},
        {"negative slave", 0, -2},
        {"slave equal to the source", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        useNewMethod(true);
        req().frameNum = 4;
        req().enabledAlgoList = {DIZ_ALGO_BOKEH};
        for (int i = 0; i < 6; ++i) putFrame(i, kNv21Frame);
        void* output = slot(4).imageBuffer;
        params().set<int>("ref_frame_index", c.refIndex);
        if (c.slaveIndex != -1) params().set<int>("slave_base_index", c.slaveIndex);
        LogCapture log;
        // Twice: a slave wrongly taken by the first call would be released by the second.
        for (int k = 0; k < 2; ++k) EXPECT_EQ(doCopyFrameItf(&req()), 0);
        const int slave = c.slaveIndex != -1 ? c.slaveIndex : c.refIndex + 2;
        EXPECT_EQ(linesAt(log.take(), "ERROR",
                          "slave frame " + std::to_string(slave) + " is not an input frame (0..3) other than the base frame " +
                              std::to_string(c.refIndex) + ", not moved"),
                  2u);
        EXPECT_EQ(copyRec().dizInputBuff[1].imageBuffer, nullptr);
        EXPECT_EQ(slot(4).imageBuffer, output) << "the host's output stays in its slot";
        for (int i = 0; i < 6; ++i) EXPECT_NE(slot(i).imageBuffer, nullptr) << "slot " << i;
        TearDown();
        SetUp();
    }
}

// A depth base frame of 0 or more goes before the reference frame, and a reference that is absent
// or negative becomes slot 0. MFLL or AINR then forces slot 0, unless bokeh is enabled too. With
// depth 1 and reference 2 the source is 1; adding AINR makes it 0, and adding bokeh to that makes
// it 1 again.
TEST_F(CopyFrame, LegacySourceSlotRule) {
    struct Case {
        const char* what;
        int depthIndex;  // -2: key absent
        int refIndex;    // -2: key absent
        std::vector<AlgoType> algos;
        int source;
    };
    const Case cases[] = {
        {"reference frame", -2, 2, {}, 2},
        {"depth base frame before the reference", 1, 2, {}, 1},
        {"depth base frame 0 before the reference", 0, 2, {}, 0},
        {"negative depth base frame falls back to the reference", -1, 2, {}, 2},
        {"no keys: slot 0", -2, -2, {}, 0},
        {"negative reference raised to 0", -2, -3, {}, 0},
        {"MFLL takes slot 0", -2, 2, {DIZ_ALGO_MFLL}, 0},
        {"AINR takes slot 0 over the depth base frame", 1, 2, {DIZ_ALGO_AINR}, 0},
        {"MFLL with bokeh keeps the reference", -2, 2, {DIZ_ALGO_MFLL, DIZ_ALGO_BOKEH}, 2},
        {"AINR with bokeh keeps the depth base frame", 1, 2, {DIZ_ALGO_AINR, DIZ_ALGO_BOKEH}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        req().frameNum = 3;
        req().enabledAlgoList = c.algos;
        for (int i = 0; i < 3; ++i) putFrame(i, kNv21Frame);
        if (c.depthIndex != -2) params().set<int>("depth_base_frame_index", c.depthIndex);
        if (c.refIndex != -2) params().set<int>("ref_frame_index", c.refIndex);
        ASSERT_EQ(doCopyFrameItf(&req()), 0);
        ASSERT_NE(slot(3).imageBuffer, nullptr);
        // Pixels, frame id and metadata are checked separately, because they are copied separately
        // and could come from different slots.
        EXPECT_TRUE(rowsEqual(slot(c.source).imageBuffer, slot(3).imageBuffer));
        EXPECT_EQ(slot(3).frameId, slot(c.source).frameId);
        EXPECT_EQ(metaValue(req().logicMeta[3]), 100 + c.source);
        TearDown();
        SetUp();
    }
}

// The crop size is written when the operation mode is 0x8010 and the configured table holds both
// numbers. A table with one number writes neither key, so a width without a height cannot occur.
TEST_F(CopyFrame, TeleDownsizeNeedsWidthAndHeight) {
    struct Case {
        const char* json;  // null: not configured
        bool newMethod;    // new method with bokeh: the copy record's holder gets the sizes
        int width;         // -1: not written
        int height;
        bool tele = true;  // operation mode 0x8010 set
    };
    // The last row comes after rows that configured the table and still expects no sizes, so it
    // depends on the fixture rebuild to clear the configuration.
    const Case cases[] = {
        {"[1280, 960]", false, 1280, 960},
        {"[1280]", false, -1, -1},
        {"[1280, 960]", true, 1280, 960},
        {"[1280]", true, -1, -1},
        {"[1280, 960]", false, -1, -1, false},  // operation mode unset: 0x8011
        {nullptr, false, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.json ? c.json : "none") + (c.newMethod ? " new method" : " legacy"));
        useNewMethod(c.newMethod);
        // Bokeh with the new method also looks for a slave. Two frames give it slot 0 + 2 / 2 = 1,
        // a valid input, so no slave error gets in the way.
        req().frameNum = c.newMethod ? 2 : 1;
        if (c.newMethod) req().enabledAlgoList = {DIZ_ALGO_BOKEH};
        for (int i = 0; i < req().frameNum; ++i) putFrame(i, kNv21Frame, false, false);
        // The mode is read from the same holder that gets the sizes: the copy record's for the new
        // method, the request's for the legacy one. Setting it in the other holder would leave the
        // sizes unwritten.
        DIZParamsHolder& target = c.newMethod ? copyParams() : params();
        if (c.tele) target.set<int>("operation_mode", 0x8010);
        if (c.json) ASSERT_EQ(DIZJsonParser::setJsonValue("com.tavro.diz.params.bokeh.tele.downsize", c.json), 0);
        LogCapture log;
        EXPECT_EQ(doCopyFrameItf(&req()), 0);
        EXPECT_EQ(target.get<int>("crop_width", -1), c.width);
        EXPECT_EQ(target.get<int>("crop_height", -1), c.height);
        // A table with one item is told; no table is no error.
        const bool short1 = c.json != nullptr && std::string(c.json) == "[1280]";
        EXPECT_EQ(bodiesAt(log.take(), "ERROR", "com.tavro.diz.params.bokeh.tele.downsize"),
                  short1 ? std::vector<std::string>{"com.tavro.diz.params.bokeh.tele.downsize needs width and "
                                                    "height, has 1 item(s)"}
                         : std::vector<std::string>{});
        TearDown();
        SetUp();
    }
}

// The step logs its start and end and returns 0 even though a frame is waiting in slot 0. The
// exact list of info lines would also catch a copy that was started and then released again.
TEST_F(CopyFrame, NotifyStepCopiesNothing) {
    putFrame(0, kNv21Frame);
    const size_t buffers = outstandingBuffers();
    std::vector<LogLine> lines;
    {
        LogMasksOn masks;
        LogCapture log;
        EXPECT_EQ(notifyProcess(&req()), 0);
        lines = log.take();
    }
    EXPECT_EQ(bodiesAt(lines, "INFO"), (std::vector<std::string>{"start", "end"}));
    EXPECT_EQ(outstandingBuffers(), buffers);
}
