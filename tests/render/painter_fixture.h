#pragma once
// A jukebox state and screen with the default theme of the source tree loaded as a theme load
// leaves them (model, cells, skins, caches sized at scale 1, the command table), for the
// painter tests. Header-only.

#include <QDir>
#include <QFile>
#include <QImage>
#include <QStringList>

#include <memory>

#include "model/state.h"
#include "platform/log/log.h"
#include "model/theme_assets.h"
#include "render/jukebox_screen.h"
#include "render/surface_sizing.h"
#include "support/temp_folder.h"
#include "theme/theme_ini.h"

namespace melodeck::test {

// The log's messages (without their time stamps) while it lives.
class LogCapture {
 public:
  LogCapture() : writer_(folder_.file("melodeck.log"), [] { return qint64(0); }), scoped_(&writer_) {
    writer_.Start({});
  }
  QStringList Messages() const {
    QStringList out;
    for (const QString& line : QString::fromUtf8(folder_.read("melodeck.log")).split(QStringLiteral("\r\n")))
      if (!line.isEmpty()) out << line.mid(19);
    return out;
  }
  // The messages of one kind: those that begin with `prefix`.
  QStringList Only(const QString& prefix) const {
    QStringList out;
    for (const QString& m : Messages())
      if (m.startsWith(prefix)) out << m;
    return out;
  }
  void Clear() { writer_.Start({}); }

 private:
  TempFolder folder_;
  LogWriter writer_;
  ScopedLogWriter scoped_;
};

// The default theme's skins, decoded once per test program and copied for each jukebox.
inline void LoadDefaultSkins(ThemeSkins& k, const QString& theme) {
  static ThemeSkins* decoded = [&] {
    auto* d = new ThemeSkins;
    LoadThemeSkins(theme, *d);
    return d;
  }();
  for (const SkinFile& f : ThemeSkinFiles()) {
    (k.*f.skin).DestroyDIB();
    (decoded->*f.skin).CopyImageTo(k.*f.skin);
  }
}

struct PainterJukebox {
  PainterJukebox() {
    s.ProgramFolder = program.path();
    const QString theme = SourcePath("themes/default");
    ReadThemeIni(theme, "horizontal", &s.theme);
    LoadThemePositionPistes(theme, &s.theme);
    LoadDefaultSkins(s.skins, theme);
    Configuration& c = s.config;
    c.ShowMainZone = c.ShowPlaylistZone = c.ShowCommandZone = "true";
    SizeJukeboxSurface(s, screen, QSize(1920, 1080));  // the design's own size: scale 1
    c.ShowFolderCover = c.ShowFileCover = c.ShowCover = c.ShowBigCover = c.ShowMp3CoverTag = c.ShowTrackNum = "true";
    c.ManageCoin = "false";
    c.PlayTransitionSound = "false";
    c.DefaultOrder = "alpha";
    c.TactileMode = "false";
    s.folders.CurrentOrder = "alpha";
    CommandSettings settings;
    settings.CurrentOrder = "alpha";
    settings.FolderShowBigTitle = "false";
    settings.FolderShowCover = settings.FolderShowTrackNum = "true";
    settings.ManageCoin = settings.PlayTransitionSound = "false";
    settings.DefaultOrder = "alpha";
    settings.ShowFolderCover = settings.ShowFileCover = settings.ShowCover = settings.ShowBigCover =
        settings.ShowMp3CoverTag = settings.ShowTrackNum = "true";
    LoadCommand(settings, &s.command);
  }

  // Writes config.ini [Main] with the display switches given ("key=value" lines).
  void WriteConfig(const QByteArray& mainLines) const { program.write("config.ini", "[Main]\n" + mainLines); }

  // Saves a box for looking at it when MELODECK_PAINTER_SHOTS names a folder.
  static void Shot(const PictureBox& box, const QString& name) {
    const QString folder = qEnvironmentVariable("MELODECK_PAINTER_SHOTS");
    if (folder.isEmpty()) return;
    QDir().mkpath(folder);
    box.image().save(folder + "/" + name + ".png");
  }

  TempFolder program;
  JukeboxState s;
  JukeboxScreen screen;
};

}  // namespace melodeck::test

