// The reference path's small helpers: dotted JSON lookups, the country region with its log line,
// the pure-scene test, the overlays, the frame dumps and the offline input.
#include <gtest/gtest.h>
#include <json.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "DIZMemTrace.h"
#include "LogCapture.h"
#include "fb_fixture.h"
#include "facebeauty/ref/Utils/FbDrawRef.h"
#include "facebeauty/ref/Utils/FbDumpRef.h"
#include "facebeauty/ref/Utils/FbUtilsRef.h"

namespace {

// The reference path's markers: the switched wrappers write only with the switch on, the plain
// writers always; each writer's own text.
TEST(FbRefUtils, TraceMarkersOfTheWriters) {
    fbtest::FbRoot root;
    // The folder and an empty marker file are laid out first, so the switched init below has
    // something to open and the written text can be read back.
    StandinRoot::mkdirs(root.root() + "/sys/kernel/debug/tracing");
    const std::string marker = root.root() + "/sys/kernel/debug/tracing/trace_marker";
    root.write(marker, "");
    int32_t fd = -1;
    // With the switch at 0 the init leaves the -1 as it was; with 1 it stores a descriptor through
    // the same pointer.
    vimo_trace_init_Ref(&fd, 0);
    EXPECT_EQ(fd, -1);
    vimo_trace_init_Ref(&fd, 1);
    ASSERT_GE(fd, 1);
    // Each switched writer is called once with 0 and once with 1. The word "off" is absent from
    // the expected text, so a writer that ignored its switch would fail the comparison.
    vimo_trace_begin_Ref(fd, "off", 0);
    vimo_trace_begin_Ref(fd, "on", 1);
    vimo_trace_end_Ref(fd, "off", 0);
    vimo_trace_end_Ref(fd, "on", 1);
    trace_begin_Ref(fd, "b");
    trace_end_Ref(fd, "b");
    trace_async_begin_Ref(fd, "a", 5);
    trace_async_end_Ref(fd, "a", 5);
    trace_counter_Ref(fd, "c", 3);
    vimo_trace_uninit_Ref(fd, 0);  // switch off: stays open
    EXPECT_NE(fcntl(fd, F_GETFD), -1);
    vimo_trace_uninit_Ref(fd, 1);
    // For a closed descriptor fcntl answers -1, so this shows that the second uninit closed the
    // file, while the check before it showed the first one did not.
    EXPECT_EQ(fcntl(fd, F_GETFD), -1);
    std::ifstream in(marker);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string pid = std::to_string(getpid());
    // Nothing separates one write from the next, so the file is a single run: with pid 42 it
    // starts B|42|onE|42|on. S and F are the async pair with their number 5, C the counter with
    // its value 3.
    EXPECT_EQ(text, "B|" + pid + "|onE|" + pid + "|onB|" + pid + "|bE|" + pid + "|bS|" + pid + "|a|5F|" + pid +
                        "|a|5C|" + pid + "|c|3");
}

TEST(FbRefUtils, DottedLookupsWalkTheTree) {
    json_object* root = json_tokener_parse("{\"a\": {\"b\": {\"c\": \"1,2\", \"d\": 7}}, \"e\": 3}");
    ASSERT_NE(root, nullptr);
    json_object* node = root;
    EXPECT_TRUE(JsonGetObjRef(root, "a.b", &node));
    // The length is the number of keys in the object at the path: here "c" and "d".
    EXPECT_EQ(JsonGetObjLengthRef(root, "a.b"), 2);
    EXPECT_STREQ(JsonGetStrRef(root, "a.b.c"), "1,2");
    // A number is handed out as its text, so callers get "7" without asking for the type.
    EXPECT_STREQ(JsonGetStrRef(root, "a.b.d"), "7");
    // The walk breaks at "x". A failed lookup also clears the output, so node no longer holds the
    // object found above.
    EXPECT_FALSE(JsonGetObjRef(root, "a.x.c", &node));
    EXPECT_EQ(node, nullptr);
    // Set again to something other than null, otherwise the check after the null root would pass
    // without the call having cleared it.
    node = root;
    EXPECT_FALSE(JsonGetObjRef(nullptr, "a", &node));
    EXPECT_EQ(node, nullptr);
    EXPECT_EQ(JsonGetStrRef(root, nullptr), nullptr);
    // "e" holds the number 3, so there is no object to look for "f" in, and a failed walk counts
    // as length 0.
    EXPECT_EQ(JsonGetObjLengthRef(root, "e.f"), 0);
    json_object_put(root);

    // Only the first 255 characters of a longer path are walked.
    const std::string key(250, 'k');
    root = json_tokener_parse(("{\"" + key + "\": {\"abcd\": 1, \"abcde\": {\"x\": 2}}}").c_str());
    ASSERT_NE(root, nullptr);
    // The path has 250 + 1 + 5 = 256 characters, one over the limit. Without its last letter it
    // ends in ".abcd", which is a key of its own with the value 1, so a cut path and a full one
    // give different answers.
    const std::string longer = key + ".abcde";
    EXPECT_TRUE(JsonGetObjRef(root, longer.c_str(), &node));
    EXPECT_STREQ(JsonGetStrRef(root, longer.c_str()), "1") << "the walk of " << key.size() << " + \".abcd\"";
    // Cut to 255 characters this path also ends at "abcd". That is a number, so the length is 0,
    // where the uncut path would have reached the member of "abcde".
    EXPECT_EQ(JsonGetObjLengthRef(root, (key + ".abcde.x").c_str()), 0);
    json_object_put(root);
}

TEST(FbRefUtils, CountryRegionByRegionAndLanguage) {
    struct Row {
        const char* region;
        const char* language;
        int expected;
    };
    // The language can outweigh the region: "ru-RU" gives 2 even for CN and IN. The region is
    // compared with its case, so "in" misses the row that "IN" hits, and a null in either argument
    // gives 0.
    const Row rows[] = {{"GB", "en-GB", 2}, {"USA", "en-US", 2}, {"IN", "hi-IN", 1}, {"in", "hi-IN", 0},
                        {"CN", "ru-RU", 2}, {"IN", "ru-RU", 2},  {"CN", "zh-CN", 0}, {nullptr, "en", 0},
                        {"GB", nullptr, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.region != nullptr ? r.region : "(null)");
        EXPECT_EQ(getCountryRegionRef("v1", r.region, r.language), r.expected);
    }
    // Capturing starts after the table has run, because the table has an IN and hi-IN row of its
    // own whose line would make the count 2.
    LogCapture log;
    getCountryRegionRef("v1", "IN", "hi-IN");
    EXPECT_EQ(fbtest::countLogged(log.take(),
                                  "PREVIEW_FB: version: v1, region: IN, language: hi-IN, countryRegion: 1"),
              1);
}

TEST(FbRefUtils, PureSceneFromTheSparseHistogram) {
    const uint32_t w = 64, h = 32;
    std::vector<uint8_t> flat(w * h, 120), ramp(w * h);
    // 64 columns times 4 reach 252, so the ramp fits a byte without wrapping and each column has
    // its own value.
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) ramp[y * w + x] = static_cast<uint8_t>(x * 4);
    EXPECT_TRUE(detectPureSceneRef(flat.data(), w, h));
    EXPECT_FALSE(detectPureSceneRef(ramp.data(), w, h));
    // Only every fourth column is sampled: a ramp on the others leaves the scene flat.
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) ramp[y * w + x] = x % 4 == 0 ? 120 : static_cast<uint8_t>(x * 4);
    // Columns 0, 4, 8 and so on now hold 120 and the other three of every four still hold the
    // ramp, so the answer changes from the earlier ramp only through the sampled columns.
    EXPECT_TRUE(detectPureSceneRef(ramp.data(), w, h));
    EXPECT_FALSE(detectPureSceneRef(nullptr, w, h));
}

}  // namespace

