// Fails one stdio call on an open stream (fseek answers -1, fread and fwrite move nothing), for the
// paths a step takes when a file it has opened cannot be sought, read or written.
#pragma once

namespace stdiofault {
enum class Call { Seek, Read, Write };
// The n-th call of the kind from now (1 = the next one) fails; n <= 0 cancels that kind.
void failNth(Call call, int n);
// Cancels every kind.
void clear();
// True while an armed failure of the kind has not happened yet.
bool armed(Call call);
}  // namespace stdiofault
