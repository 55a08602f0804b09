// Composition by the application: the request list, the answer taken over, the final picture
// and the gain map exchanged; broken promises, refused answers; and the pre-process.
#include <algorithm>
#include <chrono>
#include <initializer_list>
#include <utility>

#include "DIZDataUtils.h"
#include "HostFaultCheck.h"
#include "PointerText.h"
#include "WaterMarkGainMapExchange.h"
#include "WaterMarkProcess.h"
#include "wm_fixture.h"

using namespace android;
using DizWatermarkApp::Answer;
using wmtest::ExpectedPicture;
using wmtest::Image;
using wmtest::WaterMarkTest;

namespace {

// Runs the watermark exchange with a scripted application and checks both ends of it. A test fills
// the request with a photo and perhaps a gain map or mask, queues an Answer with push, and then
// makes the call, which waits until that answer comes or the time runs out; so the answer has to
// be queued first. Afterwards the tests read the log through lines(), the pairs handed to the
// application through requests(), and what became of the request itself. The second fixture adds
// two output sizes, between which watermarkPreProcess scales the layout.
class Composition : public WaterMarkTest {
protected:
    void SetUp() override {
        WaterMarkTest::SetUp();
        SetUpRequest();
    }
    // Kept apart from SetUp because the local-HDR mask test puts a new request in place between
    // its rows and needs the same values again. The callback pointer has to be a number other than
    // 0: with the key removed or set to "0", the calls checked below return -1 before the
    // application is asked.
    void SetUpRequest() {
        params().setValue("jni_custom_data_callback_ptr", "12345");
        params().setValue("ai_master_watermark_rebuild", "1");
        request->identity = 77;
    }
    // Gives back a slogan that owns its pixels. The bitmap is copied at four bytes a pixel, so 20
    // x 10 takes 800 bytes, and is freed only after the copy; without the free, a bitmap would
    // leak with each slogan made.
    static DizWatermarkApp::Slogan slogan(uint32_t w, uint32_t h, int bx, int by, int seed) {
        DizWatermarkApp::Slogan s;
        s.width = w;
        s.height = h;
        s.borderX = bx;
        s.borderY = by;
        const uint64_t bmp = wmtest::makeBitmap(w, h, seed);
        s.rgba.assign(wmtest::bitmapBytes(bmp), wmtest::bitmapBytes(bmp) + size_t(w) * h * 4);
        DIZMemTrace::Native::free(reinterpret_cast<void*>(uintptr_t(bmp)));
        return s;
    }
    // The list is flat: key, value, key, value. The walk goes in steps of two, so a value that
    // happens to equal a key is not taken for one, and the first match wins.
    static std::string value(const std::vector<std::string>& list, const std::string& key) {
        // With i + 1 as the bound, an empty list or a last key without a value ends the loop
        // instead of reading past the end.
        for (size_t i = 0; i + 1 < list.size(); i += 2)
            if (list[i] == key) return list[i + 1];
        // A text of its own, so that a key missing from the list can be told from one sent with an
        // empty value.
        return "<absent>";
    }
};

TEST_F(Composition, AnswerSwapsInTheFinalPictureAndTheGainMap) {
    void* input = putPhoto(17, 64, 48);
    // Has to be taken before the call, because the photo's buffer is replaced there; the expected
    // picture is later built from these pixels.
    auto before = wmtest::snapshot(input);
    putGainMap(16, 12);
    params().setValue("watermark_iso", "100");
    Answer a;
    // The delay makes the wait measurable: the call may not return before 50 ms have gone by,
    // which shows that it blocks for the answer.
    a.delayMs = 50;
    a.bgWidth = 64;
    a.bgHeight = 48;
    a.slogans = {slogan(20, 10, 3, 4, 1)};
    // Every numbered answer under its own key, each with its own value.
    const std::vector<std::pair<std::string, std::string>> numbered = {
        {"watermark.device.size", "4097"},     {"watermark.params.addr", "4098"},  {"watermark.params.size", "4099"},
        {"watermark.custominfo.addr", "4100"}, {"watermark.custominfo.size", "4101"},
        {"watermark.filter.addr", "4102"},     {"watermark.filter.size", "8589934592"},
        {"watermark.director.addr", "4104"},   {"watermark.director.size", "4105"}};
    // The border of 12 differs on purpose from the slogan's own 3, so the check further down can
    // tell which of the two reaches the parameters.
    a.reserves = {{"watermark_border_x", "12"}, {"watermark.device.addr", "4096"}, {"watermark_style_id", "ai_7"}};
    // The values differ from one another, so two keys swapped by mistake would show. 8589934592 is
    // 2 to the power of 33: cut to 32 bits it would come back as 0.
    for (const auto& [key, v] : numbered) a.reserves.push_back({key, v});
    a.finalBuffer = DizWatermarkApp::FinalBuffer::Compose;
    a.gainMap = DizWatermarkApp::GainMap::Return;
    a.gainWidth = 20;
    a.gainHeight = 16;
    a.gainFill = 0x33;
    DizWatermarkApp::push(a);
    // The request starts with a slogan of its own, bitmap included, so that taking over the answer
    // has an old block to give back.
    request->sloganInfo.slogans = {wmtest::makeSlogan(5, 5, 0, 0, wmtest::makeBitmap(5, 5))};
    const auto t0 = std::chrono::steady_clock::now();
    // Asserted rather than expected, since the checks after it read a request that only a
    // successful call has changed.
    ASSERT_EQ(0, watermarkProcess(request.get()));
    EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(50));
    // Taken once and kept: lines() hands over what was logged since it was last called, so a
    // second call here would find nothing left to count.
    const std::vector<std::string> l = lines();
    for (const char* line : {"doWatermarkProcessInAPP start! callerType=0", "retrieve WaterMark Param From App successfully",
                             "doWatermarkProcessInAPP finish!"})
        EXPECT_EQ(1, std::count(l.begin(), l.end(), line)) << line;
    EXPECT_EQ(0, std::count(l.begin(), l.end(), "format not same, reallocate buffer and copy"));
    EXPECT_EQ(1, std::count(l.begin(), l.end(), "set gainmap, isUhdr: 1, isLocalHdr: 0"));
    const auto requests = DizWatermarkApp::requests();
    ASSERT_EQ(1u, requests.size());
    const auto& list = requests[0];
    const std::vector<std::string> keys = {"jpeg_width", "jpeg_height", "identity", "watermark_iso",
                                           "watermark_focalLength35Mm", "watermark_lens_aperture", "watermark_exposure_time",
                                           "image_stage_type", "origin_image", "origin_image_format", "gain_map_width",
                                           "gain_map_height", "gain_map", "gain_map_format"};
    // Fourteen keys make 28 strings. The size has to hold before the loop, which reads list[2 * i]
    // up to index 26; the loop then fixes the order of the keys as well as their names.
    ASSERT_EQ(keys.size() * 2, list.size());
    for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(keys[i], list[2 * i]);
    EXPECT_EQ("64", value(list, "jpeg_width"));
    EXPECT_EQ("77", value(list, "identity"));
    EXPECT_EQ("100", value(list, "watermark_iso"));
    // Caller type 0 is announced as stage 3. The test of the request list by caller shows that
    // type 2 is announced as 2.
    EXPECT_EQ("3", value(list, "image_stage_type"));
    EXPECT_EQ("17", value(list, "origin_image_format"));
    EXPECT_EQ("16", value(list, "gain_map_width"));
    EXPECT_EQ("12", value(list, "gain_map_height"));
    EXPECT_EQ("3", value(list, "gain_map_format"));
    // The application's picture replaced the photo.
    EXPECT_NE(input, photo());
    ExpectedPicture want(*before);
    // The slogan's vertical border counts from the bottom of the picture, while blend takes the
    // top row: 48 - 10 - 4 = 34. The slogan then covers rows 34 to 43 and leaves four rows below
    // it.
    want.blend(a.slogans[0].rgba.data(), 20, 10, 3, 48 - 10 - 4);
    // The false leaves the buffer with the request, which still owns it. A true here would have
    // the picture released twice.
    Image final(photo(), false);
    want.check(final, "the composed picture");
    // The answer is the request's slogan block; the old block was given back once.
    EXPECT_EQ(1u, DizWatermarkApp::releaseCalls());
    EXPECT_EQ(1u, DizWatermarkApp::releasedBlocks()) << "the old slogan's bitmap";
    ASSERT_EQ(1u, request->sloganInfo.slogans.size());
    EXPECT_EQ(20u, request->sloganInfo.slogans[0].sloganWidth);
    EXPECT_EQ("12", params().getValue("watermark_border_x"));
    // The answer's pairs name no vertical border, so the parameter reads "0", even though the
    // slogan itself was sent with a border of 4.
    EXPECT_EQ("0", params().getValue("watermark_border_Y"));
    EXPECT_EQ("4096", params().getValue("watermark.device.addr"));
    for (const auto& [key, v] : numbered) EXPECT_EQ(v, params().getValue(key)) << key;
    EXPECT_EQ("ai_7", params().getValue("watermark_style_id"));
    EXPECT_EQ("", params().getValue("watermark_background_path"));
    EXPECT_EQ("1", params().getValue("watermark_edit_enable"));
    EXPECT_EQ(1u, request->aiMasterWatermarkInfo.elementList.size());
    // The returned gain map replaced the request's.
    const buffer_info_t* map = gainMap();
    EXPECT_EQ(20u, map->width);
    EXPECT_EQ(16u, map->height);
    // Rows without padding: 20 pixels of three bytes make 60.
    EXPECT_EQ(60u, map->stride);
    // The last byte of the map, number 959, so a copy that stopped short of the final row would
    // not pass.
    EXPECT_EQ(0x33, static_cast<const uint8_t*>(map->data)[60 * 16 - 1]);
}

