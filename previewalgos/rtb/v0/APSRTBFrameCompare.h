// The mono-portrait check of the preview bokeh nodes: whether the slave camera is covered, from
// an average hash, a sparse luma grid (means, histograms, largest steps) of both frames and the
// two lux indexes, smoothed over frames with a covered state kept under hysteresis.
#pragma once

#include <atomic>
#include <cstdint>

#include "DIZBufferAccess.h"

namespace android {
namespace rtb {

struct ImageYUV {
    uint8_t* y;
    uint8_t* uv;
    uint32_t stride;
    uint32_t scanline;
    int32_t width;
    int32_t height;
};

ImageYUV imageYuvOf(const DizBufferPlanes& planes);

// One node's comparison state (zero at construction, kept for the node's life).
struct RtbFrameCompare {
    int32_t m_hash = 0;
    double m_hist = 0.0;
    double m_meanGray = 0.0;
    double m_masterMean = 0.0;
    double m_slaveMean = 0.0;
    double m_masterMaxGrad = 0.0;
    double m_slaveMaxGrad = 0.0;
    double m_smoothDiffRatio = 0.0;
    double m_smoothLuxRatio = 0.0;
    uint8_t m_cmpResult = 0;
    // The frame's inputs.
    double m_slaveLuxIndex = 0.0;
    double m_masterLuxIndex = 0.0;
    double m_luxRatio = 0.0;

    // The two lux indexes of the frame (a master index below 0.1 counts as 1).
    void setLux(float master, float slave);
    // 1 covered (or a null view or plane), 0 not covered. A slave whose geometry differs from
    // the master's is not compared: the state stands and is returned.
    uint8_t yuvCmp(const ImageYUV* master, const ImageYUV* slave, float coveredLuxThresh);
    // False once four covered results came in a row (counted in the class's counter).
    bool wrapper(const DizBufferPlanes* planes, uint32_t masterIndex, uint32_t slaveIndex, float coveredLuxThresh,
                 std::atomic<int32_t>& coveredCount);
};

}  // namespace rtb
}  // namespace android
