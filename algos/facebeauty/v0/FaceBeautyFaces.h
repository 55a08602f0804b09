// The faces of a request as face beauty works on them: face and attribute records rebuilt from the
// capture face block, and their analysis.
#pragma once

#include <cstring>

#include "AiFaceBeauty/FaceInfoAnalyse.h"
#include "dizcommon/DIZFaceRecords.h"

namespace facebeauty {

// Records of faces 0..n-1 of a face view (n within its capacity): the rectangle, yaw, pitch and
// roll, the 296 landmark points with their flags (the rest 0); attribute words 0, 1, 11, 13, 14,
// 12, 20..23 from the ten arrays, the rest 0. Either output may be null.
template <int N>
void copyFaces(const SnapFaceFfdDataN<N>& d, const SnapFaceAttrDataN<N>& a, int n, FaceFfdResult* faces,
               FaceAttrResult* attrs) {
    for (int i = 0; i < n && i < N; ++i) {
        if (faces != nullptr) {
            FaceFfdResult& f = faces[i];
            std::memset(&f, 0, sizeof(f));
            f.left = d.rect[i].left;
            f.top = d.rect[i].top;
            f.right = d.rect[i].right;
            f.bottom = d.rect[i].bottom;
            f.yaw = d.yaw[i];
            f.pitch = d.pitch[i];
            f.roll = d.roll[i];
            const FaceLandmarks& lm = d.landmarks[i];
            for (int k = 0; k < kFaceLandmarkSlots; ++k) {
                f.points[k].x = lm.x[k];
                f.points[k].y = lm.y[k];
                f.points[k].flag = lm.flag[k];
            }
        }
        if (attrs != nullptr) {
            int32_t* words = reinterpret_cast<int32_t*>(&attrs[i]);
            std::memset(words, 0, sizeof(FaceAttrResult));
            for (int m = 0; m < SnapFaceAttrDataN<N>::kMembers; ++m) words[kSnapFaceAttrSlot[m]] = a.member(m)[i];
        }
    }
}

// Records of the block's first min(count, faceNum, kFbMaxFaces) faces (count < 0 counts 0): the
// rectangle, yaw, pitch and roll, the 296 landmark points with their flags (score, eye distance,
// id and orientation 0); attribute words 0, 1, 11, 13, 14, 12, 20..23 from the block's ten
// arrays, the rest 0. Returns the faces filled; a null block gives 0.
int facesFromBlock(const SnapFaceInfo* block, int count, FaceFfdResult* faces, FaceAttrResult* attrs);

// Analyses faceNum faces (0..kFbMaxFaces) into analyses[0..]: each gets the face count and the
// ISO and is processed as a capture of width x height with the 296-point layout; with no face,
// analyses[0] gets count 0, the ISO and the country region and is not run.
void analyseFaces(FaceInfoAnalyse* analyses, int faceNum, FaceFfdResult* faces, FaceAttrResult* attrs, int width,
                  int height, int iso, CountryRegion_t region, const configParam_t* config);

}  // namespace facebeauty