// The edit information is laid out with the base frame's orientation: the record's
// baseFrameIndex, not the host's metaIndex nor frame 0.
TEST_F(Composition, EditInformationTakesTheBaseFramesOrientation) {
    // Frame 0 gets its 180 degrees here, together with the photo; the loop below therefore starts
    // at frame 1, and degrees is read with i - 1.
    putPhoto(17, 64, 48, 180);
    const int32_t degrees[2] = {270, 90};
    for (int i = 1; i <= 2; ++i) {
        camera_metadata_t* plain = allocate_camera_metadata(2, 16);
        add_camera_metadata_entry(plain, ANDROID_JPEG_ORIENTATION, &degrees[i - 1], 1);
        // The request gets a copy, as the block it was made from is freed on the next line.
        request->logicMeta[i] = android::DIZMetadata::copyMetadata(plain);
        free_camera_metadata(plain);
    }
    request->frameNum = 3;
    // Points at frame 1 on purpose. That frame is turned by 270 degrees, a value neither pass
    // expects, so code that followed metaIndex would log the wrong orientation both times.
    request->metaIndex = 1;
    // Base frame 2 at 90 degrees, and frame 0 itself at 180.
    for (const auto& [base, line] : {std::pair<int, const char*>{2, "orientation: 90, bgSize: [48, 64]"},
                                     std::pair<int, const char*>{0, "orientation: 180, bgSize: [48, 64]"}}) {
        SCOPED_TRACE(base);
        request->baseFrameIndex = base;
        Answer a;
        a.bgWidth = 48;
        a.bgHeight = 64;
        a.slogans = {slogan(20, 10, 3, 4, 1)};
        // The orientation line is logged while the slogan's crop is made, and a slogan without
        // this composite text gets no crop. Without the pair there would be no line to look for.
        a.slogans[0].extraKV = {{"watermark_overlay_composite_info", "[1,2]"}};
        DizWatermarkApp::push(a);
        // Empties the log, so that what is found after the call was written by this pass and not
        // while it was set up.
        lines();
        ASSERT_EQ(0, watermarkProcess(request.get()));
        EXPECT_TRUE(has(lines(), line));
        EXPECT_EQ("1", params().getValue("watermark_edit_enable"));
        EXPECT_FALSE(request->watermarkUseBlackBorder) << "a white border unless black is asked";
    }
}

