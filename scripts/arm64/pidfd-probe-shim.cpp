// Loaded (LD_PRELOAD) into the programs run in the arm64 tree under Debian 12's qemu-user.
//
// Qt starts a child process with clone(CLONE_PIDFD | CLONE_VFORK | CLONE_VM) once it has seen
// that the kernel knows pidfds, which it asks with waitid(P_PIDFD) on a closed descriptor. Under
// qemu-user 7.2 that question reaches the host's kernel, which says yes (EBADF), but qemu itself
// refuses CLONE_PIDFD in clone (EINVAL, "fork failure"), so no QProcess ever starts. This answers
// the question as a kernel without pidfds would (EINVAL): Qt then forks the classic way, which
// qemu runs. Every other system call goes through untouched.

#include <dlfcn.h>
#include <sys/syscall.h>

#include <cerrno>
#include <cstdarg>

namespace {

constexpr long kPidfdIdType = 3;  // P_PIDFD

using SyscallFunction = long (*)(long, ...);

SyscallFunction realSyscall() {
  static const auto function = reinterpret_cast<SyscallFunction>(dlsym(RTLD_NEXT, "syscall"));
  return function;
}

}  // namespace

extern "C" long syscall(long number, ...) {
  va_list list;
  va_start(list, number);
  long arguments[6];
  for (long& argument : arguments) argument = va_arg(list, long);
  va_end(list);
  if (number == SYS_waitid && arguments[0] == kPidfdIdType) {
    errno = EINVAL;
    return -1;
  }
  return realSyscall()(number, arguments[0], arguments[1], arguments[2], arguments[3], arguments[4],
                       arguments[5]);
}
