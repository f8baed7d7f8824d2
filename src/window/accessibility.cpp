// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers

#include "window/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStyle>
#include <QWindow>

#include "window/board_view.h"
#include "window/controls.h"
#include "window/help_panel.h"
#include "window/title_bar.h"

namespace quelt::window {

namespace {

// A label the window paints itself: it reads as a label whose name is its text, as a QLabel
// does. The help text's carriage returns read as line breaks.
class LabelAccessible : public QAccessibleWidget {
 public:
  explicit LabelAccessible(QWidget* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
      return widget()->property("text").toString().replace(QChar(13), QChar(10));
    }
    return QAccessibleWidget::text(t);
  }
  // The board's labels keep their colour while the board is disabled, so they do not read as
  // greyed either.
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.disabled = false;
    return s;
  }
};

// The menu bar or the menu that holds an item.
QWidget* MenuOwner(const QAction* action) {
  for (QObject* holder : action->associatedObjects()) {
    if (qobject_cast<QMenu*>(holder) != nullptr || qobject_cast<QMenuBar*>(holder) != nullptr) {
      return static_cast<QWidget*>(holder);
    }
  }
  return nullptr;
}

// Whether a player could click the item: it is enabled and shown, and so is each menu on the
// way to it from the menu bar, or the menu it is in opened by itself.
bool Clickable(const QAction* action) {
  // The menus nest a few levels deep at most; the bound only keeps a menu that held its own
  // entry from going round for ever.
  for (int depth = 0; depth < 16 && action != nullptr; ++depth) {
    if (!action->isEnabled() || !action->isVisible() || action->isSeparator()) return false;
    QWidget* owner = MenuOwner(action);
    if (qobject_cast<QMenuBar*>(owner) != nullptr) return true;
    const auto* menu = qobject_cast<QMenu*>(owner);
    if (menu == nullptr) return false;
    // A menu that opens by itself, not from another menu (the title bar's window menu): its
    // items can be clicked while it shows.
    if (MenuOwner(menu->menuAction()) == nullptr) return menu->isVisible();
    action = menu->menuAction();
  }
  return false;
}

