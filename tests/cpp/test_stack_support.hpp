#pragma once

// Running a test body on a thread whose stack size the test chooses, for the
// tests that hold the deepest trees to a stack bound.

#include <pthread.h>
#include <sys/mman.h>

#include <cstddef>
#include <cstring>
#include <exception>
#include <functional>
#include <stdexcept>

namespace stack_test {

inline constexpr std::size_t kGuardBytes = std::size_t{64} << 10;
inline constexpr unsigned char kPaint = 0xA5;

struct ThreadCall {
  const std::function<void()>* body;
  std::exception_ptr error;
};

inline void* thread_main(void* argument) {
  auto* call = static_cast<ThreadCall*>(argument);
  try {
    (*call->body)();
  } catch (...) {
    call->error = std::current_exception();
  }
  return nullptr;
}

__attribute__((no_sanitize_address)) inline std::size_t untouched_bytes(const unsigned char* low,
                                                                        std::size_t size) {
  std::size_t n = 0;
  while (n < size && low[n] == kPaint) ++n;
  return n;
}

// Runs `body` on a thread with a painted stack of `bytes` above a guard
// region (an overflow faults instead of corrupting memory), rethrows what it
// threw, and returns the most stack it used.
inline std::size_t run_on_stack(std::size_t bytes, const std::function<void()>& body) {
  const std::size_t total = bytes + kGuardBytes;
  void* region = mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (region == MAP_FAILED) throw std::runtime_error("mmap failed");
  auto* low = static_cast<unsigned char*>(region);
  mprotect(low, kGuardBytes, PROT_NONE);
  unsigned char* stack = low + kGuardBytes;
  std::memset(stack, kPaint, bytes);

  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstack(&attributes, stack, bytes);
  ThreadCall call{&body, nullptr};
  pthread_t thread;
  const int created = pthread_create(&thread, &attributes, thread_main, &call);
  pthread_attr_destroy(&attributes);
  if (created != 0) {
    munmap(region, total);
    throw std::runtime_error("pthread_create failed");
  }
  pthread_join(thread, nullptr);
  const std::size_t used = bytes - untouched_bytes(stack, bytes);
  munmap(region, total);
  if (call.error) std::rethrow_exception(call.error);
  return used;
}

}  // namespace stack_test
