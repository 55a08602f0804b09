#include "FbRecordsV1.h"

namespace fbv1 {

void FaceInfoAnalyseV1::setLogTraceInfo(const configParam_t* config) {
    mLogTag = config != nullptr ? config->logTag : nullptr;
    mLogLevel = config != nullptr ? config->logLevel : 0;
}

void FaceInfoAnalyseV1::process(const FfdFace* face, const FaceAttrResult* attr, int /*width*/, int /*height*/,
                                int countryRegion, int /*streamType*/, int /*pointCount*/) {
    mCountryRegion = countryRegion;
    if (face != nullptr) {
        yaw = face->yaw;
        pitch = face->pitch;
    }
    if (attr == nullptr) return;
    age = attr->age;
    gender = attr->gender;
    // The race of the highest score: 0 yellow, 1 black, 2 white, 3 brown.
    const int32_t scores[4] = {attr->yellow, attr->black, attr->white, attr->brown};
    race = 0;
    for (int i = 1; i < 4; ++i)
        if (scores[i] > scores[race]) race = i;
}

}  // namespace fbv1
