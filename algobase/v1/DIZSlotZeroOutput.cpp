/*
 * Allocates a buffer modelled on input frame 0 and swaps it into the slot on commit, with mBuffer
 * and mLocked recording what the destructor still has to undo.
 */
#include "DIZSlotZeroOutput.h"

#include "DIZBufferAccess.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZStepInputs.h"

namespace android {

SlotZeroOutput::SlotZeroOutput(AlgoProcessData* data, uint32_t format) : mData(data) {
    mPlanes.reset();
    void* frame0 = data->dizInputBuff[0].imageBuffer;
    DizBufferDesc desc;
    desc.reset();
    if (frame0 == nullptr || camDizBufferDesc(frame0, desc, stepinput::oneEmptyEntry()) != 0) return;
    if (DIZMemTrace::HardwareBuff::allocate(desc.width, desc.height, format != 0 ? format : desc.format, &mBuffer, 0x20003,
                                            dizBaseName(__FILE__), __LINE__) != 0)
        mBuffer = nullptr;
    mLocked = mBuffer != nullptr && camDizBufferLockPlanes(mBuffer, mPlanes, 48, -1, stepinput::oneEmptyEntry()) == 0;
}

SlotZeroOutput::~SlotZeroOutput() {
    if (mLocked) camDizBufferUnlock(mBuffer, 0, stepinput::oneEmptyEntry());
    if (mBuffer != nullptr) DIZMemTrace::HardwareBuff::release(mBuffer, dizBaseName(__FILE__), __LINE__);
}

// Call only after ok() has returned true: without a buffer, this would release the slot's old one
// and store null.
void SlotZeroOutput::commit() {
    if (mLocked) camDizBufferUnlock(mBuffer, 0, stepinput::oneEmptyEntry());
    mLocked = false;
    void*& slot = mData->dizInputBuff[0].imageBuffer;
    if (slot != nullptr) DIZMemTrace::HardwareBuff::release(slot, dizBaseName(__FILE__), __LINE__);
    slot = mBuffer;
    // The slot owns the buffer now, so the destructor must find nothing to release.
    mBuffer = nullptr;
}

}  // namespace android
