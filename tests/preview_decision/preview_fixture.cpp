/*
 * Runs a preview decision in isolation: SetUp puts shared state back to a known start,
 * makeDecision builds and initialises the object, frame feeds it one metadata block, and param and
 * count read the result. makeDecision has to come before frame, which uses decision unchecked, and
 * platformDecision has to be set before makeDecision.
 */
#include "preview_fixture.h"

#include <cstring>

#include <system/camera_metadata.h>

#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsAccess.h"
#include "DizPreviewDecisionMTK.h"
#include "DizPreviewStatics.h"
#include "dizandroid/PropertyTable.h"

std::vector<int> PreviewTest::allAlgos() {
    std::vector<int> all;
    for (int i = 0; i < DIZ_ALGO_MAX; ++i) all.push_back(i);
    return all;
}

void PreviewTest::SetUp() {
    resetDizPreviewStatics();
    DIZJsonParser::clearJsonValues();
    DIZJsonParser::resetZoomValues();
    dizandroid::clearProperties();
    g_PropEnableFlag = false;
    android::setPlatform(1);
    // Assignment alone would construct the new capture before destroying the old one; resetting
    // first keeps the two from overlapping.
    log.reset();  // a case that sets up again keeps capturing
    log = std::make_unique<LogCapture>();
    for (auto& group : g_dizInterfaceLogInfo.mask)
        for (auto& level : group) level = kDizLogAllBits;
    input = android::decisionInput_info_t{};
    input.mZoomRatio = 1.0f;
    input.mParamsHolder = &frameParams;
}

void PreviewTest::TearDown() {
    // The decision goes first because init gave it the raw request pointer, and plain member
    // destruction would free request before it.
    decision.reset();
    for (auto& group : g_dizInterfaceLogInfo.mask) {
        group[DIZ_LOG_ERROR] = kDizLogAllBits;
        for (int l = DIZ_LOG_WARN; l <= DIZ_LOG_VERBOSE; ++l) group[l] = 0;
    }
    log.reset();
    DIZJsonParser::clearJsonValues();
    dizandroid::clearProperties();
    resetDizPreviewStatics();
}

void PreviewTest::makeDecision(int mode, const std::vector<int>& algos, const std::map<std::string, std::string>& params) {
    if (platformDecision) {
        decision = std::make_unique<DizPreviewDecisionMTK>();
    } else {
        decision = std::make_unique<DizPreviewDecision>();
    }
    request = std::make_unique<android::AlgoProcessData>();
    for (int a : algos) request->enabledAlgoList.push_back(static_cast<AlgoType>(a));
    auto* holder = new android::DIZParamsHolder();
    for (const auto& kv : params) holder->setValue(kv.first, kv.second);
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(holder, sizeof(*holder), __FILE__, __LINE__));
    request->pParamsHolder = holder;
    request->cameraId = (mode == 1 || mode == 3 || mode == 5) ? 1 : 0;
    vendorTags.clear();
    // Must precede fillVendorTagMap, so that the map handed to init holds these entries.
    registerPreviewTags();
    android::DIZVendorTags::fillVendorTagMap(vendorTags);
    captureModeName = android::getDIZCapModeString(mode);
    input.mCameraId = request->cameraId;
    decision->init(request.get(), static_cast<android::DIZCapMode>(mode), vendorTags);
}

int PreviewTest::frame(const FrameMeta& meta) {
    camera_metadata* m = meta.build();
    // Fetched again for each frame, since makeDecision may reassign the string and move its
    // buffer.
    input.mCaptureMode = captureModeName.c_str();
    const int rc = decision->handlerPreviewMetaArrived(result, m, input);
    free_camera_metadata(m);
    return rc;
}

std::string PreviewTest::param(const std::string& key) const {
    // The first match wins; count tells an absent key from an empty value.
    for (const auto& kv : result.resultVector)
        if (kv.key == key) return kv.value;
    return "";
}

int PreviewTest::count(const std::string& key) const {
    int n = 0;
    for (const auto& kv : result.resultVector) n += kv.key == key ? 1 : 0;
    return n;
}
