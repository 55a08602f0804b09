/*
 * Produces the simulator's input frames and writes frames out as JPEG pictures. A frame comes from
 * a synthetic scene, a raw file or a decoded JPEG; noise can then be added to it in place.
 * Synthetic scenes are computed as doubles in [0, 1] and quantised at the last step to 8 or 10
 * bits, with P010 samples in the high bits of their 16-bit words and RAW16 samples in the low
 * bits. The JPEG code leaves libjpeg through longjmp on errors, so the buffers it fills belong to
 * the public functions that call it. Loading reports failure by throwing ScenarioError, while
 * writing returns false with a message.
 */
#include "Frames.h"

#include <jpeglib.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <random>
#include <sys/stat.h>

namespace sim {

namespace {

// Linear light, not display values: generateFrame multiplies it by the exposure gain, after which
// a channel can exceed 1 until it is clamped.
struct Rgb {
    double r, g, b;
};

// Scene radiance at EV 0, each channel in [0, 1].
Rgb scene(const std::string& pattern, int x, int y, int w, int h) {
    // Position across the frame in 0..1, with the last pixel at exactly 1; a side of one pixel
    // would divide by zero, hence the test. The gradient at the end uses these, and it also serves
    // any pattern name not matched before it.
    const double fx = w > 1 ? double(x) / (w - 1) : 0.0;
    const double fy = h > 1 ? double(y) / (h - 1) : 0.0;
    if (pattern == "checker") {
        // Eight cells along the shorter side, at least one pixel each so the divisions below hold
        // for tiny frames. At 640x480 a cell is 60 pixels, so (70, 10) lies in cell (1, 0), an odd
        // sum, and gets 0.7.
        const int cell = std::max(1, std::min(w, h) / 8);
        const double v = ((x / cell + y / cell) % 2) ? 0.7 : 0.15;
        return {v, v, v};
    }
    if (pattern == "bars") {
        static const Rgb kBars[8] = {{1, 1, 1}, {1, 1, 0}, {0, 1, 1}, {0, 1, 0},
                                     {1, 0, 1}, {1, 0, 0}, {0, 0, 1}, {0, 0, 0}};
        // Integer division picks the bar: at width 640, x = 80 gives bar 1 and x = 639 gives bar
        // 7. The min keeps the index inside the table.
        const Rgb& c = kBars[std::min(7, x * 8 / std::max(1, w))];
        return {0.75 * c.r, 0.75 * c.g, 0.75 * c.b};
    }
    if (pattern == "flat") return {0.18, 0.18, 0.18};
    if (pattern == "noise") {
        // A hash of the position instead of a random generator, so a pixel has the same value in
        // every frame whatever its exposure. Three separate bytes of the hash give the channels.
        // They are scaled to at most 0.5, so one stop of extra exposure still does not clip.
        uint32_t s = uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u;
        s ^= s >> 13;
        s *= 0x5bd1e995u;
        s ^= s >> 15;
        return {(s & 0xff) / 255.0 * 0.5, ((s >> 8) & 0xff) / 255.0 * 0.5, ((s >> 16) & 0xff) / 255.0 * 0.5};
    }
    // gradient: brightness ramp left to right, tint top to bottom.
    return {0.6 * fx * (1.0 - 0.5 * fy) + 0.02, 0.6 * fx + 0.02, 0.6 * fx * (0.5 + 0.5 * fy) + 0.02};
}

double clamp01(double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

struct Yuv {
    double y, u, v;  // full-range BT.601, each in [0, 1]
};

// The factors are about 0.5 / (1 - 0.114) and 0.5 / (1 - 0.299), which stretch each colour
// difference over the full range around 0.5. Grey gives u = v = 0.5; pure blue gives y = 0.114, u
// near 1 and v near 0.42.
Yuv toYuv(const Rgb& c) {
    const double y = 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
    return {y, clamp01(0.5 + 0.564 * (c.b - y)), clamp01(0.5 + 0.713 * (c.r - y))};
}

// Writes the low byte first whatever the host's byte order, and needs no alignment of p. get16 is
// its inverse.
void put16(uint8_t* p, unsigned v) {
    p[0] = uint8_t(v & 0xff);
    p[1] = uint8_t(v >> 8);
}
unsigned get16(const uint8_t* p) { return unsigned(p[0]) | unsigned(p[1]) << 8; }

// Rounds instead of truncating, so neutral chroma of 0.5 becomes 128 here and 512 in to10.
// Clamping first keeps the result within the sample's width.
uint8_t to8(double v) { return uint8_t(std::lround(clamp01(v) * 255.0)); }
unsigned to10(double v) { return unsigned(std::lround(clamp01(v) * 1023.0)); }

}  // namespace

// Changes the first height rows alone: luma for the YUV formats, whose chroma stays as it was, and
// all samples for RAW16. The generator starts afresh from seed, so a repeated call with the same
// arguments draws the same sequence.
void addNoise(Frame* f, double sigma, uint32_t seed) {
    if (sigma <= 0) return;
    std::mt19937 gen(seed);
    const bool wide = f->format == PixelFormat::P010 || f->format == PixelFormat::RAW16;
    // sigma is given in 8-bit steps. A 10-bit sample has four times as many, so scaling by 4 keeps
    // the noise equally strong relative to full scale.
    std::normal_distribution<double> noise(0.0, wide ? 4 * sigma : sigma);
    for (int y = 0; y < f->height; ++y) {
        uint8_t* row = f->data.data() + size_t(y) * f->stride;
        for (int x = 0; x < f->width; ++x) {
            if (!wide) {
                // Clamped before narrowing: 250 plus noise of 10 becomes 255, where a bare cast
                // would wrap 260 to 4.
                row[x] = uint8_t(std::clamp<long>(std::lround(row[x] + noise(gen)), 0, 255));
                continue;
            }
            // 10-bit values: RAW16 in the low bits, P010 in the high bits.
            const int shift = f->format == PixelFormat::P010 ? 6 : 0;
            // Noise is added to the 10-bit value, not the stored word. A P010 word 0x8000 is 512;
            // with noise of 3 it becomes 515 and goes back as 0x80C0, with its low six bits zero.
            const long v = long(get16(row + 2 * x) >> shift);
            put16(row + 2 * x, unsigned(std::clamp<long>(std::lround(v + noise(gen)), 0, 1023)) << shift);
        }
    }
}

Frame generateFrame(PixelFormat format, int width, int height, double ev, const std::string& pattern) {
    Frame f;
    f.format = format;
    f.width = width;
    f.height = height;
    // Generated rows carry no padding.
    f.stride = width * bytesPerSample(format);
    f.data.assign(frameBytes(format, width, height, 0, "frame"), 0);
    // One EV is a factor of two: ev 1 doubles the light and ev -2 leaves a quarter. The flat
    // scene's 0.18 at ev 1 becomes 0.36, stored as 92 in 8 bits.
    const double gain = std::exp2(ev);
    auto lit = [&](int x, int y) {
        const Rgb c = scene(pattern, x, y, width, height);
        // Channels are clipped one by one after the gain and before any YUV conversion, so a
        // strongly exposed colour loses its differences as its channels saturate.
        return Rgb{clamp01(c.r * gain), clamp01(c.g * gain), clamp01(c.b * gain)};
    };
    uint8_t* luma = f.data.data();
    if (format == PixelFormat::RAW16) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const Rgb c = lit(x, y);
                // RGGB mosaic: even rows alternate R and G, odd rows G and B. One channel is kept
                // per pixel, and the function returns before the chroma code because this format
                // has no chroma plane.
                const double v = (y % 2 == 0) ? (x % 2 == 0 ? c.r : c.g) : (x % 2 == 0 ? c.g : c.b);
                put16(luma + size_t(y) * f.stride + size_t(x) * 2, to10(v));
            }
        return f;
    }
    uint8_t* chroma = f.data.data() + f.chromaOffset();
    // Walks 2x2 blocks, writing four luma samples and one averaged chroma pair for each. Since x +
    // 1 and y + 1 are touched as well, width and height must be even.
    for (int y = 0; y < height; y += 2) {
        for (int x = 0; x < width; x += 2) {
            double su = 0, sv = 0;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    const Yuv p = toYuv(lit(x + dx, y + dy));
                    su += p.u;
                    sv += p.v;
                    const size_t at = size_t(y + dy) * f.stride + size_t(x + dx) * bytesPerSample(format);
                    if (format == PixelFormat::P010) put16(luma + at, to10(p.y) << 6);
                    else luma[at] = to8(p.y);
                }
            const double u = su / 4, v = sv / 4;
            // A chroma pair spans two pixels and holds two samples, so a chroma row is as long as
            // a luma row and x needs no halving; y does. In P010, x = 4 lands on byte 8.
            uint8_t* c = chroma + size_t(y / 2) * f.stride + size_t(x) * bytesPerSample(format);
            switch (format) {
                // NV21 stores V before U; NV12 and P010 store U first.
                case PixelFormat::NV21: c[0] = to8(v); c[1] = to8(u); break;
                case PixelFormat::NV12: c[0] = to8(u); c[1] = to8(v); break;
                case PixelFormat::P010: put16(c, to10(u) << 6); put16(c + 2, to10(v) << 6); break;
                case PixelFormat::RAW16: break;
            }
        }
    }
    return f;
}