namespace {

// A 16 x 16 semi-planar frame of zeros inside guard bytes, so writes past the planes show.
struct OverlayFrame {
    static constexpr int kSide = 16, kGuard = 64;
    // 64 guard bytes, 16 x 16 x 3 / 2 = 384 bytes of planes and 64 guard bytes again: 512 in all.
    std::vector<uint8_t> bytes = std::vector<uint8_t>(kGuard + kSide * kSide * 3 / 2 + kGuard, 0);
    uint8_t* luma() { return bytes.data() + kGuard; }
    // The chroma plane follows the 256 luma bytes directly and fills the remaining 128 up to the
    // rear guard.
    uint8_t* chroma() { return luma() + kSide * kSide; }
    // The view points into bytes, so it is good only as long as this frame lives and its vector is
    // not resized.
    FbDrawImage view() { return FbDrawImage{kSide, kSide, kSide, kSide, {}, luma(), chroma()}; }
    // Counts the luma bytes equal to 200, the first value of the colour the tests draw with.
    // Chroma is not counted, so one 2 x 2 block adds 4.
    int painted() const {
        int n = 0;
        for (int i = 0; i < kSide * kSide; ++i) n += bytes[kGuard + size_t(i)] == 200;
        return n;
    }
    // Walks both guards at once from the outer ends inwards: i = 0 looks at the first and the last
    // byte of the buffer.
    bool guardsClean() const {
        for (int i = 0; i < kGuard; ++i)
            if (bytes[size_t(i)] != 0 || bytes[bytes.size() - 1 - size_t(i)] != 0) return false;
        return true;
    }
};

TEST(FbRefUtils, OverlaysPaintAlignedBlocksAndRefuseOutside) {
    const int32_t colour[3] = {200, 10, 20};
    struct Row {
        DebugPoint tl, br;
        int thickness, painted;
        const char* refusal;  // "" when drawn
    };
    // The expected counts are luma bytes in blocks of 2 x 2. In the second row the left column and
    // the top row have 8 blocks each and share the corner, so 15 blocks of 4 make 60. In the third
    // the 8 x 8 rectangle is filled, 64 bytes.
    for (const Row& r : {Row{{0, 2}, {8, 3}, 2, 0, ""},          // top and bottom both align to 0
                         Row{{0, 0}, {16, 16}, 2, 15 * 4, ""},      // the left column and top row of blocks (x > 14 is none)
                         Row{{0, 0}, {8, 8}, 8, 4 * 16, ""},        // thick: every block inside
                         Row{{-1, 0}, {8, 8}, 2, 0, "rect out of image, rect (-1, 0, 8, 8), stride: 16, scanline: 16"},
                         Row{{0, 0}, {17, 8}, 2, 0, "rect out of image, rect (0, 0, 17, 8), stride: 16, scanline: 16"}}) {
        // A fresh frame for each row, so painted bytes do not add up from one rectangle to the
        // next.
        OverlayFrame f;
        FbDrawImage v = f.view();
        LogCapture log;
        drawRectRef(&v, r.tl, r.br, r.thickness, colour);
        EXPECT_EQ(f.painted(), r.painted) << r.br.x << "," << r.br.y << " " << r.thickness;
        // Starts true for a row that expects drawing, so only the refused rows depend on finding
        // their line in the log.
        bool found = r.refusal[0] == '\0';
        for (const LogLine& l : log.take()) found |= l.tag == "debug_info" && l.text.find(r.refusal) != std::string::npos;
        EXPECT_TRUE(found) << r.refusal;
        EXPECT_TRUE(f.guardsClean());
    }
    // Points: at the edge refused with its line, inside a filled square; text past the right edge
    // is cut at the last column and writes nothing outside the plane.
    OverlayFrame f;
    FbDrawImage v = f.view();
    LogCapture log;
    drawPointRef(&v, {15, 8}, 4, colour);
    // The refusal has to leave the frame untouched. This also gives the next point, drawn on the
    // same frame, a count of 0 to start from.
    EXPECT_EQ(f.painted(), 0);
    bool refused = false;
    for (const LogLine& l : log.take())
        refused |= l.text.find("point out of image, point.y = 8, point.x = 15, stride = 16, scanline = 16") !=
                   std::string::npos;
    EXPECT_TRUE(refused);
    drawPointRef(&v, {8, 8}, 4, colour);
    EXPECT_GT(f.painted(), 0);
    // From column 12 only four columns are left in the 16 wide plane, too few for three letters.
    printString_Fb_Ref("WWW", 200, 1, f.luma(), 12, 10, OverlayFrame::kSide, OverlayFrame::kSide);
    printStringMirror_Fb_Ref("WW", 200, 1, f.luma(), 2, 0, OverlayFrame::kSide, OverlayFrame::kSide);
    drawPoint_YUV_Ref(f.luma(), f.chroma(), {13, 13}, OverlayFrame::kSide, OverlayFrame::kSide, colour);
    // One check for all the drawing above: the point, both strings and the single YUV point share
    // this frame.
    EXPECT_TRUE(f.guardsClean());
}

}  // namespace

