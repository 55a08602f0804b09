// Gallery edit on the dual-portrait library: the effect into the caller's output, its settings
// and white list, faces and key points from the gallery's texts, the mask pass, and a library
// that fails to load or to initialise.
#include <sys/stat.h>

#include "DirFiles.h"
#include "GalleryFixture.h"
#include "PointerText.h"
#include "bokeh/ipu/tavrvarido/VimoTavrvAridoIPU.h"
#include "standin_gray_blur.h"

#include <atomic>
#include <new>

namespace {

// A non-zero size: the next non-throwing allocation of exactly that many bytes fails.
std::atomic<size_t> gFailObjectBytes{0};

}  // namespace

// Replaces the non-throwing new for the whole test binary. The size is the only thing compared,
// and the exchange disarms the trap, so exactly one allocation fails even with several threads.
// Other requests go through the ordinary new, so ordinary delete still matches, and its exception
// becomes the null that nothrow callers expect.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    size_t armed = gFailObjectBytes.load();
    if (armed != 0 && size == armed && gFailObjectBytes.compare_exchange_strong(armed, 0)) return nullptr;
    try {
        return ::operator new(size);
    } catch (...) {
        return nullptr;
    }
}

namespace {

using gallerytest::GalleryTest;
using gallerytest::linesAnyLevel;
using gallerytest::linesMatching;
using gallerytest::kDualLib;
using gallerytest::kH;
using gallerytest::kVendorLib;
using gallerytest::kW;

// Sets version 1, which selects the dual-portrait path, and asks for re-initialisation on each
// edit. The camera values given here come back in the expected journal lines, so changing one
// means changing those lines too.
class GalleryDualTest : public GalleryTest {
protected:
    // The base part comes first because it creates the holder that the settings go into.
    void SetUp() override {
        GalleryTest::SetUp();
        set("vbokeh_version", 1);
        set("need_algo_reinit", "1");
        set("scaleSize", "0.5");
        set("blur_strength", 40);
        set("camera_roll", 90);
        set("iso", 800);
        set("luxIndex", 320);
        set("object_distance", 55);
    }
    // Borrowed from the holder's published context: valid only while registered, so tests must not
    // keep it across an unregister.
    android::ipudual::DualPortraitIpuContext* context() { return android::ipudual::publishedContext(*holder); }
    // The stand-in's rule: the gray plane blurred outside the faces (left, top, right, bottom).
    static std::vector<uint8_t> blurredOutside(const std::vector<uint8_t>& src, int w, int h,
                                               std::vector<std::array<int, 4>> faces) {
        // Computes the expected plane with the same blur helper. The callback is true inside a
        // face, with right and bottom exclusive: {2, 1, 15, 12} covers 13 x 11 pixels.
        std::vector<uint8_t> out(src.size());
        standin_portrait::blurGray(src.data(), w, out.data(), w, w, h, [&](int x, int y) {
            for (const auto& f : faces)
                if (x >= f[0] && x < f[2] && y >= f[1] && y < f[3]) return true;
            return false;
        });
        return out;
    }
};

// Follows one full edit from register to unload. The face text 4,2,30,24 is scaled by 0.5 to
// 2,1,15,12, and this rectangle must show up both in the blurred output and in the last journal
// line.
TEST_F(GalleryDualTest, EditRendersIntoTheOutputAfterItsSettingsAndWhiteList) {
    set("face_count", 1);
    set("face_rects", "4,2,30,24");
    set("face_angles", "90");
    set("f_aperture", "1.8");
    set("zoom_ratio", 2);
    set("shutter", "12.5");
    set("focus_roi_type", 3);
    ASSERT_EQ(android::ipuBokehRegister(holder), 0);
    ASSERT_EQ(android::ipuBokehProcess(holder), 0);
    EXPECT_EQ(luma(output), blurredOutside(luma(input), kW, kH, {{2, 1, 15, 12}}));
    std::vector<std::string> seen;
    // Only these kinds of line are compared; other calls may appear in the journal without
    // upsetting the expected order.
    for (const std::string& l : standintest::journal(kDualLib))
        if (l.rfind("init ", 0) == 0 || l.rfind("param ", 0) == 0 || l.rfind("process ", 0) == 0 ||
            l.rfind("setLogStatus", 0) == 0)
            seen.push_back(l);
    // The log and init lines come twice, once from register and once from the re-initialisation
    // inside the edit. The half size and the effect parameters follow, and the white list (command
    // 8) has to precede the effect (value 6).
    const std::vector<std::string> want = {"setLogStatus(31)",
                                           "init masterType=1 second=3",
                                           "setLogStatus(31)",
                                           "init masterType=1 second=3",
                                           "param 3 half=1",
                                           "param 2 roll=90 iso=800 depth=1200 format=3 fnum=1.8 zoom=2 iso2=800 "
                                           "shutter=12.5 roi=3",
                                           "process command=8 iso=800 lux=320 faces=1 distance=55 shutter=12.5",
                                           "process value=6 format=0 faces=1 first=2,1,15,12"};
    // Must be fatal, since the loop below indexes both lists by the same number. The loop compares
    // only the start of each line, so further fields may follow.
    ASSERT_EQ(seen.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(seen[i].rfind(want[i], 0), 0u) << seen[i];
    EXPECT_TRUE(calls(kVendorLib, "").empty());  // version 1 never reaches the vendor library
    // Cleared so that the unload counted below can only come from this unregister.
    standin_journal_clear(kDualLib);
    EXPECT_EQ(android::ipuBokehUnregister(holder), 0);
    EXPECT_EQ(calls(kDualLib, "dlclose").size(), 1u) << "unregister unloads the library";
}

// With dump_type 1 the output is dumped after the effect, named by its row stride and scanline.
TEST_F(GalleryDualTest, DumpTypeOneDumpsTheOutputAfterTheEffect) {
    // The folder has to exist under the private device root before the edit, as the dump is
    // written there and not to the real path.
    const std::string folder = android::DIZDump::getDumpPath();
    StandinRoot::mkdirs(dizfs::devicePath(folder));
    set("dump_type", 1);
    set("dump_path", folder + "gallery_");
    ASSERT_EQ(android::ipuBokehRegister(holder), 0);
    ASSERT_EQ(android::ipuBokehProcess(holder), 0);
    DizHostBufferLayout out;
    ASSERT_TRUE(DizHostBuffers::layout(output, &out));
    // Row stride and scanline come from the buffer's actual layout: with the 48-byte rows and 32
    // lines the fixture asks for, the name contains 48x32. The time parts are matched by their
    // digit counts only.
    const std::regex name("gallery_bokeh_after_fb_output_" + std::to_string(out.planes[0].rowStride) + "x" +
                          std::to_string(out.planes[0].scanline) + "_\\d{8}_\\d{6}_\\d{3}\\.nv21");
    std::vector<long> sizes;
    for (const std::string& f : testutil::dirFiles(dizfs::devicePath(folder))) {
        struct stat st {};
        if (std::regex_match(f, name) && stat((dizfs::devicePath(folder) + "/" + f).c_str(), &st) == 0)
            sizes.push_back(long(st.st_size));
    }
    // One comparison checks two things: exactly one dump was written, and it holds the whole
    // buffer including padding.
    EXPECT_EQ(sizes, std::vector<long>{long(out.size)});
}

// Camera values that are not given reach the library as zeros.
TEST_F(GalleryDualTest, CameraValuesNotGivenAreZero) {
    // These three were set by the fixture; aperture, zoom, shutter and focus type were never
    // given, so removing these is enough to leave every camera value open except the object
    // distance.
    for (const char* key : {"camera_roll", "iso", "luxIndex"}) holder->removeValue(key);
    LogCapture log;
    ASSERT_EQ(android::ipuBokehRegister(holder), 0);
    ASSERT_EQ(android::ipuBokehProcess(holder), 0);
    EXPECT_EQ(linesAt(log.take(), "INFO", "cameraRoll: 0, fNumber: 0.000000, foucsRoiType:0"), 1u);
    std::vector<std::string> seen;
    for (const std::string& l : standintest::journal(kDualLib))
        if (l.rfind("param 2 ", 0) == 0 || l.rfind("process command=8 ", 0) == 0) seen.push_back(l);
    // Whole lines are compared here, so a field added to the journal changes this test. The depth
    // length and object distance stay non-zero because they are still given.
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "param 2 roll=0 iso=0 depth=1200 format=3 fnum=0 zoom=0 iso2=0 shutter=0 roi=0",
                        "process command=8 iso=0 lux=0 faces=0 distance=55 shutter=0"}));
}

