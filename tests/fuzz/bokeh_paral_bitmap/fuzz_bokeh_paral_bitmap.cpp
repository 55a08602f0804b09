// Colour-retention bitmaps of the parallel bokeh of any content and length: only a 512 x 512
// 24-bit uncompressed bottom-up file loads; its table holds the rows from the header's pixel
// offset flipped, zeros past the file's end; no memory is left behind.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "DIZFileSystem.h"
#include "DIZMemTrace.h"
#include "FuzzSupport.h"
#include "bokeh/diz5/bokeh/VimvAridoParal.h"
#include "bokeh/v0/bokeh/VimvAridoBitmap.h"

using namespace android;

namespace {

constexpr const char* kPath = "/odm/etc/camera/aicolor/fuzz_paral_table.bmp";

uint32_t le(const uint8_t* p, int n) {
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool folder = [] {
        std::system(("mkdir -p \"$(dirname '" + dizfs::devicePath(kPath) + "')\"").c_str());
        return true;
    }();
    (void)folder;
    FILE* f = dizfs::fopen(kPath, "wb");
    if (f == nullptr) return 0;
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);

    const size_t before = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
    static std::vector<uint8_t> table(kBokehLutBytes);
    std::memset(table.data(), 0xA5, table.size());
    const int rc = paral::loadBitmapParal(table.data(), kPath);
    const bool valid = size >= 54 && data[0] == 'B' && data[1] == 'M' && le(data + 18, 4) == 512 &&
                       le(data + 22, 4) == 512 && le(data + 28, 2) == 24 && le(data + 30, 4) == 0 && le(data + 10, 4) >= 54;
    if ((rc == 0) != valid) abort();
    if (rc == 0) {
        const size_t offset = le(data + 10, 4);
        const size_t rowBytes = kBokehLutSide * 3;
        for (size_t r = 0; r < kBokehLutSide; ++r) {
            const size_t from = offset + (kBokehLutSide - 1 - r) * rowBytes;
            for (size_t c = 0; c < rowBytes; ++c) {
                const uint8_t want = from + c < size ? data[from + c] : 0;
                if (table[r * rowBytes + c] != want) abort();
            }
        }
    }
    if (DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count != before) abort();
    return 0;
}
