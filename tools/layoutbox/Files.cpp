/*
 * Reads the tool's input and writes its outputs. TInput opens a file or standard input and reads
 * it a piece at a time; ReadLines splits what it reads into markup lines and ReadForm collects a
 * form's bytes, both counting against MaxInput and raising through TInput::TooLarge. ReplaceFile
 * writes a new file beside the target and renames it over it, and WriteFileBytes fills that new
 * file. The standard-stream helpers keep descriptors 0 to 2 open, check every write to standard
 * output and can send standard error to /dev/null for a while.
 */
#include "Files.h"

#include "Options.h"

#include <LayoutBox/FormTree.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

namespace layoutboxtool {

namespace fs = std::filesystem;

std::string InputName(const std::string& Input) {
    return Input == "-" ? "standard input" : "'" + Input + "'";
}

namespace {

// An input file, or standard input, read a piece at a time.
class TInput {
public:
    // For "-" without RegularOnly nothing is opened and FFd stays 0, so reads come from descriptor
    // 0. A folder is refused before any open so that it gets a message of its own.
    explicit TInput(const std::string& Input, bool RegularOnly = false) : FName(InputName(Input)) {
        if (Input == "-" && !RegularOnly)
            return;
        std::error_code ec;
        if (fs::is_directory(Input, ec))
            throw TUsageError("cannot read " + FName + ": it is a folder");
        if (RegularOnly) {
            OpenRegular(Input);
            return;
        }
        FFd = ::open(Input.c_str(), O_RDONLY | O_CLOEXEC);
        if (FFd < 0)
            throw TUsageError("cannot read " + FName + ": " + std::strerror(errno));
    }
    ~TInput() {
        // Descriptor 0 is never closed: FFd is 0 either for standard input itself or as the mark
        // of no open file after a failed OpenRegular.
        if (FFd > 0)
            ::close(FFd);
    }
    TInput(const TInput&) = delete;
    TInput& operator=(const TInput&) = delete;

    // Up to Size bytes into Buffer; 0 at the end.
    std::size_t Read(char* Buffer, std::size_t Size) {
        for (;;) {
            // A read cut short by a signal (EINTR) is tried again; any other error is raised with
            // the file's name.
            const ssize_t n = ::read(FFd, Buffer, Size);
            if (n >= 0)
                return static_cast<std::size_t>(n);
            if (errno != EINTR)
                throw TUsageError("cannot read " + FName + ": " + std::strerror(errno));
        }
    }

