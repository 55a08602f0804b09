// Document capture as the host calls it outside the pipeline: afterProcess on the request (the
// preview vertices come from the scenario's "params", "super_text_vertices"; the page lands in the
// output slot) and joinJpeg on two JPEG files packed into one.
#pragma once

#include <string>
#include <vector>

#include "Scenario.h"

struct json_object;

namespace android {
struct AlgoProcessData;
}

namespace sim {

class Library;

// "document" (an object); kept as its text in s.document. ScenarioError on a bad value.
//   steps      from "afterProcess", "joinJpeg" (default both, in that order)
//   result_jpeg, origin_jpeg   JPEG files handed to joinJpeg (both needed for that step)
//   corners    8 numbers, value  integer: joinJpeg's corners and value (default zeros, 0)
//   output_bytes  the output buffer's size (default the two lengths + 94)
void parseDocument(json_object* root, const std::string& baseDir, Scenario& s);
// Calls the steps; writes document_page.<ext> (the output slot after afterProcess) and
// document_joined.jpg into outDir; returns the report entry, or null without the section.
json_object* runDocumentSteps(const Library& lib, const Scenario& s, android::AlgoProcessData* r,
                              const std::string& outDir, std::vector<std::string>* lines);

}  // namespace sim
