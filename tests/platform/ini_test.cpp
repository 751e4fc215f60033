/*
 * Pins down how INI files are read and changed, mostly by writing exact bytes to a temporary
 * folder and comparing values or whole files afterwards. Reads ignore the case of names and give
 * an empty string for whatever is not found; writes change one line and keep the others, with the
 * file's encoding and line endings. Parsed files are cached between calls, so tests that must see
 * the disk call ClearIniCache first. Other tests cover batches, snapshots, failed writes, the size
 * limit and the memory a read leaves in use.
 */
#include "platform/ini/ini.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/resource.h>

#include <csignal>
#include <cstddef>

#include <malloc.h>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's own count: its allocator does not fill mallinfo2.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

#include "support/log_capture.h"
#include "support/temp_folder.h"

namespace melodeck {
namespace {

using test::LogCapture;
using test::TempFolder;

struct ReadCase {
  const char* name;
  QByteArray file;
  QString section, key, expected;
  // Makes googletest name the case in its output instead of dumping the bytes of the struct.
  friend void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }
};

class IniRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(IniRead, ReadsAsTheProfileServiceDoes) {
  TempFolder dir;
  const ReadCase& c = GetParam();
  const QString path = dir.write("a.ini", c.file);
  EXPECT_EQ(ReadIni(path, c.section, c.key), c.expected) << c.name;
}

const QString k254 = QString(254, u'x');

// Some rows rest on less obvious rules. A repeated section is not merged: j stands in the second
// [a], so it reads empty. One byte that is not valid UTF-8, such as 0xEB before an l, turns the
// decoding to cp1252. A U+FEFF on a later line becomes part of the key, so the plain k below it is
// found instead.
INSTANTIATE_TEST_SUITE_P(
    Semantics, IniRead,
    ::testing::Values(
        ReadCase{"plain", "[Main]\nTheme=neon\n", "Main", "Theme", "neon"},
        ReadCase{"case of section and key", "[main]\ntactilemode=true\n", "MAIN", "TactileMode", "true"},
        ReadCase{"blanks trimmed", "[Main]\n  Theme = \t neon  \t\n", "Main", "Theme", "neon"},
        ReadCase{"inner blanks kept", "[Main]\nStartPath=/my music/a b\n", "Main", "StartPath", "/my music/a b"},
        ReadCase{"one pair of quotes dropped", "[Main]\nk=\"a b\"\n", "Main", "k", "a b"},
        ReadCase{"lone quote kept", "[Main]\nk=\"ab\n", "Main", "k", "\"ab"},
        ReadCase{"empty value", "[Main]\nk=\n", "Main", "k", ""},
        ReadCase{"blank value", "[Main]\nk=   \n", "Main", "k", ""},
        ReadCase{"missing key", "[Main]\nk=1\n", "Main", "other", ""},
        ReadCase{"missing section", "[Main]\nk=1\n", "Key", "k", ""},
        ReadCase{"key of another section", "[A]\nk=1\n[B]\nj=2\n", "B", "k", ""},
        ReadCase{"first key wins", "[A]\nk=1\nK=2\n", "A", "k", "1"},
        ReadCase{"first section wins", "[A]\nk=1\n[a]\nk=2\nj=3\n", "A", "j", ""},
        ReadCase{"CR LF", "[A]\r\nk=1\r\nj=2\r\n", "A", "j", "2"},
        ReadCase{"BOM ignored", "\xEF\xBB\xBF[A]\nk=1\n", "A", "k", "1"},
        ReadCase{"U+FEFF opening a later line is text", "[A]\n\xEF\xBB\xBFk=1\nk=2\n", "A", "k", "2"},
        ReadCase{"comment ignored", "[A]\n;k=1\nk=2\n", "A", "k", "2"},
        ReadCase{"value holds =", "[A]\nk=a=b\n", "A", "k", "a=b"},
        ReadCase{"UTF-8", "[A]\nk=Noël\n", "A", "k", QString::fromUtf8("Noël")},
        ReadCase{"cp1252 fallback", "[A]\nk=No\xEBl \x80\n", "A", "k", QString::fromUtf8("Noël €")},
        ReadCase{"254-character cut", "[A]\nk=" + QByteArray(300, 'x') + "\n", "A", "k", k254},
        ReadCase{"254 characters kept", "[A]\nk=" + QByteArray(254, 'x') + "\n", "A", "k", k254},
        ReadCase{"no section before keys", "k=1\n[A]\n", "A", "k", ""}),
    [](const auto& info) {
      // googletest accepts letters, digits and underscores in these names and wants them unique,
      // so two names must differ in more than punctuation: "CR LF" becomes CR_LF. The cast matters
      // because isalnum is undefined for a negative char.
      std::string n = info.param.name;
      for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST(Ini, MissingFileReadsEmpty) {
  TempFolder dir;
  EXPECT_EQ(ReadIni(dir.file("none.ini"), "Main", "k"), "");
}

TEST(Ini, WritesNewFileSectionAndKey) {
  TempFolder dir;
  const QString path = dir.file("new.ini");
  ASSERT_TRUE(WriteIni(path, "Main", "Theme", "neon"));
  ASSERT_TRUE(WriteIni(path, "Main", "Orientation", "horizontal"));
  ASSERT_TRUE(WriteIni(path, "Key", "haut", "38"));
  EXPECT_EQ(dir.read("new.ini"), "[Main]\nTheme=neon\nOrientation=horizontal\n[Key]\nhaut=38\n");
  EXPECT_EQ(ReadIni(path, "key", "HAUT"), "38");
}

TEST(Ini, WriteKeepsEveryOtherLineAndTheKeysSpelling) {
  TempFolder dir;
  const QByteArray before =
      "; owner's notes\r\n[Main]\r\nShowCover=true\r\n\r\n; keep\r\n[Key]\r\nhaut=38\r\n[Other]\r\nx=1";
  const QString path = dir.write("c.ini", before);
  // The line keeps its own spelling, ShowCover, and changes after the equals sign alone.
  ASSERT_TRUE(WriteIni(path, "main", "Showcover", "false"));  // another spelling, same key
  ASSERT_TRUE(WriteIni(path, "Key", "bas", "40"));           // appended at the end of its section
  ASSERT_TRUE(WriteIni(path, "Other", "y", "2"));            // last line had no line break
  EXPECT_EQ(dir.read("c.ini"),
            "; owner's notes\r\n[Main]\r\nShowCover=false\r\n\r\n; keep\r\n[Key]\r\nhaut=38\r\nbas=40\r\n"
            "[Other]\r\nx=1\r\ny=2\r\n");
}

TEST(Ini, RefusesWhatWouldBreakTheFile) {
  TempFolder dir;
  const QString path = dir.write("c.ini", "[A]\nk=1\n");
  // A line break in a value would start a new line in the file, where the rest could pass for a
  // key or a section.
  EXPECT_FALSE(WriteIni(path, "A", "k", "two\nlines"));
  EXPECT_FALSE(WriteIni(path, "A", "", "1"));
  EXPECT_FALSE(WriteIni(path, "", "k", "1"));
  EXPECT_EQ(dir.read("c.ini"), "[A]\nk=1\n");
}

// The check the settings window makes before it offers a folder for config.ini must say
// exactly which values a write and a read give back unchanged.
TEST(Ini, ValueReadsBackSaysWhatAWriteThenAReadGivesBack) {
  TempFolder dir;
  const QString path = dir.write("c.ini", "[A]\nk=old\n");
  // The values sit on both sides of each rule: 254 characters fit and 255 are cut, a pair of
  // quotes is dropped and a lone one kept. The last is 253 letters plus a character of two UTF-16
  // units, 255 in all, so a cut at 254 would split it.
  const QString values[] = {"/music/Jazz", "", QString(254, u'a'), QString(255, u'a'), " /music", "/music ",
                            "/music\t", "a b\tc", "\"/music\"", "\"/music", "two\nlines", "cr\rhere",
                            QString(253, u'a') + QString::fromUtf8("\xF0\x9F\x8E\xB5")};
  for (const QString& v : values) {
    // The result is ignored because some values are refused. The file then still holds the value
    // of an earlier turn, which differs from v, so the comparison rightly yields false.
    WriteIni(path, "A", "k", v);
    EXPECT_EQ(IniValueReadsBack(v), ReadIni(path, "A", "k") == v) << v.toStdString();
  }
  // Two fixed answers, so the loop cannot pass merely because both sides are false throughout.
  EXPECT_TRUE(IniValueReadsBack("/music/Jazz"));
  EXPECT_FALSE(IniValueReadsBack(QString(255, u'a')));
}

TEST(Ini, SeesChangesMadeBehindItsBack) {
  TempFolder dir;
  const QString path = dir.write("c.ini", "[A]\nk=1\n");
  EXPECT_EQ(ReadIni(path, "A", "k"), "1");
  // Both writes may fall within one tick of the file time, so the change from 8 to 9 bytes gives
  // the cache something else to notice.
  dir.write("c.ini", "[A]\nk=22\n");  // another size
  EXPECT_EQ(ReadIni(path, "A", "k"), "22");
  QFile::remove(path);
  EXPECT_EQ(ReadIni(path, "A", "k"), "");
}

TEST(Ini, EscapedNamesRoundTripAndPlainNamesStayPlain) {
  TempFolder dir;
  const QString path = dir.file("stats.ini");
  const QStringList names = {"/music/a=b.mp3", "[live].mp3", ";x", " lead", "trail ", "line\nbreak",
                             "%%looks escaped", "/music/[Live] 1;2 | x.mp3", QString::fromUtf8("/musique/Noël"),
                             QChar(0xFEFF) + QString("zero-width start"), QChar(0xFEFF) + QString("escaped=")};
  int n = 0;
  // Each name gets its own number, so two names that collapsed into one after escaping would show
  // as a wrong count.
  for (const QString& name : names) ASSERT_TRUE(WriteIni(path, "PayingCount", name, QString::number(++n)));
  ASSERT_TRUE(WriteIni(path, "/music/a=b", "Order", "alpha"));
  ClearIniCache();
  n = 0;
  for (const QString& name : names) EXPECT_EQ(ReadIni(path, "PayingCount", name), QString::number(++n)) << name;
  EXPECT_EQ(ReadIni(path, "/MUSIC/A=B", "order"), "alpha");
  const QString text = QString::fromUtf8(dir.read("stats.ini"));
  // The eighth name is stored as it is: brackets and semicolons need no escape inside a name, only
  // where they would open the line.
  EXPECT_TRUE(text.contains("\n/music/[Live] 1;2 | x.mp3=8\n"));
  EXPECT_TRUE(text.contains(QString::fromUtf8("\n/musique/Noël=9\n")));
  for (const QString& line : text.split('\n', Qt::SkipEmptyParts)) {
    if (line.startsWith('[')) continue;
    // Apart from section headers, a line may hold just the separating equals sign, so those within
    // names must have been escaped.
    EXPECT_EQ(line.count('='), 1) << line.toStdString();
  }
  EXPECT_EQ(UnescapeIniName(EscapeIniName("a=b")), "a=b");
  EXPECT_EQ(EscapeIniName("plain name"), "plain name");
}

TEST(Ini, FailedWriteLeavesTheOldFileWhole) {
  TempFolder dir;
  const QByteArray before = "[A]\nk=1\n";
  const QString path = dir.write("c.ini", before);
  struct rlimit old {};
  getrlimit(RLIMIT_FSIZE, &old);
  // Writing past the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets the
  // write fail with an error, so this must come before the limit is lowered.
  auto* previous = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  // Lowering the soft limit alone lets it be raised again without privileges.
  small.rlim_cur = 64;  // the new file cannot be written in full
  setrlimit(RLIMIT_FSIZE, &small);
  const bool ok = WriteIni(path, "A", "k", QString(500, u'v'));
  // The limit holds for the whole process, so it is lifted before the checks, whose own output may
  // go to a file.
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, previous);
  EXPECT_FALSE(ok);
  EXPECT_EQ(dir.read("c.ini"), before);
  EXPECT_EQ(ReadIni(path, "A", "k"), "1");
}

}  // namespace
}  // namespace melodeck

