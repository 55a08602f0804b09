// Edit information: the overlap crop by orientation, the ordinary and AI-master extenders.
#include <dirent.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <png.h>

#include "DIZCropUtils.h"
#include "DIZFormatConverter.h"
#include "DIZJsonParser.h"
#include "WaterMarkEdit.h"
#include "wm_fixture.h"

using namespace android;
using wmtest::Image;
using wmtest::WaterMarkTest;

namespace {

// Checks what is stored with a picture so that its watermark can be edited later: the piece of
// photo under a slogan, the slogan as PNG, and the list of elements with their rectangles and
// gain-map crops. The fixture gives the tests a patterned photo of 400 x 300 and collects the
// debug dumps. A test describes canvas and slogans, calls the crop function or one of the
// extenders, and compares log, request and pixels. Crops handed out directly belong to the test,
// while those stored in the request stay with it.
class Edit : public WaterMarkTest {
protected:
    // The dumps written so far, by the name after the time stamp, with their bytes; taken away.
    std::vector<std::pair<std::string, std::string>> takeDumps() {
        const std::string dir = root_.root() + "/data/vendor/camera_dump/watermark/";
        std::vector<std::pair<std::string, std::string>> out;
        if (DIR* d = ::opendir(dir.c_str())) {
            while (const dirent* e = ::readdir(d)) {
                const std::string n = e->d_name;
                // The time stamp in front changes from run to run, so the name is cut at the first
                // marker found. Entries with neither marker, such as "." and "..", are skipped.
                const size_t at = n.find("_watermark_") != std::string::npos ? n.find("_watermark_") : n.find("_croped_");
                if (at == std::string::npos) continue;
                std::ifstream f(dir + n, std::ios::binary);
                out.emplace_back(n.substr(at), std::string(std::istreambuf_iterator<char>(f), {}));
            }
            ::closedir(d);
        }
        // A second walk clears the directory, including files the first one skipped. The names are
        // gathered before anything is removed, as a directory changed while it is read may give an
        // uncertain listing.
        if (DIR* d = ::opendir(dir.c_str())) {
            std::vector<std::string> names;
            while (const dirent* e = ::readdir(d)) names.push_back(e->d_name);
            ::closedir(d);
            for (const std::string& n : names) ::remove((dir + n).c_str());
        }
        // readdir promises no order. Sorted, "_croped_" comes before "_watermark_", and
        // "_watermark_0_crop_" before "_watermark_120x40.png", which the tests rely on when they
        // index the result.
        std::sort(out.begin(), out.end());
        return out;
    }
    void SetUp() override {
        WaterMarkTest::SetUp();
        photo = std::make_unique<Image>(17, 400, 300);
        photo->fillPattern();
    }
    void TearDown() override {
        // The photo is let go before the base fixture tears down. Left to the destructor, it would
        // still be alive at that point.
        photo.reset();
        WaterMarkTest::TearDown();
    }
    std::unique_ptr<Image> photo;
};

// RGBA bytes a PNG holds.
std::vector<uint8_t> decodePng(const DIZBuffer& png, uint32_t* w, uint32_t* h) {
    // Without a readable PNG the result is empty and w and h stay as the caller set them. The
    // caller starts them at 0, so its size check fails before any pixel is compared.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png.engaged || png_image_begin_read_from_memory(&image, png.bytes.data(), png.bytes.size()) == 0) return {};
    // Set after the header is read and before the size is computed: libpng converts to this
    // format, and 120 x 40 pixels then take 19200 bytes.
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
    png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr);
    *w = image.width;
    *h = image.height;
    return rgba;
}

