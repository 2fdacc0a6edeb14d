// A store file may be damaged or written by anything: any bytes opened as
// the store must give a store of ours or a refusal that leaves the file as
// it was, never a crash, and a store that opens must take a write.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/Log.h"
#include "engine/prefs/PrefStore.h"

namespace {
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = [] {
    engine::Log::SetSink([](const engine::LogEntry&) {});
    return (std::filesystem::temp_directory_path() / ("vantor-fuzz-store-" + std::to_string(getpid()) + ".db"))
        .string();
  }();
  for (const char* ext : {"", "-wal", "-shm"}) std::filesystem::remove(path + ext);
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));

  engine::PrefStoreOptions readOnly;
  readOnly.readOnly = true;
  if (auto look = engine::PrefStore::Open(path, readOnly); look->IsPersistent()) (void)look->All();
  if (Slurp(path) != bytes) std::abort();  // reading never writes

  auto store = engine::PrefStore::Open(path);
  if (!store->IsPersistent()) {
    store.reset();
    if (Slurp(path) != bytes) std::abort();  // a refused file is left as it was
    return 0;
  }
  for (auto& [key, value] : store->All()) (void)key, (void)value;
  store->SetInt("fuzz", 1);
  store->Flush();
  return 0;
}
