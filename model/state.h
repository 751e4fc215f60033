#pragma once
// The jukebox's run-time state: one object owned by Form_Main, grouped by topic, with the
// variable names the rest of the program uses. The painters of render/ read it; only
// control/ (and the windows of settings/ and keyboard/) change it. Nothing here is saved.
//
// Integers of the original design are 16-bit: `int` holds them here, and the helpers below
// keep them inside kIntegerMax. Arrays keep their index bounds (both ends included) so that
// index k means what it always meant; the helpers refuse to pass the limits.

#include <QString>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "imaging/tagged/tagged_images.h"
#include "model/theme_assets.h"
#include "platform/media/filgraph.h"
#include "theme/command_table.h"
#include "theme/theme_model.h"

namespace melodeck {

// Bounds of the state's arrays and counters.
constexpr int kIntegerMax = 32767;      // largest 16-bit Integer
constexpr int kPlaylistMax = 1000;      // queue entries 1..1000 (index 0 holds nothing)
constexpr int kFolderDepthMax = 100;    // folder stack levels 0..100
constexpr int kInfoCellMax = 3000;      // double-page cells 0..3000
constexpr int kCellsPerPageMax = 1500;  // N: DrawZoneList clears cells 0..2N
constexpr int kCommandGroupMax = 100;   // CommandSavedIndex 0..100 (the command table's own array)

// Adds one to a 16-bit counter without passing kIntegerMax.
inline int SaturatingIncrement(int v) { return v < kIntegerMax ? v + 1 : kIntegerMax; }

// Settings mirrored from config.ini (LoadConfig fills them; switches hold "true"/"false").
struct Configuration {
  QString StartPath;  // music root folder; the program folder when config.ini has none
  QString Theme;      // folder name under themes/ of the program folder; "" becomes "default"
  QString Fullscreen, FullscreenSize;
  QString PositionLeft, PositionTop, PositionWidth, PositionHeight;
  QString Orientation;
  QString VideoPositionLeft, VideoPositionTop, VideoPositionWidth, VideoPositionHeight;
  QString PlayTransitionSound;
  QString DefaultOrder;
  QString TactileMode;
  QString ShowFolderCover, ShowFileCover, ShowCover, ShowBigCover, ShowMp3CoverTag, ShowTrackNum;
  QString ShowMainZone, ActiveMainZone;
  QString ShowPlaylistZone, ActivePlaylistZone;
  QString ShowCommandZone, ActiveCommandZone;
  QString ManageCoin;
  // Key codes: decimal virtual-key codes as text.
  QString KeyHaut, KeyBas, KeyGauche, KeyDroite, KeyValider, KeyRetour, KeyConfig, KeyQuitter;
  QString KeyGotoNextZone, KeyInsertCoin, KeyAddToFav;
  QString KeyPreview, KeyStop, KeyPlay, KeyPause, KeyNext;
  // LED controller ("true" compared exactly, letter case counts).
  QString RGBLedsActive, Commport, NbLeds, Stereo;
};

// Zones, focus and the main zone's message.
struct ZoneState {
  QString CurrentZone;     // "list", "main", "playlist", "command"
  QString CurrentButton;   // focused button of the current zone, or ""
  QString MainInfosState;  // "insertcoin", "selecttrack", "nowplaying", ..., "btn" + button
  int MainInfosTicks = 0;  // 1..99
  int MainInfosBlink = 0;  // 0, 1, 2

  // Every change of the message restarts its timing; the coin key and the touch coin box
  // keep the blink phase (resetBlink = false).
  void SetMainInfosState(const QString& s, bool resetBlink = true) {
    MainInfosState = s;
    MainInfosTicks = 1;
    if (resetBlink) MainInfosBlink = 0;
  }
};

// One item of the current folder's list. The joined "sortkey|type|path|name" text is only a
// sort key where one is needed; names on Linux may hold "|".
struct ListEntry {
  QString SortKey;  // the name (a folder's full path), or the count key in play-count order
  QString Type;     // "dir", "file", "playlist"
  QString Path;     // full path
  QString Name;     // display name (folder name, or file name with extension)

