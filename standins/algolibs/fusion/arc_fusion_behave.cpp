// Behaviour of the ArcSoft fusion object stand-in: the factory makes an object that journals its
// three camera records at initialisation (calibration addresses zeroed) and fuses by putting the
// auxiliary image into the master's centre at the auxiliary camera's share of the master's view
// (fields of view from initialisation, zooms active width / image width), NV21, NV12 or P010.
//
// Control keys: "null_object" (the factory gives no object), "process_status" (the process
// answers it and writes nothing), "answer_at_once" (the process answers 0 at once, journalling
// nothing).
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "arc_fusion_standin.h"
#include "optical_zoom_kernel.h"
#include "standin_rt.h"

using namespace android::fusion;

namespace {

std::string hex(const void* data, size_t size) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) {
        out += kDigits[p[i] >> 4];
        out += kDigits[p[i] & 15];
    }
    return out;
}

int widthOf(const ArcRect& r) { return r.right - r.left + 1; }

class StandinFusion : public IArcFusion {
public:
    ~StandinFusion() override { standin_journal(standin_self(), "object released"); }

    int init(const std::vector<FusionInitParam>& cameras) override {
        standin_lib* lib = standin_self();
        cameras_ = cameras;
        standin_journal(lib, "init cameras=%zu", cameras.size());
        for (const FusionInitParam& c : cameras) {
            FusionInitParam copy = c;
            copy.calibration = nullptr;
            standin_journal(lib, "camera id=%d fov=%g calibration=%s size=%d active=(%d,%d,%d,%d) fetch=(%d,%d,%d,%d)", c.nCameraId,
                            static_cast<double>(c.Fov), standin_ptr(c.calibration), c.calibrationSize, c.activeArray.left,
                            c.activeArray.top, c.activeArray.right, c.activeArray.bottom, c.fetchWindowBasedOnCalRect.left,
                            c.fetchWindowBasedOnCalRect.top, c.fetchWindowBasedOnCalRect.right,
                            c.fetchWindowBasedOnCalRect.bottom);
            standin_journal(lib, "camera bytes %s", hex(&copy, sizeof(copy)).c_str());
        }
        return 0;
    }

    int process(int frames, ASVLOffscreen* master, ASVLOffscreen* aux, ASVLOffscreen* output,
                std::vector<_tagFusionParam*> params) override {
        standin_lib* lib = standin_self();
        if (master == nullptr || aux == nullptr || output == nullptr || params.size() != 2 || params[0] == nullptr ||
            params[1] == nullptr)
            return -2;
        if (standin_control_int(lib, "answer_at_once", 0) != 0) return 0;
        standin_journal(lib, "process frames=%d format=0x%x size=%dx%d aux=%dx%d", frames, master->u32PixelArrayFormat,
                        master->i32Width, master->i32Height, aux->i32Width, aux->i32Height);
        for (const _tagFusionParam* p : params) {
            uint8_t bytes[sizeof(_tagFusionParam)];
            std::memcpy(bytes, p, sizeof(bytes));
            std::memset(bytes + offsetof(_tagFusionParam, list), 0, sizeof(p->list));
            standin_journal(lib, "param camera=%d master=%d iso=%d focus=%d,%g image=(%d,%d,%d,%d) active=(%d,%d,%d,%d)", p->cameraId,
                            p->masterCameraId, p->ISO, p->focusFlag, static_cast<double>(p->focusDistance), p->imageRect.left,
                            p->imageRect.top, p->imageRect.right, p->imageRect.bottom, p->activeArray.left, p->activeArray.top,
                            p->activeArray.right, p->activeArray.bottom);
            standin_journal(lib, "param bytes %s", hex(bytes, sizeof(bytes)).c_str());
        }
        const int status = static_cast<int>(standin_control_int(lib, "process_status", 0));
        if (status != 0) return status;
        const double zMaster = standin_zoom::zoomOf(widthOf(params[0]->activeArray), widthOf(params[0]->imageRect));
        const double zAux = standin_zoom::zoomOf(widthOf(params[1]->activeArray), widthOf(params[1]->imageRect));
        const double share = standin_zoom::auxShare(fovOf(params[0]->cameraId), fovOf(params[1]->cameraId), zMaster, zAux);
        const bool done = standin_zoom::centreInsert(*master, *aux, *output, share);
        standin_journal(lib, "process end share=%.4f %s", share, done ? "fused" : "refused");
        return done ? 0 : -1;
    }

    void setSensorLayoutFirst(int value) override { standin_journal(standin_self(), "layout first %d", value); }
    void setSensorLayoutSecond(int value) override { standin_journal(standin_self(), "layout second %d", value); }

private:
    double fovOf(int32_t cameraId) const {
        for (const FusionInitParam& c : cameras_)
            if (c.nCameraId == cameraId) return c.Fov;
        return 0;
    }
    std::vector<FusionInitParam> cameras_;
};

std::shared_ptr<IArcFusion> makeFusion() {
    standin_lib* lib = standin_self();
    if (standin_control_int(lib, "null_object", 0) != 0) {
        standin_journal(lib, "factory: no object");
        return nullptr;
    }
    standin_journal(lib, "factory: object");
    return std::make_shared<StandinFusion>();
}

}  // namespace

GetArcFusionFn behave_getFpOfGetArcFusion(void) { return makeFusion; }
