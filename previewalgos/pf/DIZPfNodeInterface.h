// The "preview_pf" node's version choice: the PerfectColor node (version 2) or the local-contrast
// tonemap node (version 1), by the tuning key or by the presence of the PerfectColor library.
#pragma once

#include "DIZAlgoNode.h"

namespace android {

class DIZPfNodeInterface {
public:
    static DIZAlgoNode* create(DIZNodeCreateInfo* info);
    // 1 or 2: the version create would make.
    static int chooseVersion();
};

}  // namespace android
