#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <vector>

#include "test_parser_support.hpp"

// Every allocation of this program goes through these counters, so a test
// can see whether a failed parse or copy left anything behind, and can make
// the n-th allocation fail.
namespace {

long live_allocations = 0;
long allocations_until_failure = -1;  // -1: never fail

void* allocate(std::size_t size) {
  if (allocations_until_failure == 0) throw std::bad_alloc();
  if (allocations_until_failure > 0) --allocations_until_failure;
  void* memory = std::malloc(size == 0 ? 1 : size);
  if (memory == nullptr) throw std::bad_alloc();
  ++live_allocations;
  return memory;
}

void release(void* memory) noexcept {
  if (memory == nullptr) return;
  --live_allocations;
  std::free(memory);
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* memory) noexcept { release(memory); }
void operator delete[](void* memory) noexcept { release(memory); }
void operator delete(void* memory, std::size_t) noexcept { release(memory); }
void operator delete[](void* memory, std::size_t) noexcept { release(memory); }

namespace {

// What parsing `text` raises (or "no error"), and whether every allocation
// made on the way was released.
template <class Node, class... Unit>
std::string parse_leaves_nothing(const std::string& text, bool& clean, Unit... unit) {
  std::string message;
  message.reserve(1024);  // so that keeping the message allocates nothing
  const long before = live_allocations;
  message = "no error";
  try {
    Node node(text, unit...);
  } catch (const std::invalid_argument& error) {
    message = error.what();
  }
  clean = live_allocations == before;
  return message;
}

}  // namespace

TEST(ParserMemory, FailedParsesLeaveNothing) {
  const std::vector<std::string> texts = {
      "a+f()",  "x+()",        "f(a,b,c)",           "(a)(b)",       "1e3000000000+x",
      "x+2x",   "sin(x)*y$",   "f(a(,b))",           "(x+1)*(y+-)", "a-b-c-d-e-f-()",
      "pi+i+",  "((((x))))+(", "g(x,y)^h(1,2)/k()", "-----",       "1e5*(2x)"};
  for (const auto& text : texts) {
    bool clean = false;
    const std::string message = parse_leaves_nothing<Real>(text, clean);
    EXPECT_NE(message, "no error") << text;
    EXPECT_TRUE(clean) << text;
    parse_leaves_nothing<Complex>(text, clean, 'i');
    EXPECT_TRUE(clean) << text;
  }
  // Past the depth bound, after thousands of nodes were built.
  std::string deep = "x";
  for (unsigned long k = 0; k < kMaxDepth; ++k) deep += "+x";
  bool clean = false;
  EXPECT_NE(parse_leaves_nothing<Real>(deep, clean), "no error");
  EXPECT_TRUE(clean);
}

TEST(ParserMemory, TreesAreReleasedWhole) {
  const long before = live_allocations;
  {
    Real tree("sin(x)*2+f(a_long_variable_name,b)-(c-d)^-e/pi");
    Complex complex_tree("i*x-sqrt(y+2*i)", 'i');
    Real copy(tree);
    std::unordered_set<std::string> names;
    copy.collect_variables(&names);
  }
  EXPECT_EQ(live_allocations, before);
}

// Runs `attempt` with the n-th allocation failing, for n = 0, 1, ... until
// it succeeds; returns the first n at which something was left behind, or -1.
template <class Attempt>
long first_leaking_failure(Attempt attempt) {
  for (long n = 0;; ++n) {
    const long before = live_allocations;
    allocations_until_failure = n;
    bool done = false;
    try {
      attempt();
      done = true;
    } catch (const std::bad_alloc&) {
    } catch (const std::invalid_argument&) {
      // A number reading that runs out of memory reports an unknown number.
    }
    allocations_until_failure = -1;
    if (live_allocations != before) return n;
    if (done) return -1;
  }
}

// Out of memory at every possible allocation in turn: neither a parse nor a
// copy leaves anything behind, and the copy's source is untouched.
TEST(ParserMemory, OutOfMemoryAtEveryAllocation) {
  const std::string text = "sin(x)*2.5+f(a_long_variable_name,b)-(c-d)^-e/pi";
  const Real source(text);
  const std::string source_shape = tree_text(source);
  EXPECT_EQ(first_leaking_failure([&] { Real node(text); }), -1);
  EXPECT_EQ(first_leaking_failure([&] { Real copy(source); }), -1);
  EXPECT_EQ(first_leaking_failure([&] { Complex node("2*i-sqrt(x,1e5)", 'i'); }), -1);
  EXPECT_EQ(tree_text(source), source_shape);
}
