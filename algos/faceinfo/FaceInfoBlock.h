// Filling the capture face block from the factory's results: the main view, the group view, the
// ranking of group faces by area, and the skin mask (the factory's own, or a copy the request owns).
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "DIZCommon.h"
#include "dizcommon/DIZFaceRecords.h"

namespace faceinfo {

// Attribute record i to entry j of a view: the ten members, gender given apart.
template <int N>
void putAttributes(SnapFaceAttrDataN<N>& view, int j, const int32_t* attr, int32_t age, int32_t gender) {
    for (int m = 0; m < SnapFaceAttrDataN<N>::kMembers; ++m) view.member(m)[j] = attr[kSnapFaceAttrSlot[m]];
    view.age[j] = age;
    view.gender[j] = gender;
}

// Face record to entry j of a view: pose, landmark slots, rectangle and (withScore) the score.
template <int N>
void putFace(SnapFaceFfdDataN<N>& view, int j, const FfdFace& face, bool withScore) {
    view.pitch[j] = face.pitch;
    view.yaw[j] = face.yaw;
    view.roll[j] = face.roll;
    if (withScore) view.score[j] = face.score;
    FaceLandmarks& lm = view.landmarks[j];
    for (int k = 0; k < kFaceLandmarkSlots; ++k) {
        lm.x[k] = face.points[k].x;
        lm.y[k] = face.points[k].y;
        lm.flag[k] = face.points[k].flag;
    }
    view.rect[j] = {face.left, face.top, face.right, face.bottom};
}

// Entry k of one view to entry j of another: every member.
template <int N, int M>
void copyEntry(const SnapFaceFfdDataN<N>& fromFfd, const SnapFaceAttrDataN<N>& fromAttr, int k,
               SnapFaceFfdDataN<M>& toFfd, SnapFaceAttrDataN<M>& toAttr, int j) {
    for (int m = 0; m < SnapFaceAttrDataN<N>::kMembers; ++m) toAttr.member(m)[j] = fromAttr.member(m)[k];
    toFfd.pitch[j] = fromFfd.pitch[k];
    toFfd.yaw[j] = fromFfd.yaw[k];
    toFfd.roll[j] = fromFfd.roll[k];
    toFfd.score[j] = fromFfd.score[k];
    toFfd.landmarks[j] = fromFfd.landmarks[k];
    toFfd.rect[j] = fromFfd.rect[k];
}

// (index, area) of the first count group rectangles, largest first; equal areas keep index order.
std::vector<std::pair<int, int>> rankByArea(const GroupSnapFaceFfdData& group, int count);

// The group records of the block, made (tracked) on first use and cleared; false when they cannot
// be made.
bool prepareGroupView(SnapFaceInfo* block);

// Publishes the factory's mask: in parallel mode a copy recorded on the request (a previous copy
// is released first), else the mask itself. -3 when the copy cannot be made (nothing is left
// behind in the block).
int publishSkinMask(android::AlgoProcessData* request, SnapFaceInfo* block, const SkinMaskData* mask, bool parallel,
                    const char* allocFailText);

}  // namespace faceinfo
