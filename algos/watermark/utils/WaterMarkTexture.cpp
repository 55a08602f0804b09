// JPEG texture of the frame background: raw YCbCr decode into NV21, crop and scale.
#include <limits.h>
#include <stdlib.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

// clang-format off
#include <jpeglib.h>
// clang-format on

#include "DIZBufferAccess.h"
#include "DIZFileSystem.h"
#include "DIZFormatConverter.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "WaterMarkCommon.h"
#include "WaterMarkUtils.h"

namespace android {

namespace {

// Decodes a JPEG file into an NV21 hardware buffer and scales its centre into the destination
// planes. waterMarkBackgroundTextureProcess checks the path, reads the whole file and hands the
// bytes to swJpegToNv21, where libjpeg writes three separate planes into one staging block that
// copyToNv21 interleaves. A libjpeg error does not return: custom_error_exit jumps back into
// swJpegToNv21, which cleans up. A failed decode shows only as an output pointer left null. The
// decoded buffer belongs to the caller, which releases it on each path.
struct JpegError {
    // Must stay the first member: libjpeg holds a pointer to it, and custom_error_exit casts that
    // pointer back to the whole struct.
    jpeg_error_mgr pub;
    jmp_buf jump;
};

// Staging planes of one decode; members are written after setjmp, hence volatile.
struct Staging {
    // The pointer is volatile, not the bytes it points to. The error branch reads it after a jump,
    // when an ordinary local changed since setjmp would be indeterminate.
    uint8_t* volatile block = nullptr;
    volatile uint32_t yStride = 0;
    volatile uint32_t cStride = 0;
    volatile uint32_t rows = 0;  // luma rows, a multiple of 16
};

// Only YCbCr with 2x2-subsampled chroma fills the staging rows exactly.
bool decodable(const jpeg_decompress_struct& c) {
    // Greyscale and four-component images stop here, before comp_info is read for three
    // components.
    if (c.num_components != 3 || c.jpeg_color_space != JCS_YCbCr) return false;
    const jpeg_component_info* k = c.comp_info;
    // These factors make an MCU of 16x16 pixels, hence 16 luma and 8 chroma rows per raw read, as
    // the decode loop assumes.
    return k[0].h_samp_factor == 2 && k[0].v_samp_factor == 2 && k[1].h_samp_factor == 1 && k[1].v_samp_factor == 1 &&
           k[2].h_samp_factor == 1 && k[2].v_samp_factor == 1;
}

// A texture path is a regular file inside the application's folder (after symbolic links).
bool texturePathAllowed(const std::string& path, std::string* mapped) {
    const std::string folder = kWaterMarkTextureFolder;
    // A test of the text alone, made before the file system is asked; the resolved paths are
    // compared below.
    if (path.compare(0, folder.size(), folder) != 0 || path.find("/../") != std::string::npos ||
        path.find("/./") != std::string::npos)
        return false;
    char real[PATH_MAX];
    char base[PATH_MAX];
    const std::string mappedFolder = dizfs::devicePath(folder);
    // Both sides are resolved, since a folder reached through a link would not match a resolved
    // file path otherwise. realpath also fails for a file that does not exist.
    if (::realpath(dizfs::devicePath(path).c_str(), real) == nullptr || ::realpath(mappedFolder.c_str(), base) == nullptr)
        return false;
    // The closing slash stops a sibling whose name merely begins like the folder: "/a/tex2/x" does
    // not begin with "/a/tex/".
    const std::string r = real, b = std::string(base) + "/";
    struct ::stat st {};
    // Directories, pipes and devices are refused, as their size and reads do not behave like those
    // of a file.
    if (r.compare(0, b.size(), b) != 0 || ::stat(real, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    *mapped = r;
    return true;
}

// Copies the visible part of the staging planes. The width and height must be even and no larger
// than the staged image.
void copyToNv21(const Staging& s, uint32_t w, uint32_t h, void* out) {
    WmBuffer nv21;
    if (nv21.lock(out) != 0) return;
    DizBufferPlanes& p = nv21.planes();
    const uint8_t* y = s.block;
    // The planes lie one after another in the block, Y, Cb, Cr, without gaps. swJpegToNv21
    // computes the same positions, so a change of layout must be made in both.
    const uint8_t* cb = y + uint64_t{s.yStride} * s.rows;
    const uint8_t* cr = cb + uint64_t{s.cStride} * (s.rows / 2);
    // Copied row by row because the staging stride is padded to whole MCUs and the buffer has a
    // stride of its own.
    for (uint32_t r = 0; r < h; ++r)
        std::memcpy(static_cast<uint8_t*>(p.planes[0].data) + uint64_t{r} * p.planes[0].rowStride, y + uint64_t{r} * s.yStride, w);
    for (uint32_t r = 0; r < h / 2; ++r) {
        uint8_t* row = static_cast<uint8_t*>(p.planes[1].data) + uint64_t{r} * p.planes[1].rowStride;
        for (uint32_t x = 0; x < w / 2; ++x) {
            // NV21 stores V before U, so Cr goes first.
            row[2 * x] = cr[uint64_t{r} * s.cStride + x];
            row[2 * x + 1] = cb[uint64_t{r} * s.cStride + x];
        }
    }
}

// Decoder warnings go to the log instead of stderr.
void logJpegMessage(j_common_ptr info) {
    // JMSG_LENGTH_MAX is the size format_message expects of its buffer.
    char text[JMSG_LENGTH_MAX];
    info->err->format_message(info, text);
    DIZ_LOGW(ALGO_WATERMARK, "jpeg2yuv: %s", text);
}

}  // namespace

// libjpeg requires that error_exit never returns. The jump is valid only while the swJpegToNv21
// call that set it is still running.
void custom_error_exit(jpeg_common_struct* info) {
    JpegError* err = reinterpret_cast<JpegError*>(info->err);
    DIZ_LOGE(ALGO_WATERMARK, "Jpeglib Error code = %d param = [%d %d]", err->pub.msg_code, err->pub.msg_parm.i[0],
             err->pub.msg_parm.i[1]);
    longjmp(err->jump, 1);
}

// Writes *out only after a buffer has been allocated; otherwise it is left as the caller set it,
// so it must be null beforehand.
void swJpegToNv21(unsigned char* jpeg, int size, void** out) {
    DIZ_LOGI(ALGO_WATERMARK, "jpeg2yuv start");
    if (jpeg == nullptr || size <= 0 || size > kMaxTextureBytes || out == nullptr) {
        DIZ_LOGE(ALGO_WATERMARK, "jpeg2yuv: %d bytes at %p refused", size, static_cast<void*>(jpeg));
        return;
    }
    jpeg_decompress_struct cinfo;
    JpegError err;
    Staging staging;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = custom_error_exit;
    err.pub.output_message = logJpegMessage;
    // Reached a second time when a libjpeg call below fails. The jump skips the rest of the
    // function, so the decoder and the staging block are given up here.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        DIZMemTrace::Native::free(staging.block, __FILE__, __LINE__);
        return;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, jpeg, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
    // A side of 1 would become 0 when cut to even below, and the upper limit bounds the staging
    // memory.
    if (!decodable(cinfo) || cinfo.image_width < 2 || cinfo.image_height < 2 || cinfo.image_width > kMaxTextureSide ||
        cinfo.image_height > kMaxTextureSide) {
        DIZ_LOGE(ALGO_WATERMARK, "jpeg2yuv: texture %ux%u with %d components is not 4:2:0 YCbCr within %u pixels",
                 cinfo.image_width, cinfo.image_height, cinfo.num_components, kMaxTextureSide);
        jpeg_destroy_decompress(&cinfo);
        return;
    }
    // Raw output skips upsampling and colour conversion, so the chroma arrives at the half
    // resolution NV21 needs. It is set after the header is read, which resets these defaults, and
    // before decompression starts.
    cinfo.raw_data_out = TRUE;
    cinfo.out_color_space = JCS_YCbCr;
    cinfo.do_fancy_upsampling = FALSE;
    jpeg_start_decompress(&cinfo);
    DIZ_LOGI(ALGO_WATERMARK, "jpeg2yuv jpegInfo [%d %d %d]", cinfo.output_width, cinfo.output_height,
             cinfo.output_scanline);
    // Rows padded to whole MCUs: each raw read writes MCUs_per_row x h_samp x 8 bytes per row.
    staging.yStride = cinfo.MCUs_per_row * cinfo.comp_info[0].h_samp_factor * DCTSIZE;
    // Half the luma stride: a width of 100 needs 7 MCUs, so luma rows take 112 bytes and chroma
    // rows 56.
    staging.cStride = cinfo.MCUs_per_row * cinfo.comp_info[1].h_samp_factor * DCTSIZE;
    // Each read fills 16 rows even at the bottom edge, so a height of 100 needs 112 rows.
    staging.rows = (cinfo.output_height + 15) / 16 * 16;
    // One luma plane and two chroma planes of half the rows: 100x100 takes 112 * 112 + 2 * 56 * 56
    // = 18816 bytes.
    const uint64_t bytes = uint64_t{staging.yStride} * staging.rows + 2 * uint64_t{staging.cStride} * (staging.rows / 2);
    staging.block = static_cast<uint8_t*>(DIZMemTrace::Native::malloc(bytes, __FILE__, __LINE__));
    if (staging.block == nullptr) {
        DIZ_LOGE(ALGO_WATERMARK, "jpeg2yuv: no memory for %llu staging bytes", static_cast<unsigned long long>(bytes));
        jpeg_destroy_decompress(&cinfo);
        return;
    }
    uint8_t* y = staging.block;
    uint8_t* cb = y + uint64_t{staging.yStride} * staging.rows;
    uint8_t* cr = cb + uint64_t{staging.cStride} * (staging.rows / 2);
    // libjpeg advances output_scanline by 16 per raw read, so top is a multiple of 16 and top / 2
    // the matching chroma row. For a height of 100 the last read starts at 96 and fills up to row
    // 111.
    while (cinfo.output_scanline < cinfo.output_height) {
        const uint32_t top = cinfo.output_scanline;
        JSAMPROW yRows[16], cbRows[8], crRows[8];
        for (int i = 0; i < 16; ++i) yRows[i] = y + uint64_t{top + i} * staging.yStride;
        for (int i = 0; i < 8; ++i) {
            cbRows[i] = cb + uint64_t{top / 2 + i} * staging.cStride;
            crRows[i] = cr + uint64_t{top / 2 + i} * staging.cStride;
        }
        JSAMPARRAY planes[3] = {yRows, cbRows, crRows};
        if (jpeg_read_raw_data(&cinfo, planes, 16) == 0) break;  // suspended: a truncated source
    }
    // An odd side is cut to even: an NV21 chroma pair covers two columns and two rows.
    const uint32_t w = cinfo.output_width & ~1u, h = cinfo.output_height & ~1u;
    // If the loop stopped early, this raises a libjpeg error and control goes to the setjmp
    // branch, not on to the next line.
    jpeg_finish_decompress(&cinfo);
    const long warnings = err.pub.num_warnings;
    jpeg_destroy_decompress(&cinfo);
    if (warnings > 0) {
        // A cut or damaged stream decodes with made-up rows: not a texture.
        DIZ_LOGE(ALGO_WATERMARK, "jpeg2yuv: damaged texture (%ld decoder warnings)", warnings);
        DIZMemTrace::Native::free(staging.block, __FILE__, __LINE__);
        return;
    }
    void* nv21 = nullptr;
    if (DIZMemTrace::HardwareBuff::allocate(w, h, 17, &nv21, 0x20003, __FILE__, __LINE__) != 0 || nv21 == nullptr) {
        DIZ_LOGE(ALGO_WATERMARK, "jpeg2yuv: no NV21 buffer of %ux%u", w, h);
    } else {
        copyToNv21(staging, w, h, nv21);
        *out = nv21;
    }
    DIZMemTrace::Native::free(staging.block, __FILE__, __LINE__);
    DIZ_LOGI(ALGO_WATERMARK, "jpeg2yuv end");
}

// Returns -1 when the path, file, decode or lock fails, otherwise the status of the final scale.
// The texture covers the whole destination, with its overhang cut evenly from both sides.
int waterMarkBackgroundTextureProcess(DizBufferPlanes& dst, std::string path) {
    DIZTraceScope trace("waterMarkBackgroundTextureProcess");
    if (path.empty()) {
        DIZ_LOGE(ALGO_WATERMARK, "watermark texture file path is empty!");
        return -1;
    }
    std::string mapped;
    if (!texturePathAllowed(path, &mapped)) {
        DIZ_LOGE(ALGO_WATERMARK, "texture %s is not a file under %s, refused", path.c_str(), kWaterMarkTextureFolder);
        return -1;
    }
    // Opens the resolved path that was checked, not the text that was passed in.
    FILE* fp = std::fopen(mapped.c_str(), "rb");
    if (fp == nullptr) {
        DIZ_LOGE(ALGO_WATERMARK, "open file %s failed!", path.c_str());
        return -1;
    }
    std::fseek(fp, 0, SEEK_END);
    // ftell gives -1 on failure, which the size test below refuses together with an empty file.
    const long fileSize = std::ftell(fp);
    std::fseek(fp, 0, SEEK_SET);
    // A file past the decoder's byte bound is refused as an empty one is.
    if (fileSize <= 0 || fileSize > kMaxTextureBytes) {
        DIZ_LOGE(ALGO_WATERMARK, "get fileSize %d less than 0!", static_cast<int>(fileSize > INT_MAX ? INT_MAX : fileSize));
        std::fclose(fp);
        return -1;
    }
    auto* bytes = static_cast<unsigned char*>(DIZMemTrace::Native::malloc(size_t(fileSize), __FILE__, __LINE__));
    if (bytes == nullptr) {
        DIZ_LOGE(ALGO_WATERMARK, "mem alloc jpeg buffer failed!");
        std::fclose(fp);
        return -1;
    }
    const size_t got = std::fread(bytes, 1, size_t(fileSize), fp);
    std::fclose(fp);
    if (got != size_t(fileSize)) {
        DIZ_LOGE(ALGO_WATERMARK, "did not read the whole file!");
        DIZMemTrace::Native::free(bytes, __FILE__, __LINE__);
        return -1;
    }
    // Null at the start, because swJpegToNv21 reports failure only by leaving it so.
    void* texture = nullptr;
    swJpegToNv21(bytes, static_cast<int>(fileSize), &texture);
    // libjpeg reads straight from these bytes while decoding, so they can go only now that the
    // pixels have their own buffer.
    DIZMemTrace::Native::free(bytes, __FILE__, __LINE__);
    if (texture == nullptr) {
        DIZ_LOGE(ALGO_WATERMARK, "jpeg decode failed!");
        return -1;
    }
    WmBuffer tex;
    if (tex.lock(texture) != 0) {
        DIZMemTrace::HardwareBuff::release(texture, __FILE__, __LINE__);
        return -1;
    }
    const uint32_t W = dst.width, H = dst.height, w = tex.planes().width, h = tex.planes().height;
    APSRECT crop;
    // Both sides serve as divisors below.
    if (W == 0 || H == 0) {
        DIZ_LOGE(ALGO_WATERMARK, "texture destination %ux%u is empty", W, H);
        tex.reset();
        DIZMemTrace::HardwareBuff::release(texture, __FILE__, __LINE__);
        return -1;
    }
    // Compares the proportions by cross products, in 64 bits and without rounding. A 1000x1000
    // texture for 1600x900 keeps its full width; the height is 562.5, cut to 562, and the top is
    // 438 / 2 = 219, cut to 218. Even values keep the crop on whole chroma pairs.
    if (uint64_t{H} * w <= uint64_t{W} * h) {
        crop.width = w;
        crop.height = static_cast<uint32_t>(uint64_t{w} * H / W) & ~1u;
        crop.top = ((h - crop.height) / 2) & ~1u;
    } else {
        // The texture is relatively wider, so columns are cut: 1000x1000 for 900x1600 gives width
        // 562 and left 218.
        crop.height = h;
        crop.width = static_cast<uint32_t>(uint64_t{h} * W / H) & ~1u;
        crop.left = ((w - crop.width) / 2) & ~1u;
    }
    DIZ_LOGI(ALGO_WATERMARK, "crop rect: %d, %d, %d, %d", int(crop.left), int(crop.top), int(crop.width),
             int(crop.height));
    // Stays -1 when the ten-bit buffer cannot be used, so the caller learns that nothing was
    // drawn.
    int status = -1;
    if (wmIsP010(dst.format)) {
        WmBuffer p010;
        DizBufferPlanes& t = tex.planes();
        // The conversion is given only the luma pointers, strides and scanlines, so in both
        // buffers the chroma has to follow the luma directly.
        if (p010.allocate(w, h, dst.format, 0x20003, "p010_src") == 0 && wmChromaFollowsLuma(p010.planes()) &&
            wmChromaFollowsLuma(t)) {
            DizBufferPlanes& q = p010.planes();
            DIZFormatConverter::nv212LSB(q.planes[0].data, t.planes[0].data, int(w), int(h), int(q.planes[0].rowStride),
                                         int(q.planes[0].scanline), int(t.planes[0].rowStride), int(t.planes[0].scanline));
            status = DIZFormatConverter::scale(q, dst, crop, false);
        }
    } else {
        status = DIZFormatConverter::scale(tex.planes(), dst, crop, false);
    }
    // The view is dropped before the buffer it was locked on is released; the empty-destination
    // path keeps the same order.
    tex.reset();
    DIZMemTrace::HardwareBuff::release(texture, __FILE__, __LINE__);
    return status;
}

}  // namespace android