// Register and a re-initialising edit log the values they read: master type, depth length,
// faces scaled by 0.5, key-point texts, focus rectangle, camera extension and spot light.
TEST_F(GalleryDualTest, RegisterAndEditLogTheirValues) {
    set("face_count", 1);
    set("face_rects", "4,2,30,24");
    set("face_angles", "90");
    set("key_points_x", "1,2");
    set("key_points_Y", "3,4");
    set("key_inter", "5,6");
    set("refocus_rect_left", 3);
    set("refocus_rect_top", 5);
    set("refocus_rect_width", 12);
    set("refocus_rect_height", 8);
    set("f_aperture", "1.8");
    set("focus_roi_type", 2);
    set("spotlight_image_length", 8);
    // The holder stores only the address, so this block must live until the last process call. Its
    // size has to match spotlight_image_length.
    std::vector<uint8_t> spot(8, 9);
    set(gallerytest::spotlightKey(), address(spot.data()));
    LogCapture log;
    ASSERT_EQ(android::ipuBokehRegister(holder), 0);
    // Taking the lines here separates those of register from those of the edit; the master type is
    // then expected once in each.
    std::vector<LogLine> lines = log.take();
    EXPECT_EQ(linesAt(lines, "INFO", "initMasterType: 1"), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "depthBufferLen:1200"), 1u);
    ASSERT_EQ(android::ipuBokehProcess(holder), 0);
    lines = log.take();
    EXPECT_EQ(linesAt(lines, "INFO", "initMasterType: 1"), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "scaleSize: 0.500000, faceRects:4,2,30,24"), 1u);
    EXPECT_EQ(linesAt(lines, "DEBUG", "imgMetaDate face[0] --> angle:90 rect:[2, 1, 15, 12]"), 1u);
    EXPECT_EQ(linesAt(lines, "DEBUG", "keyPointX:1,2, keyPointY:3,4, keyInter:5,6"), 1u);
    // Lines are matched by their full message, so these three are messages of their own and not
    // parts of the line checked above.
    for (const char* text : {"keyPointX", "keyPointy", "keyInter"}) EXPECT_EQ(linesAnyLevel(lines, text), 1u) << text;
    // Once with the refocus parameters, once before the effect.
    EXPECT_EQ(linesAt(lines, "DEBUG", "foucusRect:[3, 5, 12, 8]"), 2u);
    EXPECT_EQ(linesAt(lines, "INFO", "bokehSetHalfsize:1"), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "cameraRoll: 90, fNumber: 1.800000, foucsRoiType:2"), 1u);
    EXPECT_EQ(linesMatching(lines, "\\[spotlight\\] phandle:0x[0-9a-f]+, width:0, height:0, buffer:0x[0-9a-f]+, "
                                   "bufferLen:8"),
              1u);
    EXPECT_EQ(linesMatching(lines, "galleryDataCompressBuf 0x[0-9a-f]+, galleryDataCompressLen:1200"), 1u);
    EXPECT_EQ(linesAnyLevel(lines, "processImage 'BOKEH_PROCESS_TYPE_HAIR_SETWHITELIST' failed!"), 0u);

    // Without key-point texts only their line is logged.
    holder->removeValue("key_inter");
    // The edit goes on with one text of the three missing. The combined line now ends in an empty
    // value, and the separate key-point lines must be gone.
    ASSERT_EQ(android::ipuBokehProcess(holder), 0);
    lines = log.take();
    EXPECT_EQ(linesAt(lines, "DEBUG", "keyPointX:1,2, keyPointY:3,4, keyInter:"), 1u);
    EXPECT_EQ(linesAnyLevel(lines, "keyPointX"), 0u);
}

