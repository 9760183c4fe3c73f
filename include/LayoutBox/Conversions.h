// Text to integer and back.
#pragma once

#include "Exceptions.h"

#include <string>

namespace tk {

// An optional sign and decimal digits, or "$" and hexadecimal digits; the value must fit in
// 32 bits (hexadecimal may use all 32 bits, so "$FFFFFFFF" is -1). Anything else, the empty
// text included, raises EConvertError.
int StrToInt(const std::string& S);
std::string IntToStr(long long Value);

} // namespace tk
