// A node made by the test creates: keeps the creation record it was given and its creator.
#pragma once

#include <string>

#include "DIZAlgoNode.h"

struct RecordingNode : android::DIZAlgoNode {
    std::string creator;
    android::DIZNodeCreateInfo seen;
};
