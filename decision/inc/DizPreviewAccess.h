// Small readers the preview rules share: request parameters of a holder that may be null,
// integer system properties (debug ones only while the host lets them be read), and a bounded
// float-to-int conversion.
#pragma once

#include <atomic>
#include <cstdint>

#include "DIZParamsAccess.h"
#include "DizMetadataDecision.h"
#include "dizcommon/DIZSaturate.h"

namespace android {
struct AlgoProcessData;
class DIZTunelo;
}

namespace dizpd {

// The holder's value of key, or def without a holder.
template <typename T>
T param(android::DIZParamsHolder* holder, const char* key, T def) {
    return holder != nullptr ? holder->get<T>(key, def) : def;
}

// The frame's parameter of key.
template <typename T>
T param(const DizMetadataDecision& md, const char* key, T def) {
    return param<T>(md.inputParam.paramsHolder, key, def);
}

// A value derived from frame metadata truncated toward zero, as a cast does, but saturated at
// the int range (NaN gives 0): metadata floats may hold anything.
inline int toInt(double v) {
    return dizcommon::saturatedInt32(v);
}

// How far the thermal level moved since the last one, without overflow: the frame's level may be
// any int.
inline int64_t thermalRise(int level, int last) {
    return int64_t{level} - last;
}

// A property set to a non-empty value, read as a decimal integer into out.
bool intProperty(const char* name, int& out);
// The same for a debug property: false while the host's property switch is off.
bool debugProperty(const char* name, int& out);
// The property's integer, or unset when it is not set.
int intPropertyOr(const char* name, int unset);

// A system trace counter, set while the library's trace switch is on and the system trace has
// the camera tag enabled; whether it was set.
bool traceCounter(const char* name, int32_t value);

// Whether the request's frame goes to the algorithm early (turbo HDR main images): the support
// switch, the scene, the frame's place in the capture, then its EV against the total; the index
// of the main images handed over is counted in idx.
bool preSendFrameDecision(android::AlgoProcessData* data, std::atomic<int32_t>& idx);

// The request's hint client: only a live client of the host at the address "vrms_ptr" holds.
android::DIZTunelo* tuneloOf(android::DIZParamsHolder* holder);

}  // namespace dizpd
