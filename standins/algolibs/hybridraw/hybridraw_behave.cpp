// Behaviour of libTZAlgoCamHybridRaw.so. The handle keeps a copy of the 440-byte init record;
// each init also writes that copy to "standin/libTZAlgoCamHybridRaw.init" under the device root
// and journals the algorithm type and the two callbacks. Processing copies the first input
// image's planes into the output image, as far as both hold.
#include <cstdio>
#include <cstring>
#include <string>

#include "standin_algobase.h"
#include "standin_rt.h"

namespace {

constexpr size_t kInitBytes = 440;

// Next to the control file: "<root>/standin/libTZAlgoCamHybridRaw.init" (no file without a root).
void saveCopy(const uint8_t* copy) {
    char odm[4096];
    const int n = standin_device_path("/odm", odm, sizeof(odm));
    if (n <= 4) return;
    odm[n - 4] = '\0';
    const std::string path = std::string(odm) + "/standin/libTZAlgoCamHybridRaw.init";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(copy, 1, kInitBytes, f);
        std::fclose(f);
    }
}

}  // namespace

const char* behave_statusToString(int status) { return status == 0 ? "HYBRIDRAW_OK" : "HYBRIDRAW_FAILED"; }

int behave_algoInitHandle(void** handle, void* param) {
    if (handle == nullptr || param == nullptr) return STANDIN_ALGO_BAD_PARAM;
    standin_lib* lib = standin_self();
    auto* copy = static_cast<uint8_t*>(standin_handle_new(lib, kInitBytes));
    if (copy == nullptr) return -1;
    std::memcpy(copy, param, kInitBytes);
    int32_t type = 0;
    void* events = nullptr;
    void* process = nullptr;
    std::memcpy(&type, copy + 168, sizeof(type));
    std::memcpy(&events, copy + 176, sizeof(events));
    std::memcpy(&process, copy + 184, sizeof(process));
    standin_journal(lib, "init type=%d event=%s process=%s", type, standin_ptr(events), standin_ptr(process));
    saveCopy(copy);
    *handle = copy;
    return 0;
}

int behave_processImage(void* h, InputImage* in, Image* out, void* extra1, void* extra2) {
    (void)h;
    (void)extra1;
    (void)extra2;
    if (in == nullptr || in->image == nullptr || in->imageNum < 1 || out == nullptr) return STANDIN_ALGO_BAD_PARAM;
    const Image& src = in->image[0];
    const int32_t planes = src.numPlane < out->numPlane ? src.numPlane : out->numPlane;
    for (int32_t p = 0; p < planes && p < 4; ++p) {
        const StandinAlgoPlane& s = src.planes[p];
        StandinAlgoPlane& d = out->planes[p];
        if (s.data == nullptr || d.data == nullptr) continue;
        const int32_t rowBytes = s.stride < d.stride ? s.stride : d.stride;
        const int32_t rows = s.height < d.height ? s.height : d.height;
        if (rowBytes > 0 && rows > 0) standin_px_copy(s.data, s.stride, d.data, d.stride, rowBytes, rows);
    }
    return 0;
}
