#include "DizPreviewDecision.h"

std::atomic<int32_t> DizPreviewDecision::mAlgoFlagCnt[DizPreviewDecision::kAlgoTypeCount] = {};
