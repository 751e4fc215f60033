#pragma once
// Saved playlists: the ".mdkls" files of the playlists folder. A file holds a count line (a
// blank, then the count in decimal), then a path line and a title line per entry, every line
// ending in CR LF, UTF-8 text. The load and save buttons show the folder; confirming a file
// replaces the queue.

#include <QByteArray>
#include <QDate>
#include <QLocale>
#include <QString>

#include <vector>

namespace melodeck {

struct SavedPlaylistEntry {
  QString Path;
  QString Title;
  bool operator==(const SavedPlaylistEntry&) const = default;
};

// The playlists folder of a program folder.
QString PlaylistsFolder(const QString& programFolder);

// The most path and title pairs read from one file: the queue holds no more, and a file the
// jukebox saved holds no more either. A file that counts millions of pairs is read no further,
// and its missing files are never looked for.
constexpr int kSavedPlaylistMaxPairs = 1000;

// Reads the bytes of a saved playlist, which come from outside and may be anything. Lines
// end at CR LF, a lone CR or a lone LF. The count line is a decimal number with blanks around
// it; anything else counts 0. Then up to that many path and title pairs, kSavedPlaylistMaxPairs
// at most, each line trimmed of blanks; reading stops at the end of the bytes, and lines after
// the last pair read are ignored. An empty title takes the path's file name. Whether the files
// exist is the caller's test. `cut`, when given, is set to whether the count asked for more
// pairs than are read and the bytes go on after the last one read.
std::vector<SavedPlaylistEntry> ReadSavedPlaylist(const QByteArray& bytes, bool* cut = nullptr);

// The bytes of a saved playlist for these entries, in order. An entry whose path or title
// holds a line break, or whose path is empty, cannot be stored and is left out (the count
// line counts the entries written).
QByteArray SavedPlaylistBytes(const std::vector<SavedPlaylistEntry>& entries);

// The longest name kept; a longer one is cut (also shorter, to keep the file name within the
// 255 bytes a Linux folder entry holds).
constexpr int kPlaylistNameMaxChars = 100;

// A typed name the file name can take: not empty, none of \ / : * ? " < > | and no control
// character, so that saved names stay portable.
bool IsValidPlaylistName(const QString& name);

// The file name of a playlist saved on `date` under a valid `name`: "dd MMM yyyy - name.mdkls"
// with the locale's short month name ("05 Mar 2014 - PARTY.mdkls" in English), the name cut to
// kPlaylistNameMaxChars and further until the whole name fits in 255 UTF-8 bytes.
QString SavedPlaylistFileName(const QDate& date, const QString& name, const QLocale& locale);

}  // namespace melodeck
