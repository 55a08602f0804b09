// The face-beauty debug helpers: block drawing with its edge rules, text cells, the pure-scene
// test, trace markers, and the frame files (dump, hardware-buffer dump, offline replacement).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <regex>
#include <utility>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZMemTrace.h"
#include "HostFaultCheck.h"
#include "LogCapture.h"
#include "facebeauty/v0/Utils/FbDebugHelpers.h"
#include "facebeauty/v0/Utils/FbTrace.h"
#include "faceinfo/v0/utils/FaceFont.h"
#include "fb_fixture.h"

namespace {

// A zeroed NV21 image of w x h with the planes in separate, exactly sized blocks.
struct Image {
    int w, h;
    std::vector<uint8_t> luma, chroma;
    Image(int width, int height) : w(width), h(height), luma(size_t(w) * h), chroma(size_t(w) * h / 2) {}
    DebugImageView view() { return {w, h, w, h, {}, luma.data(), chroma.data()}; }
    uint8_t at(int x, int y) const { return luma[size_t(y) * w + x]; }
};

constexpr DebugColor kInk{200, 10, 20};

TEST(FbDrawing, RectangleFramesAlignedEdgesAndRefusesWhatLeavesTheImage) {
    Image img(64, 64);
    DebugImageView v = img.view();
    drawRect(&v, {10, 10, 50, 50}, 8, kInk);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const bool inside = y >= 8 && y < 48 && x >= 8 && x < 48;
            const bool band = y < 16 || y >= 42 || x < 16 || x >= 42;
            ASSERT_EQ(img.at(x, y), inside && band ? 200 : 0) << x << "," << y;
        }
    }
    EXPECT_EQ(img.chroma[4 * 64 + 8], 10);  // chroma row y / 2, the pair in memory order
    EXPECT_EQ(img.chroma[4 * 64 + 9], 20);

    Image edge(64, 64);
    DebugImageView e = edge.view();
    LogCapture log;
    drawRect(&e, {0, 0, 64, 8}, 2, kInk);
    EXPECT_EQ(edge.at(60, 0), 200);
    drawRect(&e, {0, 0, 65, 8}, 2, kInk);
    const auto lines = log.withTag("debug_info");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text.rfind("[drawRect][", 0), 0u);
    EXPECT_NE(lines[0].text.find("rect out of image!"), std::string::npos);

    // Each edge against its own bound on a 64 x 48 view: left, top >= 0, right <= stride,
    // bottom <= scanline; a refusal logs both lines and draws nothing.
    struct Bound {
        DebugRect rect;
        bool drawn;
    };
    for (const Bound& b : {Bound{{-1, 8, 16, 16}, false}, Bound{{8, -1, 16, 16}, false}, Bound{{8, 8, 16, 48}, true},
                           Bound{{8, 8, 16, 49}, false}, Bound{{8, 8, 64, 16}, true}, Bound{{8, 8, 65, 16}, false}}) {
        Image wide(64, 48);
        DebugImageView w = wide.view();
        log.take();
        drawRect(&w, b.rect, 2, kInk);
        const auto said = log.withTag("debug_info");
        EXPECT_EQ(wide.at(8, 8) == 200, b.drawn) << b.rect.left << "," << b.rect.top << "," << b.rect.right << ","
                                                  << b.rect.bottom;
        ASSERT_EQ(said.size(), b.drawn ? 0u : 2u);
        if (b.drawn) continue;
        EXPECT_EQ(said[0].text, "[drawRect][120]: rect out of image!");
        EXPECT_EQ(said[1].text, "[drawRect][121]: rect.top = " + std::to_string(b.rect.top) +
                                    ", rect.bottom = " + std::to_string(b.rect.bottom) +
                                    ", rect.left = " + std::to_string(b.rect.left) +
                                    ", rect.right = " + std::to_string(b.rect.right) + ", stride = 64, scanline = 48");
        EXPECT_EQ(said[1].priority, ANDROID_LOG_DEBUG);
    }
}

