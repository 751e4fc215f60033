/*
 * Follows log lines from the calls that produce them to the bytes in the file. LogLine and
 * LogLines go to the writer that ScopedLogWriter installs; Start empties the file and Write
 * appends, with a time stamp before the text and CR LF after it. The tests also cover batches that
 * hold lines back, rotation by size, and what happens when a file cannot be written or moved.
 */
#include "platform/log/log.h"

#include <gtest/gtest.h>

#include <QFile>

#include "support/temp_folder.h"

namespace melodeck {
namespace {

using test::TempFolder;

TEST(Log, LineFormatStartAndAppend) {
  TempFolder dir;
  dir.write("melodeck.log", "old run\r\n");
  QDateTime t(QDate(2024, 3, 1), QTime(18, 45, 7));
  // The clock is a lambda that holds t by reference, so advancing t moves the writer's time. Both
  // t and the stamps are local time, which keeps the test independent of the time zone.
  LogWriter log(dir.file("melodeck.log"), [&] { return t.toMSecsSinceEpoch(); });
  // Declared after the writer, so it is destroyed first and the installed pointer does not outlive
  // its target.
  ScopedLogWriter installed(&log);
  log.Start({" : Lancement de l'application", " : Version 1.0"});
  t = t.addSecs(1);
  LogLine(" : Valider");
  LogLines({" Fin ", QString::fromUtf8(" Retour résolution d'origine ")});
  EXPECT_EQ(QString::fromUtf8(dir.read("melodeck.log")),
            QString::fromUtf8("2024-03-01 18:45:07 : Lancement de l'application\r\n"
                              "2024-03-01 18:45:07 : Version 1.0\r\n"
                              "2024-03-01 18:45:08 : Valider\r\n"
                              "2024-03-01 18:45:08 Fin \r\n"
                              "2024-03-01 18:45:08 Retour résolution d'origine \r\n"));
}

// A file name with a line break (or a forged log line in it) stays on its own line.
TEST(Log, LineBreaksInAMessageAreEscaped) {
  TempFolder dir;
  const QDateTime t(QDate(2024, 3, 1), QTime(18, 45, 7));
  LogWriter log(dir.file("melodeck.log"), [&] { return t.toMSecsSinceEpoch(); });
  log.Start({" : start"});
  log.Write({" : g\nh.mp3", " : a\r\n2024-03-01 18:45:07 : forged", " : CR\ralone"});
  EXPECT_EQ(dir.read("melodeck.log"),
            "2024-03-01 18:45:07 : start\r\n"
            "2024-03-01 18:45:07 : g\\nh.mp3\r\n"
            "2024-03-01 18:45:07 : a\\r\\n2024-03-01 18:45:07 : forged\r\n"
            "2024-03-01 18:45:07 : CR\\ralone\r\n");
}

TEST(Log, BatchWritesItsLinesAtTheEndStampedAsTheyCame) {
  TempFolder dir;
  QDateTime t(QDate(2024, 3, 1), QTime(18, 45, 7));
  LogWriter log(dir.file("melodeck.log"), [&] { return t.toMSecsSinceEpoch(); });
  ScopedLogWriter installed(&log);
  log.Start({" : start"});
  {
    ScopedLogBatch batch;
    LogLine(" : DrawZoneList");
    t = t.addSecs(1);
    {
      ScopedLogBatch nested;
      // Leaving the inner batch writes nothing; the lines wait for the outermost one to end, yet
      // keep the stamps of their arrival.
      LogLine(" : DrawCommand");
    }
    EXPECT_EQ(dir.read("melodeck.log"), "2024-03-01 18:45:07 : start\r\n");  // nothing written yet
    LogLine(" : DrawText (A1)");
  }
  EXPECT_EQ(dir.read("melodeck.log"),
            "2024-03-01 18:45:07 : start\r\n2024-03-01 18:45:07 : DrawZoneList\r\n"
            "2024-03-01 18:45:08 : DrawCommand\r\n2024-03-01 18:45:08 : DrawText (A1)\r\n");
  {
    ScopedLogBatch batch;
    LogLine(" : before the start");
    log.Start({" : start again"});  // empties the file, and what was held with it
    LogLine(" : after");
  }
  EXPECT_EQ(dir.read("melodeck.log"), "2024-03-01 18:45:08 : start again\r\n2024-03-01 18:45:08 : after\r\n");
}

TEST(Log, RotatesPastTheSizeLimit) {
  TempFolder dir;
  LogWriter log(dir.file("melodeck.log"), {}, 100);
  log.Start({" : start"});
  for (int i = 0; i < 20; ++i) log.Write({" : a line of some length"});
  const qint64 size = QFile(dir.file("melodeck.log")).size();
  // A line takes 19 + 24 + 2 = 45 bytes, so the 60 leaves room for one that runs past the limit.
  EXPECT_LT(size, 100 + 60);
  EXPECT_TRUE(QFile::exists(dir.file("melodeck.log.1")));
  EXPECT_LT(QFile(dir.file("melodeck.log.1")).size(), 100 + 60);
}

// Hours of a busy screen: the newest lines are in the log, those before them in .1 to .5 in
// that order, and nothing older is kept.
TEST(Log, KeepsTheLastFiveRotatedFilesInOrder) {
  TempFolder dir;
  LogWriter log(dir.file("melodeck.log"), {}, 200);
  log.Start({" : start"});
  for (int i = 0; i < 400; ++i) log.Write({QString(" : line %1").arg(i, 4, 10, QChar('0'))});
  EXPECT_FALSE(QFile::exists(dir.file("melodeck.log.6")));
  QByteArray all;
  // From the oldest file, .5, to the newest, so that the joined text is in the order of writing.
  for (int k = 5; k >= 1; --k) {
    const QByteArray part = dir.read(QString("melodeck.log.%1").arg(k));
    ASSERT_FALSE(part.isEmpty()) << k;
    EXPECT_LT(part.size(), 200 + 40) << k;
    all += part;
  }
  all += dir.read("melodeck.log");
  // The lines kept run without a gap up to the last one written.
  const QList<QByteArray> lines = all.split('\n');
  ASSERT_GT(lines.size(), 30);
  // With 38 lines kept there are 39 pieces, so the first must be number 399 - 37 = 362 and the
  // count ends at 400.
  int expected = 399 - (lines.size() - 2);  // the text ends in a line break: one empty piece
  for (const QByteArray& line : lines.first(lines.size() - 1)) {
    // Splitting at the line feed leaves the carriage return on each piece.
    EXPECT_TRUE(line.endsWith(QString(" : line %1\r").arg(expected, 4, 10, QChar('0')).toUtf8())) << line.constData();
    ++expected;
  }
  EXPECT_EQ(expected, 400);
}

TEST(Log, StartsAgainWhenTheOldLogCannotBeMovedAside) {
  TempFolder dir;
  // A file cannot be renamed over a folder, so rotation fails here and the log has to be emptied
  // to stay within its bound.
  dir.write("melodeck.log.1/keep", "x");  // a folder in the way of the rename
  LogWriter log(dir.file("melodeck.log"), {}, 100);
  log.Start({" : start"});
  for (int i = 0; i < 20; ++i) log.Write({" : a line of some length"});
  EXPECT_LT(QFile(dir.file("melodeck.log")).size(), 100 + 60);
  EXPECT_EQ(dir.read("melodeck.log.1/keep"), "x");
}

TEST(Log, LinesThatCannotBeWrittenGoToStandardError) {
  TempFolder dir;
  const QDateTime t(QDate(2024, 3, 1), QTime(18, 45, 7));
  LogWriter log(dir.file("no/such/folder/melodeck.log"), [&] { return t.toMSecsSinceEpoch(); });
  // Capturing starts before Start, because its line already fails to reach the file.
  testing::internal::CaptureStderr();
  log.Start({" : start"});
  log.Write({" : more", " : and more"});
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "2024-03-01 18:45:07 : start\r\n2024-03-01 18:45:07 : more\r\n2024-03-01 18:45:07 : and more\r\n");
}

TEST(Log, NoWriterDropsLines) {
  // With a null writer installed, the test passes if the call simply returns.
  ScopedLogWriter none(nullptr);
  LogLine(" : nobody listens");
  SUCCEED();
}

}  // namespace
}  // namespace melodeck
