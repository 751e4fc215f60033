// DrawCellCover: a zone-list cell's cover, from a file beside the music or from the tags.
#include "render/cell_covers.h"

#include "imaging/tagged/tag_cover.h"
#include "platform/fs/fs.h"
#include "render/painter_support.h"

#include <QFileInfo>
#include <QPainter>

namespace melodeck {
namespace {

struct Box {
  int x, y, w, h;
};

// What a picture box shows of a picture: the picture over the box's back colour, in the box's
// pixel format. An opaque picture needs no drawing for that.
QImage OverBackColour(const QImage& picture, const QColor& back) {
  if (!picture.hasAlphaChannel()) return picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QImage out(picture.size(), QImage::Format_ARGB32_Premultiplied);
  out.fill(back);
  QPainter p(&out);
  p.drawImage(0, 0, picture);
  return out;
}

QString BoxText(const Box& b) { return QString::number(b.w) + u'x' + QString::number(b.h); }

// Both caches get the cover at the box; covers have no highlighted look.
void DrawCached(JukeboxScreen& screen, const CoverCache::Cover& c, const Box& b) {
  for (PictureBox* cache : {&screen.Picture_Cache, &screen.Picture_CacheHilight}) {
    if (c.image) {
      c.image->Render(cache->hDC(), b.x, b.y, b.w, b.h, 0, 0, b.w, b.h, 100, true, true);
    } else if (!c.picture.isNull()) {
      // Read only: a view on the kept pixels, without detaching a copy.
      DeviceContext from;
      from.bitmap = PixelView::TopDown(const_cast<std::uint8_t*>(c.picture.constBits()), c.picture.width(),
                                       c.picture.height(), c.picture.bytesPerLine());
      BitBlt(cache->hDC(), b.x, b.y, b.w, b.h, &from, 0, 0);
    }
  }
}

// A cover file: loaded into CoverImage (emptied first, so a file that does not decode never
// shows the cover of another cell) and kept scaled to the box.
void DrawCoverFile(JukeboxScreen& screen, const QString& file, const Box& b) {
  if (b.w <= 0 || b.h <= 0) return;
  const QString key = CoverCache::Key(CoverCache::Source::Of(file), QStringLiteral("file ") + BoxText(b));
  if (const CoverCache::Cover* hit = screen.covers.Find(key)) {
    DrawCached(screen, *hit, b);
    return;
  }
  CoverCache::Cover cover;
  cover.mark = true;
  screen.CoverImage.DestroyDIB();
  screen.CoverImage.LoadPicture_File(file);
  if (screen.CoverImage.Handle() != 0) {
    // Scaled as Render scales it into the box, then drawn 1:1: the same pixels.
    cover.image = std::make_shared<cAlphaImage>();
    screen.CoverImage.CopyImageTo(*cover.image, b.w, b.h);
    if (cover.image->Handle() == 0) cover.image.reset();
  }
  DrawCached(screen, cover, b);
  screen.covers.Insert(key, std::move(cover));
}

// The pictures of an audio file's tags: of the "other" and "front cover" pictures, the last
// that decodes shows (each would be stretched over the one before); one that no decoder reads
// is skipped. Answers the mark: some picture was drawn.
bool DrawTagPictures(JukeboxState& s, JukeboxScreen& screen, const QString& path, const Box& b) {
  DeviceContext* cacheDC = screen.Picture_Cache.hDC();
  const QString key = CoverCache::Key(CoverCache::Source::Of(path), QStringLiteral("tags ") + BoxText(b) + u' ' +
                                                                        QString::number(cacheDC->stretchMode));
  if (const CoverCache::Cover* hit = screen.covers.Find(key)) {
    DrawCached(screen, *hit, b);
    return hit->mark;
  }
  CoverCache::Cover cover;
  const QColor back = screen.Picture_TmpCover.BackColor();
  // Shown small: a JPEG is decoded at the box's size straight away (most of a first paint
  // is decoding covers).
  const QSize fit = b.w > 0 && b.h > 0 ? QSize(b.w, b.h) : QSize();
  if (std::optional<QImage> picture = TagCoverPicture(s.TaggedImages, path, back, fit)) {
    cover.mark = true;
    if (b.w > 0 && b.h > 0) {
      // The picture as a picture box holds it (over its back colour), stretched as into the
      // cache at the box's own size. (Held in the scratch box only to be copied from, it is
      // copied from here.)
      QImage held = OverBackColour(*picture, back);
      DeviceContext from;
      from.bitmap = PixelView::Of(held);
      PictureBox scaled(b.w, b.h);
      SetStretchBltMode(scaled.hDC(), cacheDC->stretchMode);
      StretchBlt(scaled.hDC(), 0, 0, b.w, b.h, &from, 0, 0, held.width(), held.height());
      cover.picture = scaled.image().copy();
    }
  }
  DrawCached(screen, cover, b);
  const bool mark = cover.mark;
  screen.covers.Insert(key, std::move(cover));
  return mark;
}

}  // namespace

bool DrawCellCover(JukeboxState& s, JukeboxScreen& screen, FolderIndex& folders, int side, int cell, int k) {
  const ThemeModel& t = s.theme;
  const FolderState& f = s.folders;
  const ZoneListCell& c = t.ZoneListPiste[size_t(side)][size_t(cell)];
  const int ox = t.ZoneListRect.X, oy = t.ZoneListRect.Y;
  const Box coverBox{ox + c.ZoneListPisteCoverX, oy + c.ZoneListPisteCoverY, c.ZoneListPisteCoverW,
                     c.ZoneListPisteCoverH};
  const Box cellBox{ox + c.ZoneListPisteHilightX, oy + c.ZoneListPisteHilightY, c.ZoneListPisteHilightW,
                    c.ZoneListPisteHilightH};
  const QString& path = s.list.InfoPath[size_t(k)];
  auto on = [](const QString& v) { return v == u"true"; };

  if (s.list.InfoType[size_t(k)] == u"dir") {
    // The folder's own picture in the cover box, else a big one over the whole cell.
    const QString jpg = folders.FindFile(path, QStringLiteral("folder.jpg"));
    const QString png = jpg.isEmpty() ? folders.FindFile(path, QStringLiteral("folder.png")) : QString();
    if ((!jpg.isEmpty() || !png.isEmpty()) && on(f.FolderShowCover) && on(f.FolderShowFolderCover)) {
      DrawCoverFile(screen, jpg.isEmpty() ? png : jpg, coverBox);
      return true;
    }
    const QString bigJpg = folders.FindFile(path, QStringLiteral("bigcover.jpg"));
    const QString bigPng = bigJpg.isEmpty() ? folders.FindFile(path, QStringLiteral("bigcover.png")) : QString();
    if ((!bigJpg.isEmpty() || !bigPng.isEmpty()) && on(f.FolderShowBigCover) && on(f.FolderShowFolderCover)) {
      DrawCoverFile(screen, bigJpg.isEmpty() ? bigPng : bigJpg, cellBox);
      return true;
    }
    return false;
  }

  // A track or a saved playlist: a JPEG of the same name, else the pictures of its tags.
  if (on(f.FolderShowCover) && on(f.FolderShowFileCover)) {
    const QString file = folders.FindSibling(path, QStringLiteral("jpg"));
    if (!file.isEmpty()) {
      DrawCoverFile(screen, file, coverBox);
      return true;
    }
  }
  if (on(f.FolderShowMp3CoverTag) && on(f.FolderShowCover)) return DrawTagPictures(s, screen, path, coverBox);
  return false;
}

}  // namespace melodeck