// A refused white list or effect-parameter setting is logged and the edit goes on; a refused
// effect fails it.
TEST_F(GalleryDualTest, RefusedSettingsAndEffectAreLogged) {
    struct Case {
        const char* control;
        int result;
        const char* line;
    };
    // One fault per row. The first two are settings the edit can do without, so it returns 0; the
    // last is the effect itself, so the edit returns -1.
    const Case cases[] = {
        {"{\"fail_white_list\": 4}", 0, "processImage 'BOKEH_PROCESS_TYPE_HAIR_SETWHITELIST' failed!"},
        {"{\"status\": {\"setInitParameters\": 5}}", 0, "setParameters 'BOKEH_SET_BOKEHEFFECTPARA' failed!"},
        {"{\"status\": {\"processImage\": 6}}", -1, "do bokeh effects failed!"},
    };
    // Registered once, before any fault is set, so that each fault meets only the edit.
    ASSERT_EQ(android::ipuBokehRegister(holder), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Each write replaces the control text, so the previous row's fault no longer applies.
        root->writeControl(kDualLib, c.control);
        LogCapture log;
        EXPECT_EQ(android::ipuBokehProcess(holder), c.result);
        EXPECT_EQ(linesAnyLevel(log.take(), c.line), 1u);
    }
    // Clears the last fault; the mask checks below need an effect that succeeds.
    root->writeControl(kDualLib, "{}");
    // Without a linear mask the mask pass fails alone; it runs only when asked.
    const std::string noMask = "linear_mask_image_data is " + pointerText(nullptr) + "!";
    LogCapture log;
    EXPECT_EQ(android::ipuBokehProcess(holder), 0);
    EXPECT_EQ(linesAt(log.take(), "ERROR", noMask), 0u);
    set("need_linear_mask_process", "1");
    // Still 0 although the mask is missing: the main output is already valid, and only the mask
    // pass reports an error.
    EXPECT_EQ(android::ipuBokehProcess(holder), 0);
    EXPECT_EQ(linesAt(log.take(), "ERROR", noMask), 1u);
}

