// A drawn face for the analysis and adjustment suites: open eyes, every point inside the picture.
#pragma once

#include "facebeauty/v1/AiFaceBeauty/FbRecordsV1.h"

namespace fbv1test {

inline configParam_t gConfig{"facebeauty_debug", 3, 0};

// One face with open eyes, every point inside a 4000 x 3000 picture.
struct Face {
    FfdFace record{};
    FaceAttrResult attr{};
    Face(int width = 1000, int height = 1000) {
        record.left = 1000;
        record.top = 1000;
        record.right = 1000 + width;
        record.bottom = 1000 + height;
        for (int k = 0; k < kFaceLandmarkSlots; ++k) record.points[k] = {1000 + k, 1500, 0, {}};
        FfdPoint* p = record.points;
        for (int e : {125, 149}) {  // corners e, e + 12, lids e + 6, e + 18
            p[e] = {1300, 1300, 0, {}};
            p[e + 12] = {1400, 1300, 0, {}};
            p[e + 6] = {1350, 1300, 0, {}};
            p[e + 18] = {1350, 1340, 0, {}};
        }
        attr.age = 30;
        attr.gender = 30;
        attr.yellow = 90;
    }
    void analyse(fbv1::FaceInfoAnalyseV1& a, CountryRegion_t region = kRegion0, int width = 4000, int height = 3000) {
        a.setLogTraceInfo(&gConfig);
        a.process(&record, reinterpret_cast<int*>(&attr), width, height, region, kStreamCapture, kFaceLandmarkSlots);
    }
};

}  // namespace fbv1test
