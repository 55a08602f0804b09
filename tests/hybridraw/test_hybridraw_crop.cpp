// Crop rectangle, output shift write-back, 10X QBC correction and text-scene test of versions
// 1 and 2, on both optical-zoom record forms and the host's crop region.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "DIZCropUtils.h"
#include "DIZHostUtils.h"
#include "HybridRawRequest.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "hybridraw/HybridRawCrop.h"
#include "hybridraw/v1/VimoHybridRaw.h"
#include "hybridraw/v2/VimoHybridRawV2.h"
#include "hybridraw/v3/HybridRawV3Meta.h"

using namespace android;
using hrtest::Request;

namespace {

// Left, top, width and height, separated by spaces. The last two are a size and not the right and
// bottom edges.
std::string text(const APSRECT& r) {
    return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.width) + " " +
           std::to_string(r.height);
}

// Frame 0's crop rectangle read over start by the version; "failed" for a -1.
std::string cropOf(Request& r, bool v2, APSRECT start) {
    // The rectangle is this function's own copy, which the version under test fills in place.
    // Callers pass a recognisable start value such as 9 9 9 9, so a result equal to it shows that
    // nothing was written.
    const int ret = v2 ? hybridRawGetMetaCropRectDataV2(r.get(), 0, start) : hybridRawGetMetaCropRectData(r.get(), 0, start);
    return ret == 0 ? text(start) : "failed";
}

// Each "LEVEL text" of want is logged exactly once.
void expectLogged(const std::vector<LogLine>& all, const std::vector<std::string>& want) {
    // The first space splits the level from the text, so "ERROR a b" looks for "a b" at level
    // ERROR. Neither the order nor additional lines matter here. Where they do, the tests compare
    // the result of logged() instead.
    for (const std::string& w : want) {
        const size_t sp = w.find(' ');
        EXPECT_EQ(linesAt(all, w.substr(0, sp), w.substr(sp + 1)), 1u) << w;
    }
}

// The captured lines in order, each as "LEVEL text" without the rest of the logger's head.
std::vector<std::string> logged(const std::vector<LogLine>& all) {
    // Takes the level from between the first brackets and the text from after "()  ", whose four
    // characters are skipped. Lines that lack this form are dropped, so the result holds just the
    // logger's own lines.
    std::vector<std::string> out;
    for (const LogLine& l : all) {
        const size_t level = l.text.find(']');
        const size_t at = l.text.find("()  ");
        if (l.text.rfind("[", 0) == 0 && level != std::string::npos && at != std::string::npos)
            out.push_back(l.text.substr(1, level - 1) + " " + l.text.substr(at + 4));
    }
    return out;
}

struct PlatformScope {
    // The old platform is read in the initialiser, before the body sets the new one. The
    // destructor puts it back even when an ASSERT leaves the test early.
    explicit PlatformScope(int p) : saved(getPlatform()) { setPlatform(p); }
    ~PlatformScope() { setPlatform(saved); }
    int saved;
};

TEST(HybridRawCrop, TextSceneByTheTextBoxShare) {
    // The rectangle text holds four corner points as x and y, then the width and height of the
    // picture. The scene counts as text when the box around the corners covers more than ratio
    // percent of the picture.
    struct Row {
        const char* detected;
        const char* rect;
        int32_t ratio;
        bool want;
    };
    // The limit itself does not count: a 30 x 100 box in a 100 x 100 picture is exactly 30 % and
    // fails, and 31 x 100 passes. A picture without a size is no text scene, even with ratio 0.
    const Row rows[] = {
        {"0", "[0, 0, 100, 0, 100, 100, 0, 100, 100, 100]", 30, false},
        {nullptr, "[0, 0, 100, 0, 100, 100, 0, 100, 100, 100]", 30, false},  // no detection: 0
        {"1", "[0, 0, 100, 0, 100, 100, 0, 100, 100, 100]", 30, true},
        {"1", "[0, 0, 30, 0, 30, 100, 0, 100, 100, 100]", 30, false},   // exactly 30 %
        {"1", "[0, 0, 31, 0, 31, 100, 0, 100, 100, 100]", 30, true},
        {"1", "[-50, -50, 40, -50, 40, 200, -50, 200, 100, 100]", 30, true},  // clipped to the picture
        {"1", "[0, 0, 100, 0, 100, 100, 0, 100, 0, 100]", 0, false},  // no picture size
        {"1", "[0, 0, 10, 0, 10, 10, 0, 10, 10, 10]", 100, false},
        {"1", "[0, 0, 1, 0, 1, 1, 0, 1, 1, 1]", 30, true},  // a 1 x 1 picture
        // 60000 x 60000: the products pass 32 bits.
        {"1", "[0, 0, 60000, 0, 60000, 60000, 0, 60000, 60000, 60000]", 99, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.rect);
        Request r(1);
        if (row.detected != nullptr) r.params().setValue("ocr_text_detected", row.detected);
        r.params().setValue("ocr_text_rect", row.rect);
        // Each version reads the ratio from its own global, so both have to be set for the same
        // row.
        hybridraw1::gSensorInfo.ocrTextAreaRatio = row.ratio;
        hybridraw2::gSensorInfo.ocrTextAreaRatio = row.ratio;
        EXPECT_EQ(isOcrTextScene(r.get()), row.want);
        EXPECT_EQ(isOcrTextSceneV2(r.get()), row.want);
        // The second version keeps the detection value itself, not its verdict: the row at exactly
        // 30 % stores 1 although the answer is false.
        EXPECT_EQ(hybridraw2::gSensorInfo.ocrTextScene, row.detected != nullptr ? std::atoi(row.detected) : 0);
    }
}

