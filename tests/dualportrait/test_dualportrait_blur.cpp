// The dual-portrait capture bokeh's exported blur routines: row copying, the table lookup, the
// biggest face, the adjusted level, the curve value and the intensity read from the master image.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "DIZJsonParser.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "bokeh/dualportrait/TavrvAridoBlur.h"
#include "bokeh/dualportrait/TavrvAridoRecords.h"

namespace {

using namespace android;

// One row of 28 ints: the scene type, then nine (face width, distance, intensity) levels.
std::vector<int32_t> row(int scene, const int (&widths)[9], const int (&distances)[9], const int (&intensities)[9]) {
    std::vector<int32_t> r{scene};
    for (int k = 0; k < 9; ++k) r.insert(r.end(), {widths[k], distances[k], intensities[k]});
    return r;
}

// Row 0: distances by scene 1; row 1: face widths 250, 150, 100, ... by scene 0. Rows 2 to 12
// are left for the caller.
std::vector<int32_t> twoRows() {
    std::vector<int32_t> v = row(1, {0, 0, 0, 0, 0, 0, 0, 0, 0}, {100, 200, 300, 400, 500, 600, 700, 800, 900},
                                 {41, 42, 43, 44, 45, 46, 47, 48, 49});
    const std::vector<int32_t> faces = row(0, {250, 150, 100, 90, 80, 70, 60, 55, 52}, {0, 0, 0, 0, 0, 0, 0, 0, 0},
                                           {10, 20, 30, 31, 32, 33, 34, 35, 36});
    v.insert(v.end(), faces.begin(), faces.end());
    return v;
}

void setFace(tavrv::image_metadata_t& m, int slot, int w, int h) {
    const int32_t r[4] = {400 + slot, 300 + slot, w, h};
    std::memcpy(m.faceRect[slot], r, sizeof(r));
}

// Faces 0 and 1 are 120x200 and 150x100 (wider, shorter: it wins); 2 to 9 are small. A count
// past the record's ten slots is visited to the tenth.
tavrv::image_metadata_t faceMeta(int count) {
    tavrv::image_metadata_t m{};
    m.face_num = count;
    setFace(m, 0, 120, 200);
    setFace(m, 1, 150, 100);
    for (int k = 2; k < 10; ++k) setFace(m, k, 50, 50);
    m.object_distance = 150;
    return m;
}

// Copying: whole rows only (two ints past the second row are dropped), nine debug lines a row,
// later rows kept.
TEST(DualPortraitBlur, RowsCopyWholeRowsAndKeepTheRest) {
    LogMasksOn masks;
    std::vector<int32_t> v = twoRows();
    v.insert(v.end(), {0, 999});
    for (auto copy : {&parseBlurParams, &parseJsonParamForBlurParamParalV2}) {
        BokehBlurParam block{};
        block[2].sceneType = static_cast<BokehSceneType>(3);
        block[2].param[0].blurIntensity = 99;
        LogCapture log;
        copy(v.data(), block, v.size());
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(block[0].sceneType, 1);
        EXPECT_EQ(block[0].param[8].objectDistance, 900);
        EXPECT_EQ(block[0].param[8].blurIntensity, 49);
        EXPECT_EQ(block[1].sceneType, 0);
        EXPECT_EQ(block[1].param[1].faceWidth, 150);
        EXPECT_EQ(block[1].param[1].blurIntensity, 20);
        EXPECT_EQ(block[2].sceneType, 3) << "a row past the copied ones keeps its values";
        EXPECT_EQ(block[2].param[0].blurIntensity, 99);
        EXPECT_EQ(block[2].param[0].faceWidth, 0);
        EXPECT_EQ(countMessages(lines, "DEBUG",
                                [](const std::string& m) { return m.rfind("scene_type:", 0) == 0; }),
                  18u);
        EXPECT_EQ(linesAt(lines, "DEBUG", "scene_type:0, face:150, objectdistance:0, blur intensity:20"), 1u);
        EXPECT_EQ(linesAt(lines, "DEBUG", "scene_type:1, face:0, objectdistance:900, blur intensity:49"), 1u);
    }
}

TEST(DualPortraitBlur, IntensityLookupPicksTheSceneRowAndLevel) {
    LogMasksOn masks;
    BokehBlurParam block{};
    const std::vector<int32_t> v = twoRows();
    parseBlurParams(v.data(), block, v.size());
    struct Case {
        int scene, width, distance, intensity;
        const char* line;
    };
    const Case cases[] = {
        {0, 300, 0, 10, "blur_scene_index:1, blur_param_index:0, blur_intensity:10, face_width:300, object_distance:0"},
        {0, 200, 0, 20, "blur_scene_index:1, blur_param_index:1, blur_intensity:20, face_width:200, object_distance:0"},
        {0, 100, 0, 30, "blur_scene_index:1, blur_param_index:2, blur_intensity:30, face_width:100, object_distance:0"},
        {0, 40, 0, 10, "blur_scene_index:1, blur_param_index:0, blur_intensity:10, face_width:40, object_distance:0"},
        {1, 0, 150, 42, "blur_scene_index:0, blur_param_index:1, blur_intensity:42, face_width:0, object_distance:150"},
        {1, 0, 200, 42, "blur_scene_index:0, blur_param_index:1, blur_intensity:42, face_width:0, object_distance:200"},
        {1, 0, 0, 41, "blur_scene_index:0, blur_param_index:0, blur_intensity:41, face_width:0, object_distance:0"},
        {1, 0, 950, 41, "blur_scene_index:0, blur_param_index:0, blur_intensity:41, face_width:0, object_distance:950"},
        // No row of scene 5: row 0, level 0.
        {5, 300, 150, 41, "blur_scene_index:0, blur_param_index:0, blur_intensity:41, face_width:300, object_distance:150"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_EQ(getBlurIntensityParalV2(static_cast<BokehSceneType>(c.scene), c.width, c.distance, &block), c.intensity)
            << c.line;
        EXPECT_EQ(linesAt(log.take(), "INFO", c.line), 1u) << c.line;
    }
}

TEST(DualPortraitBlur, BiggestFaceAndTheBlockOfTheMode) {
    struct Case {
        int count, width;
    };
    // Twelve and twenty faces visit the first ten only; a negative count reads the first slot.
    for (const Case& c : {Case{0, 0}, Case{-1, 120}, Case{1, 120}, Case{2, 150}, Case{10, 150}, Case{12, 150},
                          Case{20, 150}}) {
        tavrv::image_metadata_t m = faceMeta(c.count);
        EXPECT_EQ(findBiggestFaceWidthParalV2(&m), c.width) << c.count;
    }
    EXPECT_EQ(findBiggestFaceWidthParalV2(nullptr), 0);
    BokehLib lib{};
    EXPECT_EQ(getBlurParamParalV2(kHalfPortrait, &lib), &lib.halfPortraitBlur);
    EXPECT_EQ(getBlurParamParalV2(kFullPortrait, &lib), &lib.fullPortraitBlur);
    EXPECT_EQ(getBlurParamParalV2(static_cast<PortraitMode>(0), &lib), &lib.fullPortraitBlur);
}

// The full block is twoRows(); the half block answers 77 for every face.
BokehLib blurLib() {
    BokehLib lib{};
    const std::vector<int32_t> full = twoRows();
    parseBlurParams(full.data(), lib.fullPortraitBlur, full.size());
    const std::vector<int32_t> half = row(0, {0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0},
                                          {77, 0, 0, 0, 0, 0, 0, 0, 0});
    parseBlurParams(half.data(), lib.halfPortraitBlur, half.size());
    return lib;
}

TEST(DualPortraitBlur, AdjustedLevelByFacesOrFocusDistance) {
    LogMasksOn masks;
    const BokehLib lib = blurLib();
    struct Case {
        const char* name;
        int faces;
        PortraitMode mode;
        int level;
        const char* faceLine;  // null: none
    };
    const Case cases[] = {
        {"a negative face count", -1, kFullPortrait, 30, nullptr},
        {"the biggest face, 150 wide: level 1", 2, kFullPortrait, 20, "face_width: 150"},
        {"no face: the focus distance 150, level 1 of scene 1", 0, kFullPortrait, 42, nullptr},
        {"half portrait takes the half block", 2, kHalfPortrait, 77, "face_width: 150"},
    };
    for (const Case& c : cases) {
        tavrv::image_metadata_t m = faceMeta(c.faces);
        VimoAfFocusPos af{0, 150, 0, 0};
        LogCapture log;
        EXPECT_EQ(adjustBlurLevelParalV2(&m, &af, c.mode, &lib), c.level) << c.name;
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(linesAt(lines, "INFO", "adjusted blur level for capture:" + std::to_string(c.level)), 1u) << c.name;
        EXPECT_EQ(linesAt(lines, "INFO", "face_width: 150"), c.faceLine != nullptr ? 1u : 0u) << c.name;
    }
}

TEST(DualPortraitBlur, CurveValueBySensorFaceAndMode) {
    LogMasksOn masks;
    struct Case {
        const char* sensor;
        int width;
        PortraitMode mode;
        float curve;
    };
    const Case cases[] = {
        {"imx362", 150, kFullPortrait, 1.8f}, {"imx586", 150, kFullPortrait, 1.2f}, {"main", 150, kHalfPortrait, 1.5f},
        {"s5k3m5", 150, kFullPortrait, 1.5f}, {"s5k3m5", 149, kFullPortrait, 1.8f}, {"main", 149, kHalfPortrait, 1.5f},
        {"main", 149, kFullPortrait, 1.1f},   {"imx362", 149, kFullPortrait, 1.1f},
    };
    for (const Case& c : cases) {
        tavrv::image_metadata_t m{};
        m.face_num = 1;
        setFace(m, 0, c.width, 80);
        char sensor[32];
        std::strcpy(sensor, c.sensor);
        LogCapture log;
        EXPECT_FLOAT_EQ(getCurveValueParalV2(sensor, &m, c.mode), c.curve) << c.sensor << " " << c.width;
        EXPECT_EQ(linesAt(log.take(), "INFO", "face_width: " + std::to_string(c.width)), 1u);
    }
}

// Without a level table or a fixed ratio, portrait mode 2 on "imx586": b / 100 x the level of
// the master image's faces, or of the master camera's focus distance without faces.
TEST(DualPortraitBlur, IntensityTakesTheMasterImagesFaces) {
    DIZJsonParser::clearJsonValues();
    BokehLib lib = blurLib();
    struct Case {
        int faces, intensity;
    };
    for (const Case& c : {Case{2, 10}, Case{0, 21}, Case{-1, 15}}) {
        auto context = std::make_unique<tavrv::Tavrvarido>();
        std::memset(static_cast<void*>(context.get()), 0, sizeof(tavrv::Tavrvarido));
        std::strcpy(context->param.masterSensorName, "imx586");
        context->param.portraitMode = kFullPortrait;
        context->masterImage.mData = faceMeta(c.faces);
        context->meta.inputMeta.cameraMetadata[0].focusDistCm = 150.0f;
        context->blurTable = &lib;
        EXPECT_EQ(bokehGetBlurStrengthParalV2(50, context.get()), c.intensity) << c.faces;
    }
    EXPECT_EQ(bokehGetBlurStrengthParalV2(50, nullptr), 0);
}

}  // namespace
