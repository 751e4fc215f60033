/*
 * Finds the places a music folder can lie and lets the user pick one in a modal dialog. The
 * system's mount table is filtered into a list of drives, and the drive that holds the start
 * folder gives the folder list its root. Opening a folder rebuilds that list from disk. The list's
 * root and open folder, and the dialog's current drive index, move only after a folder has been
 * listed, so a failed open leaves the last good state on show. OK stores the highlighted path
 * before the dialog closes, and SelectDirectory returns a copy of it.
 */
#include "settings/form_select_directory.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QStorageInfo>
#include <QStyle>

#include <algorithm>

#include "platform/fs/fs.h"
#include "platform/log/log.h"
#include "platform/toolkit/task_bar.h"
#include "settings/dialog_layout.h"

namespace melodeck {

namespace {

// Each item holds its full path under this role, because its text is a single folder name.
constexpr int kPathRole = Qt::UserRole;

// The mount table writes a blank, a tab, a line feed and a backslash in a path as octal
// escapes ("\040").
QString UnescapeMountField(const QByteArray& field) {
  QByteArray out;
  for (qsizetype i = 0; i < field.size(); ++i) {
    // Three more bytes must follow the backslash, and a first digit of at most 3 keeps the value
    // within one byte (octal 377 is 255). "\040" gives 4 * 8 = 32, a blank; if the three are not
    // all octal digits, the backslash is copied as it stands.
    if (field[i] == '\\' && i + 3 < field.size() && field[i + 1] >= '0' && field[i + 1] <= '3') {
      bool ok = false;
      const int c = field.mid(i + 1, 3).toInt(&ok, 8);
      if (ok) {
        out += char(c);
        i += 3;
        continue;
      }
    }
    out += field[i];
  }
  // Decoded only once all bytes are together, since a character outside ASCII takes several bytes
  // in UTF-8.
  return QString::fromUtf8(out);
}

bool IsPseudoFileSystem(const QByteArray& type) {
  static const QList<QByteArray> pseudo = {"proc",    "sysfs",   "tmpfs",    "devtmpfs", "devpts", "cgroup",
                                           "cgroup2", "overlay", "squashfs", "autofs",   "ramfs",  "mqueue"};
  return pseudo.contains(type);
}

// True when `folder` is `root` or lies below it.
bool IsBelow(const QString& folder, const QString& root) {
  // The added slash keeps "/mnt/ab" from counting as below "/mnt/a". The root "/" already ends in
  // one, and "//" would match no normal path.
  return folder == root || folder.startsWith(root == QLatin1String("/") ? root : root + u'/');
}

}  // namespace

std::vector<QString> UserMountPoints(const QByteArray& mounts) {
  // Anchored at both ends, so a mount deeper down is left out: "/mnt/usb" matches, "/mnt/usb/sub"
  // does not.
  static const QRegularExpression user(
      QStringLiteral(R"(^(/mnt/[^/]+|/media/[^/]+(/[^/]+)?|/run/media/[^/]+/[^/]+)$)"));
  std::vector<QString> out;
  for (const QByteArray& line : mounts.split('\n')) {
    // Split before unescaping: a blank inside a path is still "\040" here and cannot break the
    // field in two. The empty piece after the last line feed has too few fields and is skipped.
    const QList<QByteArray> fields = line.simplified().split(' ');
    if (fields.size() < 3 || IsPseudoFileSystem(fields[2])) continue;
    const QString point = UnescapeMountField(fields[1]);
    if (user.match(point).hasMatch() && std::find(out.begin(), out.end(), point) == out.end()) out.push_back(point);
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<Drive> MusicDrives() {
  std::vector<Drive> drives{{QStringLiteral("/"), QStringLiteral("/")}};
  QByteArray mounts;
  // If nothing is read, the table stays empty and "/" is the only drive offered.
  ReadWholeFile(QStringLiteral("/proc/self/mounts"), 1 << 20, &mounts);
  for (const QString& point : UserMountPoints(mounts)) {
    const QString name = QStorageInfo(point).name();
    drives.push_back({point, name.isEmpty() ? point : point + QStringLiteral(" [") + name + u']'});
  }
  return drives;
}

DirListBox::DirListBox(QWidget* parent) : QTreeWidget(parent) {
  setHeaderHidden(true);
  setRootIsDecorated(false);
  // Stops the user from folding rows away; expandAll() in SetPath still works.
  setItemsExpandable(false);
  setIndentation(10);
  setUniformRowHeights(true);
}

bool DirListBox::SetPath(const QString& root, const QString& folder) {
  const QString r = NormalizeFolderPath(root);
  QString open = NormalizeFolderPath(folder);
  // A folder outside the root opens the root instead, so the chain built below can always start
  // there.
  if (!IsBelow(open, r)) open = r;
  const QFileInfo info(open);
  // The checks and the listing come before clear(), so a failure returns with the old rows, root_
  // and path_ untouched.
  if (!info.isDir() || !info.isReadable()) return false;
  const QStringList subfolders =
      QDir(open).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase | QDir::LocaleAware);

  clear();
  const QIcon opened = style()->standardIcon(QStyle::SP_DirOpenIcon);
  const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
  auto* item = new QTreeWidgetItem(this, {r});
  item->setIcon(0, opened);
  item->setData(0, kPathRole, r);
  QString path = r;
  // One nested item for each folder between root and open folder. With root "/mnt/a" and open
  // folder "/mnt/a/x/y" the rest is "/x/y", which gives "x" and, below it, "y"; the empty part
  // before the first slash is skipped. When both are the same, the root item itself is the open
  // one.
  for (const QString& part : open.mid(r.size()).split(u'/', Qt::SkipEmptyParts)) {
    path = JoinPath(path, part);
    item = new QTreeWidgetItem(item, {part});
    item->setIcon(0, opened);
    item->setData(0, kPathRole, path);
  }
  QTreeWidgetItem* openItem = item;
  for (const QString& name : subfolders) {
    auto* sub = new QTreeWidgetItem(openItem, {name});
    sub->setIcon(0, closed);
    sub->setData(0, kPathRole, JoinPath(open, name));
  }
  expandAll();
  // With the open folder current, highlightedPath() gives that folder until the user moves to
  // another row.
  setCurrentItem(openItem);
  scrollToItem(openItem, QAbstractItemView::PositionAtTop);
  root_ = r;
  path_ = open;
  return true;
}

QString DirListBox::highlightedPath() const {
  const QTreeWidgetItem* item = currentItem();
  return item ? item->data(0, kPathRole).toString() : path_;
}

void DirListBox::Open(QTreeWidgetItem* item) {
  // Copied out of the item first: SetPath clears the list, which deletes the item.
  const QString folder = item->data(0, kPathRole).toString();
  if (!SetPath(root_, folder)) LogLine(QStringLiteral(" : Repertoire illisible : ") + folder);
}

void DirListBox::drawBranches(QPainter*, const QRect&, const QModelIndex&) const {
  // Indented rows without the tree's expand arrows: every folder shown is open.
}

void DirListBox::mouseDoubleClickEvent(QMouseEvent* event) {
  // Opened here rather than from a signal: the list is rebuilt, and the view must not touch
  // the item it was given after that.
  if (QTreeWidgetItem* item = itemAt(event->position().toPoint())) {
    Open(item);
    event->accept();
    return;
  }
  QTreeWidget::mouseDoubleClickEvent(event);
}

void DirListBox::keyPressEvent(QKeyEvent* event) {
  // Handled here and not passed on, because an Enter the list leaves alone would reach the dialog
  // and press its default button, OK.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentItem()) {
    Open(currentItem());
    event->accept();
    return;
  }
  QTreeWidget::keyPressEvent(event);
}

// The controls are members that also have the dialog as parent. They are destroyed before the
// QDialog base and leave its child list then, so it does not try to delete them.
Form_SelectDirectory::Form_SelectDirectory(QWidget* parent, std::vector<Drive> drives, const QString& startFolder)
    : QDialog(parent, kFixedDialogFlags),
      Drive1(this),
      Label1(this),
      Label2(this),
      Dir1(this),
      Command_Cancel(this),
      Command_OK(this),
      drives_(std::move(drives)) {
  setObjectName(QStringLiteral("Form_SelectDirectory"));
  setWindowTitle(QStringLiteral("Select Path of Music Collection"));
  SetClientSizeTwips(this, 4170, 4965);
  setFont(StandardFont());
  KeepOutOfTaskBar(this);

  Drive1.setObjectName(QStringLiteral("Drive1"));
  Drive1.setGeometry(TwipsRect(60, 255, 4065, 315));
  Label1.setObjectName(QStringLiteral("Label1"));
  Label1.setGeometry(TwipsRect(60, 60, 1995, 360));
  Label1.setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Label1.setText(QStringLiteral("Drives :"));
  Label2.setObjectName(QStringLiteral("Label2"));
  Label2.setGeometry(TwipsRect(75, 630, 1995, 360));
  Label2.setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Label2.setText(QStringLiteral("Directories :"));
  Dir1.setObjectName(QStringLiteral("Dir1"));
  Dir1.setGeometry(TwipsRect(60, 840, 4020, 3465));
  // The labels' boxes reach under the lists; the lists take the clicks there.
  Drive1.raise();
  Dir1.raise();
  Command_Cancel.setObjectName(QStringLiteral("Command_Cancel"));
  Command_Cancel.setGeometry(TwipsRect(1155, 4365, 1440, 510));
  Command_Cancel.setText(QStringLiteral("Cancel"));
  Command_OK.setObjectName(QStringLiteral("Command_OK"));
  Command_OK.setGeometry(TwipsRect(2640, 4365, 1440, 510));
  Command_OK.setText(QStringLiteral("OK"));
  Command_OK.setFont(Bold(font()));
  Command_OK.setDefault(true);

  const QString start = NormalizeFolderPath(startFolder.isEmpty() ? QDir::currentPath() : startFolder);
  for (int i = 0; i < int(drives_.size()); ++i) {
    Drive1.addItem(drives_[size_t(i)].label);
    const QString& root = drives_[size_t(i)].root;
    // The longest root that holds the start folder wins: "/mnt/usb/pop" lies below both "/" and
    // "/mnt/usb", and the second is taken whatever the order of the drives.
    if (IsBelow(start, root) && (driveIndex_ < 0 || root.size() > drives_[size_t(driveIndex_)].root.size()))
      driveIndex_ = i;
  }
  if (driveIndex_ >= 0) {
    Drive1.setCurrentIndex(driveIndex_);
    const QString& root = drives_[size_t(driveIndex_)].root;
    // A start folder that is gone or unreadable falls back to the root of its drive.
    if (!Dir1.SetPath(root, start)) Dir1.SetPath(root, root);
  }
  // Connected only now, so that filling the drive list and choosing the first drive above do not
  // run Drive1_Change.
  connect(&Drive1, &QComboBox::currentIndexChanged, this, [this] { Drive1_Change(); });
  connect(&Command_OK, &QPushButton::clicked, this, [this] { Command_OK_Click(); });
  connect(&Command_Cancel, &QPushButton::clicked, this, [this] { Command_Cancel_Click(); });
}

void Form_SelectDirectory::Form_Load() {
  CentreOnScreen(this);
  LogLine(QStringLiteral(" : Fenetre selection repertoire"));
}

void Form_SelectDirectory::Drive1_Change() {
  const int i = Drive1.currentIndex();
  // Choosing the same drive again keeps the folder that is open in it.
  if (i < 0 || i >= int(drives_.size()) || i == driveIndex_) return;
  const QString& root = drives_[size_t(i)].root;
  if (Dir1.SetPath(root, root)) {
    driveIndex_ = i;
    return;
  }
  // A disk gone or unreadable: back to the drive whose folders are listed.
  LogLine(QStringLiteral(" : Lecteur illisible : ") + root);
  // Keeps the step back from calling this method again.
  const QSignalBlocker blocker(Drive1);
  Drive1.setCurrentIndex(driveIndex_);
}

void Form_SelectDirectory::Command_OK_Click() {
  selectedDirectory_ = Dir1.highlightedPath();
  LogLines({QStringLiteral(" : Changement repertoire ") + selectedDirectory_,
            QStringLiteral(" : Quitter fenetre selection repertoire")});
  accept();
}

// Only the Cancel button comes here; Escape and the window's close box reject the dialog directly,
// without this log line.
void Form_SelectDirectory::Command_Cancel_Click() {
  LogLine(QStringLiteral(" : Quitter fenetre selection repertoire"));
  reject();
}

QString SelectDirectory(QWidget* parent, std::vector<Drive> drives, const QString& startFolder) {
  Form_SelectDirectory form(parent, std::move(drives), startFolder);
  form.Form_Load();
  return form.exec() == QDialog::Accepted ? form.SelectedDirectory() : QString();
}

}  // namespace melodeck
