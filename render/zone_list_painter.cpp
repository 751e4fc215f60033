// DrawZoneList: the double page of the current folder, normal and with every cell
// highlighted, into the zone-list caches.
#include "render/painters.h"

#include "model/folder_options.h"
#include "model/media_kind.h"
#include "platform/log/log.h"
#include "render/cell_covers.h"
#include "render/folder_index.h"
#include "render/painter_support.h"
#include "render/placement.h"
#include "render/title_rules.h"

#include <algorithm>

namespace melodeck {
namespace {

const QString kCenter = QStringLiteral("center");

void ReadSwitches(JukeboxState& s) {
  FolderState& f = s.folders;
  const FolderSwitches sw = ReadFolderSwitches(s.ProgramFolder, f.CurrentPath);
  f.FolderShowBigTitle = sw.BigTitle;
  f.FolderShowCover = sw.Cover;
  f.FolderShowBigCover = sw.BigCover;
  f.FolderShowFolderCover = sw.FolderCover;
  f.FolderShowFileCover = sw.FileCover;
  f.FolderShowTrackNum = sw.TrackNum;
  f.FolderShowMp3CoverTag = sw.Mp3CoverTag;
}

// Both caches black where their backgrounds leave anything uncovered (the previous page must
// not show through), then zonelist.png and its highlighted twin at the zone list's origin.
// The twin takes zonelist.png's size; without zonelist.png it keeps its own (a size of 0 is
// the picture's own size), so the cursor cell still shows the highlight.
void DrawBackgrounds(JukeboxState& s, JukeboxScreen& screen) {
  ThemeSkins& k = s.skins;
  const int x = s.theme.ZoneListRect.X, y = s.theme.ZoneListRect.Y;
  const int w = k.PngZoneList.Width(), h = k.PngZoneList.Height();
  const int hw = w > 0 ? w : k.PngZoneListHilight.Width(), hh = h > 0 ? h : k.PngZoneListHilight.Height();
  FillBlackAround(screen.Picture_Cache, OpaqueCover(k.PngZoneList, x, y, w, h));
  FillBlackAround(screen.Picture_CacheHilight, OpaqueCover(k.PngZoneListHilight, x, y, hw, hh));
  RenderWholeSkin(k.PngZoneList, screen.Picture_Cache, x, y, w, h);
  RenderWholeSkin(k.PngZoneListHilight, screen.Picture_CacheHilight, x, y, hw, hh);
}

// A text of the cell in both caches: the normal style, then the highlighted one.
struct CellText {
  JukeboxScreen& screen;
  int x, w, h;  // the box's left, width and height; its top comes with each text