TEST_F(Composition, NoEditInformationForTheBitmapReferenceOrModeTwentyOne) {
    putPhoto(17, 64, 48);
    struct Case {
        int callerType;
        int capMode;
    } cases[] = {{1, 0}, {0, 21}};
    // Each case leaves the ordinary path in one point: the first by its caller type with mode 0,
    // the second by its mode with caller type 0. The exchange itself still succeeds with status 0;
    // only the mark of the edit information stays unset.
    for (const Case& c : cases) {
        request->capMode = DIZCapMode(c.capMode);
        DizWatermarkApp::push(Answer());
        ASSERT_EQ(0, doWatermarkProcessInAPP(request.get(), c.callerType)) << c.callerType;
        EXPECT_EQ("", params().getValue("watermark_edit_enable")) << c.callerType << " " << c.capMode;
    }
}

TEST_F(Composition, BrokenPromiseAndRefusedAnswersKeepTheRequest) {
    struct Case {
        const char* what;
        DizWatermarkApp::Delivery delivery;
        DizWatermarkApp::FinalBuffer finalBuffer;
        const char* line;
        int forgedHandles;  // the host refuses to describe a forged handle
    } cases[] = {
        {"broken promise", DizWatermarkApp::Delivery::BreakPromise, DizWatermarkApp::FinalBuffer::None,
         "the application gave no watermark", 0},
        {"forged final buffer", DizWatermarkApp::Delivery::Answer, DizWatermarkApp::FinalBuffer::Forged,
         "is not a buffer, refused", 1},
        {"final buffer of half the size", DizWatermarkApp::Delivery::Answer, DizWatermarkApp::FinalBuffer::WrongSize,
         "is 32x24 format 17, the output is 64x48 format 17: refused", 0},
        {"raw final buffer", DizWatermarkApp::Delivery::Answer, DizWatermarkApp::FinalBuffer::WrongFormat, "refused",
         0},
    };
    for (const Case& c : cases) {
        // The request is carried from case to case. Clearing the slogans and the canvas width
        // gives every case the same start, so the 0 expected after the call means that this case
        // changed nothing.
        request->sloganInfo.slogans.clear();
        request->sloganInfo.bgWidth = 0;
        // The map and the photo are put in only when missing. A refused answer must leave both
        // where they are, so from the second case on they are still those of the first.
        if (request->pUltraHDRInfo == nullptr) putGainMap(16, 12);
        void* input = request->dizInputBuff[0].imageBuffer ? photo() : putPhoto(17, 64, 48);
        Answer a;
        a.delivery = c.delivery;
        a.delayMs = 5;
        // A value to recognise: if any part of a refused slogan block were taken over, the canvas
        // width would read 99 instead of 0. The 8 x 8 gain map does the same for the map, whose
        // height must stay 12.
        a.bgWidth = 99;
        a.slogans = {slogan(8, 8, 0, 0, 3)};
        a.finalBuffer = c.finalBuffer;
        a.gainMap = DizWatermarkApp::GainMap::Return;
        a.gainWidth = a.gainHeight = 8;
        DizWatermarkApp::push(a);
        // Counted once the request is filled and the answer is queued, so a higher count after the
        // call would be something of the answer that was kept.
        const auto usage = DIZMemTrace::outstanding();
        {
            // The inner block limits the expected faults to this one call. The count is 1 for the
            // forged buffer and 0 for the rest, whose refusals have to come about without a host
            // fault.
            quorvel_test::ExpectHostFaults forged({.buffer = c.forgedHandles});
            EXPECT_EQ(-1, watermarkProcess(request.get())) << c.what;
        }
        EXPECT_TRUE(has(lines(), c.line)) << c.what;
        EXPECT_EQ(input, photo()) << c.what;
        EXPECT_EQ(0u, request->sloganInfo.bgWidth) << c.what;
        EXPECT_EQ(12u, gainMap()->height) << c.what;
        EXPECT_EQ(usage.count, DIZMemTrace::outstanding().count) << c.what << ": nothing of the answer is left";
    }
}

