#include "VisidonBeautyProcess.h"

#include "ArcBeautyRecords.h"
#include "facebeauty/v0/FaceBeautyLib.h"

VisidonBeautyProcess::VisidonBeautyProcess(const configParam_t* config) : ProcessDecrator(config) {
    STAGE_LOG(4, "construct VisidonBeautyProcess");
}

VisidonBeautyProcess::~VisidonBeautyProcess() { STAGE_LOG(4, "destroy VisidonBeautyProcess"); }

void VisidonBeautyProcess::getParameters(FaceBeautyParam_t* f) {
    pupilContrast = pupilBright = eyeSharpening = eyeWhiten = 0;
    pupilContrast = fbTruncate(f->value[kFbPupilContrast]);
    pupilBright = fbTruncate(f->value[kFbPupilBright]);
    eyeSharpening = fbTruncate(f->value[kFbEyeSharpening]);
    eyeWhiten = fbTruncate(f->value[kFbEyeWhiten]);
}

void VisidonBeautyProcess::process(snapshotProcessParam_t* p) {
    if (p == nullptr) {
        STAGE_LOG(1, "snapshotProcessParam is NULL!!!");
        return;
    }
    if (p->fbCommand == nullptr || p->fbCommand->vdDIZFbEnable == 0) {
        STAGE_LOG(3, "DIZFbEnable is 0, return!");
        return;
    }
    if (p->ffdResult == nullptr) {
        STAGE_LOG(1, "ffdResult is NULL!!!");
        return;
    }
    if (!facebeauty::recordsPresent(p, logTag, logLevel, false)) return;
    FaceBeautyLib* lib = g_ai_face_beauty_lib;
    if (lib == nullptr || lib->VDEyeEnhance_GetVersion == nullptr || lib->VERID_IMAGE_VD_ProcessEyeBright == nullptr) {
        STAGE_LOG(1, "the eye library is not bound, VisidonBeautyProcess skipped");
        return;
    }
    const int n = p->ffdResult->faceNum;
    const char* version = lib->VDEyeEnhance_GetVersion();
    STAGE_LOG(2, "VDEyeEnhance version:%s", version != nullptr ? version : "");
    for (int i = 0; i < n; ++i) {
        getParameters(&p->beautyParams[i]);
        STAGE_LOG(4, "pupilContrast: %d, pupilBright:%d, eyeWhiten:%d, eyeSharpening:%d", pupilContrast, pupilBright,
                  eyeWhiten, eyeSharpening);
        FfdFace* face = &p->ffdResult->faces[i];
        face->ID = i;
        ArcFaceSelection sel{1, face};
        if (pupilContrast <= 0 && pupilBright <= 0 && eyeWhiten <= 0 && eyeSharpening <= 0) continue;
        const facebeauty::MonoStamp start = facebeauty::monoNow();
        VdEyeParam param{pupilContrast, pupilBright, eyeWhiten, 0, eyeSharpening};
        void* record = &param;
        FaceBeautyImage in = *p->pImgOut;
        FaceBeautyImage out = *p->pImgOut;
        int32_t value = 4;
        const int r = lib->VERID_IMAGE_VD_ProcessEyeBright(nullptr, &record, &sel, &in, &out, &value);
        if (r != 0) STAGE_LOG(1, "vd eye bright failed!!! ret:%d", r);
        STAGE_LOG(3, "vd eye bright process time = %llu",
                  static_cast<unsigned long long>(facebeauty::elapsedUs(start, facebeauty::monoNow())));
    }
}