// Checks the logged corners, the clipped borders and the areas. The borders are printed as left,
// right, top, bottom, and the last triple is box area, picture area and the ratio limit.
TEST(HybridRawCrop, TextSceneLogsTheCornersAndTheShare) {
    struct Row {
        const char* detected;
        const char* rect;
        std::vector<std::string> lines;  // logged by each version's test, in order
    };
    // In the first clipped row the box is 40 wide and 150 - 10 = 140 high, so 5600 of 15000. The
    // tilted box spans 10 to 150 and 40 to 160, so 140 x 120 = 16800. It must come out the same
    // whichever corner is listed first. Without detection nothing is logged, not even the corners.
    const Row rows[] = {
        {"0", "[1, 2, 3, 4, 5, 6, 7, 8, 100, 150]", {}},
        // Clipped to the 100 x 150 picture: left 0, right 40, top 10, bottom 150.
        {"2",
         "[-50, 10, 40, 10, 40, 200, -50, 200, 100, 150]",
         {"INFO ocr text coordinate: [(-50, 10), (40, 10), (40, 200), (-50, 200), (100, 150)]",
          "INFO ocr text border: (0, 40, 10, 150), ocr text calc: (5600, 15000, 25)"}},
        // No picture size: the missing values read as 0.
        {"1",
         "[5, 6, 7, 8, 9, 10, 11, 12]",
         {"INFO ocr text coordinate: [(5, 6), (7, 8), (9, 10), (11, 12), (0, 0)]",
          "ERROR invalid outRegionWidth or outRegionHeight!"}},
        // A width without a height.
        {"1",
         "[0, 0, 10, 0, 10, 10, 0, 10, 100, 0]",
         {"INFO ocr text coordinate: [(0, 0), (10, 0), (10, 10), (0, 10), (100, 0)]",
          "ERROR invalid outRegionWidth or outRegionHeight!"}},
        // Right edge past the 200 x 50 picture: right 200, bottom 50.
        {"1",
         "[10, -5, 300, -5, 300, 60, 10, 60, 200, 50]",
         {"INFO ocr text coordinate: [(10, -5), (300, -5), (300, 60), (10, 60), (200, 50)]",
          "INFO ocr text border: (10, 200, 0, 50), ocr text calc: (9500, 10000, 25)"}},
        // A tilted box in a 200 x 180 picture, each corner one extreme, listed from each corner in turn.
        {"1",
         "[30, 40, 150, 60, 130, 160, 10, 140, 200, 180]",
         {"INFO ocr text coordinate: [(30, 40), (150, 60), (130, 160), (10, 140), (200, 180)]",
          "INFO ocr text border: (10, 150, 40, 160), ocr text calc: (16800, 36000, 25)"}},
        {"1",
         "[10, 140, 30, 40, 150, 60, 130, 160, 200, 180]",
         {"INFO ocr text coordinate: [(10, 140), (30, 40), (150, 60), (130, 160), (200, 180)]",
          "INFO ocr text border: (10, 150, 40, 160), ocr text calc: (16800, 36000, 25)"}},
        {"1",
         "[130, 160, 10, 140, 30, 40, 150, 60, 200, 180]",
         {"INFO ocr text coordinate: [(130, 160), (10, 140), (30, 40), (150, 60), (200, 180)]",
          "INFO ocr text border: (10, 150, 40, 160), ocr text calc: (16800, 36000, 25)"}},
        {"1",
         "[150, 60, 130, 160, 10, 140, 30, 40, 200, 180]",
         {"INFO ocr text coordinate: [(150, 60), (130, 160), (10, 140), (30, 40), (200, 180)]",
          "INFO ocr text border: (10, 150, 40, 160), ocr text calc: (16800, 36000, 25)"}},
    };
    LogMasksOn masks;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.rect);
        Request r(1);
        r.params().setValue("ocr_text_detected", row.detected);
        r.params().setValue("ocr_text_rect", row.rect);
        // The same ratio for every row. It is the 25 at the end of each expected area triple.
        hybridraw1::gSensorInfo.ocrTextAreaRatio = 25;
        hybridraw2::gSensorInfo.ocrTextAreaRatio = 25;
        for (bool v2 : {false, true}) {
            // A new capture for each version, so each has to write the complete list by itself and
            // neither can borrow a line from the other.
            LogCapture log;
            v2 ? isOcrTextSceneV2(r.get()) : isOcrTextScene(r.get());
            EXPECT_EQ(logged(log.take()), row.lines);
        }
    }
}