namespace melodeck::test {

// One DrawText call as the log line gives it back.
struct TextCall {
  QString text;
  int x = 0, y = 0, w = 0, h = 0;
  QString font;
  int size = 0;
  QString colour, align, valign;
};

// The DrawText calls among the log's messages, in order.
inline std::vector<TextCall> TextCalls(const QStringList& messages) {
  std::vector<TextCall> out;
  const QString prefix = QStringLiteral(" : DrawText (");
  for (const QString& m : messages) {
    if (!m.startsWith(prefix) || !m.endsWith(u')')) continue;
    QStringList f = m.mid(prefix.size(), m.size() - prefix.size() - 1).split(u',');
    if (f.size() < 12) continue;
    TextCall c;
    c.valign = f.takeLast();
    c.align = f.takeLast();
    const QString b = f.takeLast(), g = f.takeLast(), r = f.takeLast();
    c.colour = r + u',' + g + u',' + b;
    c.size = f.takeLast().toInt();
    c.font = f.takeLast();
    c.h = f.takeLast().toInt();
    c.w = f.takeLast().toInt();
    c.y = f.takeLast().toInt();
    c.x = f.takeLast().toInt();
    c.text = f.join(u',');
    out.push_back(c);
  }
  return out;
}

inline QStringList Texts(const std::vector<TextCall>& calls) {
  QStringList out;
  for (const TextCall& c : calls) out << c.text;
  return out;
}

// The smallest rectangle of `area` in which `image` differs from `reference` (same size).
inline QRect Difference(const QImage& image, const QImage& reference, const QRect& area) {
  QRect box;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (image.pixel(x, y) != reference.pixel(x, y)) box |= QRect(x, y, 1, 1);
  return box;
}

// A picture of the skin as Render draws it whole at (0, 0) into a box of `size`, over black.
inline QImage SkinAt(cAlphaImage& skin, QSize size, QPoint at = {}) {
  PictureBox box(size.width(), size.height());
  box.SetBackColor(Qt::black);
  box.Cls();
  skin.Render(box.hDC(), at.x(), at.y(), skin.Width(), skin.Height(), 0, 0, skin.Width(), skin.Height(), 100, true,
              true);
  return box.image().copy();
}

}  // namespace melodeck::test

#include <QBuffer>
#include <QDirIterator>

#include "imaging/tag_writer.h"

namespace melodeck::test {

// A picture of one colour, encoded ("jpg", "png", "bmp", ...).
inline QByteArray SolidPicture(QColor colour, const char* format, QSize size = {40, 40}) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray out;
  QBuffer buffer(&out);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format, 95);
  return out;
}

// An MP3-like file whose ID3v2.3 tag holds the given pictures (MIME type, picture type, bytes),
// followed by a few bytes of no audio.
struct TagPicture {
  QByteArray mime;
  int type;
  QByteArray data;
};
inline QByteArray TaggedTrack(const std::vector<TagPicture>& pictures) {
  Id3Tag tag(3);
  for (const TagPicture& p : pictures) tag.frames.push_back(PictureFrame(3, 0, p.mime, std::uint8_t(p.type), "", p.data));
  return tag.Build() + QByteArray(64, '\xAA');
}

// The entries of a folder as the folder list gives them in name order: folders, then files.
inline std::vector<ListEntry> EntriesOf(const QString& folder) {
  std::vector<ListEntry> dirs, files;
  QDirIterator it(folder, QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot);
  while (it.hasNext()) {
    it.next();
    const QFileInfo info = it.fileInfo();
    const QString name = info.fileName();
    if (info.isDir()) {
      dirs.push_back({info.filePath(), "dir", info.filePath(), name});
    } else {
      const QString ext = info.suffix().toLower();
      if (ext == "mdkls") files.push_back({name, "playlist", info.filePath(), name});
      else if (QStringList{"mp3", "wma", "wav", "flac", "avi", "mpg", "mp4"}.contains(ext))
        files.push_back({name, "file", info.filePath(), name});
    }
  }
  auto byName = [](const ListEntry& a, const ListEntry& b) { return a.Name.compare(b.Name, Qt::CaseInsensitive) < 0; };
  std::sort(dirs.begin(), dirs.end(), byName);
  std::sort(files.begin(), files.end(), byName);
  dirs.insert(dirs.end(), files.begin(), files.end());
  return dirs;
}

}  // namespace melodeck::test
