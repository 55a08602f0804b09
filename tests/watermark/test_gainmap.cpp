// The Ultra HDR gain map and the local-HDR mask follow the picture onto its canvas.
#include <cutils/properties.h>
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "WaterMarkGainMap.h"
#include "WaterMarkProcess.h"
#include "wm_fixture.h"

using namespace android;
using wmtest::Image;
using wmtest::WaterMarkTest;

namespace {

// Paths of the files of dir whose names hold fragment, ending there when atEnd.
std::vector<std::string> dumpedFiles(const std::string& dir, const std::string& fragment, bool atEnd = true) {
    std::vector<std::string> paths;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (const dirent* e = ::readdir(d)) {
            const std::string n = e->d_name;
            const size_t at = n.rfind(fragment);
            if (at != std::string::npos && at > 0 && (!atEnd || at + fragment.size() == n.size())) paths.push_back(dir + n);
        }
        ::closedir(d);
    }
    return paths;
}

std::vector<long> dumpedSizes(const std::string& dir, const std::string& fragment, bool atEnd = true) {
    std::vector<long> sizes;
    for (const std::string& p : dumpedFiles(dir, fragment, atEnd)) {
        struct ::stat st {};
        if (::stat(p.c_str(), &st) == 0) sizes.push_back(long(st.st_size));
    }
    return sizes;
}

class GainMap : public WaterMarkTest {
protected:
    void SetUp() override {
        WaterMarkTest::SetUp();
        ASSERT_EQ(0, watermarkRegister(request.get()));
        standin_journal_clear(wmtest::kWmLib);
    }
    // A 400 x 300 photo on a 400 x 340 canvas at (0, 0), framed plainly.
    void canvasRequest() {
        putPhoto(17, 400, 300);
        params().setValue("watermark_makeup_enable", "1");
        request->sloganInfo.bgWidth = 400;
        request->sloganInfo.bgHeight = 340;
    }
};

TEST_F(GainMap, UltraHdrMapGrowsWithZeroRowsAndTakesTheSloganAtTheOldScale) {
    canvasRequest();
    const buffer_info_t* old = putGainMap(100, 75, 304);
    std::vector<uint8_t> oldRows;
    for (uint32_t r = 0; r < 75; ++r) {
        const auto* row = static_cast<const uint8_t*>(old->data) + r * 304;
        oldRows.insert(oldRows.end(), row, row + 300);
    }
    // The slogan near the bottom of the photo (canvas rows 240..280), with composite info.
    slogan_info_t s = wmtest::makeSlogan(40, 40, 20, 60, wmtest::makeBitmap(40, 40));
    s.KV.push_back({"watermark_overlay_composite_info", "[1,2]"});
    request->sloganInfo.slogans = {wmtest::makeSlogan(8, 8, 0, 0, 0), s};
    ASSERT_EQ(0, watermarkProcess(request.get()));
    const buffer_info_t* map = gainMap();
    ASSERT_EQ(100u, map->width);
    ASSERT_EQ(85u, map->height);
    EXPECT_EQ(300u, map->stride);
    const auto* px = static_cast<const uint8_t*>(map->data);
    for (uint32_t r = 75; r < 85; ++r)
        for (uint32_t c = 0; c < 300; ++c) ASSERT_EQ(0, px[r * 300 + c]) << "new rows are zero";
    EXPECT_TRUE(has(lines(), "maskWidth: 100, maskHeight: 85, picOutWidth: 400, picOutHeight: 300, bgWidth: 400, bgHeight: 340, coordX:0, coordY:0"));
    const auto calls = journal(wmtest::kWmLib, "slogan main=100x85 fmt=7");
    ASSERT_EQ(1u, calls.size()) << "the overlapping slogan is drawn into the map";
    EXPECT_NE(std::string::npos, calls[0].find("border=(5,15)")) << "20 and 60 at the scale 100/400, 75/300: " << calls[0];
    // Rows the slogan does not reach keep the old bytes; the slogan's rows are blended.
    for (uint32_t r = 0; r < 20; ++r) ASSERT_EQ(0, std::memcmp(px + r * 300, &oldRows[r * 300], 300)) << r;
    // The slogan covers map rows 30..69 from column 5, luma, chroma and alpha one after another:
    // its transparent top-right corner keeps the old bytes, its opaque centre takes its luma.
    EXPECT_EQ(0, std::memcmp(px + 30 * 300 + 40 * 3, &oldRows[30 * 300 + 40 * 3], 5 * 3));
    const uint8_t* centre = px + 50 * 300 + 25 * 3;
    EXPECT_TRUE(centre[0] == centre[1] && centre[1] == centre[2]);
    EXPECT_NE(0, std::memcmp(centre, &oldRows[50 * 300 + 25 * 3], 3));
}

