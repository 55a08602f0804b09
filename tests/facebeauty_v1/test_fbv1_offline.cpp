// The offline simulation input: the file's name read for geometry and scene, the frame read into
// a buffer of its own, every step's log line, and the strategies' and the own path's swaps.
#include <cstdio>
#include <string>
#include <vector>

#include "DIZBufferAccess.h"
#include "fbv1_fixture.h"
#include "facebeauty/v1/Utils/FbOfflineV1.h"

namespace {

class V1Offline : public fbv1test::V1Bench {};

// The strategies' offline input: a dump-named file replaces the frame (planes, geometry, capture
// facts); one shorter than its name's geometry, or no buffer for it, leaves the frame as it was.
TEST_F(V1Offline, StrategyFrameReplacedOnlyByAWholeFile) {
    StandinRoot::mkdirs(root_.root() + "/data/fbdump");
    const std::string name = "IMG_0096x0064_0096x0064_90-800-5000-45_face.yuv";
    const std::string whole = fbtest::fixture("../facebeauty_v1/" + name);
    // A dump of a padded frame: 96 x 64 pixels in rows of 112 bytes, 66 luma rows.
    const std::string paddedName = "IMG_0096x0064_0112x0066_90-800-5000-45_pad.yuv";
    std::string padded(112 * 66 * 3 / 2, '\x80');
    for (int y = 0; y < 66; ++y)
        for (int x = 0; x < 112; ++x) padded[static_cast<size_t>(y) * 112 + x] = static_cast<char>(x < 96 ? (x + 3 * y) % 251 : 0xEE);
    // The chroma rows after the 66 luma rows.
    for (int y = 0; y < 33; ++y)
        for (int x = 0; x < 96; ++x) padded[static_cast<size_t>(66 + y) * 112 + x] = static_cast<char>((2 * x + y) % 253 + 1);
    std::vector<uint8_t> luma(32 * 16, 7), chroma(32 * 8, 128);
    struct Row {
        const char* name;
        size_t bytes;       // of the file
        bool failBuffer;    // no hardware buffer for the frame
        bool replaced;
        bool padded;        // the padded dump instead of the fixture
    };
    for (const Row& r : {Row{"whole", whole.size(), false, true, false}, Row{"short", whole.size() - 1, false, false, false},
                         Row{"no buffer", whole.size(), true, false, false}, Row{"padded rows", padded.size(), false, true, true}}) {
        SCOPED_TRACE(r.name);
        std::remove((root_.root() + "/data/fbdump/" + name).c_str());
        std::remove((root_.root() + "/data/fbdump/" + paddedName).c_str());
        if (r.padded)
            root_.write(root_.root() + "/data/fbdump/" + paddedName, padded);
        else
            root_.write(root_.root() + "/data/fbdump/" + name, whole.substr(0, r.bytes));
        fbv1::FbImageData image{};
        image.planes[0] = luma.data();
        image.planes[1] = chroma.data();
        image.width = image.stride = 32;
        image.height = image.scanline = 16;
        fbv1::FbCommand command{};
        command.fbdump = 2;
        uint8_t* slot = nullptr;
        if (r.failBuffer) DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::HardwareBuff);
        replaceOfflineDataV1(&image, &command, &slot, false);
        DIZMemTrace::clearFaults();
        EXPECT_EQ(command.iso, 800);
        EXPECT_EQ(image.width, r.replaced ? 96 : 32);
        EXPECT_EQ(image.scanline, r.replaced ? (r.padded ? 66 : 64) : 16);
        EXPECT_EQ(image.planes[0] != luma.data(), r.replaced);
        if (r.replaced) {
            if (r.padded) {
                EXPECT_EQ(image.planes[0][63 * image.stride + 95], (95 + 3 * 63) % 251);
                EXPECT_EQ(image.planes[0][40 * image.stride + 10], (10 + 3 * 40) % 251);
                EXPECT_EQ(image.planes[1][32 * image.pitches[1] + 95], (2 * 95 + 32) % 253 + 1);
                EXPECT_EQ(image.planes[1][10 * image.pitches[1] + 4], (2 * 4 + 10) % 253 + 1);
            } else {
                EXPECT_EQ(image.planes[0][63 * image.stride + 95], (95 + 63) * 2 % 256);
            }
            EXPECT_EQ(DizHostBuffers::lockCount(image.bufferHandle), 1) << "held for the planes it points at";
            // NV21, CPU read often and camera write; locked for CPU reading and writing.
            DizBufferDesc desc;
            ASSERT_EQ(camDizBufferDesc(image.bufferHandle, &desc), 0);
            EXPECT_EQ(desc.format, 17u);
            EXPECT_EQ(desc.usage, 0x20003u);
            EXPECT_EQ(DizHostBuffers::lastLockUsage(image.bufferHandle), 0x30u);
            EXPECT_EQ(DizHostBuffers::lastLockFence(image.bufferHandle), -1);
            EXPECT_EQ(DizHostBuffers::lastLockAttributes(image.bufferHandle), 1);
            camDizBufferUnlock(image.bufferHandle);
            DIZMemTrace::HardwareBuff::release(image.bufferHandle, __FILE__, __LINE__);
        } else {
            EXPECT_EQ(image.bufferHandle, nullptr);
        }
        DIZMemTrace::Native::free(slot, __FILE__, __LINE__);
    }
    // The caller's block of a smaller file is not read into: the larger file still arrives whole.
    std::remove((root_.root() + "/data/fbdump/" + paddedName).c_str());
    const std::string small = "IMG_0016x0016_0016x0016_270_s.yuv";
    root_.write(root_.root() + "/data/fbdump/" + small, std::string(16 * 16 * 3 / 2, '\x10'));
    fbv1::FbCommand command{};
    command.fbdump = 2;
    uint8_t* slot = nullptr;
    void* buffers[2] = {};
    for (int pass = 0; pass < 2; ++pass) {
        fbv1::FbImageData image{};
        image.planes[0] = luma.data();
        image.planes[1] = chroma.data();
        replaceOfflineDataV1(&image, &command, &slot, false);
        buffers[pass] = image.bufferHandle;
        if (pass == 1) EXPECT_EQ(image.planes[0][63 * image.stride + 95], (95 + 3 * 63) % 251);
        std::remove((root_.root() + "/data/fbdump/" + small).c_str());
        root_.write(root_.root() + "/data/fbdump/" + paddedName, padded);
    }
    for (void* b : buffers) {
        ASSERT_NE(b, nullptr);
        camDizBufferUnlock(b);
        DIZMemTrace::HardwareBuff::release(b, __FILE__, __LINE__);
    }
    DIZMemTrace::Native::free(slot, __FILE__, __LINE__);
}

