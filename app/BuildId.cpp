/*
 * Names the running binary by a string of hex digits. BuildId lets dl_iterate_phdr call FindNote,
 * which appends the note's bytes to the string it is handed; a string still empty afterwards means
 * no note, and the program file is hashed instead.
 */
#include "app/BuildId.h"

#include <elf.h>
#include <link.h>

#include <cstdio>
#include <fstream>

namespace app {
namespace {

int FindNote(dl_phdr_info* info, size_t, void* out) {
  // The first object listed is the program itself.
  auto& id = *static_cast<std::string*>(out);
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const auto& ph = info->dlpi_phdr[i];
    if (ph.p_type != PT_NOTE) continue;
    // Header addresses are relative to where the object was loaded, hence the added base.
    auto* p = reinterpret_cast<const unsigned char*>(info->dlpi_addr + ph.p_vaddr);
    const unsigned char* end = p + ph.p_memsz;
    while (p + sizeof(ElfW(Nhdr)) <= end) {
      auto* n = reinterpret_cast<const ElfW(Nhdr)*>(p);
      const unsigned char* name = p + sizeof(ElfW(Nhdr));
      // Name and descriptor are padded to four bytes: a length of 5 takes (5 + 3) & ~3 = 8.
      const unsigned char* desc = name + ((n->n_namesz + 3) & ~3u);
      if (n->n_type == NT_GNU_BUILD_ID && n->n_namesz == 4 && desc + n->n_descsz <= end) {
        char hex[3];
        for (unsigned k = 0; k < n->n_descsz; ++k) {
          std::snprintf(hex, sizeof hex, "%02x", desc[k]);
          id += hex;
        }
        return 1;
      }
      p = desc + ((n->n_descsz + 3) & ~3u);
    }
  }
  // Nonzero stops dl_iterate_phdr, so a library's note is not taken for the program's.
  return 1;
}

}  // namespace

std::string BuildId() {
  std::string id;
  dl_iterate_phdr(FindNote, &id);
  if (!id.empty()) return id;
  std::ifstream in("/proc/self/exe", std::ios::binary);
  uint64_t h = 0xcbf29ce484222325ull;
  char buf[65536];
  // The last, short read fails but leaves gcount above 0, so the tail is hashed too.
  while (in.read(buf, sizeof buf) || in.gcount() > 0)
    for (std::streamsize i = 0; i < in.gcount(); ++i)
      h = (h ^ static_cast<unsigned char>(buf[i])) * 0x100000001b3ull;
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
  return hex;
}

}  // namespace app
