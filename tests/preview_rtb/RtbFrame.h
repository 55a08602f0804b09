// A dual-camera preview frame for the generation-0 bokeh node: master and slave NV21 inputs with
// their roles, an output, the calibration tag on the frame and the input metadata on input 0.
// Shared by the node's tests and its benchmark.
#pragma once

#include <system/camera_metadata.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZJsonParser.h"
#include "DIZMetadata.h"
#include "PreviewTestFrame.h"
#include "dizcommon/DIZPreviewFaceRecords.h"
#include "bokeh/v0/bokeh/VimvAridoMeta.h"
#include "bokeh/v0/bokeh/VimvAridoRecords.h"

constexpr const char* kRtbLib = "libarcsoft_dualcam_bokeh_api";
constexpr const char* kRtbFile = "libarcsoft_dualcam_bokeh_api.so";

inline void registerRtbTags() {
    using android::DIZVendorTags;
    static const struct {
        const char* name;
        int type;
    } tags[] = {
        {"com.tavro.bokeh.dual.calibration", TYPE_BYTE}, {"com.tavro.tele.calibration", TYPE_BYTE},
        {"com.tavro.ultratele.calibration", TYPE_BYTE},  {"com.tavro.multi.calibration", TYPE_BYTE},
        {"com.tavro.InputMetadataBokehDIZ", TYPE_BYTE},  {"com.tavro.af.focus.roi", TYPE_INT32},
        {"com.tavro.bokeh.level", TYPE_FLOAT},           {"com.tavro.BracketMode", TYPE_INT32},
        {"com.tavro.portrait.bokeh.state", TYPE_INT32},  {"com.tavro.bokeh.crop.size", TYPE_INT32},
        {"com.tavro.sensor.mode.list", TYPE_INT32},      {"com.tavro.bokeh.picture.size", TYPE_INT32},
        {"com.mediatek.3afeature.afroi", TYPE_INT32},
        {"com.tavro.camera.gyro.value.gyrotoeis", TYPE_BYTE}, {"com.tavro.camera.ois.value.oistoeis", TYPE_BYTE},
        {"com.tavro.af.dac.value", TYPE_INT32},          {"com.tavro.sensor.mode.list.result", TYPE_INT32},
    };
    for (const auto& t : tags) DIZVendorTags::registerTag(t.name, t.type);
}

// A tuning of the default mode: distance thresholds 400 and 30, low-light gains 6000 and 5600,
// face-size thresholds 76 and 80 (without it they are all 0 and every frame is dark).
inline void loadRtbTuning() {
    std::vector<int32_t> t(326, 0);
    t[6] = 400;
    t[7] = 30;
    t[8] = 6000;
    t[9] = 5600;
    t[65] = 76;
    t[66] = 80;
    DIZJsonParser::setJsonInts("com.tavro.diz.params.rtb", t);
}

// A valid header ("ruvi" or "tavro") with size bytes of payload after it.
inline std::vector<uint8_t> calibBlob(const char* vendor, uint32_t size, uint8_t fill, int checksumDelta = 0) {
    std::vector<uint8_t> blob(128 + size, fill);
    android::PacketHeader h{};
    std::strncpy(h.vendor, vendor, sizeof(h.vendor));
    h.masterPictureSize = {4000, 3000};
    h.slavePictureSize = {2000, 1500};
    h.caliDataSize = size;
    const auto* b = reinterpret_cast<const uint8_t*>(&h);
    uint32_t sum = 0;
    for (int i = 0; i < 127; ++i) sum += b[i];
    h.checkSum = uint8_t((~sum & 0xFF) + checksumDelta);
    std::memcpy(blob.data(), &h, sizeof(h));
    for (uint32_t i = 0; i < size; ++i) blob[128 + i] = uint8_t(i * 7 + fill);
    return blob;
}

inline uint8_t rtbPattern(int x, int y) { return uint8_t((x * 37 + y * 91 + (x * y) % 17) % 251); }

// A gyro payload: sample i has x = i, y = 2i, z = 3i and the given time stamp.
inline std::vector<uint8_t> rtbGyroPayload(int32_t active, int64_t sof, const std::vector<uint64_t>& stamps) {
    std::vector<uint8_t> p(2896, 0);
    std::memcpy(p.data(), &active, 4);
    std::memcpy(p.data() + 8, &sof, 8);
    for (size_t i = 0; i < stamps.size() && i < 120; ++i) {
        const float xyz[3] = {float(i), float(2 * i), float(3 * i)};
        std::memcpy(p.data() + 16 + 24 * i, xyz, sizeof(xyz));
        std::memcpy(p.data() + 32 + 24 * i, &stamps[i], 8);
    }
    return p;
}

