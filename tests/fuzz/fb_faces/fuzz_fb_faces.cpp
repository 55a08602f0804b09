// A capture face block as the host hands it, then face beauty's records, analysis and adjustment
// over the built-in set: any bytes give at most four faces and an analysis within its classes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "FuzzSupport.h"
#include "facebeauty/v0/AiFaceBeauty/FbDefaultSets.h"
#include "facebeauty/v0/AiFaceBeauty/ParamAdjustFactory.h"
#include "facebeauty/v0/FaceBeautyFaces.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    // Braced initialisers are evaluated left to right, so the six words come off the input in a
    // fixed order. Several serve twice: request[1] is the image width, a colour temperature
    // setting and an app level.
    const int32_t request[6] = {in.take<int32_t>(), in.take<int32_t>(), in.take<int32_t>(), in.take<int32_t>(), in.take<int32_t>(), in.take<int32_t>()};
    auto block = std::make_unique<SnapFaceInfo>();
    std::memset(block.get(), 0, sizeof(SnapFaceInfo));
    const size_t n = std::min(in.remaining(), sizeof(block->snapFaceFFdData) + sizeof(block->snapFaceAttrData));
    std::memcpy(block.get(), data + (size - in.remaining()), n);

    std::vector<FaceFfdResult> faces(kFbMaxFaces);
    FaceAttrResult attrs[kFbMaxFaces];
    const int faceNum = facebeauty::facesFromBlock(block.get(), request[0], faces.data(), attrs);
    // This must hold before going on, because faceNum bounds the walk over arrays of kFbMaxFaces
    // entries.
    if (faceNum < 0 || faceNum > kFbMaxFaces) std::abort();

    configParam_t config{"fuzz", 0, 0};
    FaceInfoAnalyse analyses[kFbMaxFaces];
    // The mask keeps both sizes in 0..16383 even for negative words (-1 becomes 16383); zero
    // remains possible.
    const int width = request[1] & 0x3fff, height = request[2] & 0x3fff;
    facebeauty::analyseFaces(analyses, faceNum, faces.data(), attrs, width, height, request[3],
                             static_cast<CountryRegion_t>(request[4] & 3), &config);
    for (int i = 0; i < faceNum; ++i) {
        if (analyses[i].getRaceInfo() < 0 || analyses[i].getRaceInfo() > 3) std::abort();
        if (analyses[i].getHumanType() < 0 || analyses[i].getHumanType() > 6) std::abort();
        const float r = analyses[i].getSmallFaceRatio();
        // Written as a negated range so that NaN aborts too; testing r < 0 || r > 1 would let it
        // through.
        if (!(r >= 0.0f && r <= 1.0f)) std::abort();
    }

    FaceBeautyConfigParam_t cfg{};
    cfg.isFrontCamera = (request[5] & 1) != 0;
    cfg.isPortraitMode = (request[5] & 2) != 0;
    cfg.versionId = 12;
    cfg.iso = request[3];
    cfg.colorTemperature = request[4];
    cfg.skinLutDecisionMode = 1;
    cfg.skinwhiten_colortemperature_flag = {1, request[1]};
    cfg.lip_HSV[0][1] = request[2];
    FaceBeautyParam param(&config);
    ParamAdjustFactory factory(&cfg);
    // The built-in set has to be in place before the two factory calls, which work on param.
    facebeauty::fillDefaultParamSet(param.paramSet);
    // Three levels are raw 32-bit words, so negative and huge values reach the update; the other
    // five stay at 40. The app record only points at this array, and its count must match the
    // array's length.
    int32_t levels[8] = {request[0], request[1], request[2], 40, 40, 40, 40, 40};
    AppFaceBeautyParam_t app{};
    app.appBeautyParam = levels;
    app.appBeautyParamCount = 8;
    // Neither this call nor the next is given faceNum, so both also run when no face was found.
    // The update comes first and the adjustment then works on the same param.
    factory.updateOriginParam(&param, &app, analyses, &cfg);
    factory.adjustParameters(&param, analyses, &cfg);
    // Only the first face's entry is checked, whatever the number of faces.
    const int lut = param.faceParams[0].skinLutType;
    if (lut < 0 || lut > 3) std::abort();
    return 0;
}
