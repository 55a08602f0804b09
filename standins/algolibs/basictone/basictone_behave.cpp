// Behaviour of the stand-in look library: init keeps the LMT and ODT tables (256 bytes each, the
// luma value's new value; an absent or short file is the identity) from the paths of its init
// record, whose layout tells the generation (a small mode word first: generation 0). A run maps
// each luma sample through the LMT table when the LMT stage runs, then through the ODT table, then
// scales it by the radial vignette gain 1 - 0.5 r^2 / rmax^2 around the output's centre; chroma
// is carried over. The output may be smaller than the input (its centre window) and either may be
// 8-bit 4:2:0 or P010 (8-bit value x 4). On the capture path of generation 1 it also fills the
// output record (vignette gains on the table's grid, dither bytes, the combined LUT). Records are
// journalled.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

#include "BasicToneRecords.h"
#include "standin_algobase.h"
#include "standin_rt.h"

namespace {

using android::basictone::InitParamV0;
using android::basictone::InitParamV1;
using android::basictone::OutputParam;
using android::basictone::ProcessParamV0;
using android::basictone::ProcessParamV1;

constexpr int32_t kFormatNv21 = 5, kFormatNv12 = 6, kFormatP010 = 9;

struct ToneState {
    int generation;
    uint8_t lmt[256];
    uint8_t odt[256];
};

void loadTable(const char* path, const char* name, uint8_t* table) {
    for (int i = 0; i < 256; ++i) table[i] = uint8_t(i);
    FILE* f = path != nullptr ? standin_fopen(path, "rb") : nullptr;
    uint8_t bytes[256];
    const size_t n = f != nullptr ? std::fread(bytes, 1, sizeof(bytes), f) : 0;
    if (f != nullptr) std::fclose(f);
    if (n == sizeof(bytes)) std::memcpy(table, bytes, sizeof(bytes));
    standin_journal(standin_self(), "%s table %s", name, n == sizeof(bytes) ? "loaded" : "absent");
}

bool tenBit(const Image& image) { return image.format == kFormatP010; }
bool supported(const Image& image) {
    return image.format == kFormatNv21 || image.format == kFormatNv12 || image.format == kFormatP010;
}

int readSample(const StandinAlgoPlane& p, bool wide, int x, int y) {
    if (!wide) return p.data[size_t(y) * p.stride + x];
    uint16_t s;
    std::memcpy(&s, p.data + size_t(y) * p.stride + size_t(x) * 2, 2);
    return s / 4 > 255 ? 255 : s / 4;
}

void writeSample(const StandinAlgoPlane& p, bool wide, int x, int y, int v) {
    if (!wide) {
        p.data[size_t(y) * p.stride + x] = uint8_t(v);
        return;
    }
    const uint16_t s = uint16_t(v * 4);
    std::memcpy(p.data + size_t(y) * p.stride + size_t(x) * 2, &s, 2);
}

float vignetteGain(int x, int y, int w, int h) {
    const float cx = (w - 1) / 2.0f, cy = (h - 1) / 2.0f;
    const float r2 = (x - cx) * (x - cx) + (y - cy) * (y - cy), max2 = cx * cx + cy * cy;
    return max2 > 0 ? 1.0f - 0.5f * r2 / max2 : 1.0f;
}

void fillOutputRecord(OutputParam* out, uint8_t vigFlag, int w, int h) {
    out->vigFlag = vigFlag;
    out->fStr = 0.5f;
    out->fDvig = 1.25f;
    out->iMaxValueIn = 1023;
    out->toneLutEnable = 1;
    if (out->pfVigTable != nullptr && out->iVigTableSize > 0)
        for (int i = 0; i < out->iVigTableSize; ++i) out->pfVigTable[i] = vignetteGain(i, i, w, h);
    if (out->pfDitherTable != nullptr)
        for (int i = 0; i < 8192; ++i) out->pfDitherTable[i] = uint8_t(i * 7);
    if (out->pCombinedLutTable != nullptr && out->iCombinedLutTableSize > 0)
        for (int i = 0; i < out->iCombinedLutTableSize; ++i) out->pCombinedLutTable[i] = uint16_t(i & 1023);
}

}  // namespace

