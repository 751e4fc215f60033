/*
 * Builds the command zone's table from constant definitions and answers lookups in it. LoadCommand
 * walks the three group arrays, MakeEntry turns each definition into an entry, and a list's
 * current choice comes from the CommandSettings member its definition points to, mapped to a
 * number by YesNoChoice or OrderChoice. Groups and entries count from 1, so index 0 is a
 * placeholder on both levels. The lookups check bounds against the vectors, which reach only as
 * far as the defined groups and entries.
 */
#include "theme/command_table.h"

#include <iterator>
#include <utility>

#include "platform/log/log.h"

namespace melodeck {

namespace {

enum class Choices { kNone, kYesNo, kOrder };

// Text is kept as UTF-16 literals, which lets the tables be constexpr; the QStrings are made at
// load. `source` must be set whenever `choices` is kYesNo or kOrder, because MakeEntry
// dereferences it without a test.
struct EntryDef {
  const char16_t* type;
  const char16_t* name;
  const char16_t* label;
  Choices choices;
  const QString CommandSettings::*source;  // gives the current choice; nullptr for none
  const char16_t* param;
};

using S = CommandSettings;

// Group 1: the current folder's options, then the settings window and quit.
constexpr EntryDef kGroup1[] = {
    {u"listbox", u"order", u"order", Choices::kOrder, &S::CurrentOrder, u""},
    {u"listbox", u"bigtitle", u"big title", Choices::kYesNo, &S::FolderShowBigTitle, u""},
    {u"listbox", u"showcover", u"cover", Choices::kYesNo, &S::FolderShowCover, u""},
    {u"listbox", u"showtracknum", u"tracknum", Choices::kYesNo, &S::FolderShowTrackNum, u""},
    {u"btn", u"config", u"config", Choices::kNone, nullptr, u""},
    {u"btn", u"quit", u"quit", Choices::kNone, nullptr, u""},
};

// Group 2: the general settings.
constexpr EntryDef kGroup2[] = {
    {u"listbox", u"generalmanagecoin", u"coin", Choices::kYesNo, &S::ManageCoin, u""},
    {u"listbox", u"generaltransitionsound", u"sound effect", Choices::kYesNo, &S::PlayTransitionSound, u""},
    {u"listbox", u"generaldefaultorder", u"order", Choices::kOrder, &S::DefaultOrder, u""},
    {u"listbox", u"generalshowfoldercover", u"folder cover", Choices::kYesNo, &S::ShowFolderCover, u""},
    {u"listbox", u"generalshowfilecover", u"file cover", Choices::kYesNo, &S::ShowFileCover, u""},
    {u"listbox", u"generalshowcover", u"show cover", Choices::kYesNo, &S::ShowCover, u""},
    {u"listbox", u"generalshowbigcover", u"big cover", Choices::kYesNo, &S::ShowBigCover, u""},
    {u"listbox", u"generalshowmp3covertag", u"mp3 cover", Choices::kYesNo, &S::ShowMp3CoverTag, u""},
    {u"listbox", u"generalshowtracknum", u"tracknum", Choices::kYesNo, &S::ShowTrackNum, u""},
    {u"btn", u"changecommandcurrentid", u"Back", Choices::kNone, nullptr, u"1"},
};

// Group 3: key assignment.
constexpr EntryDef kGroup3[] = {
    {u"keyasign", u"key", u"coin", Choices::kYesNo, &S::ManageCoin, u""},
    {u"btn", u"changecommandcurrentid", u"Back", Choices::kNone, nullptr, u"1"},
};

struct GroupDef {
  const EntryDef* begin;
  const EntryDef* end;
};

// Position sets the group number: element 0 is group 1. The "Back" entries name their target as
// "1", so moving the first group would send them elsewhere.
constexpr GroupDef kGroups[] = {
    {std::begin(kGroup1), std::end(kGroup1)},
    {std::begin(kGroup2), std::end(kGroup2)},
    {std::begin(kGroup3), std::end(kGroup3)},
};

CommandEntry MakeEntry(const EntryDef& d, const CommandSettings& settings) {
  CommandEntry e;
  e.CommandType = QString::fromUtf16(d.type);
  e.CommandName = QString::fromUtf16(d.name);
  e.CommandLabel = QString::fromUtf16(d.label);
  e.CommandParam = QString::fromUtf16(d.param);
  switch (d.choices) {
    case Choices::kNone:
      break;
    case Choices::kYesNo:
      // Slot numbers must agree with YesNoChoice, which answers 1 for "true" and 2 for anything
      // else.
      e.CommandChoiceValue[1] = QStringLiteral("true");
      e.CommandChoiceLabel[1] = QStringLiteral("yes");
      e.CommandChoiceValue[2] = QStringLiteral("false");
      e.CommandChoiceLabel[2] = QStringLiteral("no");
      e.CommandChoiceCurrent = YesNoChoice(settings.*d.source);
      break;
    case Choices::kOrder:
      // Slots 1 and 2 pair with OrderChoice's answers; a setting that is neither word leaves the
      // current choice at 0.
      e.CommandChoiceValue[1] = e.CommandChoiceLabel[1] = QStringLiteral("alpha");
      e.CommandChoiceValue[2] = e.CommandChoiceLabel[2] = QStringLiteral("playcount");
      e.CommandChoiceCurrent = OrderChoice(settings.*d.source);
      break;
  }
  return e;
}

}  // namespace

const CommandEntry& CommandTable::Entry(int g, int i) const {
  // Static, so the reference returned for an undefined position outlives the call.
  static const CommandEntry kEmpty;
  if (g < 0 || i < 0 || g >= int(Entries.size()) || i >= int(Entries[size_t(g)].size())) return kEmpty;
  return Entries[size_t(g)][size_t(i)];
}

CommandEntry* CommandTable::MutableEntry(int g, int i) {
  // Unlike Entry(), this refuses index 0 outright, which keeps callers from writing into the
  // placeholders. The pointer goes stale when LoadCommand replaces the table.
  if (g <= 0 || i <= 0 || g >= int(Entries.size()) || i >= int(Entries[size_t(g)].size())) return nullptr;
  return &Entries[size_t(g)][size_t(i)];
}

std::int16_t OrderChoice(const QString& order) {
  if (order == u"alpha") return 1;
  if (order == u"playcount") return 2;
  return 0;
}

std::int16_t YesNoChoice(const QString& flag) { return flag == u"true" ? 1 : 2; }

void LoadCommand(const CommandSettings& settings, CommandTable* table) {
  LogLine(QStringLiteral(" : Configuration de la zone de commandes (LoadCommand)"));
  // Filled on the side and moved in at the end, so nothing of the old table survives, the
  // positions in CommandSavedIndex included.
  CommandTable t;
  t.Entries.resize(std::size(kGroups) + 1);
  for (size_t g = 1; g <= std::size(kGroups); ++g) {
    std::vector<CommandEntry>& entries = t.Entries[g];
    entries.resize(1);  // entry 0 unused
    for (const EntryDef* d = kGroups[g - 1].begin; d != kGroups[g - 1].end; ++d)
      entries.push_back(MakeEntry(*d, settings));
    // The placeholder is not counted: group 1 has six definitions, a vector of seven, and
    // CommandNb[1] = 6. Groups without definitions keep 0.
    t.CommandNb[g] = static_cast<std::int16_t>(entries.size() - 1);
  }
  t.CommandCurrentId = 1;
  t.CommandCurrentIndex = 1;
  *table = std::move(t);
  LogLine(QStringLiteral(" : Fin de configuration de la zone commande"));
}

}  // namespace melodeck
