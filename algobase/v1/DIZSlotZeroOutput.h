// The output of a step that replaces input frame 0: a new hardware buffer of frame 0's size and
// format, or the format given (usage 0x20003), locked for writing (usage 48). commit() hands it
// to slot 0 and releases the old buffer; without a commit the buffer is released when the object
// ends.
#pragma once

#include <cstdint>

#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZBufferPlanes.h"

namespace android {

class SlotZeroOutput {
public:
    explicit SlotZeroOutput(AlgoProcessData* data, uint32_t format = 0);
    ~SlotZeroOutput();
    SlotZeroOutput(const SlotZeroOutput&) = delete;
    SlotZeroOutput& operator=(const SlotZeroOutput&) = delete;

    // False when frame 0 could not be described or the buffer not allocated or locked.
    bool ok() const { return mLocked; }
    DizBufferPlanes& planes() { return mPlanes; }
    void commit();

private:
    AlgoProcessData* mData;
    void* mBuffer = nullptr;
    bool mLocked = false;
    DizBufferPlanes mPlanes;
};

}  // namespace android
