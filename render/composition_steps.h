#pragma once
// The steps of RedrawJukebox and PageAnim, and the arithmetic they share, one by one: the
// screen composition calls them in order, the tests call them alone.

#include <QString>

#include <vector>

#include "model/state.h"
#include "render/jukebox_screen.h"
#include "render/placement.h"

namespace melodeck {

// ---- The zone list ------------------------------------------------------------------------

// Keeps the cursor on the double page (columns 1..2, rows 1..N, whole numbers) and moves it
// back onto the last filled entry at or before it; when there is none, turns to the last page
// (from the first) or to the first page (from any other) and repaints the zone list there.
// ListCursor ends as the cursor's entry index.
void SettleCursor(JukeboxState& s, JukeboxScreen& screen);

// The zone list copied from its cache, then the touch buttons (tactile mode) or the cursor
// cell (the zone list has the focus), then the marks of queued entries while something plays.
void DrawZoneListView(JukeboxState& s, JukeboxScreen& screen);

// ---- The blocks ---------------------------------------------------------------------------

// The remaining time shown in the main zone: whole seconds (rounded down) as minutes and
// seconds, "mm:ss" with at least two digits each ("100:00" for 6000 s); a time below 0 shows
// as "00:00", one that is not a number as "".
QString RemainTextOf(double remainingSeconds);

// The time left of what plays, in seconds (a video's with its fraction); for audio the
// position is read again into TrackPosBytes / TrackPosSeconds on the way (media may be null).
double RemainingSeconds(PlaybackState& p, MediaEngine* media);

// RemainText of what plays, the one rule of the redraw and of the playback timer: audio in
// whole seconds rounded down, a video to its nearest whole second (so the two never show
// times a second apart); the position is read again on the way, as RemainingSeconds does.
QString PlayingRemainText(PlaybackState& p, MediaEngine* media);

// A box of the main block restored from main.png, then its text, centred, in the box's font.
void DrawMainBoxText(JukeboxState& s, JukeboxScreen& screen, const TextBoxStyle& style, const QString& text);

// The main zone (when shown): background, information lines, buttons, credits, remaining time
// (RemainText and, for audio, TrackPosBytes / TrackPosSeconds are refreshed), information lines.
void DrawMainZone(JukeboxState& s, JukeboxScreen& screen);

// The playlist zone (when shown): background, buttons and the queue viewport; in tactile mode
// the scroll offset PlaylistScrollY is kept within the queue (outside a drag).
void DrawPlaylistZone(JukeboxState& s, JukeboxScreen& screen);

// Tactile mode: where the queue viewport shows the queue from, in design pixels of its tall
// picture: PlaylistScrollY, moved by the drag while one goes on (PlaylistDragDelta surface
// pixels), kept between 0 and the offset that puts the last row at the viewport's bottom.
double TouchQueueScroll(const JukeboxState& s, const JukeboxScreen& screen);
// Tactile mode: the queue viewport from Picture_PlaylistTmp at TouchQueueScroll (which
// becomes PlaylistScrollY outside a drag). The caller refreshes.
void DrawTouchQueue(JukeboxState& s, JukeboxScreen& screen);

// Which band of the command list the command block shows: the rows of Picture_Command from
// `fromY`, `height` high, at list-window y 0, and the cursor row (from the highlighted rows at
// `cursorFromY`) at list-window y `cursorToY`. All in design pixels.
struct CommandListWindow {
  int fromY = 0;
  int height = 0;
  int cursorFromY = 0;
  int cursorToY = 0;
};
// index: the cursor entry (from 1); rowHeight: of command_listbox.png; blockHeight: of
// command.png; listHeight: of Picture_Command.
CommandListWindow CommandListWindowOf(int index, int rowHeight, int blockHeight, int listHeight);

// The command zone (when shown): background, the big-cover lookup when the entry under the
// cursor has changed, the playing video's place (command block, big view or second screen),
// the big cover during the preview, else the command list with its cursor row.
void DrawCommandZone(JukeboxState& s, JukeboxScreen& screen);

// Whether the command zone shows its list: it is shown, and neither a video playing on the
// main screen nor the big cover preview takes the block.
bool CommandListShown(const JukeboxState& s, const JukeboxScreen& screen);
// Row i (from 1) of the command list as the command zone shows it with its cursor on
// CommandCurrentIndex: `from`, the part of the row inside the list's window, in the pixels of
// Picture_Command (and Picture_CommandHilight); `to`, where that part lies on Picture_Main.
// Both empty when the row is outside the window or the list is not shown.
struct CommandRowPlace {
  PixelRect from;
  PixelRect to;
};
CommandRowPlace CommandRowOnScreen(const JukeboxState& s, const JukeboxScreen& screen, int i);

// The pointer of the main window and its surfaces (blank in key operation), then the refresh.
void SetPointersAndRefresh(JukeboxState& s, JukeboxScreen& screen);

// ---- The page turn --------------------------------------------------------------------------

// One frame of a page turn: phase 1 folds the turning page to width w, phase 2 unfolds the
// other page from the spine to width w.
struct PageTurnFrame {
  int phase = 1;
  int w = 0;
  bool operator==(const PageTurnFrame&) const = default;
};
// The frames for a folding page `foldWidth` wide and an unfolding page `unfoldWidth` wide:
// the fold speeds up by one pixel a frame, the unfold slows down by one.
std::vector<PageTurnFrame> PageTurnPlan(int foldWidth, int unfoldWidth);

// The left (side 1) or right (side 2) page of the zone list, in pixels of its caches.
PixelRect ZoneListPageRect(const ThemeModel& t, int side);

// The page that folds for a turn: the right one (2) for "+", the left one (1) for any other.
int FoldingSide(const QString& Sens);

// Composes one frame of a turn in `frame`: the old image with the new image's folding page
// (the base), and over it the moving slice (the folding page of the old image in phase 1,
// the unfolding page of the new one in phase 2) squeezed to the frame's width against the
// spine. `frame` holds the base with the slice `drawn` of the frame before, which is put back
// first; before the first frame it holds the old image whole, with `drawn` the folding page.
// `drawn` becomes this frame's slice; the result is the area of `frame` that changed.
PixelRect ComposePageTurnFrame(PictureBox& frame, PictureBox& old, PictureBox& fresh, const ThemeModel& t,
                               int foldSide, const PageTurnFrame& f, PixelRect& drawn);

// The frames of one turn on the surface. Made once the old image is in Picture_CacheTmp and
// the new one in Picture_Cache; each Show composes the next frame in Picture_CacheTmp2 and
// writes onto Picture_Main the area that changed, each pixel as a copy of the whole frame
// stretched over the zone list would give it (the whole frame the first time). Returns the
// surface rectangle written.
class PageTurnFrames {
 public:
  PageTurnFrames(JukeboxScreen& screen, const ThemeModel& t, int foldSide);
  PixelRect Show(const PageTurnFrame& f);

 private:
  JukeboxScreen& screen_;
  const ThemeModel& theme_;
  int foldSide_;
  PixelRect shown_;
  PixelRect drawn_;
  bool first_ = true;
};

}  // namespace melodeck
