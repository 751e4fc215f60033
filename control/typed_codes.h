#pragma once
// Typed selection codes: keys that no configured key takes build a code, which is matched
// against the key lists of the double page's cells.

#include <QString>

namespace melodeck {

class Form_Main;
struct ThemeModel;

// The typed code KeySequence against the key lists of every cell of double page
// `zoneListPage`, left page first, cell 1 first. A key list matches whole tokens only; the
// token 33 stands for the page letter of the cell's side when the code begins with a letter
// key (65..90). `side` and `cell` name the first cell whose list equals the code (side 0:
// none); `possible` tells whether some cell's list still begins with the code, token by token.
struct TypedCodeMatch {
  int side = 0;
  int cell = 0;
  bool possible = false;
};
TypedCodeMatch MatchTypedCode(const ThemeModel& t, int zoneListPage, const QString& KeySequence);

// A key that no test of the chain takes: its code extends KeySequence. A code that completes
// a cell's list moves the cursor there, flashes the cell and confirms it as the confirm key
// would in the zone list, whatever zone has the focus; one that completes an empty cell, or
// that no cell's list can still complete, is dropped.
void TypedSelectionCode(Form_Main& f, int KeyCode);

}  // namespace melodeck