    [[noreturn]] void TooLarge(const std::string& What, long long Limit) const {
        throw TUsageError(FName + " holds more than " + std::to_string(Limit) + " bytes of " +
                          What + " (--max-input raises the limit)");
    }

private:
    // A FIFO or a device may keep an open or a read waiting forever: only a regular file is
    // opened, looked at before the open and again after it, which does not wait.
    void OpenRegular(const std::string& Input) {
        auto refuse = [this] {
            throw TUsageError("cannot read " + FName + ": not a regular file");
        };
        struct stat st {};
        if (::stat(Input.c_str(), &st) != 0)
            throw TUsageError("cannot read " + FName + ": " + std::strerror(errno));
        if (!S_ISREG(st.st_mode))
            refuse();
        // O_NONBLOCK keeps the open from waiting if the path was swapped for a FIFO after the
        // stat; the fstat below then checks what was actually opened.
        FFd = ::open(Input.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (FFd < 0) {
            // Reset to 0 so that the destructor closes nothing.
            FFd = 0;
            throw TUsageError("cannot read " + FName + ": " + std::strerror(errno));
        }
        if (::fstat(FFd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(FFd);
            FFd = 0;
            refuse();
        }
    }

    std::string FName;
    int FFd = 0;
};

constexpr std::size_t PieceSize = 64 * 1024;

bool IsLineBreak(char C) {
    return C == '\n' || C == '\r';
}

bool IsIdentChar(char C) {
    return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') || C == '_';
}

} // namespace

tk::TStringList ReadLines(const std::string& Input, long long MaxInput, bool RegularFileOnly) {
    TInput in(Input, RegularFileOnly);
    tk::TStringList lines;
    std::string line;
    long long held = 0; // bytes of the lines so far, each with its LineCost
    // True when the last break was "\r", so that a "\n" right after it, even at the start of the
    // next piece, ends no second line.
    bool afterCR = false;
    auto endLine = [&] {
        held += LineCost;
        // Example: with MaxInput 100, three 10-byte lines reach 10 + 32 + 10 + 32 + 10 = 94, and
        // the third line's end brings 126, which is refused.
        if (held > MaxInput)
            in.TooLarge("markup, counting " + std::to_string(LineCost) + " for each line",
                        MaxInput);
        // The list is taken to be full at INT_MAX lines.
        if (lines.Count() == INT_MAX)
            throw TUsageError(InputName(Input) + " has more lines than a list holds");
        lines.Add(line);
        line.clear();
    };
    std::vector<char> piece(PieceSize);
    while (const std::size_t n = in.Read(piece.data(), piece.size())) {
        const char* p = piece.data();
        const char* end = p + n;
        while (p < end) {
            if (afterCR) {
                afterCR = false;
                if (*p == '\n') {
                    ++p;
                    continue;
                }
            }
            // The bytes up to the next break are counted before they are kept, so a long line with
            // no break is refused as soon as it passes the limit.
            const char* stop = std::find_if(p, end, IsLineBreak);
            held += stop - p;
            if (held > MaxInput)
                in.TooLarge("markup, counting " + std::to_string(LineCost) + " for each line",
                            MaxInput);
            line.append(p, stop);
            // A line cut off by the end of a piece stays in line and goes on with the next piece.
            if (stop == end)
                break;
            afterCR = *stop == '\r';
            endLine();
            p = stop + 1;
        }
    }
    // Input ending in a break adds no empty last line: "a\n" gives one line and "a\nb" two, while
    // "a\n\n" gives "a" and one empty line.
    if (!line.empty())
        endLine();
    return lines;
}

std::vector<char> ReadForm(const std::string& Input, long long MaxInput) {
    TInput in(Input);
    std::vector<char> bytes;
    // Reads one more piece; false at the end of the input. The bytes grow by doubling, but
    // never past the limit, so that the most held is the limit.
    auto more = [&] {
        if (bytes.size() == bytes.capacity()) {
            // Example: capacity goes 0, 65536, 131072, 262144 and so on, each step capped by the
            // room left below MaxInput.
            const auto size = static_cast<long long>(bytes.size());
            if (size >= MaxInput) {
                // At the limit one more byte is asked for: an input exactly MaxInput long ends
                // here, and a longer one is refused.
                char probe;
                if (in.Read(&probe, 1) > 0)
                    in.TooLarge("form", MaxInput);
                return false;
            }
            bytes.reserve(static_cast<std::size_t>(
                size + std::min(MaxInput - size, std::max<long long>(size, PieceSize))));
        }
        const std::size_t old = bytes.size();
        // The vector is grown over the room for the read and then cut back to what the read
        // brought; each read asks for at most PieceSize bytes.
        bytes.resize(std::min(bytes.capacity(), old + PieceSize));
        const std::size_t n = in.Read(bytes.data() + old, bytes.size() - old);
        bytes.resize(old + n);
        return n > 0;
    };
    auto view = [&] { return std::string_view(bytes.data(), bytes.size()); };
    // Enough bytes to compare with the signature, or all of a shorter input.
    while (bytes.size() < tk::FormSignature.size() && more()) {
    }
    if (!view().starts_with(tk::FormSignature)) {
        std::size_t first = std::string::npos;
        // Reads on while everything so far is blank; for an all-blank input first stays npos and
        // word below is empty.
        while ((first = view().find_first_not_of(" \t\r\n")) == std::string::npos && more()) {
        }
        // Seven bytes from the first non-blank one: the six of "object" and the one after it,
        // which must not go on the identifier.
        while (first != std::string::npos && bytes.size() - first < 7 && more()) {
        }
        const std::string_view word = view().substr(std::min(first, bytes.size()));
        // Example: "  object Form1" has first 2 and a blank after the word, so the rest is read;
        // "objects" has an 's' after it, so reading stops here.
        const bool object = word.size() >= 6 && tk::SameIdentText(word.substr(0, 6), "object") &&
                            (word.size() == 6 || !IsIdentChar(word[6]));
        if (!object)
            return bytes;
    }
    while (more()) {
    }
    return bytes;
}

// ---------------------------------------------------------------- outputs

void ReserveStandardDescriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        // A descriptor counts as closed only when fcntl fails with EBADF; any other answer leaves
        // it alone.
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lowest free number is fd itself: those below it are open by now.
        const int got = ::open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
        if (got >= 0 && got != fd) {
            ::dup2(got, fd);
            ::close(got);
        }
    }
}

void WriteStandardOutput(std::string_view Bytes) {
    // fwrite's count is the check: fewer bytes than given is a failure, reported with errno; empty
    // input writes nothing.
    if (!Bytes.empty() && std::fwrite(Bytes.data(), 1, Bytes.size(), stdout) != Bytes.size())
        throw TWriteFailure(std::string("cannot write to standard output: ") +
                            std::strerror(errno));
}

void CloseStandardOutput() {
    // Both the flush and the close are tried. errno is kept right after the flush because fclose
    // may change it, and that first error is the one reported.
    const bool failed = std::fflush(stdout) != 0 || std::ferror(stdout);
    const int error = errno;
    if (std::fclose(stdout) != 0 || failed)
        throw TWriteFailure(std::string("cannot write to standard output: ") +
                            std::strerror(failed ? error : errno));
}

// Standard error is saved with dup before it is moved, and flushed so that text already buffered
// reaches the real stream; if /dev/null cannot be opened, standard error stays where it was.
TQuietStandardError::TQuietStandardError() : FSaved(::dup(2)) {
    std::fflush(stderr);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null >= 0) {
        ::dup2(null, 2);
        ::close(null);
    }
}

