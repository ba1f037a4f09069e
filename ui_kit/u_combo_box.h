#pragma once

#include <QComboBox>
#include <QString>

class QFrame;
class QListWidget;

// A combo box whose drop-down is a frameless popup of our own, placed under it
// at a size the owner chooses; it carries another object name while open.
class UComboBox : public QComboBox {
  Q_OBJECT

public:
  explicit UComboBox(QWidget* parent = nullptr);
  ~UComboBox() override;

  void AddItem(const QString& text, int alignment);
  void SetNormalObjectName(const QString& name);
  void ApplyNormalObjectName();
  void SetOpenObjectName(const QString& name);
  void ApplyOpenObjectName();
  void SetPopupObjectNames(const QString& frame_name, const QString& list_name);
  void SetPopupWidth(int width);
  void SetPopupHeight(int height);
  void SetPopupOffset(int vertical, int horizontal);

  void showPopup() override;
  void hidePopup() override;

  QFrame* GetPopup() const { return popup_; }
  QListWidget* GetList() const { return list_; }

public slots:
  void SlotSetCurrentIndex(const QModelIndex& index);
  bool eventFilter(QObject* watched, QEvent* event) override;

protected:
  void wheelEvent(QWheelEvent* event) override;

private:
  QFrame* popup_;
  int popup_width_ = 50;
  int popup_height_ = 100;
  int vertical_offset_ = 0;
  int horizontal_offset_ = 0;
  QListWidget* list_;
  QString normal_name_ = "combo_1";
  QString open_name_ = "combo_3";
};
