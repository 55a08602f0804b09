// Behaviour of the stand-in ArcSoft triple-camera optical zoom library: the engine keeps the
// init record, the camera image info and the master named by the crop query; the crop query
// answers the master's and the auxiliary's image rectangles; the process writes the master
// image with its centre replaced by the auxiliary one scaled by tan(fov aux / 2) /
// tan(fov master / 2) x z master / z aux, with z = active width / image-rectangle width and the
// fields of view of the cameras' ids in the init record. Records are journalled byte for byte;
// "null_handle" makes the init give none.
#include <cstring>

#include "FusionV1Records.h"
#include "optical_zoom_kernel.h"
#include "standin_rt.h"

namespace {

using namespace android::fusion;

struct Engine {
    ARC_TCIOZ_INITPARAM init;
    ARC_TCIOZ_CAMERAIMAGEINFO info;
    ArcRect used[3];
    ArcRect other[3];
    int master, aux;
};

standin_lib* self() { return standin_self(); }

// The field of view of a camera index (0 ultra-wide id 2, 1 wide id 0, 2 tele id 3); 0 when absent.
double fovOf(const Engine& e, int index) {
    static const int kIds[3] = {2, 0, 3};
    if (index < 0 || index > 2) return 0;
    for (int i = 0; i < 3; ++i)
        if (e.init.cameraId[i] == kIds[index]) return e.init.fov[i];
    return 0;
}

}  // namespace

const void* behave_ARC_TCIOZ_GetVersion() {
    static ARC_TCIOZ_VERSION v{2, 4, 0, 31, nullptr, "2023-11-02", "standin"};
    v.Version = standin_version(self());
    return &v;
}

int behave_ARC_TCIOZ_Init(void** handle, void* init) {
    standin_journal_record(self(), "ARC_TCIOZ_INITPARAM", init, init != nullptr ? sizeof(ARC_TCIOZ_INITPARAM) : 0);
    if (handle == nullptr || init == nullptr) return -1;
    ARC_TCIOZ_INITPARAM p;
    std::memcpy(&p, init, sizeof(p));
    for (int i = 0; i < 3; ++i) {
        const auto& c = p.calibrations[i];
        standin_journal_record(self(), i == 0 ? "calibration0" : i == 1 ? "calibration1" : "calibration2", c.data,
                               c.data != nullptr && c.size > 0 ? static_cast<size_t>(c.size) : 0);
    }
    if (standin_control_int(self(), "null_handle", 0) != 0) {
        *handle = nullptr;
        return 3;
    }
    auto* e = static_cast<Engine*>(standin_handle_new(self(), sizeof(Engine)));
    if (e == nullptr) return -1;
    e->init = p;
    for (auto& c : e->init.calibrations) c.data = nullptr;
    e->master = 0;
    e->aux = 1;
    *handle = e;
    return 0;
}

int behave_ARC_TCIOZ_SetImageSize(void* handle, void* info, int mode) {
    standin_journal_record(self(), "ARC_TCIOZ_CAMERAIMAGEINFO", info, info != nullptr ? sizeof(ARC_TCIOZ_CAMERAIMAGEINFO) : 0);
    if (info == nullptr || mode != 3) return -1;
    std::memcpy(&static_cast<Engine*>(handle)->info, info, sizeof(ARC_TCIOZ_CAMERAIMAGEINFO));
    return 0;
}

int behave_ARC_TCIOZ_SetMappedFOVRatio(void* /*handle*/, float* ratios) {
    if (ratios == nullptr) return -1;
    standin_journal(self(), "mapped fov %g %g %g", ratios[0], ratios[1], ratios[2]);
    return 0;
}

int behave_ARC_TCIOZ_GetInputCropROI(void* handle, void* ratio, void** images, int master, int hShift, int vShift,
                                     void* used, void* other) {
    standin_journal_record(self(), "ARC_TCIOZ_RATIOPARAM", ratio, ratio != nullptr ? sizeof(ARC_TCIOZ_RATIOPARAM) : 0);
    standin_journal(self(), "crop query master %d shift %d %d", master, hShift, vShift);
    if (ratio == nullptr || images == nullptr || used == nullptr || other == nullptr || master < 0 || master > 1)
        return -1;
    auto* e = static_cast<Engine*>(handle);
    e->master = master;
    e->aux = master + 1;
    ARC_TCIOZ_RATIOPARAM r;
    std::memcpy(&r, ratio, sizeof(r));
    ARC_TCIOZ_CROPTABLE a, b;
    for (int i = 0; i < 3; ++i) {
        e->used[i] = r.pCameraImageRect[i];
        e->other[i] = r.CameraViewRect;
        a.rect[i] = i == e->master || i == e->aux ? &e->used[i] : nullptr;
        b.rect[i] = &e->other[i];
    }
    std::memcpy(used, &a, sizeof(a));
    std::memcpy(other, &b, sizeof(b));
    return 0;
}

int behave_ARC_TCIOZ_Process(void* handle, void** images, void* ratio, void* camera, void* output, void* /*reserved1*/,
                             void* /*reserved2*/) {
    standin_journal_record(self(), "ARC_TCIOZ_RATIOPARAM", ratio, ratio != nullptr ? sizeof(ARC_TCIOZ_RATIOPARAM) : 0);
    standin_journal_record(self(), "ARC_TCIOZ_CAMERAPARAM", camera, camera != nullptr ? sizeof(ARC_TCIOZ_CAMERAPARAM) : 0);
    const auto* e = static_cast<const Engine*>(handle);
    if (images == nullptr || images[e->master] == nullptr || images[e->aux] == nullptr || ratio == nullptr ||
        output == nullptr)
        return -1;
    ARC_TCIOZ_RATIOPARAM r;
    std::memcpy(&r, ratio, sizeof(r));
    auto width = [](const ArcRect& x) { return int64_t{x.right} - x.left; };
    const double zMaster = standin_zoom::zoomOf(e->info.camera[e->master][0], width(r.pCameraImageRect[e->master]));
    const double zAux = standin_zoom::zoomOf(e->info.camera[e->aux][0], width(r.pCameraImageRect[e->aux]));
    const double share = standin_zoom::auxShare(fovOf(*e, e->master), fovOf(*e, e->aux), zMaster, zAux);
    standin_journal(self(), "share %.4f", share);
    const auto& m = *static_cast<const ASVLOffscreen*>(images[e->master]);
    const auto& a = *static_cast<const ASVLOffscreen*>(images[e->aux]);
    return standin_zoom::centreInsert(m, a, *static_cast<const ASVLOffscreen*>(output), share) ? 0 : -1;
}
