// Helpers the capture pipeline's builder and its checks share.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace procpipeline {

// The data entries in use, bounded to the size of a stage's data (logged when out of range).
int boundedDataNum(const char* stageName, int32_t dependencyNum);

bool contains(const std::vector<std::string>& list, const std::string& name);

}  // namespace procpipeline
