/*
 * Keeps one library node alive for as long as a PreviewLiveNode object exists and turns its
 * outcome into JSON. The constructor fills a frame record, has the library's createNode build the
 * node from it and starts the stream through a driver; stop() undoes this in reverse. Failures are
 * not thrown: they stay in State, where report() picks them up.
 */
#include "PreviewLiveNode.h"

#include <json-c/json.h>

#include "DIZAlgoNode.h"
#include "DIZAlgoPipeline.h"
#include "DIZMemTrace.h"
#include "DIZNodeDriver.h"
#include "DIZParamsHolder.h"
#include "DIZMetadata.h"
#include "dizcommon/AlgoPreviewProcessData.h"
#include "dizcommon/AlgoProcessData.h"

namespace sim {

namespace {

using CreateNodeFn = android::DIZAlgoNode* (*)(const std::string&, android::DIZAlgoPipeline*,
                                                android::AlgoPreviewProcessData*);

}  // namespace

struct PreviewLiveNode::State {
    // The frame points at tags, and the node is created with the addresses of pipeline and frame,
    // so State sits on the heap and these addresses stay fixed until stop() has released the node.
    std::string name;
    android::DIZVendorTagMap tags;
    android::DIZAlgoPipeline pipeline;
    android::AlgoPreviewProcessData frame;
    android::DIZAlgoNode* node = nullptr;
    std::unique_ptr<android::DIZNodeDriver> driver;
    int initRc = 0;
    bool stopped = false;
    int uninitRc = 0;
};

PreviewLiveNode::PreviewLiveNode(const Library& lib, const std::string& name, int cameraId,
                                 const std::vector<std::pair<std::string, std::string>>& params)
    : mState(std::make_unique<State>()) {
    State& s = *mState;
    s.name = name;
    android::DIZVendorTags::fillVendorTagMap(s.tags);
    s.frame.cameraId = cameraId;
    s.frame.physicCameraId = cameraId;
    s.frame.streamKind = 1;
    s.frame.vendorTagMap = &s.tags;
    s.frame.pParamsHolder = new android::DIZParamsHolder();
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(s.frame.pParamsHolder, sizeof(android::DIZParamsHolder), __FILE__, __LINE__));
    for (const auto& [k, v] : params) s.frame.pParamsHolder->setValue(k, v);
    auto create = reinterpret_cast<CreateNodeFn>(lib.symbol("createNode"));
    // Without the symbol or a node, driver stays empty, stop() does nothing and report() gives
    // created false.
    if (create == nullptr) return;
    s.node = create(name, &s.pipeline, &s.frame);
    if (s.node == nullptr) return;
    s.driver = std::make_unique<android::DIZNodeDriver>(s.node, &s.pipeline);
    // A nonzero result is only recorded; the node stays held and stop() still runs stopStream on
    // it.
    s.initRc = s.driver->startStream(&s.frame);
}

// Runs at most once, so an explicit call followed by the destructor is fine. The driver was built
// on the node, so it goes before the node is released.
void PreviewLiveNode::stop() {
    State& s = *mState;
    if (s.node == nullptr || s.stopped) return;
    s.stopped = true;
    s.uninitRc = s.driver->stopStream(&s.frame);
    s.driver.reset();
    android::releaseAlgoNode(s.node);
    s.node = nullptr;
}

PreviewLiveNode::~PreviewLiveNode() { stop(); }

json_object* PreviewLiveNode::report() const {
    const State& s = *mState;
    json_object* o = json_object_new_object();
    json_object_object_add(o, "name", json_object_new_string(s.name.c_str()));
    // stop() nulls node, but sets stopped only if there was one, so a stopped node still counts as
    // created.
    const bool created = s.node != nullptr || s.stopped;
    json_object_object_add(o, "created", json_object_new_boolean(created));
    // A null value is written as JSON null, which keeps "never created" apart from a return code
    // of 0.
    json_object_object_add(o, "init_rc", created ? json_object_new_int(s.initRc) : nullptr);
    if (s.stopped) json_object_object_add(o, "uninit_rc", json_object_new_int(s.uninitRc));
    return o;
}

// The caller owns the returned object. The buffer is reported only as present or not, and each
// parameter becomes one string, so key "a" with value "1" gives "a=1".
json_object* previewDepthObject(const android::AlgoProcessData& r) {
    json_object* o = json_object_new_object();
    json_object_object_add(o, "width", json_object_new_int(r.previewDepthWidth));
    json_object_object_add(o, "height", json_object_new_int(r.previewDepthHeight));
    json_object_object_add(o, "size", json_object_new_int(r.previewDepthSize));
    json_object_object_add(o, "buffer", json_object_new_boolean(r.previewDepthBuffer != nullptr));
    json_object* params = json_object_new_array();
    for (const auto& p : r.previewDepthParams)
        json_object_array_add(params, json_object_new_string((p.key + "=" + p.value).c_str()));
    json_object_object_add(o, "params", params);
    return o;
}

}  // namespace sim
