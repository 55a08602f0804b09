// The stand-in application's bitmaps behind DIZDataUtils::getAppBitmap, createAppBitmap and
// array2rgba: pixel blocks by id, made by the tests (or by createAppBitmap), with switches that
// fail the next creations or look-ups.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace DizAppBitmaps {

// A bitmap of the given bytes (rows of stride bytes); returns its id (never 0).
long add(uint32_t width, uint32_t height, uint32_t format, uint32_t stride, std::vector<uint8_t> bytes);
// The bytes of a bitmap, empty for an unknown id.
std::vector<uint8_t> bytes(long id);
bool exists(long id);
// The env texts the calls were given, in order.
std::vector<std::string> envs();
// createAppBitmap answers 0 while set.
void failCreate(bool on);
// The n-th getAppBitmap from now (1 = the next) answers false; n <= 0 cancels.
void failNthGet(int n);
// createAppBitmap makes its bitmaps this many pixels wider and higher than asked (0: as asked).
void createLarger(uint32_t extra);
// Every bitmap forgotten, the switches off, the env list cleared.
void clear();

}  // namespace DizAppBitmaps
