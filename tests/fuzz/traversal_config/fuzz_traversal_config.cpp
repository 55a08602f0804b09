// The traversal configuration: the input is the file's bytes. Every list read must end, hold
// only entries with a condition root of type 2 (or none), and be released with the object.
#include <cstdint>
#include <cstdlib>

#include "DIZFileSystem.h"
#include "DizAlgoTraversal.h"
#include "FuzzSupport.h"
#include "JsonInput.h"
#include "MemoryFile.h"

namespace {

void checkList(const AlgoTraversalRelyNode* head, size_t bound) {
    size_t n = 0;
    for (const AlgoTraversalRelyNode* e = head != nullptr ? head->next : nullptr; e != nullptr; e = e->next) {
        if (++n > bound) std::abort();
        for (const ConditionTreeNode* root : {e->condition, e->relyResult, e->branchResult})
            if (root != nullptr && root->data.nodeType != 2) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::MemoryFile file("traversal_config");
    json_object* root = fuzz::jsonFromInput(file, data, size);
    {
        DizAlgoTraversal traversal;
        traversal.parseAlgoTraversalJsonData(root);
        traversal.parseAlgoTraversalJsonData(root);  // a second read replaces the lists
        checkList(traversal.mRelyHead, size);
        checkList(traversal.mFilterHead, size);
        checkList(traversal.mBranchHead, size);
    }
    json_object_put(root);
    return 0;
}
