// The report's view of a request's segmentation block: the three masks and the staged blocks.
#pragma once

struct json_object;

namespace android {
struct AlgoProcessData;
}

// "seg_result": each mask's geometry and centre byte, each stage block's crop and images; null
// when the request has no block.
json_object* segResultReport(const android::AlgoProcessData* request);
