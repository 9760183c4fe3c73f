// Exceptions and the small run-time conversions.
#pragma once

#include <stdexcept>
#include <string>

namespace tk {

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& Message) : std::runtime_error(Message) {}
    std::string Message() const { return what(); }
};

class EConvertError : public Exception {
    using Exception::Exception;
};
class EInvalidGraphic : public Exception {
    using Exception::Exception;
};
class EReadError : public Exception {
    using Exception::Exception;
};
class EWriteError : public Exception {
    using Exception::Exception;
};
class EInvalidOperation : public Exception {
    using Exception::Exception;
};

// An optional sign, then decimal digits or "$" and hexadecimal digits; the value must fit in
// 32 bits (hexadecimal may use all 32 bits, so "$FFFFFFFF" is -1). Anything else, the empty
// text included, raises EConvertError.
int StrToInt(const std::string& S);
std::string IntToStr(long long Value);
// True for an existing file that is not a folder.
bool FileExists(const std::string& FileName);

} // namespace tk