TEST_F(Composition, RequestListByCallerAndOutputSize) {
    putPhoto(17, 64, 48);
    putGainMap(16, 12);
    // Only the width is set. The list then carries 4096 for the width, while the height falls back
    // to the photo's 48, which shows that the two sides are looked up separately.
    params().setValue("output_width", "4096");
    DizWatermarkApp::push(Answer());
    ASSERT_EQ(0, doWatermarkProcessInAPP(request.get(), 2));
    const auto list = DizWatermarkApp::requests().at(0);
    EXPECT_EQ("4096", value(list, "jpeg_width"));
    EXPECT_EQ("48", value(list, "jpeg_height"));
    EXPECT_EQ("2", value(list, "image_stage_type"));
    EXPECT_EQ("<absent>", value(list, "gain_map")) << "reference callers hand no gain map";
    // No new answer is queued for the call that follows, because it gives up on the missing
    // callback before it asks anyone.
    params().removeValue("jni_custom_data_callback_ptr");
    EXPECT_EQ(-1, doWatermarkProcessInAPP(request.get(), 0));
    EXPECT_TRUE(has(lines(), "dataCallback is null, so return"));
}

TEST_F(Composition, FinalBufferEqualToThePhotoAndPngBypass) {
    void* input = putPhoto(35, 64, 48);
    dizandroid::setProperty("persist.vendor.camera.png.bypass", "1");
    g_PropEnableFlag = true;
    Answer a;
    // The final buffer is named by its address as decimal text, and here that is the photo's own.
    // The request must then keep the handle it has instead of swapping it or releasing it.
    a.reserves = {{"final_buffer", wmtest::decimal(reinterpret_cast<uintptr_t>(input))}};
    DizWatermarkApp::push(a);
    ASSERT_EQ(0, watermarkProcess(request.get()));
    g_PropEnableFlag = false;
    EXPECT_EQ(input, photo());
    EXPECT_EQ("", params().getValue("watermark_edit_enable")) << "no edit information with the bypass";
}

TEST_F(Composition, ReLayoutCopiesThePhotoRowByRow) {
    void* input = putPhoto(17, 64, 48, 0, 96);
    auto before = wmtest::snapshot(input);
    // Makes the host answer that the formats differ, which is what leads to the new buffer and the
    // copy into it.
    DizHostBuffers::setFormatSameAnswer(0);
    DizWatermarkApp::push(Answer());
    ASSERT_EQ(0, watermarkProcess(request.get()));
    const std::vector<std::string> l = lines();
    EXPECT_EQ(1, std::count(l.begin(), l.end(), "format not same, reallocate buffer and copy"));
    ASSERT_NE(input, photo());
    Image copy(photo(), false);
    // Nothing is blended in, so the copy has to match the snapshot of the first buffer pixel by
    // pixel.
    ExpectedPicture(*before).check(copy, "re-laid out");
    EXPECT_EQ("WMOut", DizHostBuffers::name(photo()));
    // The name was confirmed on the line before, so this hits exactly the buffer of the re-layout.
    // The second call then fails while preparing the photo, before the application is asked.
    DIZMemTrace::failAllocationsNamed("WMOut");
    // The photo as the first call left it. The failed call must not have exchanged or dropped it.
    void* again = photo();
    EXPECT_EQ(-1, watermarkProcess(request.get()));
    EXPECT_TRUE(has(lines(), "WMOut"));
    EXPECT_EQ(again, photo());
    EXPECT_EQ(1u, DizWatermarkApp::requests().size()) << "no request without a photo to describe";
}

TEST_F(Composition, LocalHdrMaskOfAnotherSizeIsHandedAtTheRecordedSize) {
    putPhoto(17, 64, 48);
    // The mask measures 16 x 12 but is recorded as 20 x 14, and the recorded size is what the
    // pairs must name.
    void* mask = putMask(16, 12, false, 20, 14);
    Answer a;
    a.gainMap = DizWatermarkApp::GainMap::WrongFormat;  // a Y8 buffer: the mask format
    a.gainWidth = 24;
    a.gainHeight = 18;
    DizWatermarkApp::push(a);
    ASSERT_EQ(0, watermarkProcess(request.get()));
    const auto list = DizWatermarkApp::requests().at(0);
    EXPECT_EQ("20", value(list, "gain_map_width"));
    EXPECT_EQ("538982489", value(list, "gain_map_format"));
    // 24 x 18 is neither the mask's real size nor its recorded one. The application's mask is
    // accepted all the same, and the record follows it.
    EXPECT_EQ(24, request->pLocalHDRMeta->maskWidth) << "the application's mask is taken";
    EXPECT_EQ(18, request->pLocalHDRMeta->maskHeight);
    EXPECT_EQ("app_gain_map", DizHostBuffers::name(request->pLocalHDRMeta->hwBuffer56));
    // A text style keeps the mask out of the exchange.
    params().setValue("watermark_style_id", "my_text_style_2");
    DizWatermarkApp::push(Answer());
    ASSERT_EQ(0, watermarkProcess(request.get()));
    EXPECT_EQ("<absent>", value(DizWatermarkApp::requests().at(1), "gain_map"));
}

