// The controls of frmSorvane, their places (in twips, converted at the
// screen's logical DPI), texts and colours. Controls are created from the
// bottom of the stacking order to its top, so that a control created later
// is drawn over an earlier one.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <limits>

#include "base/version.h"
#include "window/category_bar.h"
#include "window/combo_box_name.h"
#include "window/contrast.h"
#include "window/dialog_font.h"
#include "window/frm_sorvane.h"
#include "window/picture_button.h"
#include "window/pictures.h"
#include "window/saved_options.h"
#include "window/tab_control.h"
#include "window/twips.h"

namespace sorvane {
namespace {

// Colours written &H00BBGGRR: blue, green, red, one byte each.
QColor BgrColour(unsigned value) {
  // The lowest byte is red and the highest used one blue: 0x00FFFFC0 gives red 0xC0 = 192, green
  // 255 and blue 255, a pale cyan. The top byte is ignored, so the result is opaque.
  return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

// Works on a copy of the widget's palette and puts it back, so roles set by earlier calls are
// kept. setColor() without a colour group covers the active, inactive and disabled states alike.
void SetRole(QWidget* widget, QPalette::ColorRole role, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(role, colour);
  widget->setPalette(palette);
}

// Plain text keeps Qt from guessing rich text out of the characters of a caption. The name goes
// through UTF-8 because layout names may carry accents.
QLabel* NewLabel(const char* name, const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromUtf8(name));
  label->setTextFormat(Qt::PlainText);
  return label;
}

// The button shows only a picture, so its tool tip doubles as the name that assistive tools read.
// SetTabOrder() finds the button again by the object name given here.
QToolButton* NewPictureButton(const char* name, const char* tool_tip, const QString& picture,
                              QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QString::fromUtf8(name));
  button->setToolTip(QString::fromUtf8(tool_tip));
  button->setAccessibleName(button->toolTip());
  button->setIcon(PictureIcon(picture));
  // Tab reaches the button but a click does not focus it, so the criteria line keeps the focus
  // while the mouse changes the selection.
  button->setFocusPolicy(Qt::TabFocus);
  return button;
}

}  // namespace

// Creation order decides what is drawn over what, so moving a block can hide a control.
// SetTabOrder() and FitFonts() come last: the first looks up controls that must already exist, the
// second measures their final widths.
void FrmSorvane::BuildControls() {
  const Twips twips(logicalDpiX());
  setObjectName(QStringLiteral("frmSorvane"));
  setWindowTitle(QStringLiteral("Recherche étendue"));
  setWindowIcon(PictureIcon(WindowIconPath()));
  // CustomizeWindowHint drops the default decorations; the title, system menu and close button are
  // then asked for one by one, which leaves out minimize and maximize.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  // A twip is 1/1440 inch, so at 96 DPI 15 twips make a pixel and the window is 523 by 188 pixels.
  setFixedSize(twips.Size(7845, 2820));

  const QCursor presser = PresserCursor(devicePixelRatioF());
  NameComboBoxesByTheirAccessibleName();

  bar_ = new CategoryBar(twips.Size(480, 465), twips.Size(375, 375), this);
  bar_->setGeometry(twips.Rect(0, 0, 7845, 495));
  bar_->setCursor(presser);

  // Lies over the right end of the category bar, which spans the whole width, and so has to be
  // created after it.
  auto* cancel = new QPushButton(QStringLiteral("&Annuler"), this);
  cancel->setObjectName(QStringLiteral("Command1"));
  cancel->setGeometry(twips.Rect(6660, 60, 1155, 315));
  SetRole(cancel, QPalette::Button, BgrColour(0x00C0C0C0));
  connect(cancel, &QPushButton::clicked, this, &FrmSorvane::OnCancel);

  tabs_ = new TabControl(this);
  tabs_->setObjectName(QStringLiteral("SSTab1"));
  tabs_->setGeometry(twips.Rect(60, 600, 7755, 2175));
  // The criteria page must be added first: it has to be tab 0, the index for which compteur is
  // shown.
  BuildCriteriaTab();
  BuildHelpTab();
  tabs_->setCurrentIndex(0);

  auto* select_all =
      NewPictureButton("toutsélect", "Tout sélectionner", SelectAllPicturePath(), this);
  select_all->setGeometry(twips.Rect(5760, 60, 375, 315));
  auto* select_none =
      NewPictureButton("toutdéselect", "Tout désélectionner", SelectNonePicturePath(), this);
  select_none->setGeometry(twips.Rect(5340, 60, 375, 315));
  auto* invert =
      NewPictureButton("invertselect", "Inverser la sélection", InvertSelectionPicturePath(), this);
  invert->setGeometry(twips.Rect(6180, 60, 375, 315));
  for (QToolButton* button : {select_all, select_none, invert}) {
    button->setIconSize(twips.Size(240, 240));
    button->setCursor(presser);
  }
  connect(select_all, &QToolButton::clicked, bar_, &CategoryBar::SelectAll);
  connect(select_none, &QToolButton::clicked, bar_, &CategoryBar::SelectNone);
  connect(invert, &QToolButton::clicked, bar_, &CategoryBar::InvertSelection);

  // Sits inside the area of "&Annuler" (6690 to 6900 within 6660 to 7815) and is created later, so
  // it is drawn on top and receives the clicks there. It therefore needs its own connection to
  // OnCancel().
  auto* cross = new PictureButton(CancelCrossPicturePath(), this);
  cross->setObjectName(QStringLiteral("Picture1"));
  cross->setAccessibleName(QStringLiteral("Annuler"));
  cross->setGeometry(twips.Rect(6690, 120, 210, 210));
  connect(cross, &PictureButton::clicked, this, &FrmSorvane::OnCancel);

  SetTabOrder();
  FitFonts();
}

