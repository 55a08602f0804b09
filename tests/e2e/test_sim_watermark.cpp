// The watermark through quorvel-sim on 4000 x 3000 photos: the blended slogans, the slogan
// PNG, the overlap crop, the framed canvas and the gain map, read back from its output files.
#include <gtest/gtest.h>
#include <json-c/json.h>
#include <png.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string kSim = QUORVEL_BINARY_DIR "/bin/quorvel-sim";

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

struct JsonDeleter {
    void operator()(json_object* o) const { json_object_put(o); }
};
using Json = std::unique_ptr<json_object, JsonDeleter>;

json_object* get(json_object* o, const char* key) {
    json_object* v = nullptr;
    return o != nullptr && json_object_object_get_ex(o, key, &v) ? v : nullptr;
}
int num(json_object* o, const char* key) { return json_object_get_int(get(o, key)); }

// A picture file as the simulator writes it: luma rows, then chroma rows, no padding.
struct Raw {
    std::string bytes;
    int w = 0, h = 0, bpp = 1;
    bool uFirst = true;
    int at(int plane, int x, int y) const {
        const size_t row = size_t(w) * bpp;
        const size_t off = (plane == 0 ? size_t(y) * row : size_t(h) * row + size_t(y) * row) + size_t(x) * bpp;
        const auto* p = reinterpret_cast<const uint8_t*>(bytes.data()) + off;
        return bpp == 1 ? p[0] : p[0] | (p[1] << 8);
    }
};

Raw loadRaw(const fs::path& p, int w, int h, const std::string& format) {
    Raw r;
    r.bytes = readFile(p);
    r.w = w;
    r.h = h;
    r.bpp = format == "P010" ? 2 : 1;
    r.uFirst = format != "NV21";
    return r;
}

int sloganY(const uint8_t* p) { return ((66 * p[0] + 129 * p[1] + 25 * p[2] + 128) >> 8) + 16; }
int sloganU(const uint8_t* p) { return ((-38 * p[0] - 74 * p[1] + 112 * p[2] + 128) >> 8) + 128; }
int sloganV(const uint8_t* p) { return ((112 * p[0] - 94 * p[1] - 18 * p[2] + 128) >> 8) + 128; }
int mix(int s, int d, int a) { return (a * s + (255 - a) * d + 127) / 255; }

struct Slogan {
    std::string rgba;
    int w, h, x, y;  // placed at (x, y) of the picture
};

// Counts samples of `after` that differ from `before` with the slogans blended in order:
// per pixel luma, per 2x2 block chroma with the block's top-left alpha (slogan values x 4 for
// 16-bit samples).
size_t blendMismatches(const Raw& before, const Raw& after, const std::vector<Slogan>& slogans) {
    std::vector<int> luma(size_t(before.w) * before.h), chroma(size_t(before.w) * (before.h / 2));
    for (int y = 0; y < before.h; ++y)
        for (int x = 0; x < before.w; ++x) luma[size_t(y) * before.w + x] = before.at(0, x, y);
    for (int y = 0; y < before.h / 2; ++y)
        for (int x = 0; x < before.w; ++x) chroma[size_t(y) * before.w + x] = before.at(1, x, y);
    const int scale = before.bpp == 2 ? 4 : 1;
    for (const Slogan& s : slogans) {
        const auto* px = reinterpret_cast<const uint8_t*>(s.rgba.data());
        for (int y = std::max(s.y, 0); y < std::min(s.y + s.h, before.h); ++y)
            for (int x = std::max(s.x, 0); x < std::min(s.x + s.w, before.w); ++x) {
                const uint8_t* p = px + (size_t(y - s.y) * s.w + size_t(x - s.x)) * 4;
                int& d = luma[size_t(y) * before.w + x];
                d = mix(sloganY(p) * scale, d, p[3]);
            }
        for (int cy = 0; cy < before.h / 2; ++cy)
            for (int cx = 0; cx < before.w / 2; ++cx) {
                const int sx = 2 * cx - s.x, sy = 2 * cy - s.y, pair = sx / 2 * 2;
                if (sx < 0 || sx >= s.w || sy < 0 || sy >= s.h || pair + 1 >= s.w) continue;
                const uint8_t* a = px + (size_t(sy) * s.w + size_t(sx)) * 4;
                const uint8_t* c = px + (size_t(sy / 2 * 2) * s.w + size_t(pair)) * 4;
                int& u = chroma[size_t(cy) * before.w + 2 * cx + (before.uFirst ? 0 : 1)];
                int& v = chroma[size_t(cy) * before.w + 2 * cx + (before.uFirst ? 1 : 0)];
                u = mix(sloganU(c) * scale, u, a[3]);
                v = mix(sloganV(c) * scale, v, a[3]);
            }
    }
    size_t bad = 0;
    for (int y = 0; y < after.h; ++y)
        for (int x = 0; x < after.w; ++x) bad += luma[size_t(y) * after.w + x] != after.at(0, x, y);
    for (int y = 0; y < after.h / 2; ++y)
        for (int x = 0; x < after.w; ++x) bad += chroma[size_t(y) * after.w + x] != after.at(1, x, y);
    return bad;
}