// The local-HDR mask exchange: a mask of the recorded size is handed as it is (the second slot
// when set); a smaller one is copied into a buffer of the recorded size that takes its slot; an
// answer without a map, or with the handed mask itself, changes nothing.
TEST_F(Composition, LocalHdrMaskHandedAsRecordedAndKeptWithoutANewOne) {
    struct Row {
        const char* what;
        uint32_t w, h;
        bool secondSlot;
        // 0, 0 records the mask at its own size, which is 18 x 12 in the first two rows. The third
        // records 18 x 12 for a mask of 14 x 10, so all rows expect the same size in the pairs.
        uint32_t recordedW, recordedH;
        DizWatermarkApp::GainMap answer;
        bool sameHandle;  // the request's slot still names the mask it had
    };
    const Row rows[] = {
        {"recorded size, no map back", 18, 12, false, 0, 0, DizWatermarkApp::GainMap::None, true},
        {"recorded size, second slot, the mask itself back", 18, 12, true, 0, 0, DizWatermarkApp::GainMap::Handed,
         true},
        {"smaller than recorded, no map back", 14, 10, false, 18, 12, DizWatermarkApp::GainMap::None, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // r refers into the array, so its address equals that of the array's start only for the
        // first row, which uses the request made by SetUp.
        if (&r != rows) {  // a fresh request for each row: the last one releases its buffers
            request = std::make_unique<AlgoProcessData>();
            request->pParamsHolder = new DIZParamsHolder();
            // The holder comes from a plain new and is entered in the memory trace by hand, with
            // its size. The tests do this for the raw objects they hang on the request.
            DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(request->pParamsHolder, sizeof(DIZParamsHolder), __FILE__, __LINE__));
            SetUpRequest();
        }
        putPhoto(17, 64, 48);
        void* mask = putMask(r.w, r.h, r.secondSlot, r.recordedW, r.recordedH);
        // The rows are copied out now, since in the last row the mask is released during the call
        // and could not be read afterwards.
        std::vector<std::vector<uint8_t>> before;
        for (uint32_t y = 0; y < r.h; ++y) {
            const uint8_t* row = DizHostBuffers::planeRow(mask, 0, y);
            before.emplace_back(row, row + r.w);
        }
        Answer a;
        a.gainMap = r.answer;
        a.gainFill = 0x5a;
        DizWatermarkApp::push(a);
        lines();
        ASSERT_EQ(0, watermarkProcess(request.get()));
        const std::vector<std::string> logged = lines();
        const auto list = DizWatermarkApp::requests().back();
        // Read after the call, through a reference, because the slot may by then name another
        // buffer than mask. The second slot is looked at only in the row that filled it.
        void*& slot = r.secondSlot ? request->pLocalHDRMeta->hwBuffer64 : request->pLocalHDRMeta->hwBuffer56;
        // The line names the old handle and the new one. Where the mask is kept, it must not be
        // logged at all.
        EXPECT_EQ(r.sameHandle ? 0 : 1, std::count(logged.begin(), logged.end(),
                                                   "change gain map size, buffer: " + pointerText(mask) + ", " +
                                                       pointerText(slot)));
        EXPECT_EQ("18", value(list, "gain_map_width"));
        EXPECT_EQ("12", value(list, "gain_map_height"));
        EXPECT_EQ(wmtest::decimal(reinterpret_cast<uintptr_t>(slot)), value(list, "gain_map"));
        EXPECT_EQ(18, request->pLocalHDRMeta->maskWidth);
        EXPECT_EQ(12, request->pLocalHDRMeta->maskHeight);
        // Has to hold before the rows of this buffer are read below.
        ASSERT_TRUE(DizHostBuffers::isBuffer(slot));
        EXPECT_EQ(r.sameHandle, slot == mask);
        if (!r.sameHandle) {
            EXPECT_FALSE(DizHostBuffers::isBuffer(mask)) << "the smaller mask is released";
            EXPECT_EQ("tempgainmap", DizHostBuffers::name(slot));
            // The mask's rows at the top left of the new one, row by row; 0 where it does not reach.
            for (uint32_t y = 0; y < r.recordedH; ++y) {
                const uint8_t* row = DizHostBuffers::planeRow(slot, 0, y);
                // With a mask of 14 x 10 in a buffer of 18 x 12, rows 0 to 9 hold fourteen mask
                // bytes and then four zeros, and rows 10 and 11 are zero throughout.
                std::vector<uint8_t> want(r.recordedW, 0);
                if (y < r.h) std::copy(before[y].begin(), before[y].end(), want.begin());
                EXPECT_EQ(want, std::vector<uint8_t>(row, row + r.recordedW)) << "row " << y;
            }
        }
    }
}

