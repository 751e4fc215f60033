/*
 * Checks which mounted disks are offered as drives and how the folder window turns clicks and keys
 * into a chosen path. The fixture builds a small folder tree and opens the window on it without a
 * modal loop, so most tests can act on it and inspect it directly. The cancel test goes through
 * SelectDirectory instead, where the callback has to be registered before the call that blocks.
 * Log lines are compared as well, since they tell a confirmed choice from an abandoned one.
 */
#include "settings/form_select_directory.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTest>
#include <QTreeWidgetItemIterator>

#include "support/log_capture.h"
#include "support/modal_dialog.h"
#include "support/temp_folder.h"

namespace melodeck {
namespace {

TEST(UserMountPoints, AreTheDisksAUserWouldPickMusicFrom) {
  // The list comes back sorted, with the repeated /media/usb line merged and the octal escape \040
  // turned into a space. The network share is kept although its source is no /dev path, while
  // tmpfs, /home, the root and the mount two levels below /mnt are dropped.
  const QByteArray mounts =
      "/dev/sda1 / ext4 rw 0 0\n"
      "proc /proc proc rw 0 0\n"
      "/dev/sdb1 /media/usb vfat rw 0 0\n"
      "/dev/sdc1 /media/pi/MUSIC\\040DISK exfat rw 0 0\n"
      "/dev/sdd1 /run/media/anna/Songs ext4 rw 0 0\n"
      "nas:/music /mnt/nas nfs4 rw 0 0\n"
      "tmpfs /mnt/ram tmpfs rw 0 0\n"
      "/dev/sde1 /mnt/deep/inside ext4 rw 0 0\n"
      "/dev/sdb1 /media/usb vfat rw 0 0\n"
      "/dev/sdf1 /home ext4 rw 0 0\n"
      "broken line\n";
  EXPECT_EQ(UserMountPoints(mounts),
            (std::vector<QString>{"/media/pi/MUSIC DISK", "/media/usb", "/mnt/nas", "/run/media/anna/Songs"}));
  EXPECT_EQ(MusicDrives().front().root, "/");
}

class FormSelectDirectoryTest : public ::testing::Test {
 protected:
  FormSelectDirectoryTest() {
    // Created out of name order, so a sorted listing cannot come from the creation order; mkpath
    // also makes the parents music and music/A.
    for (const char* name : {"music/b", "music/A/inner", "music/c", "music/.hidden"}) QDir().mkpath(dir.file(name));
    music = dir.file("music");
  }

  std::unique_ptr<Form_SelectDirectory> Open() {
    // Both "/" and the temporary folder contain the start folder, and the drive between them does
    // not exist, so picking the right drive takes a comparison of the roots.
    auto d = std::make_unique<Form_SelectDirectory>(
        nullptr, std::vector<Drive>{{"/", "/"}, {missing, missing}, {dir.path(), dir.path()}}, music);
    d->Form_Load();
    d->show();
    return d;
  }
  // Gives the first row with this text, walking the tree from the top; a miss fails the test and
  // returns null.
  QTreeWidgetItem* Row(Form_SelectDirectory& d, const QString& text) {
    for (QTreeWidgetItemIterator it(&d.Dir1); *it; ++it)
      if ((*it)->text(0) == text) return *it;
    ADD_FAILURE() << "no row " << text.toStdString();
    return nullptr;
  }
  // The point is in viewport coordinates, which is why the tests click on Dir1.viewport() and not
  // on Dir1.
  QPoint At(Form_SelectDirectory& d, QTreeWidgetItem* row) { return d.Dir1.visualItemRect(row).center(); }
  // Flattens the tree with parents before children, so the open chain comes first and its
  // subfolders follow.
  QStringList Rows(Form_SelectDirectory& d) {
    QStringList out;
    for (QTreeWidgetItemIterator it(&d.Dir1); *it; ++it) out << (*it)->text(0);
    return out;
  }

