// The second generation's small helpers: dotted-path lookups, the trace-marker opener, and the
// retouch image type of a record.
#include <gtest/gtest.h>
#include <json.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "facebeauty/v1/Utils/FbDrawV1.h"
#include "facebeauty/v1/Utils/FbDumpV1.h"
#include "facebeauty/v1/Utils/FbOfflineV1.h"
#include "facebeauty/v1/Utils/FbUtilsV1.h"
#include "fb_fixture.h"

namespace {

TEST(FbV1Utils, DottedPaths) {
    json_object* root = json_tokener_parse(R"({"a": {"b": "x", "": {"c": 1}}, "": 5, "n": {"k": [1, 2]}})");
    ASSERT_NE(root, nullptr);
    struct Row {
        const char* path;
        const char* text;  // null: not found
        int length;
    };
    const Row rows[] = {
        {"a.b", "x", 0},   {"a..b", nullptr, 0}, {"a..c", "1", 0}, {"", "5", 0},     {"a", nullptr, 2},
        {"n.k", "[ 1, 2 ]", 0}, {"a.b.c", nullptr, 0}, {"missing", nullptr, 0}, {"a.", nullptr, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.path);
        json_object* node = reinterpret_cast<json_object*>(1);
        const bool found = JsonGetObjV1(root, r.path, &node);
        const char* text = JsonGetStrV1(root, r.path);
        if (r.text != nullptr) {
            EXPECT_TRUE(found);
            ASSERT_NE(text, nullptr);
            EXPECT_STREQ(text, r.text);
        } else if (r.length == 0) {
            EXPECT_FALSE(found);
            EXPECT_EQ(node, nullptr);
            EXPECT_EQ(text, nullptr);
        }
        EXPECT_EQ(JsonGetObjLengthV1(root, r.path), r.length);
    }
    json_object* node = reinterpret_cast<json_object*>(1);
    EXPECT_FALSE(JsonGetObjV1(nullptr, "a", &node));
    EXPECT_EQ(node, nullptr);
    EXPECT_FALSE(JsonGetObjV1(root, nullptr, &node));
    json_object_put(root);

    // The path is walked in a 256-byte copy: 255 characters are walked, 256 are refused, also
    // when the node exists.
    const std::string key(250, 'k');
    root = json_tokener_parse(("{\"" + key + "\": {\"abcd\": 1, \"abcde\": {\"x\": 2}}}").c_str());
    ASSERT_NE(root, nullptr);
    const std::string fits = key + ".abcd", tooLong = key + ".abcde";
    ASSERT_EQ(fits.size(), 255u);
    EXPECT_STREQ(JsonGetStrV1(root, fits.c_str()), "1");
    node = reinterpret_cast<json_object*>(1);
    EXPECT_FALSE(JsonGetObjV1(root, tooLong.c_str(), &node));
    EXPECT_EQ(node, nullptr);
    EXPECT_EQ(JsonGetStrV1(root, tooLong.c_str()), nullptr);
    EXPECT_EQ(JsonGetObjLengthV1(root, tooLong.c_str()), 0);
    json_object_put(root);
}

TEST(FbV1Utils, TraceOpenerAndImageType) {
    int32_t fd = 77;
    if (trace_init_V1(&fd) == -1) EXPECT_EQ(fd, 77);  // no marker file: the descriptor stays
    else trace_uninit_V1(fd);
    EXPECT_EQ(trace_init_V1(nullptr), -1);

    struct Row {
        uint32_t format, type;
    };
    for (const Row& r : {Row{2, 6}, Row{3, 5}, Row{10, 9}, Row{11, 9}, Row{17, 42}}) {
        fbv1::FbImageData image{};
        image.format = r.format;
        uint32_t type = 42;
        imageFormatTransferVERIDToImageType(&image, &type);
        EXPECT_EQ(type, r.type) << r.format;
    }
    // Host format to the library's code and ten-bit flag; other formats leave both.
    struct Host {
        int32_t format, code;
        bool tenBit;
    };
    for (const Host& h : {Host{35, 2, false}, Host{17, 3, false}, Host{54, 11, true}, Host{0x7FA30C0A, 10, true},
                          Host{21, 42, true}}) {
        int32_t code = 42;
        bool tenBit = true;
        imageFormatTransferDIZToVERID(h.format, &code, &tenBit);
        EXPECT_EQ(code, h.code) << h.format;
        EXPECT_EQ(tenBit, h.tenBit) << h.format;
    }
}

// The switched wrappers write only with the switch on and a descriptor of 1 or more; the plain
// writers also write to descriptor 0.
TEST(FbV1Utils, SwitchedTraceWrappers) {
    fbtest::FbRoot root;
    StandinRoot::mkdirs(root.root() + "/sys/kernel/debug/tracing");
    const std::string marker = root.root() + "/sys/kernel/debug/tracing/trace_marker";
    root.write(marker, "");
    int32_t fd = -1;
    vimo_trace_init_V1(&fd, 0);
    EXPECT_EQ(fd, -1);
    vimo_trace_init_V1(&fd, 1);
    ASSERT_GE(fd, 1);
    vimo_trace_begin_V1(fd, "off", 0);
    vimo_trace_begin_V1(fd, "on", 1);
    vimo_trace_end_V1(fd, "off", 0);
    vimo_trace_end_V1(fd, "on", 2);
    const int savedIn = dup(0);
    ASSERT_GE(savedIn, 0);
    ASSERT_EQ(dup2(fd, 0), 0);
    vimo_trace_begin_V1(0, "zero", 1);
    vimo_trace_end_V1(0, "zero", 1);
    trace_begin_V1(0, "plain");
    vimo_trace_uninit_V1(0, 1);  // descriptor 0 stays open
    trace_end_V1(0, "plain");
    dup2(savedIn, 0);
    close(savedIn);
    vimo_trace_uninit_V1(fd, 0);  // switch off: stays open
    trace_counter_V1(fd, "c", 3);
    vimo_trace_uninit_V1(fd, 1);
    EXPECT_EQ(fcntl(fd, F_GETFD), -1);  // closed
    std::ifstream in(marker);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string pid = std::to_string(getpid());
    EXPECT_EQ(text, "B|" + pid + "|onE|" + pid + "|onB|" + pid + "|plainE|" + pid + "|plainC|" + pid + "|c|3");
}

TEST(FbV1Utils, Overlays) {
    std::vector<uint8_t> luma(32 * 16, 7), chroma(32 * 8, 7);
    FbDrawImage view{32, 16, 32, 16, {}, luma.data(), chroma.data()};
    const int32_t colour[3] = {200, 1, 2};
    drawRectV1(&view, DebugRect{4, 4, 16, 12}, 2, colour);
    EXPECT_EQ(luma[4 * 32 + 4], 200);   // corner block
    EXPECT_EQ(luma[8 * 32 + 8], 7);     // inside the outline
    EXPECT_EQ(chroma[2 * 32 + 4], 1);
    EXPECT_EQ(chroma[2 * 32 + 5], 2);
    const std::vector<uint8_t> before = luma;
    drawRectV1(&view, DebugRect{4, 4, 40, 12}, 2, colour);  // right beyond the stride
    drawRectV1(&view, DebugRect{4, 4, 16, 12}, 2, nullptr);
    EXPECT_EQ(luma, before);

    std::vector<uint8_t> plane(24 * 16, 9);
    printString_Fb_V1("AB", 0, 255, plane.data(), 0, 0, 24, 16);
    std::vector<uint8_t> mirrored(24 * 16, 9);
    printStringMirror_Fb_V1("AB", 0, 255, mirrored.data(), 8, 0, 24, 16);
    // Drawn to the left with mirrored glyphs: the text mirrored in its 16-pixel span.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) EXPECT_EQ(mirrored[y * 24 + (15 - x)], plane[y * 24 + x]) << x << "," << y;
    EXPECT_EQ(plane[20], 9);  // the third cell is not painted

    // Points: size 1 at (6, 6) paints the four blocks from (4, 4); the bare-plane point of half
    // size 3 at (3, 5) the blocks from (0, 0) to (6, 8), and at x = 2 nothing.
    struct Point {
        int mode;  // 0: drawPointV1, 1: drawPoint_YUV_V1
        DebugPoint at;
        std::vector<std::pair<int, int>> painted, untouched;  // luma (x, y)
    };
    for (const Point& p : {Point{0, {6, 6}, {{4, 4}, {7, 7}, {6, 4}}, {{8, 8}, {3, 3}, {8, 4}}},
                           Point{1, {3, 5}, {{0, 0}, {7, 9}, {6, 8}}, {{8, 0}, {0, 10}}},
                           Point{1, {2, 5}, {}, {{0, 0}, {2, 5}, {4, 4}}}}) {
        SCOPED_TRACE(testing::Message() << p.mode << " " << p.at.x << "," << p.at.y);
        std::fill(luma.begin(), luma.end(), 7);
        std::fill(chroma.begin(), chroma.end(), 7);
        if (p.mode == 0)
            drawPointV1(&view, p.at, 1, colour);
        else
            drawPoint_YUV_V1(luma.data(), chroma.data(), p.at, 32, 16, colour);
        for (const auto& [x, y] : p.painted) EXPECT_EQ(luma[y * 32 + x], 200) << x << "," << y;
        for (const auto& [x, y] : p.untouched) EXPECT_EQ(luma[y * 32 + x], 7) << x << "," << y;
        if (!p.painted.empty()) EXPECT_EQ(chroma[(p.painted[0].second / 2) * 32 + p.painted[0].first + 1], 2);
    }

    // One glyph: bit 0 is the leftmost pixel; the cell's other pixels take the background.
    uint8_t glyph[16] = {0x01, 0x80};
    std::fill(plane.begin(), plane.end(), 9);
    show_char_V1(0, 255, plane.data(), glyph, 2, 1, 24, 16);
    EXPECT_EQ(plane[1 * 24 + 2], 0);
    EXPECT_EQ(plane[2 * 24 + 9], 0);
    EXPECT_EQ(plane[1 * 24 + 3], 255);
    EXPECT_EQ(plane[15 * 24 + 9], 255);  // the last row of the cell inside the plane
    EXPECT_EQ(plane[1 * 24 + 10], 9);
    EXPECT_EQ(plane[0 * 24 + 2], 9);
}

// The region class from the region's first two letters, a Russian locale overriding it; the
// result line carries the texts, a missing text gives 0 with the error line.
TEST(FbV1Utils, CountryRegion) {
    struct Row {
        const char* region;
        const char* language;
        int32_t want;
    };
    for (const Row& r : {Row{"INxx", "en-IN", 1}, Row{"USA", "en-US", 2}, Row{"GB", "en-GB", 2}, Row{"AE", "ar", 2},
                         Row{"CN", "zh-CN", 0}, Row{"I", "en", 0}, Row{"CN", "ru-RU", 2}, Row{"IN", "ru-RUx", 2},
                         Row{"US", nullptr, 0}, Row{nullptr, "ru-RU", 0}}) {
        const std::string region = r.region ? r.region : "null", language = r.language ? r.language : "null";
        SCOPED_TRACE(region + " " + language);
        LogCapture log;
        EXPECT_EQ(getCountryRegionV1("V12.1", r.region, r.language), r.want);
        const bool missing = r.region == nullptr || r.language == nullptr;
        const std::regex result("\\[[A-Za-z0-9_]+\\]\\[[0-9]+\\]: version: V12\\.1, region: " + region +
                                ", language: " + language + ", countryRegion: " + std::to_string(r.want));
        int results = 0, errors = 0;
        for (const LogLine& l : log.take()) {
            results += std::regex_match(l.text.substr(std::min(l.text.find('['), l.text.size())), result);
            errors += l.text.find("]: country region info is NULL!!!") != std::string::npos &&
                      l.priority == ANDROID_LOG_ERROR;
        }
        EXPECT_EQ(results, missing ? 0 : 1);
        EXPECT_EQ(errors, missing ? 1 : 0);
    }
}

}  // namespace
