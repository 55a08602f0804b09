// What the HDR-and-denoise engine stand-ins share: journal lines of the face record and of the
// denoise record with the noise table's checksum, the version record the engines hand back, and
// the geometry test of an input image against the result.
#ifndef STANDIN_HDR_SHARED_H
#define STANDIN_HDR_SHARED_H

#include <stddef.h>
#include <stdint.h>

#include "standin_hdr.h"

#ifdef __cplusplus
extern "C" {
#endif

// FNV-1a of a block.
uint32_t standin_hdr_checksum(const uint8_t* data, size_t size);
// "faces n=<count> [l,t,r,b/orientation]..." (at most 10 faces).
void standin_hdr_journal_faces(const StandinHdrFaceInfo* faces);
// "denoise lumin=.. color=.. sharp=.. ring=.. type=.. needNcf=..", then "ncf checksum=.." or
// "ncf none".
void standin_hdr_journal_denoise(const StandinHdrDenoiseParam* denoise);
// Same format, width and height.
int standin_hdr_same_geometry(const StandinHdrOffscreen* a, const StandinHdrOffscreen* b);
// The library's version record (its text is the library's version; control "long_version" n pads it
// with 'v' to n characters).
StandinHdrVersion* standin_hdr_version_record(int major);

#ifdef __cplusplus
}
#endif

#endif
