// Host services of the preview side: capture-mode names, list edits, performance hints,
// plain-text JSON look-ups and zoom values, and the node helpers (geometry, P010 to NV21,
// landmarks, buffer loading, overlay texts).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "DIZAlgoVisual.h"
#include "DIZBufferAccess.h"
#include "DIZDump.h"
#include "DIZFormatConverter.h"
#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZTunelo.h"
#include "host_core_env.h"

namespace {

using android::DIZTunelo;

// The camera number picks between the rear and front variant of a name: 0 gives the rear mode, 1
// the front mode, and night on camera 2 counts as rear with mode 4. Names are matched with their
// case, so "Common" is unknown and gives -1.
TEST(CaptureModeNames, RearAndFrontModesAndUnknownNames) {
    struct Row {
        const char* name;
        int camera;
        int mode;
    } rows[] = {
        {"common", 0, 0},  {"common", 1, 1},   {"portrait", 0, 2}, {"portrait", 1, 3},
        {"night", 2, 4},   {"night", 1, 5},    {"video", 0, 9},    {"master", 0, 33},
        {"streetParallel", 0, 35}, {"Common", 0, -1}, {"", 0, -1},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(android::getDIZCapMode(r.name, r.camera), r.mode) << r.name << " camera " << r.camera;
        EXPECT_EQ(android::getDIZCapMode(std::string(r.name), r.camera), r.mode) << r.name;
    }
    // The cast selects the C string overload, which must cope with null; building a std::string
    // from null is undefined.
    EXPECT_EQ(android::getDIZCapMode(static_cast<const char*>(nullptr), 0), -1);
    // Every mode from 0 to 35 must have a name that leads back to it. Modes 1, 3 and 5 are front
    // modes and need camera 1; with camera 0, the name of mode 1 would give 0.
    for (int mode = 0; mode <= 35; ++mode) {
        const char* name = android::getDIZCapModeString(mode);
        ASSERT_STRNE(name, "") << mode;
        EXPECT_EQ(android::getDIZCapMode(name, mode == 1 || mode == 3 || mode == 5 ? 1 : 0), mode) << name;
    }
    // 36 is the first number past the known modes and gives an empty string, not null.
    EXPECT_STREQ(android::getDIZCapModeString(36), "");
}

// The name list may carry brackets, spaces, commas and semicolons. " bb ; a ,, c" breaks into bb,
// a and c, the gap between the two commas counts for nothing, and the list ends up empty.
TEST(VectorAbandon, RemovesEveryNamedEntry) {
    struct Row {
        const char* names;
        std::vector<std::string> left;
    } rows[] = {
        {"", {"a", "bb", "a", "c"}},
        {"a", {"bb", "c"}},
        {"[a, c]", {"bb"}},
        {" bb ; a ,, c", {}},
        {"b,cc", {"a", "bb", "a", "c"}},  // whole names only
    };
    for (const Row& r : rows) {
        // The call edits the list in place, so each row starts from a new one. It holds "a" twice
        // to show that every match is removed, not just the first.
        std::vector<std::string> list = {"a", "bb", "a", "c"};
        android::vectorAbandon(list, r.names);
        EXPECT_EQ(list, r.left) << "'" << r.names << "'";
    }
}

TEST(Tunelo, RecordsCallsInOrderAndAcceptsNullClientsAndUnknownHandles) {
    // Recorded calls are static, so leftovers from elsewhere would upset the count and order
    // checked below.
    DIZTunelo::clearCalls();
    auto* client = new DIZTunelo("preview");
    const int64_t address = reinterpret_cast<intptr_t>(client);
    EXPECT_EQ(DIZTunelo::fromAddress(address), client);
    EXPECT_EQ(DIZTunelo::fromAddress(0), nullptr);
    // Only the exact address of a live client is accepted; 8 bytes further on gives null.
    EXPECT_EQ(DIZTunelo::fromAddress(address + 8), nullptr);

    const int64_t h1 = client->applyTunelo(android::TUNELO_ACTION_DEFAULT, 8000);
    const int64_t h2 = DIZTunelo::apply(client, std::string("boost_capture"), 2000);
    EXPECT_GT(h1, 0);
    EXPECT_NE(h1, h2);
    EXPECT_EQ(DIZTunelo::activeHints(), 2u);
    // A call without a client starts no hint and returns -1, but it is still recorded, as is the
    // null release that follows.
    EXPECT_EQ(DIZTunelo::apply(nullptr, android::TUNELO_ACTION_DEFAULT, 8000), -1);
    DIZTunelo::release(nullptr, -1);
    client->releaseTunelo(h1);
    // Ending a hint twice is recorded twice but lowers the active count once, from 2 to 1; the
    // hint still running is h2.
    client->releaseTunelo(h1);  // already ended
    EXPECT_EQ(DIZTunelo::activeHints(), 1u);

    const auto calls = DIZTunelo::calls();
    // Three applies and three releases. The fixed size also guards the loop below, which uses the
    // same index for the expected rows.
    ASSERT_EQ(calls.size(), 6u);
    // Fields that a call does not use have fixed fillers: an apply by name has action -1, an apply
    // by number has an empty name, and a release has action -1, no name and 0 ms.
    const struct {
        const char* op;
        const DIZTunelo* client;
        int action;
        const char* name;
        int ms;
        int64_t handle;
    } want[] = {
        {"apply", client, 0, "", 8000, h1},         {"apply", client, -1, "boost_capture", 2000, h2},
        {"apply", nullptr, 0, "", 8000, -1},        {"release", nullptr, -1, "", 0, -1},
        {"release", client, -1, "", 0, h1},         {"release", client, -1, "", 0, h1},
    };
    for (size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].op, want[i].op) << i;
        EXPECT_EQ(calls[i].client, want[i].client) << i;
        EXPECT_EQ(calls[i].action, want[i].action) << i;
        EXPECT_EQ(calls[i].actionName, want[i].name) << i;
        EXPECT_EQ(calls[i].durationMs, want[i].ms) << i;
        EXPECT_EQ(calls[i].handle, want[i].handle) << i;
    }
    delete client;
    // The address was saved as an integer, so the look-up after the delete never touches the dead
    // object.
    EXPECT_EQ(DIZTunelo::fromAddress(address), nullptr);  // a dead client is not found
    DIZTunelo::clearCalls();
}