// A map of another aspect than the photo's (100 x 60 for 400 x 300): the slogan's place scales
// by the width ratio across and the height ratio down.
TEST_F(GainMap, SloganPlaceScalesEachSideByItsOwnRatio) {
    canvasRequest();
    putGainMap(100, 60, 304);
    slogan_info_t s = wmtest::makeSlogan(40, 40, 20, 60, wmtest::makeBitmap(40, 40));
    s.KV.push_back({"watermark_overlay_composite_info", "[1,2]"});
    request->sloganInfo.slogans = {s};
    ASSERT_EQ(0, watermarkProcess(request.get()));
    const auto calls = journal(wmtest::kWmLib, "slogan main=100x68 fmt=7");
    ASSERT_EQ(1u, calls.size());
    EXPECT_NE(std::string::npos, calls[0].find("border=(5,12)")) << "20 x 100/400 and 60 x 60/300: " << calls[0];
}

// The walk over the slogans for the map: each skipped first slogan says why; an overlapping one
// is drawn and ends it.
TEST_F(GainMap, FirstSloganSkippedOrDrawnIntoTheMap) {
    slogan_info_t overlay = wmtest::makeSlogan(40, 40, 20, 60, wmtest::makeBitmap(40, 40));
    overlay.KV.push_back({"watermark_overlay_composite_info", "[1,2]"});
    slogan_info_t below = wmtest::makeSlogan(40, 40, 20, 0, wmtest::makeBitmap(40, 40));  // canvas rows 300..340
    below.KV.push_back({"watermark_overlay_composite_info", "[1,2]"});
    slogan_info_t bare = overlay;  // a bitmap the host did not convert
    bare.sloganAddr = 0;
    struct Case {
        slogan_info_t first;
        const char* line;
        size_t drawn;
    };
    const Case cases[] = {
        {wmtest::makeSlogan(8, 8, 0, 0, 0), "slgogan 0 is not valid, callerType: 0", 0},
        {wmtest::makeSlogan(40, 40, 20, 60, wmtest::makeBitmap(40, 40)), "slgogan 0 is not overlay, callerType: 0", 0},
        {below, "watermark (20,300,60,340) not overlap with image", 0},
        {overlay, "doWatermarkMaskProcess ret 0", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        request->reset();
        request->pParamsHolder = new DIZParamsHolder();
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(request->pParamsHolder, sizeof(DIZParamsHolder), __FILE__, __LINE__));
        standin_journal_clear(wmtest::kWmLib);
        canvasRequest();
        putGainMap(100, 75, 304);
        request->sloganInfo.slogans = {c.first};
        lines();
        ASSERT_EQ(0, watermarkProcess(request.get()));
        const std::vector<std::string> logged = lines();
        EXPECT_EQ(1, std::count(logged.begin(), logged.end(), c.line));
        EXPECT_EQ(1, std::count(logged.begin(), logged.end(), "getUHDRGainmapInfo sucessed"));
        EXPECT_EQ(c.drawn, journal(wmtest::kWmLib, "slogan main=100x85 fmt=7").size());
    }
    // The mask step itself (the process refuses such a slogan before it) hands the library no
    // slogan without pixels.
    request->reset();
    request->pParamsHolder = new DIZParamsHolder();
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(request->pParamsHolder, sizeof(DIZParamsHolder), __FILE__, __LINE__));
    canvasRequest();
    putGainMap(100, 75, 304);
    request->sloganInfo.slogans = {bare};
    standin_journal_clear(wmtest::kWmLib);
    lines();
    watermarkMaskProcess(request.get(), static_cast<VimoWaterMark*>(gWaterMarkAlgoWrapper[0]), 400, 300, 0);
    const std::vector<std::string> logged = lines();
    EXPECT_EQ(1, std::count(logged.begin(), logged.end(), "slogan 0 has no pixels for the gain map"));
    EXPECT_TRUE(journal(wmtest::kWmLib, "slogan ").empty());
}