class SimWatermark : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("sim-watermark-" + std::to_string(::getpid()) + "-" +
                                            std::to_string(std::hash<std::string>()(::testing::UnitTest::GetInstance()->current_test_info()->name())));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs a scenario text; its report, or null.
    Json run(const std::string& scenario) {
        const fs::path file = dir_ / "scenario.json", out = dir_ / "out";
        std::ofstream(file) << scenario;
        const std::string cmd = kSim + " " + file.string() + " --out " + out.string() + " > " + (dir_ / "log").string() + " 2>&1";
        const int rc = std::system(cmd.c_str());
        EXPECT_EQ(0, rc) << readFile(dir_ / "log");
        return Json(json_object_from_file((out / "report.json").c_str()));
    }
    fs::path out() const { return dir_ / "out"; }

    fs::path dir_;
};

const char* kStage =
    R"("stages": [{"name": "watermark", "steps": [{"sub": 1022, "func": "init"}, {"sub": 1022, "func": "process"},
                  {"sub": 1022, "func": "uninit"}]}])";

// One run per photo format, so the runs go side by side.
struct FormatCase {
    const char* frame;
    const char* photoFormat;
    const char* ext;
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.frame << (c.photoFormat[0] ? " as 0x7FA30C0A" : ""); }

class SimWatermarkFormats : public SimWatermark, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(SimWatermarkFormats, SlogansPngAndOverlapCrop) {
    {
        const FormatCase& c = GetParam();
        const std::string scenario = std::string(R"({
          "params": {"watermark_edit_enable": "1"},
          "metadata": [{"tag": "android.jpeg.orientation", "type": "int32", "values": [90]}],
          "frames": [{"generate": {"format": ")") + c.frame + R"(", "width": 4000, "height": 3000}}],
          "steps": [],
          "watermark": {"photo_format": ")" + c.photoFormat + R"(",
            "slogans": [{"width": 100, "height": 300, "border_x": 200, "border_y": 500},
                        {"width": 400, "height": 120, "border_x": 3700, "border_y": 10, "pattern": "bars"}]},
          )" + kStage + "}";
        Json rep = run(scenario);
        ASSERT_TRUE(rep) << c.frame;
        const std::string format = c.frame;
        const Raw before = loadRaw(out() / (std::string("output_00.") + c.ext), 4000, 3000, format);
        const Raw after = loadRaw(out() / (std::string("result_00.") + c.ext), 4000, 3000, format);
        ASSERT_EQ(before.bytes.size(), after.bytes.size()) << c.frame;
        const std::string s0 = readFile(out() / "watermark/slogan_00.rgba"), s1 = readFile(out() / "watermark/slogan_01.rgba");
        // The library places a slogan at x = border_x, y = height - slogan height - border_Y.
        EXPECT_EQ(0u, blendMismatches(before, after, {{s0, 100, 300, 200, 3000 - 300 - 500}, {s1, 400, 120, 3700, 3000 - 120 - 10}}))
            << c.frame << " " << c.photoFormat;
        // The slogan PNG holds slogan 0's RGBA.
        const std::string png = readFile(out() / "watermark/slogan.png");
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        ASSERT_NE(0, png_image_begin_read_from_memory(&image, png.data(), png.size()));
        image.format = PNG_FORMAT_RGBA;
        std::string rgba(PNG_IMAGE_SIZE(image), '\0');
        ASSERT_NE(0, png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr));
        EXPECT_EQ(s0, rgba);
        // The overlap crop at 90 degrees: the photo's (3200, 2700, 300, 100) turned clockwise.
        json_object* overlap = get(get(get(rep.get(), "watermark"), "edit"), "overlap");
        ASSERT_EQ(100, num(overlap, "width"));
        ASSERT_EQ(300, num(overlap, "height"));
        const Raw crop = loadRaw(out() / "watermark" / json_object_get_string(get(overlap, "file")), 100, 300, format);
        size_t bad = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 300; ++x) bad += crop.at(0, 100 - 1 - y, x) != before.at(0, 3200 + x, 2700 + y);
        EXPECT_EQ(0u, bad) << c.frame;
    }
}