int behave_toneInit(void** handle, void* param) {
    if (handle == nullptr || param == nullptr) return STANDIN_ALGO_BAD_PARAM;
    uint64_t head;
    std::memcpy(&head, param, sizeof(head));
    auto* state = static_cast<ToneState*>(standin_handle_new(standin_self(), sizeof(ToneState)));
    state->generation = head < 4096 ? 0 : 1;
    const char *lmt, *odt, *vig, *setting;
    int mode = -1;
    if (state->generation == 0) {
        const auto* init = static_cast<const InitParamV0*>(param);
        lmt = init->lmtPath, odt = init->odtPath, vig = init->vigPath, setting = init->settingPath;
        mode = init->settingMode;
    } else {
        const auto* init = static_cast<const InitParamV1*>(param);
        lmt = init->lmtPath, odt = init->odtPath, vig = init->vigPath, setting = init->settingPath;
    }
    standin_journal(standin_self(), "init generation=%d mode=%d lmt=%s odt=%s vig=%s setting=%s", state->generation,
                    mode, standin_str(lmt), standin_str(odt), standin_str(vig), standin_str(setting));
    loadTable(lmt, "lmt", state->lmt);
    loadTable(odt, "odt", state->odt);
    *handle = state;
    return 0;
}

int behave_toneProcess(void* h, InputImage* in, Image* out, void* extra1, void* extra2) {
    const auto* state = static_cast<const ToneState*>(h);
    if (in == nullptr || in->image == nullptr || out == nullptr || extra1 == nullptr) return STANDIN_ALGO_BAD_PARAM;
    const Image& src = *in->image;
    standin_journal_record(standin_self(), "input", &src, sizeof(src));
    standin_journal_record(standin_self(), "output", out, sizeof(*out));
    uint8_t lmtFlag, odtFlag, vigFlag;
    if (state->generation == 0) {
        const auto* p = static_cast<const ProcessParamV0*>(extra1);
        standin_journal_record(standin_self(), "param", p, sizeof(*p));
        lmtFlag = p->lmtFlag, odtFlag = p->odtFlag, vigFlag = p->vigFlag;
    } else {
        const auto* p = static_cast<const ProcessParamV1*>(extra1);
        standin_journal_record(standin_self(), "param", p, sizeof(*p));
        lmtFlag = p->lmtFlag, odtFlag = p->odtFlag, vigFlag = p->vigFlag;
    }
    const StandinAlgoPlane &sy = src.planes[0], &dy = out->planes[0];
    if (!supported(src) || !supported(*out) || sy.data == nullptr || dy.data == nullptr || out->imageWidth <= 0 ||
        out->imageHeight <= 0 || out->imageWidth > src.imageWidth || out->imageHeight > src.imageHeight)
        return STANDIN_ALGO_BAD_PARAM;
    const bool wideIn = tenBit(src), wideOut = tenBit(*out);
    const int w = out->imageWidth, hgt = out->imageHeight;
    const int ox = ((src.imageWidth - w) / 2) & ~1, oy = ((src.imageHeight - hgt) / 2) & ~1;
    for (int y = 0; y < hgt; ++y)
        for (int x = 0; x < w; ++x) {
            int v = readSample(sy, wideIn, x + ox, y + oy);
            if (lmtFlag) v = state->lmt[v];
            if (odtFlag) v = state->odt[v];
            if (vigFlag) v = int(std::lround(v * vignetteGain(x, y, w, hgt)));
            writeSample(dy, wideOut, x, y, v);
        }
    const StandinAlgoPlane &sc = src.planes[1], &dc = out->planes[1];
    if (sc.data != nullptr && dc.data != nullptr)
        for (int y = 0; y < hgt / 2; ++y)
            for (int x = 0; x + 1 < w; x += 2) {
                // Pairs as (U, V): NV21 keeps V first.
                int u = readSample(sc, wideIn, x + ox, y + oy / 2), v = readSample(sc, wideIn, x + ox + 1, y + oy / 2);
                if (src.format == kFormatNv21) std::swap(u, v);
                if (out->format == kFormatNv21) std::swap(u, v);
                writeSample(dc, wideOut, x, y, u);
                writeSample(dc, wideOut, x + 1, y, v);
            }
    if (extra2 != nullptr) {
        auto* record = static_cast<OutputParam*>(extra2);
        fillOutputRecord(record, vigFlag, w, hgt);
        standin_journal_record(standin_self(), "outparam", record, sizeof(*record));
    }
    standin_journal(standin_self(), "tone lmt=%d odt=%d vig=%d %dx%d from %dx%d", lmtFlag, odtFlag, vigFlag, w, hgt,
                    src.imageWidth, src.imageHeight);
    return 0;
}
