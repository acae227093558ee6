#pragma once
// A file's bytes mapped read-only, so a big file is read where it lies instead of copied
// into the heap. Rules: a file that cannot be opened, sized or mapped gives an empty
// mapping and a reason; an empty file is an empty mapping without one. The mapping ends
// with the object; moving it keeps the bytes where they are.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace velto {

class MappedFile {
 public:
  explicit MappedFile(const std::string& path);
  MappedFile(MappedFile&& other) noexcept;
  MappedFile& operator=(MappedFile&& other) noexcept;
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  ~MappedFile();

  std::span<const std::uint8_t> bytes() const { return {data_, size_}; }
  // Why there are no bytes, as a phrase ("cannot be read: No such file"); empty when mapped.
  const std::string& error() const { return error_; }

 private:
  void Unmap();
  const std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  std::string error_;
};

}  // namespace velto
