// quorvel-sim's gallery step on the watermark record: one or six slogans on a frame canvas with a
// colour card, the canvas handed back in place of the output and the gain map extended with it.
#include <string>

#include "sim_harness.h"

using namespace simtest;

namespace {

// Runs the gallery step with algo 14 on a 48 x 48 photo, once with a single slogan bitmap and once
// with six, then checks the report and the written canvas. A case supplies just its slogan keys
// and bitmaps; canvas size, photo position and colour settings are common, so one set of expected
// values serves both. These constants repeat numbers that the scenario holds as strings, and the
// two must change together.
constexpr int kPhotoSide = 48, kCanvasW = 64, kCanvasH = 72, kX = 8, kY = 12;

class GalleryWatermarkSim : public Sim {};

TEST_F(GalleryWatermarkSim, SlogansOnTheCanvasWithCardAndGainMap) {
    struct Case {
        const char* name;
        // A fragment of JSON members without braces or a trailing comma, since it is spliced in as
        // the last part of the params object.
        const char* params;  // slogan keys of the case
        const char* bitmaps;
    };
    const Case cases[] = {
        {"one slot",
         R"("watermark_width": "8", "watermark_height": "4", "watermark_border_x": "2", "watermark_border_y": "2",
            "watermark_refwidth": "64")",
         R"("watermark:process:slogan_buff:BITMAP_OBJECT": [8, 4, 255, 255, 255, 255])"},
        {"six slots",
         R"("ai_master_watermark_enable": "1", "watermark_border_x_array": "[2,2,2,2,2,2]",
            "watermark_border_Y_array": "[2,2,2,2,2,2]", "watermark_refwidth_array": "[64,64,64,64,64,64]",
            "watermark_width_array": "[8,8,8,8,8,8]", "watermark_height_array": "[4,4,4,4,4,4]")",
         R"("watermark:process:slogan_buff:BITMAP_OBJECT": [8, 4, 255, 255, 255, 255],
            "watermark:process:slogan_buff_top:BITMAP_OBJECT": [8, 4, 255, 255, 255, 255],
            "watermark:process:slogan_buff_right:BITMAP_OBJECT": [8, 4, 255, 255, 255, 255],
            "watermark:process:slogan_buff_bottom:BITMAP_OBJECT": [8, 4, 255, 255, 255, 255],
            "watermark:process:slogan_buff_overlay:BITMAP_OBJECT": [8, 4, 255, 255, 255, 255],
            "watermark:process:slogan_buff_background:BITMAP_OBJECT": [8, 4, 255, 255, 255, 255])"},
    };
    const fs::path root = linkedDeviceRoot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder must exist before the colour file is written; in the second case it is
        // already there and the call does nothing.
        fs::create_directories(root / "standin");
        writeText(root / "standin" / "libColorMark.json", R"({"colors": "200 40 40 120"})");
        // The photo at (8, 12) leaves equal margins on the 64 x 72 canvas: 64 - 8 - 48 = 8 columns
        // on the right and 72 - 12 - 48 = 12 rows below.
        writeText(dir_ / "s.json", R"({"device_root": ")" + root.string() + R"(",
            "frames": [{"generate": {"format": "NV21", "width": 48, "height": 48, "pattern": "bars", "ev": 0}}],
            "steps": [], "gallery": {"algo": 14, "output_format": "NV21", "gain_map": [12, 12],
              "bitmaps": {)" + c.bitmaps + R"(},
              "params": {"jni_callback_env": "env", "watermark_makeup_enable": "1", "watermark_makeup_width": "64",
                         "watermark_makeup_height": "72", "watermark_makeup_x": "8", "watermark_makeup_y": "12",
                         "watermark_color_enable": "1", "watermark_color_x": "40", "watermark_color_y": "2",
                         "watermark_color_radius": "3", "watermark_color_count": "1", )" + c.params + "}}}");
        const RunResult r = Sim::run({(dir_ / "s.json").string(), "--out", (dir_ / "out").string()});
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
        const Json rep = report(dir_ / "out");
        json_object* g = get(rep.get(), "gallery");
        json_object* calls = get(g, "calls");
        ASSERT_NE(calls, nullptr);
        for (size_t i = 0; i < json_object_array_length(calls); ++i) EXPECT_EQ(num(at(calls, i), "status"), 0) << i;
        json_object* keys = get(g, "output_keys");
        EXPECT_EQ(str(keys, "output_image_update"), "1");
        EXPECT_EQ(str(keys, "output_image_width"), "64");
        EXPECT_EQ(str(keys, "output_image_height"), "72");
        EXPECT_NE(str(keys, "output_gainmap_obj"), "");
        // The 12 x 12 map of the 48-wide photo, scale 1/4: 16 x 18 on the canvas.
        EXPECT_EQ(num(get(g, "gain_map_out"), "width"), 16);
        EXPECT_EQ(num(get(g, "gain_map_out"), "height"), 18);
        const std::string photo = readText(dir_ / "out" / "output_00.nv21");
        const std::string canvas = readText(dir_ / "out" / "gallery_00.nv21");
        // 64 x 72 luma samples plus half as many chroma bytes make 6912; a fatal check, because
        // the offsets below rely on this size.
        ASSERT_EQ(canvas.size(), size_t(kCanvasW) * kCanvasH * 3 / 2);
        // The photo's luma rows at (8, 12), the white frame around, the slogan near the bottom.
        for (int y = 0; y < kPhotoSide; y += 7)
            EXPECT_EQ(canvas.substr(size_t(kY + y) * kCanvasW + kX, kPhotoSide), photo.substr(size_t(y) * kPhotoSide, kPhotoSide)) << y;
        // The cast matters where char is signed: 255 would otherwise compare as -1.
        EXPECT_EQ(uint8_t(canvas[0]), 255);
        // Row 68, column 4. An 8 x 4 slogan set 2 from the left and bottom edges covers columns 2
        // to 9 and rows 66 to 69; 235 tells it from the frame's 255.
        EXPECT_EQ(uint8_t(canvas[size_t(kCanvasH - 4) * kCanvasW + 4]), 235) << "slogan";
        fs::remove_all(dir_ / "out");
    }
}

}  // namespace
