// What a preview node is built from: the factory fills one per create call and hands it to the
// node class's create, which passes it to the host's DIZAlgoNode::init.
#pragma once

#include <cstdint>
#include <string>

#include "dizcommon/DIZLayout.h"

namespace android {

struct AlgoPreviewProcessData;
class DIZAlgoPipeline;

struct DIZNodeCreateInfo {
    std::string nodeName;                         // the name the host asked for (a copy)
    AlgoPreviewProcessData* processData = nullptr;  // the frame given to createNode; not read
    DIZAlgoPipeline* pipeline = nullptr;          // the host pipeline that drives the node
    uint32_t streamKind = 0;         // 1 preview, 2 video, 3 flowing water only
    uint32_t hostParam = 0;          // for the host's node initialisation only
    uint32_t eisMode = 0;            // stabilisation mode (EIS and super-EIS nodes)
    uint32_t watermarkPosition = 0;  // watermark node: 0 in place, 1 into the output
};

DIZ_CHECK_HOST_OFFSET(DIZNodeCreateInfo, processData, 24);
DIZ_CHECK_HOST_OFFSET(DIZNodeCreateInfo, pipeline, 32);
DIZ_CHECK_HOST_OFFSET(DIZNodeCreateInfo, streamKind, 40);
DIZ_CHECK_HOST_OFFSET(DIZNodeCreateInfo, watermarkPosition, 52);
DIZ_CHECK_HOST_SIZE(DIZNodeCreateInfo, 56);

}  // namespace android