TEST(FbDrawing, PointsStayInsideTheirPlanes) {
    Image img(32, 32);
    DebugImageView v = img.view();
    drawPoint(&v, {10, 10}, 5, kInk);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            ASSERT_EQ(img.at(x, y), (y >= 8 && y <= 13 && x >= 8 && x <= 13) ? 200 : 0) << x << "," << y;

    // Radius-3 points down to the last rows: the chroma plane is half the luma bytes, and a block
    // whose chroma pair would pass its end is skipped (the sanitizers see any stray byte).
    Image bare(16, 16);
    for (int y = 3; y <= 13; ++y)
        for (int x = 3; x <= 13; ++x) drawPoint_YUV(bare.luma.data(), bare.chroma.data(), {x, y}, 16, 16, kInk);
    EXPECT_EQ(bare.at(8, 15), 200);
    LogCapture log;
    drawPoint_YUV(bare.luma.data(), bare.chroma.data(), {2, 8}, 16, 16, kInk);
    drawPoint_YUV(nullptr, bare.chroma.data(), {8, 8}, 16, 16, kInk);
    const std::vector<LogLine> refused = log.take();
    EXPECT_EQ(fbtest::countLogged(refused, "point out of image!"), 1);
    EXPECT_EQ(fbtest::countLogged(refused, "]: buffer is NULL!"), 1);
    // The refusal bounds on a 24 x 16 image: 3 <= x <= stride - 3 and 3 <= y <= scanline - 3.
    struct Edge {
        int x, y;
        bool drawn;
    };
    for (const Edge& e : {Edge{21, 8, true}, Edge{22, 8, false}, Edge{3, 8, true}, Edge{2, 8, false},
                          Edge{12, 13, true}, Edge{12, 14, false}, Edge{12, 3, true}, Edge{12, 2, false}}) {
        Image wide(24, 16);
        drawPoint_YUV(wide.luma.data(), wide.chroma.data(), {e.x, e.y}, 24, 16, kInk);
        EXPECT_EQ(fbtest::countLogged(log.take(), "point out of image!"), e.drawn ? 0 : 1) << e.x << "," << e.y;
        EXPECT_EQ(wide.at(e.x & ~1, e.y & ~1) == 200, e.drawn) << e.x << "," << e.y;
    }
}

TEST(FbDrawing, TextCellsMirroredAndClipped) {
    constexpr int w = 200, h = 20;
    std::vector<uint8_t> plane(w * h, 7);
    printString_Fb("A1", 1, 0, plane.data(), 100, 2, w, h);
    const uint8_t* a = faceinfo::fontGlyph('A');
    const uint8_t* one = faceinfo::fontGlyph('1');
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 8; ++c) {
            ASSERT_EQ(plane[(2 + r) * w + 100 + c], (a[r] >> c) & 1);
            ASSERT_EQ(plane[(2 + r) * w + 108 + c], (one[r] >> c) & 1);
        }
    std::vector<uint8_t> mirror(w * h, 7);
    printStringMirror_Fb("A1", 1, 0, mirror.data(), 100, 2, w, h);
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 8; ++c) {
            ASSERT_EQ(mirror[(2 + r) * w + 100 + c], (a[r] >> (7 - c)) & 1);
            ASSERT_EQ(mirror[(2 + r) * w + 92 + c], (one[r] >> (7 - c)) & 1);
        }
    // Left of and above the plane, and bytes without a glyph: nothing outside, blanks inside.
    std::vector<uint8_t> guarded(w * h + 2 * w, 7);
    uint8_t* inner = guarded.data() + w;
    printString_Fb("\x01\xff", 1, 0, inner, -4, -6, w, h);
    printStringMirror_Fb("xy", 1, 0, inner, 4, 0, w, h);
    for (int i = 0; i < w; ++i) ASSERT_EQ(guarded[i], 7);
    EXPECT_EQ(inner[0], 0);  // blank cells from x -4, their glyph row 6 on plane row 0
}

