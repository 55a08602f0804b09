// Algorithm names by type, built once: the common table's "diz_algo_*" name, or "ALGO_<n>" for
// a type without one (as the host's algoTypeToString answers). Out-of-range types give "".
#pragma once

const char* dizAlgoName(int type);