INSTANTIATE_TEST_SUITE_P(Photos, SimWatermarkFormats,
                         ::testing::Values(FormatCase{"NV21", "", "nv21"}, FormatCase{"NV12", "", "nv12"},
                                           FormatCase{"P010", "", "p010"}, FormatCase{"P010", "P010_QC", "p010"}),
                         [](const ::testing::TestParamInfo<FormatCase>& i) {
                             return std::string(i.param.frame) + (i.param.photoFormat[0] ? "_QC" : "");
                         });

struct FrameCase {
    const char* frame;
    const char* black;
    int luma, chroma;
};

void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.frame << (c.black[0] == '1' ? " black" : " white"); }

class SimWatermarkFrames : public SimWatermark, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(SimWatermarkFrames, PolaroidCanvasFramesThePhoto) {
    {
        const FrameCase& c = GetParam();
        const std::string scenario = std::string(R"({
          "params": {"watermark_makeup_enable": "1", "watermark_color_use_black_background": ")") + c.black + R"("},
          "frames": [{"generate": {"format": ")" + c.frame + R"(", "width": 4000, "height": 3000}}],
          "steps": [],
          "watermark": {"bg_width": 4000, "bg_height": 3400, "makeup_x": 0, "makeup_y": 100,
            "slogans": [{"width": 600, "height": 200, "border_x": 100, "border_y": 100}]},
          )" + kStage + "}";
        Json rep = run(scenario);
        ASSERT_TRUE(rep);
        const std::string ext = c.frame == std::string("NV21") ? "nv21" : "p010";
        const Raw photo = loadRaw(out() / ("output_00." + ext), 4000, 3000, c.frame);
        const Raw canvas = loadRaw(out() / ("result_00." + ext), 4000, 3400, c.frame);
        ASSERT_EQ(size_t(4000) * 3400 * 3 / 2 * photo.bpp, canvas.bytes.size());
        size_t bad = 0;
        for (int y = 0; y < 3400; ++y)
            for (int x = 0; x < 4000; x += 7) {
                const bool in = y >= 100 && y < 3100;
                const bool slogan = x >= 100 && x < 700 && y >= 3100 && y < 3300;
                if (!in && !slogan) bad += canvas.at(0, x, y) != c.luma;
                if (in) bad += canvas.at(0, x, y) != photo.at(0, x, y - 100);
            }
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 4000; ++x) bad += canvas.at(1, x, y) != c.chroma;
        EXPECT_EQ(0u, bad) << c.frame << ": border, chroma and photo rows";
        // The slogan in canvas coordinates, over the bottom border: y = 3400 - 200 - 100.
        const std::string s0 = readFile(out() / "watermark/slogan_00.rgba");
        Raw framed = canvas;
        Raw noSlogan = canvas;
        for (int y = 3100; y < 3300; ++y)
            for (int x = 100; x < 700; ++x) {
                const size_t off = (size_t(y) * 4000 + x) * size_t(canvas.bpp);
                for (int b = 0; b < canvas.bpp; ++b)
                    noSlogan.bytes[off + b] = char(b == 0 ? (c.luma & 0xFF) : (c.luma >> 8));
            }
        for (int y = 1550; y < 1650; ++y)
            for (int x = 100; x < 700; ++x) {
                const size_t off = size_t(4000) * 3400 * canvas.bpp + (size_t(y) * 4000 + x) * size_t(canvas.bpp);
                for (int b = 0; b < canvas.bpp; ++b)
                    noSlogan.bytes[off + b] = char(b == 0 ? (c.chroma & 0xFF) : (c.chroma >> 8));
            }
        EXPECT_EQ(0u, blendMismatches(noSlogan, framed, {{s0, 600, 200, 100, 3100}})) << c.frame;
    }
}

