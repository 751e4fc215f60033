/*
 * Loads a theme's pictures and sounds by walking two tables that pair a file name with a member
 * pointer into ThemeSkins or ThemeSounds. Each slot is emptied before it is filled, so a second
 * theme can be loaded into the same objects. A file that is missing or unreadable is logged, its
 * slot stays empty and the loop goes on. The row heights are taken from loaded skins, so ask for
 * them after LoadThemeSkins.
 */
#include "model/theme_assets.h"

#include "platform/fs/fs.h"
#include "platform/log/log.h"
#include "platform/media/media_engine.h"

namespace melodeck {

namespace {

// The default theme's rows, for a theme that lacks the skins that size them.
constexpr int kFallbackPlaylistRowHeight = 48;
constexpr int kFallbackCommandRowHeight = 40;

}  // namespace

const std::array<SkinFile, 27>& ThemeSkinFiles() {
  using S = ThemeSkins;
  // The size is part of the type: a new skin needs the 27 raised here and in the declaration. With
  // fewer rows than the size, the leftover entries would be value-initialized and the loader would
  // still walk them.
  static const std::array<SkinFile, 27> files = {{
      {"fade.png", &S::PngFade},
      {"wait.png", &S::PngWait},
      {"zonelist.png", &S::PngZoneList},
      {"zonelist_hilight.png", &S::PngZoneListHilight},
      {"zonelistWithNumTrack.png", &S::PngZoneListWithNumTrack},
      {"zonelistWithNumTrack_hilight.png", &S::PngZoneListWithNumTrackHilight},
      {"zonelist_nowplaying.png", &S::PngZoneListNowPlaying},
      {"zonelist_comingnext.png", &S::PngZoneListComingNext},
      {"zonelist_video.png", &S::PngZoneListVideo},
      {"zonelist_navigation.png", &S::PngZoneListNavigation},
      {"main.png", &S::PngMain},
      {"main_active_selected.png", &S::PngMainActiveSelected},
      {"main_active_selected_hilight.png", &S::PngMainActiveSelectedHilight},
      {"main_active_unselected.png", &S::PngMainActiveUnselected},
      {"main_active_unselected_hilight.png", &S::PngMainActiveUnselectedHilight},
      {"playlist.png", &S::PngPlaylist},
      {"playlist_active_selected.png", &S::PngPlaylistActiveSelected},
      {"playlist_active_selected_hilight.png", &S::PngPlaylistActiveSelectedHilight},
      {"playlist_active_unselected.png", &S::PngPlaylistActiveUnselected},
      {"playlist_active_unselected_hilight.png", &S::PngPlaylistActiveUnselectedHilight},
      {"playlist_playlisthilight.png", &S::PngPlaylistPlaylistHilight},
      {"command.png", &S::PngCommand},
      {"command_hilight.png", &S::PngCommandHilight},
      {"command_listbox.png", &S::PngCommandListbox},
      {"command_listbox_hilight.png", &S::PngCommandListboxHilight},
      {"command_btn.png", &S::PngCommandBtn},
      {"command_btn_hilight.png", &S::PngCommandBtnHilight},
  }};
  return files;
}

const std::array<SoundFile, 5>& ThemeSoundFiles() {
  using S = ThemeSounds;
  // The last column asks for a Position interface besides Control; only charge.mp3 goes without.
  static const std::array<SoundFile, 5> files = {{
      {"charge.mp3", &S::SoundCharge, false},
      {"insertcoin.mp3", &S::SoundInsertCoin, true},
      {"move.mp3", &S::SoundMove, true},
      {"NoCredit.mp3", &S::SoundNoCredit, true},
      {"PageTurn.mp3", &S::SoundPageTurn, true},
  }};
  return files;
}

void LoadThemeSkins(const QString& themeFolder, ThemeSkins& skins) {
  QStringList problems;
  for (const SkinFile& file : ThemeSkinFiles()) {
    cAlphaImage& skin = skins.*file.skin;
    // Emptied before the file is looked up, so a skin this theme lacks doesn't keep the previous
    // theme's picture.
    skin.DestroyDIB();
    const QString name = QLatin1String(file.name);
    const QString path = ResolveNoCase(themeFolder, name);
    if (path.isEmpty()) {
      // The path is empty here, so the message rebuilds the expected one from folder and name.
      problems << QStringLiteral(" : Image absente du theme : ") + JoinPath(themeFolder, name);
      continue;
    }
    if (!skin.LoadPicture_File(path)) {
      skin.DestroyDIB();  // a file too short to be read is left alone by the loader
      problems << QStringLiteral(" : Image illisible : ") + path;
    }
  }
  // Problems are collected over the whole loop and logged in one call.
  if (!problems.isEmpty()) LogLines(problems);
}

ThemeSound LoadThemeSound(MediaEngine& media, const QString& themeFolder, const QString& name, bool position) {
  const QString path = ResolveNoCase(themeFolder, name);
  if (path.isEmpty()) {
    LogLine(QStringLiteral(" : Son absent du theme : ") + JoinPath(themeFolder, name));
    return {};
  }
  std::shared_ptr<MediaGraph> graph = media.CreateGraph();
  // The null test must stay first, since RenderFile is called through the pointer. Either failure
  // returns an empty ThemeSound.
  if (!graph || !graph->RenderFile(path)) {
    LogLine(QStringLiteral(" : Son illisible : ") + path);
    return {};
  }
  ThemeSound sound;
  // Control and Position share ownership of one graph, which therefore lives until both are
  // released.
  sound.Control = graph;
  if (position) sound.Position = graph;
  return sound;
}

void LoadThemeSounds(MediaEngine& media, const QString& themeFolder, ThemeSounds& sounds) {
  for (const SoundFile& file : ThemeSoundFiles()) {
    ThemeSound& sound = sounds.*file.sound;
    sound = {};  // the old graph goes before the new one is built
    sound = LoadThemeSound(media, themeFolder, QLatin1String(file.name), file.position);
  }
}

// The highlight picture's height is the row height: a 60-pixel skin gives 60, and one without a
// height gives 48. The result is therefore always above 0.
int PlaylistRowHeight(const ThemeSkins& skins) {
  const int h = skins.PngPlaylistPlaylistHilight.Height();
  return h > 0 ? h : kFallbackPlaylistRowHeight;
}

// Same rule, sized by the plain list box skin, with 40 as the fallback.
int CommandRowHeight(const ThemeSkins& skins) {
  const int h = skins.PngCommandListbox.Height();
  return h > 0 ? h : kFallbackCommandRowHeight;
}

}  // namespace melodeck
