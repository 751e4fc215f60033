#pragma once
// How the painters turn a file or folder name into the texts on screen. The main zone, the
// zone list and the queue each have their own rule; they share the steps below. Every
// replacement is exact and case-sensitive; only the file's extension, cut where it ends the
// name, is matched in any letter case (".MP3" goes, a ".wav" inside the name stays).

#include <QString>

namespace melodeck {

// "  " replaced by " " in one pass from left to right, so three blanks become two.
QString ReplaceDoubleBlanksOnce(const QString& s);

// The text without its last character (a whole character: never half of a surrogate pair).
void DropLastCharacter(QString& text);

// Leading and trailing blanks (spaces only) removed.
QString TrimBlanks(const QString& s);

// A track number: 1 to 3 ASCII digits with a value of 1..999; 0 for any other text
// ("", "0", "2001", " 3", "1e5", "3 Doors").
int TrackNumberOf(const QString& s);

// The main zone's title of a queue entry: accents removed, the name cut after its first two
// " - " parts (a track number and an artist), upper-cased. "01_-_Artist_-_My_Song.mp3" gives
// "MY SONG".
QString MainZoneTitle(const QString& playlistTitle);

// A zone-list cell's texts. Only a "file" entry takes a number as its track number; accents
// stay. "01 - Artist - Song.mp3" gives 1, "ARTIST", "SONG"; "Jay-Z - Song.mp3" gives the
// artist "Z" (the name is split at every "-").
struct CellTitle {
  QString Title;
  QString Artist;
  int TrackNumber = 0;  // 0 = none
  bool operator==(const CellTitle&) const = default;
};
CellTitle SplitCellTitle(const QString& name, const QString& type);

// A queue row's texts: accents removed, a leading track number dropped from the artist.
struct QueueTitle {
  QString Title;
  QString Artist;
  bool operator==(const QueueTitle&) const = default;
};
QueueTitle SplitQueueTitle(const QString& playlistTitle);

}  // namespace melodeck