TEST(FbScene, PureSceneByTheTenToNinetySpread) {
    // Both lines go to the system log under "debug_info": the pure scene at debug priority, a
    // missing plane at error priority.
    const auto said = [](LogCapture& log, int priority, const std::string& message) {
        const std::regex re("\\[detectPureScene\\]\\[[0-9]+\\]: " + message);
        int n = 0;
        for (const LogLine& l : log.withTag("debug_info")) n += l.priority == priority && std::regex_match(l.text, re);
        return n;
    };
    std::vector<uint8_t> grey(64 * 64, 128);
    {
        LogCapture log;
        EXPECT_EQ(detectPureScene(grey.data(), 64, 64), 1);
        EXPECT_EQ(said(log, ANDROID_LOG_DEBUG, "The scene is pure, delta_threshold = 0"), 1);
    }
    std::vector<uint8_t> ramp(256 * 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 256; ++x) ramp[y * 256 + x] = uint8_t(x);
    EXPECT_EQ(detectPureScene(ramp.data(), 256, 16), 0);
    {
        LogCapture log;
        EXPECT_EQ(detectPureScene(nullptr, 64, 64), 0);
        EXPECT_EQ(said(log, ANDROID_LOG_ERROR, "imageY is NULL, return"), 1);
    }
    // 64 x 40: the 160 samples (every 4th row and column) half at 100, half at 100 + spread; the
    // pixels between the samples are 0 and 255. Pure below a spread of 50.
    for (const auto& [spread, pure] : {std::pair{49, 1}, std::pair{50, 0}}) {
        std::vector<uint8_t> img(64 * 40);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 64; ++x)
                img[size_t(y) * 64 + x] = (y % 4 || x % 4) ? uint8_t(x % 2 ? 255 : 0) : uint8_t(y < 20 ? 100 : 100 + spread);
        EXPECT_EQ(detectPureScene(img.data(), 64, 40), pure) << spread;
    }
    struct Region {
        const char* region;
        const char* language;
        int32_t want;
    };
    for (const Region& r : {Region{"INxx", "en-IN", 1}, Region{"CN", "ru-RU", 2}, Region{"US", nullptr, 0},
                            Region{"USA", "en-US", 2}, Region{"KZ", "kk-KZ", 2}, Region{"SA", "ar", 2},
                            Region{"CN", "zh-CN", 0}, Region{"IN", "ru-RUx", 2}, Region{nullptr, "ru-RU", 0},
                            Region{"I", "en", 0}})
        EXPECT_EQ(getCountryRegion("v", r.region, r.language), r.want)
            << (r.region ? r.region : "null") << " " << (r.language ? r.language : "null");
}

TEST(FbTrace, MarkerLinesAndSwitches) {
    fbtest::FbRoot root;
    StandinRoot::mkdirs(root.root() + "/sys/kernel/debug/tracing");
    const std::string marker = root.root() + "/sys/kernel/debug/tracing/trace_marker";
    int32_t fd = 5;
    EXPECT_EQ(trace_init(&fd), -1);
    EXPECT_EQ(fd, -1);
    trace_begin(fd, "nothing");
    root.write(marker, "");
    ASSERT_EQ(trace_init(&fd), 1);
    const std::string name(300, 'n');
    trace_begin(fd, name.c_str());
    trace_counter(fd, "c", 7);
    trace_async_begin(fd, "a", 3);
    trace_async_end(fd, "a", -4);
    vimo_trace_end(fd, "off", 0);
    vimo_trace_end(fd, "on", 1);
    vimo_trace_begin(fd, "off", 0);
    vimo_trace_begin(fd, "vb", 1);
    vimo_trace_uninit(fd, 0);
    EXPECT_NE(fcntl(fd, F_GETFD), -1) << "switched off: the descriptor stays open";
    vimo_trace_uninit(fd, 1);
    EXPECT_EQ(fcntl(fd, F_GETFD), -1);
    std::ifstream in(marker);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string pid = std::to_string(getpid());
    const std::string first = "B|" + pid + "|" + name.substr(0, 255 - 3 - pid.size());
    EXPECT_EQ(text, first + "C|" + pid + "|c|7" + "S|" + pid + "|a|3" + "F|" + pid + "|a|-4" + "E|" + pid + "|on" + "B|" + pid + "|vb");
    int32_t off = -1;
    EXPECT_EQ(vimo_trace_init(&off, 0), 0);
    EXPECT_EQ(off, -1);
    int32_t on = -1;
    ASSERT_EQ(vimo_trace_init(&on, 1), 1);
    EXPECT_GE(on, 1);
    trace_uninit(on);
}

