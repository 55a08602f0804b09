// JPEG textures made at test time with libjpeg, and TurboJPEG's planar decode as the oracle.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <turbojpeg.h>

namespace wmtest {

// An RGB pattern of w x h encoded at quality 95; sampling 2 (4:2:0), 1 (4:4:4) or 0 (grey).
inline std::vector<uint8_t> encodeJpeg(int w, int h, int sampling) {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = JDIMENSION(w);
    c.image_height = JDIMENSION(h);
    c.input_components = sampling == 0 ? 1 : 3;
    c.in_color_space = sampling == 0 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 95, TRUE);
    if (sampling != 0) {
        c.comp_info[0].h_samp_factor = c.comp_info[0].v_samp_factor = sampling;
        for (int k = 1; k < 3; ++k) c.comp_info[k].h_samp_factor = c.comp_info[k].v_samp_factor = 1;
    }
    jpeg_start_compress(&c, TRUE);
    std::vector<uint8_t> row(size_t(w) * c.input_components);
    while (c.next_scanline < c.image_height) {
        const int y = int(c.next_scanline);
        for (int x = 0; x < w; ++x)
            for (int k = 0; k < c.input_components; ++k)
                row[size_t(x) * c.input_components + k] = uint8_t((x * (3 + k) + y * (5 - k) + (x * y) / 7) & 0xFF);
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::vector<uint8_t> bytes(out, out + size);
    free(out);
    return bytes;
}

// Planar Y, Cb, Cr of a 4:2:0 JPEG as TurboJPEG decodes it without upsampling.
struct Planar {
    int w = 0, h = 0;
    std::vector<uint8_t> y, cb, cr;
    int yw = 0;  // luma row stride (padded to whole MCUs)
    int cw = 0;  // chroma row stride
};

inline bool decodePlanar(const std::vector<uint8_t>& jpeg, Planar* p) {
    tjhandle tj = tjInitDecompress();
    int w = 0, h = 0, sub = 0, cs = 0;
    bool ok = tjDecompressHeader3(tj, jpeg.data(), jpeg.size(), &w, &h, &sub, &cs) == 0 && sub == TJSAMP_420;
    if (ok) {
        p->w = w;
        p->h = h;
        p->yw = tjPlaneWidth(0, w, sub);
        p->cw = tjPlaneWidth(1, w, sub);
        p->y.resize(size_t(tjPlaneSizeYUV(0, w, 0, h, sub)));
        p->cb.resize(size_t(tjPlaneSizeYUV(1, w, 0, h, sub)));
        p->cr.resize(p->cb.size());
        unsigned char* planes[3] = {p->y.data(), p->cb.data(), p->cr.data()};
        ok = tjDecompressToYUVPlanes(tj, jpeg.data(), jpeg.size(), planes, w, nullptr, h, 0) == 0;
    }
    tjDestroy(tj);
    return ok;
}

}  // namespace wmtest
