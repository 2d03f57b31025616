#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>

namespace platform::system {

// A whole file mapped read-only. The bytes stay valid while the object
// lives; an empty or unreadable file maps to no bytes.
class MappedFile {
public:
    explicit MappedFile(const QString& path);
    ~MappedFile();
    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&& other) noexcept;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    bool isOpen() const { return opened_; }
    const char* data() const { return static_cast<const char*>(data_); }
    std::int64_t size() const { return std::int64_t(size_); }

private:
    void release();

    void* data_ = nullptr;
    std::size_t size_ = 0;
    bool opened_ = false;
};

} // namespace platform::system