TEST(FbDumps, DumpHardwareDumpAndOfflineReplacement) {
    fbtest::FbRoot root;
    StandinRoot::mkdirs(root.root() + "/data/vendor/camera_dump");
    Image img(8, 4);
    for (size_t i = 0; i < img.luma.size(); ++i) img.luma[i] = uint8_t(i);
    std::fill(img.chroma.begin(), img.chroma.end(), 128);
    FaceBeautyImage rec{};
    rec.planes[0] = img.luma.data();
    rec.planes[1] = img.chroma.data();
    rec.width = rec.stride = 8;
    rec.height = rec.scanline = 4;
    FbCommand cmd{};
    cmd.dump_time = 42;
    const char* pattern = "/data/vendor/camera_dump/%lld_%dx%d__%d_%d_%s_snap_in.yuv";
    fbdump(&rec, &cmd, "all", pattern);
    const std::string named = root.root() + "/data/vendor/camera_dump/42_8x4__8_4_all_snap_in.yuv";
    struct stat st;
    EXPECT_NE(stat(named.c_str(), &st), 0) << "mode 0 dumps nothing";
    cmd.mode = 1;
    fbdump(&rec, &cmd, "all", pattern);
    ASSERT_EQ(stat(named.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 48);

    // The hardware-buffer dump takes the buffer's planes and size and leaves it locked.
    DizHostBufferSpec spec;
    spec.format = 17;
    spec.width = 16;
    spec.height = 8;
    void* buffer = DizHostBuffers::create(spec, "test", 1);
    ASSERT_NE(buffer, nullptr);
    DizBufferPlanes locked;
    ASSERT_EQ(camDizBufferLockPlanes(buffer, &locked, 51, -1), 0);
    auto* luma = static_cast<uint8_t*>(locked.planes[0].data);
    auto* chroma = static_cast<uint8_t*>(locked.planes[1].data);
    for (int i = 0; i < 16 * 8; ++i) luma[i] = uint8_t(i);
    std::fill(chroma, chroma + 16 * 4, uint8_t(200));
    rec.bufferHandle = buffer;
    fbdumpHardwareBuffer(&rec, &cmd, "hw", pattern);
    EXPECT_EQ(rec.width, 16);
    EXPECT_EQ(rec.scanline, 8);
    EXPECT_NE(rec.planes[0], img.luma.data());
    {
        // The buffer's luma, then its chroma.
        std::ifstream in(root.root() + "/data/vendor/camera_dump/42_16x8__16_8_hw_snap_in.yuv", std::ios::binary);
        const std::string dumped((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(dumped, std::string(luma, luma + 16 * 8) + std::string(chroma, chroma + 16 * 4));
    }
    EXPECT_EQ(camDizBufferUnlock(buffer), 0);
    {
        quorvel_test::ExpectHostFaults noSecondLock({.buffer = 1});
        EXPECT_EQ(camDizBufferUnlock(buffer), -1);
    }
    DIZMemTrace::HardwareBuff::release(buffer, "test", 2);

    // Offline replacement: the folder's one file names the size; a larger second image gets a
    // new buffer.
    cmd.mode = 2;
    const std::string folder = root.root() + "/data/fbdump/";
    StandinRoot::mkdirs(folder);
    root.write(folder + "IMG_0004x0002_a_b_c.yuv", std::string(12, 'q'));
    unsigned char* sim = nullptr;
    replaceOfflineData(&rec, &cmd, &sim);
    ASSERT_NE(sim, nullptr);
    EXPECT_EQ(rec.planes[0], sim);
    EXPECT_EQ(rec.planes[1], sim + 8);
    EXPECT_EQ(rec.stride, 4);
    EXPECT_EQ(rec.scanline, 2);
    EXPECT_EQ(rec.width, 4);
    EXPECT_EQ(rec.height, 2);
    EXPECT_EQ(rec.pitches[0], 4);
    EXPECT_EQ(rec.pitches[1], 4);
    EXPECT_EQ(sim[11], 'q');
    ::remove((folder + "IMG_0004x0002_a_b_c.yuv").c_str());
    root.write(folder + "IMG_0008x0004_a_b_c.yuv", std::string(48, 'r'));
    replaceOfflineData(&rec, &cmd, &sim);
    EXPECT_EQ(DIZMemTrace::allocationSize(sim), 48u);
    EXPECT_EQ(sim[47], 'r');
    EXPECT_EQ(cmd.offlineWidth, 8);
    // A name of six or four parts names no size: the command's size (8 x 4) is read.
    ::remove((folder + "IMG_0008x0004_a_b_c.yuv").c_str());
    for (const char* other : {"IMG_0006x0002_a_b_c_d.yuv", "IMG_0006x0002_a_b.yuv"}) {
        root.write(folder + other, std::string(48, 's'));
        replaceOfflineData(&rec, &cmd, &sim);
        EXPECT_EQ(cmd.offlineWidth, 8) << other;
        EXPECT_EQ(cmd.offlineHeight, 4) << other;
        EXPECT_EQ(rec.width, 8) << other;
        EXPECT_EQ(rec.height, 4) << other;
        EXPECT_EQ(sim[47], 's') << other;
        ::remove((folder + other).c_str());
    }
    root.write(folder + "IMG_0008x0004_a_b_c.yuv", std::string(48, 'r'));
    DIZMemTrace::Native::free(sim, "test", 3);
    // Without a buffer for the offline image the record keeps its own size and planes.
    sim = nullptr;
    FaceBeautyImage kept = rec;
    kept.width = kept.stride = kept.pitches[0] = kept.pitches[1] = 16;
    kept.height = kept.scanline = 6;
    kept.planes[0] = img.luma.data();
    rec = kept;
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
    replaceOfflineData(&rec, &cmd, &sim);
    DIZMemTrace::clearFaults();
    EXPECT_EQ(sim, nullptr);
    EXPECT_EQ(rec.width, 16);
    EXPECT_EQ(rec.stride, 16);
    EXPECT_EQ(rec.pitches[1], 16);
    EXPECT_EQ(rec.height, 6);
    EXPECT_EQ(rec.scanline, 6);
    EXPECT_EQ(rec.planes[0], img.luma.data());
    // A folder holding no file (only its dot entries): nothing is read or made.
    ::remove((folder + "IMG_0008x0004_a_b_c.yuv").c_str());
    replaceOfflineData(&rec, &cmd, &sim);
    EXPECT_EQ(sim, nullptr);
    EXPECT_EQ(rec.width, 16);
    EXPECT_EQ(rec.planes[0], img.luma.data());
    // An entry that cannot be opened read-only (a link to nothing) is only logged: nothing is made.
    const std::string gone = root.root() + "/gone.yuv";
    ASSERT_EQ(::symlink(gone.c_str(), (folder + "IMG_0008x0004_a_b_c.yuv").c_str()), 0);
    {
        LogCapture log;
        replaceOfflineData(&rec, &cmd, &sim);
        int failed = 0;
        for (const LogLine& l : log.take())
            failed += l.priority == ANDROID_LOG_DEBUG && l.text.size() >= 20 &&
                      l.text.compare(l.text.size() - 20, 20, "]: open file_fd fail") == 0;
        EXPECT_EQ(failed, 1);
    }
    EXPECT_NE(::access(gone.c_str(), F_OK), 0);
    EXPECT_EQ(rec.planes[0], img.luma.data());
    ::remove((folder + "IMG_0008x0004_a_b_c.yuv").c_str());
    DIZMemTrace::Native::free(sim, "test", 4);
}

}  // namespace
