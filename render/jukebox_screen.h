#pragma once

#include <QSize>
#include <QWidget>

#include <cstdint>
#include <functional>

#include "imaging/alpha_image.h"
#include "platform/surface/picture_box.h"
#include "render/screen_copy.h"
#include "render/cover_cache.h"
#include "render/drawn_boxes.h"
#include "render/folder_index.h"
#include "render/playlist_rows.h"

namespace melodeck {

class MediaEngine;
class VideoWindowHost;

// The picture boxes of the jukebox screen. Picture_Main is the visible surface (a widget of
// the main window); Picture_MainVideo is the small video view over it; the other boxes are
// off-screen, in design pixels, and only the painters and the screen draw into them.
class JukeboxScreen {
 public:
  // window: the main window that shows the on-screen boxes; nullptr gives a screen without a
  // window (tests and tools draw it offscreen just the same).
  explicit JukeboxScreen(QWidget* window = nullptr);
  JukeboxScreen(const JukeboxScreen&) = delete;
  JukeboxScreen& operator=(const JukeboxScreen&) = delete;

  ScreenPictureBox Picture_Main;
  ScreenPictureBox Picture_MainVideo;

  // The zone list, normal and with every cell highlighted; the scratch boxes of a page turn.
  PictureBox Picture_Cache;
  PictureBox Picture_CacheHilight;
  PictureBox Picture_CacheTmp;
  PictureBox Picture_CacheTmp2;
  // The queue rows, normal and highlighted, and the touch-mode copy with the selected row.
  PictureBox Picture_Playlist;
  PictureBox Picture_PlaylistHilight;
  PictureBox Picture_PlaylistTmp;
  // The command rows of the group shown, normal and highlighted.
  PictureBox Picture_Command;
  PictureBox Picture_CommandHilight;
  // Scratch holders of covers: a picture taken from a tag, and a cover read from a file.
  PictureBox Picture_TmpCover;
  cAlphaImage CoverImage;
  // The big cover of the entry under the cursor, held apart from the cell covers so that a
  // zone-list paint never changes it: a cover read from a file, or a picture taken from a tag.
  cAlphaImage BigCoverImage;
  PictureBox Picture_BigCover;

  // The painters' own memory: covers ready to draw, and the queue rows the boxes draw from.
  CoverCache covers;
  PlaylistRows playlistRows;
  // The folders the big cover looks into, kept while they do not change.
  KeptFolderIndex bigCoverFolders;

  // The video window on a second monitor (keyboard/), or nullptr when there is none.
  VideoWindowHost* Form_Video = nullptr;
  // The audio library, for the playing track's position (the main zone's remaining time);
  // nullptr leaves the position as the state holds it.
  MediaEngine* media = nullptr;
  // The zone-list cache as the last redraw scaled it onto Picture_Main.
  ScaledBoxCopy zoneListCopy;
  // The main zone's text boxes as last drawn, and Picture_Main's paint count after the
  // heartbeat last showed them.
  DrawnBoxes drawnBoxes;
  std::uint64_t tickShownAtPaint = ~std::uint64_t{0};
  // The primary screen's size in pixels as the main window measures it (the display's own
  // mode); empty: the toolkit's screen.
  std::function<QSize()> PrimaryScreenPixels;
};

}  // namespace melodeck
