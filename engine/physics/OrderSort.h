#pragma once
// Sorting the physics sync's change lists: (order, record) entries, where
// an order names one record (a repeat is the same record listed twice).
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

/// Sorts `v[from..]` by order, as std::sort would. Short runs go to
/// std::sort; longer ones (a crowd's moves, in update order) are sorted by
/// their order's bytes, least significant first, skipping the bytes that all
/// of them share: no comparisons, so no mispredicted branches. `tmp` is
/// scratch space kept by the caller.
template <class T>
void SortByOrder(std::vector<std::pair<uint64_t, T*>>& v, size_t from,
                 std::vector<std::pair<uint64_t, T*>>& tmp) {
  using Entry = std::pair<uint64_t, T*>;
  constexpr size_t kByBytes = 48;  // below this std::sort is the cheaper
  const auto first = v.begin() + static_cast<std::ptrdiff_t>(from);
  const size_t n = v.size() - from;
  if (n < kByBytes) {
    std::sort(first, v.end());
    return;
  }
  uint64_t any = 0, all = ~uint64_t{0};
  for (auto it = first; it != v.end(); ++it) any |= it->first, all &= it->first;
  const uint64_t differ = any ^ all;
  tmp.resize(n);
  Entry* src = &*first;
  Entry* dst = tmp.data();
  for (int shift = 0; shift < 64 && (differ >> shift) != 0; shift += 8) {
    if (((differ >> shift) & 0xffu) == 0) continue;
    std::array<uint32_t, 256> count{};
    for (size_t i = 0; i < n; ++i) ++count[(src[i].first >> shift) & 0xffu];
    uint32_t at = 0;
    for (uint32_t& c : count) {
      const uint32_t k = c;
      c = at;
      at += k;
    }
    for (size_t i = 0; i < n; ++i) dst[count[(src[i].first >> shift) & 0xffu]++] = src[i];
    std::swap(src, dst);
  }
  if (src != &*first) std::copy(src, src + n, first);
}

/// Sorts `v` by order and drops repeats, when its first `sorted` entries are
/// already in order without repeats (the list of the last pass): only the
/// rest is sorted (not even that when it came in order), then the two runs
/// are merged. The result is the one a sort of the whole list gives. `tmp`
/// is scratch space kept by the caller (`v` may trade buffers with it).
template <class T>
void SortUniqueByOrder(std::vector<std::pair<uint64_t, T*>>& v, size_t sorted,
                       std::vector<std::pair<uint64_t, T*>>& tmp) {
  const auto mid = v.begin() + static_cast<std::ptrdiff_t>(sorted);
  if (!std::is_sorted(mid, v.end())) SortByOrder(v, sorted, tmp);
  if (mid != v.begin() && mid != v.end() && *mid < *(mid - 1)) {
    // Into the kept scratch space (std::inplace_merge would take a buffer
    // from the heap at every call).
    tmp.resize(v.size());
    std::merge(v.begin(), mid, mid, v.end(), tmp.begin());
    v.swap(tmp);
  }
  v.erase(std::unique(v.begin(), v.end()), v.end());
}

}  // namespace engine
