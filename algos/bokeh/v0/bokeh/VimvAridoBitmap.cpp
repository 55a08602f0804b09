// The AI-colour table bitmaps: 24-bit 512 x 512 files whose rows, stored bottom-up from byte 54,
// become a top-down table of 1536-byte rows.
#include "bokeh/v0/bokeh/VimvAridoBitmap.h"

#include <cstdio>
#include <cstring>

#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"

namespace android {

namespace {

constexpr long kPixelOffset = 54;
// 1536 is a multiple of four, so 24-bit bitmap rows of this width carry no padding and can be
// copied back to back.
constexpr size_t kRowBytes = kBokehLutSide * 3;

}  // namespace

// The buffers must not overlap: row 0 of dst comes from byte 511 * 1536 = 784896 of fileRows, and
// an in-place flip would overwrite rows still to be read.
void bokehFlipLutRows(unsigned char* dst, const unsigned char* fileRows) {
    for (size_t r = 0; r < kBokehLutSide; ++r) {
        std::memcpy(dst + r * kRowBytes, fileRows + (kBokehLutSide - 1 - r) * kRowBytes, kRowBytes);
    }
}

// Reads into a scratch buffer first, so dst is untouched on failure. The file stays open for the
// caller to close.
int bokehReadLutRows(FILE* f, long offset, unsigned char* dst) {
    auto* work = static_cast<unsigned char*>(DIZMemTrace::Native::malloc(kBokehLutBytes, dizBaseName(__FILE__), __LINE__));
    if (work == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "malloc failed!!!");
        return -1;
    }
    std::memset(work, 0, kBokehLutBytes);
    int rc = 0;
    if (std::fseek(f, offset, SEEK_SET) != 0) {
        DIZ_LOGE(ALGO_BOKEH, "fseek failed!!!");
        rc = -1;
    } else {
        const size_t got = std::fread(work, 1, kBokehLutBytes, f);
        // Only a stream error fails; reaching the end early does not. A file one row short yields
        // 784896 bytes, the last scratch row stays zero, and the flip makes it row 0 of dst.
        if (std::ferror(f)) {
            DIZ_LOGE(ALGO_BOKEH, "fread failed! length : %d", static_cast<int>(got));
            rc = -1;
        }
    }
    if (rc == 0) bokehFlipLutRows(dst, work);
    DIZMemTrace::Native::free(work, dizBaseName(__FILE__), __LINE__);
    return rc;
}

int bokehLoadLutBitmap(unsigned char* dst, const char* path, const char* name) {
    DIZ_LOGI(ALGO_BOKEH, "%s begin", name);
    if (dst == nullptr || path == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "%s param null!", name);
        return -1;
    }
    FILE* f = dizfs::fopen(path, "rb");
    if (f == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "fopen failed!!!");
        return -1;
    }
    const int rc = bokehReadLutRows(f, kPixelOffset, dst);
    std::fclose(f);
    if (rc == 0) DIZ_LOGI(ALGO_BOKEH, "%s end", name);
    return rc;
}

int loadBitmap(unsigned char* dst, const char* path) { return bokehLoadLutBitmap(dst, path, "loadBitmap"); }

// Both buffers must hold kBokehLutBytes. When the background fails, the portrait buffer has
// already been overwritten.
int loadLUPTable(unsigned char* portrait, unsigned char* background) {
    DIZ_LOGI(ALGO_BOKEH, "loadLUPTable start");
    if (loadBitmap(portrait, kBokehPortraitLut) != 0) {
        DIZ_LOGE(ALGO_BOKEH, "load duallut_portrait.bmp fail");
        return -1;
    }
    if (loadBitmap(background, kBokehBackgroundLut) != 0) {
        DIZ_LOGE(ALGO_BOKEH, "load duallut_background.bmp fail");
        return -1;
    }
    DIZ_LOGI(ALGO_BOKEH, "loadLUPTable end");
    return 0;
}
}  // namespace android
