/*
 * Works out the machine's physical memory in megabytes from its page count and page size.
 */
#include "platform/services/Device.h"

#include <unistd.h>

namespace dw {

int Device::ReadSystemMemoryMb() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || pageSize <= 0) return 0;
  // Multiplied in 64 bits: 2097152 pages of 4096 bytes give 8192.
  return static_cast<int>(static_cast<long long>(pages) * pageSize / (1024LL * 1024LL));
}

}  // namespace dw