// Covers where the output shift comes from and which frame gets the results. The reference index
// selects a pair in the last frame's list. Without a list the own shift of the frame passed in is
// used, unless the reference is the last frame.
TEST(HybridRawCrop, OutputShiftWriteBack) {
    struct Row {
        const char* name;
        int frames;
        // Becomes the request's metaIndex, which serves both as the pair to pick and as the value
        // written back as reference index.
        int ref;
        std::vector<int32_t> list;     // on the last frame; empty: none
        std::vector<int32_t> ownShift;  // on frame 1; empty: none
        std::string want;               // shift, then the frame that got the reference index
        std::vector<std::string> lines;  // the shift's log lines
    };
    // Pair n starts at element 2n, so reference 1 in {1, 2, 3, 4, 5, 6} takes 3 and 4. A reference
    // past the list or below 0 gives no shift, but the reference index is still written to the
    // last frame. In the fallback without a list the index goes to frame 1, the frame passed in.
    const Row rows[] = {
        {"pair of the reference", 3, 1, {1, 2, 3, 4, 5, 6}, {}, "3,4 ref@2", {"INFO Update snapshot outputShift 3, 4"}},
        {"reference 0 takes the first pair", 3, 0, {1, 2, 3, 4}, {}, "1,2 ref@2",
         {"INFO Update snapshot outputShift 1, 2"}},
        {"reference past the list", 3, 2, {1, 2, 3, 4}, {}, "none ref@2", {}},
        {"negative reference", 3, -1, {1, 2}, {}, "none ref@2", {}},
        {"no list, reference is the last frame", 3, 2, {}, {9, 9}, "none ref@2", {}},
        {"no list: the frame's own shift", 3, 0, {}, {7, -8}, "7,-8 ref@1",
         {"INFO get snapshot outputshift baseframe outputShifData 7, -8", "INFO Update snapshot outputShift 7, -8"}},
        {"no list, no own shift", 3, 0, {}, {}, "none ref@1", {}},
    };
    LogMasksOn masks;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Request r(row.frames);
        r->metaIndex = row.ref;
        if (!row.list.empty()) r.vendor(row.frames - 1, "com.tavro.snapshot.outputshift.list", row.list);
        if (!row.ownShift.empty()) r.vendor(1, "com.tavro.snapshot.outputshift", row.ownShift);
        // Both versions run on the same request, so the second finds the entries of the first
        // already there. The counts checked below must stay the same: values are replaced, not
        // appended.
        for (bool v2 : {false, true}) {
            LogCapture log;
            const int32_t* p = v2 ? hybridRawUpdatMetaInfo2HALV2(r.get(), 1) : hybridRawUpdatMetaInfo2HAL(r.get(), 1);
            // Just the two kinds of line about the chosen shift are compared. The lines that print
            // the list have a test of their own further down.
            std::vector<std::string> shiftLines;
            for (const std::string& l : logged(log.take()))
                if (l.rfind("INFO Update snapshot", 0) == 0 || l.rfind("INFO get snapshot", 0) == 0) shiftLines.push_back(l);
            EXPECT_EQ(shiftLines, row.lines);
            std::string got = p != nullptr ? std::to_string(p[0]) + "," + std::to_string(p[1]) : "none";
            // Looks through all frames, so an index written to a wrong or a second frame would
            // change the text.
            for (int f = 0; f < row.frames; ++f)
                if (r.vendorCount(f, "com.tavro.capture.ref.index") == 1 &&
                    r.vendorValue<int32_t>(f, "com.tavro.capture.ref.index") == row.ref)
                    got += " ref@" + std::to_string(f);
            EXPECT_EQ(got, row.want);
            if (p != nullptr) {
                // The shift is written where it was found: in the last frame when it came from the
                // list, otherwise in frame 1.
                const int f = row.list.empty() ? 1 : row.frames - 1;
                EXPECT_EQ(r.vendorCount(f, "com.tavro.snapshot.outputshift"), 2u);
                EXPECT_EQ(r.vendorValue<int32_t>(f, "com.tavro.snapshot.outputshift", 1), p[1]);
            }
        }
    }
    {
        // A list of 17 pairs: 16 of them logged, the reference's pair 16 taken all the same.
        Request r(2);
        // The reference is limited by the length of the list and not by the number of frames: 16
        // is accepted in a request of two. Pair 16 sits at elements 32 and 33, and each element
        // holds its own index, so the result reads 32,33.
        r->metaIndex = 16;
        std::vector<int32_t> list(34);
        for (int i = 0; i < 34; ++i) list[i] = i;
        r.vendor(1, "com.tavro.snapshot.outputshift.list", list);
        LogCapture log;
        const int32_t* p = hybridRawUpdatMetaInfo2HAL(r.get(), 1);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(std::to_string(p[0]) + "," + std::to_string(p[1]), "32,33");
        std::vector<std::string> listed;
        for (const std::string& l : logged(log.take()))
            if (l.rfind("INFO snapshot.outputshift.list ", 0) == 0) listed.push_back(l);
        // The limit of 16 applies to the logging alone, so the last line printed is pair 15 with
        // 30 and 31.
        ASSERT_EQ(listed.size(), 16u);
        EXPECT_EQ(listed.front(), "INFO snapshot.outputshift.list 0: 0, 1");
        EXPECT_EQ(listed.back(), "INFO snapshot.outputshift.list 15: 30, 31");
    }
    // A last frame with no room for the writes: the first version says so for both, the second
    // only for the reference index; the shift is taken all the same.
    for (bool v2 : {false, true}) {
        SCOPED_TRACE(v2);
        Request r(2);
        r->metaIndex = 0;
        // The block is swapped for one with room for a single entry and 16 data bytes. The list of
        // four 32-bit values fills it completely, so each later attempt to add an entry fails. The
        // old block is freed first because the request keeps only the new pointer.
        free_camera_metadata(r->logicMeta[1]);
        r->logicMeta[1] = allocate_camera_metadata(1, 16);
        ASSERT_EQ(r.vendor(1, "com.tavro.snapshot.outputshift.list", std::vector<int32_t>{5, -6, 7, 8}), 0);
        LogCapture log;
        const int32_t* p = v2 ? hybridRawUpdatMetaInfo2HALV2(r.get(), 0) : hybridRawUpdatMetaInfo2HAL(r.get(), 0);
        const std::vector<LogLine> all = log.take();
        // The shift comes back although it couldn't be stored, so a failed write is logged but
        // doesn't cost the caller the value.
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p[1], -6);
        expectLogged(all, {"INFO Update snapshot outputShift 5, -6",
                           "ERROR failed to set metadata: com.tavro.capture.ref.index value"});
        EXPECT_EQ(linesAt(all, "ERROR", "failed to set metadata: com.tavro.snapshot.outputshift"), v2 ? 0u : 1u);
    }
    {
        // Each version writes back into its own shift: a later version's write leaves the
        // earlier one's values alone.
        int32_t* (*const writeBacks[])(AlgoProcessData*, int) = {
            hybridRawUpdatMetaInfo2HAL, hybridRawUpdatMetaInfo2HALV2, hybridRawUpdatMetaInfo2HALV3};
        // The pointers are kept beyond the requests they came from and read after all three calls.
        // This works because each version returns its own lasting storage, not memory of the
        // request.
        const int32_t* shifts[3] = {};
        for (int v = 0; v < 3; ++v) {
            Request r(2);
            r->metaIndex = 0;
            // Values differ by version: 11,-1, then 22,-2, then 33,-3. If two versions shared
            // their storage, the earlier one would read back the later numbers.
            r.vendor(1, "com.tavro.snapshot.outputshift.list", std::vector<int32_t>{11 * (v + 1), -(v + 1)});
            shifts[v] = writeBacks[v](r.get(), 0);
            ASSERT_NE(shifts[v], nullptr) << v;
        }
        for (int v = 0; v < 3; ++v)
            EXPECT_EQ(std::to_string(shifts[v][0]) + "," + std::to_string(shifts[v][1]),
                      std::to_string(11 * (v + 1)) + "," + std::to_string(-(v + 1)))
                << "version " << v + 1;
    }
    // No frame at all: nothing written, no shift.
    Request none(0);
    LogCapture log;
    EXPECT_EQ(hybridRawUpdatMetaInfo2HAL(none.get(), 0), nullptr);
    EXPECT_EQ(linesAt(log.take(), "ERROR", "The input pMetadata is nullptr"), 1u);
    // A missing request gives the same answer as a request without frames: a null pointer, which
    // callers must test before they read the shift.
    EXPECT_EQ(hybridRawUpdatMetaInfo2HALV2(nullptr, 0), nullptr);
}

