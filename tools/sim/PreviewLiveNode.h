// A preview node kept live beside the preview decision, as the host's preview pipeline keeps
// one while captures start: made with the library's createNode and started on a first frame;
// its stream stops and the node is released when the road ends.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Library.h"

struct json_object;

namespace android {
struct AlgoProcessData;
}

namespace sim {

class PreviewLiveNode {
public:
    // name: the node factory's name ("preview_rtb"); params: the first frame's holder.
    PreviewLiveNode(const Library& lib, const std::string& name, int cameraId,
                    const std::vector<std::pair<std::string, std::string>>& params);
    ~PreviewLiveNode();
    PreviewLiveNode(const PreviewLiveNode&) = delete;
    PreviewLiveNode& operator=(const PreviewLiveNode&) = delete;

    // "name", "created", "init_rc" (null when not created), "uninit_rc" once stopped.
    json_object* report() const;
    // Stops the stream and releases the node (also done by the destructor).
    void stop();

private:
    struct State;
    std::unique_ptr<State> mState;
};

// The request's preview depth record: "width", "height", "size", "buffer" (whether one is held)
// and "params" (its key=value texts).
json_object* previewDepthObject(const android::AlgoProcessData& request);

}  // namespace sim
