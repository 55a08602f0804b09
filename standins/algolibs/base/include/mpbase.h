// ArcSoft base memory functions, as the ArcSoft engines and the library call
// them (libmpbase.so). A null context is the usual argument.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

void* MMemAlloc(void* hContext, long size);
void MMemFree(void* hContext, void* p);
void MMemCpy(void* dst, const void* src, long size);
void MMemSet(void* p, int value, long size);
void MMemMove(void* dst, const void* src, long size);

#ifdef __cplusplus
}
#endif
