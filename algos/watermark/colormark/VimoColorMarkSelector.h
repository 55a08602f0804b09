// Colour cards: a small palette of the photo's dominant colours (discs, a rounded bar or a
// 6 x 3 block mosaic) drawn into the watermark frame. The colours come from the colour-selection
// library, loaded and released within one call.
#pragma once

#include <cstdint>
#include <memory>

#include "DIZAlgoBase.h"
#include "DIZCommon.h"
#include "WaterMarkTypes.h"

namespace android {

class DIZParamsHolder;

constexpr const char* kColorMarkLibPath = "/odm/lib64/libColorMark.so";
constexpr int kMaxCardColors = 8;

// Adapter of the colour-selection library.
class ColorMarkAlgo : public DIZAlgoBase {
public:
    ~ColorMarkAlgo() override;
};

class VimoColorMarkSelector {
public:
    // The library's initialisation record (24 bytes).
    struct CMInitData {
        uint32_t width;
        uint32_t height;
        uint32_t stride;
        uint32_t scanline;
        uint32_t cameraId;
        int32_t imageFormat;  // the library's image format
    };
    // Selection record (144 bytes): colorNum on entry and on return, then R, G, B, L colours in
    // the photo's sample range.
    struct procParam {
        int32_t colorNum;
        uint8_t dumpEnable;
        uint8_t reserved5[11];
        float colors[kMaxCardColors][4];
    };

    // Loads and initialises the library; status 0 when both worked.
    VimoColorMarkSelector(CMInitData* init, unsigned int format, int mode, int& status);
    ~VimoColorMarkSelector();
    VimoColorMarkSelector(const VimoColorMarkSelector&) = delete;
    VimoColorMarkSelector& operator=(const VimoColorMarkSelector&) = delete;

    int loadLib();
    // Fills param's colours; colorNum ends within 0..8.
    void selectColor(DizBufferPlanes* photo, procParam* param);
    int unloadLib();

private:
    ColorMarkAlgo* mColorMarkAlgo = nullptr;
};

// Draws the card into an 8-bit (17, 35) or P010 canvas: colours sorted by lightness and
// converted; x and distance rounded up to even, y replaced by the card's bottom row. Every
// painted or smoothed pixel is clipped to the canvas. Returns 0.
int drawColorcard(DizBufferPlanes& canvas, watermarkColorCardParam_t& card, float (*colors)[4]);
int drawP010Colorcard(DizBufferPlanes& canvas, watermarkColorCardParam_t& card, float (*colors)[4]);
void drawCircleColorcard(DizBufferPlanes& canvas, watermarkColorCardParam_t& card, int (*yuv)[4]);
void drawStyleColorcard(DizBufferPlanes& canvas, watermarkColorCardParam_t& card, int (*yuv)[4]);
void drawBlockColorcard(DizBufferPlanes& canvas, watermarkColorCardParam_t& card, int (*yuv)[4]);
void drawP010CircleColorcard(DizBufferPlanes& canvas, watermarkColorCardParam_t& card, int (*yuv)[4]);
void drawP010StyleColorcard(DizBufferPlanes& canvas, watermarkColorCardParam_t& card, int (*yuv)[4]);
void drawP010BlockColorcard(DizBufferPlanes& canvas, watermarkColorCardParam_t& card, int (*yuv)[4]);

// The card record: enable and the black frame flag as the caller read them, the other seven
// fields from their "watermark_color_*" keys when enabled.
watermarkColorCardParam_t wmReadColorCard(DIZParamsHolder& h, bool enable, bool useBlackBackground);

// The capture colour-card step: colours from the library, the frame background, the card,
// and the colours as text for editing. 0, or the library's / background's status, or -1.
int colorMarkProcess(watermarkColorCardParam_t& card, DizBufferPlanes& canvas, DizBufferPlanes& photo,
                     AlgoProcessData* data, unsigned int unused1, unsigned int unused2, int callerType);
// The gallery-edit colour-card step: the same with camera id 0, no instance-table slot and the
// gallery's frame background (ipuWaterMarkBackgroundProcess).
int colorMarkProcess(watermarkColorCardParam_t& card, DizBufferPlanes& canvas, DizBufferPlanes& photo,
                     std::shared_ptr<DIZParamsHolder> holder);

}  // namespace android