TEST_F(V1Offline, NamesAndTheirScenePiece) {
    fbv1::OfflineName n{};
    EXPECT_TRUE(fbv1::parseOfflineName("IMG1_0096x0064_0128x0072_90-800-5000-45_x.yuv", &n));
    EXPECT_STREQ(n.name, "IMG1");
    EXPECT_EQ(n.width, 96);
    EXPECT_EQ(n.scanline, 72);
    // The fourth piece: orientation (not used), then iso, colour temperature, face luma ratio x 100.
    struct Row {
        const char* name;
        bool scene;
        int32_t iso, cct;
        float ratio;
    };
    for (const Row& r : {Row{"IMG1_0096x0064_0128x0072_90-800-5000-45_x.yuv", true, 800, 5000, 0.45f},
                         Row{"IMG1_0096x0064_0128x0072_90-800-5000-45-0-100-1_x.yuv", true, 800, 5000, 0.45f},
                         Row{"IMG1_0096x0064_0128x0072_800-5000-45_x.yuv", true, 5000, 45, 0.0f},  // no fourth field
                         Row{"IMG1_0096x0064_0128x0072_270_x.yuv", false, 0, 0, 0.0f},
                         Row{"IMG1_0096x0064_0128x0072_9-80_x.yuv", false, 0, 0, 0.0f},   // four characters
                         Row{"IMG1_0096x0064_0128x0072_9-8-7_x.yuv", true, 8, 7, 0.0f},  // five
                         Row{"IMG1_0096x0064_0128x0072_10-20-30-40-50-60-70-80-90-100_x.yuv", false, 0, 0, 0.0f}}) {
        SCOPED_TRACE(r.name);
        ASSERT_TRUE(fbv1::parseOfflineName(r.name, &n));
        EXPECT_EQ(n.haveScene, r.scene);
        if (!r.scene) continue;
        EXPECT_EQ(n.iso, r.iso);
        EXPECT_EQ(n.colorTemperature, r.cct);
        EXPECT_FLOAT_EQ(n.faceLumaRatio, r.ratio);
    }
    for (const char* bad : {".a_0096x0064_0096x0064_1-2-3_x.yuv", "a_0096x0064_0096x0064_1-2-3_x.nv21",
                            "a_0096x0064_0096x0064_x.yuv", "a_0096x0064_0096x0064_1_2_x.yuv", "a_96x64_0096x0064_1_x.yuv"})
        EXPECT_FALSE(fbv1::parseOfflineName(bad, &n)) << bad;
    // Empty pieces do not count: a doubled or a leading "_" still leaves five pieces.
    for (const char* name : {"IMG1__0096x0064_0128x0072_90-800-5000-45_x.yuv", "_IMG1_0096x0064_0128x0072_270_x.yuv"}) {
        ASSERT_TRUE(fbv1::parseOfflineName(name, &n)) << name;
        EXPECT_STREQ(n.name, "IMG1");
        EXPECT_EQ(n.stride, 128);
    }
}

