#include "render/big_cover.h"

#include "imaging/tagged/tag_cover.h"
#include "platform/fs/fs.h"

namespace melodeck {
namespace {

// The file `name` of `folder` as a normal file, letter case aside; "" when there is none.
// The folder's listing is kept while the folder does not change: the cursor moves over the
// same folder's entries again and again.
QString CoverFile(JukeboxScreen& screen, const QString& folder, const QString& name) {
  const QString path = screen.bigCoverFolders.FindFile(folder, name);
  return !path.isEmpty() && IsNormalFile(path) ? path : QString();
}

bool LoadCoverFile(cAlphaImage& holder, const QString& path) {
  holder.LoadPicture_File(path);
  return holder.Handle() != 0;
}

}  // namespace

QString SiblingCoverName(const QString& path) {
  const QString ext = FileExtension(path);
  const QString stem = ext.isEmpty() ? path : path.left(path.size() - ext.size() - 1);
  return stem + QStringLiteral(".jpg");
}

void LookUpBigCover(JukeboxState& s, JukeboxScreen& screen, int e) {
  ZoneListState& l = s.list;
  if (e < 0 || e >= int(l.InfoPath.size())) return;
  const QString& p = l.InfoPath[size_t(e)];
  if (p.isEmpty()) return;
  int& source = s.preview.CoverSource;
  screen.BigCoverImage.DestroyDIB();
  screen.Picture_BigCover.SetSize(0, 0);

  if (l.InfoType[size_t(e)] == QLatin1String("dir")) {
    QString file = CoverFile(screen, p, QStringLiteral("folder.jpg"));
    if (file.isEmpty()) file = CoverFile(screen, p, QStringLiteral("folder.png"));
    source = !file.isEmpty() && LoadCoverFile(screen.BigCoverImage, file) ? 1 : 0;
    return;
  }
  const QString sibling = SiblingCoverName(p);
  const QString file = CoverFile(screen, ParentFolder(sibling), LastComponent(sibling));
  if (!file.isEmpty()) {
    // The image beside the file decides, even when it does not decode: the tags are not read.
    source = LoadCoverFile(screen.BigCoverImage, file) ? 1 : 0;
    return;
  }
  const std::optional<QImage> picture =
      TagCoverPicture(s.TaggedImages, p, screen.Picture_BigCover.BackColor());
  if (picture) screen.Picture_BigCover.SetPicture(*picture);
  source = picture ? 2 : 0;
}

}  // namespace melodeck
