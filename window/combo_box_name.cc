/*
 * Replaces Qt's accessible interface for combo boxes with one that reports the box's accessible
 * name. Once the factory is installed, Qt calls it when an object's interface is first asked for,
 * and it wraps the box in a NamedComboBox that reads the live widget at each query. Interfaces Qt
 * has already made are kept, so install it before any are requested.
 */
#include "window/combo_box_name.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLineEdit>

namespace sorvane {
namespace {

// A combo box as Qt presents it (its list, then its edit field when it has
// one, as children), named by its accessible name.
class NamedComboBox : public QAccessibleWidget {
 public:
  explicit NamedComboBox(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) {
      return Box()->isEditable() ? Box()->lineEdit()->text() : Box()->currentText();
    }
    // Without a name of its own, the value, as Qt's combo box is named.
    if (t == QAccessible::Name) {
      const QString name = Box()->accessibleName();
      return name.isEmpty() ? text(QAccessible::Value) : name;
    }
    return QAccessibleWidget::text(t);
  }

  // childCount(), child() and indexOfChild() must agree: the list is 0, the edit field 1, present
  // only while the box is editable.
  int childCount() const override { return Box()->isEditable() ? 2 : 1; }
  QAccessibleInterface* child(int index) const override {
    if (index == 0) return QAccessible::queryAccessibleInterface(Box()->view());
    if (index == 1 && Box()->isEditable()) {
      return QAccessible::queryAccessibleInterface(Box()->lineEdit());
    }
    return nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    if (child->object() == Box()->view()) return 0;
    if (Box()->isEditable() && child->object() == Box()->lineEdit()) return 1;
    return -1;
  }

  QStringList actionNames() const override {
    return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& action) override {
    if (action == showMenuAction() || action == pressAction()) {
      Box()->showPopup();
    } else {
      QAccessibleWidget::doAction(action);
    }
  }

 private:
  QComboBox* Box() const { return static_cast<QComboBox*>(widget()); }
};

QAccessibleInterface* NamedComboBoxFactory(const QString& class_name, QObject* object) {
  // Qt retries with each base class name, so subclasses of QComboBox match here too; null leaves
  // the object to other factories.
  if (class_name != QLatin1String("QComboBox")) return nullptr;
  auto* box = qobject_cast<QComboBox*>(object);
  return box ? new NamedComboBox(box) : nullptr;
}

}  // namespace

void NameComboBoxesByTheirAccessibleName() {
  // The static's initializer runs once, so repeated calls install nothing more.
  static const bool installed = [] {
    QAccessible::installFactory(&NamedComboBoxFactory);
    return true;
  }();
  (void)installed;
}

}  // namespace sorvane