// First form (platform 2): header, then 136-byte camera entries.
std::vector<uint8_t> firstForm(uint8_t numInputs, size_t entriesHeld, int masterEntry) {
    // Builds a 12-byte header followed by the entries. numInputs is what the header claims and
    // entriesHeld is what the value really contains, so a test can let the two disagree.
    std::vector<uint8_t> v(12 + 136 * entriesHeld, 0);
    const int32_t frameId = 41;
    std::memcpy(v.data(), &frameId, 4);
    v[4] = numInputs;
    for (size_t i = 0; i < entriesHeld; ++i) {
        // Writes a 32-bit value at an offset counted from the start of entry i, with the 12 header
        // bytes added here. memcpy avoids any demand on alignment.
        auto put = [&v, i](size_t off, int32_t x) { std::memcpy(v.data() + 12 + 136 * i + off, &x, 4); };
        put(0, int32_t(i));
        // An entry is the master when its own id at offset 0 equals the master id at offset 8. The
        // rows build at most two entries, so 99 matches none of them.
        put(8, int(i) == masterEntry ? int32_t(i) : 99);
        for (int k = 0; k < 4; ++k) put(12 + 4 * size_t(k), 1 + k);  // user crop
        for (int k = 0; k < 4; ++k) put(44 + 4 * size_t(k), 5 + k);  // IFE field of view
        // The left edge depends on the entry, so the result tells which one was read: 101 can come
        // only from entry 1.
        put(28, 100 + int32_t(i));  // pipeline crop
        put(32, 50);
        put(36, 2000);
        put(40, 1500);
        // The origin 8,6 differs from 0 on purpose: the expected crops show that it isn't added
        // when the crop is centred in the array.
        put(80, 8);  // active array
        put(84, 6);
        put(88, 4000);
        put(92, 3000);
    }
    return v;
}

TEST(HybridRawCrop, FirstFormOnPlatformTwo) {
    // Stays in force to the end of the test, including the 10X QBC part after the rows.
    PlatformScope platform(2);
    // eis is the display shift, left out of the metadata when empty. v2 chooses the version, so a
    // row checks one version only.
    struct Row {
        const char* name;
        std::vector<uint8_t> zoom;
        std::vector<int32_t> eis;
        bool v2;
        std::string want;
        std::vector<std::string> lines;
    };
    // With a shift the crop is first centred in the active array: (4000 - 2000) / 2 + 10 = 1010
    // and (3000 - 1500) / 2 - 20 = 730. It is then held inside: -5000 gives left 0, and 750 + 900
    // = 1650 is cut to 3000 - 1500 = 1500. Without a shift the pipeline crop is used where it
    // stands, and without a master entry all four values become 0.
    const Row rows[] = {
        {"master entry's pipeline crop", firstForm(2, 2, 1), {}, false, "101 50 2000 1500",
         {"INFO frameId: 41, numInputs: 2, cameraId: 1, masterCameraId: 1 userCropRegion(1 2 3 4) "
          "pipelineCropRegion(101 50 2000 1500) fovRectIFE(5 6 7 8) activeArraySize(8 6 4000 3000)",
          "ERROR com.tavro.display.eis.shift is NULL", "INFO mtk cropRegion: left:101,top:50,width:2000,height:1500"}},
        {"shifted into the active array", firstForm(2, 2, 1), {10, -20}, false, "1010 730 2000 1500",
         {"INFO adjust cropRegion with shift: [10, -20], cropRegion after adjust: [1010, 730, 2000, 1500], "
          "activeArray: [4000, 3000], pipepineCropRegion: [2000, 1500]",
          "INFO mtk cropRegion: left:1010,top:730,width:2000,height:1500"}},
        {"second version keeps the shift inside", firstForm(1, 1, 0), {-5000, 900}, true, "0 1500 2000 1500",
         {"INFO hybridraw ref frame index: 0",
          "INFO adjust cropRegion with shift: [-5000, 900], cropRegion after adjust: [0, 1500, 2000, 1500], "
          "activeArray: [4000, 3000], pipepineCropRegion: [2000, 1500]",
          "INFO mtk cropRegion: left:0,top:1500,width:2000,height:1500"}},
        {"second version inside the array", firstForm(1, 1, 0), {10, -20}, true, "1010 730 2000 1500",
         {"INFO adjust cropRegion with shift: [10, -20], cropRegion after adjust: [1010, 730, 2000, 1500], "
          "activeArray: [4000, 3000], pipepineCropRegion: [2000, 1500]"}},
        {"no master entry", firstForm(2, 2, -1), {}, false, "0 0 0 0",
         {"ERROR com.tavro.display.eis.shift is NULL", "INFO mtk cropRegion: left:0,top:0,width:0,height:0"}},
        // numInputs says 3 but the value holds one entry: only that one is looked at.
        {"entries beyond the value", firstForm(3, 1, 5), {}, false, "0 0 0 0",
         {"ERROR com.tavro.display.eis.shift is NULL", "INFO mtk cropRegion: left:0,top:0,width:0,height:0"}},
    };
    LogMasksOn masks;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Request r(1);
        r.bytes(0, "com.tavro.diz.optical.zoom.param", row.zoom.data(), row.zoom.size());
        if (!row.eis.empty()) r.vendor(0, "com.tavro.display.eis.shift", row.eis);
        LogCapture log;
        // The start value 1 1 1 1 makes the rows without a master meaningful: the rectangle must
        // be overwritten with zeros, not left as it was.
        EXPECT_EQ(cropOf(r, row.v2, APSRECT{1, 1, 1, 1}), row.want);
        const std::vector<LogLine> all = log.take();
        expectLogged(all, row.lines);
        // The last argument allows a match on part of the text, so this counts the final line
        // whatever its numbers are. It must appear once per call.
        EXPECT_EQ(linesAt(all, "INFO", "mtk cropRegion: ", false), 1u);
        EXPECT_EQ(linesAt(all, "INFO", "adjust cropRegion with shift: ", false), row.eis.empty() ? 0u : 1u);
        // Only feature type 72 fills lscPointInfo. These rows don't set a feature type.
        EXPECT_EQ(linesAt(all, "INFO", "lscPointInfo ", false), 0u);
    }
    // Second version, 10X QBC: the active array into lscPointInfo.
    Request r(1);
    r.params().setValue("capture_feature_type", "72");
    std::vector<uint8_t> zoom = firstForm(1, 1, 0);
    const int32_t origin[2] = {12, 34};
    // Overwrites the origin of the active array in entry 0: 12 header bytes plus offset 80. The
    // size that follows it stays 4000 x 3000.
    std::memcpy(zoom.data() + 12 + 80, origin, sizeof(origin));
    r.bytes(0, "com.tavro.diz.optical.zoom.param", zoom.data(), zoom.size());
    APSRECT rect{};
    // Cleared so that the 4000 and 3000 checked below can't be left over from an earlier call.
    hybridraw2::gProcessParams = {};
    LogCapture log;
    EXPECT_EQ(hybridRawGetMetaCropRectDataV2(r.get(), 0, rect), 0);
    EXPECT_EQ(hybridraw2::gProcessParams.lscPointInfo[2], 4000);
    EXPECT_EQ(hybridraw2::gProcessParams.lscPointInfo[3], 3000);
    expectLogged(log.take(), {"INFO lscPointInfo startx: 12, startY:34, fullWidth:4000 fullHeight:3000"});
}