// An NV12 photo's crop buffer takes the usage of "com.tavro.diz.watermark.convertusage" when it is
// non-zero; NV21 keeps 0x20003.
TEST_F(Edit, CropUsageOfAnNv12PhotoFromItsJsonKey) {
    // The first case takes the usage from the JSON value, the second has no value and falls back,
    // and the third has the value but a format that ignores it.
    struct Case {
        uint32_t format;
        int usage;  // the JSON value, 0: absent
        const char* tail;
    } cases[] = {{35, 0x30003, "] usage:0x30003"}, {35, 0, "] usage:0x20003"}, {17, 0x30003, "] usage:0x20003"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tail);
        // The JSON values outlive a single call, so they are cleared for each case and once more
        // after the loop; otherwise the second case would see the first one's number.
        DIZJsonParser::clearJsonValues();
        if (c.usage != 0) DIZJsonParser::setJsonInts("com.tavro.diz.watermark.convertusage", {c.usage});
        Image source(c.format, 400, 300);
        slogan_info_v block;
        block.bgWidth = 400;
        block.bgHeight = 340;
        block.slogans = {wmtest::makeSlogan(120, 40, 10, 30, 0)};
        void* out = nullptr;
        RectangleCoordinate rect;
        waterMarkWriteOverlapImage(source.planes(), out, 0, block, 0, 0, rect);
        const std::vector<std::string> logged = lines();
        // Only the start and the end of the line matter here; the crop numbers between them are
        // checked by the next test.
        EXPECT_EQ(1, std::count_if(logged.begin(), logged.end(), [&](const std::string& l) {
                      return l.rfind("orientation: 0, bgSize: [400, 340], crop size: [", 0) == 0 &&
                             l.size() > std::strlen(c.tail) &&
                             l.compare(l.size() - std::strlen(c.tail), std::strlen(c.tail), c.tail) == 0;
                  }));
        // Wrapping the crop hands it to an Image that owns it, which releases it at once.
        if (out != nullptr) Image owned(out, true);
    }
    DIZJsonParser::clearJsonValues();
}

