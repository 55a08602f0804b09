// Behaviour of the stand-in ArcSoft dual-camera optical zoom library: the engine keeps the init
// record and the camera image info; the crop query answers the master's and the auxiliary's
// image rectangles; the process writes the master image with its centre replaced by the
// auxiliary one scaled by tan(fov aux / 2) / tan(fov master / 2) x z master / z aux, with
// z = active width / image-rectangle width. Records handed over are journalled byte for byte;
// "null_handle" makes the init give none, "null_version" the version query.
#include <cstring>

#include "DualFusionRecords.h"
#include "optical_zoom_kernel.h"
#include "standin_rt.h"

namespace {

using namespace android::fusion;

struct Engine {
    ARC_DCIOZ_INITPARAM init;
    ARC_DCIOZ_CAMERAIMAGEINFO info;
    ArcRect used[2];
    ArcRect other[2];
};

standin_lib* self() { return standin_self(); }

}  // namespace

const void* behave_ARC_DCIOZ_GetVersion() {
    if (standin_control_int(self(), "null_version", 0) != 0) return nullptr;
    static ARC_DCIOZ_VERSION v{3, 1, 0, 12, nullptr, "2024-03-18", "standin"};
    v.Version = standin_version(self());
    return &v;
}

int behave_ARC_DCIOZ_Init(void** handle, void* init) {
    standin_journal_record(self(), "ARC_DCIOZ_INITPARAM", init, init != nullptr ? sizeof(ARC_DCIOZ_INITPARAM) : 0);
    if (handle == nullptr || init == nullptr) return -1;
    ARC_DCIOZ_INITPARAM p;
    std::memcpy(&p, init, sizeof(p));
    standin_journal_record(self(), "calibration", p.calibration, p.calibration != nullptr ? p.calibrationSize : 0);
    if (standin_control_int(self(), "null_handle", 0) != 0) {
        *handle = nullptr;
        return 2;
    }
    auto* e = static_cast<Engine*>(standin_handle_new(self(), sizeof(Engine)));
    if (e == nullptr) return -1;
    e->init = p;
    e->init.calibration = nullptr;
    *handle = e;
    return 0;
}

int behave_ARC_DCIOZ_SetImageSize(void* handle, void* info, int mode) {
    standin_journal_record(self(), "ARC_DCIOZ_CAMERAIMAGEINFO", info, info != nullptr ? sizeof(ARC_DCIOZ_CAMERAIMAGEINFO) : 0);
    if (info == nullptr || mode != 3) return -1;
    std::memcpy(&static_cast<Engine*>(handle)->info, info, sizeof(ARC_DCIOZ_CAMERAIMAGEINFO));
    return 0;
}

int behave_ARC_DCIOZ_GetInputCropROI(void* handle, void* ratio, void** images, int master, int hShift, int vShift,
                                     void* used, void* other) {
    standin_journal_record(self(), "ARC_DCIOZ_RATIOPARAM", ratio, ratio != nullptr ? sizeof(ARC_DCIOZ_RATIOPARAM) : 0);
    standin_journal(self(), "crop query master %d shift %d %d", master, hShift, vShift);
    if (ratio == nullptr || images == nullptr || used == nullptr || other == nullptr || master != 0) return -1;
    auto* e = static_cast<Engine*>(handle);
    ARC_DCIOZ_RATIOPARAM r;
    std::memcpy(&r, ratio, sizeof(r));
    e->used[0] = r.ultraWideImageRect;
    e->used[1] = r.wideImageRect;
    e->other[0] = r.viewRect;
    e->other[1] = r.viewRect;
    ARC_DCIOZ_CROPPAIR a{&e->used[0], &e->used[1]}, b{&e->other[0], &e->other[1]};
    std::memcpy(used, &a, sizeof(a));
    std::memcpy(other, &b, sizeof(b));
    return 0;
}

int behave_ARC_DCIOZ_Process(void* handle, void** images, void* ratio, void* camera, void* output, void* /*reserved1*/,
                             void* /*reserved2*/) {
    standin_journal_record(self(), "ARC_DCIOZ_RATIOPARAM", ratio, ratio != nullptr ? sizeof(ARC_DCIOZ_RATIOPARAM) : 0);
    standin_journal_record(self(), "ARC_DCIOZ_CAMERAPARAM", camera, camera != nullptr ? sizeof(ARC_DCIOZ_CAMERAPARAM) : 0);
    if (images == nullptr || images[0] == nullptr || images[1] == nullptr || ratio == nullptr || output == nullptr)
        return -1;
    const auto* e = static_cast<const Engine*>(handle);
    ARC_DCIOZ_RATIOPARAM r;
    std::memcpy(&r, ratio, sizeof(r));
    auto width = [](const ArcRect& x) { return int64_t{x.right} - x.left + 1; };
    const double zMaster = standin_zoom::zoomOf(e->info.camera[0][0], width(r.ultraWideImageRect));
    const double zAux = standin_zoom::zoomOf(e->info.camera[1][0], width(r.wideImageRect));
    const double share = standin_zoom::auxShare(e->init.fov[0], e->init.fov[1], zMaster, zAux);
    standin_journal(self(), "share %.4f", share);
    const auto& m = *static_cast<const ASVLOffscreen*>(images[0]);
    const auto& a = *static_cast<const ASVLOffscreen*>(images[1]);
    return standin_zoom::centreInsert(m, a, *static_cast<const ASVLOffscreen*>(output), share) ? 0 : -1;
}