// Second form: entries of 13,896 bytes; the output shift at bytes 8 and 12 of the value.
std::vector<uint8_t> secondForm(size_t entries, int masterEntry, uint32_t activeW, uint32_t activeH,
                                std::vector<uint32_t> snapshot, int32_t shiftH = 0, int32_t shiftV = 0) {
    // The two shift values lie in the first 16 bytes of the whole value, ahead of the first
    // entry's ids at offset 20. They are written once and do not repeat for each entry.
    std::vector<uint8_t> v(13896 * entries, 0);
    std::memcpy(v.data() + 8, &shiftH, 4);
    std::memcpy(v.data() + 12, &shiftV, 4);
    for (size_t i = 0; i < entries; ++i) {
        uint8_t* e = v.data() + 13896 * i;
        // Ids start at 1, so a zeroed field is never taken for a camera. The master entry carries
        // its own id twice, the others carry 77, which no entry has as its id.
        const int32_t id = int32_t(i) + 1;
        const int32_t master = int(i) == masterEntry ? id : 77;
        std::memcpy(e + 20, &id, 4);
        std::memcpy(e + 24, &master, 4);
        const int32_t user[4] = {11, 12, 13, 14};
        const int32_t pipeline[4] = {21, 22, 23, 24};
        std::memcpy(e + 28, user, 16);
        std::memcpy(e + 44, pipeline, 16);
        std::memcpy(e + 184, &activeW, 4);
        std::memcpy(e + 188, &activeH, 4);
        // Copies 16 bytes whatever the vector's length, so callers must pass at least four values.
        // They are unsigned, and a negative width has to be given as its bit pattern, as
        // 0xFFFFFFFB is for -5.
        std::memcpy(e + 396, snapshot.data(), 16);
    }
    return v;
}

