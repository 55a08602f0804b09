// Colour filter of the gallery's re-edit (gallery-edit record of algorithm type 17): renders the
// holder's input buffer into its output buffer with the Meishe library, and the pro-mist glow
// over the gallery's linear blur mask into a new application bitmap. Everything comes and goes
// through the parameter holder, which names this path's record under "filter_struct".
#pragma once

#include <cstdint>
#include <memory>

#include "filter/FilterTuning.h"
#include "MsEffectRecords.h"

namespace android {

class DIZParamsHolder;

using EMsYuvRange = int32_t;
using EMsYuvColorMatrix = int32_t;

struct Filter {
    void* library;
    void* (*MsCreateRenderCore)();
    void (*MsDestroyRenderCore)(void* core);
    void* (*MsCreateLutEffect)(void* core);
    void (*MsDestoryEffect)(void* core, void* effect);
    int (*MsRender)(void* core, void* effect, MsImageBuffer* in, MsImageBuffer* out, int yuvType, int matrix, int range,
                    MsLutEffectParam* param, int width, int height, int flag);
    void* core;
    void* effect;
    uint8_t reserved64[96];
};
static_assert(sizeof(Filter) == 160, "gallery-edit filter record");

int doIPUFilterRegister(std::shared_ptr<DIZParamsHolder> holder);
int doIPUFilterUnregister(std::shared_ptr<DIZParamsHolder> holder);
int doIPUFilterProcess(std::shared_ptr<DIZParamsHolder> holder);
int doIPUMaskProMistProcess(std::shared_ptr<DIZParamsHolder> holder, EMsYuvRange range, EMsYuvColorMatrix matrix);
int loadFilterLib(Filter*& filter);

namespace filteripu {
filtertuning::FilterJsonParams& tuning();
// The record the holder names, when this path published it and has not freed it; else null.
Filter* publishedRecord(const DIZParamsHolder* holder);
// The look parameters of a request (vignette, grain, pro-mist), before the render.
MsLutEffectParam lookParams(const DIZParamsHolder& holder, const std::string& type);
}  // namespace filteripu

}  // namespace android