TEST_F(V1Offline, GeometryComesFromTheFirstYuvFileOfTheFolder) {
    StandinRoot::mkdirs(root_.root() + "/data/fbdump");
    const std::string folder = root_.root() + "/data/fbdump/";
    auto geometry = [] {
        fbv1::faceBeautyParam_init_t init{};
        fbv1::snapshotInitParam_t& s = init.snapshot_init_param;
        s.width = s.height = s.stride = s.scanline = 7;
        parseFilename(&init);
        return std::vector<int32_t>{s.width, s.height, s.stride, s.scanline};
    };
    EXPECT_EQ(geometry(), (std::vector<int32_t>{7, 7, 7, 7})) << "no file: unchanged";
    // A name of six pieces gives no sizes: the geometry becomes 0, and no frame is replayed.
    root_.write(folder + "IMG_0096x0064_0128x0072_270_a_b.yuv", std::string(128 * 72 * 3 / 2, '\1'));
    EXPECT_EQ(geometry(), (std::vector<int32_t>{0, 0, 0, 0}));
    fbv1::FbImageData image{};
    image.width = image.stride = 32;
    image.height = image.scanline = 16;
    fbv1::FbCommand command{};
    command.fbdump = 2;
    command.simWidth = 5;
    uint8_t* slot = nullptr;
    replaceOfflineDataV1(&image, &command, &slot, false);
    EXPECT_EQ(command.simWidth, 5);
    EXPECT_EQ(image.width, 32);
    EXPECT_EQ(slot, nullptr);
    std::remove((folder + "IMG_0096x0064_0128x0072_270_a_b.yuv").c_str());
    root_.write(folder + "IMG_0096x0064_0128x0072_270_a.yuv", std::string(128 * 72 * 3 / 2, '\1'));
    EXPECT_EQ(geometry(), (std::vector<int32_t>{96, 64, 128, 72}));
    // No record or command, or a debug level below 2: nothing is replaced.
    replaceOfflineDataV1(nullptr, &command, &slot, true);
    replaceOfflineDataV1(&image, nullptr, &slot, true);
    command.fbdump = 1;
    replaceOfflineDataV1(&image, &command, &slot, true);
    command.fbdump = 2;
    EXPECT_EQ(command.simWidth, 5);
    EXPECT_EQ(image.width, 32);
    // The geometry alone (flags bit 0): the pitch words take the simulation width; the name's first
    // piece replaces the whole simulation name.
    image.pitches[0] = image.pitches[1] = 32;
    std::snprintf(command.simName, sizeof(command.simName), "%s", "an earlier file");
    replaceOfflineDataV1(&image, &command, nullptr, true);
    EXPECT_EQ((std::vector<int32_t>{image.width, image.height, image.stride, image.scanline, image.pitches[0],
                                    image.pitches[1]}),
              (std::vector<int32_t>{96, 64, 128, 72, 96, 96}));
    EXPECT_STREQ(command.simName, "IMG");
    EXPECT_EQ((std::vector<int32_t>{command.simWidth, command.simHeight, command.simStride, command.simScanline}),
              (std::vector<int32_t>{96, 64, 128, 72}));
    // A stride or scanline of 0 gives no simulation block and no frame.
    std::remove((folder + "IMG_0096x0064_0128x0072_270_a.yuv").c_str());
    root_.write(folder + "IMG_0096x0064_0128x0000_270_a.yuv", "");
    fbv1::FbImageData other{};
    replaceOfflineDataV1(&other, &command, &slot, false);
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(other.width, 0);
    std::remove((folder + "IMG_0096x0064_0128x0000_270_a.yuv").c_str());
    // The smallest frame, one pixel, still gets its block.
    root_.write(folder + "IMG_0001x0001_0001x0001_270_a.yuv", "");
    replaceOfflineDataV1(&other, &command, &slot, false);
    EXPECT_NE(slot, nullptr);
    DIZMemTrace::Native::free(slot, __FILE__, __LINE__);
    std::remove((folder + "IMG_0001x0001_0001x0001_270_a.yuv").c_str());
}