TEST(HybridRawCrop, SecondFormAndTheHostRegion) {
    // The journal of host crop lookups is counted twice further down, first as empty and then as
    // exactly eight lines, so nothing older may remain in it.
    DIZCropUtils::clearCropJournal();
    // dimension is the snapshot's frame size, which scales the record's shift. feature "72"
    // switches to the 10X QBC path, and every other row uses "0".
    struct Row {
        const char* name;
        std::vector<uint8_t> zoom;
        std::vector<int32_t> dimension;
        const char* feature;
        bool v2;
        std::string want;
        std::vector<std::string> lines;
        std::vector<int32_t> shiftList;  // empty: none
    };
    // The beginning of the line written for a master entry. The role 3 in it is the request's
    // cameraId, set below.
    const std::string master = "INFO i:0, cameraId:1 role:3, masterCameraId:1, activeArraySize:";
    const char* success = "INFO get meta com.tavro.InputMetadataOpticalZoomDIZ success";
    const char* noDimension = "INFO com.tavro.diz.sat.snapshot.frameDimension is NULL  ";
    // The plain case scales by 64 / 4000 = 0.016: 1000, 1500, 2000, 1500 become 16, 24, 32, 24.
    // The record's shift is added after scaling: 400 x 2000 / 4000 = 200 makes left 216. A listed
    // shift is added before it: (1024 + 6) / 64 gives 16 and (320 - 4) / 32 gives 9, fractions
    // dropped. In 10X QBC the crop is centred first: (3000 - 2000) / 2 + 3000 = 3500, held to
    // 3000, then moved back to 1000 so that 2000 still fit.
    const Row rows[] = {
        // 64 x 48 buffers over a 4000 x 3000 array: ratio 0.016; the shift 400 x 0/4000 = 0 without a dimension.
        {"no master: entry 0, no shift", secondForm(2, -1, 4000, 3000, {1000, 1500, 2000, 1500}, 400, 0), {}, "0",
         false, "16 24 32 24",
         {success, noDimension, "INFO [outputshiftEnable: 0],[verticalShift=0.000000] [horizonalShift=0.000000] ",
          "INFO [widthRatio=0.016000][heightRatio=0.016000]"}},
        {"shift scaled by the frame dimension", secondForm(1, 0, 4000, 3000, {1000, 1500, 2000, 1500}, 400, 300),
         {2000, 1500}, "0", true, "216 174 32 24",
         {"INFO hybridraw ref frame index: 0", success, master + "4000x3000",
          "INFO snapshotCropRegion: left_1000, top_1500, width_2000, height_1500.",
          "INFO pipelineCropRegion: left_21, top_22, width_23, height_24.",
          "INFO userCropRegion: left_11, top_12, width_13, height_14.",
          "INFO outputShiftSnapshot: horizonalShift_400, verticalShift_300.", "INFO frameDimension (2000, 1500)",
          "INFO [outputshiftEnable: 0],[verticalShift=150.000000] [horizonalShift=200.000000] ",
          "INFO [widthRatio=0.016000][heightRatio=0.016000]"}},
        // 64 x 48 buffers over 4096 x 1536: ratios 1/64 and 1/32; the list's shift moves the crop before the scaling.
        {"listed shift, ratios of their own", secondForm(1, 0, 4096, 1536, {1024, 320, 2048, 768}), {}, "0", false,
         "16 9 32 24",
         {master + "4096x1536", "INFO Update snapshot outputShift 6, -4",
          "INFO [outputshiftEnable: 1],[verticalShift=-4.000000] [horizonalShift=6.000000] ",
          "INFO [widthRatio=0.015625][heightRatio=0.031250]"},
         {6, -4}},
        {"an empty active array leaves the rectangle", secondForm(1, 0, 0, 3000, {1, 2, 3, 4}), {}, "0", true, "9 9 9 9",
         {success, master + "0x3000", "INFO snapshotCropRegion: left_1, top_2, width_3, height_4.", noDimension}},
        // Five entries, the master the fifth: only four are looked at.
        {"master past the fourth entry", secondForm(5, 4, 4000, 3000, {1000, 1500, 2000, 1500}, 400, 0), {}, "0",
         false, "16 24 32 24",
         {success, noDimension, "INFO [outputshiftEnable: 0],[verticalShift=0.000000] [horizonalShift=0.000000] "}},
        {"a block shorter than one entry counts as absent",
         [] {
             // One byte less than a full entry, the nearest size that must be refused. The
             // rectangle then stays at its start value while the call still returns 0.
             std::vector<uint8_t> v = secondForm(1, 0, 4000, 3000, {1000, 1500, 2000, 1500});
             v.resize(13895);
             return v;
         }(),
         {}, "0", false, "9 9 9 9", {"ERROR get tag 'com.tavro.InputMetadataOpticalZoomDIZ' fialed"}},
        // 10X QBC: the snapshot crop wider than the frame dimension is held to it and pushed back;
        // the shift of -400 x 3000/4000 takes the left edge below 0.
        {"10X QBC wide crop", secondForm(1, 0, 4000, 3000, {0, 0, 5000, 1000}, -400, 0), {3000, 2000}, "72", true,
         "0 500 3000 1000",
         {master + "4000x3000", "INFO frameDimension (3000, 2000)",
          "INFO [outputshiftEnable: 0],[verticalShift=0.000000] [horizonalShift=-300.000000] ",
          "INFO lscPointInfo startx: 500, startY:500, fullWidth:4000 fullHeight:3000",
          "INFO src left:-300 ,top:500, cropRegion: left:0,top:500,width:3000,height:1000"}},
        // Shifts of 4000 x 3000/4000 and 1500 x 2000/3000 take the crop past the frame: held to it,
        // then pushed back inside.
        {"10X QBC crop pushed back", secondForm(1, 0, 4000, 3000, {0, 0, 2000, 1000}, 4000, 1500), {3000, 2000}, "72",
         true, "1000 1000 2000 1000",
         {master + "4000x3000", "INFO [outputshiftEnable: 0],[verticalShift=1000.000000] [horizonalShift=3000.000000] ",
          "INFO src left:3500 ,top:1500, cropRegion: left:3000,top:1500,width:2000,height:1000"}},
        // A vertical shift of -600 x 2000/3000 takes the top edge above the frame: held at 0.
        {"10X QBC crop above the frame", secondForm(1, 0, 4000, 3000, {0, 0, 2000, 2000}, 0, -600), {3000, 2000}, "72",
         true, "500 0 2000 2000",
         {master + "4000x3000", "INFO src left:500 ,top:-400, cropRegion: left:500,top:0,width:2000,height:2000"}},
        // A negative snapshot width leaves none; centred in the frame dimension.
        {"10X QBC negative width", secondForm(1, 0, 4000, 3000, {0, 0, 0xFFFFFFFBu, 1000}), {3000, 2000}, "72", true,
         "1500 500 0 1000", {master + "4000x3000", "INFO src left:1500 ,top:500, cropRegion: left:1500,top:500,width:0,height:1000"}},
    };
    LogMasksOn masks;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Request r(1);
        // Has to be set for the role in the expected master line. It is the request's camera and
        // not one of the ids in the record.
        r->cameraId = 3;
        r.params().setValue("capture_feature_type", row.feature);
        r.bytes(0, "com.tavro.InputMetadataOpticalZoomDIZ", row.zoom.data(), row.zoom.size());
        if (!row.dimension.empty()) r.vendor(0, "com.tavro.diz.sat.snapshot.frameDimension", row.dimension);
        // The request has a single frame, so frame 0 is also the last one, where the list is
        // looked for.
        if (!row.shiftList.empty()) r.vendor(0, "com.tavro.snapshot.outputshift.list", row.shiftList);
        LogCapture log;
        EXPECT_EQ(cropOf(r, row.v2, APSRECT{9, 9, 9, 9}), row.want);
        const std::vector<LogLine> all = log.take();
        expectLogged(all, row.lines);
        // The camera's fields only for a master entry; no ratios for 10X QBC.
        const bool masterRead = std::any_of(row.lines.begin(), row.lines.end(),
                                            [&master](const std::string& l) { return l.rfind(master, 0) == 0; });
        EXPECT_EQ(linesAt(all, "INFO", "i:", false), masterRead ? 1u : 0u);
        // The 10X QBC path works in the pixels of the frame dimension and never scales to the
        // buffer size, so it has no ratios to print.
        if (std::strcmp(row.feature, "72") == 0) EXPECT_EQ(linesAt(all, "INFO", "[widthRatio=", false), 0u);
        // The reference index goes back to the HAL whenever the record is read, also without an
        // active array to scale by.
        EXPECT_EQ(r.hasVendor(0, "com.tavro.capture.ref.index"), row.zoom.size() >= 13896);
    }
    // The final line names the master camera.
    for (const auto& [id, name] : std::vector<std::pair<int32_t, std::string>>{
             {0, "main"}, {1, "unknown"}, {2, "wide"}, {3, "tele"}, {4, "unknown"}}) {
        std::vector<uint8_t> zoom = secondForm(1, 0, 4000, 3000, {1000, 1500, 2000, 1500});
        // The id goes into both places, offsets 20 and 24, so the entry remains the master and
        // only the camera's name changes. Ids 0, 2 and 3 have names, and 1 and 4 read as unknown.
        std::memcpy(zoom.data() + 20, &id, 4);
        std::memcpy(zoom.data() + 24, &id, 4);
        Request r(1);
        r.bytes(0, "com.tavro.InputMetadataOpticalZoomDIZ", zoom.data(), zoom.size());
        LogCapture log;
        EXPECT_EQ(cropOf(r, false, APSRECT{}), "16 24 32 24");
        expectLogged(log.take(), {"INFO " + name + " cropRegion: left:16,top:24,width:32,height:24"});
    }
    // These globals still hold what the 10X QBC rows wrote. The loop in between runs the first
    // version only, which doesn't touch the second version's globals.
    EXPECT_EQ(hybridraw2::gProcessParams.lscPointInfo[0], 500);  // (4000 - 3000) / 2
    EXPECT_EQ(hybridraw2::gProcessParams.lscPointInfo[1], 500);  // (3000 - 2000) / 2
    EXPECT_EQ(hybridraw2::gActiveArrayWidth, 4000u);
    // As long as a record of this form is present, even a shortened one with the first version,
    // the host is not asked for a crop region.
    EXPECT_TRUE(DIZCropUtils::cropJournal().empty());

    // No shift list, the reference not the last frame: the frame's own shift moves the crop.
    for (bool v2 : {false, true}) {
        SCOPED_TRACE(v2);
        Request r(2);
        // The reference 0 isn't the last frame of the two, which is the condition for reading the
        // frame's own shift. The expected crop equals that of the listed shift 6,-4, so both
        // sources enter the calculation at the same point.
        r->metaIndex = 0;
        const std::vector<uint8_t> zoom = secondForm(1, 0, 4096, 1536, {1024, 320, 2048, 768});
        r.bytes(0, "com.tavro.InputMetadataOpticalZoomDIZ", zoom.data(), zoom.size());
        r.vendor(0, "com.tavro.snapshot.outputshift", std::vector<int32_t>{6, -4});
        LogCapture log;
        EXPECT_EQ(cropOf(r, v2, APSRECT{}), "16 9 32 24");
        expectLogged(log.take(), {"INFO get snapshot outputshift baseframe outputShifData 6, -4",
                                  "INFO [outputshiftEnable: 1],[verticalShift=-4.000000] [horizonalShift=6.000000] "});
    }

    // Through the gatherings' read: the second version keeps its active width and, unlike the
    // staged version, takes no composition crop.
    for (bool v2 : {false, true}) {
        SCOPED_TRACE(v2);
        Request r(1);
        const std::vector<uint8_t> zoom = secondForm(1, 0, 4000, 3000, {1000, 1500, 2000, 1500});
        r.bytes(0, "com.tavro.InputMetadataOpticalZoomDIZ", zoom.data(), zoom.size());
        // Ratios from 0.25 to 0.75 would cut the crop to its middle half if they were applied. The
        // expected rectangle is the full one, so neither version may read them on this path.
        for (const char* key : {"composition_crop_left_ratio", "composition_crop_top_ratio"}) r.params().setValue(key, "0.25");
        for (const char* key : {"composition_crop_right_ratio", "composition_crop_bottom_ratio"})
            r.params().setValue(key, "0.75");
        // Reset so the last check shows who wrote it: the second version stores 4000, the first
        // leaves the 0.
        hybridraw2::gActiveArrayWidth = 0;
        int32_t rect[4] = {9, 9, 9, 9};
        readCropInto(rect, r.get(), 0, v2);
        EXPECT_EQ(std::vector<int32_t>(rect, rect + 4), (std::vector<int32_t>{16, 24, 32, 24}));
        EXPECT_EQ(hybridraw2::gActiveArrayWidth, v2 ? 4000u : 0u);
    }

    // No zoom record: version 1 keeps the rectangle, version 2 asks the host.
    for (int p : {1, 2}) {
        // Made anew for each value, so the platform is back to its old setting after each round
        // and after the loop.
        PlatformScope platform(p);
        Request r(2);
        // Past the end on purpose: the request has two frames, so the index must be held to 1.
        r.params().setValue("ref_frame_index", "7");
        APSRECT rect{5, 6, 7, 8};
        LogCapture log;
        EXPECT_EQ(hybridRawGetMetaCropRectData(r.get(), 0, rect), 0);
        // Platform 2 answers a missing record with zeros, the other platform keeps what the caller
        // passed. Both return 0, so callers can't tell a missing record from the return value
        // alone.
        EXPECT_EQ(text(rect), getPlatform() == 2 ? "0 0 0 0" : "5 6 7 8");
        EXPECT_EQ(logged(log.take()), std::vector<std::string>{
                                          p == 2 ? "INFO mtk cropRegion: left:0,top:0,width:0,height:0"
                                                 : "ERROR get tag 'com.tavro.InputMetadataOpticalZoomDIZ' fialed"});
        // From here on the log capture is the same, but take() has already emptied it, so the
        // lines checked next belong to the second version's call alone.
        r.params().setValue(DIZCropUtils::kCropRegionHRKey, "[10, 20, 300, 200]");
        EXPECT_EQ(hybridRawGetMetaCropRectDataV2(r.get(), 0, rect), 0);
        EXPECT_EQ(text(rect), "10 20 300 200");
        // The reference 7 held to the last of the two frames.
        const std::vector<LogLine> all = log.take();
        expectLogged(all, {"INFO hybridraw ref frame index: 1", "INFO cropRegion: left:10,top:20,width:300,height:200"});
        EXPECT_EQ(linesAt(all, "INFO", "mtk cropRegion: left:10,top:20,width:300,height:200"), p == 2 ? 1u : 0u);
        // Both regions are present now and the input crop region wins: 1 2 30 20 replaces 10 20
        // 300 200.
        r.params().setValue(DIZCropUtils::kInputCropRegionKey, "[1, 2, 30, 20]");
        EXPECT_EQ(hybridRawGetMetaCropRectDataV2(r.get(), 0, rect), 0);
        EXPECT_EQ(text(rect), "1 2 30 20");
    }
    const std::vector<std::string> journal = DIZCropUtils::cropJournal();
    ASSERT_EQ(journal.size(), 8u);
    EXPECT_EQ(journal[0], "getCropRegionHR(frame=1) found");
    EXPECT_EQ(journal[1], "getInputCropRegion(frame=1) not found");
    EXPECT_EQ(journal[3], "getInputCropRegion(frame=1) found");

    APSRECT rect{};
    LogCapture log;
    // Two different failures, both answered with -1: no request at all, and a frame index 3 for
    // which a one-frame request has no metadata. Each has its own error text, checked below.
    EXPECT_EQ(hybridRawGetMetaCropRectData(nullptr, 0, rect), -1);
    Request r(1);
    EXPECT_EQ(hybridRawGetMetaCropRectDataV2(r.get(), 3, rect), -1);
    expectLogged(log.take(), {"ERROR The input param is nullptr", "ERROR The input pMetadata is nullptr"});
}