TEST_F(Edit, OverlapCropByOrientation) {
    // Goes through slogans that lie partly on the photo, barely on it, beside it, or on a turned
    // photo. In the first row the slogan starts at canvas row 340 - 30 - 40 = 270. It is 40 rows
    // high but the photo ends at 300, so 30 rows are cropped.
    struct Case {
        int orientation;
        uint32_t bgW, bgH, sw, sh;
        int bx, by, mx, my;
        RectangleCoordinate rect;  // in photo pixels
        // A crop with a side under 16 still reports its rectangle but gets no buffer: 15 rows are
        // refused and 16 are made. With no overlap at all, the rectangle is zero as well.
        uint32_t outW, outH;       // 0: no buffer
        const char* line;
    } cases[] = {
        {0, 400, 340, 120, 40, 10, 30, 0, 0, {10, 270, 120, 30}, 120, 30, "crop rect in src img (10, 270, 120, 30)"},
        {0, 400, 340, 120, 40, 10, 5, 0, 0, {10, 295, 120, 5}, 0, 0, "overlay size less than 16, something may be wrong!"},
        {0, 400, 400, 120, 40, 10, 5, 0, 0, {0, 0, 0, 0}, 0, 0,
         "watermark region 0 does not overlap with image thus does not need crop"},
        // 15 and 16 rows, 15 columns over the photo.
        {0, 400, 340, 120, 40, 10, 15, 0, 0, {10, 285, 120, 15}, 0, 0, "overlay size less than 16, something may be wrong!"},
        {0, 400, 340, 120, 40, 10, 16, 0, 0, {10, 284, 120, 16}, 120, 16, "crop rect in src img (10, 284, 120, 16)"},
        {0, 400, 340, 120, 40, 385, 30, 0, 0, {385, 270, 15, 30}, 0, 0, "overlay size less than 16, something may be wrong!"},
        {0, 400, 340, 120, 40, 384, 30, 0, 0, {384, 270, 16, 30}, 16, 30, "crop rect in src img (384, 270, 16, 30)"},
        // A slogan touching the photo's bottom, right, left or top edge from outside does not overlap.
        {0, 400, 340, 120, 40, 10, 0, 0, 0, {0, 0, 0, 0}, 0, 0,
         "watermark region 0 does not overlap with image thus does not need crop"},
        {0, 520, 340, 120, 40, 400, 30, 0, 0, {0, 0, 0, 0}, 0, 0,
         "watermark region 0 does not overlap with image thus does not need crop"},
        {0, 520, 340, 120, 40, 0, 30, 120, 0, {0, 0, 0, 0}, 0, 0,
         "watermark region 0 does not overlap with image thus does not need crop"},
        {0, 400, 340, 120, 40, 10, 300, 0, 40, {0, 0, 0, 0}, 0, 0,
         "watermark region 0 does not overlap with image thus does not need crop"},
        // A slogan over the photo's top-left corner from outside: the crop starts at that corner.
        {0, 430, 600, 120, 60, 10, 280, 30, 290, {0, 0, 100, 30}, 100, 30, "crop rect in src img (0, 0, 100, 30)"},
        {90, 300, 400, 100, 300, 50, 20, 0, 0, {80, 150, 300, 100}, 100, 300, "crop rect in src img (80, 150, 300, 100)"},
        {180, 400, 340, 120, 40, 10, 5, 0, 40, {270, 5, 120, 40}, 120, 40, "crop rect in src img (270, 5, 120, 40)"},
        {270, 300, 400, 100, 300, 50, 20, 0, 0, {20, 50, 300, 100}, 100, 300, "crop rect in src img (20, 50, 300, 100)"},
        // The photo away from the canvas corner: its place turns with the orientation.
        {90, 340, 440, 100, 300, 50, 20, 20, 30, {90, 170, 300, 100}, 100, 300, "crop rect in src img (90, 170, 300, 100)"},
        {180, 460, 340, 120, 40, 10, 40, 30, 0, {300, 0, 100, 40}, 100, 40, "crop rect in src img (300, 0, 100, 40)"},
        {270, 340, 440, 100, 300, 50, 20, 20, 30, {10, 30, 300, 100}, 100, 300, "crop rect in src img (10, 30, 300, 100)"},
    };
    for (const Case& c : cases) {
        slogan_info_v block;
        block.bgWidth = c.bgW;
        block.bgHeight = c.bgH;
        block.makeupX = c.mx;
        block.makeupY = c.my;
        block.slogans = {wmtest::makeSlogan(c.sw, c.sh, c.bx, c.by, 0)};
        void* out = nullptr;
        RectangleCoordinate rect;
        // The result is in the stored photo's own pixels. For the first row at 90 degrees the
        // slogan's canvas row is 400 - 20 - 300 = 80, which becomes x. Its distance from the right
        // edge, 300 - 50 - 100 = 150, becomes y, and width and height change places. The photo's
        // offset in the canvas is taken off first.
        waterMarkWriteOverlapImage(photo->planes(), out, c.orientation, block, 0, 0, rect);
        const std::vector<std::string> logged = lines();
        EXPECT_TRUE(has(logged, c.line)) << c.line;
        // The slogan's place on the canvas; upright, from its border and the canvas height.
        const std::string head = "orientation: " + std::to_string(c.orientation) + ", bgSize: [" +
                                 std::to_string(c.bgW) + ", " + std::to_string(c.bgH) + "], crop size: [";
        // Logged before the rectangle is cut to the photo, so the full height of the slogan
        // appears: [10, 270, 120, 40] for the first row, although only 30 rows are cropped.
        const std::string upright = head + std::to_string(c.bx) + ", " + std::to_string(int(c.bgH) - c.by - int(c.sh)) +
                                    ", " + std::to_string(c.sw) + ", " + std::to_string(c.sh) + "] usage:0x20003";
        // The upright line is compared as a whole, the turned ones by start and end only; 15 is
        // the length of the closing text.
        EXPECT_EQ(1, std::count_if(logged.begin(), logged.end(), [&](const std::string& l) {
                      return c.orientation == 0 ? l == upright
                                                : l.rfind(head, 0) == 0 && l.size() > 15 &&
                                                      l.compare(l.size() - 15, 15, "] usage:0x20003") == 0;
                  })) << c.line;
        EXPECT_EQ(c.rect.x, rect.x) << c.line;
        EXPECT_EQ(c.rect.y, rect.y) << c.line;
        EXPECT_EQ(c.rect.width, rect.width) << c.line;
        EXPECT_EQ(c.rect.height, rect.height) << c.line;
        if (c.outW == 0) {
            EXPECT_EQ(nullptr, out) << c.line;
            continue;
        }
        ASSERT_NE(nullptr, out) << c.line;
        DizBufferDesc desc;
        ASSERT_EQ(0, camDizBufferDesc(out, desc)) << c.line;
        EXPECT_EQ(0x20003u, desc.usage) << c.line;
        // The crop locked with 0x33; a turned one for writing with 0x30.
        EXPECT_EQ(c.orientation == 0 ? 0x33u : 0x30u, DizHostBuffers::lastLockUsage(out)) << c.line;
        // Takes over the buffer. It also locks it, so the usage of the last lock has to be asked
        // for before this line.
        Image got(out, true);
        EXPECT_EQ(c.outW, got.width()) << c.line;
        EXPECT_EQ(c.outH, got.height()) << c.line;
        // The region of the photo, turned by the host's rotation.
        Image region(17, rect.width, rect.height);
        // The expected picture is made in two steps, cut first and turned second, so the region
        // has the rectangle's size, for instance 300 x 100, and the result the turned one of 100 x
        // 300.
        ASSERT_EQ(0, doYuvCrop(photo->planes(), region.planes(), rect));
        Image want(17, c.outW, c.outH);
        ASSERT_EQ(0, DIZFormatConverter::rotateMirror(region.planes(), want.planes(), c.orientation, false));
        for (uint32_t y = 0; y < c.outH; ++y) ASSERT_EQ(want.rowBytes(0, y), got.rowBytes(0, y)) << c.line;
        // The chroma plane has half as many rows as the luma plane, so a crop of 30 rows is
        // compared over 15 of them.
        for (uint32_t y = 0; y < c.outH / 2; ++y) ASSERT_EQ(want.rowBytes(1, y), got.rowBytes(1, y)) << c.line;
    }
}

