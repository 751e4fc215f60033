// The painters' state effects without their drawing, until the painters themselves land.
#include "render/painters.h"

#include <algorithm>

#include "model/folder_options.h"

namespace melodeck {

void DrawZoneList(JukeboxState& s, JukeboxScreen& screen) {
  FolderState& f = s.folders;
  const FolderSwitches sw = ReadFolderSwitches(s.ProgramFolder, f.CurrentPath);
  f.FolderShowBigTitle = sw.BigTitle;
  f.FolderShowCover = sw.Cover;
  f.FolderShowBigCover = sw.BigCover;
  f.FolderShowFolderCover = sw.FolderCover;
  f.FolderShowFileCover = sw.FileCover;
  f.FolderShowTrackNum = sw.TrackNum;
  f.FolderShowMp3CoverTag = sw.Mp3CoverTag;
  DrawCommand(s, screen);
  ZoneListState& l = s.list;
  const int n = std::max<int>(1, s.theme.ZoneListNbTracksParColonne);
  const int perPage = 2 * n;
  const int count = int(l.List_List.size());
  l.ZoneListPageCount = (count + perPage - 1) / perPage;
  // Whole: a theme with fewer cells than the last one must not leave its entries behind.
  for (std::vector<QString>* cells : {&l.InfoPath, &l.InfoType, &l.InfoTitre})
    std::fill(cells->begin(), cells->end(), QString());
  for (int i = 0; i < perPage; ++i) {
    const long long e = (long long)l.ZoneListPage * perPage + i;
    if (e < 0 || e >= count) break;
    const ListEntry& entry = l.List_List[size_t(e)];
    l.InfoPath[size_t(i)] = entry.Path;
    l.InfoType[size_t(i)] = entry.Type;
    l.InfoTitre[size_t(i)] = entry.Name;
  }
}

void DrawPlaylist(JukeboxState&, JukeboxScreen&) {}
void DrawCommand(JukeboxState&, JukeboxScreen&) {}
void BlockMainRedrawInfos(JukeboxState&, JukeboxScreen&) {}
void DrawMiniVideo(JukeboxState&, JukeboxScreen&) {}

}  // namespace melodeck
