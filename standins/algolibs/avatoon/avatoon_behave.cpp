// Behaviour of the face-avatar wrapper stand-in. The initialised state and the last input are
// the library's own, shared by every user in the process.
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

#include "standin_avatoon.h"
#include "standin_rt.h"

namespace {

std::mutex gLock;
int gInitialised = 0;
bool gHaveInput = false;
StandinFuInput gInput;
// A preview load's completion: the callback runs on the library's own thread once the control
// key "hold_load" is 0 (re-read every millisecond, at most two seconds).
std::thread gLoader;

void joinLoader() {
    if (gLoader.joinable()) gLoader.join();
}

}  // namespace

int behave_fuWrapperInit(const char* folder, int value) {
    standin_journal(standin_self(), "init folder %s value %d", folder != nullptr ? folder : "(null)", value);
    // Held while the control key "hold_init" is not 0 (re-read every millisecond, at most two seconds).
    for (int i = 0; i < 2000 && standin_control_int(standin_self(), "hold_init", 0) != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::lock_guard<std::mutex> hold(gLock);
    gInitialised = 1;
    return 0;
}

int behave_fuWrapperReturnInitState(void) {
    std::lock_guard<std::mutex> hold(gLock);
    return gInitialised != 0 ? 2 : 0;
}

int behave_fuWrapperUnint(void) {
    joinLoader();
    std::lock_guard<std::mutex> hold(gLock);
    gInitialised = 0;
    gHaveInput = false;
    return 0;
}

void behave_fuWrapperPreprocess(void* input) {
    if (input == nullptr) return;
    StandinFuInput in;
    std::memcpy(&in, input, sizeof(in));
    size_t nonZeroTail = 0;
    for (uint8_t b : in.tail) nonZeroTail += b != 0;
    const size_t length = strnlen(in.json, sizeof(in.json));
    standin_journal(standin_self(), "FuWrapperInput orientation %d, %d, %d x %d, %d x %d, lens %d, %d %d, json %zu bytes, tail %zu",
                    in.orientation, in.one4, in.width, in.height, in.width2, in.height2, in.lensFacing, in.one28,
                    in.one29, length, nonZeroTail);
    // Byte 8232 (tail 10): the load answers a preload request.
    if (in.tail[10] != 0) standin_journal(standin_self(), "FuWrapperInput preload %d", in.tail[10]);
    void (*callback)() = nullptr;
    std::memcpy(&callback, in.tail + 2, sizeof(callback));
    if (callback != nullptr) {
        joinLoader();
        standin_lib* self = standin_self();
        gLoader = std::thread([self, callback] {
            for (int i = 0; i < 2000 && standin_control_int(self, "hold_load", 0) != 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            standin_journal(self, "load done");
            callback();
        });
    }
    std::lock_guard<std::mutex> hold(gLock);
    gInput = in;
    gHaveInput = true;
}

int behave_fuWrapperDoprocess(void* frame, int n) {
    if (frame == nullptr) return -1;
    // n 0: the preview's 40-byte record (no orientation or lens words).
    StandinFuFrame f{};
    std::memcpy(&f, frame, n == 0 ? 40 : sizeof(f));
    standin_journal(standin_self(), "FuWrapperFrame format %d, %d x %d, stride %d, scanline %d, orientation %d, lens %d, %d; n %d",
                    f.format, f.width, f.height, f.stride, f.scanline, f.orientation, f.lensFacing, f.zero44, n);
    std::lock_guard<std::mutex> hold(gLock);
    if (gInitialised == 0 || !gHaveInput || f.luma == nullptr || f.width <= 0 || f.height <= 0 || f.stride < f.width)
        return -2;
    // The visible pixels as handed over, before the marker is drawn.
    unsigned long long lumaSum = 0, chromaSum = 0;
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) lumaSum += f.luma[size_t(y) * size_t(f.stride) + size_t(x)];
    for (int y = 0; f.chroma != nullptr && y < f.height / 2; ++y)
        for (int x = 0; x < f.width; ++x) chromaSum += f.chroma[size_t(y) * size_t(f.stride) + size_t(x)];
    standin_journal(standin_self(), "FuWrapperFrame sums luma %llu, chroma %llu", lumaSum, chromaSum);
    standin_avatoon::draw(f.luma, f.width, f.height, f.stride, f.orientation, f.lensFacing,
                          strnlen(gInput.json, sizeof(gInput.json)));
    gHaveInput = false;
    return 0;
}
