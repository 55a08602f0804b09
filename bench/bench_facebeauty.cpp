// Face beauty's parameter work per capture: the analysis and adjustment of one request with four
// faces, and the parse of a full parameter file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "DIZFileSystem.h"
#include "facebeauty/v0/AiFaceBeauty/BeautyParamsParse.h"
#include "facebeauty/v0/AiFaceBeauty/FbDefaultSets.h"
#include "facebeauty/v0/AiFaceBeauty/ParamAdjustFactory.h"
#include "facebeauty/v0/FaceBeautyFaces.h"

namespace {

namespace fs = std::filesystem;

// A device root holding the sample parameter file.
const std::string& sampleRoot() {
    static const std::string root = [] {
        const fs::path dir = fs::temp_directory_path() / ("quorvel_bench_fb_" + std::to_string(::getpid()));
        fs::create_directories(dir / "odm/etc/camera");
        fs::copy_file(fs::path(QUORVEL_SOURCE_DIR) / "tests/fixtures/facebeauty/fb_default",
                      dir / "odm/etc/camera/fb_default", fs::copy_options::overwrite_existing);
        return dir.string();
    }();
    dizfs::setDeviceRoot(root);
    return root;
}

fileParseInfo_t captureFile() {
    fileParseInfo_t info;
    std::memset(&info, 0, sizeof info);
    std::snprintf(info.fb_param_xml_path, sizeof info.fb_param_xml_path, "/odm/etc/camera/");
    info.stream_type = 1;
    return info;
}

void BM_FbParseParameterFile(benchmark::State& state) {
    sampleRoot();
    fileParseInfo_t info = captureFile();
    configParam_t config{"facebeauty_debug", 0, 0};
    FaceBeautyParamSet_t set;
    for (auto _ : state) {
        facebeauty::fillDefaultParamSet(&set);
        BeautyParamsParse parser(&info, &config);
        benchmark::DoNotOptimize(parser.getFacebeautyParam(&set));
    }
}
BENCHMARK(BM_FbParseParameterFile);

// Four 600 x 600 faces on a 4000 x 3000 capture, one request after the other on one handle.
void BM_FbAnalyseAndAdjustFourFaces(benchmark::State& state) {
    sampleRoot();
    configParam_t config{"facebeauty_debug", 0, 0};
    FaceBeautyConfigParam_t cfg{};
    cfg.isFrontCamera = true;
    cfg.versionId = 12;
    cfg.skinLutDecisionMode = 1;
    cfg.iso = 800;
    cfg.faceLumaRatio = 0.5f;
    cfg.colorTemperature = 5000;
    cfg.skinwhiten_colortemperature_flag = {1, 50304500};
    FaceBeautyParam param(&config);
    ParamAdjustFactory factory(&cfg);
    fileParseInfo_t info = captureFile();
    factory.getParamFromFile(&param, &info);
    std::vector<FaceFfdResult> faces(kFbMaxFaces);
    FaceAttrResult attrs[kFbMaxFaces] = {};
    for (int i = 0; i < kFbMaxFaces; ++i) {
        FaceFfdResult& f = faces[size_t(i)];
        std::memset(&f, 0, sizeof f);
        f.left = 200 + i * 900;
        f.top = 800;
        f.right = f.left + 600;
        f.bottom = f.top + 600;
        f.yaw = 5.0f * i;
        for (int k = 0; k < kFaceLandmarkSlots; ++k) f.points[k] = {f.left + k, f.top + 300 + (k % 40), uint8_t(k % 13 == 0), {}};
        attrs[i].age = 20 + 10 * i;
        attrs[i].gender = 25 * i;
        attrs[i].skinType = 40;
        attrs[i].skinLuma = 70;
        attrs[i].yellow = 80;
    }
    int32_t levels[8] = {40, 40, 40, 40, 40, 40, 40, 40};
    AppFaceBeautyParam_t app{};
    app.appBeautyParam = levels;
    app.appBeautyParamCount = 8;
    app.makeupValue = 30;
    for (auto _ : state) {
        FaceInfoAnalyse analyses[kFbMaxFaces];
        facebeauty::analyseFaces(analyses, kFbMaxFaces, faces.data(), attrs, 4000, 3000, cfg.iso, kRegion0, &config);
        factory.updateOriginParam(&param, &app, analyses, &cfg);
        factory.adjustParameters(&param, analyses, &cfg);
        benchmark::DoNotOptimize(param.faceParams[3].value[kFbShadow]);
    }
}
BENCHMARK(BM_FbAnalyseAndAdjustFourFaces);

}  // namespace
