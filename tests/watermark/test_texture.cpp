// JPEG texture decode against TurboJPEG's planar decode, refusals, and the texture background.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "DIZFormatConverter.h"
#include "StdioFault.h"
#include "WaterMarkUtils.h"
#include "jpeg_fixture.h"
#include "wm_fixture.h"

using namespace android;
using wmtest::Image;
using wmtest::WaterMarkTest;

namespace {

class Texture : public WaterMarkTest {
protected:
    // Writes a texture file under the application folder of the device root; its device path.
    std::string writeTexture(const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::string dir = root_.root() + "/sdcard/Android/data/com.tavro.camera";
        StandinRoot::mkdirs(dir);
        std::ofstream(dir + "/" + name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return std::string(kWaterMarkTextureFolder) + name;
    }
};

TEST_F(Texture, DecodeEqualsThePlanarOracle) {
    const int sizes[][2] = {{64, 48}, {70, 34}, {63, 45}, {18, 2}};
    for (const auto& s : sizes) {
        std::vector<uint8_t> jpeg = wmtest::encodeJpeg(s[0], s[1], 2);
        wmtest::Planar oracle;
        ASSERT_TRUE(wmtest::decodePlanar(jpeg, &oracle));
        void* out = nullptr;
        swJpegToNv21(jpeg.data(), int(jpeg.size()), &out);
        ASSERT_NE(nullptr, out) << s[0] << "x" << s[1];
        Image nv21(out, true);
        const uint32_t w = uint32_t(s[0]) & ~1u, h = uint32_t(s[1]) & ~1u;
        ASSERT_EQ(w, nv21.width());
        ASSERT_EQ(h, nv21.height());
        for (uint32_t y = 0; y < h; ++y)
            ASSERT_EQ(0, std::memcmp(nv21.row(0, y), &oracle.y[size_t(y) * oracle.yw], w)) << s[0] << " row " << y;
        for (uint32_t y = 0; y < h / 2; ++y)
            for (uint32_t x = 0; x < w / 2; ++x) {
                ASSERT_EQ(oracle.cr[size_t(y) * oracle.cw + x], nv21.at(1, 2 * x, y)) << "V first";
                ASSERT_EQ(oracle.cb[size_t(y) * oracle.cw + x], nv21.at(1, 2 * x + 1, y));
            }
        const std::vector<std::string> logged = lines();
        EXPECT_TRUE(has(logged, "jpeg2yuv end"));
        EXPECT_EQ(1, std::count(logged.begin(), logged.end(), "jpeg2yuv start"));
        // The decoder's size before any row is read.
        EXPECT_EQ(1, std::count(logged.begin(), logged.end(),
                                "jpeg2yuv jpegInfo [" + std::to_string(s[0]) + " " + std::to_string(s[1]) + " 0]"));
    }
}

TEST_F(Texture, HostileTexturesAreRefused) {
    std::vector<uint8_t> good = wmtest::encodeJpeg(64, 48, 2);
    std::vector<uint8_t> cut(good.begin(), good.begin() + long(good.size() / 2));
    std::vector<uint8_t> header(good.begin(), good.begin() + 20);
    std::vector<uint8_t> garbage(300, 0x5A);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* line;
    } cases[] = {
        {"4:4:4", wmtest::encodeJpeg(32, 32, 1), "is not 4:2:0 YCbCr"},
        {"grey", wmtest::encodeJpeg(32, 32, 0), "is not 4:2:0 YCbCr"},
        {"too wide", wmtest::encodeJpeg(8200, 16, 2), "is not 4:2:0 YCbCr within 8192 pixels"},
        {"cut in the scan", cut, "damaged texture"},
        {"cut in the header", header, "Jpeglib Error code = "},
        {"not a JPEG", garbage, "Jpeglib Error code = "},
    };
    for (Case& c : cases) {
        void* out = nullptr;
        swJpegToNv21(c.bytes.data(), int(c.bytes.size()), &out);
        EXPECT_EQ(nullptr, out) << c.what;
        EXPECT_TRUE(has(lines(), c.line)) << c.what;
    }
    // At the side limit itself a texture decodes.
    for (const auto& side : {std::pair<uint32_t, uint32_t>{8192, 16}, {16, 8192}}) {
        std::vector<uint8_t> edge = wmtest::encodeJpeg(side.first, side.second, 2);
        void* tex = nullptr;
        swJpegToNv21(edge.data(), int(edge.size()), &tex);
        ASSERT_NE(nullptr, tex) << side.first << "x" << side.second;
        Image decoded(tex, true);
        EXPECT_EQ(side.first, decoded.width());
        EXPECT_EQ(side.second, decoded.height());
    }
    void* out = nullptr;
    swJpegToNv21(good.data(), 0, &out);
    swJpegToNv21(good.data(), kMaxTextureBytes + 1, &out);
    EXPECT_EQ(nullptr, out);
}

TEST_F(Texture, BackgroundIsTheCentredCropScaled) {
    const std::string path = writeTexture("tex.jpg", wmtest::encodeJpeg(64, 32, 2));
    struct Case {
        uint32_t format, w, h;
        const char* crop;
    } cases[] = {{17, 48, 40, "crop rect: 12, 0, 38, 32"}, {35, 32, 16, "crop rect: 0, 0, 64, 32"},
                 {54, 40, 60, "crop rect: 22, 0, 20, 32"}};
    for (const Case& c : cases) {
        Image canvas(c.format, c.w, c.h);
        ASSERT_EQ(0, waterMarkBackgroundTextureProcess(canvas.planes(), path)) << c.crop;
        EXPECT_TRUE(has(lines(), c.crop));
        if (c.format != 17) continue;
        // NV21: the host's scale of the decoded texture's crop.
        std::vector<uint8_t> jpeg = wmtest::encodeJpeg(64, 32, 2);
        void* tex = nullptr;
        swJpegToNv21(jpeg.data(), int(jpeg.size()), &tex);
        Image texture(tex, true), want(17, c.w, c.h);
        APSRECT crop{12, 0, 38, 32};
        ASSERT_EQ(0, DIZFormatConverter::scale(texture.planes(), want.planes(), crop, false));
        for (uint32_t y = 0; y < c.h; ++y) ASSERT_EQ(want.rowBytes(0, y), canvas.rowBytes(0, y));
    }
    // A destination without pixels has no aspect to crop to: refused before any crop.
    Image canvas(17, 48, 40);
    for (const auto& size : {std::pair<uint32_t, uint32_t>{0, 40}, {48, 0}}) {
        DizBufferPlanes empty = canvas.planes();
        empty.width = size.first;
        empty.height = size.second;
        lines();
        EXPECT_EQ(-1, waterMarkBackgroundTextureProcess(empty, path));
        const std::vector<std::string> logged = lines();
        const std::string line =
            "texture destination " + std::to_string(size.first) + "x" + std::to_string(size.second) + " is empty";
        EXPECT_EQ(1, std::count(logged.begin(), logged.end(), line)) << line;
        EXPECT_FALSE(has(logged, "crop rect:"));
    }
    // The decoded texture cannot be locked (the decode's own lock is the first): refused, and the
    // texture is given back.
    DizHostBuffers::failNthLock(2);
    EXPECT_EQ(-1, waterMarkBackgroundTextureProcess(canvas.planes(), path));
    DizHostBuffers::clearLockFaults();
    EXPECT_FALSE(has(lines(), "crop rect:"));
}

TEST_F(Texture, OnlyRegularFilesInTheApplicationFolder) {
    writeTexture("ok.jpg", wmtest::encodeJpeg(16, 16, 2));
    const std::string dir = root_.root() + "/sdcard/Android/data/com.tavro.camera";
    ASSERT_EQ(0, ::symlink("/etc/hostname", (dir + "/link.jpg").c_str()));
    ::mkdir((dir + "/folder.jpg").c_str(), 0755);
    Image canvas(17, 16, 16);
    for (const char* p : {"/sdcard/Android/data/com.tavro.camera/link.jpg", "/sdcard/Android/data/com.tavro.camera/folder.jpg",
                          "/sdcard/Android/data/com.tavro.camera/../../../../etc/hostname", "/odm/etc/camera/x.jpg",
                          "relative.jpg"}) {
        EXPECT_EQ(-1, waterMarkBackgroundTextureProcess(canvas.planes(), p)) << p;
        EXPECT_TRUE(has(lines(), "is not a file under")) << p;
    }
    EXPECT_EQ(0, waterMarkBackgroundTextureProcess(canvas.planes(), "/sdcard/Android/data/com.tavro.camera/ok.jpg"));
    // An empty file, one that is no JPEG, no memory for the file's bytes, and a read that fails.
    writeTexture("empty.jpg", {});
    writeTexture("bad.jpg", std::vector<uint8_t>(64, 0x5A));
    struct Case {
        const char* name;
        bool noMemory;
        const char* line;
        bool unreadable = false;
    } cases[] = {{"empty.jpg", false, "get fileSize 0 less than 0!"},
                 {"bad.jpg", false, "jpeg decode failed!"},
                 {"ok.jpg", true, "mem alloc jpeg buffer failed!"},
                 {"ok.jpg", false, "did not read the whole file!", true}};
    for (const Case& c : cases) {
        lines();
        if (c.noMemory) DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
        if (c.unreadable) stdiofault::failNth(stdiofault::Call::Read, 1);
        const int status =
            waterMarkBackgroundTextureProcess(canvas.planes(), std::string("/sdcard/Android/data/com.tavro.camera/") + c.name);
        DIZMemTrace::clearFaults();
        EXPECT_FALSE(stdiofault::armed(stdiofault::Call::Read));
        stdiofault::clear();
        EXPECT_EQ(-1, status) << c.name;
        const std::vector<std::string> logged = lines();
        EXPECT_EQ(1, std::count(logged.begin(), logged.end(), c.line)) << c.name;
    }
}

}  // namespace