// The pairs carry the recorded mask size, also a recorded height of 0.
TEST_F(Composition, LocalHdrPairsNameARecordedHeightOfZero) {
    putPhoto(17, 64, 48);
    putMask(18, 12);
    // The buffer still has 12 rows, so a pair of "0" can only come from the record. The mask is
    // handed over all the same.
    request->pLocalHDRMeta->maskHeight = 0;
    Answer a;
    a.gainMap = DizWatermarkApp::GainMap::None;
    DizWatermarkApp::push(a);
    ASSERT_EQ(0, watermarkProcess(request.get()));
    const auto list = DizWatermarkApp::requests().at(0);
    EXPECT_EQ("18", value(list, "gain_map_width"));
    EXPECT_EQ("0", value(list, "gain_map_height"));
    EXPECT_EQ(wmtest::decimal(reinterpret_cast<uintptr_t>(request->pLocalHDRMeta->hwBuffer56)), value(list, "gain_map"));
}

// A text style keeps the local-HDR mask out of the exchange, not the Ultra HDR gain map.
TEST_F(Composition, TextStyleKeepsTheGainMapInTheExchange) {
    putPhoto(17, 64, 48);
    putGainMap(20, 14);
    params().setValue("watermark_style_id", "ai_text_style_3");
    DizWatermarkApp::push(Answer());
    ASSERT_EQ(0, watermarkProcess(request.get()));
    const auto list = DizWatermarkApp::requests().at(0);
    EXPECT_EQ("20", value(list, "gain_map_width"));
    EXPECT_EQ("14", value(list, "gain_map_height"));
    EXPECT_EQ("3", value(list, "gain_map_format"));
    EXPECT_NE("<absent>", value(list, "gain_map"));
}

// The Ultra HDR hand-over gives the application a copy of the map's pixels; with no answer the
// copy is released.
TEST_F(Composition, UltraHdrHandOverCopiesTheMapPixels) {
    putPhoto(17, 64, 48);
    const buffer_info_t* map = putGainMap(20, 14);
    std::vector<std::string> list;
    // Called directly, without an application, so the copy can be looked at before anything takes
    // it or lets it go.
    const GainMapHandOver out = handGainMapToApp(request.get(), list);
    ASSERT_TRUE(DizHostBuffers::isBuffer(out.handed));
    EXPECT_TRUE(out.isCopy);
    EXPECT_EQ("gainmap", DizHostBuffers::name(out.handed));
    EXPECT_EQ(wmtest::decimal(reinterpret_cast<uintptr_t>(out.handed)), value(list, "gain_map"));
    const auto* px = static_cast<const uint8_t*>(map->data);
    for (uint32_t y = 0; y < 14; ++y) {
        const uint8_t* row = DizHostBuffers::planeRow(out.handed, 0, y);
        // Compared by rows of 20 x 3 = 60 bytes, because the rows of the host buffer are looked up
        // one at a time and may lie further apart than those of the map.
        EXPECT_EQ(std::vector<uint8_t>(px + y * 60, px + y * 60 + 60), std::vector<uint8_t>(row, row + 60)) << "row " << y;
    }
    dropGainMapHandOver(out);
    EXPECT_FALSE(DizHostBuffers::isBuffer(out.handed));
}

// A gain map without "ultra_hdr_enable" is not handed to the application.
TEST_F(Composition, GainMapWithoutTheSwitchStaysHome) {
    putPhoto(17, 64, 48);
    putGainMap(20, 14);
    // Has to follow putGainMap. The same set-up with the key left in place logs isUhdr: 1, so it
    // is the missing key alone that keeps the map back.
    params().removeValue("ultra_hdr_enable");
    DizWatermarkApp::push(Answer());
    ASSERT_EQ(0, watermarkProcess(request.get()));
    EXPECT_TRUE(has(lines(), "set gainmap, isUhdr: 0, isLocalHdr: 0"));
    EXPECT_EQ("<absent>", value(DizWatermarkApp::requests().at(0), "gain_map"));
}

// The application may answer with the very copy it was handed, marked: the marks reach the
// request's gain map and the copy is released.
TEST_F(Composition, HandedGainMapReturnedMarkedIsTakenAndReleased) {
    putPhoto(17, 64, 48);
    putGainMap(16, 12);
    Answer a;
    a.gainMap = DizWatermarkApp::GainMap::Handed;
    a.gainFill = 0x44;
    DizWatermarkApp::push(a);
    ASSERT_EQ(0, watermarkProcess(request.get()));
    const auto list = DizWatermarkApp::requests().at(0);
    // The pair holds the copy's address as decimal text; it is turned back into a handle to ask
    // whether the buffer still exists.
    void* handed = reinterpret_cast<void*>(uintptr_t(std::stoull(value(list, "gain_map"))));
    EXPECT_FALSE(DizHostBuffers::isBuffer(handed)) << "the handed copy is released";
    const buffer_info_t* map = gainMap();
    ASSERT_EQ(16u, map->width);
    ASSERT_EQ(12u, map->height);
    const auto* px = static_cast<const uint8_t*>(map->data);
    // The first byte, one inside the sixth row (16 x 3 x 5 + 7 = 247) and the last, 575, so a mark
    // that reached only part of the map would be noticed.
    for (size_t i : {size_t{0}, size_t{16 * 3 * 5 + 7}, size_t{16 * 12 * 3 - 1}}) EXPECT_EQ(0x44, px[i]) << i;
}

