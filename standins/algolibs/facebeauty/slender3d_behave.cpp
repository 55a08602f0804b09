// 3D beauty engine stand-in: journals the init and process records (levels per face) and each mask;
// per face below face_num it softens and whitens the landmark box with SkinSoften and SkinWhiten and
// scales the eye box by (100 + EnlargeEyes) / 100; face_num 0 softens and whitens the whole image
// with record 0. A depth argument journals the host buffer it names and inverts its map. Control keys:
// "pixels": 0 leaves the image untouched; "depth_status" is returned by a depth call instead.
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <string>
#include <vector>

#include "fb_pixels.h"
#include "DIZBufferAccess.h"
#include "standin_host_buffers.h"
#include "standin_rt.h"

namespace {

constexpr int kLevels = 27;
// Also the distance between one face's points and the next in ffd_points.
constexpr int kPoints = 296;

}  // namespace

namespace {

// Journals the depth buffer's description, then inverts its width x height map row by row.
void invertDepth(standin_lib* L, const Standin3DDepth* d) {
    // These three entry points may come back null, so they are tested together before the first
    // call.
    const auto desc = standin_host::desc();
    const auto lock = standin_host::lock();
    const auto unlock = standin_host::unlock();
    DizBufferDesc info;
    void* addr = nullptr;
    // The order of the tests matters: the description is fetched before the lock, and info may be
    // read only once desc has returned 0. Any failure is journalled and the map stays as it was.
    if (desc == nullptr || lock == nullptr || unlock == nullptr || d->buffer == nullptr ||
        desc(d->buffer, &info, nullptr) != 0 || lock(d->buffer, &addr, 48, -1, nullptr) != 0 || addr == nullptr) {
        standin_journal(L, "depth buffer not reachable");
        return;
    }
    standin_journal(L, "depth buffer %ux%u format=0x%X usage=0x%llX", info.width, info.height, info.format,
                    static_cast<unsigned long long>(info.usage));
    auto* bytes = static_cast<uint8_t*>(addr);
    // The extent comes from the depth record, but the step between rows comes from the buffer's
    // own description, since rows may be padded beyond the width.
    for (int y = 0; y < d->height; ++y)
        for (int x = 0; x < d->width; ++x) {
            uint8_t& b = bytes[static_cast<size_t>(y) * info.rowStride + x];
            // 0 becomes 255 and 200 becomes 55, so inverting the same map twice restores it.
            b = static_cast<uint8_t>(255 - b);
        }
    // Matches the lock above and must follow the last write, as addr is valid only while the
    // buffer is locked.
    unlock(d->buffer, DizUnlockArg{}, nullptr);
}

}  // namespace

void* behave_Slender3D_init(void* initParam) {
    standin_lib* L = standin_self();
    if (initParam == nullptr) return nullptr;
    const auto* p = static_cast<const Standin3DInit*>(initParam);
    standin_journal(L,
                    "init width=%d height=%d stride=%d scanline=%d version=%d region=%d path=%s featureFlag=0x%X "
                    "soften=%d whiten=%d shader=%s format=%d",
                    p->width, p->height, p->stride, p->scanline, p->versionId, p->region, standin_str(p->path),
                    p->featureFlag, p->skinsoftenType, p->skinwhitenType, standin_str(p->shaderPath), p->format);
    return standin_handle_new(L, 0);
}

// The sum covers stride x scanline bytes, row padding included, so differing padding changes it
// even when the visible mask is equal. A null mask buffer is journalled as 0.
int behave_Slender3D_setMask(void*, void* mask) {
    standin_lib* L = standin_self();
    if (mask == nullptr) return -1;
    const auto* m = static_cast<const Standin3DMask*>(mask);
    standin_journal(L, "mask type=%d one=%d width=%d height=%d stride=%d scanline=%d sum=%llu", m->maskType, m->one,
                    m->maskWidth, m->maskHeight, m->maskStride, m->maskScanline,
                    standin_fb::checksum(m->pBuffer, static_cast<long long>(m->maskStride) * m->maskScanline));
    return 0;
}

