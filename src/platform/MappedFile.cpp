/*
 * Maps a file read-only in the constructor and holds its address and length until Unmap, which the
 * destructor and move assignment share. A null data_ means there is nothing to unmap, whether the
 * file was empty, failed or was moved from.
 */
#include "platform/MappedFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace velto {

MappedFile::MappedFile(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat info {};
  if (fd < 0 || fstat(fd, &info) != 0) {
    error_ = std::string("cannot be read: ") + std::strerror(errno);
    if (fd >= 0) close(fd);
    return;
  }
  size_ = static_cast<std::size_t>(info.st_size);
  // The whole file is read at once, so its pages are brought in with the mapping.
  void* mapped = size_ == 0 ? nullptr : mmap(nullptr, size_, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
  // The mapping outlives its descriptor, so none is held open for the object's lifetime.
  close(fd);
  if (mapped == MAP_FAILED) {
    error_ = std::string("cannot be read: ") + std::strerror(errno);
    // Back to 0, so bytes() never pairs a null pointer with the file's length.
    size_ = 0;
    return;
  }
  data_ = static_cast<const std::uint8_t*>(mapped);
}

MappedFile::MappedFile(MappedFile&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)), error_(std::move(other.error_)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
  if (this != &other) {
    // Releases this object's own mapping before data_ is overwritten, which would leak it.
    Unmap();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    error_ = std::move(other.error_);
  }
  return *this;
}

MappedFile::~MappedFile() { Unmap(); }

void MappedFile::Unmap() {
  if (data_) munmap(const_cast<std::uint8_t*>(data_), size_);
  data_ = nullptr;
  size_ = 0;
}

}  // namespace velto
