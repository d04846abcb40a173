#pragma once
// How the app's allocator gives memory back to the system. A refresh of a large feed allocates
// its storage and bodies anew (the network thread receives and inflates the body, the main
// thread decodes it) and frees the previous ones; memory that the allocator keeps in its heaps
// after that stays resident, so that the process would grow from one refresh to the next.
//
// The app sets the policy first thing; programs that do not (the checker, the tests) keep the
// allocator's own behaviour, and releaseFreedMemory() does nothing in them.

namespace quillnest {

// Large blocks go back to the system as soon as they are freed. For the whole process, at the
// start of the program, before any thread.
void useAllocationPolicy();

// Once the policy is in use, hands back to the system the free pages inside the allocator's
// heaps: at the end of a request, for what Qt's network code freed during it. Any thread; it
// takes a few milliseconds.
void releaseFreedMemory();

}  // namespace quillnest