  void Draw(const QString& text, int y, const FontStylePair& style, int normalSize, int hilightSize) const {
    DrawStyledText(screen.Picture_Cache, text, x, y, w, h, style.Normal, normalSize, kCenter, kCenter);
    DrawStyledText(screen.Picture_CacheHilight, text, x, y, w, h, style.Hilight, hilightSize, kCenter, kCenter);
  }
  void Draw(const QString& text, int y, const FontStylePair& style) const {
    Draw(text, y, style, style.Normal.FontSize, style.Hilight.FontSize);
  }
};

// A video, or a track with a video of the same name beside it.
bool IsVideoCell(FolderIndex& folders, const QString& path) {
  if (IsVideoFile(path)) return true;
  for (const char* e : {"avi", "mpg", "mp4"})
    if (!folders.FindSibling(path, QLatin1String(e)).isEmpty()) return true;
  return false;
}

// A folder's second line: its one subfolder's name without the folder's own, or the count.
QString FolderSecondLine(FolderIndex& folders, const QString& path, const QString& title) {
  const QStringList& subfolders = folders.Subfolders(path);
  if (subfolders.size() >= 2) return (QString::number(subfolders.size()) + QStringLiteral(" Albums")).toUpper();
  if (subfolders.size() != 1) return QString();
  QString a = subfolders.front().toUpper();
  if (a == title + QStringLiteral(" - ") + title) {
    a = title;
  } else if (a != title && !title.isEmpty()) {
    a = TrimBlanks(a.remove(title, Qt::CaseSensitive));
  }
  if (a.startsWith(u'-')) a.remove(0, 1);
  return TrimBlanks(a);
}

// The title cut where it first fits the width (then back to its last blank): the first of
// the wrapped title's two lines. Measured in the normal title font.
QString FirstLineOf(PictureBox& cache, const QString& title, int width) {
  QString p = title;
  while (!p.isEmpty() && cache.TextWidth(p) > width) DropLastCharacter(p);
  const qsizetype blank = p.lastIndexOf(u' ');
  if (blank >= 0) p = TrimBlanks(p.left(blank + 1));
  return p;
}

void DrawCell(JukeboxState& s, JukeboxScreen& screen, FolderIndex& folders, int side, int cell, int k) {
  ThemeModel& t = s.theme;
  ThemeSkins& skins = s.skins;
  ZoneListCell& c = t.ZoneListPiste[size_t(side)][size_t(cell)];
  const int ox = t.ZoneListRect.X, oy = t.ZoneListRect.Y;
  const QString& type = s.list.InfoType[size_t(k)];
  const QString& path = s.list.InfoPath[size_t(k)];
  CellTitle text = SplitCellTitle(s.list.InfoTitre[size_t(k)], type);

  // A slice of a zone-list sheet at the cell's whole box, one sheet per cache.
  auto slice = [&](cAlphaImage& normal, cAlphaImage& hilight) {
    const int hx = c.ZoneListPisteHilightX, hy = c.ZoneListPisteHilightY;
    const int hw = c.ZoneListPisteHilightW, hh = c.ZoneListPisteHilightH;
    RenderSkin(normal, screen.Picture_Cache, ox + hx, oy + hy, hw, hh, hx, hy, hw, hh);
    RenderSkin(hilight, screen.Picture_CacheHilight, ox + hx, oy + hy, hw, hh, hx, hy, hw, hh);
  };

  if (type != u"dir" && IsVideoCell(folders, path)) slice(skins.PngZoneListVideo, skins.PngZoneListVideo);

  bool coverMark = DrawCellCover(s, screen, folders, side, cell, k);

  if (type != u"dir" && text.TrackNumber > 0 && !coverMark && s.folders.FolderShowTrackNum == u"true") {
    coverMark = true;  // the number takes the cover's place
    slice(skins.PngZoneListWithNumTrack, skins.PngZoneListWithNumTrackHilight);
    const CellText number{screen, ox + c.ZoneListPisteNumPisteX, c.ZoneListPisteNumPisteW, c.ZoneListPisteNumPisteH};
    number.Draw(QString::number(text.TrackNumber), oy + c.ZoneListPisteNumPisteY, t.ZoneListPisteNumPiste);
  }

  if (c.ZoneListPisteNumSaisieLibele.isEmpty())
    c.ZoneListPisteNumSaisieLibele = (side == 1 ? u'A' : u'B') + QString::number(cell - 1);
  QString label = c.ZoneListPisteNumSaisieLibele;
  label.replace(QStringLiteral("[AP]"), QString(PageLetter(s.list.ZoneListPage, side)));
  const CellText code{screen, ox + c.ZoneListPisteNumSaisieX, c.ZoneListPisteNumSaisieW, c.ZoneListPisteNumSaisieH};
  code.Draw(label, oy + c.ZoneListPisteNumSaisieY, t.ZoneListPisteNumSaisie);

  // Without a cover the title reaches left over the cover box.
  const int titleX = coverMark ? c.ZoneListPisteTitreX : c.ZoneListPisteCoverX;
  const int titleW = coverMark ? c.ZoneListPisteTitreW
                               : c.ZoneListPisteTitreX + c.ZoneListPisteTitreW - c.ZoneListPisteCoverX;

  if (type == u"dir" && text.Artist.isEmpty()) text.Artist = FolderSecondLine(folders, path, text.Title);

  const CellText line{screen, ox + titleX, titleW, c.ZoneListPisteTitreH};
  const FontStylePair& titleStyle = t.ZoneListPisteTitreTitre;
  const FontStylePair& artistStyle = t.ZoneListPisteTitreInterprete;
  const int titleY = c.ZoneListPisteTitreY;
  const int sizes[2] = {titleStyle.Normal.FontSize, titleStyle.Hilight.FontSize};
  if (text.Artist.isEmpty()) {
    const bool big = s.folders.FolderShowBigTitle.toLower() == u"true" && text.Title.size() < 8;
    const int scale = big ? 2 : 1;
    line.Draw(text.Title, oy + titleY, titleStyle, scale * sizes[0], scale * sizes[1]);
    return;
  }
  // The decision to wrap is taken once, in the normal font, against the title box's own width.
  PictureBox& cache = screen.Picture_Cache;
  cache.SetFont(titleStyle.Normal.Font, titleStyle.Normal.FontSize);
  if (cache.TextWidth(text.Title) <= c.ZoneListPisteTitreW) {
    // Two lines around the title box's top, their spacing from each cache's own title size.
    for (int i = 0; i < 2; ++i) {
      const double lh = sizes[i] + 5;
      PictureBox& box = i == 0 ? screen.Picture_Cache : screen.Picture_CacheHilight;
      const FontStyle& style = i == 0 ? titleStyle.Normal : titleStyle.Hilight;
      DrawStyledText(box, text.Title, line.x, ToPixel(oy + titleY - lh / 2), line.w, line.h, style, sizes[i],
                     kCenter, kCenter);
    }
    for (int i = 0; i < 2; ++i) {
      const double lh = sizes[i] + 5;
      PictureBox& box = i == 0 ? screen.Picture_Cache : screen.Picture_CacheHilight;
      const FontStyle& style = i == 0 ? artistStyle.Normal : artistStyle.Hilight;
      DrawStyledText(box, text.Artist, line.x, ToPixel(oy + titleY - lh / 2 + lh), line.w, line.h, style,
                     style.FontSize, kCenter, kCenter);
    }
    return;
  }
  const QString first = FirstLineOf(cache, text.Title, c.ZoneListPisteTitreW);
  const QString rest = TrimBlanks(text.Title.mid(first.size()));
  const QString lines[3] = {first, rest, text.Artist};
  for (int n = 0; n < 3; ++n) {
    for (int i = 0; i < 2; ++i) {
      const int lh = sizes[i] + 2;
      PictureBox& box = i == 0 ? screen.Picture_Cache : screen.Picture_CacheHilight;
      const FontStylePair& pair = n < 2 ? titleStyle : artistStyle;
      const FontStyle& style = i == 0 ? pair.Normal : pair.Hilight;
      DrawStyledText(box, lines[n], line.x, oy + titleY + (n - 1) * lh, line.w, line.h, style, style.FontSize,
                     kCenter, kCenter);
    }
  }
}

}  // namespace

void DrawZoneList(JukeboxState& s, JukeboxScreen& screen) {
  const ScopedLogBatch batch;  // a line per text: written in one go
  LogLine(QStringLiteral(" : DrawZoneList"));
  ReadSwitches(s);
  DrawCommand(s, screen);

  ZoneListState& l = s.list;
  const int n = std::clamp<int>(s.theme.ZoneListNbTracksParColonne, 1, kZoneListCellSlots - 1);
  const int perPage = 2 * n;
  // Whole: a theme with fewer cells than the last one must not leave its entries behind.
  for (std::vector<QString>* cells : {&l.InfoPath, &l.InfoType, &l.InfoTitre})
    std::fill(cells->begin(), cells->end(), QString());
  DrawBackgrounds(s, screen);

  const long long count = static_cast<long long>(l.List_List.size());
  l.ZoneListPageCount = static_cast<int>(std::min<long long>((count + perPage - 1) / perPage, kIntegerMax));

  // The double page's entries; a page before the first or past the last has none.
  const long long first = static_cast<long long>(l.ZoneListPage) * perPage;
  const long long last = std::min(first + perPage - 1, count - 1);
  const int entries = first < 0 || first > last ? 0 : static_cast<int>(last - first + 1);
  for (int k = 0; k < entries; ++k) {
    const ListEntry& e = l.List_List[size_t(first + k)];
    l.InfoType[size_t(k)] = e.Type;
    l.InfoPath[size_t(k)] = e.Path;
    l.InfoTitre[size_t(k)] = e.Name;
  }

  FolderIndex folders;
  int k = 0;
  for (int side = 1; side <= 2; ++side) {
    for (int cell = 1; cell <= n; ++cell, ++k) {
      if (k < entries) DrawCell(s, screen, folders, side, cell, k);
    }
  }
}

}  // namespace melodeck
