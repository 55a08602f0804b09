// Choice of a decision class by device project: the host's project table under an override key
// and a map from project code to creator that each project's source file fills at load.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <new>
#include <string>

#include "DIZInterfaceLog.h"
#include "DizDecisionProjectTable.h"
#include "DIZMemTrace.h"


// Copies the host's value into table (zeroed first): the count word and as many project codes as
// the host reported (entryCount, at most 32), each cut to 127 characters. Null value: table stays
// zero. The reported count bounds the copy: a value shorter than a whole table is not read past.
void dizCopyProjectTable(DecisionProjectTable& table, const void* value, size_t entryCount);
// Reads the table under key from the host when its count is still 0 (a table without entries is
// asked for again next time). Returns entry 0, the project code ("" when none).
std::string dizReadProjectCode(DecisionProjectTable& table, const char* key);

// new T, entered in the host's memory trace with the caller's file and line (null on failure).
template <typename T>
T* dizTrackedNew(const char* file, int line) {
    T* object = new (std::nothrow) T();
    if (object != nullptr) DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(object, sizeof(T), file, line));
    return object;
}

// SelfTracked: Base enters and leaves the memory trace itself (its constructor and destructor).
template <typename Base, bool SelfTracked = false>
class DizProjectFactory {
public:
    using Creator = Base* (*)();

    // The creators by project code; built on first use, so registrations at load never find it
    // missing.
    static std::map<std::string, Creator>& constructorMap() {
        static std::map<std::string, Creator> map;
        return map;
    }
    // Adds a project's creator unless the code is registered already (the first stays).
    static bool registerProject(const std::string& code, Creator creator) {
        if (code.empty() || creator == nullptr) return false;
        return constructorMap().emplace(code, creator).second;
    }

protected:
    // The object of the table's project ("using class: <className><code>"), else a new Default
    // ("using default class: <className>").
    template <typename Default>
    static Base* create(DecisionProjectTable& table, const char* key, const char* className) {
        const std::string code = dizReadProjectCode(table, key);
        auto& map = constructorMap();
        auto it = code.empty() ? map.end() : map.find(code);
        if (it != map.end()) {
            DIZ_LOGI(ALGO_CAPTUREDECISION, "using class: %s%s", className, code.c_str());
            Base* client = it->second();
            if (client != nullptr) return client;
            DIZ_LOGE(ALGO_CAPTUREDECISION, "creator of %s gave no object", code.c_str());
        }
        DIZ_LOGI(ALGO_CAPTUREDECISION, "using default class: %s", className);
        if constexpr (SelfTracked) {
            return new (std::nothrow) Default();
        } else {
            return dizTrackedNew<Default>("DizProjectFactory.h", __LINE__);
        }
    }
};
