// The digest's metadata fields and the process-wide values of the parse, one "name=value" line
// each, in record order (reviewed goldens compare these).
#pragma once

#include <string>

#include "DizMetadataDecision.h"

std::string digestText(const DizMetadataDecision& md);