  QString Text() const { return SortKey + u'|' + Type + u'|' + Path + u'|' + Name; }
  bool operator==(const ListEntry&) const = default;
};

// The zone list: its position, the double page on screen and the current folder's list.
struct ZoneListState {
  int ZoneListPage = 0;       // double page shown, from 0
  int ZoneListPageCount = 0;  // computed by DrawZoneList
  float CursorColumn = 0;     // 1 (left page) or 2 (right page); whole numbers
  float CursorRow = 0;        // 1..N
  int ListCursor = 0;         // (CursorColumn - 1) * N + (CursorRow - 1)
  // Cells 0..kInfoCellMax of the double page last drawn (DrawZoneList only writes them).
  std::vector<QString> InfoPath = std::vector<QString>(kInfoCellMax + 1);
  std::vector<QString> InfoType = std::vector<QString>(kInfoCellMax + 1);
  std::vector<QString> InfoTitre = std::vector<QString>(kInfoCellMax + 1);
  QString KeySequence;  // typed selection code: decimal key codes joined by "|"
  // The current folder's entries in zone-list order (CreateList builds it).
  std::vector<ListEntry> List_List;
};

// Folders: the start folder, the current one and the stack of levels entered below it.
struct FolderState {
  QString CurrentPath;  // folder whose list is shown (also the folder enumerator's folder)
  int FolderDepth = 0;  // 0..kFolderDepthMax
  std::vector<int> FolderStackPage = std::vector<int>(kFolderDepthMax + 1);
  std::vector<QString> FolderStackPath = std::vector<QString>(kFolderDepthMax + 1);
  std::vector<int> FolderStackColumn = std::vector<int>(kFolderDepthMax + 1);
  std::vector<int> FolderStackRow = std::vector<int>(kFolderDepthMax + 1);
  QString SavedPath;  // folder to return to after browsing the saved playlists
  int SavedPage = 0;
  int SavedPageCount = 0;
  QString CurrentOrder;  // "alpha", "playcount" or any text read from the files
  // Effective display switches of the current folder (on only when exactly "true").
  QString FolderShowBigTitle, FolderShowCover, FolderShowFolderCover, FolderShowFileCover;
  QString FolderShowBigCover, FolderShowTrackNum, FolderShowMp3CoverTag;

  // True when one more level may be entered (the stack holds levels 0..kFolderDepthMax).
  bool CanEnterFolder() const { return FolderDepth < kFolderDepthMax; }
};

// The play queue: four parallel arrays, entries 1..PlaylistCount; index 0 holds nothing.
struct PlayQueue {
  std::vector<QString> PlaylistPath = std::vector<QString>(kPlaylistMax + 1);
  std::vector<QString> PlaylistTitle = std::vector<QString>(kPlaylistMax + 1);
  std::vector<int> PlaylistPlayed = std::vector<int>(kPlaylistMax + 1);
  std::vector<int> PlaylistPaid = std::vector<int>(kPlaylistMax + 1);
  int PlaylistCount = 0;     // 0..kPlaylistMax
  int PlaylistSelected = 0;  // highlighted row, 0 = none
  int PlaylistPlaying = 0;   // entry playing or last started, 0 = none
  int Credits = 0;           // never negative, at most kIntegerMax
  // Coins that came while a handler held InputBusy: credited when it ends (money is never
  // turned away by the guard).
  int PendingCoins = 0;
  // Coin handling: the saved playlist in the queue was started with its credit, so its
  // entries that were never paid for (Paid 0) play one after the other without one. A list
  // loaded without a credit leaves it false: the playback timer then takes a credit for
  // such an entry, or stops there.
  bool SavedListPaid = false;

  bool IsFull() const { return PlaylistCount >= kPlaylistMax; }

  // Appends an entry; false (nothing changed) when the queue is full.
  bool Append(const QString& path, const QString& title, int paid, int played) {
    if (IsFull()) return false;
    ++PlaylistCount;
    PlaylistPath[size_t(PlaylistCount)] = path;
    PlaylistTitle[size_t(PlaylistCount)] = title;
    PlaylistPaid[size_t(PlaylistCount)] = paid;
    PlaylistPlayed[size_t(PlaylistCount)] = played;
    return true;
  }

  // Swaps entries a and b (both 1..PlaylistCount) in all four arrays.
  void Swap(int a, int b) {
    if (a < 1 || b < 1 || a > PlaylistCount || b > PlaylistCount) return;
    std::swap(PlaylistPath[size_t(a)], PlaylistPath[size_t(b)]);
    std::swap(PlaylistTitle[size_t(a)], PlaylistTitle[size_t(b)]);
    std::swap(PlaylistPlayed[size_t(a)], PlaylistPlayed[size_t(b)]);
    std::swap(PlaylistPaid[size_t(a)], PlaylistPaid[size_t(b)]);
  }

  // Removes entry k (1..PlaylistCount), shifting the later ones up in all four arrays.
  void RemoveAt(int k) {
    if (k < 1 || k > PlaylistCount) return;
    for (int i = k; i < PlaylistCount; ++i) {
      PlaylistPath[size_t(i)] = PlaylistPath[size_t(i + 1)];
      PlaylistTitle[size_t(i)] = PlaylistTitle[size_t(i + 1)];
      PlaylistPlayed[size_t(i)] = PlaylistPlayed[size_t(i + 1)];
      PlaylistPaid[size_t(i)] = PlaylistPaid[size_t(i + 1)];
    }
    PlaylistPath[size_t(PlaylistCount)].clear();
    PlaylistTitle[size_t(PlaylistCount)].clear();
    PlaylistPlayed[size_t(PlaylistCount)] = 0;
    PlaylistPaid[size_t(PlaylistCount)] = 0;
    --PlaylistCount;
  }

