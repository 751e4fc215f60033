#pragma once

#include <QString>

#include <memory>
#include <vector>

namespace melodeck {

// INI files with the semantics of the classic profile-string service:
// - section and key names match without regard to case; the first section and key win;
// - a value is trimmed of blanks, one enclosing pair of double quotes is dropped, and it is
//   cut to 254 characters (the 255-character buffer); a missing file, section or key, an
//   empty value and a value of blanks all read as the empty text;
// - text is UTF-8; a line that is not valid UTF-8 is read as cp1252; CR LF and LF both work;
//   a file that begins with a UTF-16 byte-order mark is read as UTF-16, and written back so;
// - a file over 64 MiB is not read (logged once): its keys read as empty and writes to it
//   fail; so do writes to a file that exists but cannot be read.
// Writes replace the first matching key, or add the key at the end of its section (and the
// section, and the file), keep every other line as it was, and go through a temporary file
// that is renamed over the old one, so a power cut never leaves a half-written file.
// Names the format cannot hold ("=", a leading "[" or ";", a line break, blanks at either
// end) are stored escaped in a form no plain name takes, so ordinary files keep their format.
// Parsed files are cached and revalidated by size, modification time and inode.
QString ReadIni(const QString& file, const QString& section, const QString& key);

// Returns false when the file cannot be written (the old file is then left whole), or when
// the name is empty or the value holds a line break.
bool WriteIni(const QString& file, const QString& section, const QString& key, const QString& value);

// Whether a value written now reads back as it is: no line break, no blanks at either end, no
// enclosing pair of double quotes, at most 254 characters. A folder path that fails this would
// be saved and then read as another folder.
bool IniValueReadsBack(const QString& value);

// Several keys of one file written in one atomic rewrite, in order (as if written one by one).
struct IniWrite {
  QString section, key, value;
};
bool WriteIniBatch(const QString& file, const std::vector<IniWrite>& writes);

// The file as it is now, for many reads in a row (a folder list in play-count order reads
// one key per entry): validated once, then read without touching the disk again.
class IniSnapshot {
 public:
  QString Read(const QString& section, const QString& key) const;

 private:
  friend IniSnapshot SnapshotIni(const QString& file);
  std::shared_ptr<const void> parsed_;
  // The section of the last read: a run of reads in one section looks it up once.
  mutable QString lastSection_;
  mutable const void* lastSectionFound_ = nullptr;
};
IniSnapshot SnapshotIni(const QString& file);

// Escaped form of a section or key name as it appears in the file (plain names unchanged).
QString EscapeIniName(const QString& name);
QString UnescapeIniName(const QString& stored);

// What a file is for the INI layer.
enum class IniFileState {
  kText,        // read
  kMissing,     // no such file
  kUnreadable,  // not a regular file, or cannot be opened
  kNotText,     // holds NUL characters: no text file (read as it is)
  kTooLarge,    // over 64 MiB: not read
};
IniFileState IniFileStateOf(const QString& file);

// Drops every cached file (tests that edit files behind the cache's back within one tick).
void ClearIniCache();

}  // namespace melodeck
