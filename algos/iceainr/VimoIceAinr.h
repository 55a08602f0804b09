// The ICE AI noise-reduction object as far as blurless needs it: the filtering-weight mask it
// takes over from the burst fusion, and its one-time initialisation with the model file.
#pragma once

#include <cstdint>


namespace android {

constexpr const char* kIceAinrModelPath = "/odm/etc/camera/libiceainr_model.dlc";

class VimoIceAinr {
public:
    VimoIceAinr() = default;
    // Frees the mask.
    virtual ~VimoIceAinr();
    VimoIceAinr(const VimoIceAinr&) = delete;
    VimoIceAinr& operator=(const VimoIceAinr&) = delete;

    // Starts the library on the model; 0 or its status. Here: the status set by setInitStatus.
    virtual int initAlgo(const char* modelPath);
    void setInitStatus(int status) { mInitStatus = status; }
    // Frees the mask (DIZMemTrace::Native) and clears the three mask fields.
    void clearMask();

    bool initialised = false;
    const char* modelPath = nullptr;  // the model initAlgo was given
    // The burst's filtering-weight mask: maskWidth x maskHeight bytes, owned (DIZMemTrace::Native).
    int32_t maskWidth = 0;
    int32_t maskHeight = 0;
    uint8_t* maskBuffer = nullptr;

private:
    int mInitStatus = 0;
};

// Null while the algorithm is not registered.
extern VimoIceAinr* gIceAinrObj;

// Initialises gIceAinrObj once: 0 and "initAlgo success."; on failure the object is deleted,
// gIceAinrObj cleared, "initAlgo failed: %d" logged and the status returned; -1 when there is no
// object or it is initialised already.
int iceAinrInit();

}  // namespace android
