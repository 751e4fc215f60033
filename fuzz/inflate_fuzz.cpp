// The own inflater against zlib: whenever zlib's raw inflate of the same data (behind the
// two header bytes) completes within the output size, the own inflater must give the same
// bytes. In every case it must end, within its input and output.
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "imaging/inflate/inflate.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::size_t capacity = std::min<std::size_t>(1 << 20, size * 64 + 1024);
  std::vector<std::uint8_t> ours(capacity, 0), theirs(capacity, 0);
  const bool ok = melodeck::InflateData(ours, std::span(data, size));
  if (size < 2) return 0;

  z_stream z{};
  if (inflateInit2(&z, -15) != Z_OK) return 0;
  z.next_in = const_cast<Bytef*>(data + 2);
  z.avail_in = uInt(size - 2);
  z.next_out = theirs.data();
  z.avail_out = uInt(capacity);
  const int rc = inflate(&z, Z_FINISH);
  inflateEnd(&z);
  if (rc == Z_STREAM_END && (!ok || ours != theirs)) std::abort();
  return 0;
}
