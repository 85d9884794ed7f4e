/*
 * Reads a whole regular file under a size limit, and replaces a file in one step by renaming a
 * finished temporary over it. Reading reports failure by throwing FileReadError, replacing by
 * returning the reason, with an empty text for success. Both retry reads and writes that a signal
 * interrupts.
 */
#include "engine/regular_file.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

std::string read_regular_file(const std::filesystem::path& file, std::uintmax_t max_bytes) {
    const std::string name = file.string();
    // Non-blocking, so that opening a FIFO returns at once and is refused below.
    int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // errno is saved before the text is built, which could change it. The flag tells a file
        // that is not there from one that cannot be read.
        int err = errno;
        throw FileReadError(name + ": cannot be read (" + std::strerror(err) + ")", err == ENOENT || err == ENOTDIR);
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) throw FileReadError(name + ": cannot be read (" + std::strerror(errno) + ")", false);
    if (!S_ISREG(st.st_mode)) throw FileReadError(name + ": not a regular file", false);
    auto too_big = [&] {
        return FileReadError(name + ": larger than " + std::to_string(max_bytes) + " bytes", false);
    };
    if (static_cast<std::uintmax_t>(st.st_size) > max_bytes) throw too_big();
    std::string text;
    text.resize(static_cast<size_t>(st.st_size));
    size_t have = 0;
    // Reads until end of file whatever fstat said. With a 10-byte file and a limit of 100, the
    // buffer fills at 10, grows to 101, and the next read returns 0; a file that grew past 100
    // would fill it and be refused.
    for (;;) {
        if (have == text.size()) {
            // The file may have grown since fstat: read on, up to one byte past the limit.
            if (text.size() > max_bytes) throw too_big();
            text.resize(std::min<std::uintmax_t>(max_bytes + 1, text.size() + 4096));
        }
        ssize_t n = ::read(fd, text.data() + have, text.size() - have);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw FileReadError(name + ": cannot be read (" + std::strerror(errno) + ")", false);
        }
        if (n == 0) break;
        have += static_cast<size_t>(n);
    }
    if (have > max_bytes) throw too_big();
    text.resize(have);
    return text;
}

std::string replace_file(const std::filesystem::path& file, std::string_view bytes, unsigned mode, bool sync) {
    // Beside the target, because rename cannot cross file systems.
    const std::string tmp = file.string() + ".tmp" + std::to_string(::getpid());
    ::unlink(tmp.c_str());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) return std::strerror(errno);
    std::string failed;
    for (size_t done = 0; done < bytes.size() && failed.empty();) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            failed = n < 0 ? std::strerror(errno) : "nothing written";
        else
            done += static_cast<size_t>(n);
    }
    // Before the rename, so that a crash cannot leave the new name on content that never reached
    // the disk.
    if (sync && failed.empty() && ::fsync(fd) != 0) failed = std::strerror(errno);
    // Closed on failure too; the first error is the one reported.
    if (::close(fd) != 0 && failed.empty()) failed = std::strerror(errno);
    if (failed.empty() && ::rename(tmp.c_str(), file.c_str()) != 0) failed = std::strerror(errno);
    if (!failed.empty()) ::unlink(tmp.c_str());
    return failed;
}

}  // namespace engine
