// Decision-tree configurations of a given size for the realistic fixture and the benchmark, made
// against params_realistic.json: two prerequisite chains (rear, front) of multi-algorithm nodes
// whose conditions are one to four levels deep over scene, ISO, HDR, zoom, faces and tripod
// values, each with zero to five plans and its own algorithm-parameter node (dynamic EV entries
// included), and a list of single-algorithm nodes. The last node of each chain always holds.
#pragma once

#include <string>
#include <vector>

// With variables, every algorithm-parameter node also holds one plan per variable that asks for
// it and never holds ("lt" a bound below any value), so that the chosen node's plans make a
// project decision compute each of its variables every frame without changing the result.
std::string makeTreeConfig(int nodes, const std::vector<std::string>& variables = {});
