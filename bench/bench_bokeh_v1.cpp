// Generation-1 bokeh parameter steps outside the vendor library: the per-capture parameters of a
// 10-frame capture and the refocus block with ten faces on a 4000 x 3000 master.
#include <benchmark/benchmark.h>

#include <android/log.h>

#include <cstdio>
#include <memory>

#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "bokeh/v1/bokeh/VimvAridoV1.h"

namespace {

using namespace android;
namespace v1 = android::bokehv1;

void quietLogger(const struct __android_logger_data*, const char*) {}

struct Rig {
    std::unique_ptr<v1::Vbokeh> ctx = std::make_unique<v1::Vbokeh>();
    std::unique_ptr<BokehMetaData> meta = std::make_unique<BokehMetaData>();
    AlgoProcessData request;
    Rig() {
        __android_log_set_logger(quietLogger);
        ctx->bokehLib = v1::bokehLibRow(1);
        ctx->param.portraitMode = 2;
        ctx->param.captureMode = DIZ_CAPMODE_REAR_BOKEH;
        std::snprintf(meta->sensorName, sizeof(meta->sensorName), "%s", "imx586");
        meta->iso = 400;
        meta->lux = 250.0f;
        CameraMetadataDIZ& cam = meta->inputMeta.cameraMetadata[0];
        cam.fovRectIFE = {0, 0, 4000, 3000};
        cam.ifeAppliedCrop = {0, 0, 4000, 3000};
        cam.focusDistCm = 80.0f;
        meta->focusRoi.region = {1800, 1300, 2200, 1700, 1};
        auto& m = ctx->master.meta;
        for (int i = 0; i < 10; ++i) {
            m.faces[i][0] = 300 * i;
            m.faces[i][1] = 200;
            m.faces[i][2] = 100 + 20 * i;
            m.faces[i][3] = 120;
        }
        m.face_num = 10;
        meta->faceInfo.faceNum = 10;
        request.frameNum = 10;
        // The host's holder: traced, so the request's destructor can give it back.
        request.pParamsHolder = new DIZParamsHolder();
        DIZMemTrace::nativeMemAdd(
            DIZMemTrace::mapInsert(request.pParamsHolder, sizeof(DIZParamsHolder), __FILE__, __LINE__));
        request.pParamsHolder->setValue("input_ev_list:", "[-2, 0, 2, 0, 0, 0, 0, 0, 0, 0]");
        request.pParamsHolder->setValue("blur_value", "60");
    }
    ~Rig() { __android_log_set_logger(__android_log_stderr_logger); }
};

void BM_BokehV1SetupParameters(benchmark::State& state) {
    Rig rig;
    for (auto _ : state) {
        v1::bokehSetupParametersV1(rig.ctx.get(), &rig.request, rig.meta.get());
        benchmark::DoNotOptimize(rig.ctx->param.llhdrEnable);
    }
}
BENCHMARK(BM_BokehV1SetupParameters);

void BM_BokehV1RefocusTenFaces(benchmark::State& state) {
    Rig rig;
    v1::bokehSetupParametersV1(rig.ctx.get(), &rig.request, rig.meta.get());
    for (auto _ : state) {
        v1::configRefocusParamsV1(rig.ctx.get(), rig.meta.get());
        benchmark::DoNotOptimize(rig.ctx->param.refocusParam.blur_intensity);
    }
}
BENCHMARK(BM_BokehV1RefocusTenFaces);

}  // namespace
