#include "render/composition.h"

#include <algorithm>
#include <cmath>

#include "platform/fs/fs.h"
#include "platform/log/log.h"
#include "platform/toolkit/pointer.h"
#include "render/composition_steps.h"
#include "render/painters.h"
#include "render/screen_copy.h"

namespace melodeck {
namespace {

// N as the zone list uses it: the cell table holds rows 1..100.
int CellsPerPage(const ThemeModel& t) { return std::clamp<int>(t.ZoneListNbTracksParColonne, 1, kZoneListCellSlots - 1); }

// A cursor value as a whole number within [lo, hi].
float Settled(float v, int lo, int hi) {
  const float whole = std::isnan(v) ? float(lo) : std::nearbyint(v);
  return std::clamp(whole, float(lo), float(hi));
}

// The entry index under the cursor (whole numbers; computed in single precision as before).
int EntryIndex(const ZoneListState& l, int n) { return ToInt16((l.CursorColumn - 1) * float(n) + (l.CursorRow - 1)); }

void DrawNavigationButton(JukeboxState& s, JukeboxScreen& screen, const ButtonRect& button) {
  const PixelRect r = ToPixelRect(button);
  SkinCopy(screen.Picture_Main, s.skins.PngZoneListNavigation, r, PlaceInZoneList(s.theme, r));
}

}  // namespace

void SettleCursor(JukeboxState& s, JukeboxScreen& screen) {
  ZoneListState& l = s.list;
  const int n = CellsPerPage(s.theme);
  // Within the double page of the theme now loaded: a theme with fewer cells must not leave
  // the cursor on an entry that is not shown.
  l.CursorColumn = Settled(l.CursorColumn, 1, 2);
  l.CursorRow = Settled(l.CursorRow, 1, n);
  l.ListCursor = EntryIndex(l, n);
  while (l.InfoType[size_t(l.ListCursor)].isEmpty()) {
    l.CursorRow -= 1;
    if (l.CursorRow == 0) {
      l.CursorColumn -= 1;
      l.CursorRow = float(n);
    }
    l.ListCursor = EntryIndex(l, n);
    if (l.ListCursor == -1) {
      // Nothing at or before the cursor: an empty folder (page 0) or a page past the end.
      if (l.ZoneListPage == 0) {
        l.ZoneListPage = l.ZoneListPageCount;
        l.CursorColumn = 2;
        l.CursorRow = float(n);
      } else {
        l.ZoneListPage = 0;
        l.CursorColumn = 1;
        l.CursorRow = 1;
      }
      // The big cover looked up last belongs to the other page.
      s.preview.PreviewIndex = -1;
      DrawZoneList(s, screen);
      l.ListCursor = EntryIndex(l, n);
      break;
    }
  }
}

void DrawZoneListView(JukeboxState& s, JukeboxScreen& screen) {
  const ThemeModel& t = s.theme;
  PictureBox& main = screen.Picture_Main;
  // The whole cache, with the zone list at its offset inside it, scaled as one picture.
  PictureBox& cache = screen.Picture_Cache;
  const PixelRect whole{0, 0, cache.Width(), cache.Height()};
  screen.zoneListCopy.Draw(main, cache, PlaceDesign(t, whole));

  const Configuration& c = s.config;
  if (c.TactileMode == QLatin1String("true")) {
    if (s.list.ZoneListPageCount > 1) {
      DrawNavigationButton(s, screen, t.ZoneListNavigationPreviewPage);
      DrawNavigationButton(s, screen, t.ZoneListNavigationNextPage);
    }
    const FolderState& f = s.folders;
    if (f.CurrentPath == JoinPath(s.ProgramFolder, QStringLiteral("playlists")) || f.FolderDepth > 0)
      DrawNavigationButton(s, screen, t.ZoneListNavigationBack);
  } else if (s.zone.CurrentZone == QLatin1String("list")) {
    const PixelRect cell = CellHilightRect(t, int(s.list.CursorColumn), int(s.list.CursorRow));
    BoxCopy(main, screen.Picture_CacheHilight, InZoneListCache(t, cell), PlaceInZoneList(t, cell));
  }

  if (s.playback.NowPlayingPath.isEmpty()) return;
  const int n = CellsPerPage(t);
  const PlayQueue& q = s.queue;
  const int count = std::clamp(q.PlaylistCount, 0, kPlaylistMax);
  for (int i = 0; i < 2 * n; ++i) {
    const QString& path = s.list.InfoPath[size_t(i)];
    if (path.isEmpty()) continue;
    const CellOfEntry cell = CellOf(i, n);
    const PixelRect r = CellHilightRect(t, cell.side, cell.row);
    // Every queue entry of this path marks the cell; later entries blend over earlier ones.
    for (int j = 0; j <= count; ++j) {
      if (q.PlaylistPath[size_t(j)] != path) continue;
      cAlphaImage& sheet = j == q.PlaylistPlaying ? s.skins.PngZoneListNowPlaying : s.skins.PngZoneListComingNext;
      SkinCopy(main, sheet, r, PlaceInZoneList(t, r));
    }
  }
}

void SetPointersAndRefresh(JukeboxState& s, JukeboxScreen& screen) {
  // Key operation hides the pointer; any other value (touch, or a setting neither "true" nor
  // "false") shows the default one.
  const bool hidden = s.config.TactileMode == QLatin1String("false");
  SetTransparentPointer(screen.Picture_Main.parentWidget(), hidden);
  SetTransparentPointer(&screen.Picture_Main, hidden);
  SetTransparentPointer(&screen.Picture_MainVideo, hidden);
  screen.Picture_Main.Refresh();
}

void RedrawJukebox(JukeboxState& s, JukeboxScreen& screen) {
  LogLine(QStringLiteral(" : RedrawJukebox"));
  SettleCursor(s, screen);
  DrawZoneListView(s, screen);
  DrawMainZone(s, screen);
  DrawPlaylistZone(s, screen);
  DrawCommandZone(s, screen);
  SetPointersAndRefresh(s, screen);
}

}  // namespace melodeck
