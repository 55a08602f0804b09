// Behaviour of the face restore stand-in's first-generation build ("2.x"): the init record is
// journalled and its blur thresholds kept on the handle; each process call journals the input
// record, rates every input face by the mean absolute Laplacian of its luma (blurDetectLevel 2
// below slightBlurThreshold, 1 below severeBlurThreshold, else 0), sharpens the luma inside it
// and fills the output record (doDeblur for a level above 0, doFaceSR the level).
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "FaceRestoreV1Records.h"
#include "fr_sharpen.h"
#include "standin_algobase.h"
#include "standin_image_journal.h"
#include "standin_rt.h"

using android::facerestorev1::FaceRestoreInitParam_t;
using android::facerestorev1::FaceRestoreInputParam_t;
using android::facerestorev1::FaceRestoreOutputParam_t;
using android::facerestorev1::sFaceBlurDefThreshold;

namespace {

int64_t held(int64_t v, int64_t lo, int64_t hi) { return v < lo ? lo : v > hi ? hi : v; }

// Mean absolute Laplacian of the luma inside (x0, y0)-(x1, y1), inner samples only.
int64_t laplacianEnergy(const StandinAlgoPlane& y, int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
    int64_t sum = 0, n = 0;
    for (int64_t r = y0 + 1; r < y1 - 1; ++r)
        for (int64_t c = x0 + 1; c < x1 - 1; ++c) {
            const uint8_t* p = y.data + r * y.stride + c;
            sum += std::abs(4 * p[0] - p[-1] - p[1] - p[-y.stride] - p[y.stride]);
            ++n;
        }
    return n > 0 ? sum / n : 0;
}

}  // namespace

int behave_frV1Init(void** handle, void* param) {
    if (handle == nullptr || param == nullptr) return STANDIN_ALGO_BAD_PARAM;
    const auto& init = *static_cast<const FaceRestoreInitParam_t*>(param);
    standin_journal_record(standin_self(), "FrV1Init", &init, sizeof(init));
    *handle = standin_handle_new(standin_self(), sizeof(sFaceBlurDefThreshold));
    if (*handle == nullptr) return -1;
    std::memcpy(*handle, &init.blurThreshold, sizeof(sFaceBlurDefThreshold));
    return 0;
}

int behave_frV1ProcessImage(void* h, InputImage* in, Image* out, void* extra1, void* extra2) {
    (void)out;
    if (extra1 == nullptr || extra2 == nullptr || in == nullptr || in->image == nullptr) return STANDIN_ALGO_BAD_PARAM;
    const auto& param = *static_cast<const FaceRestoreInputParam_t*>(extra1);
    auto& result = *static_cast<FaceRestoreOutputParam_t*>(extra2);
    standin_journal_record(standin_self(), "FrV1Input", &param, sizeof(param));
    sFaceBlurDefThreshold t;
    std::memcpy(&t, h, sizeof(t));
    Image& img = in->image[0];
    standin_journal_image(standin_self(), "process", &img);
    const StandinAlgoPlane& y = img.planes[0];
    const int faces = static_cast<int>(held(param.faceNum, 0, android::facerestorev1::kMaxFaces));
    result.faceNum = faces;
    for (int i = 0; i < faces; ++i) {
        const auto& f = param.faces[i];
        const int64_t x0 = held(f.left, 0, y.width), y0 = held(f.top, 0, y.height);
        const int64_t x1 = held(int64_t{f.left} + f.width, x0, y.width), y1 = held(int64_t{f.top} + f.height, y0, y.height);
        const int64_t energy = y.data != nullptr ? laplacianEnergy(y, x0, y0, x1, y1) : 0;
        const int level = energy < t.slightBlurThreshold ? 2 : energy < t.severeBlurThreshold ? 1 : 0;
        auto& o = result.faces[i];
        o.faceID = f.faceID;
        o.blurDetectLevel = level;
        o.doDeblur = level > 0 ? 1 : 0;
        o.doFaceSR = level;
        const int32_t roi[4] = {static_cast<int32_t>(x0), static_cast<int32_t>(y0), static_cast<int32_t>(x1 - x0),
                                static_cast<int32_t>(y1 - y0)};
        frstandin::sharpen(img, roi);
        standin_journal(standin_self(), "face %d energy %lld level %d", i, static_cast<long long>(energy), level);
    }
    return 0;
}
