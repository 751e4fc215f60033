// DrawPlaylist: the queue's rows, normal and on the highlight bar, drawn a window at a time.
//
// The rows are laid out as one tall picture: row k (from 0) at y = k * row height, the
// entries first, then seven blank rows. The boxes hold only the rows around those the screen
// shows, so a long queue costs what a short one does; PlaylistRowsAt draws other rows when
// they are asked for. Texts are placed in the tall picture's coordinates and moved into the
// boxes as they are written, so every row looks exactly as it would in the whole picture.
#include "render/painters.h"

#include "model/theme_assets.h"
#include "platform/log/log.h"
#include "render/draw_text.h"
#include "render/painter_support.h"
#include "render/placement.h"
#include "render/title_rules.h"

#include <algorithm>

namespace melodeck {
namespace {

constexpr int kBlankRows = 7;

// A box seen `dy` pixels further down: texts given in the tall picture's coordinates land in
// the box's window of it.
class ShiftedText : public TextSurface {
 public:
  ShiftedText(PictureBox& box, int dy) : box_(box), dy_(dy) {}
  void SetFont(const QString& face, int points) override { box_.SetFont(face, points); }
  void SetTextColor(const QColor& colour) override { box_.SetTextColor(colour); }
  int TextWidth(const QString& text) override { return box_.TextWidth(text); }
  int TextHeight(const QString& text) override { return box_.TextHeight(text); }
  void TextOutA(int x, int y, const QString& text) override { box_.TextOutA(x, y - dy_, text); }

