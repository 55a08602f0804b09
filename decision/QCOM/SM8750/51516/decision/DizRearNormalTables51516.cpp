// Project 51516's rear-normal scene tables: 53041's without the pf_v1 stages of the single
// frame, with face beauty of the offline MFNR table waiting for the face-restore pre-process, and
// CFR blocks that do not wait for pf_v1.
#include "DizSceneTables.h"

namespace dizscenes {

using namespace dizstage;

namespace {

constexpr StepSpec step(int sub, int8_t func, int16_t processType = 0) { return {static_cast<int16_t>(sub), func, processType}; }

// Single frame (21) and its face-rectify second part (25).
const RowEdit kSingleEdits[] = {
    {kDrop, "pfV1Init"},
    {kDrop, "pfV1Process"},
    {kDrop, "pfV1Uninit"},
    {kSet, nullptr, {"teProcess", 0, {step(1066, kProc)}, {"teInit"}}},
    {kSet, nullptr, {"AIMoonProcess", 0, {step(1073, kProc)}, {"AIMoonInit", "teProcess"}}},
};
const RowEdit kSingleFrTailEdits[] = {
    {kDrop, "pfV1Init"},
    {kDrop, "pfV1Process"},
    {kDrop, "pfV1Uninit"},
    {kSet, nullptr, {"teProcess", 0, {step(1066, kProc)}, {"teInit"}}},
    {kSet, nullptr, {"AIMoonProcess", 0, {step(1073, kProc)}, {"AIMoonInit"}}},
};

// Offline MFNR without face rectify (25).
const RowEdit kMfnrEdits[] = {
    {kSet, nullptr, {"faceBeautyInit", 0, {step(1020, kInit)}, {"facerestorePreProcess"}}},
    {kSet, nullptr, {"faceBeautyPreprocess", 0, {step(1020, kPre)}, {"faceBeautyInit", "facerestorePreProcess"}}},
};

// CFR blocks after hybrid raw and after the single frame.
const RowEdit kCfrHybridRawEdits[] = {
    {kSet, nullptr, {"cfrModule", 0, {step(1028, kPre), step(1028, kProc)}, {"CfrInit", "teProcess", "AIMoonProcess"}}},
};
const RowEdit kCfrSingleEdits[] = {
    {kSet, nullptr,
     {"cfrModule", 0, {step(1028, kPre), step(1028, kProc)}, {"faceBeauty", "CfrInit", "teProcess", "AIMoonProcess"}}},
};

}  // namespace

const RearNormalTables& rearNormal51516() {
    static const RearNormalTables t = [] {
        const RearNormalTables& base = rearNormal53041();
        RearNormalTables own = base;
        own.single = editedTable<kSingleEdits>(base.single);
        own.singleFrTail = editedTable<kSingleFrTailEdits>(base.singleFrTail);
        own.mfnr = editedTable<kMfnrEdits>(base.mfnr);
        own.cfrHybridRaw = editedTable<kCfrHybridRawEdits>(base.cfrHybridRaw);
        own.cfrSingle = editedTable<kCfrSingleEdits>(base.cfrSingle);
        return own;
    }();
    return t;
}

}  // namespace dizscenes
