// The in-bokeh HDR's face tags on any bytes: the platform record squared, then either tag turned
// into the couple HDR library's face block. At most ten faces reach the block, the squared
// rectangles are square (or as they were) and inside their old bounds, the orientation codes are
// 1 to 4, and every block the set-up takes is given back by destroy.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>

#include "FuzzSupport.h"
#include "bokeh/diz5/hdr/VimvAridoParalHdr.h"
#include "bokeh/v0/bokeh/VimvAridoBuffers.h"
#include "bokeh/v0/hdr/VimvAridoHdr.h"

using namespace android;

namespace {

std::set<void*> gBlocks;
void* memAlloc(void*, long size) {
    void* p = size > 0 ? std::malloc(static_cast<size_t>(size)) : nullptr;
    if (p != nullptr) gBlocks.insert(p);
    return p;
}
void memFree(void*, void* p) {
    if (p == nullptr) return;
    if (gBlocks.erase(p) != 1) std::abort();
    std::free(p);
}
void memCpy(void* d, const void* s, long n) { std::memcpy(d, s, static_cast<size_t>(n)); }
long uninit(void** h) {
    *h = nullptr;
    return 0;
}
int gLibTag;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const bool hal = in.flag();
    const std::string rest = in.rest();
    ::PlatformFaceROIInfo faces;
    std::memset(&faces, 0, sizeof(faces));
    std::memcpy(&faces, rest.data(), std::min(rest.size(), sizeof(faces)));
    const ::PlatformFaceROIInfo before = faces;
    if (!hal) {
        paral::bokehSquareFacesParal(faces);
        for (int i = 0; i < ::PlatformFaceROIInfo::kMaxFaces; ++i) {
            const auto& a = before.faces[i];
            const auto& b = faces.faces[i];
            if (i >= static_cast<int>(std::min<uint32_t>(before.faceNum, 10))) {
                if (std::memcmp(&a, &b, sizeof(a)) != 0) std::abort();
                continue;
            }
            if (b.width != b.height && !(a.width == b.width && a.height == b.height)) std::abort();
            if (b.width > a.width || b.height > a.height) std::abort();
        }
    }
    static uint8_t frame[64 * 48 * 3 / 2];
    hdr_2frame_engine e;
    std::memset(static_cast<void*>(&e), 0, sizeof(e));
    e.libHandle = &gLibTag;  // bound for the set-up; no library call is made
    e.mpbaseHandle = &gLibTag;
    e.MMemAlloc = memAlloc;
    e.MMemFree = memFree;
    e.MMemCpy = memCpy;
    e.hdrApiUninit = uninit;
    e.inlineRun = true;
    e.halFaceRoi = hal;
    auto buffers = std::make_unique<p_buffer_construct_t>();
    for (int k = 0; k < 2; ++k) {
        BokehBufferSlot& s = buffers->slots[k];
        s.addr = frame;
        s.size = sizeof(frame);
        s.width = s.stride = 64;
        s.height = s.scanline = 48;
    }
    buffers->frameCount = 2;
    bokeh_hdr_init_arcsoft_param(&e, buffers.get(), &faces, 0);
    const BokehHdrParams* p = e.arcsoft_hdr_Param.hdr_param.pHDRParams;
    if (p == nullptr || p->pFaceInfo == nullptr) std::abort();
    const BokehHdrFaceInfo& f = *p->pFaceInfo;
    if (f.faceNum < 0 || f.faceNum > 10) std::abort();
    for (int i = 0; i < 10; ++i) {
        if (f.faceOrient[i] < (i < f.faceNum ? 1 : 0) || f.faceOrient[i] > 4) std::abort();
    }
    bokeh_hdr_destory_engine(&e);
    if (!gBlocks.empty()) std::abort();
    return 0;
}