  void AddCredit() { Credits = SaturatingIncrement(Credits); }
  // Takes one credit; false when there is none.
  bool TakeCredit() {
    if (Credits <= 0) return false;
    --Credits;
    return true;
  }
};

// The graph of the video that plays: three views of one media graph, all empty while audio
// or nothing plays.
struct VideoGraph {
  std::shared_ptr<IVideoWindow> VideoWindow;
  std::shared_ptr<IMediaControl> VideoControl;
  std::shared_ptr<IMediaPosition> VideoPosition;
};

// Playback of audio and video.
struct PlaybackState {
  bool IsPlaying = false;
  QString NowPlayingPath;   // "" = nothing playing
  QString NowPlayingTitle;  // "" lets the playback timer start the next entry
  QString RemainText;       // "mm:ss" or ""
  int Charging = 0;         // 0, 1
  std::uint32_t BassChannel = 0;  // audio stream handle of the media engine, 0 = none
  double TrackLength = 0;         // seconds
  std::int64_t TrackLengthBytes = 0;
  bool TrackLengthExact = false;  // else TrackLengthBytes is an estimate, read again every tick
  std::int64_t TrackWraps = 0;    // the stream's wrap count at its start: more means it has ended
  std::int64_t TrackPosBytes = 0;
  double TrackPosSeconds = 0;
  VideoGraph Video;
  int SpecHeight = 0;  // full-scale spectrum level (256 after start-up)
};

// The zone-list cover preview.
struct PreviewState {
  int PreviewTicks = 0;  // 0..99; 100 goes on from 24
  int PreviewIndex = 0;  // cell whose big cover is loaded; -1 forces a reload
  int CoverSource = 0;   // 0 none, 1 an image file, 2 a picture from the tags
};

// Mouse and touch (tactile mode).
struct TouchState {
  int MouseX = 0, MouseY = 0;
  int DragStartY = 0;
  int PlaylistDragging = 0;
  int PlaylistDragDelta = 0;
  int PlaylistScrollY = 0;  // design pixels
};

// The display mode found at start, given back when the jukebox ends.
struct DisplayModeOrig {
  int ScreenWidthOrig = 0;
  int ScreenHeightOrig = 0;
  int ScreenBitsOrig = 0;
};

// The call of the on-screen keyboard (in: title, text, button text; out: text, result).
struct KeyboardHandOff {
  QString KeyboardTitle, KeyboardText, KeyboardButtonText;
  int KeyboardResult = 0;  // 1 = confirmed
};

// Every field holds 0, "" or false until start-up (Form_Load) gives it its first value.
struct JukeboxState {
  QString ProgramFolder;  // the folder of config.ini, stats.ini, pathconfig.ini, themes/, playlists/
  Configuration config;
  ZoneState zone;
  ZoneListState list;
  FolderState folders;
  PlayQueue queue;
  PlaybackState playback;
  PreviewState preview;
  TouchState touch;
  DisplayModeOrig display;
  KeyboardHandOff keyboard;
  ThemeModel theme;      // layout and styles of the theme in use (LoadTheme)
  ThemeSkins skins;      // the theme's skins (LoadTheme)
  ThemeSounds sounds;    // the theme's sound effects (LoadTheme)
  CommandTable command;  // the command zone's entries (LoadCommand)
  cTaggedImages TaggedImages;  // the one reader of the pictures in tags, for every cover
  int JukeboxWidth = 0;  // width of the jukebox surface before the theme sizes it
  // 1 while start-up or an input or timer handler runs: such a handler that finds it set
  // returns at once and its event is lost.
  int InputBusy = 0;
};

// The guard that opens every input and timer handler:
//   InputBusyGuard guard(state.InputBusy);
//   if (!guard) return;  // busy: the event is lost
class InputBusyGuard {
 public:
  explicit InputBusyGuard(int& busy) : busy_(busy), entered_(busy == 0) {
    if (entered_) busy_ = 1;
  }
  ~InputBusyGuard() {
    if (entered_) busy_ = 0;
  }
  InputBusyGuard(const InputBusyGuard&) = delete;
  InputBusyGuard& operator=(const InputBusyGuard&) = delete;
  explicit operator bool() const { return entered_; }

 private:
  int& busy_;
  bool entered_;
};

}  // namespace melodeck
