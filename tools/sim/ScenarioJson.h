// Readers of scenario JSON values: each throws ScenarioError naming the field (where).
#pragma once

#include <json-c/json.h>

#include <cstdint>
#include <set>
#include <string>

#include "Scenario.h"

namespace sim::sj {

const char* typeName(json_object* v);
[[noreturn]] void fail(const std::string& where, const std::string& what);
// p against baseDir unless p is absolute (or baseDir empty).
std::string joinPath(const std::string& baseDir, const std::string& p);
json_object* expectType(json_object* v, json_type t, const std::string& where);
std::string getString(json_object* v, const std::string& where);
std::string getNonEmptyString(json_object* v, const std::string& where);
int64_t getInt(json_object* v, const std::string& where, int64_t lo, int64_t hi);
double getNumber(json_object* v, const std::string& where);
bool getBool(json_object* v, const std::string& where);
// Rejects keys outside the allowed set, to catch misspelt fields.
void checkKeys(json_object* obj, const std::set<std::string>& allowed, const std::string& where);
// The member, or null.
json_object* field(json_object* obj, const char* key);
json_object* requireField(json_object* obj, const char* key, const std::string& where);
// "where.key" ("key" at the top) and "where[i]".
std::string sub(const std::string& where, const char* key);
std::string idx(const std::string& where, size_t i);
// An algorithm type: a number or a name ("diz_algo_hdr" or "hdr"); *text (when given) gets a name.
int parseAlgo(json_object* v, const std::string& where, std::string* text);
// A key -> text object.
void parseParams(json_object* params, const std::string& where, std::vector<std::pair<std::string, std::string>>* out);

}  // namespace sim::sj