TEST(JsonPlainLookup, SensorSectionThenGlobalAndNullTexts) {
    // The JSON values are static, so they are cleared on entry and again at the end to keep tests
    // apart.
    DIZJsonParser::clearJsonValues();
    ASSERT_EQ(DIZJsonParser::setJsonInts("HDR_EV_STEP", {5}, "IMX766"), 0);
    ASSERT_EQ(DIZJsonParser::setJsonInts("com.tavro.diz.params.supernight.version", {7}), 0);
    const void* v = nullptr;
    size_t n = 0;
    ASSERT_EQ(DIZJsonParser::getJsonMetadata("HDR_EV_STEP", &v, &n, "IMX766"), 0);
    EXPECT_EQ(*static_cast<const int32_t*>(v), 5);
    // The value was set for IMX766 only. Another sensor neither sees it nor finds a global one to
    // fall back on, so the call fails and the output is cleared.
    EXPECT_EQ(DIZJsonParser::getJsonMetadata("HDR_EV_STEP", &v, &n, "OV64B"), -1);
    EXPECT_EQ(v, nullptr);
    // OV64B has no value of its own for this key, so the one set without a sensor is used.
    ASSERT_EQ(DIZJsonParser::getJsonMetadata("com.tavro.diz.params.supernight.version", &v, &n, "OV64B"), 0);
    EXPECT_EQ(*static_cast<const int32_t*>(v), 7);
    EXPECT_EQ(DIZJsonParser::getJsonMetadata(static_cast<const char*>(nullptr), &v, &n, ""), -1);
    ASSERT_EQ(DIZJsonParser::getJsonMetadata("HDR_EV_STEP", &v, &n, nullptr), -1);  // null sensor: global only
    DIZJsonParser::clearJsonValues();
}

