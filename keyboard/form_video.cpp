#include "keyboard/form_video.h"

#include <QPalette>

#include <algorithm>
#include <optional>

#include "platform/text/leading_number.h"
#include "platform/toolkit/screen.h"
#include "platform/toolkit/task_bar.h"
#include "render/placement.h"

namespace melodeck {

Form_Video::Form_Video(const Configuration& config, QSize primaryScreen)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::Tool | Qt::WindowDoesNotAcceptFocus),
      Picture_Video(this) {
  setObjectName(QStringLiteral("Form_Video"));
  setWindowTitle(QStringLiteral("Form1"));
  setAttribute(Qt::WA_ShowWithoutActivating);
  Picture_Video.setObjectName(QStringLiteral("Picture_Video"));
  Form_Load(config, primaryScreen);
  KeepOutOfTaskBar(this);
}

void Form_Video::Form_Load(const Configuration& config, QSize primaryScreen) {
  // The second monitor begins where the primary one ends, at x = its width.
  const int w = primaryScreen.width(), h = primaryScreen.height();
  setGeometry(w, 0, w, h);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::black);
  setPalette(pal);
  setAutoFillBackground(true);

  // Without a top, width or height that is a number the video takes the whole window.
  const std::optional<double> top = LeadingNumberIfAny(config.VideoPositionTop);
  const std::optional<double> width = LeadingNumberIfAny(config.VideoPositionWidth);
  const std::optional<double> height = LeadingNumberIfAny(config.VideoPositionHeight);
  if (top && width && height) {
    // Single precision, as the settings' numbers were; they are whole numbers in practice.
    const float left = float(LeadingNumber(config.VideoPositionLeft) - w);
    // No bigger than the screen it is on: its picture is held in memory at its size.
    Picture_Video.Move(ToPixel(left), ToPixel(*top), std::clamp(ToPixel(*width), 0, w),
                       std::clamp(ToPixel(*height), 0, h));
  } else {
    Picture_Video.Move(0, 0, w, h);
  }
  Picture_Video.SetBackColor(Qt::black);
  Picture_Video.Cls();
}

FormVideoWindow::FormVideoWindow(std::function<QSize()> primaryScreen) : primaryScreen_(std::move(primaryScreen)) {}

FormVideoWindow::~FormVideoWindow() { Unload(); }

void FormVideoWindow::Show(const Configuration& config) {
  if (!form_) form_ = std::make_unique<Form_Video>(config, primaryScreen_ ? primaryScreen_() : ScreenSizePixels());
  if (!form_->isVisible()) form_->show();
}

void FormVideoWindow::Unload() {
  if (!form_) return;
  for (QWidget* child : form_->Picture_Video.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    child->hide();
    child->setParent(nullptr);
  }
  form_.reset();
}

}  // namespace melodeck
