#pragma once
// The theme's skins and sound effects, loaded by every theme load and read by the painters,
// the screen and the actions.

#include <memory>

#include "imaging/alpha_image.h"
#include "platform/media/filgraph.h"

namespace melodeck {

// The 27 skins, each empty until a theme load has read its file (names in theme_assets.cpp).
struct ThemeSkins {
  cAlphaImage PngFade;
  cAlphaImage PngWait;
  cAlphaImage PngZoneList;
  cAlphaImage PngZoneListHilight;
  cAlphaImage PngZoneListWithNumTrack;
  cAlphaImage PngZoneListWithNumTrackHilight;
  cAlphaImage PngZoneListNowPlaying;
  cAlphaImage PngZoneListComingNext;
  cAlphaImage PngZoneListVideo;
  cAlphaImage PngZoneListNavigation;
  cAlphaImage PngMain;
  cAlphaImage PngMainActiveSelected;
  cAlphaImage PngMainActiveSelectedHilight;
  cAlphaImage PngMainActiveUnselected;
  cAlphaImage PngMainActiveUnselectedHilight;
  cAlphaImage PngPlaylist;
  cAlphaImage PngPlaylistActiveSelected;
  cAlphaImage PngPlaylistActiveSelectedHilight;
  cAlphaImage PngPlaylistActiveUnselected;
  cAlphaImage PngPlaylistActiveUnselectedHilight;
  cAlphaImage PngPlaylistPlaylistHilight;
  cAlphaImage PngCommand;
  cAlphaImage PngCommandHilight;
  cAlphaImage PngCommandListbox;
  cAlphaImage PngCommandListboxHilight;
  cAlphaImage PngCommandBtn;
  cAlphaImage PngCommandBtnHilight;
};

// One sound effect: the media graph that rendered its file, with its position interface.
// Both are empty when the file is missing or cannot be played; playing it then does nothing.
struct ThemeSound {
  std::shared_ptr<IMediaControl> Control;
  std::shared_ptr<IMediaPosition> Position;  // empty for the charge sound, rebuilt before each play

  // Plays from the start (the position set to 0, then Run).
  void Play() const {
    if (!Control) return;
    if (Position) Position->SetCurrentPosition(0);
    Control->Run();
  }
};

struct ThemeSounds {
  ThemeSound SoundCharge;
  ThemeSound SoundInsertCoin;
  ThemeSound SoundMove;
  ThemeSound SoundNoCredit;
  ThemeSound SoundPageTurn;
};

}  // namespace melodeck