TQuietStandardError::~TQuietStandardError() {
    // A failed dup leaves nothing to restore, so standard error then stays on /dev/null.
    if (FSaved < 0)
        return;
    ::dup2(FSaved, 2);
    ::close(FSaved);
}

void ReplaceFile(const std::string& Path, const std::function<void(const std::string&)>& Write) {
    std::error_code ec;
    // The error_code form makes a missing Path no error: its status is then not found, and exists
    // is false.
    const fs::file_status status = fs::status(Path, ec);
    const bool exists = fs::exists(status);
    if (exists && !fs::is_regular_file(status)) {
        Write(Path);
        return;
    }
    fs::path target = Path;
    if (exists) {
        // For a link the rename goes over the file the link names, so the link itself stays; if
        // canonical fails, Path itself is used.
        const fs::path real = fs::canonical(target, ec);
        if (!ec)
            target = real;
    }
    auto fail = [&Path](int Error) {
        return TWriteFailure("cannot write '" + Path + "': " + std::strerror(Error));
    };
    std::string temp;
    int fd = -1;
    // The new file sits in the target's folder, so the rename stays within one filesystem.
    // Example: for /out/page.png in process 4242 the names tried are /out/.page.png.4242-0.part,
    // then -1 and so on, up to 100; O_EXCL passes over names already taken, and any error but
    // EEXIST ends the search.
    for (int n = 0; fd < 0 && n < 100; ++n) {
        temp = (target.parent_path() /
                ("." + target.filename().string() + "." + std::to_string(::getpid()) + "-" +
                 std::to_string(n) + ".part"))
                   .string();
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        throw fail(errno);
    // A replaced file keeps its permission bits; a new one gets 0666 less the umask.
    if (exists)
        ::fchmod(fd, static_cast<mode_t>(status.permissions() & fs::perms::mask));
    ::close(fd);
    try {
        Write(temp);
    } catch (...) {
        ::unlink(temp.c_str());
        throw;
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        // Kept before unlink can change errno.
        const int error = errno;
        ::unlink(temp.c_str());
        throw fail(error);
    }
}

void WriteFileBytes(const std::string& Path, std::string_view Bytes) {
    ReplaceFile(Path, [&](const std::string& Name) {
        auto fail = [&Path] {
            return TWriteFailure("cannot write '" + Path + "': " + std::strerror(errno));
        };
        const int fd = ::open(Name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0)
            throw fail();
        // write may take only part of the bytes, and the rest goes in further calls; a write of 0
        // bytes is reported as EIO.
        for (std::string_view rest = Bytes; !rest.empty();) {
            const ssize_t n = ::write(fd, rest.data(), rest.size());
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                if (n == 0)
                    errno = EIO;
                // The failure is built before close, so its message carries the write's errno and
                // not the close's.
                const TWriteFailure failure = fail();
                ::close(fd);
                throw failure;
            }
            rest.remove_prefix(static_cast<std::size_t>(n));
        }
        // A failed close counts as a failed write.
        if (::close(fd) != 0)
            throw fail();
    });
}

} // namespace layoutboxtool
