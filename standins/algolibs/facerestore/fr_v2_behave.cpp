// Behaviour of the face restore stand-in: the init and camera-mode records are journalled
// (addresses zeroed, the settings path as text), and every process call journals its input
// record with the face list, each face and the candid-photo record. A call with images (the
// capture call) sharpens image 0's luma inside each input face box (y + y - mean of its row
// neighbours) and reports output faces: control "output_faces" of them (default the input
// count, the output array's size at most), face k copying input face k's id and box, with
// blurDetectLevel k + 1; control "aigc" is the AI-content count.
#include <cstdint>
#include <cstring>

#include "facerestore/v2/FaceRestoreV2Records.h"
#include "standin_algobase.h"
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

void sharpen(Image& img, const int32_t roi[4]) {
    StandinAlgoPlane& y = img.planes[0];
    if (y.data == nullptr) return;
    const int x0 = roi[0] < 1 ? 1 : roi[0], x1 = roi[0] + roi[2] > y.width - 1 ? y.width - 1 : roi[0] + roi[2];
    const int y0 = roi[1] < 0 ? 0 : roi[1], y1 = roi[1] + roi[3] > y.height ? y.height : roi[1] + roi[3];
    for (int r = y0; r < y1; ++r) {
        uint8_t* row = y.data + static_cast<size_t>(r) * y.stride;
        int left = x0 - 1 >= 0 ? row[x0 - 1] : 0;
        for (int x = x0; x < x1; ++x) {
            const int v = row[x];
            const int out = 2 * v - (left + row[x + 1]) / 2;
            left = v;
            row[x] = static_cast<uint8_t>(out < 0 ? 0 : out > 255 ? 255 : out);
        }
    }
}

void restore(InputImage& in, const sFaceRestoreInputParam& param, sFaceRestoreOutputParam* out) {
    const sFaceRestoreProcessFaceInfo* info = param.faceInfo;
    const int faces = info != nullptr && info->faces != nullptr ? info->faceNum : 0;
    if (in.image != nullptr && in.imageNum >= 1)
        for (int i = 0; i < faces && i < kMaxFaces; ++i) sharpen(in.image[0], info->faces[i].roi);
    if (out == nullptr) return;
    out->aigcCount = static_cast<int32_t>(standin_control_int(standin_self(), "aigc", 0));
    long long n = standin_control_int(standin_self(), "output_faces", faces);
    if (n > out->faceNum) n = out->faceNum;
    for (int k = 0; k < n && out->faces != nullptr; ++k) {
        const bool known = k < faces;
        out->faces[k].faceID = known ? info->faces[k].faceID : k;
        for (int j = 0; j < 4; ++j) out->faces[k].faceROI[j] = known ? info->faces[k].roi[j] : 0;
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
    restore(*in, param, static_cast<sFaceRestoreOutputParam*>(extra2));
    return 0;
}
