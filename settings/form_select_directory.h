#pragma once

#include <QByteArray>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QTreeWidget>

#include <vector>

namespace melodeck {

// A place the folder picker starts a folder list from: "/" or a mounted disk.
struct Drive {
  QString root;   // its mount point
  QString label;  // what the list shows
};

// The mount points of a mount table (the text of /proc/self/mounts) that a user would pick
// a music folder from: the disks mounted under /mnt/<name>, /media/<name>,
// /media/<user>/<name> and /run/media/<user>/<name>, without pseudo file systems, in order
// of their paths and each once.
std::vector<QString> UserMountPoints(const QByteArray& mounts);

// "/" first, then the user mount points of this system, each labelled with its path and,
// when it has one, its volume name.
std::vector<Drive> MusicDrives();

// The folder list: the chain of folders from the drive's root down to the open folder, then
// the open folder's subfolders (without dot folders, by name without regard to case). A
// click highlights a folder; a double click, or Enter, opens it.
class DirListBox : public QTreeWidget {
  Q_OBJECT

 public:
  explicit DirListBox(QWidget* parent = nullptr);

  // Opens `folder` below `root` (the root itself when it is not below it). False, and the
  // list as it was, when the folder cannot be listed.
  bool SetPath(const QString& root, const QString& folder);
  QString path() const { return path_; }
  // The highlighted folder; the open folder when nothing else is highlighted.
  QString highlightedPath() const;

 protected:
  void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Open(QTreeWidgetItem* item);

  QString root_;
  QString path_;
};

// The music-folder picker: a drive list and a folder list; OK gives the highlighted folder.
class Form_SelectDirectory : public QDialog {
  Q_OBJECT

 public:
  // Opens on `startFolder` (the working folder when empty) in the drive that holds it.
  Form_SelectDirectory(QWidget* parent, std::vector<Drive> drives, const QString& startFolder = {});

  // Centres the dialog and logs.
  void Form_Load();
  // Another drive chosen: the folder list shows its root, or, when it cannot be listed, the
  // previous drive is chosen again and the list stays as it was.
  void Drive1_Change();
  void Command_OK_Click();
  void Command_Cancel_Click();

  // The folder chosen by OK; "" otherwise.
  const QString& SelectedDirectory() const { return selectedDirectory_; }

  QComboBox Drive1;
  QLabel Label1;
  QLabel Label2;
  DirListBox Dir1;
  QPushButton Command_Cancel;
  QPushButton Command_OK;

 private:
  std::vector<Drive> drives_;
  int driveIndex_ = -1;
  QString selectedDirectory_;
};

// Shows the picker modally over `parent` and returns the folder chosen, or "" when it was
// cancelled or closed.
QString SelectDirectory(QWidget* parent, std::vector<Drive> drives = MusicDrives(), const QString& startFolder = {});

}  // namespace melodeck
