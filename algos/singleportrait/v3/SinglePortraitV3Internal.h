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
// Frees the request's copies (base, EV-) and the stage image array.
void releaseRequestCopies(SinglePortraitV3* context);
// The context with its adapter, or null after logging what is missing.
SinglePortraitV3* loadedContext();

}  // namespace v3
}  // namespace android
