/*
 * Drives a preview decision through init, a frame and single variable questions, so that a test
 * can look at one step at a time. The constructor loads the tuning text, init passes the capture
 * mode and the request's parameters on, and frame() prepares the variable tables the tree shares.
 * Values entered by the set functions belong after frame(), and ask() then looks them up with the
 * metadata frame() kept.
 */
#include "ProjectRig.h"

#include <system/camera_metadata.h>

#include <cstdio>

#include "DIZJsonParser.h"
#include "DIZMetadata.h"

ClientRequest::ClientRequest(int mode, const std::map<std::string, std::string>& params, bool withClient) {
    char text[32];
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(reinterpret_cast<intptr_t>(&client)));
    if (withClient) holder.setValue("vrms_ptr", text);
    for (const auto& kv : params) holder.setValue(kv.first, kv.second);
    request.capMode = static_cast<android::DIZCapMode>(mode);
    request.pParamsHolder = &holder;
}

ProjectRig::ProjectRig(const char* code, const std::string& tuning)
    : rig("params_sample.json", "config_sample.json", code), mHold(nullptr, free_camera_metadata) {
    DIZJsonParser::loadJsonString(tuning);
    rig.input.mParamsHolder = &frameParams;
}

void ProjectRig::init(int captureMode, const std::map<std::string, std::string>& params) {
    rig.init(static_cast<android::DIZCapMode>(captureMode), {}, params);
}

void ProjectRig::frame(const FrameMeta& meta) {
    // mHold owns the metadata and mMeta only borrows it. The reset frees the block of the frame
    // before, so a pointer taken from meta() ends with the next frame().
    mHold.reset(meta.build());
    mMeta = mHold.get();
    // Entries the frame registered reach the decision's tag map.
    android::DIZVendorTags::fillVendorTagMap(DizPreviewDecisionTree::mCommonParam.vendorTagMap);
    DizPreviewDecisionTree::sVendorTagGeneration.fetch_add(1);
    DizPreviewDecisionTree::clearValueInKeyValuePairTableFlag(0);
    DizPreviewDecisionTree::clearValueInKeyValuePairTableFlag(&DizPreviewDecisionTree::mComplexParams);
    rig.input.mParamsHolder = &frameParams;
}

bool ProjectRig::ask(const char* name, int32_t& v) {
    return DizPreviewDecisionTree::findValueByKeyInKeyValuePairTable<int32_t>(name, v, rig.input, mMeta);
}
bool ProjectRig::ask(const char* name, bool& v) {
    return DizPreviewDecisionTree::findValueByKeyInKeyValuePairTable<bool>(name, v, rig.input, mMeta);
}
bool ProjectRig::ask(const char* name, float& v) {
    return DizPreviewDecisionTree::findValueByKeyInKeyValuePairTable<float>(name, v, rig.input, mMeta);
}
int32_t ProjectRig::askInt(const char* name) {
    // -12345 is the answer for an absent variable, which keeps it apart from a stored 0.
    int32_t v = -12345;
    return ask(name, v) ? v : -12345;
}
bool ProjectRig::askBool(const char* name) {
    bool v = false;
    ask(name, v);
    return v;
}
