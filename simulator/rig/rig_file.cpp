#include "rig_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "rig_text.h"

namespace ksvsim {

namespace {

// An open file descriptor, closed when it goes.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd(fd) {}
    ~FileDescriptor() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;

    int get() const { return fd; }

  private:
    int fd;
};

// What a file that is not a regular file is, for a message.
const char *kindOfFile(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "a directory";
    }
    if (S_ISFIFO(mode)) {
        return "a FIFO (named pipe)";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    if (S_ISCHR(mode)) {
        return "a character device";
    }
    if (S_ISBLK(mode)) {
        return "a block device";
    }
    return "not a regular file";
}

bool isNullDevice(const struct stat &info) {
    struct stat null{};
    return S_ISCHR(info.st_mode) && ::stat("/dev/null", &null) == 0 && S_ISCHR(null.st_mode) &&
           null.st_rdev == info.st_rdev;
}

}  // namespace

std::string readRigFile(const char *path) {
    const std::string named = std::string("KSVSIM_RIG names \"") + path + "\", which ";
    const auto refuse = [&](const char *kind) {
        return RigTextError(named + "is " + kind + ", not a regular file");
    };
    // The path is looked at before it is opened, following links as the open does: opening a
    // FIFO, even without blocking, would release a writer waiting on it, which then dies of
    // SIGPIPE when it writes to the reader that goes away.
    struct stat info{};
    if (::stat(path, &info) != 0) {
        throw RigTextError(named + "cannot be read");
    }
    if (!S_ISREG(info.st_mode) && !isNullDevice(info)) {
        throw refuse(kindOfFile(info.st_mode));
    }
    // The path may name another file by the time it is opened: the open does not block (a FIFO
    // without a writer, or a device waiting for a line, would keep an ordinary open waiting), and
    // what was opened is checked again on the descriptor itself.
    int fd;
    do {
        fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    const FileDescriptor file(fd);
    if (fd < 0) {
        // A socket put in its place meanwhile cannot be opened; say so, not only that it cannot
        // be read.
        if (errno == ENXIO && ::stat(path, &info) == 0 && !S_ISREG(info.st_mode)) {
            throw refuse(kindOfFile(info.st_mode));
        }
        throw RigTextError(named + "cannot be read");
    }
    if (::fstat(fd, &info) != 0) {
        throw RigTextError(named + "cannot be read");
    }
    if (isNullDevice(info)) {
        return "";
    }
    if (!S_ISREG(info.st_mode)) {
        throw refuse(kindOfFile(info.st_mode));
    }
    // One byte past the limit shows a file that is too large without reading on.
    std::string text(maxRigFileBytes + 1, '\0');
    size_t size = 0;
    while (size < text.size()) {
        const ssize_t got = ::read(fd, text.data() + size, text.size() - size);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            throw RigTextError(named + "cannot be read");
        }
        if (got == 0) {
            break;
        }
        size += static_cast<size_t>(got);
    }
    if (size > maxRigFileBytes) {
        throw RigTextError(named + "is larger than " + std::to_string(maxRigFileBytes) +
                           " bytes, the most a rig file may hold");
    }
    text.resize(size);
    return text;
}

}  // namespace ksvsim
