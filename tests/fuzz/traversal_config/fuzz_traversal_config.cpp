// The traversal configuration: the input is the file's bytes. Every list read must end, hold
// only entries with a condition root of type 2 (or none), and be released with the object.
#include <fcntl.h>
#include <json.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#include "DIZFileSystem.h"
#include "DizAlgoTraversal.h"
#include "FuzzSupport.h"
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
    const std::string& path = file.hold(data, size);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    json_object* root = json_object_from_fd(fd);
    ::close(fd);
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
