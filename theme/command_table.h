#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace melodeck {

// Bounds of the command table: groups and entries 0..100, choices 0..20, all counted from 1.
inline constexpr int kCommandGroups = 101;
inline constexpr int kCommandEntries = 101;
inline constexpr int kCommandChoices = 21;

// One entry of the command zone.
struct CommandEntry {
  QString CommandType;   // "listbox", "btn" or "keyasign"
  QString CommandName;   // the command word ValiderCommand acts on
  QString CommandLabel;  // caption, drawn upper-cased
  // Choices of a list box from 1, ending at the first empty value; choice 0 stays empty.
  std::array<QString, kCommandChoices> CommandChoiceValue;
  std::array<QString, kCommandChoices> CommandChoiceLabel;
  std::int16_t CommandChoiceCurrent = 0;  // 0 = no current choice
  QString CommandParam;                   // for "changecommandcurrentid", the target group in decimal
  bool operator==(const CommandEntry&) const = default;
};

// The command zone's entries and cursor.
struct CommandTable {
  // Entries[g][i] for the groups and entries LoadCommand defines (index 0 unused); read
  // them through Entry(), which also answers for the undefined ones.
  std::vector<std::vector<CommandEntry>> Entries;
  std::array<std::int16_t, kCommandGroups> CommandNb{};  // entries 1..CommandNb[g] of group g
  std::int16_t CommandCurrentId = 0;                     // the group shown
  std::int16_t CommandCurrentIndex = 0;                  // the cursor entry in it, from 1
  std::array<std::int16_t, kCommandGroups> CommandSavedIndex{};

  // Entry (g, i); an empty entry for any (g, i) that holds none.
  const CommandEntry& Entry(int g, int i) const;
  // Entry (g, i) to change its current choice, or nullptr when it holds none.
  CommandEntry* MutableEntry(int g, int i);
};

// The settings that give the list boxes their current choices: switches are "true" or
// "false", orders "alpha" or "playcount"; the Folder* values and CurrentOrder are the start
// folder's options.
struct CommandSettings {
  QString CurrentOrder;
  QString FolderShowBigTitle;
  QString FolderShowCover;
  QString FolderShowTrackNum;
  QString ManageCoin;
  QString PlayTransitionSound;
  QString DefaultOrder;
  QString ShowFolderCover;
  QString ShowFileCover;
  QString ShowCover;
  QString ShowBigCover;
  QString ShowMp3CoverTag;
  QString ShowTrackNum;
};

// Current choice of an order list (1 "alpha", 2 "playcount", else 0) and of a yes/no list
// (1 "true", else 2). Exact, case-sensitive comparisons.
std::int16_t OrderChoice(const QString& order);
std::int16_t YesNoChoice(const QString& flag);

// Defines every entry of the command zone, replacing the whole table: group 1 the current
// folder's options, "config" and "quit"; group 2 the general settings and "Back"; group 3
// the key entry and "Back". Shows group 1 with the cursor on its first entry.
void LoadCommand(const CommandSettings& settings, CommandTable* table);

}  // namespace melodeck