// The half-size setting by "scaleSize": on below 1, off at 1.0; a value out of range is logged
// and set as half size, and the edit goes on; a missing one stops it before the library's half size.
TEST_F(GalleryDualTest, ScaleSizeSetsHalfSizeAndOnlyAMissingOneStops) {
    struct Case {
        const char* scale;
        int result;
        const char* half;  // the library's half-size line, null: none
        const char* log;
    };
    // The text "0" counts as missing and stops the edit, while 2.0 is given but too large, so it
    // is logged and treated as half size. 1.0 still belongs to the valid range.
    const Case cases[] = {
        {"0.5", 0, "param 3 half=1", nullptr},
        {"1.0", 0, "param 3 half=0", nullptr},
        {"2.0", 0, "param 3 half=1", "scaleSize is out of range, please check!"},
        {"0", -1, nullptr, "get scaleSize failed, please check!"},
    };
    ASSERT_EQ(android::ipuBokehRegister(holder), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        set("scaleSize", c.scale);
        standin_journal_clear(kDualLib);
        standintest::KeptLog log;
        EXPECT_EQ(android::ipuBokehProcess(holder), c.result);
        std::vector<std::string> half;
        // The first 14 characters are exactly "param 3 half=1" or "param 3 half=0"; whatever
        // follows in the line is left out of the comparison.
        for (const std::string& l : standintest::journal(kDualLib))
            if (l.rfind("param 3 ", 0) == 0) half.push_back(l.substr(0, 14));
        if (c.half == nullptr) {
            // The stop comes before the library's half-size call, so no such line may appear.
            EXPECT_TRUE(half.empty());
        } else {
            EXPECT_EQ(half, std::vector<std::string>{c.half});
        }
        if (c.log != nullptr) EXPECT_TRUE(log.has(c.log));
    }
}

// Every edit hands the library the blur strength it names, also without re-initialisation, and 0
// when it names none.
TEST_F(GalleryDualTest, EveryEditHandsOnItsBlurStrength) {
    struct Case {
        const char* strength;  // null: the key is absent
        const char* line;
    };
    // The order of the rows matters: the first edit runs with re-initialisation, and the loop
    // switches it off afterwards, so the second and third show that the strength is passed on
    // without it.
    const Case cases[] = {
        {"40", "refocus value=6 blur=40"},
        {"75", "refocus value=6 blur=75"},
        {nullptr, "refocus value=6 blur=0"},
    };
    ASSERT_EQ(android::ipuBokehRegister(holder), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        if (c.strength != nullptr) set("blur_strength", c.strength);
        else holder->removeValue("blur_strength");
        standin_journal_clear(kDualLib);
        EXPECT_EQ(android::ipuBokehProcess(holder), 0);
        EXPECT_EQ(calls(kDualLib, "refocus "), std::vector<std::string>{c.line});
        set("need_algo_reinit", "0");
    }
}

