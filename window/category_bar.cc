#include "window/category_bar.h"

#include <qdrawutil.h>

#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include "window/pictures.h"

namespace sorvane {
namespace {

struct CategoryInfo {
  const char* key;
  const char* tool_tip;
};

// The row is the button number less one, so the order here must agree with the letters and the
// pictures, which go by the same number.
constexpr std::array<CategoryInfo, kCategoryCount> kCategories = {{
    {"Textes", "Textes français"},
    {"Europe", "Textes européens"},
    {"Jurisprudences", "Jurisprudences"},
    {"Clauses", "Clauses abusives"},
    {"Juridictions", "Juridictions"},
    {"Procédures", "Procédures"},
    {"Lettres", "Lettres type"},
    {"Adresses", "Adresses"},
    {"Glossaire", "Glossaire"},
    {"Vie", "Vie pratique"},
    {"Divers", "Divers"},
}};

}  // namespace

CategoryButton::CategoryButton(int button, QSize size, QSize image_size, QWidget* parent)
    : QAbstractButton(parent), button_(button), size_(size), image_size_(image_size) {
  const CategoryInfo& info = kCategories.at(button - 1);
  setObjectName(QString::fromUtf8(info.key));
  // The picture's caption is its tool tip; an assistive tool reads the same.
  setToolTip(QString::fromUtf8(info.tool_tip));
  setAccessibleName(toolTip());
  setCheckable(true);
  setChecked(true);
  // Reached with Tab and pressed with Space or Enter; a click leaves the
  // focus where it was (in the criteria line, usually).
  setFocusPolicy(Qt::TabFocus);
  setAttribute(Qt::WA_Hover);  // repaint on enter and leave: grey <-> colour
  setFixedSize(size);
}

void CategoryButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect frame = rect();
  const bool hovered = underMouse() && isEnabled();
  if (isChecked()) {
    // Sunk panel on a tint of the selection colour: plainly pressed.
    QColor tint = palette().color(QPalette::Highlight);
    tint.setAlpha(70);
    painter.fillRect(frame.adjusted(1, 1, -1, -1), palette().color(QPalette::Midlight));
    // The tint covers about 27 % (alpha 70 of 255), so the opaque fill has to be painted first; in
    // the other order it would hide the tint.
    painter.fillRect(frame.adjusted(1, 1, -1, -1), tint);
    qDrawShadePanel(&painter, frame, palette(), /*sunken=*/true, 1);
  } else if (hovered || isDown()) {
    qDrawShadePanel(&painter, frame, palette(), /*sunken=*/isDown(), 1);
  }
  const qreal dpr = devicePixelRatioF();
  // images_dpr_ starts at 0, so the first paint renders both images; later paints reuse them until
  // the window's pixel ratio changes.
  if (dpr != images_dpr_) {
    images_dpr_ = dpr;
    colour_ = RenderPicture(CategoryImagePath(button_), image_size_, dpr);
    grey_ = RenderPicture(CategoryImagePath(button_), image_size_, dpr, /*grey=*/true);
  }
  const QPixmap& image = hovered ? colour_ : grey_;
  QRect place(QPoint(0, 0), image_size_);
  place.moveCenter(frame.center());
  if (isChecked() || isDown()) place.translate(1, 1);
  painter.drawPixmap(place.topLeft(), image);
  if (hasFocus()) {
    // A dotted frame inside the edge, whatever the style: the style's own
    // focus frame may wait for a first Tab, and the bar is reached by Tab.
    painter.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
    // A one-pixel pen draws one pixel beyond the rectangle's width and height, hence 4 at right
    // and bottom against 3 at left and top: the margin is 3 on all sides.
    painter.drawRect(frame.adjusted(3, 3, -4, -4));
  }
}

CategoryBar::CategoryBar(QSize button_size, QSize image_size, QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("barreécran"));
  setFrameShape(QFrame::StyledPanel);
  setFrameShadow(QFrame::Raised);
  setAutoFillBackground(true);
  const int top = 1;
  for (int button = 1; button <= kCategoryCount; ++button) {
    auto* b = new CategoryButton(button, button_size, image_size, this);
    // Without a layout, positions are computed: at a width of 40, button 3 starts at 2 + 2 * 40 =
    // 82. The bar owns the buttons as their parent.
    b->move(2 + (button - 1) * button_size.width(), top);
    buttons_[button - 1] = b;
  }
}

bool CategoryBar::Pressed(int button) const { return Button(button)->isChecked(); }

ButtonStates CategoryBar::States() const {
  ButtonStates states{};
  for (int button = 1; button <= kCategoryCount; ++button) states[button - 1] = Pressed(button);
  return states;
}

void CategoryBar::SetStates(const ButtonStates& pressed) {
  for (int button = 1; button <= kCategoryCount; ++button) {
    Button(button)->setChecked(pressed[button - 1]);
  }
}

void CategoryBar::SelectAll() {
  ButtonStates all;
  all.fill(true);
  SetStates(all);
}

// The empty braces set every state to false.
void CategoryBar::SelectNone() { SetStates(ButtonStates{}); }

void CategoryBar::InvertSelection() {
  ButtonStates states = States();
  for (bool& state : states) state = !state;
  SetStates(states);
}

}  // namespace sorvane
