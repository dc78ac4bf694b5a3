// SPDX-License-Identifier: MIT
// The order in which folder entries are listed, as a file manager shows them.
#pragma once

#include <string>

namespace platform {

// Negative, zero or positive as a sorts before, with or after b: letters compared without
// regard to case and runs of digits by their value (IMG_2 before IMG_10). Names equal in
// that sense are ordered by their bytes, so the order is total.
int CompareNatural(const char* a, const char* b);

// The bytes of name's place in that order: comparing two keys as bytes (a key that is a
// prefix of the other first) orders names as CompareNatural does, up to names equal in
// its sense, which then go by their own bytes. One key per name makes sorting a large
// folder a run of plain byte comparisons.
void NaturalKey(const char* name, std::string& key);

}  // namespace platform
