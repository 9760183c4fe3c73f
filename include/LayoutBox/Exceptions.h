// The toolkit's exceptions: every error it raises is an Exception.
#pragma once

#include <stdexcept>
#include <string>

namespace tk {

// Deriving from std::runtime_error lets a handler for std::exception catch every toolkit error
// too.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& Message) : std::runtime_error(Message) {}
    // Returns what() as a new std::string copy.
    std::string Message() const { return what(); }
};

// Each derived error inherits the message constructor and adds nothing else.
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

} // namespace tk
