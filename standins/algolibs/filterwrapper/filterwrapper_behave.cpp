// libFilterWrapper.so: a renderer keeps the geometry, the look (loaded from the static look
// folder by name; a missing or short file leaves the identity map), the vignette amount, the
// grain amount and seed; ApplyFilter maps the luma plane in place (standin_filterwrapper::pixel).
#include <cstdio>
#include <string>

#include "PolarrRender.h"
#include "standin_filterwrapper.h"
#include "standin_rt.h"

namespace {

struct Renderer : PolarrRender {
    Renderer() {
        // Starts as the identity map, so a renderer with no look loaded passes luma through
        // unchanged.
        for (int i = 0; i < standin_filterwrapper::kLookBytes; ++i) look[i] = uint8_t(i);
        standin_counter_add(standin_counter_ref(standin_self(), "live_renderers"), 1);
    }
    // Balances the constructor's increment. The base destructor is virtual (override requires it),
    // so deleting through a PolarrRender pointer also gets here.
    ~Renderer() override { standin_counter_add(standin_counter_ref(standin_self(), "live_renderers"), -1); }
    std::string folder;
    int width = 0, height = 0, stride = 0, notNv21 = 0;
    uint8_t look[standin_filterwrapper::kLookBytes];
    float vignette = 0.f, grain = 0.f;
    uint32_t seed = 0;
    bool pacman = false;
};

// The void pointer was made from a PolarrRender pointer, so it has to go back through that type
// before the downcast. Null stays null, which lets callers test the result.
Renderer* self(void* r) { return static_cast<Renderer*>(static_cast<PolarrRender*>(r)); }

int loadLook(void* r, const char* name) {
    Renderer* p = self(r);
    if (p == nullptr || name == nullptr) return -1;
    // Back to identity first, so a failed load does not leave the previous look in force.
    for (int i = 0; i < standin_filterwrapper::kLookBytes; ++i) p->look[i] = uint8_t(i);
    // Joined as they stand, with no separator added: the folder has to end with one or the name
    // begin with one.
    const std::string path = p->folder + name;
    FILE* f = standin_fopen(path.c_str(), "rb");
    // Read into a local buffer so that a short file never leaves a half-replaced map. A longer
    // file is accepted and its first kLookBytes bytes are used.
    uint8_t buf[standin_filterwrapper::kLookBytes];
    const size_t got = f != nullptr ? std::fread(buf, 1, sizeof(buf), f) : 0;
    if (f != nullptr) std::fclose(f);
    if (got != sizeof(buf)) {
        standin_journal(standin_self(), "look %s missing", path.c_str());
        return -1;
    }
    std::memcpy(p->look, buf, sizeof(buf));
    standin_journal(standin_self(), "look %s loaded", path.c_str());
    return 0;
}

}  // namespace

// Converted to the base pointer before it becomes void, matching the cast in self().
void* behave_FilterWrapperPolarrRender(void) { return static_cast<PolarrRender*>(new Renderer()); }

int behave_FilterWrapperInit(void* r, int) { return r != nullptr ? 0 : -1; }

int behave_FilterWrapperSetStaticLUTPath(void* r, const char* dir) {
    if (r == nullptr || dir == nullptr) return -1;
    self(r)->folder = dir;
    return 0;
}

int behave_FilterWrapperSetYUVsize(void* r, int w, int h, int stride, int, int notNv21) {
    if (r == nullptr) return -1;
    Renderer* p = self(r);
    p->width = w;
    p->height = h;
    p->stride = stride;
    p->notNv21 = notNv21;
    return 0;
}

int behave_FilterWrapperInitFilterByStrIDWithVignette(void* r, const char* name, float amount, float, float, float,
                                                      float, float) {
    if (r == nullptr) return -1;
    // Set before the load, so the new vignette and the cleared grain hold even when loadLook
    // fails. Because grain is cleared here, a grain amount has to be set after the filter is
    // chosen.
    self(r)->vignette = amount;
    self(r)->grain = 0.f;
    return loadLook(r, name);
}

int behave_FilterWrapperInitFilterByStrID(void* r, const char* name, int) {
    if (r == nullptr) return -1;
    // This variant has no vignette argument, so it clears the amount left by an earlier filter.
    self(r)->vignette = 0.f;
    self(r)->grain = 0.f;
    return loadLook(r, name);
}

int behave_LoadPacManResource(void* r) {
    if (r == nullptr) return -1;
    self(r)->pacman = true;
    return 0;
}

int behave_FilterWrapperSetPacmanSeed(void* r, const char* seed) {
    if (r == nullptr) return -1;
    // The seed is stored as a hash, and a null seed is accepted because seedOf stops at once on
    // null.
    self(r)->seed = standin_filterwrapper::seedOf(seed);
    return 0;
}

int behave_FilterWrapperSetGrainAmount(void* r, float amount) {
    // Grain is refused until behave_LoadPacManResource has run on this renderer, and the earlier
    // amount then stays.
    if (r == nullptr || !self(r)->pacman) return -1;
    self(r)->grain = amount;
    return 0;
}

int behave_FilterWrapperApplyFilter(void* r, void* image, int) {
    Renderer* p = self(r);
    // The sizes start at 0, so this fails until behave_FilterWrapperSetYUVsize has supplied usable
    // ones.
    if (p == nullptr || image == nullptr || p->width <= 0 || p->height <= 0 || p->stride < p->width) return -1;
    auto* y = static_cast<uint8_t*>(image);
    for (int row = 0; row < p->height; ++row)
        for (int x = 0; x < p->width; ++x) {
            uint8_t& v = y[size_t(row) * p->stride + x];
            // Working in place is sound because each result depends on that pixel's own value and
            // position, not on its neighbours. With vignette -0.5 and no grain, a mapped 200
            // becomes 100 in a corner and stays 200 at the exact centre. A second call applies the
            // effect again.
            v = standin_filterwrapper::pixel(p->look[v], x, row, p->width, p->height, p->vignette, p->grain, p->seed);
        }
    return 0;
}
