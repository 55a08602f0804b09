// The camera application as the stand-in host sees it for watermarks: scripted answers to
// DIZDataUtils::getWaterMarkFromApp, delivered from a thread of its own after a delay, never,
// or as a broken promise; the request lists it received; and its RGBA bitmaps.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dizcommon/DIZKeyValue.h"

namespace DizWatermarkApp {

// A slogan of an answer: an RGBA bitmap (rows 4 x width bytes) and its place.
struct Slogan {
    uint32_t refWidth = 4000;
    uint32_t width = 0;
    uint32_t height = 0;
    int32_t borderX = 0;
    int32_t borderY = 0;       // distance of the slogan's bottom from the picture's bottom
    std::vector<uint8_t> rgba;
    bool convert = true;       // also hand the converted pixels (sloganAddr)
    params_list_t extraKV;     // further keys ("watermark_overlay_composite_info", ...)
};

enum class Delivery { Answer, Never, BreakPromise };
// "final_buffer" of an answer: none; the picture composed by the application (the photo at the
// top-left of a jpeg_width x jpeg_height buffer of its format, white around it, every slogan
// blended by the stand-in watermark rule at x = borderX, y = height - sloganHeight - borderY);
// an address that is no buffer; a buffer of half the size; a RAW16 buffer.
enum class FinalBuffer { None, Compose, Forged, WrongSize, WrongFormat };
// "gain_map" of an answer: none; an RGB buffer (format 3) of gainWidth x gainHeight filled with
// gainFill; an address that is no buffer; a Y8 buffer of that size; the buffer the request
// handed over, filled with gainFill.
enum class GainMap { None, Return, Forged, WrongFormat, Handed };

struct Answer {
    Delivery delivery = Delivery::Answer;
    int delayMs = 0;
    uint32_t bgWidth = 0;
    uint32_t bgHeight = 0;
    uint32_t bgType = 0;
    int32_t makeupX = 0;
    int32_t makeupY = 0;
    std::vector<Slogan> slogans;
    params_list_t reserves;
    FinalBuffer finalBuffer = FinalBuffer::None;
    GainMap gainMap = GainMap::None;
    uint32_t gainWidth = 0;
    uint32_t gainHeight = 0;
    uint8_t gainFill = 0x40;
};

// Queues the answer to the next request (in order). A request without a queued answer gets an
// empty block at once.
void push(const Answer& answer);
// Joins the answering threads, breaks the promises still pending, forgets the queue, the
// journal and the counters.
void reset();
// The request lists received, in order.
std::vector<std::vector<std::string>> requests();
// Calls of DIZDataUtils::releaseSloganParam, and the blocks it freed.
size_t releaseCalls();
size_t releasedBlocks();
// A new RGBA bitmap of the application (a tracked native block), as its address.
uint64_t createBitmap(uint32_t width, uint32_t height, const uint8_t* rgba);

}  // namespace DizWatermarkApp
