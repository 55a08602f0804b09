// The eye retouch stage: the open eyes of up to five faces, boxed from their landmarks and
// retouched in place by the in-house eye retouch library (one model file).
#pragma once

#include "ProcessDecratorV1.h"
#include "RetouchRecordsV1.h"

namespace fbv1 {

class DIZEyeRetouchProcessCnv1 : public ProcessDecratorV1 {
public:
    explicit DIZEyeRetouchProcessCnv1(const configParam_t* config);
    ~DIZEyeRetouchProcessCnv1() override;
    void init(snapshotInitParam_t* p) override;
    using ProcessDecratorV1::getParameters;  // the interface slot does nothing
    // The boxes of this capture's open eyes (mEyeInfo).
    void getParameters(snapshotProcessParam_t* p);
    void process(snapshotProcessParam_t* p) override;
    void uninit();

    bool loaded() const { return mDIZHandle != nullptr; }
    const RetouchEyeInfo_t& eyeInfo() const { return mEyeInfo; }

private:

    android::DIZAlgoBase_V2* mDIZHandle = nullptr;
    RetouchEyeInfo_t mEyeInfo{};
};

}  // namespace fbv1
