// Data spaces of host buffers, kept beside the buffer store by handle.
#include "DIZBufferDataspace.h"

#include <mutex>
#include <unordered_map>

namespace {

// The handle serves only as a key and is never followed. This mutex is separate from the buffer
// store's.
struct DataspaceStore {
    std::mutex mutex;
    std::unordered_map<const void*, int> values;
};

DataspaceStore& dataspaces() {
    static DataspaceStore s;
    return s;
}

}  // namespace

namespace android {

// A handle without an entry and a null handle both read as 0.
int camDizBufferGetDataspace(void* buffer) {
    if (buffer == nullptr) return 0;
    DataspaceStore& s = dataspaces();
    std::lock_guard<std::mutex> lock(s.mutex);
    const auto it = s.values.find(buffer);
    return it == s.values.end() ? 0 : it->second;
}

}  // namespace android

namespace DizHostBuffers {

// 0 is stored by removing the entry, which the getter reads back as 0, so the map holds only
// values that differ from the default.
void setDataspace(void* buffer, int dataspace) {
    if (buffer == nullptr) return;
    DataspaceStore& s = dataspaces();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (dataspace == 0)
        s.values.erase(buffer);
    else
        s.values[buffer] = dataspace;
}

}  // namespace DizHostBuffers
