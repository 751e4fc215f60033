#include "render/title_rules.h"

#include "model/media_kind.h"
#include "platform/text/accents.h"

namespace melodeck {
namespace {

// "_" to " ", every "-" to " - ", then one pass over the doubled blanks.
QString SpreadDashes(QString s) {
  s.replace(u'_', u' ');
  s.replace(QStringLiteral("-"), QStringLiteral(" - "));
  return ReplaceDoubleBlanksOnce(s);
}

// A file's extension is cut where it ends the name, in any letter case; the same letters
// inside the name are the name's own ("radio.wave - x.mp3" keeps its ".wav").
void DropExtension(QString& s) { s.chop(ListedExtensionLength(s)); }

// Splits at the first "-": the part before it and the part after it, both trimmed.
bool SplitAtDash(const QString& s, QString* before, QString* after) {
  const qsizetype dash = s.indexOf(u'-');
  if (dash < 0) return false;
  *before = TrimBlanks(s.left(dash));
  *after = TrimBlanks(s.mid(dash + 1));
  return true;
}

}  // namespace

QString ReplaceDoubleBlanksOnce(const QString& s) {
  QString out;
  out.reserve(s.size());
  for (qsizetype i = 0; i < s.size(); ++i) {
    out += s.at(i);
    if (s.at(i) == u' ' && i + 1 < s.size() && s.at(i + 1) == u' ') ++i;
  }
  return out;
}

void DropLastCharacter(QString& text) {
  const qsizetype n = text.size();
  if (n >= 2 && text.at(n - 1).isLowSurrogate() && text.at(n - 2).isHighSurrogate())
    text.chop(2);
  else
    text.chop(1);
}

QString TrimBlanks(const QString& s) {
  qsizetype b = 0, e = s.size();
  while (b < e && s.at(b) == u' ') ++b;
  while (e > b && s.at(e - 1) == u' ') --e;
  return s.mid(b, e - b);
}

int TrackNumberOf(const QString& s) {
  if (s.isEmpty() || s.size() > 3) return 0;
  int v = 0;
  for (QChar c : s) {
    if (c < u'0' || c > u'9') return 0;
    v = v * 10 + (c.unicode() - u'0');
  }
  return v;
}

QString MainZoneTitle(const QString& playlistTitle) {
  QString t = SpreadDashes(RemoveAccents(playlistTitle));
  DropExtension(t);
  for (int cut = 0; cut < 2; ++cut) {
    const qsizetype dash = t.indexOf(u'-');
    if (dash < 0) break;
    t = TrimBlanks(t.mid(dash + 1));
  }
  return t.toUpper();
}

CellTitle SplitCellTitle(const QString& name, const QString& type) {
  CellTitle out;
  QString t = SpreadDashes(name);
  DropExtension(t);
  out.Title = t;
  SplitAtDash(t, &out.Artist, &out.Title);
  if (type == u"file") {
    if (const int n = TrackNumberOf(out.Artist)) {
      out.TrackNumber = n;
      out.Artist.clear();
    }
  }
  const QString rest = out.Title;
  SplitAtDash(rest, &out.Artist, &out.Title);
  out.Title = out.Title.toUpper();
  out.Artist = out.Artist.toUpper();
  return out;
}

QueueTitle SplitQueueTitle(const QString& playlistTitle) {
  QueueTitle out;
  QString s = SpreadDashes(RemoveAccents(playlistTitle));
  DropExtension(s);
  out.Title = s;
  if (SplitAtDash(s, &out.Artist, &out.Title) && TrackNumberOf(out.Artist)) out.Artist.clear();
  const QString rest = out.Title;
  SplitAtDash(rest, &out.Artist, &out.Title);
  out.Title = out.Title.toUpper();
  out.Artist = out.Artist.toUpper();
  return out;
}

}  // namespace melodeck
