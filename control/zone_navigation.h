#pragma once
// The direction keys and the zone-switch key of the key handler: moves inside the zone that
// has the focus, and the focus from zone to zone.

#include <QString>

#include <functional>

namespace melodeck {

class Form_Main;
struct CommandEntry;
struct JukeboxState;

enum class Direction { Left, Right, Up, Down };

// How a move in the zone list shows: Redraw composes the screen (and so settles the cursor
// on the last filled cell at or before it), Turn turns to the page already in ZoneListPage
// ("+" forward, "-" back) and ends with a redraw.
struct ListMoves {
  std::function<void()> Redraw;
  std::function<void(const QString& Sens)> Turn;
};
// The moves on the jukebox's screen: RedrawJukebox and PageAnim.
ListMoves ScreenListMoves(Form_Main& f);

// A direction key in the zone list, the cursor having stood at (startColumn, startRow) when
// the key came: the cursor moves cell by cell, across the two pages and on to the next or
// previous double page (wrapping round the folder); right and down past the last entry go on
// to the next page, or back to the first cell.
void MoveInZoneList(JukeboxState& s, Direction d, float startColumn, float startRow, const ListMoves& moves);

// A direction key in the zone that has the focus: the zone list (above), the button rings of
// the main and playlist zones (left and right), the queue's highlighted entry (up and down;
// an empty queue keeps 0), the command cursor (up and down) and a list box's choice (left and
// right, applied at once).
void MoveInZone(Form_Main& f, Direction d, float startColumn, float startRow);

// The button before or after `button` in a ring of the main ("preview" .. "next") or the
// playlist zone ("down" .. "save"); a button outside the ring stays as it is.
QString StepInRing(const QString& button, bool mainRing, bool forward);

// The number of choices of a list-box entry: choices 1, 2, ... up to the first empty value.
int ChoiceCount(const CommandEntry& entry);

// The zone-switch key: the queue slides back to the playing entry when the focus leaves the
// playlist zone, the focus goes to the next zone that may have it (list, main, playlist,
// command), with its first button, and the main zone says where the focus is.
void GotoNextZone(Form_Main& f);

}  // namespace melodeck
