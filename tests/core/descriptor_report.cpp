// Stands in for a power command: writes the numbers of its open descriptors, one a line, to the
// file named by COUNTDECK_DESCRIPTOR_REPORT. Descriptors are probed before anything is opened.
#include <fcntl.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main() {
  rlimit limit{};
  const long last = getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < 65536
                        ? static_cast<long>(limit.rlim_cur)
                        : 65536;
  std::vector<long> open;
  for (long fd = 0; fd < last; ++fd) {
    if (fcntl(static_cast<int>(fd), F_GETFD) != -1)
      open.push_back(fd);
  }
  const char* path = std::getenv("COUNTDECK_DESCRIPTOR_REPORT");
  if (path == nullptr)
    return 2;
  // Written aside and renamed, so a reader never sees half a report.
  const std::string partial = std::string(path) + ".partial";
  std::FILE* report = std::fopen(partial.c_str(), "w");
  if (report == nullptr)
    return 2;
  for (long fd : open)
    std::fprintf(report, "%ld\n", fd);
  if (std::fclose(report) != 0)
    return 2;
  return std::rename(partial.c_str(), path) == 0 ? 0 : 2;
}