TEST_F(Edit, OrdinaryExtenderWritesSloganZeroAsPngWithItsCrop) {
    const uint64_t bitmap = wmtest::makeBitmap(120, 40);
    request->sloganInfo.bgWidth = 400;
    request->sloganInfo.bgHeight = 340;
    request->sloganInfo.slogans = {wmtest::makeSlogan(120, 40, 10, 30, bitmap)};
    waterMarkExtender(request.get(), photo->planes(), 2, 0);  // debug level 2: the PNG and the crop dumped
    const std::vector<std::string> logged = lines();
    EXPECT_EQ(1, std::count(logged.begin(), logged.end(), "need to get crop jpg"));
    EXPECT_EQ(1, std::count(logged.begin(), logged.end(), "E"));
    EXPECT_EQ(1, std::count(logged.begin(), logged.end(), "X"));
    EXPECT_EQ(1.0f, request->watermarkSloganScale);
    EXPECT_EQ(120u, request->watermarkSloganWidth);
    EXPECT_EQ(40u, request->watermarkSloganHeight);
    EXPECT_EQ(10, request->watermarkBorderX);
    EXPECT_EQ(30, request->watermarkBorderY);
    uint32_t w = 0, h = 0;
    const std::vector<uint8_t> rgba = decodePng(request->watermarkSloganPng, &w, &h);
    ASSERT_EQ(120u, w);
    ASSERT_EQ(40u, h);
    // The bitmap has to come back from the PNG unchanged, transparency included. The two
    // assertions on the size ensure that there are pixels to compare.
    EXPECT_EQ(0, std::memcmp(rgba.data(), reinterpret_cast<const void*>(uintptr_t(bitmap)), rgba.size()));
    ASSERT_NE(nullptr, request->watermarkOverlapImage);
    {
        DizHostBufferLayout layout;
        ASSERT_TRUE(DizHostBuffers::layout(request->watermarkOverlapImage, &layout));
        const auto dumped = takeDumps();
        ASSERT_EQ(2u, dumped.size());
        // The dump's name carries row stride and scanlines rather than the crop's 120 x 30,
        // because the buffer is written whole, padding included; its length is therefore the
        // layout's full size.
        EXPECT_EQ("_watermark_0_crop_" + std::to_string(layout.planes[0].rowStride) + "x" +
                      std::to_string(layout.planes[0].scanline) + ".yuv",
                  dumped[0].first);
        EXPECT_EQ(layout.size, dumped[0].second.size());
        // Row 270 of the photo from column 10 on, 120 bytes long: the crop's first row lies at the
        // very start of the file.
        EXPECT_EQ(photo->rowBytes(0, 270, 10, 120), dumped[0].second.substr(0, 120)) << "the crop's first row first";
        EXPECT_EQ("_watermark_120x40.png", dumped[1].first);
        EXPECT_EQ(std::string(request->watermarkSloganPng.bytes.begin(), request->watermarkSloganPng.bytes.end()),
                  dumped[1].second);
    }
    {
        Image crop(request->watermarkOverlapImage);  // locked until the request lets the crop go
        EXPECT_EQ(30u, crop.height());
        EXPECT_EQ(photo->rowBytes(0, 270, 10, 120), crop.rowBytes(0, 0));
    }

    // A second pass replaces the crop: the earlier one is released.
    const size_t held = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
    waterMarkExtender(request.get(), photo->planes(), 0, 0);
    EXPECT_NE(nullptr, request->watermarkOverlapImage);
    EXPECT_EQ(held, DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count);
    lines();

    // The brennick style keeps the PNG and sizes but makes no crop; no bitmap, nothing at all.
    auto fresh = [&] {
        // reset also takes the parameters away, so a new holder has to be hung in at once, and a
        // test value can be set only after this helper has run. The slogans stay empty for the
        // caller to fill.
        request->reset();
        request->pParamsHolder = new DIZParamsHolder();
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(request->pParamsHolder, sizeof(DIZParamsHolder), __FILE__, __LINE__));
        request->sloganInfo.bgWidth = 400;
        request->sloganInfo.bgHeight = 340;
    };
    fresh();
    // Set after fresh(), which would have dropped it.
    params().setValue("watermark_brennick_enable", "1");
    request->sloganInfo.slogans = {wmtest::makeSlogan(120, 40, 10, 30, wmtest::makeBitmap(120, 40))};
    waterMarkExtender(request.get(), photo->planes(), 0, 0);
    EXPECT_TRUE(request->watermarkSloganPng.engaged);
    EXPECT_EQ(nullptr, request->watermarkOverlapImage);
    EXPECT_FALSE(has(lines(), "need to get crop jpg"));
    // No slogan at all: the same.
    fresh();
    waterMarkExtender(request.get(), photo->planes(), 0, 0);
    EXPECT_TRUE(has(lines(), "can't find in slogon strct:waterwarkbmpobj"));
    EXPECT_FALSE(request->watermarkSloganPng.engaged);
    fresh();
    request->sloganInfo.slogans = {wmtest::makeSlogan(120, 40, 10, 30, 0)};
    waterMarkExtender(request.get(), photo->planes(), 0, 0);
    {
        const std::vector<std::string> none = lines();
        EXPECT_TRUE(has(none, "can't find in slogon strct:waterwarkbmpobj"));
        // The closing line is still logged when there is no bitmap, so the early end does not skip
        // it.
        EXPECT_EQ(1, std::count(none.begin(), none.end(), "X"));
    }
    EXPECT_FALSE(request->watermarkSloganPng.engaged);
    // A bitmap value that is not an address is never read.
    fresh();
    request->sloganInfo.slogans = {wmtest::makeSlogan(120, 40, 10, 30, 0)};
    // Changed in place through a reference. The text starts with digits, so a lenient conversion
    // would yield 12 and use it as an address; the whole text has to be a number.
    for (params_key_value_t& kv : request->sloganInfo.slogans[0].KV) {
        if (kv.key == "waterwarkbmpobj") kv.value = "12abc";
    }
    waterMarkExtender(request.get(), photo->planes(), 0, 0);
    EXPECT_TRUE(has(lines(), "can't find in slogon strct:waterwarkbmpobj"));
    EXPECT_FALSE(request->watermarkSloganPng.engaged);
    EXPECT_EQ(0u, request->watermarkSloganWidth);
    // Needs no slogan: the scale and the border colour are set even on a request whose extender
    // has just found nothing to write.
    waterMarkBorderColorExtender(request.get(), true);
    EXPECT_EQ(1.0f, request->watermarkBorderColorScale);
    EXPECT_TRUE(request->watermarkUseBlackBorder);
}

