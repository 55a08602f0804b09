// Behaviour of the face restore stand-in: the init and camera-mode records are journalled
// (addresses zeroed, the settings path as text), and a call without images (the pre-process
// call) journals its input record with the face list, each face and the candid-photo record.
#include <cstdint>
#include <cstring>

#include "facerestore/v2/FaceRestoreV2Records.h"
#include "standin_algobase.h"
#include "standin_rt.h"

using android::facerestorev2::sFaceRestoreCandidPhotoParam;
using android::facerestorev2::sFaceRestoreFace;
using android::facerestorev2::sFaceRestoreInitParam;
using android::facerestorev2::sFaceRestoreInputParam;
using android::facerestorev2::sFaceRestoreProcessFaceInfo;
using android::facerestorev2::sFaceRestoreSetParam;

namespace {

constexpr int kMaxFaces = 20;

void journalInput(const sFaceRestoreInputParam& in) {
    sFaceRestoreInputParam seen = in;
    seen.faceInfo = nullptr;
    seen.inputImgTag = nullptr;
    seen.cropAttr = nullptr;
    seen.candidPhotoParam = nullptr;
    standin_journal_record(standin_self(), "FrInput", &seen, sizeof(seen));
    if (in.faceInfo != nullptr) {
        sFaceRestoreProcessFaceInfo info = *in.faceInfo;
        info.faces = nullptr;
        standin_journal_record(standin_self(), "FrFaceInfo", &info, sizeof(info));
        const int n = in.faceInfo->faces != nullptr ? in.faceInfo->faceNum : 0;
        for (int i = 0; i < n && i < kMaxFaces; ++i) {
            sFaceRestoreFace face = in.faceInfo->faces[i];
            face.keypointX = nullptr;
            face.keypointY = nullptr;
            standin_journal_record(standin_self(), "FrFace", &face, sizeof(face));
        }
    }
    if (in.candidPhotoParam != nullptr) {
        sFaceRestoreCandidPhotoParam candid = *in.candidPhotoParam;
        if (candid.motionMap != nullptr && candid.motionMapWidth > 0 && candid.motionMapHeight > 0)
            standin_journal(standin_self(), "motion map first byte %d", candid.motionMap[0]);
        candid.motionMap = nullptr;
        standin_journal_record(standin_self(), "FrCandid", &candid, sizeof(candid));
    }
}

}  // namespace

int behave_frInit(void** handle, void* param) {
    if (handle == nullptr || param == nullptr) return STANDIN_ALGO_BAD_PARAM;
    sFaceRestoreInitParam seen{};
    std::memcpy(&seen, param, sizeof(seen));
    standin_journal(standin_self(), "init path \"%s\"", seen.initParamsJsonPath != nullptr ? seen.initParamsJsonPath : "");
    seen.initParamsJsonPath = nullptr;
    standin_journal_record(standin_self(), "FrInit", &seen, sizeof(seen));
    *handle = standin_handle_new(standin_self(), 16);
    return *handle != nullptr ? 0 : -1;
}

int behave_frSetParameters(void* h, void* params) {
    (void)h;
    if (params == nullptr) return STANDIN_ALGO_BAD_PARAM;
    standin_journal_record(standin_self(), "FrSetParam", params, sizeof(sFaceRestoreSetParam));
    return 0;
}

int behave_frProcessImage(void* h, InputImage* in, Image* out, void* extra1, void* extra2) {
    (void)h;
    (void)out;
    (void)extra2;
    if (extra1 == nullptr) return STANDIN_ALGO_BAD_PARAM;
    journalInput(*static_cast<const sFaceRestoreInputParam*>(extra1));
    if (in == nullptr) return 0;  // pre-process: nothing to restore
    return 0;
}