// Tab follows the layout, top to bottom and left to right: the categories,
// the three selection buttons, "&Annuler", the tabs, then the criteria
// page's controls.
void FrmSorvane::SetTabOrder() {
  // Category buttons are numbered from 1, hence the loop's bounds. The names looked up below must
  // match the object names set in BuildControls(), since findChild() returns null for an unknown
  // one.
  std::vector<QWidget*> order;
  for (int button = 1; button <= kCategoryCount; ++button) order.push_back(bar_->Button(button));
  for (const char* name : {"toutdéselect", "toutsélect", "invertselect", "Command1"}) {
    order.push_back(findChild<QWidget*>(QString::fromUtf8(name)));
  }
  order.insert(order.end(), {tabs_, criteria_, search_, plurals_, limit_});
  // Each call puts the second widget right after the first, so the pairs must be linked from front
  // to back for the chain to hold.
  for (size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

void FrmSorvane::BuildCriteriaTab() {
  const Twips twips(logicalDpiX());
  auto* page = new QWidget;
  tabs_->addTab(page, QStringLiteral("Critères de recherche"));

  // Created first on the page because the version label overlaps its left end and must stay
  // readable over it.
  progress_ = new QProgressBar(page);
  progress_->setObjectName(QStringLiteral("Progress"));
  progress_->setTextVisible(false);
  progress_->setRange(0, 1);
  progress_->setValue(0);
  // Hidden explicitly, so that showing the page does not show it too; progress_appears_ reveals it
  // during a long walk.
  progress_->setVisible(false);
  progress_->setAccessibleName(QStringLiteral("Progression de la recherche"));
  tabs_->Place(progress_, twips.Rect(120, 1800, 7515, 255));

  auto* version = NewLabel("nover", QStringLiteral("V. ") + ProgramVersion(), page);
  // The wanted colour is red 192, green 64, blue 0; WithContrast() gets the label's own background
  // to judge it against.
  SetRole(version, QPalette::WindowText,
          WithContrast(BgrColour(0x000040C0), version->palette().color(QPalette::Window),
                       kChosenTextContrast));
  tabs_->Place(version, twips.Rect(120, 1740, 1215, 255));

  limit_ = new QComboBox(page);
  limit_->setObjectName(QStringLiteral("nombre"));
  // The position in this list is what is saved and what AnswerLimitIndex() hands to the search,
  // from 0 for "50" to 4 for "illimité". Reordering or inserting entries would change the meaning
  // of an index already saved.
  limit_->addItems({"50", "100", "200", "500", QStringLiteral("illimité")});
  limit_->setCurrentIndex(0);
  SetRole(limit_, QPalette::Button, BgrColour(0x00FFFFC0));
  SetRole(limit_, QPalette::Base, BgrColour(0x00FFFFC0));
  tabs_->Place(limit_, twips.Rect(6420, 1290, 1215, 315));
  // activated comes from a user's choice and not from setCurrentIndex(), so restoring the option
  // at start-up does not write it back to the settings.
  connect(limit_, &QComboBox::activated, this,
          [this](int index) { SaveAnswerLimitIndex(index, settings_); });

  auto* limit_label = NewLabel("Label3", QStringLiteral("Nombre de réponses"), page);
  limit_label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // Named by its label, as a sighted user reads it; its value stays the entry.
  limit_label->setBuddy(limit_);
  limit_->setAccessibleName(limit_label->text());
  tabs_->Place(limit_label, twips.Rect(4680, 1320, 1695, 255));

  plurals_ = new QCheckBox(QStringLiteral("Gestion des pluriels"), page);
  plurals_->setObjectName(QStringLiteral("gestiondespluriels"));
  plurals_->setChecked(true);
  tabs_->Place(plurals_, twips.Rect(180, 1320, 1875, 255));
  // clicked, unlike toggled, is not emitted by setChecked(), so SetPluralsState() restores the box
  // without saving it again.
  connect(plurals_, &QCheckBox::clicked, this,
          [this](bool checked) { SavePluralsState(checked ? 1 : 0, settings_); });

  search_ = new QPushButton(QStringLiteral("&Rechercher"), page);
  search_->setObjectName(QStringLiteral("lancerrecherche"));
  SetRole(search_, QPalette::Button, BgrColour(0x00C0C0C0));
  tabs_->Place(search_, twips.Rect(120, 840, 7515, 435));
  connect(search_, &QPushButton::clicked, this, &FrmSorvane::OnSearch);

  criteria_ = new QComboBox(page);
  criteria_->setObjectName(QStringLiteral("Combo1"));
  // Must precede the lines below: lineEdit() is null until the box is editable, and this call also
  // installs the default completer removed further down.
  criteria_->setEditable(true);
  criteria_->setInsertPolicy(QComboBox::NoInsert);  // the history code owns the list
  criteria_->setDuplicatesEnabled(true);
  // The default completer would complete a typed line from the history, changing the criteria the
  // user meant to search.
  criteria_->setCompleter(nullptr);
  criteria_->setMaxVisibleItems(10);
  // Named after its tab, the caption it sits under.
  criteria_->setAccessibleName(QStringLiteral("Critères de recherche"));
  criteria_->lineEdit()->setAccessibleName(criteria_->accessibleName());
  // The search reads lines of any length; the edit field's own bound (32,767
  // characters) would cut a pasted line without a word.
  criteria_->lineEdit()->setMaxLength(std::numeric_limits<int>::max());
  SetRole(criteria_, QPalette::Base, palette().color(QPalette::ToolTipBase));
  SetRole(criteria_->lineEdit(), QPalette::Base, palette().color(QPalette::ToolTipBase));
  tabs_->Place(criteria_, twips.Rect(120, 420, 7515, 315));
  criteria_->installEventFilter(this);
  criteria_->lineEdit()->installEventFilter(this);
  // The row number is used as an index into history_.entries(), so the list and the history must
  // keep the same order. RecordHistoryLine() therefore inserts at row 0, and AppendHistoryEntry()
  // adds at the end.
  connect(criteria_, &QComboBox::activated, this, &FrmSorvane::OnHistoryChosen);

  // compteur sits in the tab strip, right of the tabs, and belongs to the
  // first tab only.
  count_ = NewLabel("compteur", QString(), tabs_);
  count_->setGeometry(twips.Rect(6720, 60, 975, 195));
  // Its parent is the tab control and not the page, so Qt does not hide it with the page; its
  // visibility has to follow the current tab by hand.
  connect(tabs_, &QTabWidget::currentChanged, count_,
          [this](int index) { count_->setVisible(index == 0); });
}

void FrmSorvane::BuildHelpTab() {
  const Twips twips(logicalDpiX());
  auto* page = new QWidget;
  tabs_->addTab(page, QStringLiteral("Aide à la recherche"));

  struct Row {
    int top;
    const char* name;
    const char* text;
    int width;
  };
  // Tops and widths are in twips; the loops below supply the left edge and the height. The texts
  // hold accents and are read as UTF-8.
  static constexpr Row kExplanations[] = {
      {360, "Label1(0)", "Syntaxe d'une ligne de critères :", 7635},
      {600, "Label1(1)", "- les différents éléments sont séparés par des espaces", 7395},
      {840, "Label1(2)",
       "- par défaut, l'opérateur ET est utilisé entre les mots (l'opérateur OU n'est pas géré)",
       7395},
      {1080, "Label1(3)",
       "- pour exclure un mot, utilisez le signe - (moins ou tiret). (opérateur ET NON)", 7395},
      {1320, "Label1(4)",
       "- pour préciser que la chaîne n'est qu'un début de mot, faîtes la suivre de * "
       "(astérisque)",
       7395},
      {1560, "Label1(5)",
       "- une chaîne entre \" \" (quotes doubles)  est recherchée sous sa forme complète", 7395},
      {1800, "Label1(7)",
       "- n'hésitez pas à cumuler les critères (note: les pluriels en s, aux, oux, peuvent être "
       "automatiquement gérés)",
       7575},
  };
  // Each top repeats that of the explanation it illustrates. An explanation 7395 wide ends at 7455
  // while the examples start at 6360, so the two overlap by 1095 twips.
  static constexpr Row kExamples[] = {
      {600, "Label2(0)", "chient chat", 1275},
      {1080, "Label4", "chien -chat", 1275},
      {1320, "Label5", "chien*", 1275},
      {1560, "Label2(1)", "\"chien douanier\"", 1275},
  };
  // The system's light 3D colour lies halfway between the button face and
  // its highlight; its grey text is the one of greyed hints.
  const QColor face = palette().color(QPalette::Button);
  const QColor highlight = palette().color(QPalette::Light);
  // Integer average of each channel: a face of 240 and a highlight of 255 give 247.
  const QColor light_3d((face.red() + highlight.red()) / 2, (face.green() + highlight.green()) / 2,
                        (face.blue() + highlight.blue()) / 2);
  QColor grey_text = palette().color(QPalette::PlaceholderText);
  // The placeholder colour may be translucent. It is blended over the label's background into the
  // opaque colour the eye would see: black at alpha 0.5 over 248 gives about 124. An opaque colour
  // comes out unchanged.
  const double a = grey_text.alphaF();
  grey_text = QColor::fromRgbF(grey_text.redF() * a + light_3d.redF() * (1 - a),
                               grey_text.greenF() * a + light_3d.greenF() * (1 - a),
                               grey_text.blueF() * a + light_3d.blueF() * (1 - a));
  // Greyed hints are meant to be faint; examples are meant to be read.
  grey_text = WithContrast(grey_text, light_3d, kChosenTextContrast);
  // Explanations first: an example on the same row is drawn over its line.
  for (const Row& row : kExplanations) {
    QLabel* label = NewLabel(row.name, QString::fromUtf8(row.text), page);
    tabs_->Place(label, twips.Rect(60, row.top, row.width, 255));
  }
  for (const Row& row : kExamples) {
    QLabel* label = NewLabel(row.name, QString::fromUtf8(row.text), page);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The filled background hides the end of the explanation underneath; without it both texts
    // would show through each other.
    label->setAutoFillBackground(true);
    SetRole(label, QPalette::Window, light_3d);
    SetRole(label, QPalette::WindowText, grey_text);
    tabs_->Place(label, twips.Rect(6360, row.top, row.width, 195));
  }
}

// Collects each label's text with the width it has, lets FitDialogFont() choose a font from them,
// and sets it on the window, from which the children without a font of their own inherit it.
void FrmSorvane::FitFonts() {
  std::vector<TextRoom> rooms;
  for (QLabel* label : findChildren<QLabel*>()) {
    rooms.push_back({label->text(), label->contentsRect().width()});
  }
  // The tick box and its gap take part of the check box's width. At 96 DPI its 1875 twips are 125
  // pixels; a 13-pixel indicator and a 6-pixel gap would leave 106 for the text.
  const int indicator = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, plurals_) +
                        style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, plurals_);
  rooms.push_back({plurals_->text(), plurals_->width() - indicator});
  setFont(FitDialogFont(font(), rooms));

  // Copied after setFont(), so the search button shares the fitted family. Its size is then fixed
  // at 10 points, whatever size was fitted for the rest.
  QFont bold = font();
  bold.setStyleHint(QFont::SansSerif);
  bold.setBold(true);
  bold.setPointSizeF(10);
  search_->setFont(bold);
}

}  // namespace sorvane