namespace {

// An 8 x 4 frame whose luma bytes are 1 and chroma bytes 2, as the record describes it.
struct DumpFrame {
    // Luma is 8 x 4 = 32 bytes, chroma half of that. The record below points into these two
    // vectors, so a copy of a DumpFrame would still refer to the vectors of the one it was copied
    // from.
    std::vector<uint8_t> luma = std::vector<uint8_t>(32, 1), chroma = std::vector<uint8_t>(16, 2);
    fbv1::FbImageData image{};
    DumpFrame() {
        image.planes[0] = luma.data();
        image.planes[1] = chroma.data();
        image.pitches[0] = image.pitches[1] = image.width = image.stride = 8;
        image.height = image.scanline = 4;
    }
};

// A file that cannot be opened reads as an empty string, just like an empty file. The dump test
// uses this to show that nothing was written.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(FbRefUtils, DumpsNameTheFrameByTimeAndSizes) {
    fbtest::FbRoot root;
    StandinRoot::mkdirs(root.root() + "/data/fbdump");
    DumpFrame f;
    // Width and height are made to differ from the stride 8 and the scanline 4, so the file name
    // shows which pair went where: 8x4 is stride and scanline, 7_3 is width and height.
    f.image.width = 7;
    f.image.height = 3;
    fbref::FbCommand cmd{};
    // Too large for 32 bits, so the name comes out right only if the time is passed on as a 64-bit
    // value.
    cmd.dump_time = 1234567890123LL;
    const char* format = "/data/fbdump/%lld_%dx%d__%d_%d_%s_snap_in.yuv";
    const std::string file = root.root() + "/data/fbdump/1234567890123_8x4__7_3_ref_snap_in.yuv";
    LogCapture log;
    fbdumpRef(&f.image, &cmd, "ref", format);
    EXPECT_TRUE(log.withTag("debug_info").empty()) << "fbdump 0 writes and logs nothing";
    EXPECT_TRUE(readAll(file).empty());
    cmd.fbdump = 1;
    fbdumpRef(&f.image, &cmd, "ref", format);
    // The dump covers the padded planes and not the 7 x 3 picture: 8 x 4 luma bytes, then 8 x 2
    // chroma bytes, 48 in one file.
    EXPECT_EQ(readAll(file), std::string(32, '\1') + std::string(16, '\2'));
    const auto lines = log.take();
    // The log names the path as the device sees it, without the private root in front, while the
    // file itself is read back below that root.
    EXPECT_EQ(fbtest::countLogged(lines, "/data/fbdump/1234567890123_8x4__7_3_ref_snap_in.yuv", ANDROID_LOG_DEBUG), 1);
    EXPECT_EQ(fbtest::countLogged(lines, "[saveDumpDataRef]["), 2);
    EXPECT_EQ(fbtest::countLogged(lines, "nums: 1", ANDROID_LOG_DEBUG), 1);
    fbdumpRef(&f.image, nullptr, "ref", format);
    EXPECT_EQ(fbtest::countLogged(log.take(), "inImageData or fbCommand is null, not dump", ANDROID_LOG_ERROR), 1);
    // A folder that is missing: the open failure is logged with its error text.
    saveDumpDataRef(f.luma.data(), "/data/none/x.yuv", 4, 4);
    EXPECT_EQ(fbtest::countLogged(log.take(), "open fail errno = 2 reason = No such file or directory"), 1);
}