// A stride of 0 in the spec means rows without padding. The file may be longer than the frame
// needs: the surplus is ignored, whereas a shorter file is an error that spells out both sizes.
Frame loadRawFrame(const FrameSpec& spec, const std::string& where) {
    Frame f;
    f.format = spec.format;
    f.width = spec.width;
    f.height = spec.height;
    f.stride = spec.stride ? spec.stride : spec.width * bytesPerSample(spec.format);
    const uint64_t bytes = frameBytes(spec.format, spec.width, spec.height, f.stride, where);
    FILE* fp = std::fopen(spec.path.c_str(), "rb");
    if (!fp) throw ScenarioError(where + ": cannot open \"" + spec.path + "\": " + std::strerror(errno));
    struct stat st {};
    if (fstat(fileno(fp), &st) != 0 || !S_ISREG(st.st_mode)) {
        std::fclose(fp);
        throw ScenarioError(where + ": \"" + spec.path + "\" is not a regular file");
    }
    if (uint64_t(st.st_size) < bytes) {
        std::fclose(fp);
        throw ScenarioError(where + ": \"" + spec.path + "\" holds " + std::to_string(st.st_size) + " bytes, " +
                            formatName(spec.format) + " " + std::to_string(spec.width) + "x" +
                            std::to_string(spec.height) + " stride " + std::to_string(f.stride) + " needs " +
                            std::to_string(bytes));
    }
    // Allocated after the size check, so a scenario with wrong dimensions fails with a message
    // before memory is taken for them.
    f.data.resize(bytes);
    const size_t got = std::fread(f.data.data(), 1, bytes, fp);
    std::fclose(fp);
    if (got != bytes) throw ScenarioError(where + ": short read from \"" + spec.path + "\"");
    return f;
}

