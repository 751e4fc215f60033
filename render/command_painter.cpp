// DrawCommand: the rows of the command group shown, normal and under the cursor.
#include "render/painters.h"

#include "model/theme_assets.h"
#include "platform/log/log.h"
#include "render/painter_support.h"

namespace melodeck {
namespace {

// The list boxes that show a setting, by their place in the command table, and the setting.
struct Mirror {
  int group, index;
  const QString* value;
  bool order;  // an order list (alpha / playcount); else a yes/no list
};

void SetCurrentChoices(JukeboxState& s) {
  const FolderState& f = s.folders;
  const Configuration& c = s.config;
  // 2.3 (the default order) and 3.1 (the key entry) keep the choice their handlers gave them.
  const Mirror mirrors[] = {
      {1, 1, &f.CurrentOrder, true},        {1, 2, &f.FolderShowBigTitle, false},
      {1, 3, &f.FolderShowCover, false},    {1, 4, &f.FolderShowTrackNum, false},
      {2, 1, &c.ManageCoin, false},         {2, 2, &c.PlayTransitionSound, false},
      {2, 4, &c.ShowFolderCover, false},    {2, 5, &c.ShowFileCover, false},
      {2, 6, &c.ShowCover, false},          {2, 7, &c.ShowBigCover, false},
      {2, 8, &c.ShowMp3CoverTag, false},    {2, 9, &c.ShowTrackNum, false},
  };
  for (const Mirror& m : mirrors) {
    CommandEntry* e = s.command.MutableEntry(m.group, m.index);
    if (!e) continue;
    if (!m.order) {
      e->CommandChoiceCurrent = YesNoChoice(*m.value);
    } else if (const std::int16_t choice = OrderChoice(*m.value)) {
      e->CommandChoiceCurrent = choice;  // any other order text leaves the choice as it was
    }
  }
}

// The caption of the entry's current choice; "" for no choice or one outside the table.
QString ChoiceCaption(const CommandEntry& e) {
  const int i = e.CommandChoiceCurrent;
  if (i < 0 || i >= kCommandChoices) return QString();
  return e.CommandChoiceLabel[size_t(i)];
}

}  // namespace

void DrawCommand(JukeboxState& s, JukeboxScreen& screen) {
  const ScopedLogBatch batch;  // a line per text: written in one go
  LogLine(QStringLiteral(" : DrawCommand"));
  ThemeSkins& k = s.skins;
  const ThemeModel& t = s.theme;
  const int g = s.command.CommandCurrentId;
  const int count = g >= 0 && g < kCommandGroups ? s.command.CommandNb[size_t(g)] : 0;
  const int rowW = k.PngCommandListbox.Width();
  const int rowH = CommandRowHeight(k);  // the height the screen and the touch rows use
  // Rows that nothing draws (a key entry) show the cleared black.
  for (PictureBox* box : {&screen.Picture_Command, &screen.Picture_CommandHilight}) {
    box->SetBackColor(Qt::black);
    box->SetSize(rowW, std::max(count, 0) * rowH);
  }
  SetCurrentChoices(s);

  PictureBox& normal = screen.Picture_Command;
  PictureBox& hilight = screen.Picture_CommandHilight;
  for (int i = 1; i <= count; ++i) {
    const CommandEntry& e = s.command.Entry(g, i);
    const int y = (i - 1) * rowH;
    // Both captions in their box of the row, the normal style, then the cursor's.
    auto caption = [&](const TextBoxStyle& box, const QString& text, const QString& align) {
      const ButtonRect& r = box.Box;
      DrawStyledText(normal, text, r.X, y + r.Y, r.W, r.H, box.Normal, box.Normal.FontSize, align, "center");
      DrawStyledText(hilight, text, r.X, y + r.Y, r.W, r.H, box.Hilight, box.Hilight.FontSize, align, "center");
    };
    if (e.CommandType == u"listbox") {
      RenderSkin(k.PngCommandListbox, normal, 0, y, rowW, rowH, 0, 0, rowW, rowH);
      RenderSkin(k.PngCommandListboxHilight, hilight, 0, y, rowW, rowH, 0, 0, rowW, rowH);
      caption(t.BlockCommandListBoxTexte, e.CommandLabel.toUpper(), QStringLiteral("right"));
      caption(t.BlockCommandListBoxChoiceTexte, ChoiceCaption(e).toUpper(), QStringLiteral("center"));
    } else if (e.CommandType == u"btn") {
      // A button skin gives only its top-left row of the list box's size.
      RenderSkin(k.PngCommandBtn, normal, 0, y, rowW, rowH, 0, 0, rowW, rowH);
      RenderSkin(k.PngCommandBtnHilight, hilight, 0, y, rowW, rowH, 0, 0, rowW, rowH);
      caption(t.BlockCommandBtnTexte, e.CommandLabel.toUpper(), QStringLiteral("center"));
    }
  }
}

}  // namespace melodeck