// These are static variables that anyone can write, so the test must end with the defaults
// restored. One range end and one plain value are altered to show that resetZoomValues covers
// both.
TEST(ZoomValues, DefaultsSettableAndRestored) {
    EXPECT_FLOAT_EQ(DIZJsonParser::satUltraWideZoomRange[0], 0.6f);
    EXPECT_FLOAT_EQ(DIZJsonParser::satUltraWideZoomRange[1], 1.0f);
    EXPECT_GT(DIZJsonParser::superNightRangeMaxZoomRatio, 1.0f);
    EXPECT_GT(DIZJsonParser::satSupernightFrameZoomRatio, DIZJsonParser::superNightRangeMaxZoomRatio);
    DIZJsonParser::satUltraWideZoomRange[1] = 0.9f;
    DIZJsonParser::superNightRangeMaxZoomRatio = -1.0f;
    DIZJsonParser::resetZoomValues();
    EXPECT_FLOAT_EQ(DIZJsonParser::satUltraWideZoomRange[1], 1.0f);
    EXPECT_FLOAT_EQ(DIZJsonParser::superNightRangeMaxZoomRatio, 4.0f);
}

TEST(PreviewGeometry, StrideAndScanlineRoundUpTo64) {
    // The starting value of -7 can never be a result, so leaving an output unwritten would be
    // noticed.
    int stride = -7, scanline = -7;
    android::getPreviewStrideAndScanline(1920, 1080, &stride, &scanline);
    // 1920 is already 30 times 64 and stays, while 1080 lies between 16 and 17 times 64 and goes
    // up to 1088.
    EXPECT_EQ(stride, 1920);
    EXPECT_EQ(scanline, 1088);
    android::getPreviewStrideAndScanline(1, 64, &stride, &scanline);
    EXPECT_EQ(stride, 64);
    EXPECT_EQ(scanline, 64);
    // One bad dimension zeroes both outputs, even though 480 by itself could be rounded.
    android::getPreviewStrideAndScanline(0, 480, &stride, &scanline);
    EXPECT_EQ(stride, 0);
    EXPECT_EQ(scanline, 0);
}

TEST(P010ToNv21, HighBytesAndSwappedChromaAcrossPaddedRows) {
    // The strides are in bytes. A source row has 8 bytes of samples in a stride of 10, and a
    // destination row has 4 in 6. Each luma plane has one spare line, so chroma starts at byte 30
    // in the source and byte 18 in the destination.
    const int w = 4, h = 2, ss = 10, sl = 3, ds = 6, dl = 3;  // padded strides and scanlines
    std::vector<uint8_t> src(static_cast<size_t>(ss) * sl + static_cast<size_t>(ss) * (h / 2), 0xEE);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The wanted result is in the high byte and 0x3F in the low byte, which must not leak
            // through. Sample 5 (x = 1, y = 1) is 5 * 16 = 80, stored as 0x503F and expected back
            // as 0x50.
            const uint16_t v = static_cast<uint16_t>(((y * w + x) * 16) << 8 | 0x3F);
            // Copying bytes avoids writing 16-bit values through a pointer into a byte vector.
            std::memcpy(&src[static_cast<size_t>(y) * ss + x * 2], &v, 2);
        }
    const uint16_t uv[4] = {0x1100, 0x2200, 0x3300, 0x4400};  // U0 V0 U1 V1
    std::memcpy(&src[static_cast<size_t>(ss) * sl], uv, sizeof uv);
    std::vector<uint8_t> dst(static_cast<size_t>(ds) * dl + static_cast<size_t>(ds) * (h / 2), 0);
    ASSERT_EQ(DIZFormatConverter::p010MSB2NV21(src.data(), dst.data(), w, h, ss, sl, ds, dl), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) EXPECT_EQ(dst[static_cast<size_t>(y) * ds + x], (y * w + x) * 16);
    const uint8_t* vu = &dst[static_cast<size_t>(ds) * dl];
    // NV21 stores V before U, so the pair 0x1100, 0x2200 must come out as 0x22, 0x11.
    EXPECT_EQ(std::vector<uint8_t>(vu, vu + 4), (std::vector<uint8_t>{0x22, 0x11, 0x44, 0x33}));
    // Four samples of two bytes need a stride of at least 8, so 7 is the closest refusal.
    EXPECT_EQ(DIZFormatConverter::p010MSB2NV21(src.data(), dst.data(), w, h, 7, sl, ds, dl), -1);  // stride < 2w
    EXPECT_EQ(DIZFormatConverter::p010MSB2NV21(nullptr, dst.data(), w, h, ss, sl, ds, dl), -1);
}