 private:
  PictureBox& box_;
  int dy_;
};

void DrawRow(JukeboxState& s, JukeboxScreen& screen, int row) {
  const PlaylistRows& r = screen.playlistRows;
  const int rowW = r.rowWidth, rowH = r.rowHeight;
  const int top = row * rowH;                  // in the tall picture
  const int y = (row - r.firstRow) * rowH;     // in the boxes
  ThemeSkins& k = s.skins;
  RenderSkin(k.PngPlaylist, screen.Picture_Playlist, 0, y, rowW, rowH, r.backX, r.backY, rowW, rowH);
  RenderSkin(k.PngPlaylist, screen.Picture_PlaylistHilight, 0, y, rowW, rowH, r.backX, r.backY, rowW, rowH);
  RenderSkin(k.PngPlaylistPlaylistHilight, screen.Picture_PlaylistHilight, 0, y, rowW, rowH, 0, 0, rowW, rowH);
  if (row >= int(r.titles.size())) return;

  const QueueTitle text = SplitQueueTitle(r.titles[size_t(row)]);
  const int h = ToPixel(rowH / 2.0);
  const int dy = r.firstRow * rowH;
  const QString left = QStringLiteral("left"), center = QStringLiteral("center");
  struct Look {
    PictureBox& box;
    const FontStyle& style;
    int decal;
  };
  const Look looks[] = {{screen.Picture_Playlist, r.style.Normal, r.style.FontDecal},
                        {screen.Picture_PlaylistHilight, r.style.Hilight, r.style.FontDecalHilight}};
  for (const Look& look : looks) {
    ShiftedText into(look.box, dy);
    const int titleY = top + look.decal + 1;
    const int artistY = ToPixel(top + rowH / 2.0 + look.decal - 1);
    DrawText(into, text.Title, 5, titleY, rowW - 5, h, look.style.Font, look.style.FontSize, look.style.FontColor,
             left, center);
    DrawText(into, text.Artist, 5, artistY, rowW - 5, h, look.style.Font, look.style.FontSize, look.style.FontColor,
             left, center);
  }
}

// The touch-mode copy of the rows held: the normal rows, the selected one highlighted.
void ComposeTouchRows(JukeboxScreen& screen) {
  const PlaylistRows& r = screen.playlistRows;
  PictureBox& tmp = screen.Picture_PlaylistTmp;
  tmp.SetSize(screen.Picture_Playlist.Width(), screen.Picture_Playlist.Height());
  BitBlt(tmp.hDC(), 0, 0, tmp.Width(), tmp.Height(), screen.Picture_Playlist.hDC(), 0, 0);
  const int selectedRow = r.selected - 1;
  if (r.selected > 0 && selectedRow >= r.firstRow && selectedRow < r.firstRow + r.heldRows) {
    const int y = (selectedRow - r.firstRow) * r.rowHeight;
    BitBlt(tmp.hDC(), 0, y, tmp.Width(), r.rowHeight, screen.Picture_PlaylistHilight.hDC(), 0, y);
  }
}

// Draws rows first .. end - 1 into freshly sized boxes (and the touch-mode copy).
void HoldRows(JukeboxState& s, JukeboxScreen& screen, int first, int end) {
  const ScopedLogBatch batch;  // a line per text: written in one go
  PlaylistRows& r = screen.playlistRows;
  r.firstRow = first;
  r.heldRows = std::max(end - first, 0);
  for (PictureBox* box : {&screen.Picture_Playlist, &screen.Picture_PlaylistHilight}) {
    box->SetBackColor(Qt::black);
    box->SetSize(r.rowWidth, r.heldRows * r.rowHeight);
  }
  for (int row = first; row < end; ++row) DrawRow(s, screen, row);
  if (r.touch) ComposeTouchRows(screen);
}

// The rows needed for [y, y + height) of the tall picture, or false when it holds none there.
bool RowsFor(const PlaylistRows& r, long long y, long long height, int* first, int* end) {
  if (r.rowHeight <= 0 || height <= 0) return false;
  const long long total = static_cast<long long>(r.rowCount) * r.rowHeight;
  const long long from = std::max<long long>(y, 0), to = std::min<long long>(y + height, total);
  if (from >= to) return false;
  *first = static_cast<int>(from / r.rowHeight);
  *end = static_cast<int>((to + r.rowHeight - 1) / r.rowHeight);
  return true;
}

}  // namespace

void ComposePlaylistTmp(JukeboxState& s, JukeboxScreen& screen) {
  PlaylistRows& r = screen.playlistRows;
  r.selected = s.queue.PlaylistSelected;
  r.touch = s.config.TactileMode == u"true";
  if (r.touch) ComposeTouchRows(screen);
}

int PlaylistRowsHeight(const JukeboxScreen& screen) {
  return screen.playlistRows.rowCount * screen.playlistRows.rowHeight;
}

int PlaylistRowsAt(JukeboxState& s, JukeboxScreen& screen, int y, int height) {
  PlaylistRows& r = screen.playlistRows;
  int first = 0, end = 0;
  if (RowsFor(r, y, height, &first, &end) && (first < r.firstRow || end > r.firstRow + r.heldRows)) {
    // A window around the rows asked for, so that a scroll of a few rows draws nothing new.
    const int margin = std::max(end - first, 4);
    HoldRows(s, screen, std::max(first - margin, 0), std::min(end + margin, r.rowCount));
  }
  return y - r.firstRow * r.rowHeight;
}

void DrawPlaylist(JukeboxState& s, JukeboxScreen& screen) {
  const ScopedLogBatch batch;
  LogLine(QStringLiteral(" : DrawPlaylist"));
  const PlayQueue& q = s.queue;
  PlaylistRows& r = screen.playlistRows;
  const int count = std::clamp(q.PlaylistCount, 0, kPlaylistMax);
  r.rowWidth = s.skins.PngPlaylistPlaylistHilight.Width();
  r.rowHeight = PlaylistRowHeight(s.skins);  // the height the screen and the touch rows use
  r.rowCount = count + kBlankRows;
  r.titles.assign(q.PlaylistTitle.begin() + 1, q.PlaylistTitle.begin() + 1 + count);
  r.style = s.theme.BlockPlaylistPlaylist;
  r.backX = r.style.Box.X;
  r.backY = r.style.Box.Y;
  r.touch = s.config.TactileMode == u"true";
  r.selected = q.PlaylistSelected;
  r.firstRow = r.heldRows = 0;

  // The rows the screen shows next: from the highlighted entry down, or at the touch scroll.
  const int rowH = std::max(r.rowHeight, 1);
  const int view = std::max<int>(r.style.Box.H, rowH);
  const int top = r.touch ? std::clamp(s.touch.PlaylistScrollY, 0, std::max(count * rowH - view, 0))
                          : (q.PlaylistSelected - 1) * rowH;
  int first = 0, end = 0;
  if (!RowsFor(r, top, view, &first, &end)) first = end = 0;
  const int margin = std::max(end - first, 4);
  HoldRows(s, screen, std::max(first - margin, 0), std::min(end + margin, r.rowCount));
}

}  // namespace melodeck