// Debug level 2 dumps the gain map with the slogan drawn in; level 1 does not.
TEST_F(GainMap, DebugLevelTwoDumpsTheDrawnMask) {
    const std::string dir = root_.root() + "/data/vendor/camera_dump/watermark/";
    auto dumped = [&](const std::string& suffix) { return dumpedSizes(dir, suffix); };
    for (const char* level : {"1", "2"}) {
        SCOPED_TRACE(level);
        const bool on = level[0] == '2';
        request->reset();
        request->pParamsHolder = new DIZParamsHolder();
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(request->pParamsHolder, sizeof(DIZParamsHolder), __FILE__, __LINE__));
        canvasRequest();
        putGainMap(100, 75, 304);
        slogan_info_t overlay = wmtest::makeSlogan(40, 40, 20, 60, wmtest::makeBitmap(40, 40));
        overlay.KV.push_back({"watermark_overlay_composite_info", "[1,2]"});
        request->sloganInfo.slogans = {overlay};
        g_PropEnableFlag = true;
        property_set("vendor.tavro.debug.watermark", level);
        ASSERT_EQ(0, watermarkProcess(request.get()));
        property_set("vendor.tavro.debug.watermark", "");
        g_PropEnableFlag = false;
        EXPECT_EQ(dumped("_100x85_mask_0_capture.rgb"), on ? std::vector<long>{100 * 85 * 3} : std::vector<long>{});
    }
}

TEST_F(GainMap, ExtensionCases) {
    struct Case {
        uint32_t bgW, bgH, mapW, mapH, stride;
        int mx, my;  // the photo's place in the canvas
        const char* line;
    } cases[] = {
        {400, 300, 100, 75, 0, 0, 0, "maskWidth: 100, maskHeight: 75"},       // canvas equals the picture
        {400, 340, 100, 80, 0, 0, 0, "maskWidth: 100, maskHeight: 90"},       // 80 + 0 rows fit 90: extended
        {200, 150, 100, 75, 0, 0, 0, "maskBgSize is smaller than original size, should not happen!"},
        // Smaller on one side only: no error, and no extension either.
        {400, 250, 100, 75, 0, 0, 0, "maskWidth: 100, maskHeight: 62"},
        {400, 340, 100, 75, 200, 0, 0, "gain map of 400x300 picture cannot be described"},  // rows shorter than the pixels
        // The photo at (40, 20): the old rows land at map row 5, byte 10 x 3.
        {480, 340, 100, 75, 0, 40, 20,
         "maskWidth: 120, maskHeight: 85, picOutWidth: 400, picOutHeight: 300, bgWidth: 480, bgHeight: 340, coordX:10, coordY:5"},
    };
    for (const Case& c : cases) {
        request->reset();
        request->pParamsHolder = new DIZParamsHolder();
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(request->pParamsHolder, sizeof(DIZParamsHolder), __FILE__, __LINE__));
        putPhoto(17, 400, 300);
        putGainMap(c.mapW, c.mapH, c.stride);
        request->sloganInfo.bgWidth = c.bgW;
        request->sloganInfo.bgHeight = c.bgH;
        request->sloganInfo.makeupX = c.mx;
        request->sloganInfo.makeupY = c.my;
        WaterMarkImage img{};
        getUHDRGainmapInfo(request.get(), static_cast<VimoWaterMark*>(gWaterMarkAlgoWrapper[0]), img, 400, 300, 0);
        const std::vector<std::string> logged = lines();
        EXPECT_TRUE(has(logged, c.line)) << c.line;
        const char* smaller = "maskBgSize is smaller than original size, should not happen!";
        EXPECT_EQ(std::string(c.line) == smaller, has(logged, smaller)) << c.line;
        const buffer_info_t* map = gainMap();
        if (map->width == c.mapW && map->height == c.mapH) continue;
        // Extended: zero everywhere but the old rows (their pattern) at the scaled offset.
        const uint32_t ox = uint32_t(c.mx) * c.mapW / 400, oy = uint32_t(c.my) * c.mapH / 300;
        ASSERT_EQ(map->stride, map->width * 3) << c.line;
        const auto* px = static_cast<const uint8_t*>(map->data);
        for (uint32_t r = 0; r < map->height; ++r)
            for (uint32_t b = 0; b < map->stride; ++b) {
                const bool old = r >= oy && r < oy + c.mapH && b >= ox * 3 && b < (ox + c.mapW) * 3;
                const int want = old ? 1 + int(((r - oy) * c.mapW * 3 + b - ox * 3) % 251) : 0;
                ASSERT_EQ(want, px[size_t(r) * map->stride + b]) << c.line << " row " << r << " byte " << b;
            }
    }
}