TEST(FbRefUtils, OfflineInputReplacesOnlyWithAWholeFrame) {
    // 4 x 2 simulation: 12 bytes a frame.
    struct Row {
        const char* name;
        int32_t fbdump;
        bool folder;
        int fileBytes;  // -1: no file
        bool replaced;
        int32_t simWidth = 4;
    };
    const Row rows[] = {{"dumps only", 1, true, 12, false},
                        {"no folder", 2, false, -1, false},
                        {"no file: made empty", 2, true, -1, false},
                        {"short file", 2, true, 11, false},
                        {"whole frame", 2, true, 12, true},
                        {"longer file", 2, true, 20, true},
                        {"no simulation size", 2, true, 12, false, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        fbtest::FbRoot root;
        const std::string file = root.root() + "/data/fbdump/int.yuv";
        if (r.folder) StandinRoot::mkdirs(root.root() + "/data/fbdump");
        std::string bytes;
        // Letters in order make the position of each byte visible: 12 bytes are "a" to "l", and
        // the longer file goes on to "t".
        for (int i = 0; i < r.fileBytes; ++i) bytes.push_back(static_cast<char>('a' + i));
        if (r.fileBytes >= 0) root.write(file, bytes);
        DumpFrame f;
        // Copies the record with its plane pointers, not the pixels, so the comparison further
        // down also catches a plane that was redirected.
        const fbv1::FbImageData before = f.image;
        fbref::FbCommand cmd{};
        cmd.fbdump = r.fbdump;
        cmd.simWidth = r.simWidth;
        cmd.simHeight = 2;
        uint8_t* sim = nullptr;
        // Taken before the call, as the base for both later counts: one more while the buffer is
        // held, the same again once it is freed.
        const auto held = DIZMemTrace::outstanding().count;
        LogCapture log;
        replaceOfflineDataRef(&f.image, &cmd, &sim);
        if (r.replaced) {
            EXPECT_EQ(f.image.planes[0], sim);
            // Chroma starts after the 4 x 2 = 8 luma bytes of the same buffer, so one free
            // releases both planes.
            EXPECT_EQ(f.image.planes[1], sim + 8);
            EXPECT_EQ((std::vector<int32_t>{f.image.width, f.image.stride, f.image.height, f.image.scanline,
                                            f.image.pitches[0], f.image.pitches[1]}),
                      (std::vector<int32_t>{4, 4, 2, 2, 4, 4}));
            // Only the first 12 bytes count. For the longer file the remaining 8 are left out.
            EXPECT_EQ(std::string(reinterpret_cast<char*>(sim), 12), bytes.substr(0, 12));
            EXPECT_EQ(fbtest::countLogged(log.take(), "read dump:/data/fbdump/int.yuv, lengthyuv:12"), 1);
        } else {
            EXPECT_EQ(std::memcmp(&f.image, &before, sizeof before), 0);
        }
        // With the switch at 2, a folder and a positive size, the file exists afterwards and a
        // buffer is handed out, even where the frame was not replaced. The rows without a file and
        // with a short one therefore have to free it too.
        if (r.fbdump == 2 && r.folder && r.simWidth > 0) {
            struct stat st{};
            EXPECT_EQ(stat(file.c_str(), &st), 0);
            EXPECT_EQ(sim != nullptr, true);
            EXPECT_EQ(DIZMemTrace::outstanding().count, held + 1) << "the caller owns the buffer";
        }
        // The buffer is counted by the memory trace, so it goes back through the trace's own free.
        // Rows that got no buffer skip this and must still end on the starting count.
        if (sim != nullptr) DIZMemTrace::Native::free(sim, "test", 1);
        EXPECT_EQ(DIZMemTrace::outstanding().count, held) << DIZMemTrace::report();
    }
    // A 1 x 1 simulation is a frame of one byte (1 x 1 x 3 / 2).
    fbtest::FbRoot root;
    StandinRoot::mkdirs(root.root() + "/data/fbdump");
    root.write(root.root() + "/data/fbdump/int.yuv", "z");
    DumpFrame f;
    fbref::FbCommand cmd{};
    cmd.fbdump = 2;
    cmd.simWidth = cmd.simHeight = 1;
    uint8_t* sim = nullptr;
    replaceOfflineDataRef(&f.image, &cmd, &sim);
    // Stops the test here on null, since the checks below read through sim.
    ASSERT_NE(sim, nullptr);
    EXPECT_EQ(f.image.planes[0], sim);
    EXPECT_EQ(f.image.planes[1], sim + 1);
    EXPECT_EQ((std::vector<int32_t>{f.image.width, f.image.stride, f.image.height, f.image.scanline}),
              (std::vector<int32_t>{1, 1, 1, 1}));
    EXPECT_EQ(sim[0], 'z');
    DIZMemTrace::Native::free(sim, "test", 1);
}

}  // namespace
