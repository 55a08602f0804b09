// The host's PNG encoder (libpng): an RGBA or grey image record into a byte block.
#include <png.h>

#include <csetjmp>
#include <vector>

#include "DIZFormatConverter.h"
#include "HostCoreLog.h"

namespace {

void appendBytes(png_structp png, png_bytep data, png_size_t size) {
    // The pointer is the vector that rgba2png registered with png_set_write_fn. libpng calls this
    // repeatedly, so each block is appended.
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}

void noFlush(png_structp) {}

}  // namespace

int DIZFormatConverter::rgba2png(const buffer_info_t& info, int bitDepth, int colorType, android::DIZBuffer* out) {
    // Zero marks a colour type or depth that is not handled, which the check below refuses.
    const int channels = colorType == PNG_COLOR_TYPE_RGBA ? 4 : (colorType == PNG_COLOR_TYPE_GRAY ? 1 : 0);
    const int bytes = bitDepth == 16 ? 2 : (bitDepth == 8 ? 1 : 0);
    // The stride must hold a full row of pixels: 100 RGBA pixels at 8 bits need at least 400
    // bytes.
    if (out == nullptr || info.data == nullptr || channels == 0 || bytes == 0 || info.width == 0 || info.height == 0 ||
        info.width > 65535 || info.height > 65535 || info.stride < uint64_t{info.width} * channels * bytes) {
        HOST_LOGE("rgba2png: image %p %ux%u stride %u depth %d colour type %d refused", info.data, info.width,
                  info.height, info.stride, bitDepth, colorType);
        return -1;
    }
    std::vector<uint8_t> bytesOut;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    // If either struct cannot be made, pinfo is null, so one branch cleans up both cases.
    png_infop pinfo = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (pinfo == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        HOST_LOGE("rgba2png: no memory for the encoder");
        return -1;
    }
    // libpng reports errors by jumping back here, so this must be set before the calls that
    // configure and write the image.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &pinfo);
        HOST_LOGE("rgba2png: encoding %ux%u failed", info.width, info.height);
        return -1;
    }
    png_set_write_fn(png, &bytesOut, appendBytes, noFlush);
    png_set_compression_level(png, 8);
    png_set_IHDR(png, pinfo, info.width, info.height, bitDepth, colorType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, pinfo);
    // PNG stores 16-bit samples high byte first, so rows are swapped as they are written, after
    // the header is out.
    if (bitDepth == 16) png_set_swap(png);  // samples are little-endian in memory
    const auto* base = static_cast<const uint8_t*>(info.data);
    for (uint32_t y = 0; y < info.height; ++y)
        png_write_row(png, const_cast<png_bytep>(base + uint64_t{y} * info.stride));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &pinfo);
    // The output block is assigned only here, so a failed encoding leaves it as it was.
    out->assign(bytesOut.data(), bytesOut.size());
    return 0;
}