// An OIS payload of (hall x, hall y, time stamp) samples.
inline std::vector<uint8_t> rtbOisPayload(const std::vector<std::array<uint64_t, 3>>& samples) {
    std::vector<uint8_t> p(1608, 0);
    const int32_t active = int32_t(samples.size());
    std::memcpy(p.data(), &active, 4);
    for (size_t i = 0; i < samples.size(); ++i) {
        const uint32_t hall[2] = {uint32_t(samples[i][0]), uint32_t(samples[i][1])};
        std::memcpy(p.data() + 8 + 16 * i, hall, 8);
        std::memcpy(p.data() + 16 + 16 * i, &samples[i][2], 8);
    }
    return p;
}

class RtbFrame : public PreviewTestFrame {
public:
    // Two NV21 inputs of w x h (roles 0 master, 2 slave) and an NV21 output; the default
    // calibration (headerless, 3102 bytes: enough for every node class) and input metadata with the
    // AF region focus.
    // stride 0: the host's own row pitch.
    RtbFrame(int32_t number, int w = 64, int h = 48, bool y8Slave = false, bool calibration = true, uint32_t stride = 0)
        : PreviewTestFrame(number) {
        addInput(DIZ_FMT_NV21, w, h, 0, rtbPattern, stride);
        addInput(y8Slave ? DIZ_FMT_Y8 : DIZ_FMT_NV21, w, h, 2, [](int x, int) { return uint8_t(x < 32 ? 0 : 255); },
                 stride);
        addOutput(DIZ_FMT_NV21, w, h, stride);
        // Input 0 carries the 111192-byte input metadata.
        bigMeta_ = allocate_camera_metadata(64, 262144);
        data.inputImages[0].metadata = bigMeta_;
        data.identity = 1000 + number;
        std::vector<uint8_t> calib(3102);
        for (size_t i = 0; i < calib.size(); ++i) calib[i] = uint8_t(i);
        if (calibration) setTag(-1, "com.tavro.bokeh.dual.calibration", calib);
        meta.cameraMetadata[0].isValid = 1;
        meta.cameraMetadata[0].cameraId = 0;
        meta.cameraMetadata[0].masterCameraId = 0;
        meta.cameraMetadata[0].fovRectIFE = {0, 0, w, h};
        meta.cameraMetadata[0].afFocusROI = {16, 12, 48, 36};  // x min, y min, x max, y max
        meta.cameraMetadata[0].focusDistCm = 55.5f;
        meta.cameraMetadata[0].isoSensitivity = 100;
        meta.cameraMetadata[0].exposureTime = 10000000;
        meta.cameraMetadata[1].focusDistCm = 66.0f;
        writeMeta();
    }
    ~RtbFrame() { free_camera_metadata(bigMeta_); }
    RtbFrame(const RtbFrame&) = delete;
    RtbFrame& operator=(const RtbFrame&) = delete;

    void writeMeta() { setTagBytes(0, "com.tavro.InputMetadataBokehDIZ", &meta, sizeof(meta)); }

    // The face record of input 0: its count word as given, face 0 as given.
    void setFaceRecord(uint32_t count, const android::FaceROIData& face0) {
        auto faces = std::make_unique<android::PlatformFaceROIInfo>();
        faces->ROICount = count;
        faces->faces[0] = face0;
        setTagBytes(0, "com.tavro.PlatformFaceROIInfoDIZ", faces.get(), sizeof(*faces));
    }

    // Luma of an image's buffer (input index, or -1 for the output).
    std::vector<uint8_t> luma(int image) {
        void* buffer = image < 0 ? data.outputImages[0].imageBuffer : data.inputImages[size_t(image)].imageBuffer;
        DizBufferPlanes p;
        std::vector<uint8_t> out;
        if (camDizBufferLockPlanes(buffer, &p, 51, -1) != 0) return out;
        for (uint32_t y = 0; y < p.height; ++y) {
            const auto* row = static_cast<const uint8_t*>(p.planes[0].data) + size_t(y) * p.planes[0].rowStride;
            out.insert(out.end(), row, row + p.width);
        }
        camDizBufferUnlock(buffer, nullptr);
        return out;
    }

    android::InputMetadataBokehDIZ meta{};

private:
    camera_metadata_t* bigMeta_ = nullptr;
};

// The stand-in's blur of the pattern at (x, y): the box mean of radius r, clipped to the frame.
inline uint8_t boxMean(const std::vector<uint8_t>& img, int w, int h, int x, int y, int r) {
    uint32_t sum = 0, n = 0;
    for (int yy = std::max(0, y - r); yy <= std::min(h - 1, y + r); ++yy)
        for (int xx = std::max(0, x - r); xx <= std::min(w - 1, x + r); ++xx, ++n) sum += img[size_t(yy) * w + xx];
    return uint8_t(sum / n);
}