// The mask dump switch writes the map met, width x height x 3 bytes (its row padding left
// out), to the JPEG folder of the dump path before the extension; off, nothing is written.
TEST_F(GainMap, MaskDumpSwitchWritesTheMapBeforeItsExtension) {
    const std::string dir = root_.root() + "/data/vendor/camera_dump/JPEG/";
    for (const char* value : {"0", "1"}) {
        SCOPED_TRACE(value);
        const bool on = value[0] == '1';
        request->reset();
        request->pParamsHolder = new DIZParamsHolder();
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(request->pParamsHolder, sizeof(DIZParamsHolder), __FILE__, __LINE__));
        putPhoto(17, 400, 300);
        putGainMap(100, 75, 304);
        request->sloganInfo.bgWidth = 400;
        request->sloganInfo.bgHeight = 340;
        g_PropEnableFlag = true;
        property_set("persist.vendor.tavro.watermark.mask.dump", value);
        WaterMarkImage img{};
        EXPECT_EQ(0, getUHDRGainmapInfo(request.get(), static_cast<VimoWaterMark*>(gWaterMarkAlgoWrapper[0]), img, 400, 300, 0));
        property_set("persist.vendor.tavro.watermark.mask.dump", "");
        g_PropEnableFlag = false;
        EXPECT_EQ(85u, gainMap()->height);
        EXPECT_EQ(dumpedSizes(dir, "_DIZ_Gain_beforeWaterMark_dump_100x75_capture.rgb"),
                  on ? std::vector<long>{100 * 75 * 3} : std::vector<long>{});
        EXPECT_EQ(dumpedSizes(dir, "_DIZ_Gain_afterWaterMark_dump_", false).size(), on ? 1u : 0u);
        if (!on) continue;
        // The file holds the map's rows one after another (the fixture's pattern at stride 304).
        std::ifstream in(dumpedFiles(dir, "_DIZ_Gain_beforeWaterMark_dump_100x75_capture.rgb").at(0), std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_EQ(bytes.size(), 100u * 75 * 3);
        for (size_t r = 0; r < 75; ++r)
            for (size_t b = 0; b < 300; ++b)
                ASSERT_EQ(uint8_t(bytes[r * 300 + b]), uint8_t(1 + (r * 304 + b) % 251)) << "row " << r << " byte " << b;
    }
}

// A map whose old rows would pass the extended map's bottom at their offset is left as it is,
// without an error: 400 x 300 photo at (0, 60) of a 480 x 340 canvas, map 100 x 75 (75 + 15 > 85).
TEST_F(GainMap, MapThatWouldNotFitAtItsOffsetStays) {
    putPhoto(17, 400, 300);
    buffer_info_t* map = putGainMap(100, 75, 304);
    request->sloganInfo.bgWidth = 480;
    request->sloganInfo.bgHeight = 340;
    request->sloganInfo.makeupY = 60;
    WaterMarkImage img{};
    EXPECT_EQ(0, getUHDRGainmapInfo(request.get(), static_cast<VimoWaterMark*>(gWaterMarkAlgoWrapper[0]), img, 400, 300, 0));
    EXPECT_TRUE(has(lines(), "maskWidth: 120, maskHeight: 85, picOutWidth: 400, picOutHeight: 300, bgWidth: 480, bgHeight: 340, coordX:0, coordY:15"));
    EXPECT_EQ(100u, gainMap()->width);
    EXPECT_EQ(75u, gainMap()->height);
    // Described as it is: one RGB plane at the map's own row stride.
    EXPECT_EQ(std::vector<int64_t>({img.imageWidth, img.imageHeight, img.numPlane, img.bufferType, img.imageSize,
                                    img.imageBufferSize, img.format}),
              std::vector<int64_t>({100, 75, 1, 1, 7500, 22500, 7}));
    const auto& p = img.planes[0];
    EXPECT_EQ(std::vector<int64_t>({p.width, p.height, p.stride, p.scanline, p.plane_size}),
              std::vector<int64_t>({100, 75, 304, 75, 75 * 304}));
    EXPECT_EQ(map->data, static_cast<void*>(p.data));
}

