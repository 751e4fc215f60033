#include "control/zone_navigation.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "control/action_steps.h"
#include "control/actions.h"
#include "control/form_main.h"
#include "model/theme_assets.h"
#include "render/composition.h"
#include "render/input_feedback.h"
#include "render/painters.h"

namespace melodeck {

namespace {

constexpr std::array<QLatin1String, 5> kMainRing{QLatin1String("preview"), QLatin1String("stop"),
                                                 QLatin1String("play"), QLatin1String("pause"),
                                                 QLatin1String("next")};
constexpr std::array<QLatin1String, 5> kPlaylistRing{QLatin1String("down"), QLatin1String("up"),
                                                     QLatin1String("remove"), QLatin1String("load"),
                                                     QLatin1String("save")};
constexpr double kSlideFrameWait = 300;  // Wait(300): about 6 ms a frame
constexpr int kSlideMaxRows = 4;          // the longest slide back, in rows of the queue

bool IsTrue(const QString& s) { return s == QLatin1String("true"); }

// A zone may take the focus only while it is both shown and active.
bool Focusable(const QString& show, const QString& active) { return IsTrue(show) && IsTrue(active); }

void MoveInRing(Form_Main& f, bool mainRing, bool forward) {
  ZoneState& z = f.state.zone;
  z.CurrentButton = StepInRing(z.CurrentButton, mainRing, forward);
  z.SetMainInfosState(QStringLiteral("btn") + z.CurrentButton);
  RedrawJukebox(f.state, f.screen);
}

// Left and right on a list-box entry: the previous or next choice, applied at once.
void StepChoice(Form_Main& f, bool forward) {
  CommandTable& c = f.state.command;
  CommandEntry* e = c.MutableEntry(c.CommandCurrentId, c.CommandCurrentIndex);
  if (!e || e->CommandType != QLatin1String("listbox")) return;
  const int count = ChoiceCount(*e);
  int choice = e->CommandChoiceCurrent + (forward ? 1 : -1);
  // Past the last choice back to the first; before the first, the last one.
  if (forward && (choice > count || choice < 1)) choice = 1;
  if (!forward && choice < 1) choice = count;
  e->CommandChoiceCurrent = std::int16_t(choice);
  ValiderCommand(f);
}

void MoveCommandCursor(Form_Main& f, bool down) {
  CommandTable& c = f.state.command;
  const int g = c.CommandCurrentId;
  const int count = g >= 0 && g < kCommandGroups ? c.CommandNb[size_t(g)] : 0;
  if (count >= 1) {
    int i = c.CommandCurrentIndex + (down ? 1 : -1);
    if (i < 1) i = count;
    if (i > count) i = 1;
    c.CommandCurrentIndex = std::int16_t(i);
  }
  RedrawJukebox(f.state, f.screen);
}

// Up and down in the queue: the highlighted entry wraps round; an empty queue has none.
void MoveQueueSelection(Form_Main& f, bool down) {
  PlayQueue& q = f.state.queue;
  if (q.PlaylistCount <= 0) {
    q.PlaylistSelected = 0;
  } else {
    int k = q.PlaylistSelected + (down ? 1 : -1);
    if (k < 1) k = q.PlaylistCount;
    if (k > q.PlaylistCount) k = 1;
    q.PlaylistSelected = k;
  }
  RedrawJukebox(f.state, f.screen);
}

// The queue box scrolls pixel by pixel from the highlighted entry back to the playing one.
// From further than kSlideMaxRows rows it moves several pixels a frame: the slide holds the
// input, and pixel by pixel the way back up a queue of hundreds would shut the patron out
// for minutes.
void SlideQueueBack(Form_Main& f) {
  JukeboxState& s = f.state;
  const PlayQueue& q = s.queue;
  const int r = PlaylistRowHeight(s.skins);
  const int first = (q.PlaylistSelected - 1) * r, last = (q.PlaylistPlaying - 1) * r;
  const int frames = std::min(std::abs(last - first), kSlideMaxRows * std::max(r, 1));
  for (int i = 0; i <= frames; ++i) {
    ShowQueueFrom(s, f.screen, frames == 0 ? first : first + (last - first) * i / frames);
    ActionWait(f, kSlideFrameWait);
  }
}

}  // namespace

ListMoves ScreenListMoves(Form_Main& f) {
  return {[&f] { RedrawJukebox(f.state, f.screen); },
          [&f](const QString& Sens) { PageAnim(f.state, f.screen, Sens); }};
}

void MoveInZoneList(JukeboxState& s, Direction d, float startColumn, float startRow, const ListMoves& moves) {
  ZoneListState& l = s.list;
  const float n = float(std::clamp<int>(s.theme.ZoneListNbTracksParColonne, 1, kZoneListCellSlots - 1));
  const int pages = l.ZoneListPageCount;
  const auto pageBack = [&] { l.ZoneListPage = l.ZoneListPage <= 0 ? pages - 1 : l.ZoneListPage - 1; };
  const auto pageForward = [&] { l.ZoneListPage = l.ZoneListPage + 1 >= pages ? 0 : l.ZoneListPage + 1; };
  const auto atStart = [&] { return l.CursorColumn == startColumn && l.CursorRow == startRow; };
  switch (d) {
    case Direction::Left:
      if (l.CursorColumn == 1) {
        if (pages > 1) {
          pageBack();
          l.CursorColumn = 2;
          moves.Turn(QStringLiteral("-"));
        }
      } else {
        l.CursorColumn = 1;
        moves.Redraw();
      }
      break;
    case Direction::Right:
      if (l.CursorColumn == 2) {
        if (pages > 1) {
          pageForward();
          l.CursorColumn = 1;
          moves.Turn(QStringLiteral("+"));
        }
      } else {
        l.CursorColumn = 2;
        moves.Redraw();
      }
      // No entry follows (the redraw took the cursor back where it was): the next page.
      if (atStart() && pages > 1) {
        pageForward();
        l.CursorColumn = 1;
        moves.Turn(QStringLiteral("+"));
      }
      break;
    case Direction::Up:
      l.CursorRow -= 1;
      if (l.CursorRow == 0) {
        l.CursorRow = n;
        if (l.CursorColumn == 1 && pages > 1) {
          pageBack();
          l.CursorColumn = 2;
          moves.Turn(QStringLiteral("-"));
        } else {
          l.CursorColumn = l.CursorColumn == 1 ? 2 : 1;
          moves.Redraw();
        }
      } else {
        moves.Redraw();
      }
      break;
    case Direction::Down:
      l.CursorRow += 1;
      if (l.CursorRow == n + 1) {
        l.CursorRow = 1;
        if (l.CursorColumn == 2 && pages > 1) {
          pageForward();
          l.CursorColumn = 1;
          moves.Turn(QStringLiteral("+"));
        } else {
          l.CursorColumn = l.CursorColumn == 2 ? 1 : 2;
          moves.Redraw();
        }
      } else {
        moves.Redraw();
      }
      // Past the last entry: back to the first cell of the first page.
      if (atStart()) {
        l.CursorRow = 1;
        l.CursorColumn = 1;
        l.ZoneListPage = 0;
        if (pages > 1)
          moves.Turn(QStringLiteral("+"));
        else
          moves.Redraw();
      }
      break;
  }
}

void MoveInZone(Form_Main& f, Direction d, float startColumn, float startRow) {
  const QString zone = f.state.zone.CurrentZone;
  const bool horizontal = d == Direction::Left || d == Direction::Right;
  const bool forward = d == Direction::Right || d == Direction::Down;
  if (zone == QLatin1String("list")) {
    MoveInZoneList(f.state, d, startColumn, startRow, ScreenListMoves(f));
  } else if (zone == QLatin1String("main")) {
    if (horizontal) MoveInRing(f, true, forward);  // up and down do nothing here
  } else if (zone == QLatin1String("playlist")) {
    if (horizontal)
      MoveInRing(f, false, forward);
    else
      MoveQueueSelection(f, forward);
  } else if (zone == QLatin1String("command")) {
    if (horizontal)
      StepChoice(f, forward);
    else
      MoveCommandCursor(f, forward);
  }
}

QString StepInRing(const QString& button, bool mainRing, bool forward) {
  const auto& ring = mainRing ? kMainRing : kPlaylistRing;
  const auto at = std::find(ring.begin(), ring.end(), button);
  if (at == ring.end()) return button;
  const size_t i = size_t(at - ring.begin());
  return ring[(i + (forward ? 1 : ring.size() - 1)) % ring.size()];
}

int ChoiceCount(const CommandEntry& e) {
  int count = 0;
  while (count + 1 < kCommandChoices && !e.CommandChoiceValue[size_t(count + 1)].isEmpty()) ++count;
  return count;
}

void GotoNextZone(Form_Main& f) {
  JukeboxState& s = f.state;
  ZoneState& z = s.zone;
  PlayQueue& q = s.queue;
  const Configuration& c = s.config;
  if (z.CurrentZone == QLatin1String("playlist") && q.PlaylistSelected != q.PlaylistPlaying) {
    // Only between entries of the queue: before any entry has started there is nothing to
    // slide back to.
    const auto inQueue = [&](int k) { return k >= 1 && k <= q.PlaylistCount; };
    if (inQueue(q.PlaylistSelected) && inQueue(q.PlaylistPlaying) && IsTrue(c.ShowPlaylistZone)) SlideQueueBack(f);
    q.PlaylistSelected = q.PlaylistPlaying;
  }

  if (z.CurrentZone == QLatin1String("list")) {
    z.CurrentZone = QStringLiteral("main");
    z.CurrentButton = QStringLiteral("pause");
  } else if (z.CurrentZone == QLatin1String("main")) {
    z.CurrentZone = QStringLiteral("playlist");
    z.CurrentButton = QStringLiteral("down");
  } else if (z.CurrentZone == QLatin1String("playlist")) {
    z.CurrentZone = QStringLiteral("command");
    z.CurrentButton = QStringLiteral("config");
  } else if (z.CurrentZone == QLatin1String("command")) {
    z.CurrentZone = QStringLiteral("list");
    z.CurrentButton.clear();
    CommandTable& command = s.command;
    command.CommandSavedIndex[1] = 1;
    command.CommandCurrentId = 1;
    command.CommandCurrentIndex = 1;
    DrawCommand(s, f.screen);
  }
  // Each skip once, in zone order; the zone list always takes the focus.
  if (z.CurrentZone == QLatin1String("main") && !Focusable(c.ShowMainZone, c.ActiveMainZone)) {
    z.CurrentZone = QStringLiteral("playlist");
    z.CurrentButton = QStringLiteral("down");
  }
  if (z.CurrentZone == QLatin1String("playlist") && !Focusable(c.ShowPlaylistZone, c.ActivePlaylistZone)) {
    z.CurrentZone = QStringLiteral("command");
    z.CurrentButton = QStringLiteral("config");
  }
  if (z.CurrentZone == QLatin1String("command") && !Focusable(c.ShowCommandZone, c.ActiveCommandZone)) {
    z.CurrentZone = QStringLiteral("list");
    z.CurrentButton.clear();
  }

  QString word = QStringLiteral("btn") + z.CurrentButton;
  if (z.CurrentButton.isEmpty()) {
    if (IsTrue(c.ManageCoin) && q.Credits == 0)
      word = QStringLiteral("insertcoin");
    else
      word = q.PlaylistCount > 0 ? QStringLiteral("nowplaying") : QStringLiteral("selecttrack");
  }
  z.SetMainInfosState(word);
  RedrawJukebox(s, f.screen);
}

}  // namespace melodeck
