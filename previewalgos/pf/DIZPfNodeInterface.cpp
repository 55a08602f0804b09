// The "preview_pf" node's version choice.
#include "DIZPfNodeInterface.h"

#include <cstring>

#include "DIZAlgoBase.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "v1/DIZPfNode.h"
#include "v2/DIZPfNodeV2.h"

namespace android {

// The tuning key outranks the library test: exactly one value under it settles the choice, so 2
// gives 2 while 0, 1 or 3 give 1. With no value or several, isSupportAlgoAPI decides, and create
// builds the node this answer names.
int DIZPfNodeInterface::chooseVersion() {
    const void* data = nullptr;
    size_t count = 0;
    DIZJsonParser::getJsonMetadata("com.tavro.diz.params.pf.version", &data, &count, "");
    if (data != nullptr && count == 1) {
        int32_t version = 0;
        std::memcpy(&version, data, sizeof(version));
        DIZ_LOGI(LOGIC, "get pfversion: %d", version);
        return version == 2 ? 2 : 1;
    }
    return DIZAlgoBase::isSupportAlgoAPI("/odm/lib64/libPerfectColor.so", nullptr) ? 2 : 1;
}

DIZAlgoNode* DIZPfNodeInterface::create(DIZNodeCreateInfo* info) {
    if (chooseVersion() == 2) return DIZPfNodeV2::create(info);
    return DIZPfNode::create(info);
}

}  // namespace android
