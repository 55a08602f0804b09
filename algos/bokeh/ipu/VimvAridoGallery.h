// What both gallery-edit bokeh paths read the same way from the holder: the refocus keys with
// their focus rule, dump names, the processed-mask bitmap, and the records each path made.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "DIZParamsHolder.h"
#include "dizcommon/DIZAttachedRecords.h"
#include "bokeh/v0/bokeh/VimvAridoRecords.h"

namespace android {
namespace gallery {

constexpr const char* kContextKey = "vbokeh_struct";

// The light-spot block both refocus records carry (56 bytes, in the libraries' order).
struct LightParams {
    int32_t lightSpotStrength;
    int32_t triggerLightSpotBright;
    float lightSpotSaturation;  // never set
    int32_t shrinkSize;         // never set
    float curveVal;
    int32_t shineThres;
    int32_t shineLevel;
    int32_t depthLowTh1, depthLowTh1BlurStrength, depthLowTh2, depthLowTh2BlurStrength;  // never set
    int32_t spotSharpenAmount;
    int32_t spotSharpenRadius;
    int32_t foregroundBlurScale;
};
static_assert(sizeof(LightParams) == 56, "light-spot block");

struct RefocusValues {
    int32_t focusRect[4];  // left, top, width, height
    uint8_t valid;
    int32_t scene, mode, blur;
    LightParams light;
};
// The refocus keys; width and height 200 when 0, left and top from the focus point when 0.
RefocusValues readRefocus(DIZParamsHolder& holder);

// The values into a refocus record (its focus, valid, scene, mode, blur and light fields).
template <typename Record>
void applyRefocus(const RefocusValues& v, Record& r) {
    for (int i = 0; i < 4; ++i) r.focusRect[i] = v.focusRect[i];
    r.focusRectValid = v.valid;
    r.scene = v.scene;
    r.refocusMode = v.mode;
    r.blurIntensity = v.blur;
    r.light = v.light;
}

// The "[<tag>][BokehParams]" text of the parameter dumps: the effect mask, spot light, depth
// map and a refocus record's fields in record order.
struct SpotLight {
    uint32_t width, height;
    int32_t length;
    const void* address;
};
template <typename Record>
std::string bokehParamsText(const char* tag, uint32_t effectMask, const SpotLight& spot, const depth_map_data_t& depth,
                            const Record& r);
std::string bokehParamsText(const char* tag, uint32_t effectMask, const SpotLight& spot, const depth_map_data_t& depth,
                            const int32_t* focusRect, int valid, int scene, int mode, int blur,
                            const LightParams& light);
template <typename Record>
std::string bokehParamsText(const char* tag, uint32_t effectMask, const SpotLight& spot, const depth_map_data_t& depth,
                            const Record& r) {
    return bokehParamsText(tag, effectMask, spot, depth, r.focusRect, r.focusRectValid, r.scene, r.refocusMode,
                           r.blurIntensity, r.light);
}

// With dumps on, the parameter text as "<prefix>bokeh_processParams_<w>x<h>_<time>.txt".
void writeParamsDump(DIZParamsHolder& holder, int width, int height, const std::string& text);

// The four-part holder keys.
std::string depthDataKey();
std::string linearMaskKey();
std::string spotlightKey();
std::string maskResultKey();

// An address the holder keeps as decimal text (get<long>); null for 0 or no number.
void* holderAddress(DIZParamsHolder& holder, const std::string& key);

// "scaleSize" equal to 1 within 1e-6.
bool fullSize(float scale);

// With "dump_type" 1, the "dump_path" prefix; empty when dumps are off or the prefix leaves
// the dump folder (then logged).
std::string dumpPrefix(DIZParamsHolder& holder);
// snprintf into a 200-byte name.
std::string dumpName(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string timeText();
void dumpBytes(const std::string& name, const void* data, size_t size);
// The whole locked buffer as "<prefix>bokeh_<tag>_<stride>x<scanline>_<time>.nv21".
void dumpBuffer(const std::string& prefix, void* buffer, const char* tag);

// The photo's depth data (size keys and address) into depth; with dumps on, dumped.
void readDepth(DIZParamsHolder& holder, depth_map_data_t& depth);

// The gallery's linear-mask bitmap, when it names one, as a gray image of the given format in a
// tracked buffer of the mask (rows copied over the bitmap's stride); withChroma adds a 4:2:0
// chroma half of 128 and points U and V into it. 0 (also without a bitmap), -1 with
// "get origin bitmap info failed!" or when the buffer cannot be had.
int loadLinearMask(DIZParamsHolder& holder, image_data_t& mask, int32_t format, bool withChroma);

// With dumps on, the depth bytes as "<prefix>depthmap_<w>x<h>_<time>.gray", mode 0644.
void dumpDepthMap(DIZParamsHolder& holder, const depth_map_data_t* depth);

// The processed mask (width x height gray bytes), dumped with dumps on, as a new ARGB bitmap for
// the gallery, its handle under maskResultKey(); -1 with "createAppBitmap failed!" or "get result
// bitmap info failed!".
int publishMaskBitmap(DIZParamsHolder& holder, uint8_t* luma, int width, int height, const std::string& env);

// The records one path made and has not freed: an address under "vbokeh_struct" is used only
// when it is one of them.
class Registry {
public:
    // Keeps the new record and names it under "vbokeh_struct".
    void publish(DIZParamsHolder& holder, void* record);
    // The record "vbokeh_struct" names when it is one of these, else null (logged when not 0).
    void* published(DIZParamsHolder& holder);
    // Forgets and frees the record (a tracked block) and stores "0".
    void release(DIZParamsHolder& holder, void* record);

private:
    std::mutex mutex_;
    std::set<const void*> records_;
};

}  // namespace gallery
}  // namespace android
