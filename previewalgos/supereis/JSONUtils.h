// The EIS configuration file's loader: its version, and the EIS_CFG of a stabilisation mode,
// output size, camera and calibration mode. No state between calls.
#pragma once

// RapidJSON's stack adds to a null pointer before its first allocation: harmless, but the
// sanitizer's pointer-overflow check stops on it.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((no_sanitize("pointer-overflow"))), apply_to = function)
#endif
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/filereadstream.h>
#if defined(__clang__)
#pragma clang attribute pop
#endif

#include <cstddef>
#include <string>

#include "EISConfig.h"

namespace android {

using EisJsonValue = rapidjson::Value;

// Typed read of an object's member by key: false (target unchanged) when the key is absent or
// its value does not have the target's kind. A non-object has no members.
template <typename T>
bool JSONGet(const EisJsonValue& object, const char* key, T& target);
// An array of exactly n values of the kind; false at the first element that does not qualify
// (those before it stay stored).
template <typename T>
bool JSONGetArray(const EisJsonValue& object, const char* key, T* targets, size_t n);

// Parses the file (comments allowed, full-precision numbers); false with a log line when it
// cannot be opened or is not one JSON document.
bool json_parse_file(const std::string& path, rapidjson::Document& document);

class JsonUtils {
public:
    // Fills cfg from the file; cfg->camCfgCount holds the capacity of whichever camera record
    // array is set (at most 8 are used).
    static bool loadConfiguration(const std::string& path, EISMode mode, EISOutput output, uint32_t cameraId,
                                  const std::string& mod, EIS_CFG* cfg);
    // Copies a "Ver" shorter than 8 characters into version (no terminator written).
    static bool loadConfigurationVersion(const std::string& path, char* version);
    // Frees the tables of the first camCfgCount records and the array itself (tracked memory).
    static void freeConfiguration(EIS_CFG* cfg);
};

}  // namespace android
