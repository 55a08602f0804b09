// The reference portrait's own GLES work (textures, read-back) through calls taken from the GLES
// library the caller's context has loaded, and the BMP dumps. The library links no GPU library.
#pragma once

#include <cstdint>

namespace android {
namespace refgles {

// True when the process has a GLES library loaded with every call used here.
bool available();

// A width x height RGBA texture without data (linear filters, clamped edges); -1 without GLES.
int createTexture(int width, int height);
void deleteTexture(int texture);

// Reads width x height RGBA pixels of texture into pixels (row 0 first); false without GLES.
bool readTexture(int texture, int width, int height, uint8_t* pixels);

// Writes the RGBA pixels as a 24-bit bottom-up BMP at path (a device path).
void saveSinglePortraitBitmap(int width, int height, const uint8_t* rgba, const char* path);

// The texture read back and written as above.
void saveSinglePortraitTexture(int texture, int width, int height, const char* path);

}  // namespace refgles
}  // namespace android
