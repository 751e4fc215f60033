#include "control/mouse_input.h"

#include <algorithm>
#include <cmath>

#include "control/action_steps.h"
#include "control/actions.h"
#include "control/form_main.h"
#include "control/key_dispatch.h"
#include "control/playback.h"
#include "control/zone_navigation.h"
#include "model/theme_assets.h"
#include "platform/toolkit/pointer.h"
#include "platform/toolkit/wait.h"
#include "render/composition.h"
#include "render/composition_steps.h"
#include "render/input_feedback.h"
#include "render/painters.h"
#include "render/placement.h"
#include "render/playback_view.h"

namespace melodeck {

namespace {

constexpr int kLeftButton = 1;
constexpr int kTapPixels = 4;

bool IsTrue(const QString& s) { return s == QLatin1String("true"); }
bool Tactile(const JukeboxState& s) { return IsTrue(s.config.TactileMode); }

int CellsPerPage(const JukeboxState& s) {
  return std::clamp<int>(s.theme.ZoneListNbTracksParColonne, 1, kZoneListCellSlots - 1);
}

// The queue box answers while the playlist zone is shown; its buttons while they are drawn.
bool InQueueBox(const JukeboxState& s, double X, double Y) {
  return IsTrue(s.config.ShowPlaylistZone) && QueueBoxRect(s).Contains(X, Y);
}

bool InCoinBox(const JukeboxState& s, double X, double Y) {
  const ThemeModel& t = s.theme;
  return IsTrue(s.config.ManageCoin) && IsTrue(s.config.ShowMainZone) &&
         PlaceInBlock(t, t.BlockMainX, t.BlockMainY, t.BlockMainInsertCoin.Box).Contains(X, Y);
}

bool InZoneListBox(const JukeboxState& s, const ButtonRect& r, double X, double Y) {
  return PlaceInZoneList(s.theme, r).Contains(X, Y);
}

// The handlers' own guard: tactile mode, and no other handler running.
bool Enter(Form_Main& f, bool hourglass) {
  JukeboxState& s = f.state;
  if (!Tactile(s) || s.InputBusy != 0 || f.Quitting()) return false;
  s.InputBusy = 1;
  if (hourglass) SetApplicationPointer(AppPointer::Hourglass);
  return true;
}

void Leave(Form_Main& f, bool hourglass) {
  if (f.Quitting()) return;  // the command zone's "quit": the guard stays set
  if (hourglass) SetApplicationPointer(AppPointer::Arrow);
  f.state.InputBusy = 0;
  CreditPendingCoins(f);
}

// A press on a cell: the first cell hit on each page is confirmed, as the confirm key does.
void PressCells(Form_Main& f, double X, double Y) {
  JukeboxState& s = f.state;
  const int n = CellsPerPage(s);
  for (int side = 1; side <= 2; ++side) {
    for (int row = 1; row <= n; ++row) {
      if (!PlaceInZoneList(s.theme, CellHilightRect(s.theme, side, row)).Contains(X, Y)) continue;
      ChooseCell(f, side, row);  // an empty cell chooses nothing
      if (f.Quitting()) return;
      break;
    }
  }
}

// The main and playlist buttons, each only while its zone draws it: the last one hit wins.
void PressButtons(JukeboxState& s, double X, double Y) {
  const ThemeModel& t = s.theme;
  const Configuration& c = s.config;
  struct Button {
    const char* word;
    const ButtonRect& rect;
    bool main;
  };
  const Button buttons[] = {
      {"preview", t.BlockMainBtnPreview, true}, {"stop", t.BlockMainBtnStop, true},
      {"play", t.BlockMainBtnPlay, true},       {"pause", t.BlockMainBtnPause, true},
      {"next", t.BlockMainBtnNext, true},       {"down", t.BlockPlaylistBtnDown, false},
      {"up", t.BlockPlaylistBtnUp, false},      {"remove", t.BlockPlaylistBtnRemove, false},
      {"load", t.BlockPlaylistBtnLoad, false},  {"save", t.BlockPlaylistBtnSave, false},
  };
  const bool mainShown = IsTrue(c.ShowMainZone) && IsTrue(c.ActiveMainZone);
  const bool playlistShown = IsTrue(c.ShowPlaylistZone) && IsTrue(c.ActivePlaylistZone);
  for (const Button& b : buttons) {
    if (!(b.main ? mainShown : playlistShown)) continue;
    const PixelRect r = b.main ? PlaceInBlock(t, t.BlockMainX, t.BlockMainY, b.rect)
                               : PlaceInBlock(t, t.BlockPlaylistX, t.BlockPlaylistY, b.rect);
    if (r.Contains(X, Y)) s.zone.CurrentButton = QLatin1String(b.word);
  }
}

// The back button, then the page buttons (drawn only with more than one page).
void PressNavigation(Form_Main& f, double X, double Y) {
  JukeboxState& s = f.state;
  const ThemeModel& t = s.theme;
  ZoneListState& l = s.list;
  if (InZoneListBox(s, t.ZoneListNavigationBack, X, Y)) {
    if (s.folders.FolderDepth > 0) Retour(f);
    if (ShowsPlaylistsFolder(f)) Retour(f);
  }
  const int pages = l.ZoneListPageCount;
  if (InZoneListBox(s, t.ZoneListNavigationPreviewPage, X, Y) && pages > 1) {
    l.ZoneListPage = l.ZoneListPage <= 0 ? pages - 1 : l.ZoneListPage - 1;
    l.CursorColumn = 2;
    PageAnim(s, f.screen, QStringLiteral("-"));
  }
  if (InZoneListBox(s, t.ZoneListNavigationNextPage, X, Y) && pages > 1) {
    l.ZoneListPage = l.ZoneListPage + 1 >= pages ? 0 : l.ZoneListPage + 1;
    l.CursorColumn = 1;
    PageAnim(s, f.screen, QStringLiteral("+"));
  }
}

// A row of the command list where it is shown, while the command zone may be operated.
void PressCommandRows(Form_Main& f, double X, double Y) {
  JukeboxState& s = f.state;
  const Configuration& c = s.config;
  if (!IsTrue(c.ShowCommandZone) || !IsTrue(c.ActiveCommandZone)) return;
  CommandTable& command = s.command;
  const int g = command.CommandCurrentId;
  const int count = g >= 0 && g < kCommandGroups ? command.CommandNb[size_t(g)] : 0;
  for (int i = 1; i <= count; ++i) {
    if (!CommandRowOnScreen(s, f.screen, i).to.Contains(X, Y)) continue;
    command.CommandCurrentIndex = std::int16_t(i);
    CommandEntry* e = command.MutableEntry(g, i);
    const QString type = e ? e->CommandType : QString();
    if (type == QLatin1String("btn")) {
      f.screen.Picture_Main.Refresh();
      ProcessEventsOnce();
      ValiderCommand(f);
    } else if (type == QLatin1String("listbox")) {
      // The previous choice; before the first, the last one.
      int choice = e->CommandChoiceCurrent - 1;
      if (choice < 1) choice = ChoiceCount(*e);
      e->CommandChoiceCurrent = std::int16_t(choice);
      DrawCommandRowFlash(s, f.screen);
      ProcessEventsOnce();
      ValiderCommand(f);
    }
    return;
  }
}

}  // namespace

void RecordPointer(JukeboxState& s, float X, float Y) {
  s.touch.MouseX = ToInt16(X);
  s.touch.MouseY = ToInt16(Y);
}

void Picture_Main_MouseDown(Form_Main& f, int Button, int Shift, float X, float Y) {
  (void)Button;  // every button presses
  (void)Shift;
  JukeboxState& s = f.state;
  RecordPointer(s, X, Y);  // a touch screen sends no move before a tap
  if (Tactile(s) && s.InputBusy != 0 && InCoinBox(s, X, Y)) CountCoinWhileBusy(f);
  if (!Enter(f, true)) return;

  PressCells(f, X, Y);
  if (f.Quitting()) return;
  TouchState& touch = s.touch;
  if (InQueueBox(s, X, Y)) {
    touch.DragStartY = ToInt16(Y);
    touch.PlaylistDragging = 1;
    touch.PlaylistDragDelta = 0;  // nothing moved yet
  } else {
    touch.PlaylistDragging = 0;
  }
  if (InCoinBox(s, X, Y)) InsertCoin(f);
  s.zone.CurrentButton.clear();
  PressButtons(s, X, Y);
  PressNavigation(f, X, Y);
  PressCommandRows(f, X, Y);
  if (f.Quitting()) return;
  if (!s.zone.CurrentButton.isEmpty()) {
    RedrawJukebox(s, f.screen);  // the button drawn pressed
    ProcessEventsOnce();
    f.screen.Picture_Main.Refresh();
    ProcessEventsOnce();
    const int selected = s.queue.PlaylistSelected;
    ValiderMain(f);
    ValiderPlaylist(f);
    // Previous and next move the selection with what plays: the queue box shows it from the
    // touch copy, which must highlight that row now.
    if (!f.Quitting() && s.queue.PlaylistSelected != selected) ComposePlaylistTmp(s, f.screen);
  }
  Leave(f, true);
}

void Picture_Main_MouseMove(Form_Main& f, int Button, int Shift, float X, float Y) {
  (void)Shift;
  JukeboxState& s = f.state;
  RecordPointer(s, X, Y);
  if (!(Button & kLeftButton) || s.touch.PlaylistDragging != 1 || !Enter(f, false)) return;
  TouchState& touch = s.touch;
  touch.PlaylistDragDelta = ToInt16(touch.DragStartY - double(Y));
  // The queue follows the finger at once; the scroll is kept at the release.
  if (s.queue.PlaylistCount > 0 && IsTrue(s.config.ShowPlaylistZone)) ShowTouchQueue(s, f.screen);
  Leave(f, false);
}

void Picture_Main_MouseUp(Form_Main& f, int Button, int Shift, float X, float Y) {
  (void)Button;
  (void)Shift;
  JukeboxState& s = f.state;
  RecordPointer(s, X, Y);
  if (!Enter(f, false)) return;
  TouchState& touch = s.touch;
  PlayQueue& q = s.queue;
  if (touch.PlaylistDragging == 1 && q.PlaylistCount > 0) {
    const double scroll = TouchQueueScroll(s, f.screen);
    touch.PlaylistScrollY = ToInt16(scroll);
    if (std::abs(touch.PlaylistDragDelta) <= kTapPixels) {
      const ThemeModel& t = s.theme;
      const double rowH = PlaylistRowHeight(s.skins) * t.ScaleY;
      const double top = (t.BlockPlaylistY + t.BlockPlaylistPlaylist.Box.Y - scroll) * t.ScaleY;
      const double row = std::floor((Y - top) / rowH) + 1;
      // Only a row of the queue: a tap above its first row or below its last selects nothing.
      if (row >= 1 && row <= q.PlaylistCount) {
        q.PlaylistSelected = int(row);
        ComposePlaylistTmp(s, f.screen);  // the touch copy of the queue, with the row highlighted
      }
    }
    touch.PlaylistDragging = 0;
    touch.PlaylistDragDelta = 0;
  }
  s.zone.CurrentButton.clear();
  RedrawJukebox(s, f.screen);
  Leave(f, false);
}

void Picture_Main_DblClick(Form_Main& f) {
  JukeboxState& s = f.state;
  if (!Enter(f, true)) return;
  PlayQueue& q = s.queue;
  const int k = q.PlaylistSelected;
  // Only an entry of the queue that is not the one playing.
  if (InQueueBox(s, s.touch.MouseX, s.touch.MouseY) && k >= 1 && k <= q.PlaylistCount && k != q.PlaylistPlaying) {
    s.playback.RemainText.clear();
    StartEntry(f, k);  // in place of what plays; no credit is taken
    RedrawJukebox(s, f.screen);
  }
  Leave(f, true);
}

}  // namespace melodeck
