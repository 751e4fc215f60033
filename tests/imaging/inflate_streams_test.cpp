// The own inflater on hand-built streams: the cases zlib's deflate never writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "deflate_writer.h"
#include "imaging/inflate/inflate.h"

namespace melodeck {
namespace {

using test::Bytes;
using test::DeflateWriter;

Bytes B(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Runs the inflater on an exact-size heap copy of the stream (so the sanitizer sees any read
// past it) into a zeroed buffer of `size` bytes.
bool Inflate(const Bytes& stream, std::size_t size, Bytes* out) {
  out->assign(size, 0);
  // At least one byte is allocated, so even an empty stream has a valid pointer; the span below
  // still carries the true length.
  const std::unique_ptr<std::uint8_t[]> in(new std::uint8_t[std::max<std::size_t>(stream.size(), 1)]);
  std::copy(stream.begin(), stream.end(), in.get());
  return InflateData(*out, std::span(in.get(), stream.size()));
}

// A complete literal/length code: 'A'..'D' and 256 in 3 bits (5/8 of the code space),
// every length symbol 257..285 and the literals 0..18 in 7 bits (48/128).
std::vector<std::uint8_t> SmallLit() {
  // The case table spoils this code on purpose in single places. Its sum must stay exactly 1, or
  // those cases would fail for another reason than the one they name.
  std::vector<std::uint8_t> lit(286, 0);
  lit['A'] = lit['B'] = lit['C'] = lit['D'] = lit[256] = 3;
  for (int s = 257; s < 286; ++s) lit[s] = 7;
  for (int s = 0; s <= 18; ++s) lit[s] = 7;
  return lit;
}

// The size is that of the output buffer and may be larger than what the stream yields. The stream
// is built by a function, so that it is made while the trace with the case's name is active.
struct StreamCase {
  const char* name;
  std::function<Bytes()> build;
  std::size_t size;
  bool ok;
  std::string expected;  // the output's first bytes when ok
};

TEST(InflateStreams, HandBuiltTable) {
  const std::vector<StreamCase> cases = {
      {"stored abc, whatever the four bytes after it",
       [] {
         DeflateWriter w;
         w.Stored(true, B("abc"));
         Bytes s = w.Finish();
         s.insert(s.end(), {0xDE, 0xAD, 0xBE, 0xEF});
         return s;
       },
       3, true, "abc"},
      {"stored block with a bad NLEN",
       [] {
         DeflateWriter w;
         w.Stored(true, B("abc"), 1);
         return w.Finish();
       },
       3, false, ""},
      {"stored block longer than the input",
       [] {
         DeflateWriter w;
         w.Stored(true, B("abcdef"));
         Bytes s = w.Finish();
         s.resize(s.size() - 2);
         return s;
       },
       6, false, ""},
      {"stored after a fixed block starts at the next byte",
       [] {
         DeflateWriter w;
         w.BeginFixed(false);
         w.Literal('x');
         w.EndOfBlock();
         // An empty stored block yields nothing but still moves the reader to a byte boundary. The
         // fixed block before it takes 3 + 8 + 7 = 18 bits and so ends inside a byte.
         w.Stored(false, Bytes());
         w.Stored(true, B("yz"));
         return w.Finish();
       },
       3, true, "xyz"},
      {"block type 3",
       [] {
         DeflateWriter w;
         w.Bits(1, 1);
         // Type 3 is reserved in the deflate format, so the block has to be refused before any
         // symbol is read.
         w.Bits(3, 2);
         return w.Finish();
       },
       8, false, ""},
      {"a literal and a match of 10 at distance 1 give 11 bytes",
       [] {
         DeflateWriter w;
         w.BeginFixed(true);
         w.Literal('q');
         // Each copied byte is the one written just before it, so the copy must go forward byte by
         // byte. A block copy from a single finished byte would read output that is not there yet.
         w.Match(10, 1);
         w.EndOfBlock();
         return w.Finish();
       },
       11, true, "qqqqqqqqqqq"},
      {"overlapping match at distance 3",
       [] {
         DeflateWriter w;
         w.BeginFixed(true);
         for (char c : std::string("abc")) w.Literal(std::uint8_t(c));
         // Seven bytes at distance 3 read four bytes that this same match has written.
         w.Match(7, 3);
         w.EndOfBlock();
         return w.Finish();
       },
       10, true, "abcabcabca"},
      {"distance past the start of the output",
       [] {
         DeflateWriter w;
         w.BeginFixed(true);
         w.Literal('a');
         // Only one byte has been written, so a distance of 2 would read before the buffer.
         w.Match(3, 2);
         w.EndOfBlock();
         return w.Finish();
       },
       8, false, ""},
      {"match longer than the output",
       [] {
         DeflateWriter w;
         w.BeginFixed(true);
         w.Literal('a');
         // The literal and the match need 21 bytes where the buffer has 20.
         w.Match(20, 1);
         w.EndOfBlock();
         return w.Finish();
       },
       20, false, ""},
      {"preset dictionary flag is not examined",
       [] {
         DeflateWriter w(0x78, 0x20 | 0x1B);
         w.Stored(true, B("dict"));
         return w.Finish();
       },
       4, true, "dict"},
      {"dynamic block with small codes",
       [] {
         DeflateWriter w;
         // Two distance codes of one bit fill the distance code exactly, and distance 2 is the
         // second of them.
         w.BeginDynamic(true, SmallLit(), {1, 1});
         for (char c : std::string("ABCD")) w.Literal(std::uint8_t(c));
         w.Match(4, 2);
         w.EndOfBlock();
         return w.Finish();
       },
       8, true, "ABCDCDCD"},
      {"one distance code of one bit",
       [] {
         DeflateWriter w;
         // One code of one bit leaves half of the code space unused, which the format allows for a
         // single distance.
         w.BeginDynamic(true, SmallLit(), {1});
         w.Literal('A');
         w.Match(3, 1);
         w.EndOfBlock();
         return w.Finish();
       },
       4, true, "AAAA"},
      {"no distance code at all: literals only",
       [] {
         DeflateWriter w;
         // A lone distance length of 0 says that no distances occur. That is valid as long as the
         // block holds only literals.
         w.BeginDynamic(true, SmallLit(), {0});
         w.Literal('B');
         w.EndOfBlock();
         return w.Finish();
       },
       1, true, "B"},
      {"a length code with no distance code",
       [] {
         DeflateWriter w;
         w.BeginDynamic(true, SmallLit(), {0});
         w.Literal('B');
         // Symbol 257 is a match of 3 and needs a distance next. The zero bits that follow cannot
         // match, because the distance code is empty.
         w.Symbol(257);
         w.Bits(0, 8);
         w.EndOfBlock();
         return w.Finish();
       },
       8, false, ""},
      {"over-subscribed literal/length code",
       [] {
         auto lit = SmallLit();
         // Changing this length from 7 to 1 raises the sum from 128/128 to 191/128, so codes would
         // overlap.
         lit[4] = 1;
         DeflateWriter w;
         w.BeginDynamic(true, lit, {1, 1});
         return w.Finish();
       },
       8, false, ""},
      {"incomplete literal/length code",
       [] {
         auto lit = SmallLit();
         // Without this symbol the sum is 127/128. The stream uses only valid symbols after that,
         // so the refusal has to come from the table itself.
         lit[0] = 0;
         DeflateWriter w;
         w.BeginDynamic(true, lit, {1, 1});
         w.Literal('A');
         w.EndOfBlock();
         return w.Finish();
       },
       8, false, ""},
      {"incomplete distance code beyond one bit",
       [] {
         DeflateWriter w;
         // Three codes of 2 bits fill only 3/4 of the space. The exception for incomplete distance
         // codes covers just the single one-bit code.
         w.BeginDynamic(true, SmallLit(), {2, 2, 2});
         w.Literal('A');
         w.EndOfBlock();
         return w.Finish();
       },
       8, false, ""},
      {"repeat code 16 with no previous length",
       [] {
         DeflateWriter w;
         // The list holds code length symbols, each repeat symbol followed by the value of its
         // extra bits. Here 16 comes first, where there is no length to repeat.
         w.BeginDynamicRaw(true, 257, 1, {16, 0});
         return w.Finish();
       },
       8, false, ""},
      {"repeat past the declared lengths",
       [] {
         DeflateWriter w;
         // Code 18 with the value 127 stands for 138 zeros. Only 257 + 1 = 258 lengths are
         // declared, so the second repeat already runs past them.
         w.BeginDynamicRaw(true, 257, 1, {18, 127, 18, 127, 18, 127});
         return w.Finish();
       },
       8, false, ""},
      {"repeat 16 crossing into the distance lengths",
       [] {
         // Lengths: 'A' 1, 256 2, then one repeat of that 2 for 257 and distances 0-3.
         DeflateWriter w;
         // The values add 11 to a run of zeros: 54 gives 65 zeros up to 'A', then 138 and 52 lead
         // to 256. Code 16 with the value 2 repeats five times. That makes 262 lengths, exactly
         // 258 + 4, so both tables have to be read as one sequence.
         w.BeginDynamicRaw(true, 258, 4, {18, 54, 1, 18, 127, 18, 41, 2, 16, 2});
         std::vector<std::uint8_t> lit(258, 0);
         lit['A'] = 1;
         lit[256] = lit[257] = 2;
         // These are the lengths declared by the raw list, so the symbols written next match the
         // codes the inflater builds.
         w.UseCodes(lit, {2, 2, 2, 2});
         w.Literal('A');
         w.Match(3, 1);
         w.EndOfBlock();
         return w.Finish();
       },
       4, true, "AAAA"},
  };
  for (const StreamCase& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes out;
    const bool ok = Inflate(c.build(), c.size, &out);
    EXPECT_EQ(ok, c.ok);
    // The output is compared only after a success that was expected. What a failed run leaves in
    // the buffer is not part of the test.
    if (ok && c.ok) {
      EXPECT_EQ(std::string(out.begin(), out.begin() + std::ptrdiff_t(c.expected.size())), c.expected);
    }
  }
}

TEST(InflateStreams, TooShortInputs) {
  Bytes out;
  EXPECT_FALSE(Inflate({}, 4, &out));
  EXPECT_FALSE(Inflate({0x78}, 4, &out));
  // Two header bytes with no block behind them.
  EXPECT_FALSE(Inflate({0x78, 0x01}, 4, &out));
}

// The codes RFC 1951 reserves decode to length 0 and distance 0: nothing is copied after
// the distance is read, and a distance of 0 copies each byte onto itself.
TEST(InflateStreams, ReservedSymbolsDecodeAsZero) {
  // Four codes of 2 bits fill each table exactly, so the reserved symbols 286, 287, 30 and 31 get
  // real codes and the table checks pass.
  std::vector<std::uint8_t> lit(288, 0);
  lit['A'] = 2;
  lit[256] = 2;
  lit[286] = 2;
  lit[287] = 2;
  std::vector<std::uint8_t> dist(32, 0);
  dist[0] = 2;
  dist[1] = 2;
  dist[30] = 2;
  dist[31] = 2;
  DeflateWriter w;
  w.BeginDynamic(true, lit, dist);
  w.Literal('A');
  w.Symbol(286);
  w.DistanceSymbol(0);
  w.Symbol(287);
  w.DistanceSymbol(31);
  w.Literal('A');
  w.EndOfBlock();
  Bytes out;
  ASSERT_TRUE(Inflate(w.Finish(), 4, &out));
  // The matches add nothing, so the second 'A' lands right behind the first, and the other two
  // bytes are still the zeros of the buffer.
  EXPECT_EQ(out, (Bytes{'A', 'A', 0, 0}));
}

// A stream whose all-zero codes are a length-0 symbol and a distance-0 symbol: past the end
// of the input, the zero bits that are not there must not keep decoding.
TEST(InflateStreams, MissingBitsAtTheEndFailInsteadOfLooping) {
  std::vector<std::uint8_t> lit(287, 0);
  // The only one-bit code gets the bit pattern 0, as does the only distance below. Missing input
  // read as zeros would therefore be an endless row of empty matches.
  lit[286] = 1;
  lit['A'] = 2;
  lit[256] = 2;
  std::vector<std::uint8_t> dist(31, 0);
  dist[30] = 1;
  DeflateWriter w;
  w.BeginDynamic(true, lit, dist);
  // No end of block is written, so the input simply stops after the two literals.
  w.Literal('A');
  w.Literal('A');
  Bytes out;
  // The buffer is far larger than the two bytes produced, so the failure cannot come from running
  // out of room.
  EXPECT_FALSE(Inflate(w.Finish(), 1 << 20, &out));
}

// The longest match at the farthest distance, decoded the same as by zlib.
TEST(InflateStreams, WindowOf32KiBAndLongestMatches) {
  Bytes data;
  std::uint32_t x = 1;
  for (int i = 0; i < 32768; ++i) {
    // A simple generator gives bytes with no obvious pattern, so a copy from a wrong distance
    // shows in the comparison.
    x = x * 1103515245 + 12345;
    data.push_back(std::uint8_t(x >> 23));
  }
  DeflateWriter w;
  // The history is split over two stored blocks, so the matches must reach back across block
  // borders.
  w.Stored(false, Bytes(data.begin(), data.begin() + 30000));
  w.Stored(false, Bytes(data.begin() + 30000, data.end()));
  w.BeginFixed(true);
  for (int k = 0; k < 4; ++k) {
    // The first match starts at output position 32768 and so copies from the very first byte.
    w.Match(258, 32768);
    data.insert(data.end(), data.end() - 32768, data.end() - 32768 + 258);
  }
  // The shortest match at the farthest distance, followed by the longest at the nearest.
  w.Match(3, 32768);
  data.insert(data.end(), data.end() - 32768, data.end() - 32768 + 3);
  w.Match(258, 1);
  data.insert(data.end(), 258, data.back());
  w.EndOfBlock();
  // The other tests call Finish without data. Here zlib reads the stream too, and it accepts only
  // one that ends with the Adler-32 of the output.
  const Bytes stream = w.Finish(&data);

  Bytes out, theirs(data.size());
  ASSERT_TRUE(Inflate(stream, data.size(), &out));
  EXPECT_TRUE(out == data);
  // On entry n is the room in the buffer, and zlib replaces it with the size it wrote.
  uLongf n = uLongf(theirs.size());
  ASSERT_EQ(uncompress(theirs.data(), &n, stream.data(), uLong(stream.size())), Z_OK);
  EXPECT_TRUE(theirs == data);
}

}  // namespace
}  // namespace melodeck