TEST_F(Edit, AiMasterElementsWithDisplayRectsCompositeInfoAndGainMapCrop) {
    params().setValue("ai_master_watermark_enable", "1");
    params().setValue("watermark_style_id", "style_7");
    params().setValue("watermark_background_color", "#102030");
    params().setValue("watermark_background_path", "/sdcard/x.jpg");
    // Four numbers are taken as they are. The next value has just three and must not be used in
    // part.
    params().setValue("watermark_image_display_rect", "[0,0,400,300]");
    params().setValue("watermark_video_display_rect", "[1,2,3]");
    params().setValue("ultra_hdr_enable", "true");
    // A 100 x 75 RGB gain map with padded rows.
    auto* info = new UltraHDRInfo();
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(info, sizeof(UltraHDRInfo), __FILE__, __LINE__));
    info->pGainMap = new UltraHDRGainMap();
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(info->pGainMap, sizeof(UltraHDRGainMap), __FILE__, __LINE__));
    auto* map = new buffer_info_t();
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(map, sizeof(buffer_info_t), __FILE__, __LINE__));
    map->width = 100;
    map->height = 75;
    // A row of 100 pixels needs 300 bytes, so 20 bytes of padding follow each. A crop that stepped
    // by 300 would drift further with every row and fail the comparison.
    map->stride = 320;
    map->format = 3;
    auto* px = static_cast<uint8_t*>(DIZMemTrace::Native::malloc(320 * 75, __FILE__, __LINE__));
    // Neighbouring bytes differ, so a crop that starts a pixel or a row off does not match.
    for (int i = 0; i < 320 * 75; ++i) px[i] = uint8_t(i * 7);
    map->data = px;
    info->pGainMap->pGainMapImage = map;
    request->pUltraHDRInfo = info;
    slogan_info_v& block = request->sloganInfo;
    block.bgWidth = 400;
    block.bgHeight = 340;
    block.bgType = 2;
    slogan_info_t overlay = wmtest::makeSlogan(120, 40, 10, 30, wmtest::makeBitmap(120, 40));
    overlay.KV.push_back({"watermark_overlay_composite_info", "[3,7]"});
    overlay.KV.push_back({"watermark_elements_num", "4"});
    overlay.KV.push_back({"watermark_elements_len", "9"});
    overlay.KV.push_back({"watermark_elements", "12345"});
    slogan_info_t border = wmtest::makeSlogan(60, 20, 300, 5, 0);
    // Without an address for its pixels this slogan gets no element.
    border.sloganAddr = 0;
    slogan_info_t noBitmap = wmtest::makeSlogan(60, 20, 300, 100, 0);
    // The opposite case: the slogan has an address for its pixels but a bitmap value of 0. It gets
    // an element, though with neither PNG nor crop, and logs that the bitmap is null.
    noBitmap.sloganAddr = reinterpret_cast<uintptr_t>(DIZMemTrace::Native::malloc(60 * 20 * 5 / 2, __FILE__, __LINE__));
    slogan_info_t empty;
    slogan_info_t unreferenced = wmtest::makeSlogan(60, 20, 300, 100, wmtest::makeBitmap(60, 20));
    // Complete except for the reference width, which alone is enough for it to be passed over.
    unreferenced.refWidth = 0;
    block.slogans = {overlay, border, noBitmap, empty, unreferenced};
    // Empties the dump directory, so the count further down covers just this call.
    takeDumps();
    waterMarkExtender(request.get(), photo->planes(), 2, 0);
    const auto logged = lines();
    EXPECT_TRUE(has(logged, "watermark bitmap is null!"));
    // A reference into the request, so the elements that the later calls add can be seen through
    // it.
    const AiMasterWatermarkInfo& ai = request->aiMasterWatermarkInfo;
    EXPECT_EQ(1.0f, ai.scale);
    EXPECT_EQ("style_7", ai.styleId);
    EXPECT_EQ("#102030", ai.backgroundColor);
    EXPECT_EQ("/sdcard/x.jpg", ai.backgroundPath);
    EXPECT_EQ(2, ai.backgroundType);
    EXPECT_EQ(400.0f, ai.imageDisplayRect[2]);
    EXPECT_EQ(0.0f, ai.videoDisplayRect[0]) << "three numbers fall back";
    ASSERT_EQ(2u, ai.elementList.size()) << "the slogans without pixels, without sizes or reference width are skipped";
    const AiMasterWatermarkElement& e = ai.elementList[0];
    EXPECT_EQ(4, e.elementsNum);
    EXPECT_EQ(9, e.elementsLen);
    EXPECT_EQ(12345u, e.elements);
    EXPECT_EQ(10.0f, e.left);
    // Canvas coordinates, again 340 - 30 - 40 = 270. The bottom of 310 is not cut at the photo's
    // last row, unlike the crop.
    EXPECT_EQ(270.0f, e.top);
    EXPECT_EQ(130.0f, e.right);
    EXPECT_EQ(310.0f, e.bottom);
    EXPECT_EQ(3, e.compositeA);
    EXPECT_EQ(7, e.compositeB);
    EXPECT_TRUE(e.png.engaged);
    EXPECT_NE(nullptr, e.overlapImage);
    ASSERT_NE(nullptr, e.gainmapCrop);
    // Crop (10, 270, 120, 30) scaled by 100/400: (2, 67, 30, 7), cut to the map's 75 rows.
    EXPECT_TRUE(has(logged, "gainmapCropInfo (2 67 30 7)"));
    EXPECT_EQ(30u, e.gainmapCrop->width);
    EXPECT_EQ(7u, e.gainmapCrop->height);
    // The crop is stored without padding, 30 x 3 = 90 bytes a row, whatever the stride of the map
    // it came from.
    EXPECT_EQ(90u, e.gainmapCrop->stride);
    EXPECT_EQ(3, int(e.gainmapCrop->format));
    const auto* crop = static_cast<const uint8_t*>(e.gainmapCrop->data);
    // Row k of the crop comes from map row 67 + k, at the map's stride of 320, and starts 6 bytes
    // in: two pixels of three bytes.
    for (int k = 0; k < 7; ++k) ASSERT_EQ(0, std::memcmp(crop + k * 90, px + (67 + k) * 320 + 6, 90)) << k;
    // Debug level 2: the crop of the photo and that of the gain map dumped.
    const auto dumped = takeDumps();
    // Two files for two elements, because the second one has no crop. Unlike the ordinary
    // extender, this path leaves no PNG among the dumps.
    ASSERT_EQ(2u, dumped.size());
    EXPECT_EQ("_croped_GainMAP_30x7.rgb", dumped[0].first);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(crop), 30 * 3 * 7), dumped[0].second);
    EXPECT_EQ(0u, dumped[1].first.rfind("_watermark_0_crop_", 0)) << dumped[1].first;
    const AiMasterWatermarkElement& second = ai.elementList[1];
    EXPECT_EQ(-1, second.compositeA) << "no composite info: no crop";
    EXPECT_EQ(nullptr, second.overlapImage);
    EXPECT_FALSE(second.png.engaged);
    // With "ultra_hdr_enable" off or absent the gain map is not cropped; a four-number video
    // rectangle is taken.
    params().setValue("watermark_video_display_rect", "[1,2,3,4]");
    // The null pointer stands for the key being absent, which has to act like "0".
    for (const char* ultra : {"0", static_cast<const char*>(nullptr)}) {
        if (ultra != nullptr)
            params().setValue("ultra_hdr_enable", ultra);
        else
            params().removeValue("ultra_hdr_enable");
        // The extender appends and does not clear the list, so the new elements start at the old
        // size. The two usable slogans add two with each call.
        const size_t at = ai.elementList.size();
        waterMarkAIMasterExtender(request.get(), photo->planes(), 0, 0);
        ASSERT_EQ(at + 2, ai.elementList.size());
        EXPECT_NE(nullptr, ai.elementList[at].overlapImage);
        EXPECT_EQ(nullptr, ai.elementList[at].gainmapCrop) << (ultra != nullptr ? ultra : "absent");
    }
    EXPECT_EQ(std::vector<float>({1, 2, 3, 4}), std::vector<float>(ai.videoDisplayRect, ai.videoDisplayRect + 4));
}

