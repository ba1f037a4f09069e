#pragma once

#include <QStringList>
#include <QWidget>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QToolButton;

// The drop-down of the search edit: recent or matching searches and a button
// that clears the history.
class UPopupWindow : public QWidget {
  Q_OBJECT

public:
  static constexpr int kRowHeight = 50;

  explicit UPopupWindow(QWidget* parent);

  void SetItems(const QStringList& entries);
  QStringList GetItems() const;

  QListWidget* GetList() const { return list_; }
  QToolButton* GetClearButton() const { return clear_button_; }

signals:
  void SignalSetText(QString& text);
  void SignalClearHistory();

public slots:
  void SlotSelectItem(QListWidgetItem* item);

private:
  QListWidget* list_;
  QToolButton* clear_button_;
};