// Each step of the offline input logs under "debug_info": the folder, every name looked at, the
// scene piece, the simulation block, the read and the new buffer, and each failure.
TEST_F(V1Offline, InputLogsEachStep) {
    const std::string folder = root_.root() + "/data/fbdump/";
    auto said = [](const std::vector<LogLine>& lines, const std::string& text, int priority = -1) {
        return fbtest::countLogged(lines, "]: " + text, priority);
    };
    fbv1::faceBeautyParam_init_t init{};
    fbv1::FbCommand command{};
    command.fbdump = 2;
    fbv1::FbImageData image{};
    log_.take();
    parseFilename(&init);
    replaceOfflineDataV1(&image, &command, nullptr, true);
    std::vector<LogLine> lines = log_.take();
    EXPECT_EQ(said(lines, "Inputpath Open Fail!!!", ANDROID_LOG_ERROR), 2);
    EXPECT_EQ(said(lines, "No Simulation YUV Available!!!", ANDROID_LOG_ERROR), 2);

    StandinRoot::mkdirs(folder);
    root_.write(folder + ".IMG_0096x0064_0128x0072_270_a.yuv", "");
    root_.write(folder + "IMG_0096x0064_0128x0072_270_a.nv21", "");
    parseFilename(&init);
    lines = log_.take();
    EXPECT_EQ(said(lines, "d_name:.IMG_0096x0064_0128x0072_270_a.yuv"), 1);
    EXPECT_EQ(said(lines, "d_name:IMG_0096x0064_0128x0072_270_a.nv21"), 1);
    EXPECT_EQ(said(lines, "No Simulation YUV Available!!!", ANDROID_LOG_ERROR), 1);
    EXPECT_EQ(said(lines, "Inputpath Open Fail!!!"), 0);

    // The fourth piece: 5 to 29 characters give the scene line, 30 the orientation error, fewer than
    // 5 nothing; the scene stays as it was without the line.
    struct Scene {
        const char* piece;
        const char* line;  // null: none
        int32_t iso, cct;
        float ratio;
    };
    for (const Scene& sc : {Scene{"90-800-5000-45-1000-2000-3000", "simulation: iso:800, colorTemperature:5000, faceLumaRatio:0.450000", 800, 5000, 0.45f},
                            Scene{"90-800-5000-45-1000-2000-30000", "simulation: deviceOrientation parsing error!", 5, 6, 0.5f},
                            Scene{"270", nullptr, 5, 6, 0.5f}}) {
        SCOPED_TRACE(sc.piece);
        const std::string name = std::string("IMG_0096x0064_0128x0072_") + sc.piece + "_a.yuv";
        root_.write(folder + name, "");
        command.iso = 5;
        command.colorTemperature = 6;
        command.faceLumaRatio = 0.5f;
        replaceOfflineDataV1(&image, &command, nullptr, true);
        std::remove((folder + name).c_str());
        lines = log_.take();
        EXPECT_EQ(said(lines, "d_name:" + name), 1);
        EXPECT_EQ(said(lines, "simulation: "), sc.line != nullptr ? 1 : 0);
        if (sc.line != nullptr) EXPECT_EQ(said(lines, sc.line), 1);
        EXPECT_EQ(command.iso, sc.iso);
        EXPECT_EQ(command.colorTemperature, sc.cct);
        EXPECT_FLOAT_EQ(command.faceLumaRatio, sc.ratio);
    }

    // A frame read into a new buffer; then a simulation block and a buffer that cannot be made.
    const std::string small = "IMG_0016x0016_0016x0016_270_s.yuv";
    root_.write(folder + small, std::string(16 * 16 * 3 / 2, '\x10'));
    uint8_t* slot = nullptr;
    image.pitches[0] = image.pitches[1] = 7;  // the record's old pitches give way to the buffer's
    replaceOfflineDataV1(&image, &command, &slot, false);
    lines = log_.take();
    ASSERT_NE(image.bufferHandle, nullptr);
    EXPECT_EQ(image.pitches[0], image.stride);
    EXPECT_EQ(image.pitches[1], image.stride);
    EXPECT_GE(image.stride, 16);
    EXPECT_EQ(said(lines, "*simualtionY is null ,fb DIZ_MEM_MALLOC"), 1);
    EXPECT_EQ(said(lines, "read dump:/data/fbdump/" + small + ", lengthyuv:384"), 1);
    EXPECT_EQ(fbtest::countLogged(lines, "simulation: set hardwareBuffer -> "), 1);
    EXPECT_EQ(fbtest::countLogged(lines, ") stride:" + std::to_string(image.stride) + ", scanline:16"), 1);
    camDizBufferUnlock(image.bufferHandle);
    DIZMemTrace::HardwareBuff::release(image.bufferHandle, __FILE__, __LINE__);
    DIZMemTrace::Native::free(slot, __FILE__, __LINE__);
    slot = nullptr;
    fbv1::FbImageData other{};
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
    replaceOfflineDataV1(&other, &command, &slot, false);
    EXPECT_EQ(said(log_.take(), "*simualtionY is null! DIZ_MEM_MALLOC failed!", ANDROID_LOG_ERROR), 1);
    EXPECT_EQ(slot, nullptr);
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::HardwareBuff);
    replaceOfflineDataV1(&other, &command, &slot, false);
    DIZMemTrace::clearFaults();
    EXPECT_EQ(said(log_.take(), "simulation: facebeauty pBuffer is NULL, DIZ_MEM_HARDWARE_ALLOCATE failed!!!",
                   ANDROID_LOG_ERROR),
              1);
    EXPECT_EQ(other.bufferHandle, nullptr);
    DIZMemTrace::Native::free(slot, __FILE__, __LINE__);
    std::remove((folder + small).c_str());
}

