// Zoom fusion, first generation: platform face rectangles mapped into the engine's face record
// (exported; the process step leaves the engine's face records empty).
#include <cmath>
#include <cstdint>

#include "DIZInterfaceLog.h"
#include "dizcommon/DIZSaturate.h"
#include "fusion/qcom/VimoFusion.h"

namespace android {

using namespace fusion;

namespace {

constexpr int kOutputRows = 1080;

// One aspect-ratio row: where the final IPE rectangle lies in the IPE rectangle and the width of
// the output frame the faces are mapped into.
struct AspectRow {
    float ratio;
    float leftShare, topShare;  // of the width, of the height
    int outputWidth;
};
constexpr AspectRow kRows[] = {
    {1.777f, 0.0f, 0.125f, 1920},
    {1.333f, 0.0f, 0.0f, 1440},
    {2.055f, 0.0f, 0.17567f, 2224},
    {1.0f, 0.125f, 0.0f, 1080},
};
constexpr int kOtherOutputWidth = 1440;

int truncated(double v) { return dizcommon::saturatedInt32(std::trunc(v)); }

// Rounded down, then down to an even number.
int evenFloor(double v) {
    const int f = dizcommon::saturatedInt32(std::floor(v));
    return f % 2 != 0 ? f - 1 : f;
}

}  // namespace

void MapRectToInputData(APSRECT& source, APSRECT& finalRect, int& width, int& height, int outputWidth, APSRECT& result) {
    DIZ_LOGI(ALGO_FUSION, "[ARC_TCF] rtSrcOnIFE(l, t, w, h)=%d_%d_%d_%d", source.left, source.top, source.width,
             source.height);
    if (source.width == 0 || source.height == 0 || finalRect.width == 0 || finalRect.height == 0 || width < 1 ||
        height < 1)
        return;
    const double scale = static_cast<double>(outputWidth) / static_cast<double>(finalRect.width);
    const double dx = static_cast<double>(int64_t{source.left} - finalRect.left);
    const double dy = static_cast<double>(int64_t{source.top} - finalRect.top);
    result.left = dizcommon::saturatedInt32(std::round(dx * scale));
    result.top = dizcommon::saturatedInt32(std::round(dy * scale));
    result.width = evenFloor(source.width * scale);
    result.height = evenFloor(source.height * scale);
    DIZ_LOGI(ALGO_FUSION, "[ARC_TCF] rtOnOutput(l, t, w, h)=%d_%d_%d_%d", result.left, result.top, result.width,
             result.height);
}

void ConvertToArcFaceInfo(FDMetadataResults& faces, ImageShiftDataDIZ& shift, APSRECT& ipeRect,
                          ARC_TCOZ_FACEINFO& result, int applyShift, int width, int height) {
    if (result.faces == nullptr) {
        DIZ_LOGE(ALGO_FUSION, "[ARC_TCF] ConvertToArcFaceInfo pFaceRect = %p", static_cast<void*>(result.faces));
        return;
    }
    // No height: no ratio matches.
    const float ratio = height != 0 ? static_cast<float>(width) / static_cast<float>(height) : 0.0f;
    DIZ_LOGI(ALGO_FUSION, "[ARC_TCF] fResolutionRatio = %f", static_cast<double>(ratio));
    APSRECT finalRect;
    int outputWidth = kOtherOutputWidth;
    for (const AspectRow& row : kRows) {
        if (std::fabs(ratio - row.ratio) > 0.01f) continue;
        const double w = ipeRect.width, h = ipeRect.height;
        finalRect.left = truncated(ipeRect.left + row.leftShare * w);
        finalRect.top = truncated(ipeRect.top + row.topShare * h);
        finalRect.width = truncated(w - 2 * row.leftShare * w);
        finalRect.height = truncated(h - 2 * row.topShare * h);
        outputWidth = row.outputWidth;
        break;
    }
    if (applyShift != 0) {
        finalRect.left = dizcommon::saturatedInt32(double(finalRect.left) + shift.horizontal);
        finalRect.top = dizcommon::saturatedInt32(double(finalRect.top) + shift.vertical);
    }
    const int n = faces.numFaces < kFaceRects ? faces.numFaces : kFaceRects;
    int kept = 0;
    for (int i = 0; i < n; ++i) {
        APSRECT mapped;  // stays zero (and refused) when the face cannot be mapped
        MapRectToInputData(faces.faceRect[i], finalRect, width, height, outputWidth, mapped);
        const int64_t l = mapped.left, t = mapped.top, right = l + mapped.width - 1, bottom = t + mapped.height;
        DIZ_LOGI(ALGO_FUSION, "[ARC_TCF] : ConvertToArcFaceInfo facenum = %d,face[%d] = (l,t,w,h)[%d,%d,%d,%d]", n, i,
                 mapped.left, mapped.top, mapped.width, mapped.height);
        // An empty or negative size (a source of no size) is no face.
        if (mapped.width > 0 && mapped.height > 0 && l > 0 && l < outputWidth && t > 0 && t <= kOutputRows - 1 &&
            right >= 1 && right < outputWidth && bottom >= 2 && bottom <= kOutputRows)
            result.faces[kept++] = {mapped.left, mapped.top, static_cast<int32_t>(right), static_cast<int32_t>(bottom - 1)};
    }
    result.count = kept;
}

}  // namespace android
