#pragma once

#include <unistd.h>

#include <cstdio>
#include <string>

// Runs this program again with arguments (shell words) and gives its standard output;
// false when it did not start or failed. A case measured this way starts on a heap
// that no earlier case has freed into.
inline bool RunFreshProcess(const std::string& arguments, std::string* output) {
  char self[4096] = {};
  if (readlink("/proc/self/exe", self, sizeof(self) - 1) <= 0) {
    return false;
  }
  FILE* child = popen((std::string("'") + self + "' " + arguments).c_str(), "r");
  if (child == nullptr) {
    return false;
  }
  output->clear();
  char buffer[4096];
  size_t count = 0;
  while ((count = std::fread(buffer, 1, sizeof(buffer), child)) > 0) {
    output->append(buffer, count);
  }
  return pclose(child) == 0;
}

// The resident memory one case adds in a fresh process of this program, run with
// arguments that make it print "memory <KiB>"; -1 when the child failed.
inline long FreshProcessMemoryKib(const std::string& arguments) {
  std::string output;
  if (!RunFreshProcess(arguments, &output)) {
    return -1;
  }
  const size_t found = output.find("memory ");
  long kib = -1;
  return found != std::string::npos && std::sscanf(output.c_str() + found, "memory %ld", &kib) == 1
             ? kib
             : -1;
}
