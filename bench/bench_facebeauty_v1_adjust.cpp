// Face beauty, second generation: the analysis of four faces and the adjustment of their levels
// from the built-in set (working records, strategy), per capture.
#include <benchmark/benchmark.h>

#include <cstring>

#include "facebeauty/v1/AiFaceBeauty/FbDefaultSetsV1.h"
#include "facebeauty/v1/AiFaceBeauty/ParamAdjustV1.h"

namespace {

void BM_FbV1AnalyseAndAdjustFourFaces(benchmark::State& state) {
    configParam_t log{"facebeauty_debug", 0, 0};
    fbv1::FaceBeautyConfigParam_t factoryConfig{};
    factoryConfig.logConfig = log;
    fbv1::ParamAdjustFactoryV1 factory(&factoryConfig);
    fbv1::FaceBeautyParamV1 param(&log);
    fbv1::fillDefaultParamSetV1(param.mClassicSet);
    fbv1::fillDefaultParamSetV1(param.mOriginalSet);
    fbv1::FbCommand command{};
    param.fbCommand = &command;
    param.beautyEnabled = 1;
    int32_t custom[8] = {60, 30, 30, 0, 30, 30, 30, 30};
    fbv1::AppFaceBeautyParam_t app{};
    app.customParams = custom;
    app.customParamNum = 8;
    app.skinWhiten = -1;
    fbv1::FaceBeautyConfigParam_t config{};
    config.isFrontLogic = 1;
    config.fbVersionID = 12;
    static FfdFace faces[4];
    FaceAttrResult attrs[4] = {};
    for (int i = 0; i < 4; ++i) {
        FfdFace& f = faces[i];
        std::memset(&f, 0, sizeof f);
        f.left = 200 + i * 900;
        f.top = 800;
        f.right = f.left + 600;
        f.bottom = f.top + 600;
        for (int k = 0; k < kFaceLandmarkSlots; ++k) f.points[k] = {f.left + (k * 7) % 600, f.top + (k * 13) % 600, 0, {}};
        attrs[i].age = 25 + 10 * i;
        attrs[i].gender = 20 + 20 * i;
        attrs[i].yellow = 80;
    }
    for (auto _ : state) {
        fbv1::FaceInfoAnalyseV1 analyses[4];
        for (int i = 0; i < 4; ++i) {
            analyses[i].setLogTraceInfo(&log);
            analyses[i].setFaceNum(4);
            analyses[i].setIso(800);
            analyses[i].process(&faces[i], reinterpret_cast<int*>(&attrs[i]), 4000, 3000, kRegion0, kStreamCapture,
                                kFaceLandmarkSlots);
        }
        factory.updateOriginParam(&param, &app, analyses, &config);
        factory.adjustParameters(&param, analyses, &config);
        benchmark::DoNotOptimize(param.mFaceParams[3].skinSoften);
    }
}
BENCHMARK(BM_FbV1AnalyseAndAdjustFourFaces)->Unit(benchmark::kMicrosecond);

}  // namespace
