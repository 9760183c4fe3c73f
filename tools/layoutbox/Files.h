// The tool's files: its input, read with a limit, and its outputs, written so that a failed
// write is reported and never destroys what was there.
#pragma once

#include <LayoutBox/StringList.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace layoutboxtool {

// An output that could not be written; the message names it.
class TWriteFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What keeping one markup line costs beyond its bytes. Lines count it against the limit, so
// that a stream of empty lines cannot take many times the limit in memory.
constexpr long long LineCost = 32;

// "standard input" for "-", the quoted file name otherwise.
std::string InputName(const std::string& Input);

// The markup lines of Input ("-" is standard input), split at "\n", "\r\n" or "\r" as
// TStringList::SetText splits, read a piece at a time. Raises TUsageError, naming the file,
// when it cannot be read or when its lines take more than MaxInput bytes, each line counting
// its bytes and LineCost. With RegularFileOnly anything but a regular file (a FIFO, a device,
// standard input) is refused without waiting on it.
tk::TStringList ReadLines(const std::string& Input, long long MaxInput,
                          bool RegularFileOnly = false);

// The bytes of a stored form. A binary form opens with the signature "TPF0" and a text form,
// after blanks, with the word "object"; when the first bytes are neither, reading stops there
// and what was read is returned, which is enough for the form reader to say what is wrong.
// Raises TUsageError, naming the file, when it cannot be read or is longer than MaxInput.
std::vector<char> ReadForm(const std::string& Input, long long MaxInput);

// Makes sure that descriptors 0, 1 and 2 are open, so that no file the tool opens takes one
// of their numbers: a closed one is opened on /dev/null for the direction it is not used in,
// so writing to a closed standard output still fails, as it should.
void ReserveStandardDescriptors();
// Raise TWriteFailure when standard output cannot take the bytes, or cannot be flushed and
// closed; every write to standard output goes through WriteStandardOutput, and
// CloseStandardOutput is its last step.
void WriteStandardOutput(std::string_view Bytes);
void CloseStandardOutput();

// Sends what is written to standard error to /dev/null while it lives, for libraries that
// print their own messages (the PNG writer's "libpng error: ..."): the tool reports their
// failures in its own one line.
class TQuietStandardError {
public:
    TQuietStandardError();
    ~TQuietStandardError();
    TQuietStandardError(const TQuietStandardError&) = delete;
    TQuietStandardError& operator=(const TQuietStandardError&) = delete;

private:
    int FSaved;
};

// Replaces the file at Path with what Write writes to the name it is given: a new file in
// the same folder, renamed over Path (or over the file a link at Path names) once Write has
// returned. When Write raises, the new file goes and Path is left as it was. A Path that is
// no regular file, such as a device or a pipe, is written in place. Raises TWriteFailure,
// naming Path, when the new file cannot be made or renamed; passes on what Write raises.
void ReplaceFile(const std::string& Path, const std::function<void(const std::string&)>& Write);
// Replaces the file at Path with Bytes, every write and the close checked. Raises
// TWriteFailure naming Path.
void WriteFileBytes(const std::string& Path, std::string_view Bytes);

} // namespace layoutboxtool
