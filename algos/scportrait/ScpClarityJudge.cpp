// Super-clear portrait: the clarity judgement of one face box (brightness and clarity
// statistics of the box cut out of the luma plane) and the smallest face of a list.
#include <cstring>
#include <new>
#include <vector>

#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "scportrait/VimoSCPortrait.h"
#include "scportrait/clarity_opt/ClarityOpt.h"

namespace android {

namespace {

// Makes [lo, hi) even-sized inside [0, limit): one more at hi, or at lo when hi is the limit,
// or one less when the span already covers the whole range.
void evenSpan(int32_t& lo, int32_t& hi, int32_t limit) {
    if (((hi - lo) & 1) == 0) return;
    if (hi < limit) ++hi;
    else if (lo > 0) --lo;
    else --hi;
}

}  // namespace

void scpClarity_judge(SCP_img_info_t* img, SCP_rect_t face, float& highGrad_ratio, float& highGrad_per,
                      float& filtGrad_ratio, float& bright_ave, int& clarity_flag) {
    DIZ_LOGI(ALGO_SCPORTRAIT, "SCP:Clarity_judge begin ");
    if (img == nullptr || img->data[0] == nullptr) return;
    DIZ_LOGI(ALGO_SCPORTRAIT, "SCP_test:width %d,height %d", img->stride, img->scanline);
    // The box is kept inside the plane (stride columns, scanline rows).
    if (face.left < 0) face.left = 0;
    if (face.top < 0) face.top = 0;
    if (face.right > img->stride) face.right = img->stride;
    if (face.bottom > img->scanline) face.bottom = img->scanline;
    evenSpan(face.left, face.right, img->stride);
    evenSpan(face.top, face.bottom, img->scanline);
    const int w = face.right - face.left, h = face.bottom - face.top;
    if (w < 1 || h < 1) return;
    DIZ_LOGI(ALGO_SCPORTRAIT, "SCP:faceBuffer BEGIN ");
    const size_t area = size_t(w) * size_t(h);
    auto* faceBuffer = new (std::nothrow) unsigned char[area];
    if (faceBuffer == nullptr) return;
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(faceBuffer, area, dizBaseName(__FILE__), __LINE__));
    std::memset(faceBuffer, 0, area);
    float sum = 0;
    for (int y = 0; y < h; ++y) {
        const uint8_t* src = img->data[0] + size_t(face.top + y) * size_t(img->stride) + size_t(face.left);
        unsigned char* dst = faceBuffer + size_t(y) * size_t(w);
        for (int x = 0; x < w; ++x) {
            dst[x] = src[x];
            sum += float(src[x]);
        }
    }
    bright_ave = sum / float(area);
    DIZ_LOGI(ALGO_SCPORTRAIT, "SCP:faceBuffer DONE ");
    std::vector<float> blurred(area, 0.0f);
    GaussianBlur_in_8U1_out_float(faceBuffer, blurred.data(), 9, 9, 1.5f, 1.5f, w, h, BORDER_CONSTANT_VALUE, 0, w,
                                  w * int(sizeof(float)));
    DIZ_LOGI(ALGO_SCPORTRAIT, "SCP_test:facerect.left %d,facerect.right %d facerect.top %d,facerect.bottom %d",
             face.left, face.right, face.top, face.bottom);
    DIZ_LOGI(ALGO_SCPORTRAIT, "SCP_test:facew %d,faceh %d", w, h);
    STAT_RESULT res{};
    CalculateResult(&res, blurred.data(), faceBuffer, w, h, w, 9);
    highGrad_ratio = res.highGrad_ratio;
    highGrad_per = res.highGrad_per;
    filtGrad_ratio = res.filtGrad_ratio;
    DIZ_LOGI(ALGO_SCPORTRAIT, "SCP_test:highGrad_ratio %4f,highGrad_per %4f,filtGrad_ratio %4f", highGrad_ratio,
             highGrad_per, filtGrad_ratio);
    DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(faceBuffer, dizBaseName(__FILE__), __LINE__));
    delete[] faceBuffer;
    if (highGrad_ratio > 5.0f && highGrad_per > 3.0f) clarity_flag = 1;
}

int scpMinFace(SCP_ffd_result_t& faces, int faceNum, int width, int height) {
    int limit = int(uint32_t(width) * uint32_t(height));
    int index = -1;
    for (int i = 0; i < faceNum && i < SCP_ffd_result_t::kMaxFaces; ++i) {
        const SCP_rect_t& r = faces.rect[i];
        const int area = int((uint32_t(r.right) - uint32_t(r.left)) * (uint32_t(r.bottom) - uint32_t(r.top)));
        if (area < limit) {
            limit = area;
            index = i;
        }
    }
    return index;
}

}  // namespace android