// The composite text gives two numbers only when it holds exactly two; a rectangle needs four.
TEST(WaterMarkEditTexts, CompositeAndRectangleTexts) {
    struct Composite {
        const char* text;
        bool taken;
        int16_t a, b;
    } composites[] = {{"", false, -1, -1}, {"[3", false, -1, -1}, {"[3,7]", true, 3, 7}, {"[3,7,9]", false, -1, -1}};
    for (const Composite& c : composites) {
        // Both start at -1, the value an element without composite information also shows, and a
        // text with the wrong count must leave them there.
        int16_t a = -1, b = -1;
        EXPECT_EQ(c.taken, wmParseComposite(c.text, &a, &b)) << c.text;
        EXPECT_EQ(c.a, a) << c.text;
        EXPECT_EQ(c.b, b) << c.text;
    }
    // A part that is no number makes the text no rectangle.
    for (const char* text : {"", "[]", "[1,2,3]", "[1,2,3,4,5]", "[1,x,3,4]", "[1,2,3,]"}) {
        // Filled with 9, a number found in none of the texts, so a rectangle that was partly
        // written before the text was rejected would show.
        float r[4] = {9, 9, 9, 9};
        EXPECT_FALSE(wmParseRect(text, r)) << text;
        EXPECT_EQ(9.0f, r[0]) << text;
    }
    float r[4] = {};
    EXPECT_TRUE(wmParseRect("[1,2.5,3,4]", r));
    EXPECT_EQ(std::vector<float>({1, 2.5f, 3, 4}), std::vector<float>(r, r + 4));
}

