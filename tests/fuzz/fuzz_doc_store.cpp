// The downloaded-courseware store is read back from disk at every start:
// whatever the file holds, loading must not crash, and after the next change
// the file must hold exactly what the store then answers.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "courseware/doc_db_record.h"
#include "foundation/file_util.h"
#include "foundation/string_util.h"

namespace {

const std::u16string& ScratchPath() {
  static const std::u16string path = [] {
    char folder[] = "/tmp/fuzz_doc_store_XXXXXX";
    if (mkdtemp(folder) == nullptr) {
      std::abort();
    }
    return UTF8ToUTF16(std::string(folder) + "/_db_doc_.dat");
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  if (WriteStringToFile(ScratchPath(), bytes) < 0) {
    std::abort();
  }
  DocDbRecord store(ScratchPath());
  store.Load();
  const std::string before = store.Get("ppt_dir");
  // Without task threads the store reads and writes the file at once.
  store.Set("ppt_1", bytes);
  DocDbRecord again(ScratchPath());
  again.Load();
  if (again.Get("ppt_1") != bytes || again.Get("ppt_dir") != before) {
    std::abort();
  }
  return 0;
}
