// The debug command of the first face-beauty generation: the record FbCommand filled from the
// face-beauty section of the debug switch file "/odm/etc/camera/config/fbparam.txt" (a line
// beginning "FbParams:", then 40 pairs of a free name line and an unsigned decimal value line), and
// the subsystem's debug level, which value 0 of the file sets.
#pragma once

#include <cstdint>

#include "FbCommand.h"

namespace facebeauty {

constexpr const char* kDebugFile = "/odm/etc/camera/config/fbparam.txt";
constexpr int kDebugValues = 40;

// The log level of every configParam_t built from now on: 2 until a debug file sets it.
int32_t debugLevel();
void setDebugLevel(int32_t level);

// The record after a reset: every field 0 except the debug switch and the three stage switches
// (1), and dump_time the reset's monotonic time in microseconds.
void resetCommand(FbCommand* command);

}  // namespace facebeauty

namespace android {

// Resets *command, then fills it from the debug file: 0, or -13 when the file does not exist
// (record reset, debug level unchanged). A file without the "FbParams:" line leaves the reset
// record and the debug level as they are. Values the file lacks are 0.
int faceBeauty_debug(FbCommand* command);

}  // namespace android
