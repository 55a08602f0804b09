#include "FaceBeautyFaces.h"

#include <cstring>

namespace facebeauty {

int facesFromBlock(const SnapFaceInfo* block, int count, FaceFfdResult* faces, FaceAttrResult* attrs) {
    if (block == nullptr) return 0;
    int n = count < block->snapFaceFFdData.faceNum ? count : block->snapFaceFFdData.faceNum;
    n = n < 0 ? 0 : (n > kFbMaxFaces ? kFbMaxFaces : n);
    copyFaces(block->snapFaceFFdData, block->snapFaceAttrData, n, faces, attrs);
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
