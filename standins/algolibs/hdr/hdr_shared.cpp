// What the HDR-and-denoise engine stand-ins share.
#include "hdr_shared.h"

#include <cstdio>
#include <string>

#include "standin_rt.h"

namespace {
// Writes journal lines for the face and denoise records, fills in the version record and compares
// image geometry for the engines that include it. The journal functions only read what they are
// handed, and the denoise line hashes the noise table through the checksum. The version record is
// the one piece of lasting state: it lives in statics, so each call rewrites what earlier callers
// still point at.
constexpr int kMaxFaces = 10;
}

uint32_t standin_hdr_checksum(const uint8_t* data, size_t size) {
    uint32_t h = 2166136261u;
    // The product wraps modulo 2^32 by design, and an empty block returns the starting value
    // unchanged.
    for (size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 16777619u;
    return h;
}

void standin_hdr_journal_faces(const StandinHdrFaceInfo* f) {
    std::string faces = "faces n=" + std::to_string(f != nullptr ? f->nFace : -1);
    if (f != nullptr && f->rcFace != nullptr && f->lFaceOrient != nullptr) {
        // The printed count stays as given while the loop is clamped: nFace 12 prints n=12 and ten
        // rectangles, nFace -3 prints n=-3 and none.
        const int n = f->nFace < 0 ? 0 : (f->nFace > kMaxFaces ? kMaxFaces : f->nFace);
        for (int i = 0; i < n; ++i) {
            char item[96];
            snprintf(item, sizeof item, " [%d,%d,%d,%d/%d]", f->rcFace[i].left, f->rcFace[i].top, f->rcFace[i].right,
                     f->rcFace[i].bottom, f->lFaceOrient[i]);
            faces += item;
        }
    }
    standin_journal(standin_self(), "%s", faces.c_str());
}

void standin_hdr_journal_denoise(const StandinHdrDenoiseParam* d) {
    if (d == nullptr) return;
    standin_lib* lib = standin_self();
    standin_journal(lib, "denoise lumin=%d color=%d sharp=%d ring=%d type=%d needNcf=%lld", d->i32LuminDenoiseLevel,
                    d->i32ColorDenoiseLevel, d->i32SharpLevel, d->i32RingNoiseLevel, d->DenoiserType,
                    static_cast<long long>(d->needNcf));
    if (d->pNcfTable != nullptr) {
        // A non-null table must have 4096 readable bytes, as no length comes with it.
        standin_journal(lib, "ncf checksum=%08x", standin_hdr_checksum(d->pNcfTable, 4096));
    } else {
        standin_journal(lib, "ncf none");
    }
}

StandinHdrVersion* standin_hdr_version_record(int major) {
    static StandinHdrVersion version = {0, 0, 0, {0, 0, 0, 0, 0}, nullptr};
    static std::string longText;
    version.major = major;
    version.text = standin_version(standin_self());
    // Control "long_version" n: the text padded with 'v' to n characters.
    const int n = standin_control_int(standin_self(), "long_version", 0);
    if (n > 0) {
        longText = version.text != nullptr ? version.text : "";
        // resize also cuts: with n = 2 a text "1.5" becomes "1.". The string is static so that the
        // pointer stored below outlives the call.
        longText.resize(static_cast<size_t>(n), 'v');
        version.text = longText.c_str();
    }
    return &version;
}

int standin_hdr_same_geometry(const StandinHdrOffscreen* a, const StandinHdrOffscreen* b) {
    // Pitches are left out, so images that match here may still have different row strides.
    return a->u32PixelArrayFormat == b->u32PixelArrayFormat && a->i32Width == b->i32Width &&
           a->i32Height == b->i32Height;
}
