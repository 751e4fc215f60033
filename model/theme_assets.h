#pragma once
// The theme's skins and sound effects, loaded by every theme load and read by the painters,
// the screen and the actions.

#include <QString>

#include <array>
#include <memory>

#include "imaging/alpha_image.h"
#include "platform/media/filgraph.h"

namespace melodeck {

class MediaEngine;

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

// The skins' files in load order, with the field each one fills.
struct SkinFile {
  const char* name;
  cAlphaImage ThemeSkins::*skin;
};
const std::array<SkinFile, 27>& ThemeSkinFiles();

// The sounds' files in load order; `position`: the graph's position interface is kept too.
struct SoundFile {
  const char* name;
  ThemeSound ThemeSounds::*sound;
  bool position;
};
const std::array<SoundFile, 5>& ThemeSoundFiles();

// Loads the 27 skins of a theme folder in table order, each file name found without regard
// to letter case. Every skin is emptied first, so a theme never keeps another theme's
// picture; a file that is missing or does not decode leaves its skin empty and is logged
// (one line each).
void LoadThemeSkins(const QString& themeFolder, ThemeSkins& skins);

// Builds the 5 sound effects of a theme folder, one new media graph each, in table order.
// A file that is missing or cannot be played is logged and leaves its sound empty, which
// plays nothing. Nothing is played.
void LoadThemeSounds(MediaEngine& media, const QString& themeFolder, ThemeSounds& sounds);

// One sound effect on a file of the theme folder (the charge sound is rebuilt so before
// each play): an empty sound, with a log line, when the file is missing or unplayable.
ThemeSound LoadThemeSound(MediaEngine& media, const QString& themeFolder, const QString& name, bool position);

// Row heights that skins give, never 0 so that nothing divides by them: a queue row
// (playlist_playlisthilight.png) and a command row (command_listbox.png). A theme without
// the skin gets the default theme's row.
int PlaylistRowHeight(const ThemeSkins& skins);
int CommandRowHeight(const ThemeSkins& skins);

}  // namespace melodeck
