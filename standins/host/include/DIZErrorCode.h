// The host's error-code record: algorithms mark a failure class (map type, category, code)
// for the host's statistics. Every call is journalled for tests.
#pragma once

#include <string>
#include <vector>

#include "DIZExport.h"

class DIZ_EXPORT DIZErrorCode {
public:
    static DIZErrorCode* getInstance();
    void setErrorCode(int mapType, int category, int code, bool enable);

    // One line per call: "setErrorCode(0, 2, 304, 1)".
    static std::vector<std::string> journal();
    static void clearJournal();
};
