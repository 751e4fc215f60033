// The tag-picture reader on any file start (ID3v2 tags and ASF headers): it must end, never
// read outside the tag, and hand out only pictures that lie inside it.
#include "imaging/tagged/tagged_images.h"

#include <QBuffer>
#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::ReadOnly)) return 0;
  melodeck::cTaggedImages tags;
  const std::int32_t n = tags.LoadTagged_Images(buffer);
  if (n != tags.ImageCount() || tags.ExtractTag() > static_cast<std::int64_t>(size)) std::abort();
  for (std::int32_t i = 1; i <= n; ++i) {
    const melodeck::TaggedImageRecord& r = tags.TagImages()[i - 1];
    if (r.Offset < 0 || r.Size < 0 || r.Offset + r.Size > tags.ExtractTag()) std::abort();
    QByteArray picture;
    if (tags.ExtractImageData(i, picture) && picture.size() != r.Size) std::abort();
    (void)tags.ImageType(i);
    (void)tags.ImageCategory(i);
  }
  return 0;
}