// One entry point with two jobs: with a depth argument it handles the map and returns before any
// beauty work, otherwise it journals and retouches the luma. The parameter record is required in
// both cases.
int behave_Slender3D_process(void*, void* image, void* depth, void* param) {
    standin_lib* L = standin_self();
    if (image == nullptr || param == nullptr) return -1;
    const auto* img = static_cast<const Standin3DImage*>(image);
    const auto* p = static_cast<const Standin3DProcess*>(param);
    if (depth != nullptr) {
        const auto* d = static_cast<const Standin3DDepth*>(depth);
        // The chroma plane is shown as its distance from the luma plane, which stays the same from
        // run to run when the addresses do not.
        standin_journal(L, "depth width=%d height=%d image=%dx%d yuvType=%d featureFlag=0x%X stride=%d scanline=%d "
                           "uv=+%lld hwBuffer=%s",
                        d->width, d->height, img->width, img->height, img->yuvType, p->featureFlag, img->stride,
                        img->scanline, static_cast<long long>(img->pBufferUV - img->pBufferY), standin_ptr(p->hwBuffer));
        // A nonzero control value ends the call before the depth buffer is locked, so the map
        // stays unchanged.
        const long long status = standin_control_int(L, "depth_status", 0);
        if (status != 0) return static_cast<int>(status);
        invertDepth(L, d);
        return 0;
    }
    standin_journal(L,
                    "process face_num=%d region=%d featureFlag=0x%X yuvType=%d withoutSoften=%d video=%d lut=%d "
                    "contour=%d makeup=%d hdr=%d cct=%d iso=%d cover=%s hwBuffer=%s lumaRatio=%.2f",
                    p->face_num, p->countryRegion, p->featureFlag, img->yuvType, p->withoutSoftenFlag, p->video_flag,
                    p->skinLutType, p->contourOptiFlag, p->AIMakeUpType, p->hdr_flag, p->cct_value, p->iso_value,
                    standin_ptr(p->faceCoverRatios), standin_ptr(p->hwBuffer), static_cast<double>(p->faceLumaRatio));
    standin_journal(L, "image %dx%d stride=%d scanline=%d uv=+%lld", img->width, img->height, img->stride, img->scanline,
                    static_cast<long long>(img->pBufferUV - img->pBufferY));
    if (p->face_num > 0 && p->ffd_points != nullptr) {
        int occluded = 0;
        // Any nonzero mark counts as one point. Only the first face is examined.
        for (int k = 0; k < kPoints; ++k) occluded += p->ffd_points[k].occluded != 0 ? 1 : 0;
        standin_journal(L, "face 0 occluded=%d points", occluded);
    }
    // Each face's eight cover ratios, read at eight floats a face.
    for (int i = 0; i < p->face_num && p->faceCoverRatios != nullptr; ++i) {
        std::string cover;
        for (int k = 0; k < 8; ++k) {
            // Room enough for the comma and the longest text %g produces at its default six
            // digits.
            char v[32];
            std::snprintf(v, sizeof v, "%s%g", k ? "," : "", static_cast<double>(p->faceCoverRatios[8 * i + k]));
            cover += v;
        }
        standin_journal(L, "face %d cover=%s", i, cover.c_str());
    }
    // Without faces, record 0 is still journalled, because its levels drive the whole-image pass
    // below.
    const int records = p->face_num > 0 ? p->face_num : 1;
    for (int i = 0; i < records && p->mDIZFbParams != nullptr; ++i) {
        std::string levels;
        for (int k = 0; k < kLevels; ++k) levels += (k ? "," : "") + std::to_string(p->mDIZFbParams[i].level[k]);
        standin_journal(L, "face %d levels=%s gender=%d race=%d", i, levels.c_str(),
                        p->gender != nullptr ? p->gender[i] : -1, p->race != nullptr ? p->race[i] : -1);
    }
    // Comes after all the journalling, so switching the pixels off still leaves the full record of
    // the call. It counts as success.
    if (standin_control_int(L, "pixels", 1) == 0 || img->pBufferY == nullptr || p->mDIZFbParams == nullptr) return 0;
    // Wraps the host's own luma buffer, so the effects below write straight into the caller's
    // image.
    const standin_fb::Plane plane{img->pBufferY, img->width, img->height, img->stride};
    if (p->face_num <= 0) {
        standin_fb::soften(plane, standin_fb::wholeImage(plane), p->mDIZFbParams[0].level[0]);
        standin_fb::brighten(plane, standin_fb::wholeImage(plane), p->mDIZFbParams[0].level[1]);
        return 0;
    }
    // Faces are handled one after another on the same plane, so a later face whose box overlaps an
    // earlier one works on bytes already changed.
    for (int i = 0; i < p->face_num && p->ffd_points != nullptr; ++i) {
        const int32_t* lv = p->mDIZFbParams[i].level;
        const Standin3DPoint* pts = p->ffd_points + static_cast<long>(i) * kPoints;
        // A face whose points all sit at the origin gives an empty box, and the effects then
        // change nothing.
        const standin_fb::Rect box = standin_fb::pointBox3D(plane, pts, 0, kPoints - 1);
        // Softening comes first so that the lift is not blurred across the box's border and bytes
        // capped at 255 do not enter the averages.
        standin_fb::soften(plane, box, lv[0]);
        standin_fb::brighten(plane, box, lv[1]);
        // Points 125 to 172 share one box, scaled about its single centre, not one per eye. It
        // runs last and so moves bytes already softened and brightened; level 50 magnifies by 1.5
        // and level 0 does nothing.
        standin_fb::enlarge(plane, standin_fb::pointBox3D(plane, pts, 125, 172), lv[4]);
    }
    return 0;
}
