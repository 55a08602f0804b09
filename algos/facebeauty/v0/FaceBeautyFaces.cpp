#include "FaceBeautyFaces.h"

#include <cstring>

namespace facebeauty {

int facesFromBlock(const SnapFaceInfo* block, int count, FaceFfdResult* faces, FaceAttrResult* attrs) {
    if (block == nullptr) return 0;
    const SnapFaceFfdData& d = block->snapFaceFFdData;
    int n = count < d.faceNum ? count : d.faceNum;
    n = n < 0 ? 0 : (n > kFbMaxFaces ? kFbMaxFaces : n);
    for (int i = 0; i < n; ++i) {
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
            for (int m = 0; m < SnapFaceAttrData::kMembers; ++m)
                words[kSnapFaceAttrSlot[m]] = block->snapFaceAttrData.member(m)[i];
        }
    }
    return n;
}

void analyseFaces(FaceInfoAnalyse* analyses, int faceNum, FaceFfdResult* faces, FaceAttrResult* attrs, int width,
                  int height, int iso, CountryRegion_t region, const configParam_t* config) {
    if (analyses == nullptr) return;
    faceNum = faceNum < 0 ? 0 : (faceNum > kFbMaxFaces ? kFbMaxFaces : faceNum);
    if (faceNum == 0 || faces == nullptr || attrs == nullptr) {
        analyses[0].setLogTraceInfo(config);
        analyses[0].setFaceNum(0);
        analyses[0].setIso(iso);
        analyses[0].setCountryRegion(region);
        return;
    }
    for (int i = 0; i < faceNum; ++i) {
        analyses[i].setLogTraceInfo(config);
        analyses[i].setFaceNum(faceNum);
        analyses[i].setIso(iso);
        analyses[i].process(&faces[i], reinterpret_cast<int*>(&attrs[i]), width, height, region, kStreamCapture,
                            kFaceLandmarkSlots);
    }
}

}  // namespace facebeauty