TEST_F(Composition, ForgedGainMapIsIgnoredLoudly) {
    putPhoto(17, 64, 48);
    putGainMap(16, 12);
    Answer a;
    a.gainMap = DizWatermarkApp::GainMap::Forged;
    DizWatermarkApp::push(a);
    {
        // One fault is expected, as with the forged final buffer, but the outcome differs: a
        // forged picture fails the whole call, while a forged gain map is passed over and the
        // status stays 0.
        quorvel_test::ExpectHostFaults forged({.buffer = 1});
        ASSERT_EQ(0, watermarkProcess(request.get()));
    }
    EXPECT_TRUE(has(lines(), "from the application is not a buffer, ignored"));
    EXPECT_EQ(12u, gainMap()->height);
}

// Prepares a request for which the application is asked again: the output of 8000 x 6000 is twice
// the earlier 4000 x 3000 on both sides. The first two values are needed as well, since without
// the flag, or with feature 74, the pre-process reports that there is nothing to update.
class PreProcess : public Composition {
protected:
    void SetUp() override {
        Composition::SetUp();
        params().setValue("full_bining_qbc_open", "1");
        params().setValue("capture_feature_type", "75");
        params().setValue("pref_output_width", "4000");
        params().setValue("pref_output_height", "3000");
        params().setValue("output_width", "8000");
        params().setValue("output_height", "6000");
        params().setValue("watermark_makeup_width", "4000");
        params().setValue("watermark_border_x", "101");
        params().setValue("watermark_border_Y", "3");
    }
    void setAll(std::initializer_list<std::pair<const char*, const char*>> values) {
        for (const auto& [key, v] : values) params().setValue(key, v);
    }
};

TEST_F(PreProcess, TimeOutScalesTheLayout) {
    setAll({{"watermark_iso", "100"}, {"watermark_focalLength35Mm", "26"}, {"watermark_lens_aperture", "1.8"},
            {"watermark_exposure_time", "1/50"}});
    // Each call needs its own silent answer in the queue, which is why it is pushed again before
    // every later run in this test.
    Answer never;
    never.delivery = DizWatermarkApp::Delivery::Never;
    DizWatermarkApp::push(never);
    EXPECT_EQ(-1, watermarkPreProcess(request.get()));
    EXPECT_TRUE(has(lines(), "retrieve WaterMark Param From App time out, above 200ms, still use old watermark"));
    // The call fails, yet the layout is scaled: 4000 x 2 = 8000, 101 x 2 = 202 and 3 x 2 = 6. The
    // old watermark is thereby fitted to the new output size.
    EXPECT_EQ("8000", params().getValue("watermark_makeup_width"));
    EXPECT_EQ("202", params().getValue("watermark_border_x"));
    EXPECT_EQ("6", params().getValue("watermark_border_Y"));
    EXPECT_EQ("0", params().getValue("watermark_makeup_height")) << "an unset value scales from 0";
    const auto list = DizWatermarkApp::requests().at(0);
    // Seven pairs and no more. The picture, its format, the stage and the gain map, which the
    // final composition sends, are not part of this earlier request.
    EXPECT_EQ(list, (std::vector<std::string>{"jpeg_width", "8000", "jpeg_height", "6000", "identity", "77", "watermark_iso",
                                              "100", "watermark_focalLength35Mm", "26", "watermark_lens_aperture", "1.8",
                                              "watermark_exposure_time", "1/50"}));
    // Half the size: 3 x 0.5 + 0.5 truncates to 2.
    params().setValue("output_width", "2000");
    params().setValue("output_height", "1500");
    params().setValue("watermark_border_x", "3");
    DizWatermarkApp::push(never);
    EXPECT_EQ(-1, watermarkPreProcess(request.get()));
    EXPECT_EQ("2", params().getValue("watermark_border_x"));
    // Only the height differs, feature 73: still asked. Unset layout values scale from 0.
    params().setValue("capture_feature_type", "73");
    // The width is back at the earlier 4000, and the height is 6000 against 3000. One differing
    // side is enough for the application to be asked.
    params().setValue("output_width", "4000");
    params().setValue("output_height", "6000");
    params().removeValue("watermark_makeup_width");
    params().removeValue("watermark_border_x");
    params().removeValue("watermark_border_Y");
    DizWatermarkApp::push(never);
    EXPECT_EQ(-1, watermarkPreProcess(request.get()));
    EXPECT_TRUE(has(lines(), "retrieve WaterMark Param From App time out, above 200ms, still use old watermark"));
    EXPECT_EQ("0", params().getValue("watermark_makeup_width"));
    EXPECT_EQ("0", params().getValue("watermark_border_x"));
    EXPECT_EQ("0", params().getValue("watermark_border_Y"));
    // Widths scale by 2, heights by 1.5: each value by its own side's ratio.
    setAll({{"output_width", "8000"}, {"output_height", "4500"}, {"watermark_makeup_width", "4000"},
            {"watermark_makeup_height", "3000"}, {"watermark_border_x", "101"}, {"watermark_border_Y", "3"}});
    // The ratios are 8000 / 4000 = 2 and 4500 / 3000 = 1.5. A single ratio for both would turn the
    // height of 3000 into 6000, or the width of 4000 into 6000.
    DizWatermarkApp::push(never);
    EXPECT_EQ(-1, watermarkPreProcess(request.get()));
    EXPECT_EQ("8000", params().getValue("watermark_makeup_width"));
    EXPECT_EQ("4500", params().getValue("watermark_makeup_height"));
    EXPECT_EQ("202", params().getValue("watermark_border_x"));
    EXPECT_EQ("5", params().getValue("watermark_border_Y")) << "3 x 1.5 + 0.5";
    EXPECT_EQ(0u, DizWatermarkApp::releaseCalls()) << "the old slogans stay";
}

