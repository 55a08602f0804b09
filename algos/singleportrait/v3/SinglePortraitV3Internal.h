// What the per-stage single portrait's files share.
#pragma once

#include "SceneDump.h"
#include "singleportrait/v3/VimoSinglePortrait_V3.h"

namespace android {
namespace v3 {

SceneDump& sceneDump();
bool bypass();
bool cancelled();
void clearCancel();
int dumpEnable();
void setDumpEnable(int value);
// Plane 0 of a locked 16-bit gray view, the view's whole size, to "<dump>selfbokeh/IMG<time>_<stride>x<scanline>_<tag>.gray".
int dumpGray(const DizBufferPlanes& planes, const char* tag);
// Frame 0 dumped under tag while it is locked.
void dumpFrameZero(AlgoProcessData* data, const char* tag);
// Frees the request's copies (base, EV-) and the stage image array.
void releaseRequestCopies(SinglePortraitV3* context);
// The context with its adapter, or null after logging what is missing.
SinglePortraitV3* loadedContext();

}  // namespace v3
}  // namespace android