TEST(NodeHelpers, LandmarksLoadedFramesAndOverlayTexts) {
    DizHostBufferSpec spec;
    spec.format = DIZ_FMT_NV21;
    spec.width = 16;
    spec.height = 8;
    void* buf = DizHostBuffers::create(spec);
    ASSERT_NE(buf, nullptr);

    // A raw file shorter than the image: what it holds is copied, and the call fails.
    const std::string file = testDeviceRoot() + "/data/vendor/camera_dump/preview_input.yuv";
    // 16 * 8 = 128 bytes fill the luma plane only; a whole NV21 image of this size takes 16 * 12 =
    // 192. The temporary stream is closed at the end of the statement, so the data is in the file
    // before it is loaded.
    std::ofstream(file, std::ios::binary) << std::string(16 * 8, '\x40');
    EXPECT_EQ(android::DIZDump::loadDataFromFile(buf, nullptr), -1);
    EXPECT_EQ(DizHostBuffers::planeRow(buf, 0, 7)[15], 0x40);
    std::ofstream(file, std::ios::binary) << std::string(16 * 12, '\x40');
    EXPECT_EQ(android::DIZDump::loadDataFromFile(buf, nullptr), 0);
    // An address that is not a known buffer must give -1.
    EXPECT_EQ(android::DIZDump::loadDataFromFile(reinterpret_cast<void*>(0x10), nullptr), -1);

    // Face record: 2 faces, points (0, 0) and (15, 7) on the corners, (99, 2) outside.
    std::vector<int32_t> record(1717, -1);
    record[1] = 2;
    // Offsets are given in bytes and divided by 4 to index int32 values: the points start at index
    // 12 and each face takes 411. Within a face, point i has its x at i and its y at i + 137, so
    // the second face has its first x at 423 and first y at 560.
    const size_t block = 48 / 4, perFace = 1644 / 4;
    record[block + 0] = 0;
    record[block + 137] = 0;
    record[block + perFace + 0] = 15;
    record[block + perFace + 137] = 7;
    record[block + perFace + 1] = 99;
    record[block + perFace + 138] = 2;
    DizBufferPlanes planes;
    ASSERT_EQ(camDizBufferLockPlanes(buf, &planes, 51, -1), 0);
    // Counts the points that fall inside the image. Entries left at -1 and the point at x = 99 lie
    // outside the 16 by 8 frame and are skipped, which leaves 2.
    EXPECT_EQ(android::drawFFDPoint(planes, record.data()), 2);
    EXPECT_EQ(DizHostBuffers::planeRow(buf, 0, 0)[0], 255);
    // A neighbour of the corner point (15, 7) is painted too, so a point is drawn as a small mark
    // and must be clipped at the border.
    EXPECT_EQ(DizHostBuffers::planeRow(buf, 0, 6)[14], 255);
    EXPECT_EQ(DizHostBuffers::planeRow(buf, 0, 3)[8], 0x40);
    EXPECT_EQ(android::drawFFDPoint(planes, nullptr), -1);
    // The planes are valid only while the buffer is locked, so this follows the last use of them
    // and precedes the release.
    camDizBufferUnlock(buf);
    DIZMemTrace::HardwareBuff::release(buf);

    std::vector<params_key_value_t> texts = {{"aiScenes", "sky"}, {"textProportion", "0.250000"}};
    android::DIZAlgoVisual::fillExtensionVector(texts);
    const auto held = android::DIZAlgoVisual::extensionVector();
    ASSERT_EQ(held.size(), 2u);
    EXPECT_EQ(held[1].value, "0.250000");
    // The overlay texts are held statically and would otherwise stay for later tests.
    android::DIZAlgoVisual::clearExtensionVector();
}

}  // namespace