// An image rectangle not of four numbers is the photo's place in the canvas.
TEST_F(Edit, ImageRectFallsBackToThePhotosPlace) {
    params().setValue("ai_master_watermark_enable", "1");
    params().setValue("watermark_image_display_rect", "[1,2,3]");
    // The canvas leaves a margin around the photo of 400 x 300. With its corner at (20, 30), the
    // edges are 20 + 400 = 420 and 30 + 300 = 330, given as left, top, right and bottom.
    request->sloganInfo.bgWidth = 440;
    request->sloganInfo.bgHeight = 370;
    request->sloganInfo.makeupX = 20;
    request->sloganInfo.makeupY = 30;
    waterMarkAIMasterExtender(request.get(), photo->planes(), 0, 0);
    const AiMasterWatermarkInfo& ai = request->aiMasterWatermarkInfo;
    EXPECT_EQ(std::vector<float>({20, 30, 420, 330}), std::vector<float>(ai.imageDisplayRect, ai.imageDisplayRect + 4));
}

TEST_F(Edit, GainMapCropStaysOnTheMap) {
    params().setValue("ai_master_watermark_enable", "1");
    params().setValue("ultra_hdr_enable", "1");
    auto* info = new UltraHDRInfo();
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(info, sizeof(UltraHDRInfo), __FILE__, __LINE__));
    info->pGainMap = new UltraHDRGainMap();
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(info->pGainMap, sizeof(UltraHDRGainMap), __FILE__, __LINE__));
    auto* map = new buffer_info_t();
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(map, sizeof(buffer_info_t), __FILE__, __LINE__));
    // A map of the photo's aspect is 100 x 75; one of 100 x 40 makes the width scale run off its bottom.
    map->width = 100;
    map->height = 40;
    map->stride = 300;
    map->data = DIZMemTrace::Native::calloc(1, 300 * 40, __FILE__, __LINE__);
    info->pGainMap->pGainMapImage = map;
    request->pUltraHDRInfo = info;
    request->sloganInfo.bgWidth = 400;
    request->sloganInfo.bgHeight = 340;
    slogan_info_t s = wmtest::makeSlogan(120, 40, 10, 30, wmtest::makeBitmap(120, 40));
    s.KV.push_back({"watermark_overlay_composite_info", "[1,2]"});
    request->sloganInfo.slogans = {s};
    // The scale comes from the widths, 100 / 400, and puts the first crop row at 270 / 4, which is
    // 67. The map has only 40 rows, so nothing is left and no crop may be made.
    waterMarkAIMasterExtender(request.get(), photo->planes(), 0, 0);
    ASSERT_EQ(1u, request->aiMasterWatermarkInfo.elementList.size());
    EXPECT_EQ(nullptr, request->aiMasterWatermarkInfo.elementList[0].gainmapCrop) << "rows 67.. lie below the map";
}

