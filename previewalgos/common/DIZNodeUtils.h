// Small services the preview nodes share: debug properties, buffer locks that know whether they
// took, a bounded read of a vendor tag, and the key appender of the frames' result lists.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "DIZCommon.h"

namespace android {

struct AlgoPreviewProcessData;

// The leading decimal integer of a system property (leading blanks, a sign, digits; text that
// does not start so gives 0). absentValue when the property is absent or empty, or while the
// host's debug-property switch g_PropEnableFlag is clear.
int nodeDebugProperty(const char* name, int absentValue = 0);
// The same, read whatever the switch says.
int nodeProperty(const char* name, int absentValue = 0);

// A CPU lock of a host buffer. The planes are reset before the lock; ok() tells whether it took,
// and unlock() (or the destructor) undoes only a lock that took.
class NodeBufferLock {
public:
    NodeBufferLock(void* buffer, uint64_t usage);
    ~NodeBufferLock();
    NodeBufferLock(const NodeBufferLock&) = delete;
    NodeBufferLock& operator=(const NodeBufferLock&) = delete;

    bool ok() const { return mLocked; }
    void unlock();
    DizBufferPlanes& planes() { return mPlanes; }
    // Bytes from plane 0's first byte to the end of the buffer (0 when not locked).
    size_t extent() const;

private:
    void* mBuffer;
    bool mLocked = false;
    DizBufferPlanes mPlanes;
};

// The data of a vendor tag of metadata when it holds at least minBytes bytes, else null (a
// shorter entry is reported once per call with its size).
const void* readVendorRecord(camera_metadata* meta, DIZVendorTagMap* tags, const char* name, size_t minBytes);

// The exchange hand-back: the first output entry becomes a copy of the first input entry, and
// the input list holds only that entry carrying the old output buffer. Nothing without both.
void exchangeFirstEntries(AlgoPreviewProcessData* frame);

// Exchanges the members of two frame records that travel with a frame's content: the frame
// number, identity, the first three words after it, the static metadata, the vector of
// pointers, the output-buffer block after its first word (supplier, window buffer, timestamp,
// frame markers), the keep word and the parameter holder. The image entries, the fourth word
// and the block's first word are the caller's.
void swapFrameContentWords(AlgoPreviewProcessData& a, AlgoPreviewProcessData& b);

// Moves key and value into a new pair at the end of list; returns the list's new length.
unsigned appendToVector(std::vector<params_key_value_t>& list, std::string key, std::string value);

}  // namespace android
