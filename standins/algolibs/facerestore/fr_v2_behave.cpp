// Behaviour of the face restore stand-in: the init and camera-mode records are journalled
// (addresses zeroed, the settings path as text), and every process call journals its input
// record with the face list, each face and the candid-photo record. A call with images (the
// capture call) sharpens image 0's luma inside each input face box (y + y - mean of its row
// neighbours) and reports output faces: control "output_faces" of them (default the input
// count, the output array's size at most), face k copying input face k x "output_id_stride"'s
// (default 1) id and box, with blurDetectLevel k + 1, their count the record's; control "aigc"
// is the AI-content count.
#include <cstdint>
#include <cstring>

#include "FaceRestoreV2Records.h"
#include "fr_sharpen.h"
#include "standin_algobase.h"
#include "standin_image_journal.h"
#include "standin_rt.h"

using android::facerestorev2::sFaceRestoreCandidPhotoParam;
using android::facerestorev2::sFaceRestoreFace;
using android::facerestorev2::sFaceRestoreInitParam;
using android::facerestorev2::sFaceRestoreInputParam;
using android::facerestorev2::sFaceRestoreOutputParam;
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
    if (in.cropAttr != nullptr) standin_journal_record(standin_self(), "FrCrop", in.cropAttr, sizeof(*in.cropAttr));
    if (in.candidPhotoParam != nullptr) {
        sFaceRestoreCandidPhotoParam candid = *in.candidPhotoParam;
        if (candid.motionMap != nullptr && candid.motionMapWidth > 0 && candid.motionMapHeight > 0)
            standin_journal(standin_self(), "motion map first byte %d", candid.motionMap[0]);
        candid.motionMap = nullptr;
        standin_journal_record(standin_self(), "FrCandid", &candid, sizeof(candid));
    }
}

void restore(InputImage& in, const sFaceRestoreInputParam& param, sFaceRestoreOutputParam* out) {
    const sFaceRestoreProcessFaceInfo* info = param.faceInfo;
    const int faces = info != nullptr && info->faces != nullptr ? info->faceNum : 0;
    if (in.image != nullptr && in.imageNum >= 1)
        for (int i = 0; i < faces && i < kMaxFaces; ++i) frstandin::sharpen(in.image[0], info->faces[i].roi);
    if (out == nullptr) return;
    out->aigcCount = static_cast<int32_t>(standin_control_int(standin_self(), "aigc", 0));
    long long n = standin_control_int(standin_self(), "output_faces", faces);
    if (n > out->faceNum) n = out->faceNum;
    out->faceNum = static_cast<int32_t>(n < 0 ? 0 : n);
    const long long stride = standin_control_int(standin_self(), "output_id_stride", 1);
    for (int k = 0; k < n && out->faces != nullptr; ++k) {
        const long long at = k * stride;
        const bool known = at >= 0 && at < faces;
        out->faces[k].faceID = known ? info->faces[at].faceID : k;
        for (int j = 0; j < 4; ++j) out->faces[k].faceROI[j] = known ? info->faces[at].roi[j] : 0;
        out->faces[k].blurDetectLevel = k + 1;
        out->faces[k].zoomValue = param.zoomValue;
        out->faces[k].isoValue = param.isoValue;
    }
    standin_journal(standin_self(), "restored %d faces, reported %lld", faces, n);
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
    if (extra1 == nullptr) return STANDIN_ALGO_BAD_PARAM;
    const auto& param = *static_cast<const sFaceRestoreInputParam*>(extra1);
    journalInput(param);
    if (in == nullptr) return 0;  // pre-process: nothing to restore
    if (in->image != nullptr && in->imageNum >= 1) standin_journal_image(standin_self(), "process", in->image);
    // The third input (the 10-bit copy) as described to the library.
    if (in->image != nullptr && in->imageNum >= 3) {
        Image third = in->image[2];
        for (Image::Plane& p : third.planes) p.data = nullptr;
        standin_journal_record(standin_self(), "FrImage2", &third, sizeof(third));
    }
    restore(*in, param, static_cast<sFaceRestoreOutputParam*>(extra2));
    return 0;
}