TEST_F(GainMap, FailedExtensionKeepsTheMapAndDrawsNothingIntoIt) {
    canvasRequest();
    buffer_info_t* old = putGainMap(100, 75);
    request->sloganInfo.slogans = {};
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
    WaterMarkImage img{};
    EXPECT_EQ(-1, getUHDRGainmapInfo(request.get(), static_cast<VimoWaterMark*>(gWaterMarkAlgoWrapper[0]), img, 400, 300, 0));
    EXPECT_TRUE(has(lines(), "mask extended buffer malloc fail!"));
    EXPECT_EQ(old, gainMap());
    EXPECT_EQ(75u, gainMap()->height);
    // The same through the mask step: the library is not handed an empty map.
    slogan_info_t s = wmtest::makeSlogan(40, 40, 20, 60, wmtest::makeBitmap(40, 40));
    s.KV.push_back({"watermark_overlay_composite_info", "[1,2]"});
    s.sloganAddr = 0;
    request->sloganInfo.slogans = {s};
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
    watermarkMaskProcess(request.get(), static_cast<VimoWaterMark*>(gWaterMarkAlgoWrapper[0]), 400, 300, 0);
    EXPECT_TRUE(has(lines(), "gain map not described, slogans are not drawn into it"));
    EXPECT_TRUE(journal(wmtest::kWmLib, "slogan ").empty());
}

TEST_F(GainMap, LocalHdrMaskGainsAZeroMargin) {
    for (bool second : {false, true}) {
        request->reset();
        request->pParamsHolder = new DIZParamsHolder();
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(request->pParamsHolder, sizeof(DIZParamsHolder), __FILE__, __LINE__));
        putPhoto(17, 400, 300);
        params().setValue("ai_master_watermark_enable", "1");
        request->sloganInfo.bgWidth = 480;
        request->sloganInfo.bgHeight = 340;
        request->sloganInfo.bgType = 7;
        request->sloganInfo.makeupX = 40;
        request->sloganInfo.makeupY = 40;
        void* old = putMask(100, 75, second);
        std::vector<std::string> oldRows;
        for (uint32_t r = 0; r < 75; ++r) oldRows.emplace_back(reinterpret_cast<char*>(DizHostBuffers::planeRow(old, 0, r)), 100);
        ASSERT_EQ(0, watermarkProcess(request.get()));
        void* mask = second ? request->pLocalHDRMeta->hwBuffer64 : request->pLocalHDRMeta->hwBuffer56;
        ASSERT_NE(old, mask);
        // Scale 100/400 and 75/300: 120 x 85, the old rows at (10, 10).
        EXPECT_EQ(120, request->pLocalHDRMeta->maskWidth);
        EXPECT_EQ(85, request->pLocalHDRMeta->maskHeight);
        Image m(mask, false);
        EXPECT_EQ(85u, m.height());
        for (uint32_t r = 0; r < 10; ++r) EXPECT_EQ(std::string(120, '\0'), m.rowBytes(0, r)) << "margin row " << r;
        for (uint32_t r = 0; r < 75; ++r) {
            ASSERT_EQ(oldRows[r], m.rowBytes(0, r + 10, 10, 100)) << r;
            ASSERT_EQ(std::string(10, '\0'), m.rowBytes(0, r + 10, 0, 10)) << r;
        }
    }
}

TEST_F(GainMap, NeitherMapNorMaskIsAWarning) {
    canvasRequest();
    params().setValue("ai_master_watermark_enable", "1");
    request->sloganInfo.bgType = 7;
    ASSERT_EQ(0, watermarkProcess(request.get()));
    EXPECT_TRUE(has(lines(), "invalid uhdr/local-hdr info"));
}

// A gain map without "ultra_hdr_enable" is left alone: it neither grows nor takes a slogan.
TEST_F(GainMap, MapWithoutTheSwitchIsNotUsed) {
    canvasRequest();
    putGainMap(100, 75);
    params().removeValue("ultra_hdr_enable");
    request->sloganInfo.slogans = {wmtest::makeSlogan(40, 40, 20, 60, wmtest::makeBitmap(40, 40))};
    ASSERT_EQ(0, watermarkProcess(request.get()));
    EXPECT_TRUE(has(lines(), "invalid uhdr/local-hdr info"));
    EXPECT_EQ(75u, gainMap()->height);
    EXPECT_TRUE(journal(wmtest::kWmLib, "slogan main=100x").empty());
}

}  // namespace
