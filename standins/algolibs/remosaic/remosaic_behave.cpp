// Behaviour of the stand-in remosaic engine: init keeps the frame size, the gain-map call checks
// the calibration block sizes, and the run reorders each 4 x 4 quad-Bayer tile into RGGB Bayer
// (tile positions 0, 2, 1, 3 on both axes). Input and output are RAW16 (2 bytes a pixel) or
// packed RAW10 (5 bytes per 4 pixels), told apart by their sizes. Records are journalled.
#include <cstdint>
#include <vector>

#include "RemosaicRecords.h"
#include "standin_rt.h"

namespace {

using android::remosaic::GainRecord;
using android::remosaic::InitRecord;
using android::remosaic::ParamRecord;

// Frame size shared by the calls: init sets it, process depends on it, and deinit zeroes it, after
// which process returns -2 until another init.
int gWidth = 0, gHeight = 0;

// Swaps the two low bits and keeps the tile base: 4, 5, 6, 7 become 4, 6, 5, 7. The swap is its
// own inverse.
int tilePlace(int v) { return (v & ~3) | (((v & 1) << 1) | ((v >> 1) & 1)); }

uint64_t raw16Bytes() { return uint64_t(gWidth) * gHeight * 2; }
uint64_t raw10Bytes() { return uint64_t(gWidth) * gHeight * 5 / 4; }

// Unpacks to one uint16_t per pixel, with the byte count alone choosing the format. For 8 x 4
// pixels that is 64 bytes of RAW16 or 40 of RAW10; another size gives false.
bool readPixels(const uint8_t* src, uint64_t size, std::vector<uint16_t>& px) {
    const size_t n = size_t(gWidth) * gHeight;
    px.assign(n, 0);
    if (size == raw16Bytes()) {
        for (size_t i = 0; i < n; ++i) px[i] = uint16_t(src[2 * i] | (src[2 * i + 1] << 8));
        return true;
    }
    if (size != raw10Bytes() || gWidth % 4 != 0) return false;
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* g = src + (i / 4) * 5;
        // The first four bytes hold the upper eight bits of each pixel and the fifth holds the low
        // pairs, pixel 0 lowest. With g[1] = 0x80 and g[4] = 0x0C, pixel 1 is 512 + 3 = 515.
        px[i] = uint16_t((g[i % 4] << 2) | ((g[4] >> (2 * (i % 4))) & 3));
    }
    return true;
}

bool writePixels(const std::vector<uint16_t>& px, uint8_t* dst, uint64_t size) {
    if (size == raw16Bytes()) {
        for (size_t i = 0; i < px.size(); ++i) {
            dst[2 * i] = uint8_t(px[i]);
            dst[2 * i + 1] = uint8_t(px[i] >> 8);
        }
        return true;
    }
    if (size != raw10Bytes() || gWidth % 4 != 0) return false;
    for (size_t g = 0; g < px.size() / 4; ++g) {
        uint8_t* o = dst + g * 5;
        // Cleared first because the loop ORs two bits of each pixel into it.
        o[4] = 0;
        for (int k = 0; k < 4; ++k) {
            const uint16_t v = px[g * 4 + k] & 0x3ff;
            o[k] = uint8_t(v >> 2);
            o[4] = uint8_t(o[4] | ((v & 3) << (2 * k)));
        }
    }
    return true;
}

}  // namespace

void behave_remosaic_init(InitRecord* record) {
    // Journalled ahead of the null check, so a null record is passed on with size 0 and the stored
    // frame size stays as it was.
    standin_journal_record(standin_self(), "init", record, record != nullptr ? sizeof(*record) : 0);
    if (record == nullptr) return;
    gWidth = record->width;
    gHeight = record->height;
}

int behave_remosaic_gainmap_gen(const unsigned char* crosstalk, int crosstalkSize, const unsigned char* otp,
                                int otpSize, int /*flag*/) {
    if (crosstalk == nullptr || otp == nullptr || crosstalkSize != int(android::remosaic::kCrosstalkBytes) ||
        otpSize != int(android::remosaic::kOtpBytes))
        return -2;
    standin_journal(standin_self(), "gainmap crosstalk[0]=%d otp[0]=%d", crosstalk[0], otp[0]);
    return 0;
}

void behave_remosaic_process_param_set(ParamRecord* record) {
    standin_journal_record(standin_self(), "param", record, record != nullptr ? sizeof(*record) : 0);
}

void behave_remosaic_process_gain_set(GainRecord* record) {
    standin_journal_record(standin_self(), "gain", record, record != nullptr ? sizeof(*record) : 0);
}

// Each buffer's format is judged from its own size, so RAW16 input can become RAW10 output. The
// whole source is unpacked before the destination is written, which lets both be the same buffer.
// A size that fits neither format returns -3.
int behave_remosaic_process(void* src, unsigned int srcSize, void* dst, unsigned int dstSize) {
    if (src == nullptr || dst == nullptr || gWidth <= 0 || gHeight <= 0) return -2;
    std::vector<uint16_t> in, out;
    if (!readPixels(static_cast<const uint8_t*>(src), srcSize, in)) return -3;
    out.assign(in.size(), 0);
    for (int y = 0; y < gHeight; ++y) {
        int sy = tilePlace(y);
        // In a cut-off last tile the swapped row can fall outside the frame: with height 6, row 5
        // would read row 6, so it keeps its own place.
        if (sy >= gHeight) sy = y;
        for (int x = 0; x < gWidth; ++x) {
            int sx = tilePlace(x);
            if (sx >= gWidth) sx = x;
            out[size_t(y) * gWidth + x] = in[size_t(sy) * gWidth + sx];
        }
    }
    if (!writePixels(out, static_cast<uint8_t*>(dst), dstSize)) return -3;
    standin_journal(standin_self(), "remosaic %dx%d %u -> %u", gWidth, gHeight, srcSize, dstSize);
    return 0;
}

void behave_remosaic_deinit() {
    gWidth = 0;
    gHeight = 0;
}
