/*
 * Checks how file names become the titles, artists and track numbers on the screen. The blank and
 * number helpers are tested first, then the main zone, the list cells and the queue rows, which
 * share the extension and underscore handling but differ in accents and in what they do with
 * leading parts. The last test runs one table through all three, so that a change to the extension
 * rule in one of them shows up.
 */
#include "render/title_rules.h"

#include <gtest/gtest.h>

namespace melodeck {
namespace {

// A blank put in for a pair is not looked at again: four blanks are two pairs and leave two.
TEST(TitleRules, DoubleBlanksGoInOnePass) {
  EXPECT_EQ(ReplaceDoubleBlanksOnce("a  b"), "a b");
  EXPECT_EQ(ReplaceDoubleBlanksOnce("a   b"), "a  b");  // three become two
  EXPECT_EQ(ReplaceDoubleBlanksOnce("a    b"), "a  b");
  EXPECT_EQ(TrimBlanks("  a b \t "), "a b \t");         // blanks only
}

// 0 means no track number, so "0" and "00" count as none. Signs, exponents, separators and
// surrounding blanks are refused, although a lenient number parser would take many of them.
TEST(TitleRules, TrackNumberIsOneToThreeDigits) {
  struct Case {
    const char* text;
    int value;
  } cases[] = {{"7", 7},  {"03", 3},   {"999", 999}, {"0", 0},    {"00", 0},  {"1000", 0}, {"2001", 0},
               {"", 0},   {" 3", 0},   {"3 ", 0},    {"1e5", 0},  {"1,5", 0}, {"&H10", 0}, {"+3", 0},
               {"-3", 0}, {"3a", 0},   {"\xd9\xa3", 0}};  // an Arabic-Indic digit is no ASCII digit
  for (const Case& c : cases) EXPECT_EQ(TrackNumberOf(QString::fromUtf8(c.text)), c.value) << c.text;
}

// At most two leading parts are cut, enough for a number and an artist: "A - B - C - D" keeps "C -
// D". Underscores turn into blanks before the cut, or "01_-_Some_Artist_-_My_Song" would have no "
// - " to cut at.
TEST(TitleRules, MainZoneTitle) {
  struct Case {
    const char* name;
    const char* shown;
  } cases[] = {
      {"01_-_Some_Artist_-_My_Song.mp3", "MY SONG"},
      {"My_Song.MP3", "MY SONG"},
      {"Artist - Title - Live.wma", "LIVE"},
      {"C\xc3\xa9line - \xc3\x89t\xc3\xa9.flac", "ETE"},  // accents go before the cut
      {"A - B - C - D.mp3", "C - D"},
      {"Title.mp3", "TITLE"},
      {"Party.mdkls", "PARTY"},
      {"01 - The Copper Tones - Morning Brass.wav", "MORNING BRASS"},
      {"Take.WAV", "TAKE"},
      {"a   -   b.avi", "B"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(MainZoneTitle(QString::fromUtf8(c.name)), QString::fromUtf8(c.shown)) << c.name;
}

// The last part is the title and the one before it the artist, so "Artist - Album - Title" shows
// the album. A leading number of a track goes to TrackNumber and is never taken for the artist:
// "07 - Title" has none.
TEST(TitleRules, CellTitle) {
  struct Case {
    const char* name;
    const char* type;
    // Title, artist, track number; 0 when there is none.
    CellTitle shown;
  } cases[] = {
      {"01 - Artist - Song.mp3", "file", {"SONG", "ARTIST", 1}},
      {"Artist - Song.mp3", "file", {"SONG", "ARTIST", 0}},
      {"Pink_Floyd", "dir", {"PINK FLOYD", "", 0}},
      {"12 - Hits", "dir", {"HITS", "12", 0}},  // only a track takes a number
      {"12 - Hits.mdkls", "playlist", {"HITS", "12", 0}},
      {"07 - Title.mp3", "file", {"TITLE", "", 7}},
      {"2001 - X.mp3", "file", {"X", "2001", 0}},
      {"Jay-Z - Song.mp3", "file", {"SONG", "Z", 0}},  // split at every "-"
      {"1e5 - X.mp3", "file", {"X", "1E5", 0}},
      {"Artist - Album - Title.flac", "file", {"TITLE", "ALBUM", 0}},
      {"C\xc3\xa9line - \xc3\x89t\xc3\xa9.wma", "file", {"\xc3\x89T\xc3\x89", "C\xc3\x89LINE", 0}},  // accents stay
      {"Song.MP3", "file", {"SONG", "", 0}},
      {"01 - Morning Brass.wav", "file", {"MORNING BRASS", "", 1}},
  };
  for (const Case& c : cases) {
    // The type decides about the number: "12 - Hits" as "dir" keeps "12" as its artist.
    const CellTitle t = SplitCellTitle(QString::fromUtf8(c.name), c.type);
    EXPECT_EQ(t.Title, c.shown.Title) << c.name;
    EXPECT_EQ(t.Artist, c.shown.Artist) << c.name;
    EXPECT_EQ(t.TrackNumber, c.shown.TrackNumber) << c.name;
  }
}

// The queue has no field for the number, so a leading one is dropped: "07 - Title" leaves the
// artist empty. The whole part must be a number, which keeps "3 Doors Down". Accents go here,
// unlike in the cells.
TEST(TitleRules, QueueTitle) {
  struct Case {
    const char* name;
    const char* title;
    const char* artist;
  } cases[] = {
      {"01 - Artist - Title.mp3", "TITLE", "ARTIST"},
      {"Artist - Title.mp3", "TITLE", "ARTIST"},
      {"Title.mp3", "TITLE", ""},
      {"07 - Title.mp3", "TITLE", ""},
      {"2001 - Title.mp3", "TITLE", "2001"},  // not below 1000
      {"Artist - Album - Title.mp3", "TITLE", "ALBUM"},
      {"my_song.MP3", "MY SONG", ""},
      {"01 - Morning Brass.wav", "MORNING BRASS", ""},
      {"Artist - Take.wav", "TAKE", "ARTIST"},
      {"Caf\xc3\xa9.mp3", "CAFE", ""},
      {"3 Doors Down - Kryptonite.mp3", "KRYPTONITE", "3 DOORS DOWN"},  // a name, not a track number
      {"10cc - Rubber Bullets.mp3", "RUBBER BULLETS", "10CC"},
  };
  for (const Case& c : cases) {
    const QueueTitle t = SplitQueueTitle(QString::fromUtf8(c.name));
    EXPECT_EQ(t.Title, QString::fromUtf8(c.title)) << c.name;
    EXPECT_EQ(t.Artist, QString::fromUtf8(c.artist)) << c.name;
  }
}

// The extension goes only where it ends the name, in any letter case, and only once; the same
// letters inside the name stay. Each rule cuts it the same way.
TEST(TitleRules, ExtensionIsCutOnlyAtTheEnd) {
  // The cell and the queue can share columns because no name here starts with a track number or
  // holds an accent, where their results would differ.
  struct Case {
    const char* name;
    const char* main;    // the main zone's title
    const char* title;   // the cell's and the queue row's title
    const char* artist;  // the cell's and the queue row's artist
  } cases[] = {
      {"radio.wave - x.mp3", "X", "X", "RADIO.WAVE"},
      {"radio.wave.mp3", "RADIO.WAVE", "RADIO.WAVE", ""},
      {"SONG.MP3", "SONG", "SONG", ""},
      {"Clip.Mp4", "CLIP", "CLIP", ""},
      {"Party.MDKLS", "PARTY", "PARTY", ""},
      {"a.mp3.mp3", "A.MP3", "A.MP3", ""},
      {"live.mp3 at the club", "LIVE.MP3 AT THE CLUB", "LIVE.MP3 AT THE CLUB", ""},
      {"No Extension", "NO EXTENSION", "NO EXTENSION", ""},
      {"Song.mpeg", "SONG.MPEG", "SONG.MPEG", ""},
      {".mp3", "", "", ""},
  };
  for (const Case& c : cases) {
    const QString name = QString::fromUtf8(c.name);
    EXPECT_EQ(MainZoneTitle(name), c.main) << c.name;
    const CellTitle cell = SplitCellTitle(name, "file");
    EXPECT_EQ(cell.Title, c.title) << c.name;
    EXPECT_EQ(cell.Artist, c.artist) << c.name;
    // The inner parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(SplitQueueTitle(name), (QueueTitle{c.title, c.artist})) << c.name;
  }
}

}  // namespace
}  // namespace melodeck
