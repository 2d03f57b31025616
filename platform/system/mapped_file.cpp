#include "platform/system/mapped_file.h"
#include "platform/system/native_path.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace platform::system {

MappedFile::MappedFile(const QString& path) {
    const int fd = ::open(nativePath(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        opened_ = true;
        if (st.st_size > 0) {
            void* p = ::mmap(nullptr, std::size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (p != MAP_FAILED) {
                data_ = p;
                size_ = std::size_t(st.st_size);
                ::madvise(p, size_, MADV_SEQUENTIAL);
            } else {
                opened_ = false;
            }
        }
    }
    ::close(fd);
}

MappedFile::~MappedFile() {
    release();
}

// The source is emptied so that only one object unmaps the bytes.
MappedFile::MappedFile(MappedFile&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)),
      opened_(std::exchange(other.opened_, false)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
    if (this != &other) {
        release();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        opened_ = std::exchange(other.opened_, false);
    }
    return *this;
}

void MappedFile::release() {
    if (data_)
        ::munmap(data_, size_);
    data_ = nullptr;
    size_ = 0;
    opened_ = false;
}

} // namespace platform::system
