// Pixel work of the adapter stand-ins: output = round(gain x rounded mean of the inputs),
// plane by plane, after checking that every record describes the same image.
#pragma once

#include <cmath>

#include "standin_algobase.h"
#include "standin_rt.h"

namespace standin_algobase {

// State kept in the library's handle.
struct State {
    float gain;
    // Separates a gain that was never set from a stored 0, which is a legal gain. A new handle
    // must therefore start with this word zero.
    int32_t gainSet;
};

// Falls back to 1, which leaves the mean unscaled, for a null handle or one without a gain.
inline float gainOf(const void* handle) {
    const State* s = static_cast<const State*>(handle);
    return s != nullptr && s->gainSet != 0 ? s->gain : 1.0f;
}

inline bool isWide(int32_t format) { return format == 9 || (format >= 11 && format <= 20) || format == 39; }

// Bytes of one row of image data.
template <class Plane>
long rowBytes(const Plane& p, int32_t format) {
    // A row 100 wide takes 300 bytes in format 8, 200 in a wide format and 100 otherwise.
    long bpp = format == 8 ? 3 : (isWide(format) ? 2 : 1);
    return static_cast<long>(p.width) * bpp;
}

template <class Plane>
bool planeOk(const Plane& p, int32_t format) {
    if (p.data == nullptr || p.width <= 0 || p.height <= 0 || p.stride < rowBytes(p, format)) return false;
    // The last row needs only its pixels, not a full stride: 100 one-byte pixels by 50 rows at
    // stride 128 need 128 x 49 + 100 = 6372 bytes.
    long need = static_cast<long>(p.stride) * (p.height - 1) + rowBytes(p, format);
    // A plane size of zero or less counts as not stated and passes.
    return p.plane_size <= 0 || need <= p.plane_size;
}

// Every plane of every record is checked before anything is written, so a refusal leaves the
// output untouched. Callers must keep count at 20 or below.
template <class Img>
int meanGain(const void* handle, const Img* const* inputs, int count, Img* out) {
    if (inputs == nullptr || out == nullptr || count <= 0 || out->numPlane < 1 || out->numPlane > 4)
        return STANDIN_ALGO_BAD_PARAM;
    const float gain = gainOf(handle);
    // Written as a negated comparison so that NaN is refused along with negative gains.
    if (!(gain >= 0.0f)) return STANDIN_ALGO_BAD_PARAM;
    for (int i = 0; i < count; ++i) {
        const Img* in = inputs[i];
        if (in == nullptr || in->numPlane != out->numPlane || in->format != out->format) return STANDIN_ALGO_BAD_PARAM;
        for (int k = 0; k < out->numPlane; ++k) {
            const auto& a = in->planes[k];
            const auto& b = out->planes[k];
            // Strides are not compared, since each record is walked with its own.
            if (!planeOk(a, in->format) || !planeOk(b, out->format) || a.width != b.width || a.height != b.height)
                return STANDIN_ALGO_BAD_PARAM;
        }
    }
    const bool wide = isWide(out->format);
    for (int k = 0; k < out->numPlane; ++k) {
        auto& o = out->planes[k];
        const void* src[20];
        int strides[20];
        for (int i = 0; i < count; ++i) {
            src[i] = inputs[i]->planes[k].data;
            strides[i] = inputs[i]->planes[k].stride;
        }
        if (wide) {
            standin_px_mean_u16(reinterpret_cast<const uint16_t* const*>(src), strides, count,
                                reinterpret_cast<uint16_t*>(o.data), o.stride, o.width, o.height);
            // The gain works in place on the mean already rounded: 10, 10 and 11 average to 10,
            // and a gain of 2 gives 20, not 21.
            standin_px_gain_u16(reinterpret_cast<uint16_t*>(o.data), o.stride, reinterpret_cast<uint16_t*>(o.data),
                                o.stride, o.width, o.height, gain, 0xFFFF);
        } else {
            // Counts bytes rather than pixels, so the three channels of format 8 are each averaged
            // as separate samples.
            int samples = static_cast<int>(rowBytes(o, out->format));
            standin_px_mean_u8(reinterpret_cast<const uint8_t* const*>(src), strides, count, o.data, o.stride,
                               samples, o.height);
            standin_px_gain_u8(o.data, o.stride, o.data, o.stride, samples, o.height, gain);
        }
    }
    return 0;
}

// The new gain is checked before the state is touched, so a refused call keeps the earlier one.
// The handle must point to a State.
inline int setGain(void* handle, const void* params) {
    if (params == nullptr) return STANDIN_ALGO_BAD_PARAM;
    const StandinAlgoParams* p = static_cast<const StandinAlgoParams*>(params);
    if (!(p->gain >= 0.0f)) return STANDIN_ALGO_BAD_PARAM;
    State* s = static_cast<State*>(handle);
    s->gain = p->gain;
    s->gainSet = 1;
    return 0;
}

}  // namespace standin_algobase
