// The algorithm-traversal test mode of the decision tree. Test cases are not built in this
// library: the traversal never becomes active, so every node and plan is evaluated.
#pragma once

#include <cstdint>
#include <string>

#include "DizPreviewDecisionJson.h"

class DizAlgoTraversal {
public:
    int32_t mIsActive = 0;          // non-zero while a test case is applied
    bool mReplaceResult = false;    // what the parameter replacement of the frame answered
    bool mForcePass = false;        // the node or plan under evaluation belongs to the case
    std::string mCaseKey;

    bool isActive() const { return mIsActive != 0; }
    bool isRightNode(PreviewDecisionJsonNode* node) {
        mForcePass = false;
        return node != nullptr;
    }
    bool isRightPlan(int, int, const DIZPreviewDecisionType&) {
        mForcePass = false;
        return true;
    }
    void freeMemory() {}
};
