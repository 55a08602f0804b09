// The algorithm-list file read back: the input is the file's bytes. Every filed case is a
// record the owner list holds, with an and-group head whose children are relational
// conditions; the test reset releases all of it.
#include <fcntl.h>
#include <json.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "DizAlgoTraversal.h"
#include "FuzzSupport.h"
#include "MemoryFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::MemoryFile file("traversal_list");
    const std::string& path = file.hold(data, size);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    json_object* root = json_object_from_fd(fd);
    ::close(fd);
    {
        DizAlgoTraversal traversal;
        traversal.parseAlgoListData(root);
        const auto& owned = DizAlgoTraversal::memRecorder_Results;
        for (const auto& entry : DizAlgoTraversal::mKey2AlgoTraversalResult) {
            if (std::find(owned.begin(), owned.end(), entry.second) == owned.end()) std::abort();
            const AlgoTraversalConditionNode* head = entry.second->conditions;
            if (head == nullptr) continue;
            if (head->data.nodeType != 1) std::abort();
            for (const AlgoTraversalConditionNode* c = head->firstChild; c != nullptr; c = c->nextSibling)
                if (c->data.nodeType != 0 || c->firstChild != nullptr) std::abort();
        }
        DizAlgoTraversal::resetProcessState();
    }
    json_object_put(root);
    return 0;
}