// A slogan over the photo whose composite text is empty keeps -1, -1 and gets no crop.
TEST_F(Edit, EmptyCompositeTextMakesNoCrop) {
    params().setValue("ai_master_watermark_enable", "1");
    request->sloganInfo.bgWidth = 400;
    request->sloganInfo.bgHeight = 340;
    slogan_info_t s = wmtest::makeSlogan(120, 40, 10, 30, wmtest::makeBitmap(120, 40));
    s.KV.push_back({"watermark_overlay_composite_info", ""});
    request->sloganInfo.slogans = {s};
    // With no image rectangle set, the photo's place is used, rows 0 to 300 of the canvas. The
    // slogan begins at row 270, so the two overlap and it is encoded.
    waterMarkAIMasterExtender(request.get(), photo->planes(), 0, 0);
    ASSERT_EQ(1u, request->aiMasterWatermarkInfo.elementList.size());
    const AiMasterWatermarkElement& e = request->aiMasterWatermarkInfo.elementList[0];
    EXPECT_EQ(-1, e.compositeA);
    EXPECT_EQ(-1, e.compositeB);
    EXPECT_EQ(nullptr, e.overlapImage);
    EXPECT_TRUE(e.png.engaged) << "the slogan over the photo is still encoded";
    std::vector<std::string> logged = lines();
    EXPECT_EQ(0, std::count(logged.begin(), logged.end(), "watermark not overlay with image"));
    // An image shown above the slogan (rows 270..310 of the canvas): nothing to encode.
    params().setValue("watermark_image_display_rect", "[0,0,400,200]");
    // The element is appended behind the first one, so back() is the one made with the new
    // rectangle, which ends 70 rows above the slogan.
    waterMarkAIMasterExtender(request.get(), photo->planes(), 0, 0);
    ASSERT_FALSE(request->aiMasterWatermarkInfo.elementList.empty());
    EXPECT_FALSE(request->aiMasterWatermarkInfo.elementList.back().png.engaged);
    logged = lines();
    EXPECT_EQ(1, std::count(logged.begin(), logged.end(), "watermark not overlay with image"));
    // Images that only touch the slogan's rectangle (10, 270)..(130, 310) do not overlay it.
    for (const char* rect : {"[0,0,400,270]", "[0,310,400,340]", "[0,0,10,340]", "[130,0,400,340]"}) {
        params().setValue("watermark_image_display_rect", rect);
        waterMarkAIMasterExtender(request.get(), photo->planes(), 0, 0);
        ASSERT_FALSE(request->aiMasterWatermarkInfo.elementList.empty());
        EXPECT_FALSE(request->aiMasterWatermarkInfo.elementList.back().png.engaged) << rect;
        logged = lines();
        // Exactly one in each pass, since the log was emptied when the pass before it read its
        // lines.
        EXPECT_EQ(1, std::count(logged.begin(), logged.end(), "watermark not overlay with image")) << rect;
    }
}

}  // namespace