// Checks how the row count, the face texts and the limit of ten combine. The number of faces is
// the smallest one that all texts support, and a malformed rectangle text gives none at all.
TEST_F(GalleryDualTest, FaceTextsGiveAtMostTheFacesEveryTextDescribes) {
    struct Case {
        const char* name;
        int count;
        const char* rects;
        const char* angles;
        uint32_t faces;
        std::array<int32_t, 4> first;
    };
    // Scaled by 0.5, 100,200,300,400 becomes 50,100,150,200. Three rows with two angles leave two
    // faces. One short row discards the whole text, including the good first row, and twelve rows
    // are cut to ten.
    const Case cases[] = {
        {"one face scaled", 1, "100,200,300,400", "0", 1, {50, 100, 150, 200}},
        {"three values a row", 1, "100,200,300", "0", 0, {0, 0, 0, 0}},
        {"two angles for three faces", 3, "2,4,6,8;10,12,14,16;1,1,1,1", "0,90", 2, {1, 2, 3, 4}},
        {"rows of unequal length", 2, "2,4,6,8;1,2,3", "0,0", 0, {0, 0, 0, 0}},
        {"more than ten faces",
         12,
         "2,2,2,2;2,2,2,2;2,2,2,2;2,2,2,2;2,2,2,2;2,2,2,2;2,2,2,2;2,2,2,2;2,2,2,2;2,2,2,2;2,2,2,2;2,2,2,2",
         "0,0,0,0,0,0,0,0,0,0,0,0",
         10,
         {1, 1, 1, 1}},
    };
    ASSERT_EQ(android::ipuBokehRegister(holder), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set("face_count", c.count);
        set("face_rects", c.rects);
        set("face_angles", c.angles);
        // Re-initialisation is still on, so each edit reads the texts afresh; a row expecting
        // zeros also shows that the faces of the row before are cleared.
        ASSERT_EQ(android::ipuBokehProcess(holder), 0);
        const android::image_metadata_t& meta = context()->meta;
        EXPECT_EQ(uint32_t(meta.face_num), c.faces);
        EXPECT_EQ((std::array<int32_t, 4>{meta.faces[0][0], meta.faces[0][1], meta.faces[0][2], meta.faces[0][3]}),
                  c.first);
        EXPECT_EQ(meta.object_distance, 55);
    }
    // Without "scaleSize" the faces are halved and the edit stops at the half-size setting; without
    // "object_distance" the distance is 0.
    holder->removeValue("scaleSize");
    holder->removeValue("object_distance");
    set("face_count", 1);
    set("face_rects", "100,200,300,400");
    set("face_angles", "0");
    standintest::KeptLog log;
    // The faces are read before the half-size step fails, which is why the context can be checked
    // although the edit returns -1.
    EXPECT_EQ(android::ipuBokehProcess(holder), -1);
    EXPECT_TRUE(log.has("get scaleSize failed, please check!"));
    const android::image_metadata_t& meta = context()->meta;
    EXPECT_EQ(meta.face_num, 1);
    EXPECT_EQ((std::array<int32_t, 4>{meta.faces[0][0], meta.faces[0][1], meta.faces[0][2], meta.faces[0][3]}),
              (std::array<int32_t, 4>{50, 100, 150, 200}));
    // The earlier edits stored 55 here, so 0 proves the value is written anew and not kept.
    EXPECT_EQ(meta.object_distance, 0);
}

// Key points count only if the x, y and inter texts agree in shape; otherwise no landmarks are
// passed on, and the edit still succeeds.
TEST_F(GalleryDualTest, KeyPointsNeedMatchingTexts) {
    struct Case {
        const char* name;
        const char *x, *y, *inter;
        uint32_t faces;
    };
    // The matching row comes first on purpose: the two after it then have to clear values that are
    // really there, x[2] = 3 and inter[0] = 7, back to 0.
    const Case cases[] = {
        {"matching", "1,2,3", "4,5,6", "7,8,9", 1},
        {"first rows differ", "1,2,3", "4,5", "7,8,9", 0},
        {"no inter text", "1,2,3", "4,5,6", "", 0},
    };
    set("face_count", 1);
    ASSERT_EQ(android::ipuBokehRegister(holder), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set("key_points_x", c.x);
        set("key_points_Y", c.y);
        set("key_inter", c.inter);
        ASSERT_EQ(android::ipuBokehProcess(holder), 0);
        const android::ipudual::face_landmarks_t& marks = context()->landmarks;
        EXPECT_EQ(marks.faceNum, c.faces);
        EXPECT_EQ(marks.faces[0].x[2], c.faces != 0 ? 3 : 0);
        EXPECT_EQ(marks.faces[0].inter[0], c.faces != 0 ? 7 : 0);
        // The pointer is set even with no key points, so the library learns of their absence from
        // faceNum and not from a null pointer.
        EXPECT_EQ(context()->refocus.landmarks, &context()->landmarks);
    }
}

