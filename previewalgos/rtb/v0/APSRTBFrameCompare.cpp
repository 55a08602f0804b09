// The mono-portrait covered-slave check shared by the preview bokeh nodes.
#include "rtb/v0/APSRTBFrameCompare.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "DIZInterfaceLog.h"

namespace android {
namespace rtb {

namespace {

// Decides from sparse luma samples and two lux indexes whether the slave camera is covered.
// wrapper builds the two views, yuvCmp updates the smoothed ratios and the covered state, and
// wrapper then turns that state into a streak count. setLux has to run before each comparison,
// because yuvCmp reads the stored indexes.
constexpr int kGrid = 18;

struct GridStats {
    uint32_t hist[256] = {};
    uint64_t sum = 0;
    int maxStep = 0;
};

void gridOf(const ImageYUV& im, int rows, int cols, uint32_t stride, GridStats& s) {
    for (int r = 0; r < rows; ++r) {
        const uint8_t* row = im.y + size_t(kGrid) * r * stride;
        for (int k = 0; k < cols; ++k) {
            const uint8_t v = row[size_t(kGrid) * k];
            ++s.hist[v];
            s.sum += v;
            // Steps are measured along a row only, between samples 18 pixels apart.
            if (k > 0) s.maxStep = std::max(s.maxStep, std::abs(int(v) - int(row[size_t(kGrid) * (k - 1)])));
        }
    }
}

}  // namespace

ImageYUV imageYuvOf(const DizBufferPlanes& planes) {
    return {static_cast<uint8_t*>(planes.planes[0].data), static_cast<uint8_t*>(planes.planes[1].data),
            planes.planes[0].rowStride, planes.planes[0].scanline, int32_t(planes.width), int32_t(planes.height)};
}

void RtbFrameCompare::setLux(float master, float slave) {
    m_slaveLuxIndex = double(slave);
    m_masterLuxIndex = double(master) < 0.1 ? 1.0 : double(master);
    m_luxRatio = m_slaveLuxIndex / m_masterLuxIndex;
}

uint8_t RtbFrameCompare::yuvCmp(const ImageYUV* m, const ImageYUV* s, float coveredLuxThresh) {
    if (m == nullptr || s == nullptr || m->y == nullptr || m->uv == nullptr || s->y == nullptr || s->uv == nullptr)
        return 1;
    // The grid steps through both frames by the master's geometry.
    if (m->width != s->width || m->height != s->height || m->stride != s->stride || m->width < 0 || m->height < 0 ||
        uint64_t(m->stride) < uint64_t(m->width) || m->scanline < uint32_t(m->height) || s->scanline < uint32_t(s->height))
        return m_cmpResult;
    const uint32_t stride = m->stride;
    // kGrid is the number of cells per side for the hash but the pixel step for the statistics. At
    // 1920 by 1080 the hash samples 18 by 18 points, 106 columns and 60 rows apart, while the
    // statistics take 60 rows of 106 samples.
    const int cw = m->width / kGrid, rh = m->height / kGrid;
    uint8_t a[kGrid * kGrid], b[kGrid * kGrid];
    uint32_t sumA = 0, sumB = 0;
    for (int r = 0; r < kGrid; ++r) {
        for (int k = 0; k < kGrid; ++k) {
            const size_t at = size_t(r) * rh * stride + size_t(k) * cw;
            a[r * kGrid + k] = m->y[at];
            b[r * kGrid + k] = s->y[at];
            sumA += a[r * kGrid + k];
            sumB += b[r * kGrid + k];
        }
    }
    const uint32_t meanA = sumA / (kGrid * kGrid), meanB = sumB / (kGrid * kGrid);
    m_hash = 0;
    // Counts the cells that lie above their own frame's mean in one frame only, from 0 to 324.
    for (int i = 0; i < kGrid * kGrid; ++i) m_hash += (a[i] > meanA) != (b[i] > meanB);

    GridStats gm, gs;
    const int rows = m->height / kGrid, cols = m->width / kGrid;
    if (m->height >= kGrid) {
        gridOf(*m, rows, cols, stride, gm);
        gridOf(*s, rows, cols, stride, gs);
    }
    const double n = double(rows) * double(cols);
    m_masterMean = double(gm.sum) / n;
    m_slaveMean = double(gs.sum) / n;
    m_meanGray = std::fabs(m_masterMean - m_slaveMean);
    uint64_t histDiff = 0;
    for (int i = 0; i < 256; ++i) histDiff += uint64_t(std::abs(int64_t(gm.hist[i]) - int64_t(gs.hist[i])));
    m_hist = double(histDiff) / n;
    m_masterMaxGrad = gm.maxStep;
    m_slaveMaxGrad = gs.maxStep;

    // The added 1 avoids dividing by zero for a flat slave image. Steps of 120 and 4 give 24,
    // which lifts a smoothed value of 0 to 9.6.
    const double ratio = m_masterMaxGrad / (m_slaveMaxGrad + 1.0);
    m_smoothDiffRatio = std::min(0.6 * m_smoothDiffRatio + 0.4 * ratio, 10.0);
    m_smoothLuxRatio = std::min(0.6 * m_smoothLuxRatio + 0.4 * m_luxRatio, 3.0);
    const double t = m_masterLuxIndex < 120.0 ? 1.85 : double(coveredLuxThresh);
    DIZ_LOGI(ALGO_RTB, "CmpResult:%d, m_diffRatio:%.1f %.1f %.1f %.1f, luxratio:%.2f %.2f, luxindex slave %f master %f",
             m_cmpResult, m_masterMaxGrad, m_slaveMaxGrad, ratio, m_smoothDiffRatio, m_luxRatio, m_smoothLuxRatio,
             m_slaveLuxIndex, m_masterLuxIndex);
    // Entering the covered state takes stricter limits than staying in it. A smoothed step ratio
    // of 3.5 with a low lux ratio does not set the state, yet keeps it if already set, so the
    // result does not flicker.
    if (m_cmpResult == 0) {
        m_cmpResult = (m_smoothDiffRatio > 4.0 || m_smoothLuxRatio > t) && m_slaveLuxIndex > 100.0 && m_slaveMean < 240.0;
    } else {
        m_cmpResult = (m_smoothDiffRatio >= 3.0 || m_smoothLuxRatio >= t - 0.05) && m_slaveLuxIndex >= 80.0 &&
                      m_slaveMean <= 243.0;
    }
    return m_cmpResult;
}

bool RtbFrameCompare::wrapper(const DizBufferPlanes* planes, uint32_t masterIndex, uint32_t slaveIndex,
                              float coveredLuxThresh, std::atomic<int32_t>& coveredCount) {
    const ImageYUV m = imageYuvOf(planes[masterIndex]);
    const ImageYUV s = imageYuvOf(planes[slaveIndex]);
    const uint8_t r = yuvCmp(&m, &s, coveredLuxThresh);
    int32_t count = coveredCount.load();
    // Covered results count 1, 2, 3, 4 and stay at 4; another result resets to 0. A failed
    // exchange reloads count, so the return below recomputes exactly the value that was stored.
    while (!coveredCount.compare_exchange_weak(count, r == 1 ? std::min(count, 3) + 1 : 0)) {
    }
    return (r == 1 ? std::min(count, 3) + 1 : 0) < 4;
}

}  // namespace rtb
}  // namespace android
