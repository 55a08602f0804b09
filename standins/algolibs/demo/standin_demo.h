// Records of the demonstration stand-in (libstandin_demo.so).
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// One 8-bit plane: width and height in pixels, stride in bytes.
typedef struct StandinDemoPlane {
    uint8_t* data;
    int32_t width;
    int32_t height;
    int32_t stride;
} StandinDemoPlane;

// Progress callback; a non-zero answer asks the library to stop.
typedef int (*StandinDemoProgress)(int percent, void* user);

// Table filled by get_demo_api.
typedef struct StandinDemoApi {
    const char* (*getVersion)(void);
    void* reserved;
    int (*ping)(int value);
} StandinDemoApi;

#ifdef __cplusplus
}
#endif