// Runs the effect at full size and the mask pass after it at half size, then checks the planes
// handed over, the published bitmap and two failures that must not affect the edit's result.
TEST_F(GalleryDualTest, MaskPassAtHalfSizePublishesTheBlurredMask) {
    // Rows of 44 bytes for a width of 40: the four padding bytes must not reach the library, whose
    // plane is expected with rows of 40.
    const long bitmap = maskBitmap(kW, kH, kW + 4);
    ASSERT_EQ(android::ipuBokehRegister(holder), 0);
    set("need_linear_mask_process", "1");
    set("scaleSize", "1.0");
    set("orientation", 270);
    standin_journal_clear(kDualLib);
    ASSERT_EQ(android::ipuBokehProcess(holder), 0);
    // A scale of 1.0 turns half size off for the effect; the mask pass then turns it on for
    // itself, whatever the scale says.
    EXPECT_EQ(calls(kDualLib, "param 3"), (std::vector<std::string>{"param 3 half=0", "param 3 half=1"}));
    EXPECT_FALSE(calls(kDualLib, "process value=7").empty());
    // Both masks as one gray plane of width x height, header word 3, turned by "orientation".
    EXPECT_EQ(calls(kDualLib, "image value=7"),
              std::vector<std::string>{"image value=7 orientation=270,270 format=1,1 planes=1,1 header=3,3 size=1200,1200"});
    // Plane 0 is width x height, rows of width over height lines, its size width x height; no other plane.
    EXPECT_EQ(calls(kDualLib, "mask planes"),
              std::vector<std::string>{"mask planes in=40x30/40/30/1200 others=0 out=40x30/40/30/1200 others=0"});
    // The key holds the id as decimal text. It has to name a new bitmap, as the caller's own mask
    // is not to be overwritten.
    const long id = std::stol(holder->getValue(gallerytest::maskResultKey()));
    EXPECT_NE(id, bitmap);
    std::vector<uint8_t> mask(size_t(kW) * kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) mask[size_t(y) * kW + x] = uint8_t(x + y);
    // No faces are passed, so the whole mask is expected to be blurred.
    const std::vector<uint8_t> want = blurredOutside(mask, kW, kH, {});
    // The result has four bytes per pixel; only the first byte of each is compared with the gray
    // value.
    const std::vector<uint8_t> rgba = DizAppBitmaps::bytes(id);
    ASSERT_EQ(rgba.size(), want.size() * 4);
    for (size_t i = 0; i < want.size(); ++i) ASSERT_EQ(rgba[i * 4], want[i]) << i;
    // The mask pass works on a refocus record of its own with the rectangle halved, so the
    // effect's record keeps its full-size values.
    EXPECT_EQ(context()->maskRefocus.focusRect[2], context()->refocus.focusRect[2] / 2);

    // A refused half size fails the mask pass alone.
    root->writeControl(kDualLib, "{\"fail_half_size\": -2}");
    // Without this the id of the successful pass would still be there, and the check for an empty
    // result would say nothing about this one.
    holder->removeValue(gallerytest::maskResultKey());
    set("need_algo_reinit", "0");
    standintest::KeptLog log;
    EXPECT_EQ(android::ipuBokehProcess(holder), 0);
    EXPECT_TRUE(log.has("do bokeh halfSize failed!"));
    EXPECT_TRUE(holder->getValue(gallerytest::maskResultKey()).empty());

    // A result bitmap that cannot be read fails the mask pass alone.
    root->writeControl(kDualLib, "{}");
    // Makes the next bitmap read fail; the 0 after the edit switches this off again, so that later
    // reads work.
    DizAppBitmaps::failNthGet(1);
    standintest::KeptLog unread;
    EXPECT_EQ(android::ipuBokehProcess(holder), 0);
    DizAppBitmaps::failNthGet(0);
    EXPECT_EQ(unread.at("ERROR", "get result bitmap info failed!"), 1u);
    EXPECT_TRUE(holder->getValue(gallerytest::maskResultKey()).empty());
}

