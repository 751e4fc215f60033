/*
 * Checks the command menu table that LoadCommand builds from a CommandSettings. Dump turns a table
 * into text, so that a whole menu can be compared in one expectation, while the cursor fields and
 * saved indexes, which Dump leaves out, are checked on their own. AllSet supplies the settings
 * that the tests start from and then vary. The tests cover the full contents and log lines, how
 * setting text picks the current choice, what a second load resets, and reads outside the defined
 * entries.
 */
#include "theme/command_table.h"

#include <gtest/gtest.h>

#include <QStringList>

#include "platform/log/log.h"
#include "support/temp_folder.h"

namespace melodeck {
namespace {

// One line per defined entry: "g.i type name "label" value=label,... current param".
QString Dump(const CommandTable& t) {
  QStringList lines;
  // Groups, entries and choices count from 1, so index 0 is skipped here. The first test looks at
  // group 0 and choice 0 directly.
  for (int g = 1; g < kCommandGroups; ++g) {
    for (int i = 1; i <= t.CommandNb[size_t(g)]; ++i) {
      const CommandEntry& e = t.Entry(g, i);
      QStringList choices;
      // The list ends at the first empty value, so a choice placed after a gap would not appear in
      // the dump.
      for (int c = 1; c < kCommandChoices && !e.CommandChoiceValue[size_t(c)].isEmpty(); ++c)
        choices.append(e.CommandChoiceValue[size_t(c)] + "=" + e.CommandChoiceLabel[size_t(c)]);
      // The param comes last, after a space. An entry without one therefore ends in a space, which
      // the expected text has to keep, as in "[] 0 " for the config button.
      lines.append(QString("%1.%2 %3 %4 \"%5\" [%6] %7 %8")
                       .arg(g)
                       .arg(i)
                       .arg(e.CommandType, e.CommandName, e.CommandLabel, choices.join(","))
                       .arg(e.CommandChoiceCurrent)
                       .arg(e.CommandParam));
    }
  }
  return lines.join("\n");
}

// The values are mixed on purpose of comparison: the two orders differ, and so do neighbouring
// yes/no settings such as ShowFileCover and ShowCover, so many mix-ups between settings change a
// current choice in the dump.
CommandSettings AllSet() {
  CommandSettings s;
  s.CurrentOrder = "playcount";
  s.FolderShowBigTitle = "false";
  s.FolderShowCover = "true";
  s.FolderShowTrackNum = "true";
  s.ManageCoin = "true";
  s.PlayTransitionSound = "false";
  s.DefaultOrder = "alpha";
  s.ShowFolderCover = "true";
  s.ShowFileCover = "false";
  s.ShowCover = "true";
  s.ShowBigCover = "false";
  s.ShowMp3CoverTag = "true";
  s.ShowTrackNum = "false";
  return s;
}

TEST(LoadCommandTest, DefinesTheThreeGroups) {
  test::TempFolder dir;
  LogWriter writer(dir.file("melodeck.log"));
  // Must be in place before LoadCommand runs, because its messages are compared below. Being
  // declared last, it is also destroyed first, while the writer still exists.
  ScopedLogWriter installed(&writer);
  CommandTable t;
  LoadCommand(AllSet(), &t);

  // The number after the brackets is the current choice: CurrentOrder "playcount" is the second
  // value, giving 2, and FolderShowCover "true" is the first, giving 1. Buttons have no choices
  // and stay at 0.
  EXPECT_EQ(Dump(t),
            "1.1 listbox order \"order\" [alpha=alpha,playcount=playcount] 2 \n"
            "1.2 listbox bigtitle \"big title\" [true=yes,false=no] 2 \n"
            "1.3 listbox showcover \"cover\" [true=yes,false=no] 1 \n"
            "1.4 listbox showtracknum \"tracknum\" [true=yes,false=no] 1 \n"
            "1.5 btn config \"config\" [] 0 \n"
            "1.6 btn quit \"quit\" [] 0 \n"
            "2.1 listbox generalmanagecoin \"coin\" [true=yes,false=no] 1 \n"
            "2.2 listbox generaltransitionsound \"sound effect\" [true=yes,false=no] 2 \n"
            "2.3 listbox generaldefaultorder \"order\" [alpha=alpha,playcount=playcount] 1 \n"
            "2.4 listbox generalshowfoldercover \"folder cover\" [true=yes,false=no] 1 \n"
            "2.5 listbox generalshowfilecover \"file cover\" [true=yes,false=no] 2 \n"
            "2.6 listbox generalshowcover \"show cover\" [true=yes,false=no] 1 \n"
            "2.7 listbox generalshowbigcover \"big cover\" [true=yes,false=no] 2 \n"
            "2.8 listbox generalshowmp3covertag \"mp3 cover\" [true=yes,false=no] 1 \n"
            "2.9 listbox generalshowtracknum \"tracknum\" [true=yes,false=no] 2 \n"
            "2.10 btn changecommandcurrentid \"Back\" [] 0 1\n"
            "3.1 keyasign key \"coin\" [true=yes,false=no] 1 \n"
            "3.2 btn changecommandcurrentid \"Back\" [] 0 1");
  EXPECT_EQ(t.CommandNb[0], 0);
  EXPECT_EQ(t.CommandNb[1], 6);
  EXPECT_EQ(t.CommandNb[2], 10);
  EXPECT_EQ(t.CommandNb[3], 2);
  EXPECT_EQ(t.CommandNb[4], 0);
  EXPECT_EQ(t.CommandCurrentId, 1);
  EXPECT_EQ(t.CommandCurrentIndex, 1);
  for (std::int16_t saved : t.CommandSavedIndex) EXPECT_EQ(saved, 0);
  // Choice 0 and the choices past the last stay empty.
  EXPECT_TRUE(t.Entry(1, 1).CommandChoiceValue[0].isEmpty());
  EXPECT_TRUE(t.Entry(1, 1).CommandChoiceLabel[3].isEmpty());
  EXPECT_TRUE(t.Entry(1, 2).CommandChoiceValue[20].isEmpty());

  QStringList messages;
  for (const QString& line : QString::fromUtf8(dir.read("melodeck.log")).split("\r\n", Qt::SkipEmptyParts))
    messages.append(line.mid(19));
  EXPECT_EQ(messages, (QStringList{" : Configuration de la zone de commandes (LoadCommand)",
                                   " : Fin de configuration de la zone commande"}));
}

TEST(LoadCommandTest, CurrentChoicesFollowTheirOwnSettings) {
  struct Case {
    const char* value;
    int order;
    int yesNo;
  };
  // Matching is exact and case-sensitive, and the two kinds of list differ when nothing matches:
  // an order list gets 0, no choice, while a yes/no list falls back to 2, "no". So "TRUE" gives 0
  // and 2.
  for (const Case& c : {Case{"alpha", 1, 2}, Case{"playcount", 2, 2}, Case{"Alpha", 0, 2}, Case{"", 0, 2},
                        Case{"true", 0, 1}, Case{"false", 0, 2}, Case{"TRUE", 0, 2}, Case{"x", 0, 2}}) {
    SCOPED_TRACE(c.value);
    CommandSettings s = AllSet();
    s.CurrentOrder = s.DefaultOrder = c.value;
    s.FolderShowBigTitle = s.ShowMp3CoverTag = s.ManageCoin = c.value;
    CommandTable t;
    LoadCommand(s, &t);
    EXPECT_EQ(t.Entry(1, 1).CommandChoiceCurrent, c.order);
    EXPECT_EQ(t.Entry(2, 3).CommandChoiceCurrent, c.order);
    EXPECT_EQ(t.Entry(1, 2).CommandChoiceCurrent, c.yesNo);
    EXPECT_EQ(t.Entry(2, 8).CommandChoiceCurrent, c.yesNo);
    EXPECT_EQ(t.Entry(2, 1).CommandChoiceCurrent, c.yesNo);
    // The keyasign entry in group 3 moves with the settings varied here as well; its choice is not
    // fixed.
    EXPECT_EQ(t.Entry(3, 1).CommandChoiceCurrent, c.yesNo);
    // Neighbours keep the choices of their own settings.
    EXPECT_EQ(t.Entry(1, 3).CommandChoiceCurrent, 1);
    EXPECT_EQ(t.Entry(2, 9).CommandChoiceCurrent, 2);
  }
}

TEST(LoadCommandTest, ReplacesTheWholeTable) {
  CommandTable t;
  LoadCommand(AllSet(), &t);
  t.CommandCurrentId = 2;
  t.CommandCurrentIndex = 7;
  t.CommandSavedIndex[1] = 4;
  // AllSet makes this choice 2, so a leftover 1 would show up in the dump comparison.
  t.MutableEntry(1, 1)->CommandChoiceCurrent = 1;
  LoadCommand(AllSet(), &t);
  CommandTable fresh;
  LoadCommand(AllSet(), &fresh);
  EXPECT_EQ(Dump(t), Dump(fresh));
  EXPECT_EQ(t.CommandCurrentId, 1);
  EXPECT_EQ(t.CommandCurrentIndex, 1);
  EXPECT_EQ(t.CommandSavedIndex[1], 0);
}

TEST(LoadCommandTest, UndefinedEntriesReadEmpty) {
  CommandTable t;
  EXPECT_EQ(t.Entry(1, 1), CommandEntry{});
  EXPECT_EQ(t.MutableEntry(1, 1), nullptr);
  LoadCommand(AllSet(), &t);
  // Group 1 has six entries, so 1.0 and 1.7 lie just outside it. The other pairs are groups
  // without entries or indexes outside the table, negative ones included; they must give an empty
  // entry and a null pointer too.
  for (auto [g, i] : {std::pair{1, 0}, {1, 7}, {0, 1}, {4, 1}, {100, 100}, {-1, 1}, {1, -1}, {101, 1}}) {
    EXPECT_EQ(t.Entry(g, i), CommandEntry{}) << g << "." << i;
    EXPECT_EQ(t.MutableEntry(g, i), nullptr) << g << "." << i;
  }
  ASSERT_NE(t.MutableEntry(3, 2), nullptr);
  EXPECT_EQ(t.MutableEntry(3, 2)->CommandParam, "1");
}

}  // namespace
}  // namespace melodeck
