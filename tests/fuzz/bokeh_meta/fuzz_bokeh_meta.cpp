// The capture's bokeh metadata of both generations from host tags of any size and content: input
// metadata, focus regions, faces, names, gain and lux. The record read always holds at most ten
// faces, two camera indexes that differ, and terminated names. The capture's parameters, faces and focus
// rectangle made from it keep at most ten faces and a valid flag of 0 or 1.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "BokehMetaFixture.h"
#include "FuzzSupport.h"
#include "bokeh/v0/bokeh/VimvAridoDenoise.h"
#include "bokeh/v0/bokeh/VimvAridoProcess.h"
#include "bokeh/v0/hdr/VimvAridoHdr.h"
#include "bokeh/v1/bokeh/VimvAridoMetaV1.h"

using namespace android;
using namespace bokehtest;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    std::vector<Tag> tags;
    if (in.flag()) {
        InputMetadataBokehDIZ m = inputMeta(in.flag());
        const std::string head = in.text(200);
        std::memcpy(reinterpret_cast<char*>(&m) + 16, head.data(), head.size());
        const size_t cut = in.flag() ? in.range(0, 64) : 0;
        tags.push_back(bytesTag("com.tavro.InputMetadataBokehDIZ", &m, sizeof(m) - cut));
    }
    const char* intTags[] = {"com.tavro.af.focus.roi", "com.mediatek.3afeature.afroi", "com.tavro.bokeh.picture.size"};
    for (const char* name : intTags) {
        std::vector<int32_t> v(static_cast<size_t>(in.range(0, 8)));
        for (int32_t& x : v) x = in.take<int32_t>();
        if (!v.empty()) tags.push_back(intsTag(name, v));
    }
    if (in.flag()) {
        PlatformFaceROIInfo faces;
        std::memset(&faces, 0, sizeof(faces));
        faces.faceNum = in.take<uint32_t>();
        for (auto& f : faces.faces) f = {in.take<uint32_t>(), in.take<uint32_t>(), in.take<uint32_t>(), in.take<uint32_t>(), {}};
        tags.push_back(bytesTag("com.tavro.PlatformFaceROIInfoDIZ", &faces, in.flag() ? sizeof(faces) : in.range(0, 200)));
    }
    const std::string name = in.text(48);
    if (!name.empty()) tags.push_back(bytesTag("com.tavro.SensorName", name.data(), name.size()));
    if (in.flag()) tags.push_back(floatTag("com.qti.stats_control.aec_long_gain", in.take<float>()));
    MetaRequest req(tags, in.flag() ? DIZ_CAPMODE_FRONT_BOKEH : DIZ_CAPMODE_REAR_BOKEH);
    req.set("operation_mode", in.text(8));
    req.set("zoom_ratio", in.text(8));

    // Both generations' readers hold the record's limits on the same tags.
    auto read = [&req](int (*init)(AlgoProcessData*, BokehMetaData*), BokehMetaData& meta) {
        const int rc = init(req.get(), &meta);
        if (rc != 0 && rc != -1) abort();
        if (meta.faceInfo.faceNum > 10) abort();
        if (meta.masterIndex + meta.slaveIndex != 1 && rc == 0) abort();
        if (std::memchr(meta.sensorName, 0, sizeof(meta.sensorName)) == nullptr) abort();
        if (std::memchr(meta.chromatixName, 0, sizeof(meta.chromatixName)) == nullptr) abort();
        return rc;
    };
    BokehMetaData metaV1;
    read(bokehInitMetaDataV1, metaV1);
    BokehMetaData meta;
    if (read(bokehInitMetaData, meta) != 0) return 0;

    req.set("capture_feature_type", in.text(4));
    req.set("input_ev_list:", in.text(40));
    req.set("blur_value", in.text(12));
    meta.faceInfo.fdDimensionW = in.take<int32_t>();
    meta.faceInfo.fdDimensionH = in.take<int32_t>();
    auto* ctx = static_cast<Vbokeh*>(std::calloc(1, sizeof(Vbokeh)));
    if (ctx == nullptr) return 0;
    ctx->param.portraitMode = in.range(0, 4);
    ctx->param.captureMode = req.get()->capMode;
    bokehSetupParameters(ctx, req.get(), &meta);
    const CameraMetadataDIZ& cam = meta.inputMeta.cameraMetadata[meta.masterIndex];
    APSRECT frame = bokehCropFrame(cam.ifeAppliedCrop);
    bokehFillFaceInfo(&meta, &frame, &ctx->master.meta);
    configRefocusParams(ctx, &meta);
    const int faces = ctx->master.meta.face_num;
    const int valid = ctx->param.refocusParam.focus_rect_valid;
    const int mode = ctx->param.refocusParam.refocus_mode;
    std::free(ctx);
    if (faces < 0 || faces > 10 || valid > 1 || mode != 1) abort();

    // The two-frame HDR engine's face block from the same record, any face count and roll, on an
    // input of any size.
    hdr_2frame_engine hdr{};
    hdr.libHandle = &hdr;  // bound for destroy; no library call is made
    hdr.MMemAlloc = [](void*, long n) { return n > 0 ? std::malloc(static_cast<size_t>(n)) : nullptr; };
    hdr.MMemFree = [](void*, void* p) { std::free(p); };
    hdr.MMemCpy = [](void* d, const void* s, long n) { std::memcpy(d, s, static_cast<size_t>(n)); };
    BokehOffscreen images[2] = {};
    images[0].i32Width = in.take<int32_t>();
    images[0].i32Height = in.take<int32_t>();
    hdr.arcsoft_hdr_Param.input.images = images;
    meta.faceInfo.faceNum = in.take<uint32_t>();
    for (float& r : meta.faceInfo.roll) r = in.take<float>();
    HDR_DENOISE_PARAM& param = hdr.arcsoft_hdr_Param.hdr_param;
    bokeh_hdr_setup_hdr_denoise_param(&hdr, &param, &meta.faceInfo);
    const BokehHdrFaceInfo* info = param.pHDRParams != nullptr ? param.pHDRParams->pFaceInfo : nullptr;
    if (info == nullptr || info->faceNum < 0 || info->faceNum > 10 || meta.faceInfo.faceNum > 10) abort();
    for (int i = 0; i < info->faceNum; ++i) {
        if (info->faceOrient[i] < 1 || info->faceOrient[i] > 4) abort();
    }
    hdr.arcsoft_hdr_Param.input.images = nullptr;  // the caller's array
    bokeh_hdr_destory_engine(&hdr);
    return 0;
}