// Register succeeds and only the re-initialisation inside the edit fails, so the test covers an
// adapter that is lost while the context itself stays registered.
TEST_F(GalleryDualTest, FailedInitialisationStopsTheEditWithoutCallingTheLibrary) {
    standintest::KeptLog log;
    ASSERT_EQ(android::ipuBokehRegister(holder), 0);
    // The re-initialisation inside process fails and removes the adapter: the later steps would
    // need it, so process stops, now and on every later call.
    root->writeControl(kDualLib, "{\"fail_init\": -3}");
    // Drops what register wrote, so the checks for missing calls below concern the failed edit
    // alone.
    standin_journal_clear(kDualLib);
    EXPECT_EQ(android::ipuBokehProcess(holder), -1);
    EXPECT_TRUE(log.has("initAlgo failed:"));
    EXPECT_TRUE(log.has("pBokeh is nullptr"));
    EXPECT_EQ(calls(kDualLib, "dlclose").size(), 1u) << "the failed adapter's library is unloaded";
    EXPECT_TRUE(calls(kDualLib, "process").empty());
    EXPECT_TRUE(calls(kDualLib, "param").empty());
    // The second call finds no adapter and has to return before using it, as the first did.
    EXPECT_EQ(android::ipuBokehProcess(holder), -1);
    // The output was created without the ramp and is expected to be still zero: a stopped edit
    // writes nothing to it.
    EXPECT_EQ(luma(output), std::vector<uint8_t>(size_t(kW) * kH, 0));
    EXPECT_EQ(android::ipuBokehUnregister(holder), 0);
    // Unregister leaves the text "0" instead of removing the key; the fixture's TearDown accepts
    // either.
    EXPECT_EQ(holder->getValue("vbokeh_struct"), "0");
}

TEST_F(GalleryDualTest, AdapterThatCannotBeMadeFailsTheRegister) {
    standintest::KeptLog log;
    // Arms the failing allocation by the adapter's exact size. If the class is allocated in
    // another way or as part of a larger object, the trap stays armed and the check below reports
    // it.
    gFailObjectBytes = sizeof(android::VimoTavrvAridoIPU);
    EXPECT_EQ(android::ipuBokehRegister(holder), -1);
    // Reads and disarms in one step, so a trap that was not used cannot hit an allocation in a
    // later test.
    EXPECT_EQ(gFailObjectBytes.exchange(0), 0u) << "the adapter was not made";
    EXPECT_EQ(log.at("ERROR", "pBokeh->pBokehIPUOp is NULL"), 1u);
    // After the failed register an edit is refused, yet unregister still returns 0, so a host can
    // always call it to clean up.
    EXPECT_EQ(android::ipuBokehProcess(holder), -1);
    EXPECT_EQ(android::ipuBokehUnregister(holder), 0);
}

TEST_F(GalleryDualTest, RefusesMissingBuffersAndContextsOfTheOtherPath) {
    ASSERT_EQ(android::ipuBokehRegister(holder), 0);
    for (const char* key : {"input_image_data", "output_image_addr"}) {
        SCOPED_TRACE(key);
        // Kept and put back at the end of the round, so that each round misses exactly one buffer.
        const std::string kept = holder->getValue(key);
        holder->removeValue(key);
        standin_journal_clear(kDualLib);
        EXPECT_EQ(android::ipuBokehProcess(holder), -1);
        // Value 6 marks the effect call; the edit has to stop before it when either buffer is
        // missing.
        EXPECT_TRUE(calls(kDualLib, "process value=6").empty());
        set(key, kept);
    }
    // The vendor path's context is not this path's.
    set("vbokeh_version", 0);
    // The register for the other path overwrites vbokeh_struct, so this text is the only way back
    // to the first context. It is restored at the end so that TearDown can release that context.
    const std::string mine = holder->getValue("vbokeh_struct");
    ASSERT_EQ(android::ipuBokehRegister(holder), 0);
    set("vbokeh_version", 1);
    standintest::KeptLog log;
    // The version says dual-portrait while the published context belongs to the vendor path; the
    // mismatch has to be noticed before any field of the context is used as this path's.
    EXPECT_EQ(android::ipuBokehProcess(holder), -1);
    EXPECT_TRUE(log.has("is not a context of this path"));
    set("vbokeh_version", 0);
    // The vendor context is released under its own version, because the version decides which
    // path's unregister handles it.
    EXPECT_EQ(android::ipuBokehUnregister(holder), 0);
    set("vbokeh_version", 1);
    set("vbokeh_struct", mine);
}

}  // namespace