  test::TempFolder dir;
  test::LogCapture log;
  QString music;
  // Never created, so listing it fails. It is initialised from dir and must stay declared after
  // it.
  const QString missing = dir.file("unplugged");
};

TEST_F(FormSelectDirectoryTest, OpensOnTheStartFolderInTheDriveThatHoldsIt) {
  auto d = Open();
  EXPECT_EQ(d->size(), QSize(278, 331));
  EXPECT_EQ(d->windowTitle(), "Select Path of Music Collection");
  EXPECT_EQ(d->Drive1.currentIndex(), 2);  // the longest root that holds it
  EXPECT_EQ(d->Dir1.path(), music);
  // The chain from the drive's root, then the subfolders by name, dot folders left out.
  EXPECT_EQ(Rows(*d), (QStringList{dir.path(), "music", "A", "b", "c"}));
  EXPECT_TRUE(d->Command_OK.font().bold());
}

TEST_F(FormSelectDirectoryTest, OkGivesTheHighlightedOrTheOpenFolder) {
  struct {
    const char* name;
    std::function<void(Form_SelectDirectory&)> act;
    QString chosen;
  } cases[] = {
      {"at once", [](Form_SelectDirectory&) {}, music},
      {"a click",
       [this](Form_SelectDirectory& d) {
         QTest::mouseClick(d.Dir1.viewport(), Qt::LeftButton, {}, At(d, Row(d, "b")));
       },
       music + "/b"},
      {"a double click",
       [this](Form_SelectDirectory& d) {
         QTest::mouseDClick(d.Dir1.viewport(), Qt::LeftButton, {}, At(d, Row(d, "A")));
       },
       music + "/A"},
      {"Enter, then a click on the parent",
       [this](Form_SelectDirectory& d) {
         d.Dir1.setCurrentItem(Row(d, "A"));
         QTest::keyClick(&d.Dir1, Qt::Key_Return);
         // Enter opens the folder: its siblings b and c leave the tree and its own subfolder
         // appears. The click that follows only highlights the parent, and OK must prefer that
         // highlight to the open folder.
         ASSERT_EQ(d.Dir1.path(), music + "/A");
         ASSERT_EQ(Rows(d).mid(1), (QStringList{"music", "A", "inner"}));
         QTest::mouseClick(d.Dir1.viewport(), Qt::LeftButton, {}, At(d, Row(d, "music")));
       },
       music},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The fixture's log runs through all the cases, so each one compares only the lines added
    // since this count.
    const int before = log.Messages().size();
    auto d = Open();
    c.act(*d);
    QTest::mouseClick(&d->Command_OK, Qt::LeftButton);
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(d->SelectedDirectory(), c.chosen);
    EXPECT_EQ(log.Messages().mid(before),
              (QStringList{" : Fenetre selection repertoire", " : Changement repertoire " + c.chosen,
                           " : Quitter fenetre selection repertoire"}));
  }
}

TEST_F(FormSelectDirectoryTest, CancelAndTheCloseBoxChooseNothing) {
  test::WhenModal<Form_SelectDirectory>([this](Form_SelectDirectory& d) {
    // Highlights another folder first, to show that Cancel discards it: the result is empty and no
    // folder change is logged.
    QTest::mouseClick(d.Dir1.viewport(), Qt::LeftButton, {}, At(d, Row(d, "b")));
    QTest::mouseClick(&d.Command_Cancel, Qt::LeftButton);
  });
  EXPECT_EQ(SelectDirectory(nullptr, {{"/", "/"}}, music), "");
  EXPECT_EQ(log.Messages(),
            (QStringList{" : Fenetre selection repertoire", " : Quitter fenetre selection repertoire"}));

  test::WhenModal<Form_SelectDirectory>([](Form_SelectDirectory& d) { d.close(); });
  EXPECT_EQ(SelectDirectory(nullptr, {{"/", "/"}}, music), "");
  // Two lines from the cancelled window plus the opening line of this one.
  EXPECT_EQ(log.Messages().size(), 3);  // the close box writes no line
}

TEST_F(FormSelectDirectoryTest, DriveThatCannotBeListedGivesBackThePreviousOne) {
  auto d = Open();
  // Kept to prove that the failed switch leaves the tree as it was.
  const QStringList rows = Rows(*d);
  d->Drive1.setFocus();
  // Moves from index 2 to 1, whose folder cannot be listed, so the selection returns to 2.
  QTest::keyClick(&d->Drive1, Qt::Key_Up);  // to the missing disk
  EXPECT_EQ(d->Drive1.currentIndex(), 2);
  EXPECT_EQ(Rows(*d), rows);
  EXPECT_EQ(d->Dir1.path(), music);
  EXPECT_EQ(log.Count(" : Lecteur illisible : " + missing), 1);

  // Jumps straight to index 0 without stopping on the missing drive; a successful switch opens and
  // highlights the root.
  QTest::keyClick(&d->Drive1, Qt::Key_Home);  // to "/"
  EXPECT_EQ(d->Drive1.currentIndex(), 0);
  EXPECT_EQ(d->Dir1.path(), "/");
  EXPECT_EQ(d->Dir1.highlightedPath(), "/");
}

}  // namespace
}  // namespace melodeck
