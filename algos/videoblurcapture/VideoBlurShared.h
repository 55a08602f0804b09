// What the figure-fusion generations of video-bokeh capture share: the library's log level,
// the orientation, the tuning arrays and the image record of generations 3 and 4.
#pragma once

#include <cstdint>

#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZLayout.h"
#include "ixoeffects/IxoEffectsLibrary.h"

namespace android {

// An image record of generations 3 and 4 (144 bytes).
struct VideoBlurImageDesc {
    int32_t code0;
    int32_t code1;
    int32_t code2;  // 257
    int32_t code3;  // 0
    uint8_t* image;
    uint64_t size;  // width x height x 3 / 2
    int32_t width;
    int32_t height;
    int32_t orientation;
    int32_t stride;    // generation 4
    int32_t scanline;  // generation 4
    uint8_t reserved52[52];
    uint64_t timestamp;
    uint8_t reserved112[32];
};
DIZ_CHECK_OFFSET(VideoBlurImageDesc, image, 16);
DIZ_CHECK_OFFSET(VideoBlurImageDesc, orientation, 40);
DIZ_CHECK_OFFSET(VideoBlurImageDesc, scanline, 48);
DIZ_CHECK_OFFSET(VideoBlurImageDesc, timestamp, 104);
DIZ_CHECK_SIZE(VideoBlurImageDesc, 144);

namespace videoblur {

// 2, the property's value when debug properties are on, 0 when "persist.sys.assert.panic" is "false".
int logLevel();
// The sensor's "VIDEO_BLUR_ANGLE" (90 without one), then "video_blur_orientation".
int orientation(AlgoProcessData* data);
// Up to 12 items of an int array parameter, missing items 0.
void readArray(AlgoProcessData* data, const char* key, int32_t (&out)[12]);
// The dump of an image record when the dump property asks for one.
void dumpDesc(const char* form, const VideoBlurImageDesc& image);
// The record of a locked frame: address, packed size, width, height, orientation.
void fillDesc(VideoBlurImageDesc& d, const DizBufferPlanes& planes, int32_t orientation);

// The figure-fusion library of generations 3 and 4 under its entries of one generation: the
// config's fields written by fillConfig, the model at offsets 32 and 40.
ixoeffects::LibrarySpec fusionSpec(const char* defaultConfigSymbol, const char* getApiSymbol, int major, int patch,
                                   size_t configBytes, const char* scope, const char* cachePrefix,
                                   void (*fillConfig)(uint8_t*, const char*, const char*));
// Unregister of generations 3 and 4: the block freed, the handle released, the library closed.
void unregisterFusion(const ixoeffects::LibrarySpec& spec, ixoeffects::State& s, void* block);

}  // namespace videoblur
}  // namespace android