namespace melodeck {
namespace {

TEST(Ini, BatchWritesAsOneByOneAndSnapshotsStayAsTaken) {
  test::TempFolder dir;
  const QString one = dir.write("one.ini", "[S]\nb=1\n");
  const QString two = dir.write("two.ini", "[S]\nb=1\n");
  // B finds the line b=1 and keeps its spelling, and the second write of a replaces the first:
  // b=2, a=4, then the new section.
  const std::vector<IniWrite> writes = {{"S", "a", "1"}, {"S", "B", "2"}, {"T", "c", "3"}, {"S", "a", "4"}};
  for (const IniWrite& w : writes) ASSERT_TRUE(WriteIni(one, w.section, w.key, w.value));
  ASSERT_TRUE(WriteIniBatch(two, writes));
  EXPECT_EQ(dir.read("two.ini"), dir.read("one.ini"));
  EXPECT_EQ(dir.read("two.ini"), "[S]\nb=2\na=4\n[T]\nc=3\n");

  const IniSnapshot snap = SnapshotIni(two);
  ASSERT_TRUE(WriteIni(two, "S", "a", "5"));
  EXPECT_EQ(snap.Read("s", "A"), "4");
  EXPECT_EQ(SnapshotIni(two).Read("S", "a"), "5");
  EXPECT_EQ(SnapshotIni(dir.file("none.ini")).Read("S", "a"), "");
  // One bad entry refuses the whole batch: a stays 5, although the entry setting it to 6 was
  // valid.
  EXPECT_FALSE(WriteIniBatch(two, {{"S", "a", "6"}, {"S", "", "7"}}));
  EXPECT_EQ(ReadIni(two, "S", "a"), "5");
}

// Puts the byte order mark first, then two bytes for each UTF-16 unit. An é, U+00E9, becomes E9 00
// in little endian and 00 E9 in big endian.
QByteArray Utf16(const QString& text, bool littleEndian) {
  QByteArray out(littleEndian ? "\xFF\xFE" : "\xFE\xFF");
  for (QChar ch : text) {
    const char lo = char(ch.unicode() & 0xFF), hi = char(ch.unicode() >> 8);
    out += littleEndian ? lo : hi;
    out += littleEndian ? hi : lo;
  }
  return out;
}

TEST(Ini, Utf16FilesAreReadAndWrittenBackInUtf16) {
  for (const bool le : {true, false}) {
    TempFolder dir;
    const QString file =
        dir.write("config.ini", Utf16(QString::fromUtf8("[Main]\r\nTheme=Café Noir\r\n; note\r\n[Key]\r\nhaut=38\r\n"), le));
    EXPECT_EQ(ReadIni(file, "main", "theme"), QString::fromUtf8("Café Noir")) << le;
    EXPECT_EQ(IniFileStateOf(file), IniFileState::kText) << le;
    ASSERT_TRUE(WriteIni(file, "Main", "StartPath", QString::fromUtf8("/música"))) << le;
    // The new key follows the last key of its section, ahead of the comment that stands before
    // [Key].
    EXPECT_EQ(dir.read("config.ini"),
              Utf16(QString::fromUtf8("[Main]\r\nTheme=Café Noir\r\nStartPath=/música\r\n; note\r\n[Key]\r\nhaut=38\r\n"), le))
        << le;
    ClearIniCache();
    EXPECT_EQ(ReadIni(file, "Main", "StartPath"), QString::fromUtf8("/música")) << le;
    // A U+FEFF after the mark is text: a write keeps it.
    const QString marked = QChar(0xFEFF) + QString("; first line\r\n[A]\r\nk=1\r\n");
    const QString other = dir.write("other.ini", Utf16(marked, le));
    ASSERT_TRUE(WriteIni(other, "A", "j", "2")) << le;
    EXPECT_EQ(dir.read("other.ini"), Utf16(marked + "j=2\r\n", le)) << le;
  }
}

TEST(Ini, TellsWhatAFileIs) {
  TempFolder dir;
  EXPECT_EQ(IniFileStateOf(dir.file("none.ini")), IniFileState::kMissing);
  EXPECT_EQ(IniFileStateOf(dir.write("a.ini", "[A]\nk=v\n")), IniFileState::kText);
  // The length of 9 is given because a QByteArray made from a plain literal would end at the zero
  // byte.
  EXPECT_EQ(IniFileStateOf(dir.write("b.ini", QByteArray("[A]\nk=\0v\n", 9))), IniFileState::kNotText);
  QDir().mkpath(dir.file("d.ini"));
  EXPECT_EQ(IniFileStateOf(dir.file("d.ini")), IniFileState::kUnreadable);
  EXPECT_FALSE(WriteIni(dir.file("d.ini"), "A", "k", "v"));
}

TEST(Ini, AFileOver64MiBIsNeitherReadNorReplaced) {
  TempFolder dir;
  const QString file = dir.write("huge.ini", "[Main]\nStartPath=/music\n");
  ASSERT_TRUE(QFile::resize(file, 64LL * 1024 * 1024 + 1));  // sparse: no disk used
  LogCapture log;
  EXPECT_EQ(ReadIni(file, "Main", "StartPath"), "");
  EXPECT_EQ(ReadIni(file, "Main", "StartPath"), "");  // logged once, not at every read
  EXPECT_EQ(IniFileStateOf(file), IniFileState::kTooLarge);
  EXPECT_EQ(log.Messages(), QStringList{" : Fichier INI de plus de 64 Mio, non lu : " + file});
  EXPECT_FALSE(WriteIni(file, "Main", "Theme", "x"));
  EXPECT_EQ(QFileInfo(file).size(), 64LL * 1024 * 1024 + 1);
  // The limit is inclusive: one byte less and the same file gives its value again.
  ASSERT_TRUE(QFile::resize(file, 64LL * 1024 * 1024));  // 64 MiB itself is read
  EXPECT_EQ(ReadIni(file, "Main", "StartPath"), "/music");
}

// Bytes the heap holds now (the cache keeps what a read parsed).
std::size_t HeapInUse() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  // Counts bytes handed out and not yet freed, so blocks that malloc keeps for reuse do not
  // disturb the measure.
  return mallinfo2().uordblks;
#endif
}

// A theme.ini from outside may repeat one line millions of times or hold one endless value:
// what is kept of a read file stays near its bytes, and the reads are unchanged.
TEST(Ini, AFileOfRepeatsOrOneLongValueKeepsNoMoreThanItsBytes) {
  constexpr int kBytes = 1024 * 1024;
  // Stops before a further line would pass 1 MiB. For "K=2\n" that makes (1048576 - 8) / 4 =
  // 262142 repeats.
  const auto repeated = [](QByteArray head, const QByteArray& line) {
    while (head.size() + line.size() <= kBytes) head += line;
    return head;
  };
  struct {
    const char* name;
    QByteArray file;
    const char* section;
    const char* key;
    QString expected;
  } cases[] = {
      {"blank lines", repeated("[s]\nk=1\n", "\n"), "s", "k", "1"},
      {"one key again and again", repeated("[s]\nk=1\n", "K=2\n"), "s", "k", "1"},
      {"one section again and again", repeated("[s]\nk=1\n", "[S]\nj=2\n"), "s", "j", ""},
      {"one long value", "[s]\nk=" + QByteArray(kBytes, 'v') + "\n", "s", "k", QString(254, u'v')},
  };
  TempFolder dir;
  for (const auto& c : cases) {
    const QString path = dir.write("big.ini", c.file);
    // Without this the baseline would include what the previous turn cached.
    ClearIniCache();
    const std::size_t before = HeapInUse();
    EXPECT_EQ(ReadIni(path, c.section, c.key), c.expected) << c.name;
    const std::size_t kept = HeapInUse() - before;
    // For a file of 1 MiB the bound is 1572864 bytes. A record per line would break it at once for
    // the blank lines, where a line is a single byte.
    EXPECT_LT(kept, std::size_t(c.file.size()) * 3 / 2) << c.name << ": " << kept << " bytes kept";
    ClearIniCache();
  }
  // A write keeps the line ending of the key it replaces and every line after it.
  const QString path = dir.write("w.ini", "[s]\r\nk=1\r\n[s]\r\nk=2\n\n");
  ASSERT_TRUE(WriteIni(path, "s", "k", "3"));
  EXPECT_EQ(dir.read("w.ini"), "[s]\r\nk=3\r\n[s]\r\nk=2\n\n");
}

}  // namespace
}  // namespace melodeck
