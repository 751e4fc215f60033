/*
 * Checks how a playlist is turned into bytes, named as a file and read back. The format is a count
 * line followed by a path line and a title line for each entry, in UTF-8. The writer is strict,
 * since a line break inside a path or title would shift every later pair, while the reader accepts
 * what it can from damaged or foreign files. Reading what was written must give the same entries.
 */
#include "control/saved_playlist.h"

#include <gtest/gtest.h>

namespace melodeck {
namespace {

using Entries = std::vector<SavedPlaylistEntry>;

TEST(SavedPlaylist, WrittenBytesAndFileName) {
  const Entries two = {{"/music/a.mp3", "a.mp3"}, {"/music/b.flac", "b.flac"}};
  EXPECT_EQ(SavedPlaylistBytes(two), QByteArray(" 2\r\n/music/a.mp3\r\na.mp3\r\n/music/b.flac\r\nb.flac\r\n"));
  EXPECT_EQ(SavedPlaylistBytes({}), QByteArray(" 0\r\n"));
  // A name the format cannot hold is left out, and the count says what is there.
  EXPECT_EQ(SavedPlaylistBytes({{"/m/x\ny.mp3", "x"}, {"/m/é.mp3", "é.mp3"}, {"/m/t.mp3", "t\r"}}),
            QString::fromUtf8(" 1\r\n/m/é.mp3\r\né.mp3\r\n").toUtf8());

  const QLocale english(QLocale::English, QLocale::UnitedKingdom);
  // The month name follows the locale passed in, so the same call gives a different file name in
  // English and in French.
  EXPECT_EQ(SavedPlaylistFileName(QDate(2014, 3, 5), "PARTY", english), "05 Mar 2014 - PARTY.mdkls");
  EXPECT_EQ(SavedPlaylistFileName(QDate(2014, 2, 5), "x", QLocale(QLocale::French, QLocale::France)),
            QString::fromUtf8("05 févr. 2014 - x.mdkls"));
  const QString longName(150, u'n');
  EXPECT_EQ(SavedPlaylistFileName(QDate(2014, 3, 5), longName, english),
            "05 Mar 2014 - " + QString(kPlaylistNameMaxChars, u'n') + ".mdkls");
  // 100 four-byte characters would not fit in a folder entry: cut whole characters until it does.
  QString emoji;
  for (int i = 0; i < 120; ++i) emoji += QString::fromUtf8("\xF0\x9F\x8E\xB5");
  const QString cut = SavedPlaylistFileName(QDate(2014, 3, 5), emoji, english);
  // The date part takes 14 bytes and the extension 6, which leaves 235 for the name. That holds 58
  // whole four-byte characters, 252 bytes in all; the lower bound below catches a cut that takes
  // more than needed.
  EXPECT_LE(cut.toUtf8().size(), 255);
  EXPECT_GT(cut.toUtf8().size(), 250);
  EXPECT_TRUE(cut.endsWith(QString::fromUtf8("\xF0\x9F\x8E\xB5.mdkls")));
}

TEST(SavedPlaylist, NamesThatCanBeSaved) {
  for (const char* ok : {"PARTY", "Soirée d'été", "a.b", " x ", "100%"}) EXPECT_TRUE(IsValidPlaylistName(QString::fromUtf8(ok))) << ok;
  for (const char* bad : {"", "a/b", "a\\b", "a:b", "a*", "a?", "\"a\"", "<a>", "a|b", "a\tb", "a\x7f"})
    EXPECT_FALSE(IsValidPlaylistName(QString::fromUtf8(bad))) << bad;
  // Built from a QChar because a C string would end at the zero, and the loop above would then
  // test an empty name.
  EXPECT_FALSE(IsValidPlaylistName(QString(QChar(0)) + "a"));
}

// The count only limits how many pairs are taken; the lines present decide the rest. Lines are
// trimmed at both ends, and a title that is blank or absent is replaced by the file name from the
// path.
TEST(SavedPlaylist, ReaderTakesWhatAFileHolds) {
  struct Case {
    const char* name;
    QByteArray bytes;
    Entries expected;
  } cases[] = {
      {"CR LF", " 2\r\n/m/a.mp3\r\na.mp3\r\n/m/b.mp3\r\nb.mp3\r\n", {{"/m/a.mp3", "a.mp3"}, {"/m/b.mp3", "b.mp3"}}},
      {"lone CR", " 2\r/m/a.mp3\ra.mp3\r/m/b.mp3\rb.mp3\r", {{"/m/a.mp3", "a.mp3"}, {"/m/b.mp3", "b.mp3"}}},
      {"lone LF, no last break", "2\n/m/a.mp3\na.mp3\n/m/b.mp3\nb.mp3", {{"/m/a.mp3", "a.mp3"}, {"/m/b.mp3", "b.mp3"}}},
      {"blanks around the count and the lines", "  2 \r\n  /m/a.mp3 \r\n\ta.mp3\t\r\n/m/b.mp3\r\nb.mp3\r\n",
       {{"/m/a.mp3", "a.mp3"}, {"/m/b.mp3", "b.mp3"}}},
      {"lines after the pairs", " 1\r\n/m/a.mp3\r\na.mp3\r\n/m/b.mp3\r\nb.mp3\r\nrubbish\r\n", {{"/m/a.mp3", "a.mp3"}}},
      {"count beyond the pairs", " 5\r\n/m/a.mp3\r\na.mp3\r\n", {{"/m/a.mp3", "a.mp3"}}},
      {"a huge count", "99999999999999999999\r\n/m/a.mp3\r\na.mp3\r\n", {{"/m/a.mp3", "a.mp3"}}},
      {"count not a number", "two\r\n/m/a.mp3\r\na.mp3\r\n", {}},
      {"negative count", "-1\r\n/m/a.mp3\r\na.mp3\r\n", {}},
      {"empty title takes the file name", " 2\r\n/m/a.mp3\r\n  \r\n/m/b.mp3\r\n", {{"/m/a.mp3", "a.mp3"}, {"/m/b.mp3", "b.mp3"}}},
      {"byte-order mark", "\xEF\xBB\xBF 1\r\n/m/a.mp3\r\na\r\n", {{"/m/a.mp3", "a"}}},
      {"U+FEFF opening a later line is text", " 1\r\n/m/a.mp3\r\n\xEF\xBB\xBF" "a\r\n", {{"/m/a.mp3", QChar(0xFEFF) + QString("a")}}},
      {"UTF-8 names", QString::fromUtf8(" 1\r\n/m/Noël.mp3\r\nNoël.mp3\r\n").toUtf8(),
       {{QString::fromUtf8("/m/Noël.mp3"), QString::fromUtf8("Noël.mp3")}}},
      {"empty file", "", {}},
      {"binary junk", QByteArray("\x00\xff\r\r\n\x01", 6), {}},
  };
  // A count too large for 64 bits still yields the pairs present, whereas one that is negative or
  // no number yields nothing.
  for (const Case& c : cases) EXPECT_EQ(ReadSavedPlaylist(c.bytes), c.expected) << c.name;

  const Entries written = {{"/m/a b.mp3", "a b.mp3"}, {QString::fromUtf8("/m/ü/c.wav"), QString::fromUtf8("c.wav")}};
  // The blank inside "a b.mp3" must survive the round trip, as only the ends of a line are
  // trimmed.
  EXPECT_EQ(ReadSavedPlaylist(SavedPlaylistBytes(written)), written);
}

// A file from outside may count millions of pairs: no more are read than the queue holds,
// so its missing files are never all looked for.
TEST(SavedPlaylist, ReaderStopsAtWhatTheQueueHolds) {
  // Paths are numbered from 0, so the last of n entries read in order is /m/(n-1).mp3, which the
  // loop below relies on.
  const auto file = [](const char* count, int pairs, const char* after = "") {
    QByteArray b = QByteArray(count) + "\r\n";
    for (int i = 0; i < pairs; ++i) b += "/m/" + QByteArray::number(i) + ".mp3\r\nt\r\n";
    return b + after;
  };
  struct {
    const char* name;
    QByteArray bytes;
    size_t entries;
    // True only if pairs beyond the limit are both counted and present: 2000 counted with 1000 in
    // the bytes loses nothing, so it is not a cut.
    bool cut;
  } cases[] = {
      {"millions counted, more pairs than the queue", file(" 4000000", kSavedPlaylistMaxPairs + 200), 1000, true},
      {"as many as the queue", file(" 1000", 1000, "rubbish\r\n"), 1000, false},
      {"more counted than the bytes hold", file(" 2000", 1000), 1000, false},
      {"fewer", file(" 3", 3), 3, false},
  };
  for (const auto& c : cases) {
    // Starts as the opposite of the expected value, so the reader has to write the flag in both
    // cases to pass.
    bool cut = !c.cut;
    const std::vector<SavedPlaylistEntry> read = ReadSavedPlaylist(c.bytes, &cut);
    EXPECT_EQ(read.size(), c.entries) << c.name;
    EXPECT_EQ(cut, c.cut) << c.name;
    if (!read.empty()) EXPECT_EQ(read.back().Path, "/m/" + QString::number(read.size() - 1) + ".mp3") << c.name;
  }
}

}  // namespace
}  // namespace melodeck