// An item of the menu bar or of a menu, read as Qt reads its own: a menu item named by its
// caption, with its check mark, and its submenu as its one child. It offers "Press" (or, with a
// submenu, "ShowMenu") only while it is clickable, and it reads as disabled otherwise.
class MenuItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  MenuItemAccessible(QAction* action, QWidget* owner) : action_(action), owner_(owner) {}

  bool isValid() const override { return !action_.isNull() && !owner_.isNull(); }
  QObject* object() const override { return action_; }
  QWindow* window() const override {
    return owner_.isNull() ? nullptr : owner_->window()->windowHandle();
  }
  QAccessibleInterface* parent() const override {
    return owner_.isNull() ? nullptr : QAccessible::queryAccessibleInterface(owner_);
  }
  QAccessibleInterface* child(int index) const override {
    return index == 0 && action_->menu() != nullptr
               ? QAccessible::queryAccessibleInterface(action_->menu())
               : nullptr;
  }
  int childCount() const override { return action_->menu() != nullptr ? 1 : 0; }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return child != nullptr && action_->menu() != nullptr && child->object() == action_->menu()
               ? 0
               : -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    QAccessibleInterface* submenu = child(0);
    return submenu != nullptr && submenu->rect().contains(x, y) ? submenu : nullptr;
  }

  QString text(QAccessible::Text t) const override {
    switch (t) {
      case QAccessible::Name: {
        // The caption without its access-key marks; "&&" is a plain "&".
        const QString caption = action_->text();
        QString name;
        for (qsizetype i = 0; i < caption.size(); ++i) {
          if (caption.at(i) == QLatin1Char('&') && i + 1 < caption.size()) ++i;
          name += caption.at(i);
        }
        return name;
      }
      case QAccessible::Accelerator:
        return action_->shortcut().toString(QKeySequence::NativeText);
      default:
        return {};
    }
  }
  void setText(QAccessible::Text /*t*/, const QString& /*text*/) override {}

  QRect rect() const override {
    QRect geometry;
    if (auto* bar = qobject_cast<QMenuBar*>(owner_)) geometry = bar->actionGeometry(action_);
    if (auto* menu = qobject_cast<QMenu*>(owner_)) geometry = menu->actionGeometry(action_);
    return geometry.translated(owner_->mapToGlobal(QPoint(0, 0)));
  }
  QAccessible::Role role() const override {
    return action_->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
  }
  QAccessible::State state() const override {
    QAccessible::State s;
    if (!owner_->isVisible() || !action_->isVisible()) s.invisible = true;
    if (auto* bar = qobject_cast<QMenuBar*>(owner_)) s.focused = bar->activeAction() == action_;
    if (auto* menu = qobject_cast<QMenu*>(owner_)) s.focused = menu->activeAction() == action_;
    s.hotTracked = owner_->style()->styleHint(QStyle::SH_Menu_MouseTracking, nullptr, owner_);
    s.disabled = !Clickable(action_);
    s.checkable = action_->isCheckable();
    s.checked = action_->isChecked();
    return s;
  }

  void* interface_cast(QAccessible::InterfaceType type) override {
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                : nullptr;
  }
  QStringList actionNames() const override {
    if (!Clickable(action_)) return {};
    return {action_->menu() != nullptr ? showMenuAction() : pressAction()};
  }
  void doAction(const QString& actionName) override {
    if (!actionNames().contains(actionName)) return;
    if (actionName == pressAction()) {
      action_->trigger();
      return;
    }
    // Opens the submenu as a click would, or closes it when it is open.
    if (action_->menu()->isVisible()) {
      action_->menu()->hide();
    } else if (auto* bar = qobject_cast<QMenuBar*>(owner_)) {
      bar->setActiveAction(action_);
    } else if (auto* menu = qobject_cast<QMenu*>(owner_)) {
      menu->setActiveAction(action_);
    }
  }
  QStringList keyBindingsForAction(const QString& /*actionName*/) const override { return {}; }

 private:
  QPointer<QAction> action_;
  QPointer<QWidget> owner_;
};

// The window's own title bar reads as the window's title bar, named by the window's title. Its
// buttons are the toolkit's own push buttons, with their names and their Press action.
class TitleBarAccessible : public QAccessibleWidget {
 public:
  explicit TitleBarAccessible(QWidget* bar) : QAccessibleWidget(bar, QAccessible::TitleBar) {}

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) return widget()->window()->windowTitle();
    return QAccessibleWidget::text(t);
  }
};

QAccessibleInterface* DescribeControl(const QString& /*className*/, QObject* object) {
  // Each class is asked for once per object, from the object's own class up to QObject; the
  // casts answer for the first, and the rest fall through to Qt's own descriptions.
  if (auto* action = qobject_cast<QAction*>(object)) {
    QWidget* owner = MenuOwner(action);
    return owner == nullptr ? nullptr : new MenuItemAccessible(action, owner);
  }
  if (qobject_cast<PlainLabel*>(object) != nullptr || qobject_cast<HelpLabel*>(object) != nullptr) {
    return new LabelAccessible(static_cast<QWidget*>(object));
  }
  if (qobject_cast<ImageBox*>(object) != nullptr || qobject_cast<BoardView*>(object) != nullptr) {
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Graphic);
  }
  if (qobject_cast<TitleBar*>(object) != nullptr) {
    return new TitleBarAccessible(static_cast<QWidget*>(object));
  }
  if (qobject_cast<HelpPanel*>(object) != nullptr) {
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Pane);
  }
  return nullptr;
}

}  // namespace

void InstallAccessibleControls() {
  static const bool installed = [] {
    QAccessible::installFactory(DescribeControl);
    return true;
  }();
  static_cast<void>(installed);
}

}  // namespace quelt::window
