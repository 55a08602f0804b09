// Frame-parameter and image-entry access shared by the frame-rate conversion node's files.
#pragma once

#include <cstdint>
#include <vector>

#include "DIZCommon.h"

namespace android {

// The frame's integer parameter, or fallback when the frame or its holder is missing.
int frcParamInt(AlgoPreviewProcessData* frame, const char* key, int fallback);
void frcParamSet(AlgoPreviewProcessData* frame, const char* key, const char* value);
void* frcFirstBuffer(const std::vector<image_info_t>& images);
// The library's pixel format of a buffer format.
uint32_t frcFormatOf(uint32_t bufferFormat);

}  // namespace android
