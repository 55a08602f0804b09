// Interface glue of blurless (algorithm type 1), the motion-blur reduction over the Visidon
// blurless library in versions v1, v2, v4, v5 and v6. The library's version text is read once
// per process and its number mapped to a version; getBlurlessFunc hands the family's wrapper
// record to callers that drive blurless themselves.
#pragma once

#include <string>

#include "DIZExport.h"
#include "glue/DIZGlueEntries.h"

namespace android {

DIZ_EXPORT int blurlessCancel(AlgoProcessData* data);

namespace blurless {
// The number in a version text, read from two characters before its first '.' up to its '(':
// the digits after the first '.' as a decimal fraction ("VDBlurless v5.8.0 (2024)" 5.8,
// "v5.08 (x)" 5.08, "v10.2 (x)" 10.2), all digits as fraction without a '.' ("v3 (x)" 0.3).
// 0 when nothing stands between the 'v' and a '(' after it ("v5.8" 0).
float versionValue(const std::string& text);
}  // namespace blurless

int doBlurlessRegister_v1(AlgoProcessData* data);
int doBlurlessUnregister_v1(AlgoProcessData* data);
int doBlurlessProcess_v1(AlgoProcessData* data);
int doBlurlessCancel_v1(AlgoProcessData* data);
int doBlurlessGetInfoFunc_v1(AlgoInfoData* info);
int doBlurlessRegister_v2(AlgoProcessData* data);
int doBlurlessUnregister_v2(AlgoProcessData* data);
int doBlurlessProcess_v2(AlgoProcessData* data);
int doBlurlessCancel_v2(AlgoProcessData* data);
int doBlurlessGetInfoFunc_v2(AlgoInfoData* info);
int doBlurlessRegister_v4(AlgoProcessData* data);
int doBlurlessUnregister_v4(AlgoProcessData* data);
int doBlurlessProcess_v4(AlgoProcessData* data);
int doBlurlessCancel_v4(AlgoProcessData* data);
int doBlurlessGetInfoFunc_v4(AlgoInfoData* info);
int doBlurlessRegister_v5(AlgoProcessData* data);
int doBlurlessUnregister_v5(AlgoProcessData* data);
int doBlurlessProcess_v5(AlgoProcessData* data);
int doBlurlessCancel_v5(AlgoProcessData* data);
int doBlurlessGetInfoFunc_v5(AlgoInfoData* info);
int doBlurlessRegister_v6(AlgoProcessData* data);
int doBlurlessUnregister_v6(AlgoProcessData* data);
int doBlurlessProcess_v6(AlgoProcessData* data);
int doBlurlessCancel_v6(AlgoProcessData* data);
int doBlurlessGetInfoFunc_v6(AlgoInfoData* info);

}  // namespace android
