// Gallery-edit watermark: the photo copied into the holder's output buffer, each application
// slogan bitmap turned into an NV21 image with an alpha plane and drawn by the watermark library.
// Everything passes through the parameter holder, which names this path's context under
// "watermark_struct".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DIZAlgoImageV1.h"
#include "DIZCommon.h"
#include "WaterMarkTypes.h"

namespace android {

class DIZParamsHolder;

struct WaterMarkIpuContext {
    void* algoHandle = nullptr;
    algov1::AlgoApiTable algoApi = {};
    std::vector<watermarkParam_t*> mWaterMarkParams;
    int32_t backgroundType = 0;
    std::string backgroundColor;
    std::string backgroundPath;
    int32_t makeupWidth = 0, makeupHeight = 0, makeupX = 0, makeupY = 0;
    WaterMarkImage mainImage;
    std::vector<void*> sloganBuffers;
    std::vector<uint8_t*> alphaBuffers;
    bool apiBound = false;  // the register bound the library and made its handle
};

int ipuWatermarkRegister(std::shared_ptr<DIZParamsHolder> holder);
int ipuWatermarkProcess(std::shared_ptr<DIZParamsHolder> holder);
int ipuWatermarkUnregister(std::shared_ptr<DIZParamsHolder> holder);

// Frame background of the canvas (kind, colour, texture and placement from the holder, stored in
// the context), the photo pasted at (makeupX, makeupY), and the gain map extended to the canvas
// and handed back. 0; -1 when the photo does not fit the canvas or the gain map cannot be
// extended.
int ipuWaterMarkBackgroundProcess(DizBufferPlanes& canvas, DizBufferPlanes& photo,
                                  std::shared_ptr<DIZParamsHolder> holder);
// Hands a w x h map of 4-byte pixels back as a new application bitmap named under
// "output_gainmap_obj"; nothing is set when the bitmap cannot be made.
void setOutputGaimMap(std::shared_ptr<DIZParamsHolder> holder, void* pixels, int width, int height);

namespace wmipu {

// The context the holder names, when this path made it and has not freed it; else null.
WaterMarkIpuContext* context(const DIZParamsHolder* holder);

// The items of an array text ("[1,2,3]": brackets dropped, split at commas) as decimal
// integers; false when an item is not one.
bool arrayItems(const std::string& text, std::vector<int32_t>* items);

// The canvas step: when a frame canvas is asked, a canvas in the output buffer's format with the
// background or colour card and the photo; it then replaces the output buffer (released) and the
// holder's output keys name it. Returns the handle the picture is drawn on: the canvas, or the
// output when no canvas was asked or it could not be made whole.
long canvasStep(const std::shared_ptr<DIZParamsHolder>& holder, long output);

// Shared by the gallery-edit steps.
bool viewOf(long handle, DizBufferPlanes* view);
bool dumping(DIZParamsHolder& h);
// Writes a dump file; nothing when the holder's "dump_path" holds "..".
void dumpTo(DIZParamsHolder& h, const char* name, const void* data, size_t size);
std::string timeText();

}  // namespace wmipu

}  // namespace android