// Checks how the 10X QBC crop is kept 1 % away from the edges of the source and then brought back
// to the wanted aspect. The function changes the crop and the corrected size in place, and both
// appear in the expected text.
TEST(HybridRawCrop, TenXQbcShiftCorrection) {
    struct Row {
        const char* name;
        APSRECT crop;
        // correct goes in as the wished size and comes out as the size that was possible. param
        // gives the aspect to keep, and dst is compared with param to decide whether the crop's
        // width or height is recalculated from the source.
        PictureSize correct, src, param, dst;
        std::string want;                // crop, then the corrected size
        std::vector<std::string> lines;  // after the first line, which gives the thresholds
    };
    // A 4000 x 3000 source: thresholds 40, 30, 3960, 2970.
    const Row rows[] = {
        // Inside the margin, same aspect, dst equal to param: unchanged.
        {"inside", {100, 100, 0, 0}, {3000, 2250}, {4000, 3000}, {4000, 3000}, {4000, 3000}, "100 100 3000 2250 / 3000x2250",
         {"INFO dstWidth:3000 dstHeight:2250", "INFO update after 10x cropRegion: left:100, top:100, width:3000, height:2250 "}},
        // Touching the left edge: left 40, the right edge at most 3960; height follows the 4:3 aspect.
        {"left edge", {0, 100, 0, 0}, {4000, 2000}, {4000, 3000}, {4000, 3000}, {4000, 3000},
         "40 100 2666 2000 / 2666x2000",
         {"INFO convert dstWidth:3920", "INFO dstWidth:2666 dstHeight:2000",
          "INFO update after 10x cropRegion: left:40, top:100, width:2666, height:2000 "}},
        {"right edge passes 99 %", {1000, 100, 0, 0}, {3000, 2000}, {4000, 3000}, {4000, 3000}, {4000, 3000},
         "1000 100 2666 2000 / 2666x2000",
         {"INFO convert dstWidth:2960", "INFO dstWidth:2666 dstHeight:2000",
          "INFO update after 10x cropRegion: left:1000, top:100, width:2666, height:2000 "}},
        {"bottom passes 99 %", {100, 1000, 0, 0}, {3000, 2500}, {4000, 3000}, {4000, 3000}, {4000, 3000},
         "100 1000 2626 1970 / 2626x1970",
         {"INFO convert dstHeight:1970", "INFO dstWidth:2626 dstHeight:1970",
          "INFO update after 10x cropRegion: left:100, top:1000, width:2626, height:1970 "}},
        // dst differs from param: the width from the source's aspect.
        {"width from the source", {100, 100, 0, 0}, {3000, 2250}, {4000, 3000}, {3000, 2000}, {4000, 2000},
         "100 100 2666 2000 / 3000x2000",
         {"INFO dstWidth:3000 dstHeight:2000", "INFO correct width shift to 2666",
          "INFO update after 10x cropRegion: left:100, top:100, width:2666, height:2000 "}},
        {"zero param", {100, 100, 0, 0}, {3000, 2250}, {4000, 3000}, {0, 0}, {0, 0}, "100 100 3000 0 / 3000x0",
         {"INFO dstWidth:3000 dstHeight:0", "INFO update after 10x cropRegion: left:100, top:100, width:3000, height:0 "}},
        // Exactly on the margin: nothing converted.
        {"on the margin", {40, 30, 0, 0}, {3920, 2940}, {4000, 3000}, {4000, 3000}, {4000, 3000},
         "40 30 3920 2940 / 3920x2940",
         {"INFO dstWidth:3920 dstHeight:2940", "INFO update after 10x cropRegion: left:40, top:30, width:3920, height:2940 "}},
        // dst height differs from param: the height from the source's aspect.
        {"height from the source", {100, 100, 0, 0}, {3000, 2250}, {4000, 3000}, {3000, 2000}, {3000, 1000},
         "100 100 3000 2250 / 3000x2000",
         {"INFO dstWidth:3000 dstHeight:2000", "INFO correct height shift to 2250",
          "INFO update after 10x cropRegion: left:100, top:100, width:3000, height:2250 "}},
        // A crop that starts past the margin keeps no size on that axis.
        {"left past the right margin", {3970, 100, 0, 0}, {100, 2000}, {4000, 3000}, {4000, 3000}, {4000, 3000},
         "3970 100 0 0 / 0x0",
         {"INFO convert dstWidth:0", "INFO dstWidth:0 dstHeight:0",
          "INFO update after 10x cropRegion: left:3970, top:100, width:0, height:0 "}},
        {"top past the bottom margin", {100, 2980, 0, 0}, {3000, 100}, {4000, 3000}, {4000, 3000}, {4000, 3000},
         "100 2980 0 0 / 0x0",
         {"INFO convert dstHeight:0", "INFO dstWidth:0 dstHeight:0",
          "INFO update after 10x cropRegion: left:100, top:2980, width:0, height:0 "}},
        {"empty source", {7, 7, 7, 7}, {3000, 2250}, {0, 3000}, {4000, 3000}, {4000, 3000}, "7 7 7 7 / 3000x2250", {}},
        {"source without height", {7, 7, 7, 7}, {3000, 2250}, {4000, 0}, {4000, 3000}, {4000, 3000},
         "7 7 7 7 / 3000x2250", {}},
    };
    LogMasksOn masks;
    // Copied, not referenced: the call below writes into the row's crop and corrected size, and
    // the table itself is const. For a left edge at 0 the crop moves to 40, the width shrinks to
    // 3960 - 40 = 3920, and with height 2000 the 4:3 aspect leaves 2000 x 4 / 3 = 2666. At the
    // bottom 2970 - 1000 = 1970 limits the height, and the width follows as 2626.
    for (Row row : rows) {
        SCOPED_TRACE(row.name);
        // Built before the call because it needs the crop and size as they go in. Width and height
        // are fixed as 0 in the text, which suits every row whose log is checked.
        const std::string first = "INFO update before 10x cropRegion src left:" + std::to_string(row.crop.left) +
                                  ", top:" + std::to_string(row.crop.top) +
                                  ", width:0, height:0, dst threshold [L/T/R/B]: 40, 30, 3960, 2970, correctWidth:" +
                                  std::to_string(row.correct.width) + ", correctHeight:" + std::to_string(row.correct.height);
        LogCapture log;
        // The result is 0 in every row, also for an empty source, where crop and size must come
        // back unchanged.
        EXPECT_EQ(updateCropRegionWithShift(row.crop, row.correct, row.src, row.param, row.dst), 0);
        EXPECT_EQ(text(row.crop) + " / " + std::to_string(row.correct.width) + "x" + std::to_string(row.correct.height),
                  row.want);
        std::vector<std::string> got = logged(log.take());
        // The two rows without a usable source have no expected lines. The fixed thresholds in the
        // first line would not fit them, so their log isn't compared.
        if (row.lines.empty()) continue;
        ASSERT_FALSE(got.empty());
        EXPECT_EQ(got.front(), first);
        // Everything after the first line must match exactly, so a conversion or a correction that
        // should not have happened fails the row even when the final numbers agree.
        EXPECT_EQ(std::vector<std::string>(got.begin() + 1, got.end()), row.lines);
    }
}

}  // namespace
