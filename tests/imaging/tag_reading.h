#pragma once
// Reading tags back in tests: a load from bytes in memory and short comparisons.

#include "imaging/tagged/tagged_images.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>

namespace melodeck::test {

// Loads the tags of a "file" held in memory.
inline std::int32_t LoadTagBytes(cTaggedImages& t, const QByteArray& file) {
  QBuffer buffer;
  buffer.setData(file);
  buffer.open(QIODevice::ReadOnly);
  return t.LoadTagged_Images(buffer);
}

// The picture's bytes, or "<none>".
inline QByteArray TagPicture(const cTaggedImages& t, int index) {
  QByteArray bytes;
  return t.ExtractImageData(index, bytes) ? bytes : QByteArray("<none>");
}

// Byte arrays compared with a short message instead of a dump of binary bytes.
inline testing::AssertionResult SameBytes(const QByteArray& a, const QByteArray& b) {
  if (a == b) return testing::AssertionSuccess();
  qsizetype i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  return testing::AssertionFailure() << "sizes " << a.size() << " and " << b.size() << ", first difference at " << i;
}

// Every record lies inside the tag bytes.
inline void ExpectRecordsInside(const cTaggedImages& t) {
  for (const TaggedImageRecord& r : t.TagImages()) {
    EXPECT_GE(r.Offset, 0);
    EXPECT_GE(r.Size, 0);
    EXPECT_LE(r.Offset + r.Size, t.ExtractTag());
  }
}

}  // namespace melodeck::test
