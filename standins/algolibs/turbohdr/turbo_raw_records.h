// The Turbo RAW SDK records under the stand-in's short names.
#pragma once

#include "TurboHdrRecords.h"

namespace trstandin {

using android::kEvEntries;
constexpr int kShadingEntries = 1024;

using MetaInfo = android::_tag_ARC_Turbo_RAW_MetaInfo;
using ImgDesc = android::TRImgDesc;
using ImgInputInfo = android::TRImgInputInfo;
using ColourParam = android::TRProcParam;

constexpr int32_t kFormatP010 = android::kTRFormatP010;
constexpr int32_t kFormatMask = android::kTRFormatMask;
constexpr int32_t kFormatSpotlight = android::kTRFormatSpotlight;

}  // namespace trstandin