TEST_F(V1Offline, InputTakesTheFrameSlotWithBalancedLocks) {
    writeParams(fbv1test::paramFile(12));
    std::string debug = "FbParams:\n";
    for (int v = 0; v < 45; ++v) debug += "v\n" + std::string(v == 0 ? "2" : v == 1 ? "2" : v >= 4 && v <= 7 ? "1" : "0") + "\n";
    root_.write(root_.camera("config/fbparam.txt"), debug);
    StandinRoot::mkdirs(root_.root() + "/data/fbdump");
    const std::string offline = "IMG_0096x0064_0096x0064_90-800-5000-45_face.yuv";  // a luma ramp
    root_.write(root_.root() + "/data/fbdump/" + offline, fbtest::fixture("../facebeauty_v1/" + offline));
    fbtest::DriverRequest req(true, 0);
    fbv1test::twoFaces(req);
    void* original = req.get()->dizInputBuff[0].imageBuffer;
    ASSERT_EQ(android::faceBeautyRegisterV1(req.get()), 0);
    log_.take();
    ASSERT_EQ(android::faceBeautyProcessV1(req.get()), 0);
    void* now = req.get()->dizInputBuff[0].imageBuffer;
    EXPECT_NE(now, original);
    char swapped[96];
    std::snprintf(swapped, sizeof swapped, "old hardwareBuffer: %p, new hardwareBuffer: %p", original, now);
    EXPECT_EQ(fbv1test::exactLines(log_.take(), swapped), 1u);
    EXPECT_FALSE(DIZMemTrace::isAllocated(original));
    EXPECT_EQ(DizHostBuffers::lockCount(now), 0);
    EXPECT_EQ(DizHostBuffers::planeRow(now, 0, 63)[95], (95 + 63) * 2 % 256);
    EXPECT_EQ(fbv1::beautyHandle()->fbCommand.iso, 800);
    android::faceBeautyUnregisterV1(req.get());
}

}  // namespace
