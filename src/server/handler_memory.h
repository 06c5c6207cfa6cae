// Room inside an object for the one asynchronous operation it keeps
// pending, as Asio's own allocation example does: the operation costs no
// heap block of its own, and an object that only waits stays one block.
// Used on one thread only (a connection's context).
#pragma once

#include <cstddef>
#include <new>
#include <utility>

namespace lanteva::server {

template <std::size_t Size>
class HandlerMemory {
 public:
  // An operation larger than the room, or a second one at once, takes a
  // block of its own.
  void* allocate(std::size_t size) {
    if (!in_use_ && size <= Size) {
      in_use_ = true;
      return &storage_;
    }
    return ::operator new(size);
  }

  void deallocate(void* pointer) {
    if (pointer == &storage_) {
      in_use_ = false;
      return;
    }
    ::operator delete(pointer);
  }

 private:
  alignas(std::max_align_t) unsigned char storage_[Size];
  bool in_use_ = false;
};

template <class T, class Memory>
class HandlerAllocator {
 public:
  using value_type = T;

  explicit HandlerAllocator(Memory& memory) noexcept : memory_(&memory) {}
  template <class U>
  HandlerAllocator(const HandlerAllocator<U, Memory>& other) noexcept : memory_(other.memory()) {}

  T* allocate(std::size_t count) { return static_cast<T*>(memory_->allocate(count * sizeof(T))); }
  void deallocate(T* pointer, std::size_t) noexcept { memory_->deallocate(pointer); }
  Memory* memory() const noexcept { return memory_; }

  template <class U>
  bool operator==(const HandlerAllocator<U, Memory>& other) const noexcept {
    return memory_ == other.memory();
  }

 private:
  Memory* memory_;
};

// A completion handler whose operation Asio places in `memory`.
template <class Memory, class Handler>
class HandlerInMemory {
 public:
  using allocator_type = HandlerAllocator<void, Memory>;

  HandlerInMemory(Memory& memory, Handler handler) : memory_(memory), handler_(std::move(handler)) {}

  allocator_type get_allocator() const noexcept { return allocator_type(memory_); }

  template <class... Arguments>
  void operator()(Arguments&&... arguments) {
    handler_(std::forward<Arguments>(arguments)...);
  }

 private:
  Memory& memory_;
  Handler handler_;
};

}  // namespace lanteva::server
