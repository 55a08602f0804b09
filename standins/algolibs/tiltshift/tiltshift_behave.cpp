// Behaviour of the capture bokeh stand-in.
#include <cstring>

#include "standin_rt.h"
#include "standin_tiltshift.h"

// Blurs the luma of one frame in place, as described by the record at params. The record is copied
// out before its fields are read, but the settings are used through its pointer and must stay
// valid during the call.
int behave_TiltShiftBokeh(void* params) {
    if (params == nullptr) return -1;
    StandinTiltShiftParams p;
    std::memcpy(&p, params, sizeof(p));
    if (p.params == nullptr) return -1;
    const StandinTiltShiftSettings& s = *p.params;
    standin_journal(standin_self(),
                    "TiltShiftBokeh_params %d x %d, stride %d, in place %s; settings %d %d %d %d %d %d %d %d %d",
                    p.width, p.height, p.stride, p.inY == p.outY && p.inUV == p.outUV ? "yes" : "no",
                    s.previewLong, s.previewShort, s.type, s.centerX, s.centerY, s.clearDistance, s.shortQuarter,
                    s.rotateAngle, s.blurValue);
    // Input and output luma must be the same plane, because apply edits a single buffer.
    if (p.inY == nullptr || p.inY != p.outY || p.width <= 0 || p.height <= 0 || p.stride < p.width) return -1;
    standin_tiltshift::apply(s, p.inY, p.width, p.height, p.stride);
    return 0;
}