INSTANTIATE_TEST_SUITE_P(Canvas, SimWatermarkFrames,
                         ::testing::Values(FrameCase{"NV21", "1", 0, 128}, FrameCase{"P010", "0", 1023, 512}),
                         [](const ::testing::TestParamInfo<FrameCase>& i) {
                             return std::string(i.param.frame) + (i.param.black[0] == '1' ? "_black" : "_white");
                         });

TEST_F(SimWatermark, UltraHdrGainMapGrowsWithTheCanvas) {
    Json rep = run(std::string(R"({
      "params": {"watermark_makeup_enable": "1"},
      "frames": [{"generate": {"format": "NV21", "width": 4000, "height": 3000}}],
      "steps": [],
      "watermark": {"bg_width": 4000, "bg_height": 3400, "gain_map": {"width": 1000, "height": 750},
        "slogans": [{"width": 200, "height": 200, "border_x": 100, "border_y": 700, "composite": "[1,2]"}]},
      )") + kStage + "}");
    ASSERT_TRUE(rep);
    json_object* map = get(get(rep.get(), "watermark"), "gain_map");
    ASSERT_EQ(1000, num(map, "width"));
    ASSERT_EQ(850, num(map, "height"));
    const std::string bytes = readFile(out() / "watermark/gain_map.rgb");
    ASSERT_EQ(size_t(1000) * 850 * 3, bytes.size());
    size_t nonZero = 0;
    for (size_t i = size_t(1000) * 750 * 3; i < bytes.size(); ++i) nonZero += bytes[i] != 0;
    EXPECT_EQ(0u, nonZero) << "100 zero rows below the old map";
    EXPECT_EQ(char(64), bytes[0]) << "the old rows at the top";
}

TEST_F(SimWatermark, ApplicationComposesThePicture) {
    Json rep = run(std::string(R"({
      "params": {"ai_master_watermark_rebuild": "1", "jni_custom_data_callback_ptr": "1"},
      "frames": [{"generate": {"format": "NV21", "width": 640, "height": 480}}],
      "steps": [],
      "watermark": {"app": [{"delay_ms": 50, "final_buffer": "compose",
        "slogans": [{"width": 64, "height": 32, "border_x": 10, "border_y": 10}],
        "reserves": {"watermark_style_id": "ai_style_3"}}]},
      )") + kStage + "}");
    ASSERT_TRUE(rep);
    json_object* wm = get(rep.get(), "watermark");
    ASSERT_EQ(1u, json_object_array_length(get(wm, "app_requests")));
    EXPECT_EQ("ai_style_3", std::string(json_object_get_string(get(get(wm, "ai_master"), "style_id"))));
    const Raw before = loadRaw(out() / "output_00.nv21", 640, 480, "NV21");
    const Raw after = loadRaw(out() / "result_00.nv21", 640, 480, "NV21");
    // The application's picture: the photo with its slogan at (10, 480 - 32 - 10); the rest
    // of the picture is the photo.
    {
        size_t bad = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                const bool inside = x >= 10 && x < 74 && y >= 438 && y < 470;
                if (!inside) bad += after.at(0, x, y) != before.at(0, x, y);
            }
        EXPECT_EQ(0u, bad);
    }
}

}  // namespace
