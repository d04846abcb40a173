#include "platform/memory/allocation_policy.h"

// Any header of the C library defines __GLIBC__ when it is glibc.
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <atomic>

namespace quillnest {

namespace {
// Blocks of this size and up are mapped on their own, and unmapped when freed.
constexpr int kLargeBlockBytes = 1 << 20;

std::atomic<bool> policyInUse{false};
}  // namespace

void useAllocationPolicy() {
#if defined(__GLIBC__)
  // glibc maps a block above its threshold on its own, but raises the threshold to the size of
  // any such block that is freed (up to 32 MB on 64-bit systems), and the heap's trim threshold
  // to twice that. After the first feed's blocks are freed, the next feed's, in the main
  // thread's and the network thread's arenas, then come from the heaps, where what a refresh
  // frees stays resident. A threshold that is set stays where it is: large blocks keep being
  // mapped and go back to the system when freed. Below a megabyte, the blocks are many and
  // short-lived enough that a mapping of their own would cost more than it gives back.
  mallopt(M_MMAP_THRESHOLD, kLargeBlockBytes);
#endif
  policyInUse.store(true, std::memory_order_relaxed);
}

void releaseFreedMemory() {
  if (!policyInUse.load(std::memory_order_relaxed)) return;
#if defined(__GLIBC__)
  // Qt's own network thread reads a body from the socket in blocks far below the threshold,
  // and while the network thread is still inflating the earlier ones, tens of megabytes of
  // them can wait in its arena. They are all freed by the end of the request, but a few small
  // blocks still in use among them keep that heap from shrinking, and glibc gives back only a
  // heap's free top by itself. Trimming gives back every free page.
  malloc_trim(0);
#endif
}

}  // namespace quillnest
