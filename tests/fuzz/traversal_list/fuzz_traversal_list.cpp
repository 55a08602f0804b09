// The algorithm-list file read back: the input is the file's bytes. Every filed case is a
// record the owner list holds, with an and-group head whose children are relational
// conditions; the test reset releases all of it.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "DizAlgoTraversal.h"
#include "FuzzSupport.h"
#include "JsonInput.h"
#include "MemoryFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::MemoryFile file("traversal_list");
    json_object* root = fuzz::jsonFromInput(file, data, size);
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