namespace {

struct JpegError {
    // Must stay the first member: libjpeg hands back a pointer to this part, and the handlers cast
    // it to the whole JpegError.
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    bool damaged = false;  // stopped at a warning about the data
};

// Stands in for libjpeg's default handler, which ends the process. libjpeg requires that it does
// not return, so it jumps to the setjmp of the running decode or encode. The text is formatted
// first, while cinfo still holds the error's details.
void onJpegError(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// Level -1 is libjpeg's warning about damaged data (a premature end, extraneous bytes, a bad
// Huffman code): decoding stops there rather than running on invented pixels. Other levels are
// trace messages and stay quiet.
void onJpegMessage(j_common_ptr cinfo, int level) {
    if (level != -1) return;
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    // Set before the jump so that decodeJpeg can tell damaged data from a libjpeg error in its
    // message.
    err->damaged = true;
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// Pixels a JPEG file can hold at most: every 8x8 block of a scan takes at least one bit of coded
// data, so 64 pixels per bit.
constexpr uint64_t kJpegPixelsPerByte = 512;

// An empty file counts as read and yields an empty vector; libjpeg then reports the empty input
// itself. Files over 268435456 bytes are refused before any buffer is sized.
bool readWholeFile(const std::string& path, std::vector<uint8_t>* out, std::string* error) {
    FILE* fp = std::fopen(path.c_str(), "rb");
    if (!fp) {
        *error = "cannot open \"" + path + "\": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (fstat(fileno(fp), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > (256 << 20)) {
        std::fclose(fp);
        *error = "\"" + path + "\" is not a regular file of at most 256 MiB";
        return false;
    }
    out->resize(size_t(st.st_size));
    const size_t got = out->empty() ? 0 : std::fread(out->data(), 1, out->size(), fp);
    std::fclose(fp);
    if (got != out->size()) {
        *error = "short read from \"" + path + "\"";
        return false;
    }
    return true;
}

// All objects live in the caller's frame, so a jump back from libjpeg skips no destructor.
bool decodeJpeg(const std::vector<uint8_t>& file, Frame* f, std::vector<uint8_t>* row, std::string* error) {
    jpeg_decompress_struct cinfo;
    JpegError err;
    // The handlers go in before jpeg_create_decompress, because creation itself can already raise
    // an error.
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = onJpegError;
    err.mgr.emit_message = onJpegMessage;
    err.message[0] = '\0';
    // Returns 0 on the first pass; a later libjpeg error comes back here with 1, and this branch
    // releases the decoder. It must precede the first libjpeg call that can fail.
    if (setjmp(err.jump)) {
        *error = std::string(err.damaged ? "damaged JPEG data, decoding stopped: " : "libjpeg: ") + err.message;
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    // The decoder reads straight from the vector, which has to stay unchanged until decoding ends.
    jpeg_mem_src(&cinfo, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&cinfo, TRUE);
    const bool gray = cinfo.jpeg_color_space == JCS_GRAYSCALE;
    const bool ycc = cinfo.jpeg_color_space == JCS_YCbCr;
    // YCbCr files are taken without conversion, sparing them a rounding trip through RGB. Other
    // colour files are requested as RGB and converted by hand below.
    cinfo.out_color_space = gray ? JCS_GRAYSCALE : (ycc ? JCS_YCbCr : JCS_RGB);
    // Rounded down to even because NV21 shares chroma between 2x2 pixels: a 4033x3025 picture
    // becomes 4032x3024, losing its last column and row.
    const int w = int(cinfo.image_width) & ~1, h = int(cinfo.image_height) & ~1;
    if (w < 2 || h < 2 || w > kMaxDimension || h > kMaxDimension) {
        *error = "JPEG of " + std::to_string(cinfo.image_width) + "x" + std::to_string(cinfo.image_height) +
                 " is outside 2.." + std::to_string(kMaxDimension) + " per side";
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    const uint64_t pixels = uint64_t(cinfo.image_width) * cinfo.image_height;
    // Compares the header's claimed size with what the file could encode, before the frame is
    // allocated. A 1920x1080 picture has 2073600 pixels, so its file must have at least 4050
    // bytes.
    if (pixels > uint64_t(file.size()) * kJpegPixelsPerByte) {
        *error = "JPEG of " + std::to_string(cinfo.image_width) + "x" + std::to_string(cinfo.image_height) +
                 " in a file of " + std::to_string(file.size()) + " bytes: the file can hold at most " +
                 std::to_string(uint64_t(file.size()) * kJpegPixelsPerByte) + " pixels";
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_start_decompress(&cinfo);
    f->format = PixelFormat::NV21;
    f->width = w;
    f->height = h;
    f->stride = w;
    f->data.assign(size_t(w) * h * 3 / 2, 128);
    const int comps = cinfo.output_components;
    // Sized from the uncropped output width, since libjpeg writes whole rows even when the last
    // column is dropped afterwards.
    row->resize(size_t(cinfo.output_width) * comps);
    std::vector<uint8_t>& r = *row;
    uint8_t* luma = f->data.data();
    uint8_t* vu = f->data.data() + f->chromaOffset();
    while (cinfo.output_scanline < cinfo.output_height) {
        const int y = int(cinfo.output_scanline);
        JSAMPROW rp = r.data();
        jpeg_read_scanlines(&cinfo, &rp, 1);
        // With an odd height the last row is still read and then discarded; jpeg_finish_decompress
        // raises an error if rows are left unread.
        if (y >= h) continue;
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = &r[size_t(x) * comps];
            // These are on the 0..255 scale with chroma centred on 128, unlike the 0..1 values of
            // toYuv. The defaults are what a greyscale file keeps.
            double Y, U = 128, V = 128;
            if (gray) {
                Y = p[0];
            } else if (ycc) {
                Y = p[0], U = p[1], V = p[2];
            } else {
                Y = 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
                U = 128 + 0.564 * (p[2] - Y);
                V = 128 + 0.713 * (p[0] - Y);
            }
            luma[size_t(y) * w + x] = uint8_t(std::clamp(std::lround(Y), 0L, 255L));
            // Chroma from the top-left sample of each 2x2 block.
            if (y % 2 == 0 && x % 2 == 0) {
                // x is even here, so it is already the byte offset of the V, U pair within the
                // chroma row.
                uint8_t* c = vu + size_t(y / 2) * w + x;
                c[0] = uint8_t(std::clamp(std::lround(V), 0L, 255L));
                c[1] = uint8_t(std::clamp(std::lround(U), 0L, 255L));
            }
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

// The caller owns out and row, and closes the file on success and failure alike. A RAW16 frame is
// written as a half-size RGB picture, the YUV formats at full size.
bool encodeJpeg(FILE* out, const Frame& fr, int quality, std::vector<uint8_t>* row, std::string* error) {
    jpeg_compress_struct cinfo;
    JpegError err;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = onJpegError;
    err.mgr.emit_message = [](j_common_ptr, int) {};  // the encoder's own notes stay quiet
    err.message[0] = '\0';
    if (setjmp(err.jump)) {
        *error = std::string("libjpeg: ") + err.message;
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, out);
    const bool raw = fr.format == PixelFormat::RAW16;
    // A 4000x3000 mosaic gives a 2000x1500 picture, one pixel per 2x2 cell.
    cinfo.image_width = JDIMENSION(raw ? fr.width / 2 : fr.width);
    cinfo.image_height = JDIMENSION(raw ? fr.height / 2 : fr.height);
    cinfo.input_components = 3;
    cinfo.in_color_space = raw ? JCS_RGB : JCS_YCbCr;
    // Needs in_color_space to be set already, as the defaults depend on it. The quality comes
    // after, because this call installs its own quantisation tables.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    row->resize(size_t(cinfo.image_width) * 3);
    std::vector<uint8_t>& r = *row;
    const uint8_t* luma = fr.data.data();
    const uint8_t* chroma = fr.data.data() + fr.chromaOffset();
    while (cinfo.next_scanline < cinfo.image_height) {
        const int y = int(cinfo.next_scanline);
        for (int x = 0; x < int(cinfo.image_width); ++x) {
            uint8_t* o = &r[size_t(x) * 3];
            if (raw) {
                // One colour pixel per RGGB cell, 10-bit samples to 8 bits.
                const uint8_t* cell = luma + size_t(2 * y) * fr.stride + size_t(4 * x);
                // G1 sits to the right of R and G2 below it. The two greens are averaged before
                // the shift: 600 and 620 give 610, then 152. Values above 10 bits are capped at
                // 255 instead of wrapping.
                const unsigned R = get16(cell), G1 = get16(cell + 2), G2 = get16(cell + fr.stride),
                               B = get16(cell + fr.stride + 2);
                o[0] = uint8_t(std::min(255u, R >> 2));
                o[1] = uint8_t(std::min(255u, ((G1 + G2) / 2) >> 2));
                o[2] = uint8_t(std::min(255u, B >> 2));
                continue;
            }
            const uint8_t* lrow = luma + size_t(y) * fr.stride;
            // An odd height or width (a library's output) has no chroma past its last pair.
            const size_t chromaRows = fr.chromaBytes() / size_t(fr.stride);
            // With no complete chroma row or pair to read, the picture is written as grey from
            // luma alone.
            if (chromaRows == 0 || fr.width < 2) {
                o[0] = fr.format == PixelFormat::P010 ? uint8_t(get16(lrow + size_t(x) * 2) >> 8) : lrow[x];
                o[1] = o[2] = 128;
                continue;
            }
            // Clamped to the last chroma row present: at height 5 with two chroma rows, y = 4
            // would ask for row 2 and gets row 1.
            const uint8_t* crow = chroma + std::min(size_t(y / 2), chromaRows - 1) * fr.stride;
            // First sample of the pair covering x, held to the last complete pair: at width 5, x =
            // 4 would start at 4 and is pulled back to 2.
            const size_t cx = std::min(size_t(x / 2) * 2, size_t(fr.width - 2) & ~size_t(1));
            switch (fr.format) {
                // The output order is Y, Cb, Cr, so NV21's pair is swapped and NV12's is copied as
                // it stands.
                case PixelFormat::NV21: o[0] = lrow[x]; o[1] = crow[cx + 1]; o[2] = crow[cx]; break;
                case PixelFormat::NV12: o[0] = lrow[x]; o[1] = crow[cx]; o[2] = crow[cx + 1]; break;
                case PixelFormat::P010:
                    // P010 keeps its value in the high bits, so the upper byte is the 8-bit value:
                    // 515 stored as 0x80C0 gives 128.
                    o[0] = uint8_t(get16(lrow + size_t(x) * 2) >> 8);
                    o[1] = uint8_t(get16(crow + cx * 2) >> 8);
                    o[2] = uint8_t(get16(crow + cx * 2 + 2) >> 8);
                    break;
                case PixelFormat::RAW16: break;
            }
        }
        JSAMPROW rp = r.data();
        jpeg_write_scanlines(&cinfo, &rp, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

}  // namespace

// A failed read skips the decode and keeps its own message. A partly filled frame never reaches
// the caller, since failure throws.
Frame decodeJpegToNv21(const std::string& path, const std::string& where) {
    std::vector<uint8_t> file, row;
    std::string error;
    Frame f;
    if (!readWholeFile(path, &file, &error) || !decodeJpeg(file, &f, &row, &error))
        throw ScenarioError(where + ": " + error);
    return f;
}

bool writeJpeg(const Frame& frame, const std::string& path, int quality, std::string* error) {
    FILE* fp = std::fopen(path.c_str(), "wb");
    if (!fp) {
        *error = "cannot create \"" + path + "\": " + std::strerror(errno);
        return false;
    }
    std::vector<uint8_t> row;
    const bool ok = encodeJpeg(fp, frame, quality, &row, error);
    // fclose comes first in the condition so that it runs whether or not encoding worked. It can
    // fail when the last buffered bytes are written out, which turns success into failure; if
    // encoding had already failed, that earlier message is kept.
    if (std::fclose(fp) != 0 && ok) {
        *error = "cannot write \"" + path + "\": " + std::strerror(errno);
        return false;
    }
    return ok;
}

}  // namespace sim
