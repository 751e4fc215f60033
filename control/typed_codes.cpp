/*
 * Collects key codes into one text joined by "|" and looks for the cell whose key list equals it.
 * TypedSelectionCode appends each key to KeySequence and asks MatchTypedCode, which walks both
 * sides of the double page. The answer decides whether the sequence waits for another key, is
 * dropped, or chooses a cell.
 */
#include "control/typed_codes.h"

#include <QStringList>

#include <algorithm>

#include "control/form_main.h"
#include "control/key_dispatch.h"
#include "theme/theme_model.h"

namespace melodeck {

namespace {

constexpr QLatin1String kPageLetterToken("33");

// `list` begins with `code` token by token: equal, or followed by "|".
bool BeginsWith(const QString& list, const QString& code) {
  // "49|50" begins with "49" but not with "4"; the size test keeps the index inside the list.
  return list == code || (list.size() > code.size() && list.startsWith(code) && list[code.size()] == u'|');
}

// The key list with each token 33 replaced by the page letter's code.
QString WithPageLetter(const QString& list, int letterCode) {
  QStringList tokens = list.split(u'|');
  for (QString& token : tokens)
    if (token == kPageLetterToken) token = QString::number(letterCode);
  return tokens.join(u'|');
}

bool HasPageLetter(const QString& list) { return list.split(u'|').contains(kPageLetterToken); }

}  // namespace

TypedCodeMatch MatchTypedCode(const ThemeModel& t, int zoneListPage, const QString& code) {
  TypedCodeMatch m;
  if (code.isEmpty()) return m;
  bool ok = false;
  const int first = code.section(u'|', 0, 0).toInt(&ok);
  const bool letterFirst = ok && first >= 65 && first <= 90;
  const int n = std::clamp<int>(t.ZoneListNbTracksParColonne, 1, kZoneListCellSlots - 1);
  for (int side = 1; side <= 2; ++side) {
    for (int cell = 1; cell <= n; ++cell) {
      const QString& raw = t.ZoneListPiste[size_t(side)][size_t(cell)].ZoneListPisteNumSaisieKeys;
      if (raw.isEmpty()) continue;
      m.possible = m.possible || BeginsWith(raw, code);
      // An equal list ends the search, even when a later cell's longer list begins with the same
      // code.
      if (raw == code) {
        m.side = side;
        m.cell = cell;
        return m;
      }
      if (!letterFirst || !HasPageLetter(raw)) continue;
      // If the side's letter code is 66, the list "33|49" is compared as "66|49".
      const QString lettered = WithPageLetter(raw, PageLetterCode(zoneListPage, side));
      m.possible = m.possible || BeginsWith(lettered, code);
      if (lettered == code) {
        m.side = side;
        m.cell = cell;
        return m;
      }
    }
  }
  return m;
}

void TypedSelectionCode(Form_Main& f, int KeyCode) {
  JukeboxState& s = f.state;
  ZoneListState& l = s.list;
  if (!l.KeySequence.isEmpty()) l.KeySequence += u'|';
  l.KeySequence += QString::number(KeyCode);
  const TypedCodeMatch m = MatchTypedCode(s.theme, l.ZoneListPage, l.KeySequence);
  if (m.side == 0) {
    // While some list can still be completed, the sequence is kept for the next key.
    if (!m.possible) l.KeySequence.clear();
    return;
  }
  // A code for a cell that shows nothing chooses nothing; either way the code is done.
  ChooseCell(f, m.side, m.cell);
  l.KeySequence.clear();
}

}  // namespace melodeck