TEST_F(PreProcess, WhenNothingIsAsked) {
    struct Case {
        const char* key;
        const char* value;
        int status;
        const char* line;
    } cases[] = {
        {"capture_feature_type", "74", 0, "isHighDefinitionMode:0, bIsDoRE:0, need not update"},
        {"turboraw_resolution_enhance", "1", 0, "need not update"},
        {"output_width", "4000", 0, "same size, need not update"},
        {"output_height", "0", -1, "data error, originalOutputWidth:4000, originalOutputHeight:3000, newOutputWidth:8000, newOutputHeight:0"},
        {"jni_custom_data_callback_ptr", "0", -1, "dataCallback is null, so return"},
        // Unset keys take their defaults.
        {"capture_feature_type", nullptr, 0, "isHighDefinitionMode:0, bIsDoRE:0, need not update"},
        {"full_bining_qbc_open", nullptr, 0, "isHighDefinitionMode:0, bIsDoRE:0, need not update"},
        {"pref_output_width", nullptr, -1, "data error, originalOutputWidth:0, originalOutputHeight:3000, newOutputWidth:8000, newOutputHeight:6000"},
        {"pref_output_height", nullptr, -1, "data error, originalOutputWidth:4000, originalOutputHeight:0, newOutputWidth:8000, newOutputHeight:6000"},
        {"output_width", nullptr, -1, "data error, originalOutputWidth:4000, originalOutputHeight:3000, newOutputWidth:0, newOutputHeight:6000"},
        {"output_height", nullptr, -1, "data error, originalOutputWidth:4000, originalOutputHeight:3000, newOutputWidth:8000, newOutputHeight:0"},
    };
    // Each row changes one key of the set-up, or removes it where the value is null, and puts it
    // back at the end, so that the rows do not depend on each other.
    for (const Case& c : cases) {
        const std::string saved = params().getValue(c.key);
        if (c.value)
            params().setValue(c.key, c.value);
        else
            params().removeValue(c.key);
        // The row for equal sizes needs both sides to match. With the width alone at 4000, the
        // height of 6000 would still differ from 3000 and the application would be asked.
        if (std::string(c.key) == "output_width" && c.value) params().setValue("output_height", "3000");
        EXPECT_EQ(c.status, watermarkPreProcess(request.get())) << c.key;
        EXPECT_TRUE(has(lines(), c.line)) << c.key;
        params().setValue(c.key, saved);
        // Also undoes the height of 3000 set for the row of equal sizes, which restoring c.key
        // does not cover.
        params().setValue("output_height", "6000");
    }
    // Holds for the whole table: no row got as far as the application, whether it ended with 0 or
    // with -1.
    EXPECT_TRUE(DizWatermarkApp::requests().empty());
}

TEST_F(PreProcess, AnswerReplacesTheSlogans) {
    request->sloganInfo.slogans = {wmtest::makeSlogan(5, 5, 0, 0, wmtest::makeBitmap(5, 5))};
    Answer a;
    a.slogans = {slogan(10, 10, 7, 7, 1), slogan(4, 4, 1, 1, 2)};
    // Each numbered answer under its own key; the addresses and sizes are 64-bit.
    const std::vector<std::pair<std::string, std::string>> numbered = {
        {"watermark_makeup_height", "340"},          {"watermark_border_x", "202"},
        {"watermark_border_Y", "7"},                 {"watermark.device.addr", "81985529216486895"},
        {"watermark.device.size", "4097"},           {"watermark.params.addr", "4098"},
        {"watermark.params.size", "99"},             {"watermark.custominfo.addr", "4100"},
        {"watermark.custominfo.size", "4101"},       {"watermark.filter.addr", "4102"},
        {"watermark.filter.size", "8589934592"},     {"watermark.director.addr", "4104"},
        {"watermark.director.size", "4294967301"}};
    // 4294967301 is 2 to the power of 32 plus 5, so a size kept in 32 bits would read back as 5.
    for (const auto& [key, v] : numbered) a.reserves.push_back({key, v});
    DizWatermarkApp::push(a);
    ASSERT_EQ(0, watermarkPreProcess(request.get()));
    const std::vector<std::string> l = lines();
    EXPECT_EQ(1, std::count(l.begin(), l.end(), "retrieve WaterMark Param From App successfully"));
    // Only the end of the line is compared. The test on the length comes first, because
    // subtracting a longer tail from a shorter line would wrap around.
    EXPECT_EQ(1, std::count_if(l.begin(), l.end(), [](const std::string& line) {
                  const std::string tail = ", new size 8000x6000";
                  return line.size() > tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0;
              }));
    EXPECT_EQ(2u, request->sloganInfo.slogans.size());
    // The answer gives no makeup width, and the 4000 of the set-up does not survive it: the
    // parameter becomes "0".
    EXPECT_EQ("0", params().getValue("watermark_makeup_width"));
    for (const auto& [key, v] : numbered) EXPECT_EQ(v, params().getValue(key)) << key;
    EXPECT_EQ(1u, DizWatermarkApp::releaseCalls());
}

}  // namespace
