// The mask bokeh dispatch: one JSON switch, read once per process, picks the library.
#include <atomic>

#include "DIZInterfaceLog.h"
#include "glue/DIZGlueCommon.h"
#include "maskrefine/MaskBokeh.h"

namespace android {

namespace {

// The value -1 means the switch has not been read yet; once read, the cache holds 0 or 1.
std::atomic<long> gBokehVersion{-1};

long getBokehVersion() {
    long v = gBokehVersion.load();
    if (v != -1) return v;
    int32_t support = 0;
    glue::jsonFirstInt("com.tavro.diz.tavro.bokeh.support", &support);
    // Any nonzero setting is folded to 1, so a switch of 2 selects the same library as 1, and the
    // cached value can never be mistaken for the unread mark.
    v = support != 0 ? 1 : 0;
    gBokehVersion.store(v);
    DIZ_LOGI(ALGO_BOKEH, "bokehVersion:%d, gBokehVersion: %ld", int(support), v);
    return v;
}

}  // namespace

int bokehRegister() { return getBokehVersion() == 0 ? arcBokehRegister() : tavrvAridoRegister(); }
int bokehUnregister() { return getBokehVersion() == 0 ? arcBokehUnregister() : tavrvAridoUnregister(); }
int bokehProcess(void* data, void* image) {
    return getBokehVersion() == 0 ? arcBokehProcess(data, image) : tavrvAridoProcess(data, image);
}
int fillBokehImageData(void* data, void* image) {
    return getBokehVersion() == 0 ? fillBokehImgData(data, image) : fillTavrvAridoImgData(data, image);
}
// Resetting between register and unregister makes the second call read the switch again, so a
// changed setting would send the pair to different libraries.
void resetBokehVersion() { gBokehVersion.store(-1); }

}  // namespace android
